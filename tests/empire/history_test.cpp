// GRAXHIST.DB as the daily run and the installer write it: one day per transaction with its
// events and counts, seasons, a file of an older version brought up to date, and the files it
// cannot write to (damaged, newer, locked, read-only, a full disk), which never lose a day
// already there.
#include "empire/history.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "empire/history_schema.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "support/history.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using empire::DayEvent;
using empire::DayHistory;
using empire::Standing;
using fixture::Query;
using fixture::Rows;

// The run's time shows up twice in the results: as run_at or found_at in the form
// 2026-12-22T03:00:00, and as the date in the name of a file set aside.
const platform::DateTime kNow{2026, 12, 22, 3, 0, 0, 0};

// Works through a connection of its own, so a test can prepare a file without the code under test.
// A failed open leaves only this helper, not the calling test. The error text belongs to SQLite
// and is released with sqlite3_free, which accepts null.
void Exec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// The order is start time, game day, home sector, corporation and settings, as the seasons row
// below shows.
empire::SeasonStart Season(int gameDay) {
  return {"2026-12-21T20:00:00", gameDay, 5, 3, "DaysToRun=1234567\n"};
}

// The values differ from one another almost throughout, so that two swapped columns show up in the
// comparison. The seven citadel levels are stored in one text column as 1,0,0,0,0,0,3.
Standing SomeStanding() {
  Standing s;
  s.territorySectors = 12;
  s.neutralSectors = 3;
  s.homeSector = 5;
  s.planets = 4;
  s.citadelLevels = {1, 0, 0, 0, 0, 0, 3};
  s.fighters = 3000000;
  s.mines = 900;
  s.tradersAlive = 5;
  return s;
}

// A day with one event of every kind, the way the notices and the upkeep add them.
DayHistory EveryKind() {
  // At sets the scene (trader, name, sector) for the events added after it, and Target sets the
  // victim they may borrow. A 0 or an empty text in StepEvent means not known and is filled from
  // the scene, so the order of these calls decides what each event gets.
  DayHistory h;
  h.At(0, "THE GRAXIAN HIGH COUNCIL", 0);
  h.Add(empire::StepEvent("sector_converted", 9));
  h.Add(empire::StepEvent("planet_created", 9, "planet", 7, "Graxia IV"));
  // The trailing blanks are there on purpose: the events must come back with the name as Zyrgon.
  h.At(2, "Zyrgon  ", 14);
  h.Target("planet", 3, "Haven");
  DayEvent claimed = empire::StepEvent("planet_claimed", 0, "planet", 0, "", 4, "Mallory");
  h.Add(claimed);
  h.Target("planet", 6, "Rock");
  h.Add(empire::StepEvent("planet_destroyed", 0, "planet", 0, "", 4, "Mallory"));
  h.Target("ship", 11, "Wanderer");
  h.Add(empire::StepEvent("ship_destroyed", 0, "ship", 0, "", 4, "Mallory"));
  h.Add(empire::StepEvent("trader_destroyed", 0, "trader", 4, "Mallory", 4, "Mallory"));
  h.Target("port", 2, "Sol");
  h.Add(empire::StepEvent("port_destroyed", 0, "port"));
  // The battle brings its own sector 15, which must win over the scene's 14.
  DayEvent battle = empire::StepEvent("battle", 15, "", 0, "", 4, "Mallory");
  battle.amount = 1250;
  h.Add(battle);
  h.Add(empire::StepEvent("empire_trader_lost", 15, "", 0, "", 0, "Caf\x82 Corp"));
  h.Add(empire::StepEvent("other", 0));
  // Two messages against one journal entry, so the last two columns of the days row, 2 and 1,
  // cannot be mistaken for each other.
  h.CountMessage();
  h.CountMessage();
  h.CountJournalEntry();
  return h;
}

// Each test gets a fresh directory, and with it no history file until it records a day or writes
// one itself.
class HistoryFile : public ::testing::Test {
 protected:
  // Injected faults outlive the test that sets them, so they are cleared here even when a test
  // stops early.
  void TearDown() override { platform::ClearIoFaults(); }
  fs::path Db() const { return dir.Path() / "GRAXHIST.DB"; }
  // The season passed along is a fallback: it becomes a row only when the file has no season yet.
  // Otherwise the day joins the latest season in the file.
  empire::HistoryResult Day(const DayHistory& h, int gameDay = 800) {
    return empire::RecordDay(dir.Path(), kNow, gameDay, SomeStanding(), h, Season(gameDay));
  }
  int DayCount() const {
    // A query that yields no row gives -1, which no real count can equal.
    const Rows r = Query(Db(), "SELECT count(*) FROM days");
    return r.empty() ? -1 : std::atoi(r[0][0].c_str());
  }
  fixture::TempDir dir;
};

