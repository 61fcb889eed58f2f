#include "empire/history.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>

#include "base/text.h"
#include "empire/history_schema.h"
#include "empire/names.h"
#include "foundation/settings.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/records.h"
#include "platform/clock.h"
#include "platform/country.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "platform/terminal.h"

namespace empire {

namespace fs = std::filesystem;

// --- the day's events ----------------------------------------------------------------------

DayEvent StepEvent(std::string_view kind, std::int32_t sector, std::string_view victimType,
                   std::int32_t victim, std::string_view victimName, std::int32_t player,
                   std::string_view playerName) {
  DayEvent e;
  e.kind = kind;
  e.sector = sector;
  e.victimType = victimType;
  e.victim = victim;
  e.victimName = std::string(victimName);
  e.player = player;
  e.playerName = std::string(playerName);
  return e;
}

void DayHistory::At(std::int32_t trader, std::string_view name, std::int32_t sector) {
  if (trader > 0) traders_.push_back(trader);
  trader_ = trader;
  traderName_ = base::TrimRight(name);
  sector_ = sector;
  targetType_.clear();
  target_ = 0;
  targetName_.clear();
}

void DayHistory::Target(std::string_view type, std::int32_t record, std::string_view name) {
  targetType_ = std::string(type);
  target_ = record;
  targetName_ = base::TrimRight(name);
}

void DayHistory::Add(DayEvent event) {
  if (event.trader == 0 && event.traderName.empty()) {
    event.trader = trader_;
    event.traderName = traderName_;
  }
  if (event.sector == 0) event.sector = sector_;
  if (!event.victimType.empty() && event.victimType == targetType_ && event.victim == 0) {
    event.victim = target_;
    if (event.victimName.empty()) event.victimName = targetName_;
  }
  event.traderName = base::TrimRight(event.traderName);
  event.victimName = base::TrimRight(event.victimName);
  event.playerName = base::TrimRight(event.playerName);
  events_.push_back(std::move(event));
}

std::vector<std::int32_t> DayHistory::Traders() const {
  std::vector<std::int32_t> out = traders_;
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

int DayHistory::Count(std::string_view kind) const {
  int n = 0;
  for (const DayEvent& e : events_) n += e.kind == kind ? 1 : 0;
  return n;
}

// --- the standing after the day ------------------------------------------------------------

Standing ReadStanding(host::HostFiles& files, const EmpireState& empire,
                      const std::vector<std::int32_t>& traders) {
  Standing s;
  s.homeSector = empire.HomeSector;
  const std::int16_t owner = host::CorpOwnerCode(empire.Corp);
  const host::GameConfigRecord& config = files.Config();
  host::SectorRecord sector{};
  for (std::int32_t n = 1; n <= config.Sectors; ++n) {
    files.ReadSector(n, sector);
    const std::string nebula = sector.Nebula.Get();
    const bool territory = nebula == kEmpireName;
    const bool neutral = nebula == kNeutralZoneName;
    if (!territory && !neutral) continue;
    ++(territory ? s.territorySectors : s.neutralSectors);
    if (sector.FighterOwner == owner && sector.Fighters > 0) s.fighters += sector.Fighters;
    if (sector.MineOwner == owner) s.mines += sector.ArmidMines + sector.LimpetMines;
  }
  host::PlanetRecord planet{};
  for (std::int32_t p = 1; p <= config.Planets; ++p) {
    files.ReadPlanet(p, planet);
    if (planet.Owner != owner || !host::PlanetInUse(planet)) continue;
    ++s.planets;
    // Stored levels 0 and 1 both show as level 0, 7 as level 6.
    const int shown = planet.CitadelLevel <= 1 ? 0 : planet.CitadelLevel - 1;
    ++s.citadelLevels[static_cast<std::size_t>(shown > 6 ? 6 : shown)];
  }
  host::UserRecord user{};
  for (const std::int32_t u : traders) {
    if (u < 1 || u > config.Users) continue;
    files.ReadUser(u, user);
    if (user.LoginName.Get().find(kEmpireLoginText) == std::string::npos) continue;
    if (host::TraderInUse(user) && user.Sector != 0) ++s.tradersAlive;
  }
  return s;
}

// --- text ----------------------------------------------------------------------------------

std::string HistoryText(std::string_view cp437) {
  std::string out;
  for (unsigned char c : cp437) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out += platform::Cp437ToUtf8(c);
    }
  }
  return out;
}

