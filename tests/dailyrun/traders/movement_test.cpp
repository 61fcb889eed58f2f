// The traders' moves on maps that force them: the way home and its turn test, the hunt and
// its number of random warps, the choice of a warp, the chase of Limpet-marked ships, and the
// universes where no warp leads anywhere new.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "dailyrun/traders/trader_universe.h"
#include "host/record_helpers.h"

namespace {

using traders::Count;
using traders::HasLine;
using traders::kCostTwo;
using traders::kEmpire;
using traders::kShip;
using traders::kTrader;
using traders::Load;
using traders::Map;
using traders::PlaceShip;
using traders::PlaceTrader;
using traders::QuietSettings;

constexpr int kHome = 8;

void WriteLanes(const traders::Day& day, std::initializer_list<int> lanes) {
  std::ofstream out(day.Dir() / "FEDSPACE.DAT", std::ios::binary);
  for (int s : lanes) out << s << "\r\n";
}

// Home course 5-6-7-8 (three hops) at two turns a warp: each hop needs the turns of the
// whole course and one warp more.
TEST(ReturnHomeTest, EachHopNeedsTheWholeCourseAndOneWarpMore) {
  const struct {
    int turns;
    int sector;  // where he ends
    int turnsLeft;
    bool shortLine;
  } cases[] = {{6, 5, 6, true}, {8, 6, 6, true}, {10, 7, 6, true}, {12, 8, 6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turns);
    auto u = Map(10, {{5, 6}, {6, 7}, {7, 8}, {5, 9}});
    PlaceTrader(u, 5, kCostTwo, c.turns);
    traders::Day day(u, kHome);
    Load(day);
    dailyrun::ReturnHome(day.ctx(), kTrader);
    const std::string out = day.Log();
    EXPECT_TRUE(HasLine(out, "  \xAF Graxian Warlord returns to his home sector...")) << out;
    EXPECT_EQ(HasLine(out, "  \xAF Graxian Warlord did not have enough turns to get home..."),
              c.shortLine)
        << out;
    const fixture::Universe after = day.Read();
    EXPECT_EQ(after.users[kTrader].Sector, c.sector);
    EXPECT_EQ(after.users[kTrader].Turns, c.turnsLeft);
    EXPECT_EQ(after.ships[kShip].Sector, c.sector);
    for (int s = 6; s <= c.sector; ++s) {
      EXPECT_TRUE(host::IsExplored(s, after.users[kTrader], 10)) << s;
    }
  }
}

TEST(ReturnHomeTest, FirstHopLine) {
  auto u = Map(10, {{5, 6}, {6, 7}, {7, 8}});
  PlaceTrader(u, 5, kCostTwo, 8);
  traders::Day day(u, kHome);
  Load(day);
  dailyrun::ReturnHome(day.ctx(), kTrader);
  EXPECT_TRUE(HasLine(day.Log(), "    \xAF Graxian Warlord warps to sector 6, 6 turns left..."));
}

TEST(ReturnHomeTest, WithoutPathCalculationsOneHopHomeWhateverTheMap) {
  auto u = Map(10, {{5, 6}});  // home is not connected at all
  PlaceTrader(u, 5, kCostTwo, 100);
  foundation::ModuleSettings s = QuietSettings();
  s.EnablePathCalculations = false;
  traders::Day day(u, kHome, s);
  Load(day);
  dailyrun::ReturnHome(day.ctx(), kTrader);
  const fixture::Universe after = day.Read();
  EXPECT_EQ(after.users[kTrader].Sector, kHome);
  EXPECT_EQ(after.users[kTrader].Turns, 98);
  EXPECT_EQ(after.ships[kShip].Sector, kHome);
}

TEST(ReturnHomeTest, NoCourseLeavesHimWhereHeIs) {
  auto u = Map(10, {{5, 6}});
  PlaceTrader(u, 5, kCostTwo, 100);
  traders::Day day(u, kHome);
  Load(day);
  const auto before = fixture::Snapshot(day.Dir());
  dailyrun::ReturnHome(day.ctx(), kTrader);
  EXPECT_TRUE(
      HasLine(day.Log(), "  \xAF Graxian Warlord did not have enough turns to get home..."));
  EXPECT_EQ(fixture::Snapshot(day.Dir()), before);
}

// A damaged home sector (beyond the universe) is no place to warp to, even as the single
// hop of a run without path calculations.
TEST(ReturnHomeTest, HomeOutsideTheUniverseIsNotFlownTo) {
  auto u = Map(10, {{5, 6}});
  PlaceTrader(u, 5, kCostTwo, 100);
  foundation::ModuleSettings s = QuietSettings();
  s.EnablePathCalculations = false;
  traders::Day day(u, 4000, s);
  Load(day);
  const auto before = fixture::Snapshot(day.Dir());
  dailyrun::ReturnHome(day.ctx(), kTrader);
  EXPECT_TRUE(
      HasLine(day.Log(), "  \xAF Graxian Warlord did not have enough turns to get home..."));
  EXPECT_EQ(fixture::Snapshot(day.Dir()), before);
}

TEST(MakeWarpTest, MovesTraderAndShipAndNeverGoesBelowZeroTurns) {
  auto u = Map(10, {{5, 6}});
  PlaceTrader(u, 5, 16, 7);  // Interdictor Cruisor: 15 turns a warp
  traders::Day day(u, kHome);
  Load(day);
  dailyrun::MakeWarp(day.ctx(), kTrader, dailyrun::SectorNo{6});
  const fixture::Universe after = day.Read();
  EXPECT_EQ(after.users[kTrader].Turns, 0);
  EXPECT_EQ(after.users[kTrader].Sector, 6);
  EXPECT_EQ(after.ships[kShip].Sector, 6);
  EXPECT_TRUE(host::IsExplored(6, after.users[kTrader], 10));
  EXPECT_TRUE(HasLine(day.Log(), "    \xAF Graxian Warlord warps to sector 6, 0 turns left..."));
}

// MakeWarp reads the ship afresh, so what was not written is lost; SelectWarp writes the
// buffer as it stands.
TEST(MakeWarpTest, ReadsTheShipAfreshWhileSelectWarpWritesTheBuffer) {
  auto u = Map(10, {{5, 6}});
  PlaceTrader(u, 5, kCostTwo, 100).Sector = 5;
  u.ships[kShip].Fighters = 500;
  {
    traders::Day day(u, kHome);
    Load(day);
    day.ctx().ship.Fighters = 123;
    dailyrun::MakeWarp(day.ctx(), kTrader, dailyrun::SectorNo{6});
    EXPECT_EQ(day.Read().ships[kShip].Fighters, 500);
  }
  {
    traders::Day day(u, kHome);
    Load(day);
    day.ctx().ship.Fighters = 123;
    ASSERT_TRUE(dailyrun::SelectWarp(day.ctx(), kTrader));
    const fixture::Universe after = day.Read();
    EXPECT_EQ(after.ships[kShip].Fighters, 123);
    EXPECT_EQ(after.ships[kShip].Sector, 6);
    EXPECT_EQ(after.users[kTrader].Sector, 6);
    EXPECT_EQ(after.users[kTrader].Turns, 98);
  }
}

TEST(SelectWarpTest, ShowsExploredAndUnexploredWarps) {
  auto u = Map(10, {{5, 6}, {5, 7}, {5, 9}});
  host::UserRecord& t = PlaceTrader(u, 5, kCostTwo, 100);
  host::MarkExplored(7, t, 10);
  traders::Day day(u, kHome);
  Load(day);
  ASSERT_TRUE(dailyrun::SelectWarp(day.ctx(), kTrader));
  const std::string out = day.Log();
  EXPECT_TRUE(HasLine(out, "  \xAF Graxian Warlord selects a warp:  (6) 7 (9)")) << out;
  const int to = day.Read().users[kTrader].Sector;
  EXPECT_TRUE(to == 6 || to == 9) << to;  // the unexplored ones
  EXPECT_TRUE(HasLine(
      out, "    \xAF Graxian Warlord warps to sector " + std::to_string(to) + ", 98 turns left..."))
      << out;
}

// Turns 20 at two a warp: 20 / 2 - 6 = 4 random warps, then the way home. Turns 10: none.
TEST(HuntTest, RandomWarpsKeepSixWarpsForTheWayHome) {
  const struct {
    int turns;
    int warps;
  } cases[] = {{20, 4}, {10, 0}, {14, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turns);
    // A ring 1..10; home 8 on it, the trader at 3.
    auto u =
        Map(10, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 1}});
    PlaceTrader(u, 3, kCostTwo, c.turns);
    traders::Day day(u, kHome);
    Load(day);
    dailyrun::Hunt(day.ctx(), kTrader);
    const std::string out = day.Log();
    EXPECT_TRUE(HasLine(out, "\xAF Graxian Warlord goes hunting...")) << out;
    EXPECT_EQ(Count(out, "selects a warp:"), c.warps) << out;
    const fixture::Universe after = day.Read();
    const int turnsAfterWarps = c.turns - 2 * c.warps;
    // The way home starts with the turns left after the random warps.
    EXPECT_TRUE(HasLine(out, "  \xAF Graxian Warlord has " + std::to_string(turnsAfterWarps) +
                                 " turns left;  Attempting to get home..."))
        << out;
    EXPECT_EQ(after.users[kTrader].Sector, after.ships[kShip].Sector);
  }
}

