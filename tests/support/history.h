/*
 * Builds small SQLite history databases row by row, reads them back as text and can leave one in
 * the state of an interrupted transaction. CraftedHistory holds a writing connection for its
 * lifetime and carries the current season and day numbers from one call to the next, so seasons
 * come before their days and days before the events that point at them. The free functions each
 * open a connection of their own. LeaveHotJournal damages a finished file from a child process,
 * and WholeHistory then shows whether SQLite's recovery brought the old contents back.
 */
#pragma once
// Crafted GRAXHIST.DB files: the schema as the daily run creates it, then the rows a test
// gives, so that a reader is tested without the writer.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "empire/history_schema.h"

namespace fixture {

using Rows = std::vector<std::vector<std::string>>;

// Every row of a query, each column as text ("" for NULL); empty when the file cannot be read.
inline Rows Query(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  Rows rows;
  // Read-only without the create flag: a missing file makes the open fail instead of leaving an
  // empty database behind.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
          const unsigned char* t = sqlite3_column_text(s, c);
          // SQLite gives a null pointer for NULL, which std::string must not be built from.
          row.push_back(t == nullptr ? "" : reinterpret_cast<const char*>(t));
        }
        rows.push_back(row);
      }
    }
    sqlite3_finalize(s);
  }
  // A failed open can still leave a handle, so the close stands outside the condition; closing a
  // null handle does nothing.
  sqlite3_close(db);
  return rows;
}

// One row of the days table. Columns without a field here, such as messages and planets_created,
// are written as zeros by Days.
struct CraftedDay {
  std::int64_t gameDay = 0;
  std::string runAt;  // empty: 2026-12-<n>T03:00:00
  std::int64_t territory = 0, neutral = 0, home = 1, planets = 0, fighters = 0, mines = 0;
  std::int64_t tradersAlive = 0, tradersLost = 0;
  std::int64_t converted = 0, shipsDestroyed = 0, tradersDestroyed = 0;
};

struct CraftedEvent {
  // Counts through the days of all Days calls so far, not just the last; an index past the end
  // throws std::out_of_range.
  int dayIndex = 0;  // into the crafted days, from 0
  std::string kind;
  std::string traderName;
  std::int64_t sector = 0;
  std::string victimType, victimName;
  std::int64_t player = 0;
  std::string playerName;
  std::int64_t amount = 0;
};

// A day of the game with nothing else told.
inline CraftedDay Day(std::int64_t gameDay) {
  CraftedDay d;
  d.gameDay = gameDay;
  return d;
}

class CraftedHistory {
 public:
  explicit CraftedHistory(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite3_open");
    Exec(std::string(empire::kHistorySchema));
    Exec("PRAGMA user_version = " + std::to_string(empire::kHistorySchemaVersion));
  }
  ~CraftedHistory() { sqlite3_close(db_); }
  CraftedHistory(const CraftedHistory&) = delete;
  CraftedHistory& operator=(const CraftedHistory&) = delete;

  void Season(std::int64_t season, std::int64_t home, std::int64_t corp,
              const std::string& settings = "DaysToRun=1234567\nTurnsPerDay=100\n") {
    // Kept for the rows that follow: days, events and gaps get the season of the latest call, or 1
    // when there was none.
    season_ = season;
    Run("INSERT INTO seasons (season, started_at, game_day, home_sector, corporation, settings) "
        "VALUES (?, '2026-12-20T12:00:00', 800, ?, ?, ?)",
        {season, home, corp, settings});
  }

  // The days in order; returns their day numbers.
  std::vector<std::int64_t> Days(const std::vector<CraftedDay>& days) {
    for (const CraftedDay& d : days) {
      // Runs on across calls and seasons, so no day number comes twice. The first day is 1, and
      // the third without a runAt gets 2026-12-03T03:00:00.
      ++day_;
      const std::string runAt = d.runAt.empty() ? "2026-12-" + std::string(day_ < 10 ? "0" : "") +
                                                      std::to_string(day_) + "T03:00:00"
                                                : d.runAt;
      Run("INSERT INTO days (day, season, run_at, game_day, territory_sectors, neutral_sectors, "
          "home_sector, planets, citadel_levels, fighters, mines, traders_alive, traders_lost, "
          "sectors_converted, planets_created, planets_claimed, planets_destroyed, "
          "ships_destroyed, traders_destroyed, ports_destroyed, messages, journal_entries) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '0,0,0,0,0,0,0', ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, 0, 0, 0)",
          {day_, season_, runAt, d.gameDay, d.territory, d.neutral, d.home, d.planets, d.fighters,
           d.mines, d.tradersAlive, d.tradersLost, d.converted, d.shipsDestroyed,
           d.tradersDestroyed});
      numbers_.push_back(day_);
    }
    // Holds the days of earlier calls as well: two days and then one more give 1, 2, 3 from the
    // second call.
    return numbers_;
  }