std::string HistoryTime(const platform::DateTime& at) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", at.year, at.month, at.day,
                at.hour, at.minute, at.second);
  return text;
}

std::string SeasonSettings(const fs::path& workDir) {
  std::string bytes;
  if (platform::ReadDosText(workDir, foundation::kSettingsFileName, std::size_t{1} << 20, bytes) !=
      0) {
    return {};
  }
  std::string out;
  for (const std::string& line : platform::DosTextLines(bytes)) {
    const std::size_t eq = line.find('=');
    if (line.empty() || line[0] == ';' || eq == std::string::npos) continue;
    const std::string key = base::RemoveBlanks(line.substr(0, eq));
    if (platform::UpcaseText(key) == "EMPIREPASSWORD") continue;
    out += HistoryText(key + "=" + base::TrimLeft(base::TrimRight(line.substr(eq + 1)))) + "\n";
  }
  return out;
}

std::string SetAsideName(const fs::path& workDir, const platform::DateTime& at) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", at.year, at.month, at.day);
  for (int n = 1;; ++n) {
    std::string name =
        "GRAXHIST-" + std::string(date) + (n > 1 ? "-" + std::to_string(n) : "") + ".DB";
    std::error_code ec;
    if (!fs::exists(workDir / name, ec) || n >= 999) return name;
  }
}

