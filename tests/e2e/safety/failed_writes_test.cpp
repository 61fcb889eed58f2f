// No ignored write: a write, flush, rename or delete that fails stops the program with a report
// and a code that is not 0, and what it leaves is what the sysop's next step (graxunin) takes
// back. And no second empire: graxinst refuses a universe that already holds one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dailyrun/day.h"
#include "e2e/safety/game.h"
#include "install/installer.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "support/run_program.h"
#include "turnreset/turn_reset.h"
#include "uninstall/uninstaller.h"

namespace {

namespace fs = std::filesystem;
using fixture::HasLines;
using Program = int (*)(foundation::EngineContext&);

fixture::Run RunIn(const fs::path& dir, Program program) {
  return fixture::RunProgram(dir, fixture::TestSettings(), program);
}

int Councils(const fixture::Universe& u) {
  int n = 0;
  for (const auto& c : u.corps) n += c.Name.Get() == "THE GRAXIAN HIGH COUNCIL" ? 1 : 0;
  return n;
}

class FailedWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    safety::WriteUniverseIn(Dir());
    before_.Read(Dir());
  }
  void TearDown() override { platform::ClearIoFaults(); }
  const fs::path& Dir() const { return dir_.Path(); }
  fixture::Universe Read() const {
    fixture::Universe u(0, 0, 0, 0, 0);
    u.Read(Dir());
    return u;
  }
  void Install() {
    const fixture::Run run = RunIn(Dir(), install::RunInstaller);
    ASSERT_EQ(run.code, 0) << run.screen;
  }
  // The sectors whose name is not the one they had before the empire came.
  std::vector<int> RenamedSectors() const {
    const fixture::Universe u = Read();
    std::vector<int> out;
    for (std::size_t s = 1; s < u.sectors.size(); ++s) {
      if (u.sectors[s].Nebula.Get() != before_.sectors[s].Nebula.Get()) {
        out.push_back(static_cast<int>(s));
      }
    }
    return out;
  }

  fixture::TempDir dir_;
  fixture::Universe before_{0, 0, 0, 0, 0};
};

// GRAXIANS.UI deleted by hand (as the old refusal suggests), or an empire from elsewhere:
// the council or a trader with an installer's login in the host files stops graxinst before
// it writes a byte.
TEST_F(FailedWrites, AUniverseThatHoldsAnEmpireIsNotInstalledAgain) {
  Install();
  fs::remove(Dir() / "GRAXIANS.UI");
  auto host = fixture::Snapshot(Dir());
  fixture::Run run = RunIn(Dir(), install::RunInstaller);
  EXPECT_EQ(run.code, 1) << run.screen;
  EXPECT_EQ(fixture::Snapshot(Dir()), host);
  EXPECT_EQ(Councils(Read()), 1);
  EXPECT_FALSE(fs::exists(Dir() / "GRAXIANS.UI"));
  EXPECT_TRUE(HasLines(run.log, {"\xAF The game's files already hold THE GRAXIANS:"})) << run.log;
  EXPECT_NE(run.log.find("  \xAF Corporation "), std::string::npos) << run.log;
  EXPECT_NE(run.log.find(": THE GRAXIAN HIGH COUNCIL\r\n"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find(" (GRAXIAN6)\r\n"), std::string::npos) << run.log;
  EXPECT_TRUE(HasLines(run.log, {"\xAF Run graxunin to remove them before installing again."}));

  // Each mark on its own is enough; a login the installer does not give is none.
  const struct {
    const char* corp;
    const char* login;
    bool refused;
  } cases[] = {
      {"the graxian high council of old", "alice", true},
      {"Pirates", "graxian3", true},
      {"Pirates", "GRAXIAN6  ", true},
      {"Pirates", "GRAXIAN7", false},
      {"Pirates", "GRAXIANS", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.corp) + " / " + c.login);
    fixture::TempDir other;
    safety::WriteUniverseIn(other.Path());
    fixture::Universe u(0, 0, 0, 0, 0);
    u.Read(other.Path());
    int freeCorp = 1;
    while (!u.corps[static_cast<std::size_t>(freeCorp)].Name.Empty()) ++freeCorp;
    u.corps[static_cast<std::size_t>(freeCorp)].Name.Set(c.corp);
    u.users.back().LoginName.Set(c.login);
    u.users.back().Name.Set("Somebody");
    u.users.back().InUse = 1;
    u.Write(other.Path());
    host = fixture::Snapshot(other.Path());
    run = RunIn(other.Path(), install::RunInstaller);
    EXPECT_EQ(run.code, c.refused ? 1 : 0) << run.screen;
    EXPECT_EQ(fixture::Snapshot(other.Path()) == host, c.refused);
    EXPECT_EQ(fs::exists(other.Path() / "GRAXIANS.UI"), !c.refused);
  }
}