TEST(HuntTest, AtHomeAfterHisWarpsHeDoesNotSetOut) {
  auto u = Map(10, {{3, 8}});  // one way out of 3 and back
  PlaceTrader(u, 3, kCostTwo, 14);
  traders::Day day(u, kHome);
  Load(day);
  dailyrun::Hunt(day.ctx(), kTrader);
  const std::string out = day.Log();
  EXPECT_EQ(Count(out, "Attempting to get home"), 0) << out;
  EXPECT_EQ(day.Read().users[kTrader].Sector, kHome);
}

TEST(ChooseWarpTest, ASingleWarpIsTakenEvenExploredAndProtected) {
  auto u = Map(10, {{2, 1}}, 4, 4);
  host::UserRecord& t = PlaceTrader(u, 2, kCostTwo, 100);
  host::MarkExplored(1, t, 10);  // sector 1 is a special port sector
  foundation::ModuleSettings s = QuietSettings();
  s.AllowFedSpace = false;
  traders::Day day(u, kHome, s);
  Load(day);
  day.ctx().Files().ReadSector(2, day.ctx().sector);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(dailyrun::ChooseWarp(day.ctx()), 1);
}

// Every neighbour explored: after 51 draws a jump anywhere; with AllowFedSpace off never
// into a special port sector or onto a lane.
TEST(ChooseWarpTest, FullyExploredNeighbourhoodJumpsAnywhereOpen) {
  for (bool fedSpace : {true, false}) {
    SCOPED_TRACE(fedSpace);
    auto u = Map(30, {{2, 3}, {2, 4}, {2, 5}});
    u.config.SpecialPortSectors = {1, 20, 21};
    host::UserRecord& t = PlaceTrader(u, 2, kCostTwo, 100);
    for (int s : {3, 4, 5}) host::MarkExplored(s, t, 30);
    foundation::ModuleSettings s = QuietSettings();
    s.AllowFedSpace = fedSpace;
    traders::Day day(u, kHome, s);
    WriteLanes(day, {12, 13});
    ASSERT_TRUE(day.ctx().lanes.ReadLaneFile(day.Dir()));
    Load(day);
    day.ctx().Files().ReadSector(2, day.ctx().sector);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
      const int c = dailyrun::ChooseWarp(day.ctx());
      ASSERT_GE(c, 1);
      ASSERT_LE(c, 30);
      seen.insert(c);
    }
    const std::set<int> fed = {1, 20, 21, 12, 13};
    int fedSeen = 0;
    for (int c : fed) fedSeen += static_cast<int>(seen.count(c));
    if (fedSpace) {
      EXPECT_GT(fedSeen, 0);
    } else {
      EXPECT_EQ(fedSeen, 0);
    }
    EXPECT_GT(seen.size(), 10u);  // the whole universe, not the three neighbours
  }
}