  void Events(const std::vector<CraftedEvent>& events) {
    for (const CraftedEvent& e : events) {
      // Every event has trader 1 and victim 0; only the names and the victim type can tell them
      // apart.
      Run("INSERT INTO events (day, season, kind, trader, trader_name, sector, victim_type, "
          "victim, victim_name, player, player_name, amount) VALUES (?, ?, ?, 1, ?, ?, ?, 0, ?, "
          "?, ?, ?)",
          {numbers_.at(static_cast<std::size_t>(e.dayIndex)), season_, e.kind, e.traderName,
           e.sector, e.victimType, e.victimName, e.player, e.playerName, e.amount});
    }
  }

  void Gap(const std::string& foundAt, const std::string& setAside) {
    Run("INSERT INTO gaps (season, found_at, set_aside, reason) VALUES (?, ?, ?, 'damaged')",
        {season_, foundAt, setAside});
  }

  // Takes several statements in one text, as the schema needs; Run prepares just the first of its
  // text.
  void Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      // Copied before the free, since the message is SQLite's own allocation.
      const std::string text = message ? message : "?";
      sqlite3_free(message);
      throw std::runtime_error(text);
    }
  }

 private:
  using Value = std::variant<std::int64_t, std::string>;
  // Binds the values to the question marks by position, so their order must match the column list.
  void Run(const std::string& sql, const std::vector<Value>& values) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
    // SQLite numbers parameters from 1.
    int at = 1;
    for (const Value& v : values) {
      if (const auto* n = std::get_if<std::int64_t>(&v)) {
        sqlite3_bind_int64(s, at++, *n);
      } else {
        const std::string& t = std::get<std::string>(v);
        sqlite3_bind_text(s, at++, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      }
    }
    const int rc = sqlite3_step(s);
    sqlite3_finalize(s);
    // An INSERT returns no rows, so anything but SQLITE_DONE means it failed, for instance on a
    // broken constraint.
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
  }

  sqlite3* db_ = nullptr;
  std::int64_t season_ = 1;
  std::int64_t day_ = 0;
  std::vector<std::int64_t> numbers_;
};

// Leaves `file` as a run killed in the middle of the history's commit does: every day's
// messages changed, a day and many events added, the file half written and the journal hot
// beside it. A child writes with a cache too small for the change, so pages reach the file
// before the commit, and dies without one.
inline void LeaveHotJournal(const std::filesystem::path& file) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    sqlite3* db = nullptr;
    // The journal mode makes SQLite save old pages in a rollback journal beside the file. With
    // room for about two pages in the cache, 2000 events of 600 hex digits each (some 1.2 MB)
    // spill into the file while the transaction is open. There is no COMMIT, so the journal still
    // counts.
    const char* sql =
        "PRAGMA journal_mode = TRUNCATE; PRAGMA cache_size = 2; BEGIN;"
        "UPDATE days SET messages = messages + 1000;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO events (day, season, kind, trader, trader_name, sector, victim_type, "
        "victim, victim_name, player, player_name, amount) SELECT 1, 1, 'battle', 1, "
        "hex(randomblob(300)), i, '', 0, '', 0, '', 0 FROM n;"
        "INSERT INTO days SELECT day + 1000, season, run_at, game_day, territory_sectors, "
        "neutral_sectors, home_sector, planets, citadel_levels, fighters, mines, traders_alive, "
        "traders_lost, sectors_converted, planets_created, planets_claimed, planets_destroyed, "
        "ships_destroyed, traders_destroyed, ports_destroyed, messages, journal_entries "
        "FROM days LIMIT 1;";
    const bool done =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Leaves without sqlite3_close, which would roll the transaction back and clear the journal.
    // _exit also skips the exit handlers and stream buffers inherited from the test.
    _exit(done ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the child writing the history failed");
  }
}

// What a writer finds in `file`, a hot journal beside it rolled back first: "ok, N days, M
// messages" or what is wrong with it.
inline std::string WholeHistory(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string found;
  // The first column of the first row, or SQLite's error text when there is none.
  auto one = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string text = sqlite3_errmsg(db);
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      const auto* row = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      text = row ? row : "";
    } else {
      text = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    return text;
  };
  // Writable because rolling back changes the file. The rollback happens at the first read, the
  // integrity check, not at the open.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    found = "cannot open: " + std::string(sqlite3_errmsg(db));
  } else if (found = one("PRAGMA integrity_check"); found == "ok") {
    // Two crafted days give "ok, 2 days, 0 messages" after a rollback; a surviving update would
    // add 1000 for each day. Without days the sum is NULL, which makes the whole text NULL and
    // leaves "ok, ".
    found += ", " + one("SELECT count(*) || ' days, ' || sum(messages) || ' messages' FROM days");
  }
  sqlite3_close(db);
  return found;
}

}  // namespace fixture