namespace {

// --- the file layer under SQLite -----------------------------------------------------------
// SQLite's own VFS, with every write counted like the other programs' writes and the test
// faults of the file layer applied: a kill after any write and a full disk reach the history
// too.

constexpr const char* kVfsName = "graxians";

struct CountedFile {
  sqlite3_file base;   // first: SQLite sees this
  sqlite3_file* real;  // the default VFS's file, allocated behind this struct
  const char* name;    // the file's name, owned by SQLite for the file's lifetime
};

sqlite3_vfs* RealVfs() {
  static sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  return real;
}

int Fault(platform::IoOp op, const char* name) {
  if (!platform::IoFaultsArmed() || name == nullptr) return 0;
  return platform::InjectedIoFault(op, fs::path(name));
}

CountedFile* Of(sqlite3_file* f) {
  return reinterpret_cast<CountedFile*>(f);
}

int Close(sqlite3_file* f) {
  const int rc = Of(f)->real->pMethods ? Of(f)->real->pMethods->xClose(Of(f)->real) : SQLITE_OK;
  return rc;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  if (Fault(platform::IoOp::Read, Of(f)->name) != 0) return SQLITE_IOERR_READ;
  return Of(f)->real->pMethods->xRead(Of(f)->real, buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  // A write the file layer is told to fail fails as a full disk does.
  if (Fault(platform::IoOp::Write, Of(f)->name) != 0) return SQLITE_FULL;
  const int rc = Of(f)->real->pMethods->xWrite(Of(f)->real, buffer, amount, offset);
  platform::CountWrite();
  return rc;
}
// No write fault: a full disk fails no truncation (the file layer's own takes none either),
// and the journal is emptied this way at the end of every commit.
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  const int rc = Of(f)->real->pMethods->xTruncate(Of(f)->real, size);
  platform::CountWrite();
  return rc;
}
int Sync(sqlite3_file* f, int flags) {
  if (Fault(platform::IoOp::Sync, Of(f)->name) != 0) return SQLITE_IOERR_FSYNC;
  return Of(f)->real->pMethods->xSync(Of(f)->real, flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Of(f)->real->pMethods->xFileSize(Of(f)->real, size);
}
int Lock(sqlite3_file* f, int level) {
  return Of(f)->real->pMethods->xLock(Of(f)->real, level);
}
int Unlock(sqlite3_file* f, int level) {
  return Of(f)->real->pMethods->xUnlock(Of(f)->real, level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Of(f)->real->pMethods->xCheckReservedLock(Of(f)->real, out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Of(f)->real->pMethods->xFileControl(Of(f)->real, op, arg);
}
int SectorSize(sqlite3_file* f) {
  return Of(f)->real->pMethods->xSectorSize(Of(f)->real);
}
int DeviceCharacteristics(sqlite3_file* f) {
  return Of(f)->real->pMethods->xDeviceCharacteristics(Of(f)->real);
}

// Version 1: no shared memory and no memory mapping, which a rollback journal never needs.
const sqlite3_io_methods kCountedMethods = {1,
                                            Close,
                                            Read,
                                            Write,
                                            Truncate,
                                            Sync,
                                            FileSize,
                                            Lock,
                                            Unlock,
                                            CheckReservedLock,
                                            FileControl,
                                            SectorSize,
                                            DeviceCharacteristics,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  CountedFile* f = Of(file);
  f->base.pMethods = nullptr;
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->name = name;
  const bool creates = (flags & SQLITE_OPEN_CREATE) != 0;
  if (creates && Fault(platform::IoOp::Create, name) != 0) return SQLITE_CANTOPEN;
  if (Fault(platform::IoOp::Open, name) != 0) return SQLITE_CANTOPEN;
  sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
  std::memset(f->real, 0, static_cast<std::size_t>(real->szOsFile));
  const int rc = real->xOpen(real, name, f->real, flags, outFlags);
  if (f->real->pMethods != nullptr) f->base.pMethods = &kCountedMethods;
  return rc;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  if (Fault(platform::IoOp::Delete, name) != 0) return SQLITE_IOERR_DELETE;
  sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
  const int rc = real->xDelete(real, name, syncDir);
  platform::CountWrite();
  return rc;
}

#define GRAX_FORWARD(ret, fn, params, args)                       \
  ret fn params {                                                 \
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData); \
    return real->fn args;                                         \
  }
GRAX_FORWARD(int, xAccess, (sqlite3_vfs * vfs, const char* n, int f, int* out), (real, n, f, out))
GRAX_FORWARD(int, xFullPathname, (sqlite3_vfs * vfs, const char* n, int size, char* out),
             (real, n, size, out))
GRAX_FORWARD(void*, xDlOpen, (sqlite3_vfs * vfs, const char* n), (real, n))
GRAX_FORWARD(void, xDlError, (sqlite3_vfs * vfs, int n, char* out), (real, n, out))
GRAX_FORWARD(void, xDlClose, (sqlite3_vfs * vfs, void* h), (real, h))
GRAX_FORWARD(int, xRandomness, (sqlite3_vfs * vfs, int n, char* out), (real, n, out))
GRAX_FORWARD(int, xSleep, (sqlite3_vfs * vfs, int us), (real, us))
GRAX_FORWARD(int, xCurrentTime, (sqlite3_vfs * vfs, double* out), (real, out))
GRAX_FORWARD(int, xGetLastError, (sqlite3_vfs * vfs, int n, char* out), (real, n, out))
GRAX_FORWARD(int, xCurrentTimeInt64, (sqlite3_vfs * vfs, sqlite3_int64* out), (real, out))
#undef GRAX_FORWARD

void (*xDlSym(sqlite3_vfs* vfs, void* h, const char* n))(void) {
  sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
  return real->xDlSym(real, h, n);
}

const char* CountedVfs() {
  static std::once_flag once;
  static sqlite3_vfs vfs{};
  std::call_once(once, [] {
    sqlite3_initialize();
    sqlite3_vfs* real = RealVfs();
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(CountedFile)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = kVfsName;
    vfs.pAppData = real;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = xAccess;
    vfs.xFullPathname = xFullPathname;
    vfs.xDlOpen = xDlOpen;
    vfs.xDlError = xDlError;
    vfs.xDlSym = xDlSym;
    vfs.xDlClose = xDlClose;
    vfs.xRandomness = xRandomness;
    vfs.xSleep = xSleep;
    vfs.xCurrentTime = xCurrentTime;
    vfs.xGetLastError = xGetLastError;
    vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    sqlite3_vfs_register(&vfs, 0);
  });
  return kVfsName;
}

// --- the database --------------------------------------------------------------------------

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

struct Finalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// A failure of the database, with SQLite's own words.
struct DbError {
  int code = SQLITE_OK;
  std::string text;
  bool Damaged() const {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  }
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* s = nullptr;
    rc_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &s, nullptr);
    stmt_.reset(s);
  }
  Statement& Bind(std::int64_t v) {
    if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_int64(stmt_.get(), ++index_, v);
    return *this;
  }
  Statement& Bind(std::string_view v) {
    if (rc_ == SQLITE_OK) {
      // A null pointer would bind NULL, not an empty text.
      rc_ = sqlite3_bind_text(stmt_.get(), ++index_, v.data() != nullptr ? v.data() : "",
                              static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or the error.
  int Step() {
    if (rc_ != SQLITE_OK) return rc_;
    const int rc = sqlite3_step(stmt_.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) rc_ = rc;
    return rc;
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_.get(), column); }
  std::string Text(int column) const {
    const unsigned char* t = sqlite3_column_text(stmt_.get(), column);
    return t == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(t));
  }
  bool Null(int column) const { return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL; }
  int Rc() const { return rc_; }
  void Reset() {
    if (rc_ != SQLITE_OK) return;
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
    index_ = 0;
  }

 private:
  std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
  int rc_ = SQLITE_OK;
  int index_ = 0;
};

DbError ErrorOf(sqlite3* db, int rc) {
  DbError e;
  e.code = db != nullptr ? sqlite3_extended_errcode(db) : rc;
  if ((e.code & 0xff) != (rc & 0xff)) e.code = rc;
  e.text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return e;
}

// Runs a statement without results; false with `error` set.
bool Exec(sqlite3* db, std::string_view sql, DbError& error) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  error.code = sqlite3_extended_errcode(db);
  error.text = message != nullptr ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return false;
}

bool Done(Statement& s, sqlite3* db, DbError& error) {
  const int rc = s.Step();
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  error = ErrorOf(db, rc);
  return false;
}

// The columns (name, declared type, default) the program's schema gives `table`, read from
// a copy of the schema in memory: the names come from this program, never from a file.
struct Column {
  std::string name;
  std::string type;
};

bool PlainIdentifier(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || c == '_' || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

std::vector<Column> ColumnsOf(sqlite3* db, std::string_view table) {
  std::vector<Column> out;
  Statement s(db, "SELECT name, type FROM pragma_table_info(?)");
  s.Bind(table);
  while (s.Step() == SQLITE_ROW) out.push_back({s.Text(0), s.Text(1)});
  return out;
}

constexpr std::string_view kTables[] = {"seasons", "days", "events", "gaps"};

// Brings a file of an older version (any subset of this version's tables and columns) up to
// this one: the missing tables are created, the missing columns added with 0 or ''.
bool Migrate(sqlite3* db, DbError& error) {
  sqlite3* model = nullptr;
  if (sqlite3_open_v2(":memory:", &model, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    error = ErrorOf(model, SQLITE_CANTOPEN);
    sqlite3_close(model);
    return false;
  }
  Db modelDb(model);
  if (!Exec(model, kHistorySchema, error)) return false;
  std::vector<std::pair<std::string_view, std::vector<Column>>> missing;
  for (std::string_view table : kTables) {
    const std::vector<Column> have = ColumnsOf(db, table);
    if (have.empty()) continue;  // created whole below
    std::vector<Column> add;
    for (const Column& c : ColumnsOf(model, table)) {
      bool found = false;
      for (const Column& h : have)
        found = found || sqlite3_stricmp(h.name.c_str(), c.name.c_str()) == 0;
      if (!found) add.push_back(c);
    }
    if (!add.empty()) missing.emplace_back(table, std::move(add));
  }
  for (const auto& [table, columns] : missing) {
    for (const Column& c : columns) {
      if (!PlainIdentifier(c.name) || !PlainIdentifier(table)) continue;
      const bool text = c.type == "TEXT";
      const std::string sql = "ALTER TABLE " + std::string(table) + " ADD COLUMN " + c.name +
                              (text ? " TEXT NOT NULL DEFAULT ''" : " INTEGER NOT NULL DEFAULT 0");
      if (!Exec(db, sql, error)) return false;
    }
  }
  if (!Exec(db, kHistorySchema, error)) return false;
  return Exec(db, "PRAGMA user_version = " + std::to_string(kHistorySchemaVersion), error);
}

// Each table's key is its row number, as the schema declares it: a day's events name their day
// by it, and the days are read in its order. A file whose table holds the key otherwise (or
// lacks it) is damaged, however sound its pages are; a table it lacks is made with the others.
bool KeysInPlace(sqlite3* db, DbError& error) {
  constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
      {"seasons", "season"}, {"days", "day"}, {"events", "event"}, {"gaps", "gap"}};
  for (const auto& [table, key] : kKeys) {
    Statement columns(db, "SELECT count(*) FROM pragma_table_info(?)");
    columns.Bind(table);
    if (columns.Step() != SQLITE_ROW || columns.Int(0) == 0) continue;
    Statement keys(db, "SELECT count(*) FROM pragma_table_info(?) WHERE pk > 0");
    keys.Bind(table);
    Statement column(db, "SELECT upper(type), pk FROM pragma_table_info(?) WHERE name = ?");
    column.Bind(table).Bind(key);
    const bool sole = keys.Step() == SQLITE_ROW && keys.Int(0) == 1;
    if (!sole || column.Step() != SQLITE_ROW || column.Text(0) != "INTEGER" || column.Int(1) != 1) {
      error.code = SQLITE_CORRUPT;
      error.text = "damaged (the table " + std::string(table) + " has no key " + std::string(key) +
                   " of row numbers)";
      return false;
    }
  }
  return true;
}

// Opens (and when needed creates or brings up to date) the history in `path`.
Db OpenAt(const fs::path& path, DbError& error) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, CountedVfs());
  Db db(raw);
  if (rc != SQLITE_OK) {
    error = ErrorOf(raw, rc);
    return nullptr;
  }
  sqlite3_busy_timeout(raw, kHistoryBusyMilliseconds);
  sqlite3_extended_result_codes(raw, 1);
  // The file may come from anywhere: its schema's triggers and views may call no function with
  // side effects, and nothing may change the file but ordinary statements.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  // NORMAL: the journal is synced once before the file is changed and the file once after, the
  // least that keeps a commit whole across a power cut; FULL's second sync of the journal
  // would cost the day more than the history's whole work. TRUNCATE: the journal is emptied,
  // not deleted, after a commit; deleting it cost the commit as much as a sync. An empty journal
  // is no hot one, so the file stays whole when copied or read alone; WAL would keep committed
  // days in a second file that a copy of GRAXHIST.DB alone and a read-only graxreport miss.
  if (!Exec(raw, "PRAGMA journal_mode = TRUNCATE; PRAGMA synchronous = NORMAL", error)) {
    return nullptr;
  }
  Statement version(raw, "PRAGMA user_version");
  if (version.Step() != SQLITE_ROW) {
    error = ErrorOf(raw, version.Rc());
    return nullptr;
  }
  const std::int64_t have = version.Int(0);
  if (have > kHistorySchemaVersion) {
    error.code = SQLITE_CANTOPEN;
    error.text = "made by a newer graxians (schema version " + std::to_string(have) +
                 ", this one knows " + std::to_string(kHistorySchemaVersion) + ")";
    return nullptr;
  }
  {
    Statement check(raw, "PRAGMA quick_check");
    const int step = check.Step();
    if (step != SQLITE_ROW) {
      error = ErrorOf(raw, check.Rc());
      return nullptr;
    }
    if (check.Text(0) != "ok") {
      error.code = SQLITE_CORRUPT;
      error.text = "damaged (" + check.Text(0) + ")";
      return nullptr;
    }
  }
  if (!KeysInPlace(raw, error)) return nullptr;
  if (have < kHistorySchemaVersion) {
    if (!Exec(raw, "BEGIN IMMEDIATE", error)) return nullptr;
    if (!Migrate(raw, error)) {
      DbError ignored;
      Exec(raw, "ROLLBACK", ignored);
      return nullptr;
    }
    if (!Exec(raw, "COMMIT", error)) {
      DbError ignored;
      Exec(raw, "ROLLBACK", ignored);
      return nullptr;
    }
  }
  return db;
}

