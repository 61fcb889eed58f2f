/*
 * Turns the history database into a History value by copying rows out of SQLite through a
 * read-only connection. ReadHistory settles the cases that need no database first, then opens a
 * Reader and runs its queries inside one transaction, so that season, days, events and gaps
 * describe the same moment. The season query comes first because its number is bound into the
 * later ones. SQLite failures surface as HistoryError through Fail, and the smart pointers release
 * statements and connection on the way out.
 */
#include "empire/history_reader.h"

#include <sqlite3.h>

#include <memory>
#include <system_error>

namespace empire {

namespace {

using Db = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

[[noreturn]] void Fail(const std::filesystem::path& file, std::string_view what) {
  throw HistoryError(file.string() + ": " + std::string(what));
}

// "file:" URIs take the path percent-encoded, so that '?' or '#' in a directory's name stay
// part of the name.
std::string ReadOnlyUri(const std::filesystem::path& file) {
  // Bytes outside the plain set become '%' and two hex digits: '#' is 0x23, so c >> 4 gives '2'
  // and c & 15 gives '3', "%23". The loop variable must be unsigned, or a byte from 0x80 up could
  // be negative and index outside kHex.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : std::filesystem::absolute(file).string()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  // With mode=ro SQLite does not create a file that is absent.
  return uri + "?mode=ro";
}

class Reader {
 public:
  Reader(const std::filesystem::path& file) : file_(file), db_(nullptr, &sqlite3_close_v2) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(ReadOnlyUri(file).c_str(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // sqlite3_open_v2 can hand back a handle even when it fails, so db_ takes it before the check
    // and closes it when Fail throws. The handle is null only when SQLite could not allocate it;
    // the text then has to come from the code alone.
    db_.reset(db);
    if (rc != SQLITE_OK) Fail(file, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // A run commits its day in one short transaction: wait for it rather than fail.
    sqlite3_busy_timeout(db, 5000);
  }

  void Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
      // The text is copied first because sqlite3_free releases the buffer and Fail does not
      // return.
      const std::string text = message ? message : sqlite3_errmsg(db_.get());
      sqlite3_free(message);
      Fail(file_, text);
    }
  }

  // SQLite reads the file lazily, so a file that is no database, or lacks a table or column named
  // in `sql`, usually shows itself here and not at the open.
  Statement Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql, -1, &s, nullptr) != SQLITE_OK) {
      Fail(file_, "not a history of THE GRAXIANS (" + std::string(sqlite3_errmsg(db_.get())) + ")");
    }
    return Statement(s, &sqlite3_finalize);
  }

  // True for a row, false at the end; an error throws.
  bool Step(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(file_, sqlite3_errmsg(db_.get()));
  }

  sqlite3* Get() { return db_.get(); }

 private:
  std::filesystem::path file_;
  Db db_;
};

std::int64_t Int(sqlite3_stmt* s, int column) {
  return sqlite3_column_int64(s, column);
}

std::string Text(sqlite3_stmt* s, int column) {
  const unsigned char* t = sqlite3_column_text(s, column);
  // The byte count is asked for after the text, since fetching the text may convert the value.
  // Using the count keeps zero bytes inside a name; a NULL column becomes an empty string.
  const int n = sqlite3_column_bytes(s, column);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n))
           : std::string();
}

}  // namespace

