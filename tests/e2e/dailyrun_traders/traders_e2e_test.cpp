// The built graxians on crafted universes where the map and the settings force what the
// empire's trader does: destroyed by each kind of defence and kept out the days after, a
// victory over a ship, a planet claimed or destroyed, a pursuit over several ships, a fully
// explored neighbourhood, the escape pod, the lost ship and a sector with no way out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/dailyrun_traders/crafted_empire.h"
#include "host/record_helpers.h"

namespace {

using crafted::Count;
using crafted::Empire;
using crafted::HasLine;
using crafted::kEmpire;
using crafted::kShip;
using crafted::kToday;
using crafted::kTrader;

constexpr int kHome = 2;
constexpr int kScout = 2;  // Scout Marauder: 2 turns a warp, strength 700 refitted
// A trader record apart from kTrader. The log shows its number in brackets, as in "Alice's, [5]".
constexpr int kPlayer = 5;

// Home 2 whose one warp leads to 3: the first random warp of the day goes there.
fixture::Universe NextDoor() {
  // Alice waits in sector 9, which has no link, so the empire's trader cannot warp to her. Her 50
  // turns and her sector are set to values other than 0, so a test can tell an untouched record
  // from a cleared one.
  fixture::Universe u = crafted::Universe(10, {{2, 3}}, kHome, kScout);
  u.Trader(kPlayer, "Alice", "alice");
  u.users[kPlayer].Turns = 50;
  u.users[kPlayer].Sector = 9;
  return u;
}

// The warps of the day in order, from the "warps to sector" lines.
std::vector<int> Warps(const std::string& log) {
  std::vector<int> out;
  const std::string key = " warps to sector ";
  for (const std::string& l : crafted::Lines(log)) {
    const std::size_t at = l.find(key);
    // std::stoi stops at the first character that is not a digit, so "3, 18 turns left..." gives
    // 3. A line with the key but no number after it would throw and fail the test.
    if (at != std::string::npos) out.push_back(std::stoi(l.substr(at + key.size())));
  }
  return out;
}

// Each defence stands in sector 3, the only way out of home, so the first warp meets it. The case
// then follows the calendar: killed on day 800, kept out on 801, back but without turns on 802,
// and playing again on 802 once graxturn has run.
TEST(TraderDayE2e, EachDefenceDestroysHimAndHeSitsOutUntilHisTurnsComeBack) {
  const struct {
    const char* what;
    std::function<void(fixture::Universe&)> defence;
    // The number expected in KilledBy: the owner of the fighters or of the planet, and 0 for the
    // hazard, which belongs to nobody.
    int killedBy;
  } cases[] = {
      {"navigation hazard", [](fixture::Universe& u) { u.sectors[3].NavHazard = 100; }, 0},
      {"sector fighters",
       [](fixture::Universe& u) {
         u.sectors[3].Fighters = 5000;
         u.sectors[3].FighterOwner = kPlayer;
       },
       kPlayer},
      {"Quasar cannon",
       [](fixture::Universe& u) {
         host::PlanetRecord& p = u.planets[1];
         p.Name.Set("Bastion");
         p.CreatorName.Set("Alice");
         p.InUse = 1;
         p.Sector = 3;
         p.Owner = kPlayer;
         p.CitadelLevel = 4;
         p.QCannonSector = 100;
         p.FuelOre = 100000;
       },
       kPlayer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::Universe u = NextDoor();
    c.defence(u);
    Empire empire(u, kHome, crafted::TraderDaySettings());
    ASSERT_EQ(empire.Run().code, 0);
    // 20 turns less 2 for the Scout Marauder's warp leave 18. HasLine compares whole lines, so the
    // indentation counts. \xAF is one CP437 byte, and the space after it also ends the escape,
    // which would otherwise swallow a following hex digit such as the D of Damage.
    EXPECT_TRUE(
        HasLine(empire.Log(), "    \xAF Graxian Warlord warps to sector 3, 18 turns left..."))
        << empire.Log();
    EXPECT_TRUE(HasLine(empire.Log(),
                        "  \xAF Damage exceeded strength; Graxian Warlord is out of the game for "
                        "2 days..."))
        << empire.Log();
    fixture::Universe after = empire.Read();
    const host::UserRecord& t = after.users[kTrader];
    EXPECT_EQ(t.Ship, 0);
    EXPECT_EQ(t.Turns, 0);
    EXPECT_EQ(t.Sector, 0);
    EXPECT_EQ(t.KilledBy, c.killedBy);
    // The day he may return, not the day he died: 800 + 2 = 802. The next run, on 801, therefore
    // reports 1 day left.
    EXPECT_EQ(t.LastOnDay, kToday + 2);
    EXPECT_EQ(after.ships[kShip].ShipClass, 0);
    EXPECT_EQ(after.ships[kShip].Sector, 0);

    empire.NextDay();
    ASSERT_EQ(empire.Run().code, 0);
    EXPECT_TRUE(HasLine(empire.Log(), "\xAF Graxian Warlord cannot play for 1 days..."));
    // On day 802 the ban is over, but his turns are still 0, so graxians alone does not bring him
    // back.
    empire.NextDay();
    ASSERT_EQ(empire.Run().code, 0);
    EXPECT_TRUE(HasLine(empire.Log(), "\xAF Graxian Warlord is out of turns for today..."));

    // The turns come back through graxturn: a new ship at home, and he plays.
    ASSERT_EQ(crafted::RunIn(empire.Dir(), "graxturn").code, 0);
    ASSERT_EQ(empire.Run().code, 0);
    EXPECT_TRUE(HasLine(empire.Log(), "\xAF Graxian Warlord's Ship was destroyed..."));
    // The new ship takes the number of the destroyed one, whose record was cleared to class 0 and
    // sector 0.
    EXPECT_TRUE(HasLine(empire.Log(), "  \xAF Creating a new ship, [1] for Graxian Warlord..."));
    EXPECT_TRUE(HasLine(empire.Log(), "\xAF Graxian Warlord begins his rounds with 20 turns..."));
  }
}

// Ship 2 lies in sector 3, where the first warp leads. The three cases separate what happens to
// the ship, which is lost each time, from what happens to its owner, who suffers only when aboard.
TEST(TraderDayE2e, AVictoryOverAShip) {
  const struct {
    const char* what;
    bool pilot;
    int photons;
  } cases[] = {{"flown by its owner", true, 0}, {"no pilot", false, 0}, {"photon", false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::Universe u = NextDoor();
    crafted::Ship(u, 2, kPlayer, 3).PhotonMissiles = static_cast<std::uint8_t>(c.photons);
    // Being aboard takes both fields: her Ship names the vessel and her Sector matches its place.
    // Otherwise she merely owns it and stays in sector 9.
    if (c.pilot) {
      u.users[kPlayer].Ship = 2;
      u.users[kPlayer].Sector = 3;
    }
    Empire empire(u, kHome, crafted::TraderDaySettings());
    ASSERT_EQ(empire.Run().code, 0);
    const std::string& log = empire.Log();
    EXPECT_TRUE(
        HasLine(log, "      \xAF Graxian Warlord attacks Alice's, [5] Merchant Cruiser, [2]..."))
        << log;
    // The attack line is expected in every case, this one only for a ship without a pilot.
    EXPECT_EQ(
        HasLine(log, "      \xAF Graxian Warlord DESTROYS Alice's, [5]Merchant Cruiser, [2]..."),
        !c.pilot)
        << log;
    // The detonation is expected although TraderDaySettings turns AllowPhotons off.
    EXPECT_EQ(HasLine(log,
                      "      \xAF Photon Detonation on Enemy Ship! Graxian Warlord looses "
                      "remaining turns..."),
              c.photons > 0)
        << log;
    const fixture::Universe after = empire.Read();
    EXPECT_EQ(after.ships[2].InUse, 0);
    EXPECT_EQ(after.ships[kShip].Kills, 1);
    const host::UserRecord& alice = after.users[kPlayer];
    // A killed pilot is treated like a killed empire trader: sector and turns 0, and out until day
    // 802. An absent owner keeps her 9 and 50.
    if (c.pilot) {
      EXPECT_EQ(alice.Sector, 0);
      EXPECT_EQ(alice.Turns, 0);
      EXPECT_EQ(alice.KilledBy, kTrader);
      EXPECT_EQ(alice.LastOnDay, kToday + 2);
    } else {
      EXPECT_EQ(alice.Sector, 9);
      EXPECT_EQ(alice.Turns, 50);
    }
    // Without turns he cannot go home, so he ends the day in sector 3. His own record and his
    // ship's have to name the same sector.
    if (c.photons > 0) {
      EXPECT_EQ(after.users[kTrader].Turns, 0);
      EXPECT_EQ(after.users[kTrader].Sector, 3);
      EXPECT_EQ(after.ships[kShip].Sector, 3);
    }
  }
}

TEST(TraderDayE2e, APlanetIsClaimedDestroyedOrLeftByTheSettings) {
  // Either stands for both settings on: the planet may be claimed or destroyed, but it may not be
  // left as it was.
  enum Outcome { Claimed, Destroyed, Kept, Either };
  const struct {
    const char* claim;
    const char* destroy;
    Outcome outcome;
  } cases[] = {{"Y", "N", Claimed}, {"N", "Y", Destroyed}, {"N", "N", Kept}, {"Y", "Y", Either}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.claim) + c.destroy);
    fixture::Universe u = NextDoor();
    host::PlanetRecord& p = u.planets[1];
    p.Name.Set("Hope");
    p.CreatorName.Set("Alice");
    p.InUse = 1;
    p.Sector = 3;
    p.Owner = kPlayer;
    foundation::EditorSettings s = crafted::TraderDaySettings();
    s.AllowClaimPlanets = c.claim;
    s.AllowDestroyPlanets = c.destroy;
    Empire empire(u, kHome, s);
    ASSERT_EQ(empire.Run().code, 0);
    const std::string& log = empire.Log();
    // The line ends in a space, which HasLine needs because it compares the whole line.
    EXPECT_TRUE(HasLine(log, "      \xAF Graxian Warlord attacks planet Hope, [1]... ")) << log;
    const host::PlanetRecord after = empire.Read().planets[1];
    // At most one of the three can hold. A planet in use with a third owner matches none of them
    // and so fails the first three cases.
    const bool claimed = after.InUse == 1 && after.Owner == kEmpire;
    const bool destroyed = after.InUse == 0;
    const bool kept = after.InUse == 1 && after.Owner == kPlayer;
    switch (c.outcome) {
      case Claimed:
        EXPECT_TRUE(claimed);
        break;
      case Destroyed:
        EXPECT_TRUE(destroyed);
        break;
      case Kept:
        EXPECT_TRUE(kept);
        EXPECT_TRUE(HasLine(log,
                            "  \xAF Graxian Warlord has done enough destruction for one day; "
                            "returning to home sector..."))
            << log;
        break;
      case Either:
        // The two cannot both be true, so unequal means that exactly one happened.
        EXPECT_NE(claimed, destroyed);
        break;
    }
    // Ties the log to the records: one line for what the planet file shows and none for what did
    // not happen. The two spaces before "planet" are part of the text.
    EXPECT_EQ(Count(log, "Captured  planet Hope"), claimed ? 1 : 0) << log;
    EXPECT_EQ(Count(log, "Destroyed  planet Hope"), destroyed ? 1 : 0) << log;
  }
}

// Three marked ships in record order, each chased, destroyed where it lies, and the way home
// after each.
TEST(TraderDayE2e, APursuitOverSeveralShips) {
  // A single chain from 1 to 7 with home in the middle, so there is one shortest way to each ship
  // and the warps can be foretold. 100 turns at 2 a warp allow 50 warps, well above the 14 that
  // the three chases need.
  fixture::Universe u =
      crafted::Universe(10, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}}, 4, kScout, 100);
  u.Trader(kPlayer, "Alice", "alice");
  u.Trader(6, "Bob", "bob");
  // The last argument is the Limpet's owner. Two ships carry the empire's mark and one the
  // trader's own number, and both kinds have to start a chase.
  crafted::Ship(u, 2, kPlayer, 6, kEmpire);
  crafted::Ship(u, 3, 6, 2, kEmpire);
  crafted::Ship(u, 4, kPlayer, 7, kTrader);
  foundation::EditorSettings s = crafted::TraderDaySettings();
  s.TurnsPerDay = 100;
  Empire empire(u, 4, s);
  ASSERT_EQ(empire.Run().code, 0);
  const std::string& log = empire.Log();
  std::vector<std::string> found;
  for (const std::string& l : crafted::Lines(log)) {
    if (l.find("Activated Limpet found") != std::string::npos) found.push_back(l);
  }
  EXPECT_EQ(found, (std::vector<std::string>{
                       "  \xAF Activated Limpet found in Sector 6, on Ship [2]...",
                       "  \xAF Activated Limpet found in Sector 2, on Ship [3]...",
                       "  \xAF Activated Limpet found in Sector 7, on Ship [4]...",
                   }))
      << log;
  const std::vector<int> warps = Warps(log);
  // Guards the begin() + 14 below, which would run past the end of a shorter list.
  ASSERT_GE(warps.size(), 14u) << log;
  // From 4 to the ship in 6 by 5, 6 and home by 5, 4; to 2 by 3, 2 and home by 3, 4; to 7 by 5, 6,
  // 7 and home by 6, 5, 4. That is 4 + 4 + 6 = 14 warps. Later ones are left out, as he may go on
  // with the turns he has left.
  EXPECT_EQ(std::vector<int>(warps.begin(), warps.begin() + 14),
            (std::vector<int>{5, 6, 5, 4, 3, 2, 3, 4, 5, 6, 7, 6, 5, 4}))
      << log;
  const fixture::Universe after = empire.Read();
  for (int n : {2, 3, 4}) EXPECT_EQ(after.ships[static_cast<std::size_t>(n)].InUse, 0) << n;
  EXPECT_EQ(after.ships[kShip].Kills, 3);
}