// The highest season a (possibly damaged) file names, 0 when it names none or cannot say.
std::int64_t SalvageSeason(const fs::path& path) {
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(raw);
    return 0;
  }
  Db db(raw);
  Statement s(raw, "SELECT max(season) FROM seasons");
  return s.Step() == SQLITE_ROW && !s.Null(0) ? s.Int(0) : 0;
}

std::string Describe(const DbError& e) {
  return e.text.empty() ? std::string(sqlite3_errstr(e.code)) : e.text;
}

// The history of workDir, open and current. A damaged file is set aside and a new one started
// with a gap row; `result` says so (and holds the failure when there is none to write to).
Db OpenHistory(const fs::path& workDir, const platform::DateTime& now, HistoryResult& result,
               std::int64_t& gapSeason) {
  const platform::DosPath where = platform::ResolveDosPath(workDir, std::string(kHistoryFile));
  const fs::path path = where.error == 0 ? where.path : workDir / std::string(kHistoryFile);
  DbError error;
  Db db = OpenAt(path, error);
  if (db) return db;
  if (!error.Damaged()) {
    result.failure = std::string(kHistoryFile) + ": " + Describe(error);
    return nullptr;
  }
  gapSeason = SalvageSeason(path);
  const std::string aside = SetAsideName(workDir, now);
  std::error_code ec;
  fs::rename(path, workDir / aside, ec);
  if (ec) {
    result.failure = std::string(kHistoryFile) + " is damaged (" + Describe(error) +
                     ") and could not be set aside as " + aside + ": " + ec.message();
    return nullptr;
  }
  platform::CountWrite();
  // A journal left beside the damaged file belongs to it, not to the new one; an empty one
  // (every commit leaves one) belongs to nobody and stays.
  const fs::path journal = path.string() + "-journal";
  if (fs::file_size(journal, ec) > 0 && !ec) {
    fs::rename(journal, workDir / (aside + "-journal"), ec);
  }
  result.setAside = aside;
  DbError fresh;
  db = OpenAt(path, fresh);
  if (!db) {
    result.failure = std::string(kHistoryFile) + " is damaged (" + Describe(error) +
                     "), set aside as " + aside +
                     "; a new one could not be started: " + Describe(fresh);
    return nullptr;
  }
  Statement gap(db.get(),
                "INSERT INTO gaps (season, found_at, set_aside, reason) VALUES (?, ?, ?, ?)");
  gap.Bind(gapSeason).Bind(HistoryTime(now)).Bind(aside).Bind(Describe(error));
  if (!Done(gap, db.get(), fresh)) {
    result.failure = std::string(kHistoryFile) + ": " + Describe(fresh);
    return nullptr;
  }
  result.failure = std::string(kHistoryFile) + " was damaged (" + Describe(error) +
                   "); it is set aside as " + aside + " and a new one started";
  return db;
}

