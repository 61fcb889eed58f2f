// GRAXHIST.DB as any bytes: recording a day never faults or hangs; it either writes the day into
// a sound file of this version, or says why not; a file set aside keeps the bytes it had.
#include <sqlite3.h>

#include <filesystem>

#include "empire/history.h"
#include "empire/history_schema.h"
#include "fuzz_check.h"
#include "platform/clock.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives the first column of the first row as text. A failed prepare, no row and a NULL all come
// back as an empty string, so a comparison with an expected value fails the check instead of
// faulting here.
std::string One(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(s, 0);
    if (t != nullptr) out = reinterpret_cast<const char*>(t);
  }
  // The text belongs to the statement, so it is copied into out before this call. Finalizing a
  // null statement after a failed prepare does nothing.
  sqlite3_finalize(s);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fixture::TempDir dir;
  // The directory is static and outlives each input, so a file set aside earlier must go before
  // the next run.
  for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove_all(e.path());
  const std::string bytes = fuzz::Text(data, size);
  dir.Write(empire::kHistoryFile, bytes);

  empire::DayHistory day;
  day.At(1, "Zyrgon", 7);
  day.Add(empire::StepEvent("ship_destroyed", 0, "ship", 3, "Wanderer", 4, "Mallory"));
  const platform::DateTime now{2026, 12, 22, 3, 0, 0, 0};
  const empire::HistoryResult r =
      empire::RecordDay(dir.Path(), now, 4321, empire::Standing{}, day, empire::SeasonStart{});
  FUZZ_CHECK(r.Written() || !r.failure.empty());
  if (!r.setAside.empty()) FUZZ_CHECK(dir.Read(r.setAside) == bytes);
  // With no day written and nothing set aside, the file may still be the damaged input, so its
  // contents promise nothing.
  if (!r.Written() && r.setAside.empty()) return 0;

  sqlite3* db = nullptr;
  // Read-only without the create flag, so a missing file fails here instead of being made empty.
  FUZZ_CHECK(sqlite3_open_v2((dir.Path() / std::string(empire::kHistoryFile)).c_str(), &db,
                             SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK);
  FUZZ_CHECK(One(db, "PRAGMA quick_check") == "ok");
  FUZZ_CHECK(One(db, "PRAGMA user_version") == std::to_string(empire::kHistorySchemaVersion));
  if (r.Written() || !r.setAside.empty()) {
    FUZZ_CHECK(One(db, "SELECT game_day FROM days ORDER BY day DESC LIMIT 1") == "4321");
    // One event was added above, so the newest day must hold exactly one.
    FUZZ_CHECK(One(db, "SELECT count(*) FROM events WHERE day = (SELECT max(day) FROM days)") ==
               "1");
  }
  sqlite3_close(db);
  return 0;
}