TEST_F(HistoryFile, ADayIsOneRowWithItsStandingCountsAndEvents) {
  const empire::HistoryResult r = Day(EveryKind());
  ASSERT_TRUE(r.Written()) << r.failure;
  EXPECT_EQ(Query(Db(), "PRAGMA user_version"),
            (Rows{{std::to_string(empire::kHistorySchemaVersion)}}));
  // The first day of a file without a season starts one.
  EXPECT_EQ(Query(Db(),
                  "SELECT season, started_at, game_day, home_sector, corporation, settings "
                  "FROM seasons"),
            (Rows{{"1", "2026-12-21T20:00:00", "800", "5", "3", "DaysToRun=1234567\n"}}));
  // Selecting every column also fixes their number and order. After the standing, which ends with
  // the 5 traders alive, come the counts; the last two are the messages and the journal entries.
  EXPECT_EQ(Query(Db(), "SELECT * FROM days"), (Rows{{"1",       "1",   "2026-12-22T03:00:00",
                                                      "800",     "12",  "3",
                                                      "5",       "4",   "1,0,0,0,0,0,3",
                                                      "3000000", "900", "5",
                                                      "1",       "1",   "1",
                                                      "1",       "1",   "1",
                                                      "1",       "1",   "2",
                                                      "1"}}));
  // Traces the filling of the events: planet_claimed names no sector and no victim and takes 14
  // and planet 3, Haven, from the scene, while trader_destroyed keeps the victim 4, Mallory, it
  // was given.
  EXPECT_EQ(
      Query(Db(),
            "SELECT kind, trader, trader_name, sector, victim_type, victim, victim_name, "
            "player, player_name, amount FROM events ORDER BY event"),
      (Rows{
          {"sector_converted", "0", "THE GRAXIAN HIGH COUNCIL", "9", "", "0", "", "0", "", "0"},
          {"planet_created", "0", "THE GRAXIAN HIGH COUNCIL", "9", "planet", "7", "Graxia IV", "0",
           "", "0"},
          {"planet_claimed", "2", "Zyrgon", "14", "planet", "3", "Haven", "4", "Mallory", "0"},
          {"planet_destroyed", "2", "Zyrgon", "14", "planet", "6", "Rock", "4", "Mallory", "0"},
          {"ship_destroyed", "2", "Zyrgon", "14", "ship", "11", "Wanderer", "4", "Mallory", "0"},
          {"trader_destroyed", "2", "Zyrgon", "14", "trader", "4", "Mallory", "4", "Mallory", "0"},
          {"port_destroyed", "2", "Zyrgon", "14", "port", "2", "Sol", "0", "", "0"},
          {"battle", "2", "Zyrgon", "15", "", "0", "", "4", "Mallory", "1250"},
          // Code page 437 names are kept as UTF-8.
          {"empire_trader_lost", "2", "Zyrgon", "15", "", "0", "", "0", "Caf\xC3\xA9 Corp", "0"},
          {"other", "2", "Zyrgon", "14", "", "0", "", "0", "", "0"}}));
  // Every kind the schema names occurs once.
  EXPECT_EQ(Query(Db(), "SELECT count(DISTINCT kind) FROM events"),
            (Rows{{std::to_string(std::size(empire::kEventKinds))}}));
}

TEST_F(HistoryFile, DaysAndSeasonsFollowOneAnother) {
  ASSERT_TRUE(Day(DayHistory(), 800).Written());
  // A second run on the same game day is a day of its own.
  ASSERT_TRUE(Day(EveryKind(), 800).Written());
  // From here on new days belong to season 2, although its start on game day 900 records no day
  // itself.
  ASSERT_TRUE(empire::StartSeason(dir.Path(), kNow, Season(900)).Written());
  ASSERT_TRUE(Day(DayHistory(), 901).Written());
  // The day number runs on across seasons, 1, 2, 3, and does not start over with a new one; it is
  // the key, since game day 800 occurs twice.
  EXPECT_EQ(Query(Db(), "SELECT day, season, game_day, sectors_converted FROM days ORDER BY day"),
            (Rows{{"1", "1", "800", "0"}, {"2", "1", "800", "1"}, {"3", "2", "901", "0"}}));
  EXPECT_EQ(Query(Db(), "SELECT DISTINCT day, season FROM events"), (Rows{{"2", "1"}}));
  EXPECT_EQ(Query(Db(), "SELECT season, game_day FROM seasons ORDER BY season"),
            (Rows{{"1", "800"}, {"2", "900"}}));
}