bool InsertSeason(sqlite3* db, std::int64_t number, const SeasonStart& s, DbError& error) {
  Statement insert(db,
                   "INSERT INTO seasons (season, started_at, game_day, home_sector, corporation, "
                   "settings) VALUES (?, ?, ?, ?, ?, ?)");
  insert.Bind(number)
      .Bind(s.startedAt)
      .Bind(s.gameDay)
      .Bind(s.homeSector)
      .Bind(s.corporation)
      .Bind(s.settings);
  return Done(insert, db, error);
}

std::int64_t LastSeason(sqlite3* db) {
  Statement s(db, "SELECT max(season) FROM seasons");
  return s.Step() == SQLITE_ROW && !s.Null(0) ? s.Int(0) : 0;
}

std::string CitadelText(const std::array<std::int32_t, 7>& levels) {
  std::string out;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (i > 0) out += ",";
    out += std::to_string(levels[i]);
  }
  return out;
}

bool InsertDay(sqlite3* db, std::int64_t season, const platform::DateTime& now,
               std::int32_t gameDay, const Standing& st, const DayHistory& h, DbError& error) {
  Statement day(db,
                "INSERT INTO days (season, run_at, game_day, territory_sectors, neutral_sectors, "
                "home_sector, planets, citadel_levels, fighters, mines, traders_alive, "
                "traders_lost, sectors_converted, planets_created, planets_claimed, "
                "planets_destroyed, ships_destroyed, traders_destroyed, ports_destroyed, "
                "messages, journal_entries) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  day.Bind(season)
      .Bind(HistoryTime(now))
      .Bind(gameDay)
      .Bind(st.territorySectors)
      .Bind(st.neutralSectors)
      .Bind(st.homeSector)
      .Bind(st.planets)
      .Bind(CitadelText(st.citadelLevels))
      .Bind(st.fighters)
      .Bind(st.mines)
      .Bind(st.tradersAlive)
      .Bind(h.Count("empire_trader_lost"))
      .Bind(h.Count("sector_converted"))
      .Bind(h.Count("planet_created"))
      .Bind(h.Count("planet_claimed"))
      .Bind(h.Count("planet_destroyed"))
      .Bind(h.Count("ship_destroyed"))
      .Bind(h.Count("trader_destroyed"))
      .Bind(h.Count("port_destroyed"))
      .Bind(h.Messages())
      .Bind(h.JournalEntries());
  if (!Done(day, db, error)) return false;
  const std::int64_t number = sqlite3_last_insert_rowid(db);
  Statement event(db,
                  "INSERT INTO events (day, season, kind, trader, trader_name, sector, "
                  "victim_type, victim, victim_name, player, player_name, amount) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (const DayEvent& e : h.Events()) {
    event.Reset();
    event.Bind(number)
        .Bind(season)
        .Bind(e.kind)
        .Bind(e.trader)
        .Bind(HistoryText(e.traderName))
        .Bind(e.sector)
        .Bind(e.victimType)
        .Bind(e.victim)
        .Bind(HistoryText(e.victimName))
        .Bind(e.player)
        .Bind(HistoryText(e.playerName))
        .Bind(e.amount);
    if (!Done(event, db, error)) return false;
  }
  return true;
}

// Runs `work` in one transaction on the open history; the failure text, or empty.
template <class F>
std::string InTransaction(sqlite3* db, F&& work) {
  DbError error;
  if (!Exec(db, "BEGIN IMMEDIATE", error))
    return std::string(kHistoryFile) + ": " + Describe(error);
  if (!work(error) || !Exec(db, "COMMIT", error)) {
    DbError ignored;
    Exec(db, "ROLLBACK", ignored);
    return std::string(kHistoryFile) + ": " + Describe(error);
  }
  return {};
}

}  // namespace

