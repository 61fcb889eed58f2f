// Module files damaged by hand or by accident: the programs must not take them as a reason to
// change records the empire never owned.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/universe.h"
#include "uninstall/uninstaller.h"

namespace {

using fixture::WriteBytes;

constexpr std::int16_t kEmpire = -11;  // corporation 1

// An installed empire (corporation 1) beside a human trader 5, a players' corporation 3 and
// things owned by nobody.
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
  // Corporation 3 is the players'.
  u.corps[3].Name.Set("Pirates");
  u.corps[3].CeoName.Set("Alice");
  planet(4, "Alice", -13);
  auto& bob = u.ships[3];
  bob.Name.Set("Bob's ship");
  bob.InUse = 1;
  bob.Owner = 5;
  bob.Sector = 3;
  bob.LimpetOwner = -13;
  auto& s6 = u.sectors[6];
  s6.Fighters = 90;
  s6.FighterOwner = kEmpire;
  return u;
}

TEST(DamagedStateFile, AWrongCorporationNumberTakesNothingOfOthers) {
  // -10 is the owner code of nobody, -15 that of trader 5, 3 the players' corporation; 0 and
  // 51 name no corporation. Without the council's record the state file's number is all
  // there is.
  const struct {
    const char* corp;
    bool councilNamed;
    const char* line;
  } cases[] = {
      {"-10", true,
       "GRAXIANS.DAT names corporation -10, THE GRAXIAN HIGH COUNCIL is corporation 1..."},
      {"-15", true,
       "GRAXIANS.DAT names corporation -15, THE GRAXIAN HIGH COUNCIL is corporation 1..."},
      {"3", true, "GRAXIANS.DAT names corporation 3, THE GRAXIAN HIGH COUNCIL is corporation 1..."},
      {"51", true,
       "GRAXIANS.DAT names corporation 51, THE GRAXIAN HIGH COUNCIL is corporation 1..."},
      {"junk", true,
       "GRAXIANS.DAT names corporation 0, THE GRAXIAN HIGH COUNCIL is corporation 1..."},
      {"65526", false,
       "GRAXIANS.DAT names no corporation (-10), the empire is found by its names only..."},
      {"0", false,
       "GRAXIANS.DAT names no corporation (0), the empire is found by its names only..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.corp);
    fixture::TempDir dir;
    fixture::Universe before = InstalledBesideHumans();
    if (!c.councilNamed) before.corps[1].Name.Set("Renamed by hand");
    before.Write(dir.Path());
    WriteBytes(dir.Path() / "GRAXIANS.DAT", "6\r\n" + std::string(c.corp) + "\r\n");
    const fixture::Run run =
        fixture::RunProgram(dir.Path(), fixture::TestSettings(), uninstall::RunUninstaller);
    ASSERT_EQ(run.code, 0) << run.screen;

    fixture::Universe after = before;
    after.Read(dir.Path());
    for (int n : {2, 3, 4}) EXPECT_EQ(after.planets[n], before.planets[n]) << n;
    for (int n : {1, 3}) EXPECT_EQ(after.ships[n], before.ships[n]) << n;
    EXPECT_EQ(after.sectors[3], before.sectors[3]);
    EXPECT_EQ(after.users[5], before.users[5]);
    EXPECT_EQ(after.corps[3], before.corps[3]);
    // What carries the empire's names still goes, and the corporation found by its name
    // gives the owner code of its forces.
    EXPECT_EQ(after.planets[1].InUse, 0);
    EXPECT_TRUE(after.users[2].LoginName.Empty());
    if (c.councilNamed) {
      EXPECT_TRUE(after.corps[1].Name.Empty());
      EXPECT_EQ(after.sectors[6].Fighters, 0);
    }
    EXPECT_TRUE(fixture::HasLines(run.log, {std::string("\xAF ") + c.line})) << run.log;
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