// His neighbours explored and every other sector but one on a lane or a special port, with
// AllowFedSpace off: each warp is a jump to the one open sector, and from there (a dead end)
// back home.
TEST(TraderDayE2e, AFullyExploredNeighbourhoodJumpsToTheOpenSector) {
  // Home 2 has only the neighbours 3 and 4. Sector 5 has no link at all, so only a jump can reach
  // it or leave it. The 6 given to MarkExplored is the number of sectors.
  fixture::Universe u = crafted::Universe(6, {{2, 3}, {2, 4}}, kHome, kScout);
  host::MarkExplored(3, u.users[kTrader], 6);
  host::MarkExplored(4, u.users[kTrader], 6);
  foundation::EditorSettings s = crafted::TraderDaySettings();
  s.AllowFedSpace = "N";
  // The list goes into FEDSPACE.DAT as the lanes, which closes 3, 4 and 6 while AllowFedSpace is
  // off.
  Empire empire(u, kHome, s, {3, 4, 6});
  ASSERT_EQ(empire.Run().code, 0);
  const std::string& log = empire.Log();
  // Both neighbours are still named in the selection although they are explored; the warps that
  // follow show that neither was taken.
  EXPECT_TRUE(HasLine(log, "  \xAF Graxian Warlord selects a warp:  3 4")) << log;
  EXPECT_EQ(Warps(log), (std::vector<int>{5, 2, 5, 2})) << log;
  EXPECT_EQ(empire.Read().users[kTrader].Sector, kHome);
}