TEST(ChooseWarpTest, WithFedSpaceOffProtectedAndLaneNeighboursAreNotChosen) {
  auto u = Map(30, {{2, 1}, {2, 12}, {2, 5}});
  PlaceTrader(u, 2, kCostTwo, 100);
  foundation::ModuleSettings s = QuietSettings();
  s.AllowFedSpace = false;
  traders::Day day(u, kHome, s);
  WriteLanes(day, {12});
  ASSERT_TRUE(day.ctx().lanes.ReadLaneFile(day.Dir()));
  Load(day);
  day.ctx().Files().ReadSector(2, day.ctx().sector);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(dailyrun::ChooseWarp(day.ctx()), 5);
}

// Maps on which the warp choice never ends as written: the trader stays, the hunt's random
// warps end with a line, and the day goes on.
TEST(SelectWarpTest, NoWayOutEndsTheRandomWarps) {
  const struct {
    const char* name;
    int sectors;
    std::vector<std::pair<int, int>> warps;  // one-way
    std::array<std::int16_t, 3> ports;
    std::vector<int> lanes;
    bool fedSpace;
  } cases[] = {
      {"single warp to itself", 10, {{4, 4}}, {1, 1, 1}, {}, true},
      {"every sector protected", 3, {{2, 1}, {2, 3}}, {1, 2, 3}, {}, false},
      {"the rest on a lane", 4, {{2, 3}, {2, 4}}, {1, 1, 1}, {2, 3, 4}, false},
      {"a universe of one sector", 1, {}, {1, 1, 1}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::Universe u(c.sectors, 4, 4, 2);
    for (auto [a, b] : c.warps) u.AddWarp(a, b);
    u.config.SpecialPortSectors = c.ports;
    const int at = c.warps.empty() ? 1 : c.warps.front().first;
    PlaceTrader(u, at, kCostTwo, 20);
    foundation::ModuleSettings s = QuietSettings();
    s.AllowFedSpace = c.fedSpace;
    traders::Day day(u, static_cast<std::int16_t>(at), s);
    if (!c.lanes.empty()) {
      std::ofstream out(day.Dir() / "FEDSPACE.DAT", std::ios::binary);
      for (int l : c.lanes) out << l << "\r\n";
    }
    day.ctx().lanes.ReadLaneFile(day.Dir());
    Load(day);
    const auto before = fixture::Snapshot(day.Dir());
    dailyrun::Hunt(day.ctx(), kTrader);
    const std::string out = day.Log();
    EXPECT_EQ(Count(out, "selects a warp:"), 1) << out;
    EXPECT_TRUE(HasLine(
        out, "    \xAF Graxian Warlord finds no warp out of sector " + std::to_string(at) + "..."))
        << out;
    EXPECT_EQ(fixture::Snapshot(day.Dir()), before);
  }
}

// Warps into sectors that do not exist (a damaged sector record) lead nowhere: he jumps
// into the universe instead.
TEST(SelectWarpTest, WarpsOutsideTheUniverseAreNotTaken) {
  for (std::vector<std::int16_t> slots :
       {std::vector<std::int16_t>{99}, std::vector<std::int16_t>{-5, 11, 32000}}) {
    fixture::Universe u(10, 4, 4, 2);
    for (std::size_t i = 0; i < slots.size(); ++i) u.sectors[4].Warps[i] = slots[i];
    PlaceTrader(u, 4, kCostTwo, 100);
    traders::Day day(u, kHome);
    Load(day);
    ASSERT_TRUE(dailyrun::SelectWarp(day.ctx(), kTrader));
    const int to = day.Read().users[kTrader].Sector;
    EXPECT_GE(to, 1);
    EXPECT_LE(to, 10);
    EXPECT_NE(to, 4);
  }
}

// A trader whose sector lies outside the universe sees no warps and jumps back into it.
TEST(SelectWarpTest, ATraderOutsideTheUniverseJumpsBackIn) {
  auto u = Map(10, {{5, 6}});
  PlaceTrader(u, 5, kCostTwo, 100).Sector = 6000;
  traders::Day day(u, kHome);
  Load(day);
  ASSERT_TRUE(dailyrun::SelectWarp(day.ctx(), kTrader));
  const int to = day.Read().users[kTrader].Sector;
  EXPECT_GE(to, 1);
  EXPECT_LE(to, 10);
}

// Chain 1..8 with home 8; the trader at home.
fixture::Universe PursuitMap() {
  return Map(10, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}});
}