// A missing file returns with exists false, an empty one with exists true and hasSeason false;
// anything else must open and answer the queries or HistoryError is thrown.
History ReadHistory(const std::filesystem::path& file, std::int64_t afterDay) {
  History h;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return h;
  // A pipe or a device would block the open or feed it endless bytes.
  if (!std::filesystem::is_regular_file(file, ec)) Fail(file, "not a regular file");
  h.exists = true;
  // A file made but never written (a run stopped at once) is a history without a day.
  if (std::filesystem::file_size(file, ec) == 0 && !ec) return h;
  Reader r(file);
  r.Exec("BEGIN");
  {
    Statement s = r.Prepare(
        "SELECT season, started_at, game_day, home_sector, corporation, settings FROM seasons "
        "ORDER BY season DESC LIMIT 1");
    if (r.Step(s.get())) {
      h.hasSeason = true;
      h.season = {Int(s.get(), 0), Text(s.get(), 1), Int(s.get(), 2),
                  Int(s.get(), 3), Int(s.get(), 4),  Text(s.get(), 5)};
    }
  }
  if (!h.hasSeason) {
    // The tables must still be ours.
    r.Prepare("SELECT day FROM days LIMIT 0");
    r.Prepare("SELECT event FROM events LIMIT 0");
    r.Exec("COMMIT");
    return h;
  }
  {
    Statement s = r.Prepare(
        "SELECT day, run_at, game_day, territory_sectors, neutral_sectors, home_sector, planets, "
        "citadel_levels, fighters, mines, traders_alive, traders_lost, sectors_converted, "
        "planets_created, planets_claimed, planets_destroyed, ships_destroyed, "
        "traders_destroyed, ports_destroyed, messages, journal_entries FROM days "
        "WHERE season = ?1 AND day > ?2 ORDER BY day");
    sqlite3_bind_int64(s.get(), 1, h.season.season);
    // The comparison is strict: with afterDay 12 the first day returned is 13 or later.
    sqlite3_bind_int64(s.get(), 2, afterDay);
    while (r.Step(s.get())) {
      HistoryDay d;
      // c walks the columns in SELECT order, so the pointer lists below must keep that order: 0
      // and 1 are day and run_at, 2 to 6 the first list, 7 the citadel text, 8 to 20 the second
      // list.
      int c = 0;
      d.day = Int(s.get(), c++);
      d.runAt = Text(s.get(), c++);
      for (std::int64_t* v :
           {&d.gameDay, &d.territorySectors, &d.neutralSectors, &d.homeSector, &d.planets}) {
        *v = Int(s.get(), c++);
      }
      d.citadelLevels = Text(s.get(), c++);
      for (std::int64_t* v :
           {&d.fighters, &d.mines, &d.tradersAlive, &d.tradersLost, &d.sectorsConverted,
            &d.planetsCreated, &d.planetsClaimed, &d.planetsDestroyed, &d.shipsDestroyed,
            &d.tradersDestroyed, &d.portsDestroyed, &d.messages, &d.journalEntries}) {
        *v = Int(s.get(), c++);
      }
      h.days.push_back(std::move(d));
    }
  }
  {
    Statement s = r.Prepare(
        "SELECT event, day, kind, trader, trader_name, sector, victim_type, victim, victim_name, "
        "player, player_name, amount FROM events WHERE season = ?1 AND day > ?2 ORDER BY event");
    sqlite3_bind_int64(s.get(), 1, h.season.season);
    // The same bound as for the days keeps out events of days the caller did not ask for.
    sqlite3_bind_int64(s.get(), 2, afterDay);
    while (r.Step(s.get())) {
      // The values fill HistoryEvent in the order its fields are declared, so the struct, this
      // list and the SELECT must change together.
      h.events.push_back({Int(s.get(), 0), Int(s.get(), 1), Text(s.get(), 2), Int(s.get(), 3),
                          Text(s.get(), 4), Int(s.get(), 5), Text(s.get(), 6), Int(s.get(), 7),
                          Text(s.get(), 8), Int(s.get(), 9), Text(s.get(), 10), Int(s.get(), 11)});
    }
  }
  {
    // Gaps carry no day number, so afterDay does not apply and the season's gaps are returned
    // whole.
    Statement s =
        r.Prepare("SELECT found_at, set_aside, reason FROM gaps WHERE season = ?1 ORDER BY gap");
    sqlite3_bind_int64(s.get(), 1, h.season.season);
    while (r.Step(s.get())) {
      h.gaps.push_back({Text(s.get(), 0), Text(s.get(), 1), Text(s.get(), 2)});
    }
  }
  r.Exec("COMMIT");
  return h;
}

std::int64_t LastHistoryDay(const std::filesystem::path& file) {
  try {
    const History h = ReadHistory(file);
    // The days come sorted ascending, so the last element has the highest number.
    return h.days.empty() ? 0 : h.days.back().day;
  } catch (const HistoryError&) {
    return 0;
  }
}

}  // namespace empire