// Class 0 is the pod. The trader is kept out until day 802 as after a defeat, but he stays in the
// home sector instead of 0, and KilledBy is -2 instead of a player's number.
TEST(TraderDayE2e, AnEscapePodIsScuttledAndANewShipComesWithHisTurns) {
  fixture::Universe u = NextDoor();
  u.ships[kShip].ShipClass = 0;
  Empire empire(u, kHome, crafted::TraderDaySettings());
  ASSERT_EQ(empire.Run().code, 0);
  EXPECT_TRUE(HasLine(empire.Log(),
                      "\xAF Graxian Warlord's in an Escape Pod, [1], Initiating Self Destruct "
                      "Sequence... "))
      << empire.Log();
  fixture::Universe after = empire.Read();
  EXPECT_EQ(after.users[kTrader].Sector, kHome);
  EXPECT_EQ(after.users[kTrader].LastOnDay, kToday + 2);
  EXPECT_EQ(after.users[kTrader].KilledBy, -2);
  EXPECT_EQ(after.ships[kShip].InUse, 0);
  // back() on an empty journal is undefined, so the test stops here if nothing was written.
  ASSERT_FALSE(after.journal.empty());
  EXPECT_NE(after.journal.back().Text.Get().find("self-destructed"), std::string::npos);

  empire.NextDay();
  ASSERT_EQ(empire.Run().code, 0);
  EXPECT_TRUE(HasLine(empire.Log(), "\xAF Graxian Warlord cannot play for 1 days..."));
  empire.NextDay();
  // graxturn comes before the first run of day 802, so this time he does not meet the "out of
  // turns" line.
  ASSERT_EQ(crafted::RunIn(empire.Dir(), "graxturn").code, 0);
  ASSERT_EQ(empire.Run().code, 0);
  EXPECT_TRUE(HasLine(empire.Log(), "  \xAF Creating a new ship, [1] for Graxian Warlord..."))
      << empire.Log();
  after = empire.Read();
  // The replacement starts as class 10 in the freed record 1, and trader and ship have to point to
  // each other again.
  EXPECT_EQ(after.ships[kShip].ShipClass, 10);
  EXPECT_EQ(after.ships[kShip].Owner, kEmpire);
  EXPECT_EQ(after.users[kTrader].Ship, kShip);
}