TEST_F(HistoryFile, AnOlderFileIsBroughtUpToDateAndKeepsItsRows) {
  // Version 0: seasons and days with fewer columns, no events and no gaps.
  Exec(Db(),
       "CREATE TABLE seasons (season INTEGER PRIMARY KEY, started_at TEXT NOT NULL);"
       "INSERT INTO seasons VALUES (1, '2026-01-01T00:00:00');"
       "CREATE TABLE days (day INTEGER PRIMARY KEY, season INTEGER NOT NULL, "
       "run_at TEXT NOT NULL, game_day INTEGER NOT NULL, territory_sectors INTEGER NOT NULL);"
       "INSERT INTO days VALUES (1, 1, '2026-01-02T03:00:00', 700, 9);");
  ASSERT_EQ(Query(Db(), "PRAGMA user_version"), (Rows{{"0"}}));
  // The upgrade happens inside the ordinary recording call; no separate step has to run first.
  const empire::HistoryResult r = Day(EveryKind(), 701);
  ASSERT_TRUE(r.Written()) << r.failure;
  EXPECT_EQ(Query(Db(), "PRAGMA user_version"),
            (Rows{{std::to_string(empire::kHistorySchemaVersion)}}));
  // Columns that the old row lacked are filled with an empty text or 0, while its own values, such
  // as the 9 sectors, stay.
  EXPECT_EQ(Query(Db(),
                  "SELECT day, season, game_day, territory_sectors, citadel_levels, planets "
                  "FROM days ORDER BY day"),
            (Rows{{"1", "1", "700", "9", "", "0"}, {"2", "1", "701", "12", "1,0,0,0,0,0,3", "4"}}));
  EXPECT_EQ(Query(Db(), "SELECT count(*) FROM events WHERE day = 2"), (Rows{{"10"}}));
  // The existing season is kept, with empty settings, and the one offered with the day is not
  // added beside it.
  EXPECT_EQ(Query(Db(), "SELECT season, started_at, settings FROM seasons"),
            (Rows{{"1", "2026-01-01T00:00:00", ""}}));
}

TEST_F(HistoryFile, AFileOfANewerProgramIsLeftAsItIs) {
  // One above the current version is the smallest step that must already be refused, because the
  // meaning of a later layout cannot be known here.
  Exec(Db(), "CREATE TABLE future (x); PRAGMA user_version = " +
                 std::to_string(empire::kHistorySchemaVersion + 1));
  const std::string before = fixture::ReadBytes(Db());
  const empire::HistoryResult r = Day(EveryKind());
  EXPECT_FALSE(r.Written());
  EXPECT_NE(r.failure.find("newer"), std::string::npos) << r.failure;
  // A newer file is not damaged, so it must not be moved out of the way either.
  EXPECT_TRUE(r.setAside.empty());
  EXPECT_EQ(fixture::ReadBytes(Db()), before);
}

TEST_F(HistoryFile, ADamagedFileIsSetAsideWithTheDateAndANewOneRecordsTheGap) {
  ASSERT_TRUE(Day(DayHistory(), 800).Written());
  // Taken from a real file, so that the second case has a valid header and fails only further in.
  const std::string good = fixture::ReadBytes(Db());
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not a database", std::string(4096, 'x')},
      // The header intact, every page after the first overwritten.
      {"pages overwritten",
       good.substr(0, 4096) + std::string(good.size() > 4096 ? good.size() - 4096 : 4096, '\xA5')},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::WriteBytes(Db(), c.bytes);
    const empire::HistoryResult r = Day(EveryKind(), 801);
    // The second case finds the name of the first already in use, since the files set aside stay
    // in the directory, and so gets the suffix -2.
    const std::string aside = n++ == 0 ? "GRAXHIST-2026-12-22.DB" : "GRAXHIST-2026-12-22-2.DB";
    EXPECT_EQ(r.setAside, aside);
    // Reported, though the day is in the new file.
    EXPECT_NE(r.failure.find("set aside as " + aside), std::string::npos) << r.failure;
    // The damaged bytes are kept exactly as found, so whatever can still be rescued from them is
    // not lost.
    EXPECT_EQ(fixture::ReadBytes(dir.Path() / aside), c.bytes);
    // The empty journal every commit leaves goes with neither file.
    EXPECT_FALSE(fs::exists(dir.Path() / (aside + "-journal")));
    EXPECT_EQ(Query(Db(), "SELECT found_at, set_aside FROM gaps"),
              (Rows{{"2026-12-22T03:00:00", aside}}));
    // Day 801 alone: the new file starts empty and takes nothing over from the damaged one.
    EXPECT_EQ(Query(Db(), "SELECT game_day FROM days"), (Rows{{"801"}}));
    fs::remove(Db());
    ASSERT_TRUE(Day(DayHistory(), 800).Written());
  }
}

