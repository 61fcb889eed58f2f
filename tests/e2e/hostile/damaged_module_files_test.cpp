// Module files damaged by hand or by accident: the programs must not take them as a reason to
// change records the empire never owned.
#include <gtest/gtest.h>

#include <string>

#include "install/host_fixture.h"
#include "install/run_fixture.h"
#include "uninstall/uninstaller.h"

namespace {

using fixture::WriteBytes;

constexpr std::int16_t kEmpire = -11;  // corporation 1

// An installed empire (corporation 1) beside a human trader 5 and things owned by nobody.
fixture::Universe InstalledBesideHumans() {
  fixture::Universe u(12, 6, 6, 4);
  u.corps[1].Name.Set("THE GRAXIAN HIGH COUNCIL");
  u.corps[1].CeoName.Set("Tarvek");
  u.Trader(2, "Tarvek", "GRAXIAN1", 1).Ship = 2;
  u.Trader(5, "Alice", "alice", 0).Ship = 1;
  auto& ship = u.ships[1];
  ship.Name.Set("Alice's ship");
  ship.InUse = 1;
  ship.Owner = 5;
  ship.Sector = 3;
  ship.LimpetOwner = 5;
  auto planet = [&](int n, std::string_view creator, int owner) {
    auto& p = u.planets[static_cast<std::size_t>(n)];
    p.Name.Set("P" + std::to_string(n));
    p.CreatorName.Set(creator);
    p.Owner = static_cast<std::int16_t>(owner);
    p.InUse = 1;
    p.Sector = 4;
  };
  planet(1, "THE GRAXIAN HIGH COUNCIL", kEmpire);
  planet(2, "Alice", 0);  // abandoned
  planet(3, "Alice", 5);
  auto& s3 = u.sectors[3];
  s3.Fighters = 40;
  s3.FighterOwner = 5;
  s3.ArmidMines = 7;
  s3.MineOwner = 0;
  auto& s6 = u.sectors[6];
  s6.Fighters = 90;
  s6.FighterOwner = kEmpire;
  return u;
}

TEST(DamagedStateFile, ACorporationNumberOutsideTheFileTakesNothingOfOthers) {
  // -10 is the owner code of nobody, -15 that of trader 5; 0 and 51 name no corporation.
  for (const char* corp : {"-10", "-15", "0", "51", "junk", "65526"}) {
    SCOPED_TRACE(corp);
    fixture::TempDir dir;
    const fixture::Universe before = InstalledBesideHumans();
    before.Write(dir.Path());
    WriteBytes(dir.Path() / "GRAXIANS.DAT", "6\r\n" + std::string(corp) + "\r\n");
    const fixture::Run run =
        fixture::RunProgram(dir.Path(), fixture::TestSettings(), uninstall::RunUninstaller);
    ASSERT_EQ(run.code, 0) << run.screen;

    fixture::Universe after = before;
    after.Read(dir.Path());
    EXPECT_EQ(after.planets[2], before.planets[2]);
    EXPECT_EQ(after.planets[3], before.planets[3]);
    EXPECT_EQ(after.ships[1], before.ships[1]);
    EXPECT_EQ(after.sectors[3], before.sectors[3]);
    EXPECT_EQ(after.users[5], before.users[5]);
    // What carries the empire's names still goes, and the corporation found by its name
    // gives the owner code of its forces.
    EXPECT_EQ(after.planets[1].InUse, 0);
    EXPECT_TRUE(after.corps[1].Name.Empty());
    EXPECT_TRUE(after.users[2].LoginName.Empty());
    EXPECT_EQ(after.sectors[6].Fighters, 0);
    EXPECT_NE(run.log.find("GRAXIANS.DAT names no corporation"), std::string::npos) << run.log;
  }
}

TEST(UninstallFile, OnlySectorsOfTheEmpireAreRestored) {
  // Sector 7 was neutral zone at the installation and territory later: its second line holds
  // the neutral zone's name. A damaged digit makes the last line name sector 3, a player's.
  fixture::TempDir dir;
  fixture::Universe u = InstalledBesideHumans();
  u.Nebula({6, 7}, "Graxian Empire");
  u.sectors[3].Nebula.Set("Tarterus");
  u.sectors[3].Beacon.Set("Alice's");
  u.Write(dir.Path());
  WriteBytes(dir.Path() / "GRAXIANS.DAT", "6\r\n1\r\n");
  WriteBytes(dir.Path() / "GRAXIANS.UI",
             "   6Orion System\r\n   7Vesta\r\n   7Graxian Neutral Zone\r\n   3Orion System\r\n");
  const fixture::Run run =
      fixture::RunProgram(dir.Path(), fixture::TestSettings(), uninstall::RunUninstaller);
  ASSERT_EQ(run.code, 0) << run.screen;
  fixture::Universe after = u;
  after.Read(dir.Path());
  EXPECT_EQ(after.sectors[6].Nebula.Get(), "Orion System");
  EXPECT_EQ(after.sectors[7].Nebula.Get(), "Vesta");
  EXPECT_EQ(after.sectors[3], u.sectors[3]);
  EXPECT_TRUE(fixture::HasLines(
      run.log, {"  \xAF Restoring Sector 7 in Nebulae Vesta",
                "  \xAF Skipping Sector 7, not a sector of the Graxian Empire...",
                "  \xAF Skipping Sector 3, not a sector of the Graxian Empire..."}))
      << run.log;
}

}  // namespace