TEST(PursueLimpetsTest, ChasesEachMarkedShipAndComesHome) {
  auto u = PursuitMap();
  PlaceTrader(u, kHome, kCostTwo, 100);
  PlaceShip(u, 2, 2, 6, kEmpire);        // a player's ship with the empire's Limpet
  PlaceShip(u, 3, 3, 5, kTrader);        // the trader's own Limpet
  PlaceShip(u, 4, kEmpire, 4, kEmpire);  // the empire's own ship: never pursued
  traders::Day day(u, kHome);
  Load(day);
  dailyrun::PursueLimpets(day.ctx(), kTrader);
  const std::string out = day.Log();
  EXPECT_TRUE(
      HasLine(out, "\xAF Scanning for Activated Limpets belonging to THE GRAXIAN HIGH COUNCIL"));
  EXPECT_TRUE(HasLine(out, "  \xAF Activated Limpet found in Sector 6, on Ship [2]...")) << out;
  EXPECT_TRUE(HasLine(out, "    \xAF Graxian Warlord plots a course to sector 6...")) << out;
  EXPECT_TRUE(HasLine(out, "  \xAF Activated Limpet found in Sector 5, on Ship [3]...")) << out;
  EXPECT_EQ(Count(out, "Activated Limpet found"), 2) << out;
  // 8 -> 7 -> 6, home, 8 -> 7 -> 6 -> 5, home: ten warps.
  EXPECT_TRUE(HasLine(out, "\xAF Graxian Warlord has 96 turns left;  Attempting to get home..."))
      << out;
  EXPECT_TRUE(HasLine(out, "\xAF Graxian Warlord has 86 turns left;  Attempting to get home..."))
      << out;
  const fixture::Universe after = day.Read();
  EXPECT_EQ(after.users[kTrader].Sector, kHome);
  EXPECT_EQ(after.users[kTrader].Turns, 80);
  EXPECT_EQ(after.ships[kShip].Sector, kHome);
}