// graxinst killed after GRAXIANS.UI was made and before GRAXIANS.DAT was complete: graxinst
// says to run graxunin, and graxunin takes the half-made empire back by its names.
TEST_F(FailedWrites, AnInterruptedInstallationIsTakenBackByTheUninstaller) {
  Install();
  fs::remove(Dir() / "GRAXIANS.DAT");
  ASSERT_FALSE(RenamedSectors().empty());
  fixture::Run run = RunIn(Dir(), install::RunInstaller);
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(
      HasLines(run.log, {"\xAF GRAXIANS.DAT is missing: an installation was interrupted.  Run",
                         "  graxunin to take back what it wrote, and keep GRAXIANS.UI."}))
      << run.log;
  run = RunIn(Dir(), uninstall::RunUninstaller);
  ASSERT_EQ(run.code, 0) << run.screen;
  EXPECT_EQ(RenamedSectors(), std::vector<int>{});
  EXPECT_EQ(Councils(Read()), 0);
  EXPECT_EQ(RunIn(Dir(), install::RunInstaller).code, 0);
}

// GRAXIANS.DAT that cannot be completed (a full disk) once the territory is converted: the
// run stops, no GRAXIANS.DAT says "home 10, corporation 0", and graxunin takes it all back.
TEST_F(FailedWrites, AStateFileThatCannotBeWrittenStopsTheInstallation) {
  const struct {
    platform::IoOp op;
    int skip;
    const char* operation;
  } cases[] = {
      {platform::IoOp::Write, 0, "writing: GRAXIANS.DAT"},
      {platform::IoOp::Write, 1, "writing: GRAXIANS.DAT"},
      {platform::IoOp::Sync, 0, "writing: GRAXIANS.DAT"},
      {platform::IoOp::Rename, 0, "renaming GRAXIANS.DAT.NEW to GRAXIANS.DAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation + std::string(" after ") + std::to_string(c.skip));
    fixture::TempDir dir;
    safety::WriteUniverseIn(dir.Path());
    platform::InjectIoFault({c.op, "GRAXIANS.DAT", c.skip, 1, platform::kDiskWriteError});
    fixture::Run run = RunIn(dir.Path(), install::RunInstaller);
    platform::ClearIoFaults();
    EXPECT_EQ(run.code, 99);
    EXPECT_NE(run.screen.find("**ERROR** [101] - Disk write error.\nThis error occurred: " +
                              std::string(c.operation) + "\n"),
              std::string::npos)
        << run.screen;
    EXPECT_TRUE(HasLines(run.log,
                         {"Unable to continue...  Run graxunin to take back what graxinst wrote."}))
        << run.log;
    EXPECT_EQ(run.log.find("INSTALATION COMPLETE"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.Path() / "GRAXIANS.DAT"));
    EXPECT_FALSE(fs::exists(dir.Path() / "GRAXIANS.DAT.NEW"));
    run = RunIn(dir.Path(), uninstall::RunUninstaller);
    EXPECT_EQ(run.code, 0) << run.screen;
    fixture::Universe u(0, 0, 0, 0, 0);
    u.Read(dir.Path());
    EXPECT_EQ(Councils(u), 0);
    for (std::size_t s = 1; s < u.sectors.size(); ++s) {
      EXPECT_EQ(u.sectors[s].Nebula.Get(), before_.sectors[s].Nebula.Get()) << s;
    }
  }
}

// A refused installation takes back the GRAXIANS.UI it made; one it cannot delete would block
// the next attempt, so the report says which.
TEST_F(FailedWrites, AnUninstallFileARefusalCannotDeleteIsReported) {
  fixture::Universe u = Read();
  for (std::size_t p = 1; p < u.planets.size(); ++p) {
    u.planets[p].InUse = 1;
    u.planets[p].Sector = 2;
    u.planets[p].Name.Set("Taken");
  }
  u.Write(Dir());
  platform::InjectIoFault({platform::IoOp::Delete, "GRAXIANS.UI", 0, 1, platform::kAccessDenied});
  const fixture::Run run = RunIn(Dir(), install::RunInstaller);
  platform::ClearIoFaults();
  EXPECT_EQ(run.code, 99);
  EXPECT_TRUE(HasLines(run.log, {"SORRY- CANNOT INSTALL!"})) << run.log;
  EXPECT_NE(run.screen.find("**ERROR** [5] - File access denied.\nThis error occurred: deleting "
                            "GRAXIANS.UI\n"),
            std::string::npos)
      << run.screen;
}

// The generated universe allows five members to a corporation: the configuration must say
// six before the corporation gets them.
TEST_F(FailedWrites, AConfigurationThatCannotBeWrittenStopsTheInstallation) {
  ASSERT_EQ(before_.config.MaxCorpMembers, 5);
  platform::InjectIoFault({platform::IoOp::Write, "TWCFIG.DAT", 0, 1, platform::kDiskWriteError});
  const fixture::Run run = RunIn(Dir(), install::RunInstaller);
  platform::ClearIoFaults();
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.screen.find("**ERROR** [101] - Disk write error.\nThis error occurred: Writing "
                            "TWCFIG.DAT\n"),
            std::string::npos)
      << run.screen;
  const fixture::Universe u = Read();
  EXPECT_EQ(Councils(u), 0);
  EXPECT_EQ(u.config.MaxCorpMembers, 5);
  EXPECT_EQ(RunIn(Dir(), uninstall::RunUninstaller).code, 0);
  EXPECT_EQ(RenamedSectors(), std::vector<int>{});
}

