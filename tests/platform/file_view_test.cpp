// A mapped file cut shorter by someone else: touching a lost page ends the process with the
// view's report on standard error and its exit code; any other SIGBUS keeps its old
// disposition. Each case runs in a child process, which the signal would otherwise kill.
#include "platform/file_view.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Ended {
  bool exited = false;
  int code = -1;    // when exited
  int signal = 0;   // when killed
  std::string err;  // standard error
};

// Runs `child` in a child process and collects how it ended.
Ended InChild(const std::function<void()>& child) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    ::dup2(pipeFds[1], STDERR_FILENO);
    child();
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  Ended e;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    e.err.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  e.exited = WIFEXITED(status);
  e.code = e.exited ? WEXITSTATUS(status) : -1;
  e.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return e;
}

class FileViewLostPagesTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(file_, std::ios::binary) << std::string(3 * 4096, 'x'); }
  void TearDown() override { fs::remove(file_); }
  // The file cut to `bytes` from outside the view.
  void Cut(std::uintmax_t bytes) { fs::resize_file(file_, bytes); }

  fs::path file_ = fs::temp_directory_path() / ("grax-view-" + std::to_string(::getpid()));
};

TEST_F(FileViewLostPagesTest, ALostPageEndsTheProcessWithTheReportOfItsRecord) {
  struct Case {
    std::size_t offset;
    const char* record;
  } cases[] = {{4096, "40"}, {2 * 4096 + 150, "83"}, {3 * 4096 - 1, "122"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    const Ended e = InChild([&] {
      platform::FileView view;
      if (!view.Map(file_, 1 << 20)) ::_exit(90);
      view.OnLostPages("lost record #", " of F\n", 100, 5);
      Cut(1000);
      volatile std::uint8_t byte = view.Data()[c.offset];
      (void)byte;
      ::_exit(91);  // not reached: the page is gone
    });
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 5);
    EXPECT_EQ(e.err, std::string("lost record #") + c.record + " of F\n");
  }
}

TEST_F(FileViewLostPagesTest, PagesTheFileKeepsAndOtherSignalsAreNotReported) {
  // Within the page that holds the new end the bytes read as zeros; no report.
  Ended e = InChild([&] {
    platform::FileView view;
    if (!view.Map(file_, 1 << 20)) ::_exit(90);
    view.OnLostPages("lost record #", "\n", 100, 5);
    Cut(1000);
    ::_exit(view.Data()[999] == 'x' && view.Data()[1000] == 0 ? 0 : 92);
  });
  EXPECT_TRUE(e.exited);
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.err, "");

  // A view without a report, and a SIGBUS sent while a reporting view is mapped, meet the
  // disposition that was there before (the default kills; a sanitizer's handler aborts).
  const std::function<void()> unreported[] = {
      [&] {
        platform::FileView view;
        if (!view.Map(file_, 1 << 20)) ::_exit(90);
        Cut(0);
        volatile std::uint8_t byte = view.Data()[5000];
        (void)byte;
        ::_exit(91);
      },
      [&] {
        platform::FileView view;
        if (!view.Map(file_, 1 << 20)) ::_exit(90);
        view.OnLostPages("lost record #", "\n", 100, 5);
        ::raise(SIGBUS);
        ::_exit(91);
      },
  };
  for (const auto& child : unreported) {
    e = InChild(child);
    EXPECT_FALSE(e.exited && (e.code == 5 || e.code == 91 || e.code == 0)) << e.code;
    EXPECT_EQ(e.err.find("lost record"), std::string::npos);
  }
}

TEST_F(FileViewLostPagesTest, TheHandlerIsInPlaceExactlyWhileAReportingViewIsMapped) {
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGBUS, nullptr, &before), 0);
  {
    platform::FileView a, b;
    a.OnLostPages("a", "\n", 10, 5);  // not mapped yet: nothing to report
    EXPECT_EQ(platform::ReportingViews(), 0);
    ASSERT_TRUE(a.Map(file_, 1 << 16));
    ASSERT_TRUE(b.Map(file_, 1 << 16));
    EXPECT_EQ(platform::ReportingViews(), 1);  // b reports nothing
    b.OnLostPages("b", "\n", 10, 8);
    EXPECT_EQ(platform::ReportingViews(), 2);
    platform::FileView moved(std::move(a));  // the report goes with the mapping
    EXPECT_EQ(platform::ReportingViews(), 2);
    struct sigaction during {};
    ::sigaction(SIGBUS, nullptr, &during);
    EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
    moved.Unmap();
    EXPECT_EQ(platform::ReportingViews(), 1);
    ASSERT_TRUE(moved.Map(file_, 1 << 16));  // mapped again, reporting again
    EXPECT_EQ(platform::ReportingViews(), 2);
  }
  EXPECT_EQ(platform::ReportingViews(), 0);
  struct sigaction after {};
  ::sigaction(SIGBUS, nullptr, &after);
  EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
  EXPECT_EQ(after.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);
}

}  // namespace
