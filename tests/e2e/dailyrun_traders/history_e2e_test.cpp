// The built graxians and its history and bulletin: crafted days whose GRAXHIST.DB rows equal
// what each day did, the days that add nothing or a second row, and histories it cannot write,
// after which the day's host writes stand and the run ends with 96.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/dailyrun_traders/crafted_empire.h"
#include "support/history.h"

namespace {

namespace fs = std::filesystem;
using crafted::Empire;
using crafted::kShip;
using crafted::kTrader;
using fixture::Query;
using fixture::Rows;

// Home doubles as the empire trader's starting sector, because NextDoor passes it as the trader's
// sector too.
constexpr int kHome = 2;
constexpr int kScout = 2;
// Alice's index in the users table. The expected event rows spell it out as the text "5", so a
// change here must be made there as well.
constexpr int kPlayer = 5;

// Home 2 whose one warp leads to 3, Alice (trader 5) somewhere else.
fixture::Universe NextDoor() {
  // Ten sectors but only the link 2-3, so what a case puts in sector 3 lies one move from the
  // trader, who starts in 2 with the default 20 turns.
  fixture::Universe u = crafted::Universe(10, {{2, 3}}, kHome, kScout);
  u.Trader(kPlayer, "Alice", "alice");
  u.users[kPlayer].Turns = 50;
  // Sector 9 has no link to the trader's sectors, so Alice takes part only in a case that moves
  // her.
  u.users[kPlayer].Sector = 9;
  return u;
}

// The number n is the planet's slot, and it comes back as the victim number in the events. The
// returned reference points into u, so it must not outlive it.
host::PlanetRecord& AlicesPlanet(fixture::Universe& u, int n, const char* name, int sector) {
  host::PlanetRecord& p = u.planets[static_cast<std::size_t>(n)];
  p.Name.Set(name);
  p.CreatorName.Set("Alice");
  p.InUse = 1;
  p.Sector = static_cast<std::int16_t>(sector);
  p.Owner = kPlayer;
  return p;
}

// The day's events in order: kind, trader, sector, victim type and number, player.
Rows Events(const Empire& e, int day) {
  // The day here is the history's own running number, which starts at 1, not the host's game day
  // of 800. Sorting by event makes the comparison in the tests depend on the order in which things
  // happened.
  return Query(e.Dir() / "GRAXHIST.DB",
               "SELECT kind, trader, sector, victim_type, victim, victim_name, player "
               "FROM events WHERE day = " +
                   std::to_string(day) + " ORDER BY event");
}

// A day row's counts against its events: each count is its kind's number of events.
void ExpectCountsMatchEvents(const Empire& e, int day) {
  const fs::path db = e.Dir() / "GRAXHIST.DB";
  const std::string d = std::to_string(day);
  const Rows counts =
      Query(db,
            "SELECT traders_lost, sectors_converted, planets_created, planets_claimed, "
            "planets_destroyed, ships_destroyed, traders_destroyed, ports_destroyed FROM days "
            "WHERE day = " +
                d);
  // A failed ASSERT leaves only this helper and the calling test goes on. It guards the use of
  // counts[0] below.
  ASSERT_EQ(counts.size(), 1u);
  // The order must follow the columns of the SELECT above, since the loop pairs them by position:
  // index 3, for instance, sets planets_claimed against planet_claimed. The kinds "other" and
  // "battle" have no column here and are not checked.
  const char* kinds[] = {"empire_trader_lost", "sector_converted", "planet_created",
                         "planet_claimed",     "planet_destroyed", "ship_destroyed",
                         "trader_destroyed",   "port_destroyed"};
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    // A count(*) query gives one row even when nothing matches, so n[0][0] exists and a kind
    // without events is compared as "0".
    const Rows n = Query(
        db, "SELECT count(*) FROM events WHERE day = " + d + " AND kind = '" + kinds[i] + "'");
    EXPECT_EQ(counts[0][i], n[0][0]) << kinds[i];
  }
}

