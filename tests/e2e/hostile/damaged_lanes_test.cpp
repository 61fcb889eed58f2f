// Lane files damaged by a full disk, a crash of an older version or a hand: a FEDSPACE.DAT
// that is empty, cut short or names no sector of the universe is not trusted, so neither the
// installer nor the daily run takes the major space lanes for the empire.
#include <gtest/gtest.h>

#include <string>

#include "dailyrun/day.h"
#include "foundation/settings.h"
#include "install/installer.h"
#include "support/run_program.h"
#include "support/settings_file.h"
#include "support/universe.h"

namespace {

namespace fs = std::filesystem;
using fixture::ReadBytes;
using fixture::WriteBytes;

// Sectors 1 to 7 in a line, the special ports 5, 6 and 7: the lanes are 1 to 4. The nebula
// Vesta, 3 and 4 on the lanes and 12 and 13 off them, is the largest and is tried first; the
// lanes rule it out, and Titus (15 and 16, dead ends off sector 1) becomes the territory.
fixture::Universe LaneUniverse() {
  fixture::Universe u(20, 10, 10, 6);
  u.config.SpecialPortSectors = {5, 6, 7};
  for (int s = 1; s < 7; ++s) u.Link(s, {s + 1});
  u.Link(4, {12});
  u.Link(12, {13});
  for (int s = 8; s <= 20; ++s) {
    if (s != 12 && s != 13) u.Link(1, {s});
  }
  u.Nebula({3, 4, 12, 13}, "Vesta");
  u.Nebula({15, 16}, "Titus");
  u.Trader(1, "Alice", "alice");
  return u;
}

// Empty, blank, not numbers, a sector beyond the universe. (A file cut short between two
// whole numbers cannot be told from a shorter one; the lane files are written whole now.)
const char* const kDamaged[] = {"", "\r\n", "zzz\r\n", "3\r\n4\r\n99\r\n", "1\r\n-2\r\n"};

TEST(DamagedLanes, TheInstallerComputesThemAgain) {
  for (const char* fed : kDamaged) {
    SCOPED_TRACE(fed);
    fixture::TempDir dir;
    LaneUniverse().Write(dir.Path());
    WriteBytes(dir.Path() / "MAXHOPS.DAT", " 45\r\n");
    WriteBytes(dir.Path() / "FEDSPACE.DAT", fed);
    const fixture::Run run =
        fixture::RunProgram(dir.Path(), fixture::TestSettings(), install::RunInstaller);
    ASSERT_EQ(run.code, 0) << run.screen;
    EXPECT_EQ(ReadBytes(dir.Path() / "FEDSPACE.DAT"), "1\r\n2\r\n3\r\n4\r\n");
    fixture::Universe after(0, 0, 0, 0, 0);
    after.Read(dir.Path());
    // Sector 1 leads into the home sector and is beefed up; the lanes beyond are not touched.
    for (int s : {2, 3, 4, 12, 13}) {
      EXPECT_EQ(after.sectors[static_cast<std::size_t>(s)].FighterOwner, 0) << s;
      EXPECT_EQ(after.sectors[static_cast<std::size_t>(s)].Nebula.Get().find("Graxian"),
                std::string::npos)
          << s;
    }
    EXPECT_EQ(after.sectors[15].Nebula.Get(), "Graxian Empire");
  }
}

TEST(DamagedLanes, TheDailyRunComputesThemAgain) {
  fixture::TempDir dir;
  LaneUniverse().Write(dir.Path());
  WriteBytes(dir.Path() / "MAXHOPS.DAT", " 45\r\n");
  ASSERT_EQ(fixture::RunProgram(dir.Path(), fixture::TestSettings(), install::RunInstaller).code,
            0);
  foundation::EditorSettings s;
  s.ANSIInLog = "N";
  s.EnableSound = "N";
  s.BackupsToKeep = 0;
  s.TurnsPerDay = 5;
  ASSERT_TRUE(fixture::WriteSettingsFile(dir.Path(), s));
  const fs::path base = dir.Path() / "installed";
  fs::create_directory(base);
  for (const auto& e : fs::directory_iterator(dir.Path())) {
    if (e.is_regular_file()) fs::copy_file(e.path(), base / e.path().filename());
  }
  for (const char* fed : kDamaged) {
    SCOPED_TRACE(fed);
    for (const auto& e : fs::directory_iterator(base)) {
      fs::copy_file(e.path(), dir.Path() / e.path().filename(),
                    fs::copy_options::overwrite_existing);
    }
    WriteBytes(dir.Path() / "FEDSPACE.DAT", fed);
    const fixture::Run run =
        fixture::RunProgram(dir.Path(), fixture::TestSettings(), dailyrun::RunDailyRun);
    ASSERT_EQ(run.code, 0) << run.screen;
    EXPECT_NE(run.log.find("FEDSPACE.DAT does not list sectors of this universe"),
              std::string::npos)
        << run.log;
    EXPECT_EQ(ReadBytes(dir.Path() / "FEDSPACE.DAT"), "1\r\n2\r\n3\r\n4\r\n");
    fixture::Universe after(0, 0, 0, 0, 0);
    after.Read(dir.Path());
    for (int sector : {1, 2, 3, 4}) {
      EXPECT_EQ(after.sectors[static_cast<std::size_t>(sector)].Nebula.Get().find("Graxian"),
                std::string::npos)
          << sector;
    }
  }
}

}  // namespace