TEST(PursueLimpetsTest, LuckyForHimInFedSpace) {
  auto u = PursuitMap();
  PlaceTrader(u, kHome, kCostTwo, 100);
  PlaceShip(u, 2, 2, 1, kEmpire);  // in the special port sector 1
  foundation::ModuleSettings s = QuietSettings();
  s.AllowFedSpace = false;
  traders::Day day(u, kHome, s);
  Load(day);
  dailyrun::PursueLimpets(day.ctx(), kTrader);
  const std::string out = day.Log();
  EXPECT_TRUE(HasLine(
      out, "    \xAF Lucky for him he's hiding in Fedspace, Graxian Warlord thinks to himself..."))
      << out;
  EXPECT_EQ(Count(out, "plots a course"), 0);
  EXPECT_EQ(day.Read().users[kTrader].Turns, 100);
}

TEST(PursueLimpetsTest, TooFarForHisTurns) {
  auto u = PursuitMap();
  PlaceTrader(u, kHome, kCostTwo, 10);
  PlaceShip(u, 2, 2, 3, kEmpire);  // five hops: needs 12 turns
  traders::Day day(u, kHome);
  Load(day);
  dailyrun::PursueLimpets(day.ctx(), kTrader);
  const std::string out = day.Log();
  EXPECT_TRUE(
      HasLine(out, "  \xAF Graxian Warlord does not have enough turns left to reach sector 3..."))
      << out;
  EXPECT_EQ(day.Read().users[kTrader].Sector, kHome);
}

