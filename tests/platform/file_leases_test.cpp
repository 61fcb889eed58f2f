// Leases on the files a run must have alone: other processes are kept out (a non-blocking open
// is refused, a blocking one waits until the leases are given back and then reads what was
// written), this process's own opens go on as before, and a file another process has open is
// refused with that process named.
#include "platform/file_leases.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/dos_files.h"
#include "platform/file_view.h"
#include "support/opener.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::FileLeases;

// What a non-blocking open of `file` gets in another process: 0, or its errno. It starts a
// lease break as any open does.
int OpenElsewhere(const fs::path& file) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
    ::_exit(fd < 0 ? errno : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(FileLeases, KeepOtherProcessesOutButNotThisOne) {
  fixture::TempDir dir;
  dir.Write("A.DAT", "aaaa");
  dir.Write("B.DAT", "bbbb");
  FileLeases leases;
  const FileLeases::Result r =
      leases.Take({dir.Path() / "A.DAT", dir.Path() / "B.DAT", dir.Path() / "C.DAT"});
  ASSERT_FALSE(r.busy);
  EXPECT_TRUE(r.unleased.empty());
  ASSERT_TRUE(leases.Held());

  // The run's own opens, maps and copies of a leased file share the lease's open.
  platform::RecordFile a(1);
  ASSERT_EQ(a.Open(dir.Path(), "a.dat"), 0);
  const std::array<std::uint8_t, 1> x = {'X'};
  ASSERT_EQ(a.Write(x), 0);
  platform::FileView view;
  ASSERT_TRUE(view.Map(dir.Path() / "A.DAT", 4096));
  EXPECT_EQ(view.Data()[0], 'X');
  // Copied twice, whole each time: the copies share the lease's open and its position.
  for (const char* copy : {"copy1", "copy2"}) {
    ASSERT_EQ(platform::CopyFileTo(dir.Path() / "A.DAT", dir.Path() / copy), 0);
    EXPECT_EQ(dir.Read(copy), "Xaaa") << copy;
  }
  ASSERT_EQ(a.Reopen(), 0);
  // A file of the set the run creates is leased from then on.
  platform::RecordFile c(1);
  ASSERT_EQ(c.Create(dir.Path(), "C.DAT"), 0);
  EXPECT_FALSE(leases.BreakRequested());

  for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) {
    EXPECT_EQ(OpenElsewhere(dir.Path() / name), EWOULDBLOCK) << name;
  }
  EXPECT_TRUE(leases.BreakRequested());
  leases.Release();
  EXPECT_FALSE(leases.Held());
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) {
    EXPECT_EQ(OpenElsewhere(dir.Path() / name), 0) << name;
  }
}

TEST(FileLeases, AnOpenThatWaitsReadsWhatWasWrittenBeforeTheyWereGivenBack) {
  fixture::TempDir dir;
  dir.Write("A.DAT", "before");
  FileLeases leases;
  ASSERT_FALSE(leases.Take({dir.Path() / "A.DAT"}).busy);
  platform::RecordFile a(6);
  ASSERT_EQ(a.Open(dir.Path(), "A.DAT"), 0);

  fixture::Opener game(dir.Path() / "A.DAT", O_RDONLY, dir.Path() / "read");
  ASSERT_TRUE(Eventually([&] { return leases.BreakRequested(); }));
  EXPECT_FALSE(game.Opened(300ms));
  EXPECT_GE(leases.SinceBreak(), 300ms);
  const std::array<std::uint8_t, 6> after = {'a', 'f', 't', 'e', 'r', '!'};
  ASSERT_EQ(a.Write(after), 0);
  EXPECT_FALSE(game.Opened(0ms));
  leases.Release();
  ASSERT_TRUE(game.Opened(10s));
  EXPECT_EQ(game.Read(), "after!");
}

TEST(FileLeases, AFileAnotherProcessHasOpenIsRefusedAndItsOpenerNamed) {
  fixture::TempDir dir;
  dir.Write("A.DAT", "aaaa");
  dir.Write("B.DAT", "bbbb");
  dir.Write("C.DAT", "cccc");
  // This process's own descriptors are no opener.
  const int own = ::open((dir.Path() / "A.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_FALSE(platform::FindOpener({dir.Path() / "A.DAT"}).file);
  ::close(own);

  fixture::Opener game(dir.Path() / "C.DAT", O_RDWR, dir.Path() / "read");
  ASSERT_TRUE(game.Opened(10s));
  const platform::OpenerSearch found =
      platform::FindOpener({dir.Path() / "A.DAT", dir.Path() / "C.DAT"});
  ASSERT_TRUE(found.file);
  EXPECT_EQ(*found.file, 1u);
  EXPECT_EQ(found.opener.pid, game.Pid());

  FileLeases leases;
  const FileLeases::Result r =
      leases.Take({dir.Path() / "A.DAT", dir.Path() / "B.DAT", dir.Path() / "C.DAT"});
  ASSERT_TRUE(r.busy);
  EXPECT_EQ(*r.busy, dir.Path() / "C.DAT");
  ASSERT_TRUE(r.opener);
  EXPECT_EQ(r.opener->pid, game.Pid());
  EXPECT_EQ(r.opener->command, "tw2002");
  // Nothing is kept of the files leased before the refusal.
  EXPECT_FALSE(leases.Held());
  EXPECT_EQ(OpenElsewhere(dir.Path() / "A.DAT"), 0);
}

}  // namespace