// A Today of 0 that cannot be written back: the program does not run on a day the game does
// not know.
TEST_F(FailedWrites, ADayThatCannotBeWrittenBackStopsTheProgram) {
  fixture::Universe u = Read();
  u.config.Today = 0;
  u.SetTraders({fixture::TraderRecord("Zyrgon", "GRAXIAN1", 5, 1)});  // a reset that writes
  u.Write(Dir());
  const auto host = fixture::Snapshot(Dir());
  platform::InjectIoFault({platform::IoOp::Write, "TWCFIG.DAT", 0, 1, platform::kDiskWriteError});
  const fixture::Run run = RunIn(Dir(), turnreset::RunTurnReset);
  platform::ClearIoFaults();
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(fixture::Snapshot(Dir()), host);
}

// What a program wrote is on the disk before it ends with 0: a flush that fails at the close
// of a host file or of GRAXIANS.UI is a failed write.
TEST_F(FailedWrites, AFlushThatFailsIsAFailedWrite) {
  Install();
  const struct {
    const char* name;
    Program run;
    const char* file;
    int code;
  } cases[] = {
      {"graxturn", turnreset::RunTurnReset, "TWUSER.DAT", 9},
      {"graxians", dailyrun::RunDailyRun, "TWSECT.DAT", 7},
      {"graxunin", uninstall::RunUninstaller, "TWSECT.DAT", 7},
      {"graxinst", install::RunInstaller, "TWSECT.DAT", 7},
      {"graxinst", install::RunInstaller, "GRAXIANS.UI", 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.file);
    fs::remove(Dir() / "GRAXIANS.LOG");
    platform::InjectIoFault({platform::IoOp::Sync, c.file, 0, 1, platform::kDiskWriteError});
    const fixture::Run run = RunIn(Dir(), c.run);
    platform::ClearIoFaults();
    EXPECT_EQ(run.code, c.code) << run.screen;
    EXPECT_NE(run.screen.find("**ERROR** [101] - Disk write error."), std::string::npos)
        << run.screen;
    EXPECT_EQ(run.log.find("INSTALATION COMPLETE"), std::string::npos);
    EXPECT_EQ(run.log.find("has been removed from this universe"), std::string::npos);
    // The empire goes again for the next case, whatever this one left.
    if (std::string(c.name) == "graxinst") RunIn(Dir(), uninstall::RunUninstaller);
  }
}

}  // namespace