TEST(HistoryE2e, CraftedDaysAreRecordedAsTheyWerePlayed) {
  const struct {
    const char* what;
    std::function<void(fixture::Universe&, foundation::EditorSettings&)> craft;
    Rows events;
    // After the day: territory sectors, empire planets, empire traders alive and lost.
    std::vector<std::string> standing;
  } cases[] = {
      {"a ship and its pilot",
       [](fixture::Universe& u, foundation::EditorSettings&) {
         // The ship's sector, Alice's ship number and her own sector have to agree for her to be
         // met aboard. Leaving her in sector 9 would put the pilot away from her ship.
         crafted::Ship(u, 2, kPlayer, 3);
         u.users[kPlayer].Ship = 2;
         u.users[kPlayer].Sector = 3;
       },
       // The pilot is beaten before the owner hears of his ship.
       {{"other", "1", "3", "ship", "2", "Wanderer", "0"},
        {"trader_destroyed", "1", "3", "trader", "5", "Alice", "5"},
        {"ship_destroyed", "1", "3", "ship", "2", "Wanderer", "5"}},
       {"0", "0", "1", "0"}},
      {"a planet claimed",
       [](fixture::Universe& u, foundation::EditorSettings&) { AlicesPlanet(u, 1, "Hope", 3); },
       {{"other", "1", "3", "planet", "1", "Hope", "5"},
        {"planet_claimed", "1", "3", "planet", "1", "Hope", "5"}},
       {"0", "1", "1", "0"}},
      {"a planet destroyed",
       [](fixture::Universe& u, foundation::EditorSettings& s) {
         // The same planet as in the case before. Only the two settings differ, and they turn the
         // outcome from claimed to destroyed.
         AlicesPlanet(u, 1, "Hope", 3);
         s.AllowClaimPlanets = "N";
         s.AllowDestroyPlanets = "Y";
       },
       // Back in sector 3 the hazard the planet left destroys him.
       {{"other", "1", "3", "planet", "1", "Hope", "5"},
        {"planet_destroyed", "1", "3", "planet", "1", "Hope", "5"},
        {"empire_trader_lost", "1", "3", "", "0", "", "0"}},
       {"0", "0", "0", "1"}},
      {"an empire trader lost to fighters",
       [](fixture::Universe& u, foundation::EditorSettings&) {
         // The fighters belong to Alice, which is why both expected rows name player 5 although no
         // victim is given.
         u.sectors[3].Fighters = 5000;
         u.sectors[3].FighterOwner = kPlayer;
       },
       {{"battle", "1", "3", "", "0", "", "5"}, {"empire_trader_lost", "1", "3", "", "0", "", "5"}},
       {"0", "0", "0", "1"}},
      {"a starport destroyed",
       [](fixture::Universe& u, foundation::EditorSettings& s) {
         // The sector refers to the port by number, so this 1 and the index into ports below must
         // match; the event reports the same 1 as its victim.
         u.sectors[3].Port = 1;
         u.ports[1].Name.Set("Sol");
         u.ports[1].Active = 1;
         // TraderDaySettings switches port destruction off, so the odds alone would not be enough.
         s.AllowPortDestruction = "Y";
         s.DestroyPortOdds = 100;
       },
       {{"port_destroyed", "1", "3", "port", "1", "Sol", "0"}},
       {"0", "0", "1", "0"}},
      {"the upkeep",
       [](fixture::Universe& u, foundation::EditorSettings& s) {
         // Sector 2 counts as territory through this name. With sector 3 converted during the day,
         // the expected standing is 2 territory sectors.
         u.sectors[2].Nebula.Set("Graxian Empire");
         u.config.MaxPlanetsPerSector = 5;
         // Rock takes slot 2 and leaves slot 1 free, so the created planet is number 1. One planet
         // is created and Rock is destroyed, which leaves the standing at 1.
         AlicesPlanet(u, 2, "Rock", 2);
         s.DaysToRestock = "1234567";
         s.AllowNewPlanets = "Y";
         s.PlanetCreationOdds = 100;
         s.AllowTerritoryExpansion = "Y";
         // Without turns the trader does nothing, so the three expected events all carry trader 0.
         u.users[kTrader].Turns = 0;
       },
       {{"planet_created", "0", "2", "planet", "1", "", "0"},
        {"planet_destroyed", "0", "2", "planet", "2", "Rock", "5"},
        {"sector_converted", "0", "3", "", "0", "", "0"}},
       {"2", "1", "1", "0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::Universe u = NextDoor();
    foundation::EditorSettings s = crafted::TraderDaySettings();
    // The case must be crafted before the Empire is built, because its constructor writes the
    // universe and the settings to disk.
    c.craft(u, s);
    Empire empire(u, kHome, s);
    const crafted::Result r = empire.Run();
    ASSERT_EQ(r.code, 0) << r.out;
    Rows events = Events(empire, 1);
    // The new planet's name is drawn; only its number is crafted.
    for (auto& e : events) {
      // Column 5 is victim_name in the SELECT of Events. Other kinds keep theirs, so Rock is still
      // compared by name.
      if (e[0] == "planet_created") e[5].clear();
    }
    EXPECT_EQ(events, c.events) << empire.Log();
    ExpectCountsMatchEvents(empire, 1);
    // There is no WHERE clause, so this also proves that the run left exactly one day row.
    EXPECT_EQ(Query(empire.Dir() / "GRAXHIST.DB",
                    "SELECT territory_sectors, planets, traders_alive, traders_lost FROM days"),
              Rows{c.standing});
    EXPECT_EQ(Query(empire.Dir() / "GRAXHIST.DB", "SELECT day, season, game_day FROM days"),
              (Rows{{"1", "1", std::to_string(crafted::kToday)}}));
    EXPECT_TRUE(fs::exists(empire.Dir() / "GRAXNEWS.ANS"));
    EXPECT_TRUE(fs::exists(empire.Dir() / "GRAXNEWS.TXT"));
  }
}

TEST(HistoryE2e, ADayOffAddsNothingAndASecondRunOnTheSameDayAddsItsOwnRow) {
  fixture::Universe u = NextDoor();
  crafted::Ship(u, 2, kPlayer, 3);
  Empire empire(u, kHome, crafted::TraderDaySettings());
  ASSERT_EQ(empire.Run().code, 0);
  const fs::path db = empire.Dir() / "GRAXHIST.DB";
  ASSERT_EQ(Query(db, "SELECT ships_destroyed FROM days"), (Rows{{"1"}}));
  const std::string news = fixture::ReadBytes(empire.Dir() / "GRAXNEWS.TXT");

  foundation::EditorSettings off = crafted::TraderDaySettings();
  // An empty list of run days makes the next run a day off.
  off.DaysToRun = "";
  crafted::WriteSettings(empire.Dir(), off);
  // Comparing the bytes is stricter than comparing rows: a rewrite that left the same rows would
  // still be noticed.
  const std::string before = fixture::ReadBytes(db);
  ASSERT_EQ(empire.Run().code, 0);
  EXPECT_EQ(fixture::ReadBytes(db), before);
  EXPECT_EQ(fixture::ReadBytes(empire.Dir() / "GRAXNEWS.TXT"), news);

  // The directory keeps the state after the first run and NextDay is not called. So the history's
  // day goes on to 2 while the game day stays the same, and the ship, already gone, gives a count
  // of 0.
  crafted::WriteSettings(empire.Dir(), crafted::TraderDaySettings());
  ASSERT_EQ(empire.Run().code, 0);
  EXPECT_EQ(Query(db, "SELECT day, game_day, ships_destroyed FROM days ORDER BY day"),
            (Rows{{"1", std::to_string(crafted::kToday), "1"},
                  {"2", std::to_string(crafted::kToday), "0"}}));
  EXPECT_NE(fixture::ReadBytes(empire.Dir() / "GRAXNEWS.TXT").find("A quiet day"),
            std::string::npos);
}

// The same day on a history that cannot take it: the host files end as they do with a good
// history, the run says why on stderr and in the log and ends with 96.
TEST(HistoryE2e, AHistoryThatCannotBeWrittenKeepsTheDayAndEndsWith96) {
  fixture::Universe u = NextDoor();
  crafted::Ship(u, 2, kPlayer, 3);
  // The reference run: the same universe, settings and default seed as the cases below, so the
  // host records can be compared whole.
  Empire good(u, kHome, crafted::TraderDaySettings());
  ASSERT_EQ(good.Run().code, 0);
  const fixture::Universe played = good.Read();

  const struct {
    const char* what;
    std::function<bool(const fs::path&)> spoil;  // false: not possible here
    // Looked for both in the run's output and in its log.
    const char* says;
    bool setAside;
  } cases[] = {
      {"damaged",
       [](const fs::path& dir) {
         // These bytes lack the header of an SQLite database. The date in the expected file name
         // comes from the fixed clock that RunIn sets.
         fixture::WriteBytes(dir / "GRAXHIST.DB", std::string(8192, '\x5A'));
         return true;
       },
       "set aside as GRAXHIST-2026-12-22.DB", true},
      {"newer",
       [](const fs::path& dir) {
         sqlite3* db = nullptr;
         sqlite3_open((dir / "GRAXHIST.DB").c_str(), &db);
         sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return true;
       },
       "newer graxians", false},
      {"read-only",
       [](const fs::path& dir) {
         // chattr needs an existing file. It also needs privileges and a file system that supports
         // the flag; otherwise the command fails and the case is skipped.
         fixture::WriteBytes(dir / "GRAXHIST.DB", "");
         return std::system(
                    ("chattr +i " + (dir / "GRAXHIST.DB").string() + " 2>/dev/null").c_str()) == 0;
       },
       "could not be written", false},
      {"a bulletin name outside the module directory",
       [](const fs::path& dir) {
         // Replaces the settings that the Empire constructor has already written.
         foundation::EditorSettings s = crafted::TraderDaySettings();
         s.BulletinFile = "../NEWS";
         crafted::WriteSettings(dir, s);
         return true;
       },
       "BulletinFile ../NEWS is not a plain file name", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Empire empire(u, kHome, crafted::TraderDaySettings());
    if (!c.spoil(empire.Dir())) {
      // GTEST_SKIP would end the whole test and drop the remaining cases.
      std::cout << "skipped: " << c.what << " cannot be made here\n";
      continue;
    }
    const crafted::Result r = empire.Run();
    // An immutable file cannot be deleted, so the flag is cleared before the checks and before the
    // temporary directory goes. In the other cases the command changes nothing that matters.
    std::system(("chattr -i " + (empire.Dir() / "GRAXHIST.DB").string() + " 2>/dev/null").c_str());
    EXPECT_EQ(r.code, 96) << r.out;
    EXPECT_NE(r.out.find("graxians: the day was played; "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_NE(empire.Log().find(c.says), std::string::npos) << empire.Log();
    const fixture::Universe after = empire.Read();
    // Shows that the day really was fought; the comparisons below would also hold if neither run
    // had done anything.
    EXPECT_EQ(after.ships[2].InUse, 0);
    EXPECT_TRUE(after.users == played.users);
    EXPECT_TRUE(after.ships == played.ships);
    EXPECT_TRUE(after.sectors == played.sectors);
    EXPECT_EQ(fs::exists(empire.Dir() / "GRAXHIST-2026-12-22.DB"), c.setAside);
    if (c.setAside) {
      // The new file holds the day and where the gap is.
      EXPECT_EQ(Query(empire.Dir() / "GRAXHIST.DB", "SELECT ships_destroyed FROM days"),
                (Rows{{"1"}}));
      EXPECT_EQ(Query(empire.Dir() / "GRAXHIST.DB", "SELECT set_aside FROM gaps"),
                (Rows{{"GRAXHIST-2026-12-22.DB"}}));
    }
    // This is where ../NEWS would end up, one level above the module directory.
    EXPECT_FALSE(fs::exists(empire.Dir().parent_path() / "NEWS.TXT"));
  }
}

}  // namespace