// A lost ship is replaced at once with the initial class, upgraded on his next day.
TEST(TraderDayE2e, ALostShipIsReplacedTheSameDayAndUpgradedTheNext) {
  fixture::Universe u = NextDoor();
  // Both sides are cleared: the trader names no ship, and record 1 is blank and free for the new
  // one.
  u.users[kTrader].Ship = 0;
  u.ships[kShip] = host::ShipRecord{};
  Empire empire(u, kHome, crafted::TraderDaySettings());
  ASSERT_EQ(empire.Run().code, 0);
  EXPECT_TRUE(HasLine(empire.Log(), "\xAF Graxian Warlord's Ship was destroyed..."));
  EXPECT_EQ(Count(empire.Log(), "Upgrading"), 0);
  EXPECT_EQ(empire.Read().ships[kShip].ShipClass, 10);
  // Only the day moves on. graxturn is not run in between, so the upgrade from class 10 to 16 has
  // to come from graxians itself.
  empire.NextDay();
  ASSERT_EQ(empire.Run().code, 0);
  EXPECT_TRUE(HasLine(empire.Log(), "\xAF Upgrading Graxian Warlord's Ship..."));
  EXPECT_EQ(empire.Read().ships[kShip].ShipClass, 16);
}

// A home sector whose one warp leads back into it: the random warps end with a line and the
// run ends.
TEST(TraderDayE2e, ASectorWithNoWayOutEndsTheHunt) {
  fixture::Universe u = crafted::Universe(10, {}, kHome, kScout);
  // A one-way warp from 2 into 2, with no other link on the map. A hunt that kept choosing it
  // would never get away, and the watchdog would then end the run with code -1.
  u.AddWarp(2, 2);
  Empire empire(u, kHome, crafted::TraderDaySettings());
  const crafted::Result r = empire.Run();
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(HasLine(empire.Log(), "    \xAF Graxian Warlord finds no warp out of sector 2..."))
      << empire.Log();
  // The closing line shows that the run went through to its end after the hunt was given up.
  EXPECT_TRUE(HasLine(empire.Log(), "\xAF Finished... "));
}

}  // namespace