// After a chase the scan goes on with the next ship, with the turns he has left.
TEST(PursueLimpetsTest, TheScanGoesOnAfterAChase) {
  auto u = PursuitMap();
  PlaceTrader(u, kHome, kCostTwo, 6);
  PlaceShip(u, 2, 2, 6, kEmpire);  // two hops: 6 turns pay the test, 2 are left
  PlaceShip(u, 3, 2, 2, kEmpire);
  traders::Day day(u, kHome);
  Load(day);
  dailyrun::PursueLimpets(day.ctx(), kTrader);
  const std::string out = day.Log();
  EXPECT_TRUE(HasLine(out, "\xAF Graxian Warlord has 2 turns left;  Attempting to get home..."))
      << out;
  EXPECT_TRUE(HasLine(out, "  \xAF Graxian Warlord did not have enough turns to get home..."))
      << out;
  EXPECT_TRUE(HasLine(out, "  \xAF Activated Limpet found in Sector 2, on Ship [3]...")) << out;
  EXPECT_TRUE(
      HasLine(out, "  \xAF Graxian Warlord does not have enough turns left to reach sector 2..."))
      << out;
  const fixture::Universe after = day.Read();
  EXPECT_EQ(after.users[kTrader].Turns, 0);
  EXPECT_EQ(after.users[kTrader].Sector, 7);
}

// Destroyed on the way (a navigation hazard that always strikes an unarmed ship), he has no
// turns left and the scan ends: the next ship is not examined.
TEST(PursueLimpetsTest, DestroyedOnTheWayEndsTheScan) {
  auto u = PursuitMap();
  PlaceTrader(u, kHome, kCostTwo, 100);
  u.ships[kShip].Fighters = 0;
  u.ships[kShip].Shields = 0;
  u.sectors[7].NavHazard = 100;
  PlaceShip(u, 2, 2, 6, kEmpire);
  PlaceShip(u, 3, 2, 5, kEmpire);
  traders::Day day(u, kHome);
  Load(day);
  dailyrun::PursueLimpets(day.ctx(), kTrader);
  const std::string out = day.Log();
  EXPECT_TRUE(HasLine(out, "    \xAF not enough turns to complete this warp...")) << out;
  EXPECT_EQ(Count(out, "on Ship [3]"), 0) << out;
  const fixture::Universe after = day.Read();
  EXPECT_EQ(after.users[kTrader].Turns, 0);
  EXPECT_EQ(after.users[kTrader].Ship, 0);
}

// A marked ship that is not in space (sector 0) is never warped to, even by the single hop
// of a run without path calculations.
TEST(PursueLimpetsTest, AShipOutsideTheUniverseIsNotFlownTo) {
  auto u = PursuitMap();
  PlaceTrader(u, kHome, kCostTwo, 100);
  PlaceShip(u, 2, 2, 0, kEmpire);
  foundation::ModuleSettings s = QuietSettings();
  s.EnablePathCalculations = false;
  traders::Day day(u, kHome, s);
  Load(day);
  const auto before = fixture::Snapshot(day.Dir());
  dailyrun::PursueLimpets(day.ctx(), kTrader);
  const std::string out = day.Log();
  EXPECT_TRUE(
      HasLine(out, "  \xAF Graxian Warlord does not have enough turns left to reach sector 0..."))
      << out;
  EXPECT_EQ(fixture::Snapshot(day.Dir()), before);
}

}  // namespace