bool SettleHistory(const fs::path& file) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) return false;
  // The first read takes the lock that looks for a hot journal.
  Statement s(raw, "SELECT count(*) FROM sqlite_master");
  return s.Step() == SQLITE_ROW;
}

namespace {

// Opens the history (a damaged one set aside) and runs `write` in one transaction; the result
// holds the setting aside and the write's failure, both when both happened.
template <class Write>
HistoryResult WriteHistory(const fs::path& workDir, const platform::DateTime& now, Write write) {
  HistoryResult result;
  std::int64_t gapSeason = 0;
  Db db = OpenHistory(workDir, now, result, gapSeason);
  if (!db) return result;
  const std::string failed =
      InTransaction(db.get(), [&](DbError& error) { return write(db.get(), gapSeason, error); });
  if (!failed.empty())
    result.failure = result.failure.empty() ? failed : result.failure + "; " + failed;
  return result;
}

}  // namespace

HistoryResult RecordDay(const fs::path& workDir, const platform::DateTime& now,
                        std::int32_t gameDay, const Standing& standing, const DayHistory& day,
                        const SeasonStart& season) {
  return WriteHistory(workDir, now, [&](sqlite3* db, std::int64_t gapSeason, DbError& error) {
    std::int64_t number = LastSeason(db);
    if (number == 0) {
      // A history begun by the daily run (the file was new, or set aside): the season goes
      // on under the number the damaged file had, when it could still tell.
      number = gapSeason > 0 ? gapSeason : 1;
      if (!InsertSeason(db, number, season, error)) return false;
    }
    return InsertDay(db, number, now, gameDay, standing, day, error);
  });
}

HistoryResult StartSeason(const fs::path& workDir, const platform::DateTime& now,
                          const SeasonStart& season) {
  return WriteHistory(workDir, now, [&](sqlite3* db, std::int64_t gapSeason, DbError& error) {
    const std::int64_t last = std::max(LastSeason(db), gapSeason);
    return InsertSeason(db, last + 1, season, error);
  });
}

}  // namespace empire
