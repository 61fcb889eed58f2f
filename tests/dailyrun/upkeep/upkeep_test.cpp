// The six phases of a restock day on a small installed empire.
#include <gtest/gtest.h>

#include <regex>

#include "dailyrun/upkeep/upkeep_fixture.h"
#include "empire/notices.h"
#include "host/stamps.h"
#include "host/tables.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"

namespace {

using upkeep::Empire;
using upkeep::kCorp;
using upkeep::kEmpire;
using upkeep::kHome;
using upkeep::Lines;
using upkeep::M;
using upkeep::Planet;
using Strings = std::vector<std::string>;

// Runs one upkeep phase at a time on a small universe written to disk, then checks two results:
// the lines shown on the console and the records read back from the files. Each test places
// planets, defences or warps that differ in just the property that decides, such as holder,
// creator, nebula or free room. Cases that must change nothing compare whole records or a snapshot
// of the directory, so an unexpected write fails as well. The territory tests must also load the
// lane file into the context before the phase runs.
TEST(RestockEmpirePlanetsTest, OnlyThePlanetsTheEmpireHoldsInSpace) {
  fixture::Universe u = Empire();
  Planet(u, 1, "Graxia Prime   ", 5, kEmpire).FuelOre = 10;
  Planet(u, 2, "Adrift", 0, kEmpire);  // not in space: a free record
  Planet(u, 3, "Claimed", 6, 7);       // the council made it, a player holds it
  Planet(u, 4, "Taken", 12, kEmpire, "Mallory").FuelOre = 10;
  fixture::Day day(u, kHome, kCorp);
  dailyrun::RestockEmpirePlanets(day.ctx());

  EXPECT_EQ(Lines(day.Take()), (Strings{M + " Restocking THE GRAXIAN HIGH COUNCIL's Planets...",
                                        "  " + M + " Restocking Planet Graxia Prime...",
                                        "  " + M + " Restocking Planet Taken..."}));
  const fixture::Universe after = day.Read();
  EXPECT_EQ(after.planets[1].FuelOre, 1010);
  EXPECT_EQ(after.planets[4].FuelOre, 1010);
  EXPECT_EQ(after.planets[2], u.planets[2]);
  EXPECT_EQ(after.planets[3], u.planets[3]);
}

TEST(UpgradeCitadelsTest, ReadyCitadelsStartALevelAndEveryPlanetGetsItsLevelsDefences) {
  fixture::Universe u = Empire();
  // Level 2, no building days left and enough of all goods: this citadel can start its next level.
  host::PlanetRecord& ready = Planet(u, 1, "Ready", 5, kEmpire);
  ready.PlanetType = 0;
  ready.CitadelLevel = 2;
  ready.FuelOre = ready.Organics = ready.Equipment = 5000;
  ready.OreColonists = 2000;
  // Starts above zero so that the setting for the new level is seen to overwrite it.
  ready.MilitaryReaction = 50;
  host::PlanetRecord& building = Planet(u, 2, "Building", 6, kEmpire);
  building.PlanetType = 0;
  building.CitadelLevel = 4;
  // The stocks would pay for another level, so the days left are what holds this citadel back.
  building.CitadelDaysLeft = 3;
  building.FuelOre = building.Organics = building.Equipment = 50000;
  building.OreColonists = 50000;
  building.QCannonAtmosphere = 0;
  host::PlanetRecord& foreign = Planet(u, 3, "Foreign", 6, 7);
  // Could pay for an upgrade too, but owner 7 is not the empire, so the record has to come back
  // unchanged.
  foreign.CitadelLevel = 2;
  foreign.FuelOre = foreign.Organics = foreign.Equipment = 5000;
  foreign.OreColonists = 5000;
  fixture::Day day(u, kHome, kCorp);
  dailyrun::UpgradeCitadels(day.ctx());

  EXPECT_EQ(Lines(day.Take()),
            (Strings{M + " Upgrading THE GRAXIAN HIGH COUNCIL's Citadels that are ready...",
                     "  " + M + " Upgrading Planet Ready's Citadel..."}));
  const fixture::Universe after = day.Read();
  // Level 2 to 3 of type 0 checks, pays and lasts by column 2.
  const host::CitadelRequirement cost = *host::CitadelRequirementAt(0, 2);
  // The level rises when building starts, and the days left then count the building time. A level
  // of 3 with days left therefore means that level 3 is still under construction.
  EXPECT_EQ(after.planets[1].CitadelLevel, 3);
  EXPECT_EQ(after.planets[1].CitadelDaysLeft, cost.Days);
  EXPECT_EQ(after.planets[1].FuelOre, 5000 - cost.FuelOre);
  EXPECT_EQ(after.planets[1].Organics, 5000 - cost.Organics);
  EXPECT_EQ(after.planets[1].Equipment, 5000 - cost.Equipment);
  EXPECT_EQ(after.planets[1].MilitaryReaction, 0);
  // Still building: no new level, days not lowered, but its level's cannon is set.
  EXPECT_EQ(after.planets[2].CitadelLevel, 4);
  EXPECT_EQ(after.planets[2].CitadelDaysLeft, 3);
  EXPECT_EQ(after.planets[2].QCannonAtmosphere, 100);
  EXPECT_EQ(after.planets[3], u.planets[3]);
}

// Places fighters and mines in chosen sectors and supplies separate home and territorial amounts
// for RestockSectorDefences.
class SectorDefencesTest : public ::testing::Test {
 protected:
  // Fighters and mines have separate owners, since the restock tests them separately. Armid and
  // limpet mines share the one mine owner.
  static void Deploy(fixture::Universe& u, int s, std::int32_t fighters, std::int16_t owner,
                     std::uint8_t armids, std::uint8_t limpets, std::int16_t mineOwner) {
    auto& r = u.sectors[static_cast<std::size_t>(s)];
    r.Fighters = fighters;
    r.FighterOwner = owner;
    r.ArmidMines = armids;
    r.LimpetMines = limpets;
    r.MineOwner = mineOwner;
  }
  // Home and territorial amounts differ for each kind, so using one in place of the other changes
  // a result.
  static foundation::ModuleSettings Amounts() {
    foundation::ModuleSettings s = fixture::DaySettings();
    s.RestockHomeSectorFighters = 10000;
    s.RestockHomeSectorArmids = 250;
    s.RestockHomeSectorLimpets = 3;
    s.RestockTerritorialFighters = 100;
    s.RestockTerritorialArmids = 1;
    s.RestockTerritorialLimpets = 2;
    return s;
  }
};

TEST_F(SectorDefencesTest, HomeAndTerritorialAmountsUpToTheCaps) {
  fixture::Universe u = Empire();
  // 995000 + 10000 is cut to 1000000 and 245 + 250 = 495 to 250. The cut must come before the
  // value is stored: 495 in a byte would wrap to 239.
  Deploy(u, 5, 995000, kEmpire, 245, 0, kEmpire);  // home: limpets gone stay gone
  // Territorial amounts: 10 + 100 = 110 fighters, 249 + 1 = 250 armids, exactly at the cap, and 5
  // + 2 = 7 limpets.
  Deploy(u, 6, 10, kEmpire, 249, 5, kEmpire);
  Deploy(u, 7, 10, kEmpire, 5, 5, 4);  // a player's mines are not the empire's to restock
  fixture::Day day(u, kHome, kCorp, Amounts());
  dailyrun::RestockSectorDefences(day.ctx());

  // A line appears for what is restocked, so sector 5 has none for limpets and sector 7 has none
  // for mines.
  EXPECT_EQ(Lines(day.Take()),
            (Strings{M + " Restocking THE GRAXIAN HIGH COUNCIL's Sector Defenses...",
                     "  " + M + " Restocking Fighters in Sector 5...",
                     "    " + M + " Restocking Armid Mines in Sector 5...",
                     "  " + M + " Restocking Fighters in Sector 6...",
                     "    " + M + " Restocking Armid Mines in Sector 6...",
                     "      " + M + " Restocking Limpet Mines in Sector 6...",
                     "  " + M + " Restocking Fighters in Sector 7..."}));
  const fixture::Universe after = day.Read();
  EXPECT_EQ(after.sectors[5].Fighters, 1000000);
  EXPECT_EQ(after.sectors[5].ArmidMines, 250);
  EXPECT_EQ(after.sectors[5].LimpetMines, 0);
  EXPECT_EQ(after.sectors[6].Fighters, 110);
  EXPECT_EQ(after.sectors[6].ArmidMines, 250);
  EXPECT_EQ(after.sectors[6].LimpetMines, 7);
  EXPECT_EQ(after.sectors[7].Fighters, 110);
  EXPECT_EQ(after.sectors[7].ArmidMines, 5);
  EXPECT_EQ(after.sectors[7].LimpetMines, 5);
}

TEST_F(SectorDefencesTest, NoFightersOtherOwnersAndOtherNebulaeAreLeftAlone) {
  fixture::Universe u = Empire();
  Deploy(u, 5, 0, kEmpire, 10, 10, kEmpire);  // fighters destroyed: not even the mines
  Deploy(u, 6, 500, 4, 10, 10, kEmpire);      // a player holds the sector
  Deploy(u, 7, 500, -14, 10, 10, kEmpire);    // another corporation
  // The name shares its first word with the territory's, so the whole nebula name has to match.
  // Sector 10 has empire fighters but lies outside both nebulae.
  u.Nebula({9}, "Graxian Neutral Zone");
  Deploy(u, 9, 500, kEmpire, 10, 10, kEmpire);
  Deploy(u, 10, 500, kEmpire, 10, 10, kEmpire);
  fixture::Day day(u, kHome, kCorp, Amounts());
  const auto files = fixture::Snapshot(day.Dir());
  dailyrun::RestockSectorDefences(day.ctx());
  // The heading is shown before the sectors are examined, so it appears even when nothing is
  // restocked.
  EXPECT_EQ(Lines(day.Take()),
            (Strings{M + " Restocking THE GRAXIAN HIGH COUNCIL's Sector Defenses..."}));
  EXPECT_EQ(fixture::Snapshot(day.Dir()), files);
}

TEST(FoundNewPlanetTest, TheLowestTerritorySectorWithRoomGetsOne) {
  fixture::Universe u = Empire();
  // With room for one planet per sector, a single record is enough to fill a sector.
  u.config.MaxPlanetsPerSector = 1;
  Planet(u, 1, "Home", 5, kEmpire);
  // A free record still counts for its sector.
  u.planets[2].Sector = 6;
  // Marks record 3 so that a planet founded in it as well, or instead, would show in the
  // comparison at the end.
  u.planets[3].U141.fill(0x5A);
  fixture::Day day(u, kHome, kCorp);
  dailyrun::FoundNewPlanet(day.ctx());

  const fixture::Universe after = day.Read();
  const host::PlanetRecord& p = after.planets[2];
  // The name is drawn at random, so it is read from the record, and the screen line has to show
  // the same one.
  const std::string name = p.Name.Get();
  EXPECT_TRUE(std::regex_match(name, std::regex("[B-Z]{3}-[1-9]{3}"))) << name;
  EXPECT_EQ(Lines(day.Take()),
            (Strings{M + " Selecting a Sector in Graxian Empire for a new planet...",
                     "  " + M + " Creating Planet " + name + " in Sector 7..."}));
  EXPECT_EQ(p.Sector, 7);
  EXPECT_EQ(p.Owner, kEmpire);
  EXPECT_EQ(p.CreatorName.Get(), "THE GRAXIAN HIGH COUNCIL");
  EXPECT_EQ(p.InUse, 1);
  // Only one planet a day, in the first free record.
  for (std::size_t n = 3; n < after.planets.size(); ++n) EXPECT_EQ(after.planets[n], u.planets[n]);
}

TEST(FoundNewPlanetTest, NoRoomOrNoFreeRecord) {
  {
    fixture::Universe u = Empire(3);
    // All three territory sectors are full, so the search for a free record is never reached and
    // its message does not appear.
    u.config.MaxPlanetsPerSector = 1;
    Planet(u, 1, "A", 5, kEmpire);
    Planet(u, 2, "B", 6, kEmpire);
    Planet(u, 3, "C", 7, kEmpire);
    fixture::Day day(u, kHome, kCorp);
    const auto files = fixture::Snapshot(day.Dir());
    dailyrun::FoundNewPlanet(day.ctx());
    EXPECT_EQ(Lines(day.Take()),
              (Strings{M + " Selecting a Sector in Graxian Empire for a new planet..."}));
    EXPECT_EQ(fixture::Snapshot(day.Dir()), files);
  }
  {
    // Every record in use elsewhere: the line for each territory sector that has room.
    fixture::Universe u = Empire(2);
    Planet(u, 1, "A", 12, 4);
    Planet(u, 2, "B", 13, 4);
    fixture::Day day(u, kHome, kCorp);
    const auto files = fixture::Snapshot(day.Dir());
    dailyrun::FoundNewPlanet(day.ctx());
    const std::string none = "  " + M + " No Planet records currently available...";
    EXPECT_EQ(Lines(day.Take()),
              (Strings{M + " Selecting a Sector in Graxian Empire for a new planet...", none, none,
                       none}));
    EXPECT_EQ(fixture::Snapshot(day.Dir()), files);
  }
}

TEST(DestroyForeignPlanetsTest, PlanetsNotOfTheCouncilAreDestroyedAndRecorded) {
  fixture::Universe u = Empire();
  // The creator decides, not the holder: this planet and Squat go although one is a player's and
  // the other the empire's, while Kept stays because the council made it.
  Planet(u, 1, "Haven  ", 6, 4, "Mallory");
  Planet(u, 2, "Kept", 6, 4);                  // the council's, claimed by a player
  Planet(u, 3, "Outside", 12, 4, "Mallory");   // not in the territory
  Planet(u, 4, "Squat", 7, kEmpire, "Trudy");  // whoever holds it
  // Each destroyed planet adds 20: 10 becomes 30, while 250 + 20 = 270 does not fit the byte and
  // stops at 255.
  u.sectors[6].NavHazard = 10;
  u.sectors[7].NavHazard = 250;  // held at 255
  fixture::Day day(u, kHome, kCorp);
  dailyrun::DestroyForeignPlanets(day.ctx());

  const std::string writing = "    " + M + " Writing Planet Destroyed Message to Daily Journal...";
  EXPECT_EQ(Lines(day.Take()), (Strings{"  " + M + " Scanning Graxian Empire for ENEMY planets...",
                                        "    " + M + " Destroying planet Haven...", writing,
                                        "    " + M + " Destroying planet Squat...", writing}));
  const fixture::Universe after = day.Read();
  // Must stop the test on failure, because the entries are indexed below.
  ASSERT_EQ(after.journal.size(), 2u);
  using empire::HostC;
  // The council signs the entry: no trader acts in the upkeep.
  EXPECT_EQ(after.journal[0].Text.Get(), HostC(11) + "THE GRAXIAN HIGH COUNCIL" + HostC(140) +
                                             " DESTROYED " + HostC(2) + " the planet " + HostC(5) +
                                             "Haven");
  EXPECT_EQ(after.journal[1].Date.Get(), host::DateStamp(800));
  EXPECT_EQ(after.sectors[6].NavHazard, 30);
  EXPECT_EQ(after.sectors[7].NavHazard, 255);
  for (int n : {1, 4}) {
    // The other fields, such as creator and owner, stay in the freed record. Sector has to become
    // 0, since FoundNewPlanet counts even free records towards their sector's limit.
    host::PlanetRecord want = u.planets[static_cast<std::size_t>(n)];
    want.Name.Clear();
    want.InUse = 0;
    want.Sector = 0;
    EXPECT_EQ(after.planets[static_cast<std::size_t>(n)], want) << n;
  }
  EXPECT_EQ(after.planets[2], u.planets[2]);
  EXPECT_EQ(after.planets[3], u.planets[3]);
}

// Prepares warps, special ports and space lanes around the territory so that sector 8 is the first
// that ExpandTerritory can convert.
class ExpandTerritoryTest : public ::testing::Test {
 protected:
  // Territory 5, 6, 7. Sector 5 leads only to territory (6), a special port (4) and a space
  // lane (3); 6 only to territory; 7 to a damaged warp (999, -2) before sector 8.
  fixture::Universe Universe() {
    fixture::Universe u = Empire();
    // Removes the chain of warps that Empire links, so the ones set below are the sole ways out of
    // the territory.
    for (auto& s : u.sectors) s.Warps.fill(0);
    u.sectors[5].Warps = {6, 4, 3, 0, 0, 0};
    u.sectors[6].Warps = {5, 7, 0, 0, 0, 0};
    // The zero in second place is a gap, not the end of the list, and 999 and -2 are not sectors
    // of this universe. The search has to step over all three to reach 8.
    u.sectors[7].Warps = {6, 0, 999, -2, 8, 9};
    u.sectors[8].Nebula.Set("Orion System ");
    u.sectors[8].Beacon.Set("Welcome");
    u.config.SpecialPortSectors = {1, 4, 15};
    return u;
  }
  // Writes the lane file and loads it into the day's context, which ExpandTerritory consults.
  // Without this, sector 3 would not be known as a lane.
  void Lanes(fixture::Day& day, const std::string& text) {
    fixture::WriteBytes(day.Dir() / "FEDSPACE.DAT", text);
    ASSERT_TRUE(day.ctx().lanes.ReadLaneFile(day.Dir()));
  }
  std::string Ui(fixture::Day& day) { return fixture::ReadBytes(day.Dir() / "GRAXIANS.UI"); }
  // A fault is injected through a free function and not through the fixture, so it is cleared here
  // even when a test ends early; otherwise it could strike the next one.
  void TearDown() override { platform::ClearIoFaults(); }
};

TEST_F(ExpandTerritoryTest, TheFirstConvertibleNeighbourOfTheLowestTerritorySector) {
  fixture::Day day(Universe(), kHome, kCorp);
  Lanes(day, "1\r\n3\r\n15\r\n");
  // An earlier line is already in the file, so the new one has to be appended and not replace it.
  fixture::WriteBytes(day.Dir() / "GRAXIANS.UI", "   5Old Name\r\n");
  dailyrun::ExpandTerritory(day.ctx());

  EXPECT_EQ(Lines(day.Take()),
            (Strings{"  " + M + " Converting sector 8 in Orion System to Graxian Empire..."}));
  // The sector number fills four places and the old name follows with its trailing blank kept. The
  // screen line above shows the same name trimmed.
  EXPECT_EQ(Ui(day), "   5Old Name\r\n   8Orion System \r\n");
  const fixture::Universe after = day.Read();
  EXPECT_EQ(after.sectors[8].Nebula.Get(), "Graxian Empire");
  EXPECT_EQ(after.sectors[8].Beacon.Get(), "< WARNING - GRAXIAN EMPIRE >");
  // Sector 9 could be converted too, but one call takes a single sector.
  EXPECT_EQ(after.sectors[9], Universe().sectors[9]);
}

TEST_F(ExpandTerritoryTest, AMissingUninstallFileIsCreatedAndAnEmptyNameShownUnexplored) {
  fixture::Universe u = Universe();
  u.sectors[8].Nebula.Clear();
  fixture::Day day(u, kHome, kCorp);
  Lanes(day, "3\r\n");
  dailyrun::ExpandTerritory(day.ctx());
  EXPECT_EQ(Lines(day.Take()),
            (Strings{"  " + M + " Converting sector 8 in *Unexplored* to Graxian Empire..."}));
  // The file keeps the true old name, here empty; the word shown on the screen must not be stored
  // as if it were a name.
  EXPECT_EQ(Ui(day), "   8\r\n");
  EXPECT_EQ(day.Read().sectors[8].Nebula.Get(), "Graxian Empire");
}

TEST_F(ExpandTerritoryTest, ASectorWhoseLineCannotBeWrittenIsNotConverted) {
  fixture::Day day(Universe(), kHome, kCorp);
  Lanes(day, "3\r\n");
  fixture::WriteBytes(day.Dir() / "GRAXIANS.UI", "   5Old\r\n");
  const auto files = fixture::Snapshot(day.Dir());
  // The line with the old name is written before the sector is converted. In the other order, a
  // failed write would leave a converted sector whose old name is recorded nowhere.
  platform::InjectIoFault({platform::IoOp::Write, "GRAXIANS.UI", 0, 1, platform::kDiskWriteError});
  dailyrun::ExpandTerritory(day.ctx());
  EXPECT_EQ(Lines(day.Take()),
            (Strings{"  " + M + " Converting sector 8 in Orion System to Graxian Empire...",
                     "    " + M + " Error Writing Uninstall file GRAXIANS.UI (" +
                         std::string(platform::IoErrorText(platform::kDiskWriteError)) + "),",
                     "      sector 8 is left as it was."}));
  // Equal files mean two things: the sector is unchanged, and no part of the failed line is left
  // in GRAXIANS.UI.
  EXPECT_EQ(fixture::Snapshot(day.Dir()), files);
}

TEST_F(ExpandTerritoryTest, ATerritoryWithNothingConvertibleAroundItDoesNotGrow) {
  fixture::Universe u = Universe();
  // Now sector 7 leads back into the territory alone, and the exits of sector 5 are a special port
  // and a space lane.
  u.sectors[7].Warps = {6, 0, 0, 0, 0, 0};
  fixture::Day day(u, kHome, kCorp);
  Lanes(day, "3\r\n");
  const auto files = fixture::Snapshot(day.Dir());
  dailyrun::ExpandTerritory(day.ctx());
  EXPECT_EQ(day.Take(), "");
  EXPECT_EQ(fixture::Snapshot(day.Dir()), files);
  // The uninstall file is created when there is a line to write, not merely because the phase ran.
  EXPECT_FALSE(std::filesystem::exists(day.Dir() / "GRAXIANS.UI"));
}

}  // namespace