TEST_F(HistoryFile, AFileThatCannotBeWrittenLosesNoDayAndGetsNoPartOfOne) {
  ASSERT_TRUE(Day(DayHistory(), 800).Written());
  const std::string before = fixture::ReadBytes(Db());

  // Locked: a reader in the middle of a write of its own.
  {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps every other connection from writing, and in the rollback
    // journal mode used here from reading too, so the recording cannot get in.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const empire::HistoryResult r = Day(EveryKind(), 801);
    EXPECT_NE(r.failure.find("locked"), std::string::npos) << r.failure;
    // A locked file is healthy. Setting it aside would split the history in two.
    EXPECT_TRUE(r.setAside.empty());
    // Releases the lock before the days are counted, as the count opens a connection of its own.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  EXPECT_EQ(DayCount(), 1);

  // A full disk, at each write of the transaction in turn.
  int failed = 0;
  // Round by round one more write is let through before the fault: skip 0 fails the first, skip 1
  // the second, and so on. The 500 only bounds the loop, which normally ends when a run gets
  // through.
  for (int skip = 0; skip < 500; ++skip) {
    SCOPED_TRACE("write " + std::to_string(skip + 1) + " fails");
    // Both files need a fault, since the transaction writes to the journal as well as to the
    // database.
    for (const char* name : {"GRAXHIST.DB", "GRAXHIST.DB-journal"}) {
      platform::InjectIoFault({platform::IoOp::Write, name, skip, -1, platform::kDiskWriteError});
    }
    const empire::HistoryResult r = Day(EveryKind(), 801);
    platform::ClearIoFaults();
    if (r.Written()) break;  // past the last write
    ++failed;
    EXPECT_NE(r.failure.find("full"), std::string::npos) << r.failure;
    // Whichever write failed, the next reader must find the old state: one day and none of the new
    // events.
    EXPECT_EQ(DayCount(), 1);
    EXPECT_EQ(Query(Db(), "SELECT count(*) FROM events"), (Rows{{"0"}}));
    EXPECT_FALSE(fs::exists(dir.Path() / "GRAXHIST-2026-12-22.DB"));
  }
  // Guards against a loop that proves nothing: if the faults did not reach SQLite, the first round
  // would succeed and failed would stay 0.
  EXPECT_GT(failed, 2);
  EXPECT_EQ(DayCount(), 2);
  // The last round did record its day, so the file goes back to the single day that the read-only
  // part compares against.
  fixture::WriteBytes(Db(), before);

  // Read-only: a file the system will not let anybody change.
  if (std::system(("chattr +i " + Db().string() + " 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "no immutable files here";
  }
  const empire::HistoryResult r = Day(EveryKind(), 801);
  // The flag comes off before the checks, or the temporary directory could not be removed
  // afterwards.
  std::system(("chattr -i " + Db().string()).c_str());
  EXPECT_NE(r.failure.find("readonly"), std::string::npos) << r.failure;
  EXPECT_EQ(fixture::ReadBytes(Db()), before);
}

// Works on the collected events alone, without a database, to pin down when a scene value is
// borrowed and when it is not.
TEST(HistoryEvents, TheSceneFillsWhatANoticeDoesNotKnow) {
  DayHistory h;
  h.At(3, "Vrask   ", 40);
  h.Target("ship", 12, "Dart  ");
  // A planet event while the target is a ship takes no ship's number.
  h.Add(empire::StepEvent("battle", 0, "planet", 0, "Rock"));
  h.Add(empire::StepEvent("ship_destroyed", 0, "ship"));
  // Its own sector and victim stand.
  h.Add(empire::StepEvent("planet_created", 41, "planet", 9, "New"));
  h.At(4, "Molrin", 50);
  h.Add(empire::StepEvent("ship_destroyed", 0, "ship"));
  ASSERT_EQ(h.Events().size(), 4u);
  // Puts trader, sector and victim into one line, so that a single comparison covers all the
  // fields the scene can fill.
  auto brief = [](const DayEvent& e) {
    return std::to_string(e.trader) + " " + e.traderName + " " + std::to_string(e.sector) + " " +
           std::string(e.victimType) + " " + std::to_string(e.victim) + " " + e.victimName;
  };
  // Only the sector 40 is borrowed here. The types planet and ship differ, so the victim stays 0
  // and does not become 12.
  EXPECT_EQ(brief(h.Events()[0]), "3 Vrask 40 planet 0 Rock");
  EXPECT_EQ(brief(h.Events()[1]), "3 Vrask 40 ship 12 Dart");
  EXPECT_EQ(brief(h.Events()[2]), "3 Vrask 41 planet 9 New");
  // A new arrival forgets the target.
  EXPECT_EQ(brief(h.Events()[3]), "4 Molrin 50 ship 0 ");
  // Counts by kind over the whole day, across the change of scene from Vrask to Molrin.
  EXPECT_EQ(h.Count("ship_destroyed"), 2);
}

}  // namespace
