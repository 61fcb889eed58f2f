// A host file cut shorter by another program while the set holds it: the read that meets the
// lost pages ends the run with the report and exit code a read past the end of a short file
// gets (without its colours), not with SIGBUS. Run in a child process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "host/host_files.h"
#include "platform/clock.h"
#include "platform/exit.h"
#include "platform/output.h"
#include "support/universe.h"

namespace {

namespace fs = std::filesystem;

struct Ended {
  int code = -1;  // -1: killed by a signal
  std::string err;
};

Ended InChild(const std::function<void()>& child) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::dup2(fds[1], STDERR_FILENO);
    child();
    ::_exit(0);
  }
  ::close(fds[1]);
  Ended e;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
    e.err.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) e.code = WEXITSTATUS(status);
  return e;
}

// The screen's report as plain text.
std::string Plain(const std::string& screen) {
  return std::regex_replace(std::regex_replace(screen, std::regex("\x1b\\[[0-9;]*m"), ""),
                            std::regex("\r\n"), "\n");
}

TEST(LostPagesTest, ARecordCutAwayUnderTheSetIsReportedAsAReadPastTheEnd) {
  fixture::TempDir dir;
  // 40 planets: two pages and more of TWPLAN.DAT.
  fixture::Universe(5, 3, 4, 40).Write(dir.Path());
  platform::StringOutput screen;
  platform::FixedClock clock({2026, 12, 22, 13, 7, 0, 0});
  const std::string tw = dir.Path().string();

  // What a planet file that was short from the start says for record 30.
  fixture::WriteBytes(dir.Path() / "TWPLAN.DAT", std::string(2 * host::PlanetRecord::kSize, '\0'));
  std::string shortFile;
  {
    host::HostFiles files(dir.Path(), tw, screen, clock);
    ASSERT_TRUE(files.ReadConfig());
    files.OpenAll();
    host::PlanetRecord planet;
    try {
      files.ReadPlanet(30, planet);
      ADD_FAILURE() << "record 30 was read";
    } catch (const platform::ProgramExit& end) {
      EXPECT_EQ(end.code, host::kPlanetExit);
    }
    shortFile = Plain(screen.Text());
  }
  ASSERT_EQ(shortFile,
            "**ERROR** [100] - Disk read error.\nThis error occurred: READING Record #30, " + tw +
                "/TWPLAN.DAT\n");

  // The same file whole when the set opens it, cut while it is held.
  const std::function<void(host::HostFiles&)> reads[] = {
      [](host::HostFiles& files) {
        host::PlanetRecord planet;
        files.ReadPlanet(30, planet);
      },
      [](host::HostFiles& files) { files.PlanetsInSector(1); },  // the index reads them all
  };
  for (const auto& read : reads) {
    fixture::Universe(5, 3, 4, 40).Write(dir.Path());
    const Ended e = InChild([&] {
      host::HostFiles files(dir.Path(), tw, screen, clock);
      if (!files.ReadConfig()) ::_exit(90);
      files.OpenAll();
      fs::resize_file(dir.Path() / "TWPLAN.DAT", 2 * host::PlanetRecord::kSize);
      read(files);
      ::_exit(91);
    });
    EXPECT_EQ(e.code, host::kPlanetExit);
    // The index meets the first record of the lost page, 4096 / 172 = 23.8: record 24.
    const bool index = &read != &reads[0];
    EXPECT_EQ(e.err, index ? std::regex_replace(shortFile, std::regex("#30"), "#24") : shortFile);
  }
}

}  // namespace
