// Runs the built graxians on 1000-sector universes from twgen with the empire installed by
// graxinst, the way cron runs it: from the module directory, stdin not a terminal, output to
// a file, the seed and the clock fixed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "empire/notices.h"
#include "foundation/settings.h"
#include "host/records.h"
#include "support/exec.h"
#include "support/lines.h"
#include "support/settings_file.h"
#include "support/universe.h"

namespace {

// One number from the module directory's GRAXHIST.DB; -1 when it cannot be read.
int HistoryCount(const std::filesystem::path& dir, const char* sql) {
  sqlite3* db = nullptr;
  int n = -1;
  if (sqlite3_open_v2((dir / "GRAXHIST.DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      n = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return n;
}

namespace fs = std::filesystem;
using fixture::ReadBytes;
using fixture::Universe;
using fixture::WriteBytes;

// 2026-12-22 is a Tuesday (weekday 3).
constexpr const char* kTuesday = "2026-12-22T13:07:00";
const std::string M = "\xC2\xBB";  // the marker on a UTF-8 terminal
constexpr std::string_view kEmpireName = "Graxian Empire";
constexpr std::string_view kCouncil = "THE GRAXIAN HIGH COUNCIL";

struct Result {
  int code = -1;
  std::string out;
};

Result RunIn(const fs::path& dir, const std::string& program, const std::vector<std::string>& args,
             const std::string& clock = kTuesday) {
  const fs::path outFile = dir / ".out";
  Result r;
  r.code = fixture::ExecBuilt(
      dir, program, args,
      {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "GRAXIANS_SEED=42", "GRAXIANS_CLOCK=" + clock},
      outFile);
  r.out = ReadBytes(outFile);
  fs::remove(outFile);
  return r;
}

// The same with standard error apart.
struct Split {
  int code = -1;
  std::string out, err;
};
Split RunSplit(const fs::path& dir, const std::string& program,
               const std::vector<std::string>& args) {
  Split r;
  r.code = fixture::ExecBuilt(dir, program, args,
                              {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "GRAXIANS_SEED=42",
                               std::string("GRAXIANS_CLOCK=") + kTuesday},
                              dir / ".out", dir / ".err");
  r.out = ReadBytes(dir / ".out");
  r.err = ReadBytes(dir / ".err");
  fs::remove(dir / ".out");
  fs::remove(dir / ".err");
  return r;
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// GRAXIANS.INI as the settings editor saves it, pointing at ./tw, with `change` applied.
void WriteSettings(const fs::path& dir,
                   const std::function<void(foundation::EditorSettings&)>& change = {}) {
  foundation::EditorSettings s;
  s.PathToTW = "tw";
  s.ANSIInLog = "N";
  s.EnableSound = "N";
  if (change) change(s);
  fs::remove(dir / "GRAXIANS.INI");
  ASSERT_TRUE(fixture::WriteSettingsFile(dir, s));
}

struct UiLine {
  int sector;
  std::string nebula;
};
std::vector<UiLine> ReadUi(const fs::path& file) {
  std::vector<UiLine> out;
  const std::string text = ReadBytes(file);
  for (std::size_t pos = 0, end; (end = text.find("\r\n", pos)) != std::string::npos;
       pos = end + 2) {
    const std::string line = text.substr(pos, end - pos);
    out.push_back({std::stoi(line.substr(0, 4)), line.substr(4)});
  }
  return out;
}

bool IsEmpireTrader(const host::UserRecord& u) {
  return u.LoginName.Get().find("GRAXIAN") != std::string::npos;
}

// One universe generated and installed for the whole suite; every test works on a copy.
class GraxiansE2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    installed_ = new fixture::TempDir;
    const fs::path root = installed_->Path();
    ASSERT_EQ(RunIn(root, "twgen", {"tw", "--sectors", "1000", "--seed", "7", "--quiet"}).code, 0);
    WriteSettings(root);
    original_ = new Universe(1, 1, 1, 1);
    original_->Read(root / "tw");
    const Result install = RunIn(root, "graxinst", {});
    ASSERT_EQ(install.code, 0) << install.out;
  }
  static void TearDownTestSuite() {
    delete installed_;
    delete original_;
  }

  void SetUp() override {
    fs::copy(installed_->Path(), dir.Path(), fs::copy_options::recursive);
    const std::string state = ReadBytes(dir.Path() / "GRAXIANS.DAT");
    home = std::stoi(state);
    corp = std::stoi(state.substr(state.find("\r\n") + 2));
    owner = static_cast<std::int16_t>(-10 - corp);
  }

  fs::path Tw() const { return dir.Path() / "tw"; }
  Universe Read() const {
    Universe u(1, 1, 1, 1);
    u.Read(Tw());
    return u;
  }
  // The empire's traders keep their records but have no turns: the day is the upkeep alone.
  void NoTurns() {
    Universe u = Read();
    for (auto& t : u.users) {
      if (IsEmpireTrader(t)) t.Turns = 0;
    }
    u.Write(Tw());
  }
  Result Graxians(const std::string& clock = kTuesday) {
    return RunIn(dir.Path(), "graxians", {}, clock);
  }
  std::string Log() const { return ReadBytes(dir.Path() / "GRAXIANS.LOG"); }

  static fixture::TempDir* installed_;
  static Universe* original_;
  fixture::TempDir dir;
  int home = 0, corp = 0;
  std::int16_t owner = 0;
};
fixture::TempDir* GraxiansE2e::installed_ = nullptr;
Universe* GraxiansE2e::original_ = nullptr;

TEST_F(GraxiansE2e, NotARunDayTouchesNoHostByte) {
  WriteSettings(dir.Path(), [](auto& s) { s.DaysToRun = "1256"; });
  const auto host = fixture::Snapshot(Tw());
  const std::string ui = ReadBytes(dir.Path() / "GRAXIANS.UI");
  const std::string logBefore = Log();
  const Result r = Graxians();
  ASSERT_EQ(r.code, 0) << r.out;
  const std::vector<std::string> lines = fixture::Lines(r.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], M + " Checking Day...");
  EXPECT_EQ(lines[lines.size() - 2], M + " Today is not the day to run...");
  EXPECT_EQ(lines.back().rfind(M + " Elapsed Time: ", 0), 0u);
  EXPECT_TRUE(Has(lines.back(), " milliseconds..."));
  EXPECT_EQ(fixture::Snapshot(Tw()), host);
  EXPECT_EQ(ReadBytes(dir.Path() / "GRAXIANS.UI"), ui);
  // The run is appended to the log, the line's trailing blank kept.
  const std::string log = Log();
  EXPECT_EQ(log.rfind(logBefore, 0), 0u);
  EXPECT_TRUE(Has(log.substr(logBefore.size()),
                  "\xAF Checking Day... \r\n"
                  "\xAF Today is not the day to run...\r\n"));
}

TEST_F(GraxiansE2e, ARunDayWithoutRestockOnlyVisitsTheTraders) {
  WriteSettings(dir.Path(), [](auto& s) { s.DaysToRestock = "1"; });
  NoTurns();
  const auto host = fixture::Snapshot(Tw());
  const Result r = Graxians();
  ASSERT_EQ(r.code, 0) << r.out;
  const std::vector<std::string> lines = fixture::Lines(r.out);
  EXPECT_EQ(Count(lines, M + " Reading Sector data for course plotting..."), 1);
  EXPECT_EQ(Count(lines, M + " Finished..."), 1);
  int outOfTurns = 0;
  for (const std::string& l : lines) {
    EXPECT_FALSE(Has(l, "Restocking") || Has(l, "Scanning") || Has(l, "Converting")) << l;
    outOfTurns += Has(l, " is out of turns for today...");
  }
  EXPECT_EQ(outOfTurns, 6);
  EXPECT_EQ(fixture::Snapshot(Tw()), host);
}

TEST_F(GraxiansE2e, ARestockDayPlaysEveryPhase) {
  WriteSettings(dir.Path(), [](auto& s) { s.PlanetCreationOdds = 100; });
  NoTurns();
  Universe before = Read();
  // A player's planet in a territory sector other than home, and a home planet whose citadel
  // has finished building.
  std::size_t territory = 0;
  for (std::size_t n = 1; n < before.sectors.size() && territory == 0; ++n) {
    if (before.sectors[n].Nebula.Get() == kEmpireName && static_cast<int>(n) != home) {
      territory = n;
    }
  }
  ASSERT_NE(territory, 0u);
  std::size_t intruder = 0, ready = 0;
  for (std::size_t n = 1; n < before.planets.size(); ++n) {
    host::PlanetRecord& p = before.planets[n];
    if (intruder == 0 && p.InUse == 0) intruder = n;
    if (ready == 0 && p.InUse == 1 && p.Owner == owner) ready = n;
  }
  ASSERT_NE(intruder, 0u);
  ASSERT_NE(ready, 0u);
  before.planets[intruder].Name.Set("Intruder");
  before.planets[intruder].CreatorName.Set("Mallory");
  before.planets[intruder].Sector = static_cast<std::int16_t>(territory);
  before.planets[intruder].Owner = 3;
  before.planets[intruder].InUse = 1;
  before.planets[ready].CitadelDaysLeft = 0;
  before.Write(Tw());
  const std::vector<UiLine> uiBefore = ReadUi(dir.Path() / "GRAXIANS.UI");

  const Result r = Graxians();
  ASSERT_EQ(r.code, 0) << r.out;
  const std::vector<std::string> lines = fixture::Lines(r.out);
  const Universe after = Read();

  // Planets: the council's restocked by 1,000,000 fuel ore, to the maximum of their type; the
  // ready one a level higher, paid for after the restock; one new planet in the lowest
  // territory sector with room.
  const std::int32_t kFuelMaxima[] = {100000, 200000, 100000, 200000, 20000, 1000000, 10000};
  EXPECT_EQ(Count(lines, M + " Restocking THE GRAXIAN HIGH COUNCIL's Planets..."), 1);
  int council = 0;
  for (std::size_t n = 1; n < after.planets.size(); ++n) {
    const host::PlanetRecord& p = after.planets[n];
    if (before.planets[n].InUse == 1 && before.planets[n].Owner == owner) {
      ++council;
      ASSERT_LE(p.PlanetType, 6);
      EXPECT_EQ(Count(lines, "  " + M + " Restocking Planet " + p.Name.Get() + "..."), 1);
      EXPECT_EQ(p.CitadelCredits, 1000000.0) << n;
      EXPECT_EQ(p.Fighters, 1000000) << n;
      if (n != ready) {
        EXPECT_EQ(p.FuelOre, kFuelMaxima[p.PlanetType]) << n;
      }
    }
  }
  EXPECT_EQ(council, 4);
  const host::PlanetRecord& upgraded = after.planets[ready];
  EXPECT_EQ(upgraded.CitadelLevel, before.planets[ready].CitadelLevel + 1);
  EXPECT_GT(upgraded.CitadelDaysLeft, 0);
  EXPECT_LT(upgraded.FuelOre, kFuelMaxima[upgraded.PlanetType]);
  EXPECT_EQ(Count(lines, "  " + M + " Upgrading Planet " + before.planets[ready].Name.Get() +
                             "'s Citadel..."),
            1);
  std::vector<std::size_t> created;
  for (std::size_t n = 1; n < after.planets.size(); ++n) {
    if (before.planets[n].InUse == 0 && after.planets[n].InUse == 1) created.push_back(n);
  }
  ASSERT_EQ(created.size(), 1u);
  const host::PlanetRecord& fresh = after.planets[created[0]];
  EXPECT_EQ(fresh.CreatorName.Get(), kCouncil);
  EXPECT_EQ(fresh.Owner, owner);
  EXPECT_EQ(after.sectors[static_cast<std::size_t>(fresh.Sector)].Nebula.Get(), kEmpireName);
  EXPECT_EQ(Count(lines, "  " + M + " Creating Planet " + fresh.Name.Get() + " in Sector " +
                             std::to_string(fresh.Sector) + "..."),
            1);

  // Defences: every territory sector the empire still holds has a million fighters.
  int restocked = 0;
  for (std::size_t n = 1; n < after.sectors.size(); ++n) {
    const host::SectorRecord& s = before.sectors[n];
    if (s.Nebula.Get() == kEmpireName && s.FighterOwner == owner && s.Fighters > 0) {
      ++restocked;
      EXPECT_EQ(after.sectors[n].Fighters, 1000000) << n;
    }
  }
  EXPECT_GT(restocked, 1);

  // The intruder is gone, the council signs the journal entry, the sector is more dangerous.
  EXPECT_EQ(after.planets[intruder].InUse, 0);
  EXPECT_EQ(after.planets[intruder].Sector, 0);
  EXPECT_EQ(after.sectors[territory].NavHazard,
            std::min(255, before.sectors[territory].NavHazard + 20));
  ASSERT_EQ(after.journal.size(), before.journal.size() + 1);
  EXPECT_EQ(empire::StripHostColours(after.journal.back().Text.Get()),
            "THE GRAXIAN HIGH COUNCIL DESTROYED  the planet Intruder");
  EXPECT_EQ(Count(lines, "    " + M + " Destroying planet Intruder..."), 1);

  // One sector more of territory, its old name in GRAXIANS.UI.
  const std::vector<UiLine> ui = ReadUi(dir.Path() / "GRAXIANS.UI");
  ASSERT_EQ(ui.size(), uiBefore.size() + 1);
  const auto w = static_cast<std::size_t>(ui.back().sector);
  EXPECT_EQ(ui.back().nebula, before.sectors[w].Nebula.Get());
  EXPECT_EQ(after.sectors[w].Nebula.Get(), kEmpireName);
  EXPECT_EQ(after.sectors[w].Beacon.Get(), "< WARNING - GRAXIAN EMPIRE >");
  int converted = 0;
  for (const std::string& l : lines) {
    converted += l.rfind("  " + M + " Converting sector " + std::to_string(w) + " in ", 0) == 0;
  }
  EXPECT_EQ(converted, 1);

  // Nothing else: ships and traders as they were.
  EXPECT_EQ(after.ships, before.ships);
  EXPECT_EQ(after.users, before.users);
  EXPECT_EQ(after.ports, before.ports);
  EXPECT_EQ(after.messages, before.messages);
  EXPECT_TRUE(Has(Log(), "\xAF Restocking THE GRAXIAN HIGH COUNCIL's Sector Defenses...\r\n"));
}

// Without GRAXIANS.INI (PathToTW then names the current directory) the built-in days stand:
// play on Fridays only, and restock then.
TEST_F(GraxiansE2e, WithoutSettingsItPlaysOnFridaysOnly) {
  NoTurns();
  for (const char* file :
       {"GRAXIANS.DAT", "GRAXIANS.UI", "FEDSPACE.DAT", "0&9PORTS.DAT", "MAXHOPS.DAT"}) {
    fs::copy_file(dir.Path() / file, Tw() / file);
  }
  const auto host = fixture::Snapshot(Tw());
  Result r = RunIn(Tw(), "graxians", {}, "2026-12-24T02:00:00");  // a Thursday
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "Error reading GRAXIANS.INI")) << r.out;
  EXPECT_TRUE(Has(r.out, M + " Today is not the day to run...\n"));
  EXPECT_EQ(fixture::Snapshot(Tw()), host);

  r = RunIn(Tw(), "graxians", {}, "2026-12-25T02:00:00");  // a Friday
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, M + " Restocking THE GRAXIAN HIGH COUNCIL's Planets...\n")) << r.out;
  EXPECT_TRUE(Has(r.out, M + " Finished...\n"));
}

TEST_F(GraxiansE2e, RefusalsStopBeforeAnyHostByteChanges) {
  const auto host = fixture::Snapshot(Tw());
  const std::string state = ReadBytes(dir.Path() / "GRAXIANS.DAT");

  // The empire was never installed here (or its state file was lost).
  fs::remove(dir.Path() / "GRAXIANS.DAT");
  Result r = Graxians();
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(Has(r.out, "Unable to open GRAXIANS.DAT.  Unable to continue...")) << r.out;
  EXPECT_FALSE(Has(r.out, "Checking Day"));
  EXPECT_EQ(fixture::Snapshot(Tw()), host);

  // A damaged state file.
  for (const char* damaged : {"1001\r\n" /* no second line */, "-4\r\n7\r\n"}) {
    WriteBytes(dir.Path() / "GRAXIANS.DAT", damaged);
    r = Graxians();
    EXPECT_EQ(r.code, 1) << damaged;
    EXPECT_TRUE(Has(r.out, M + " GRAXIANS.DAT is damaged.  Unable to continue...")) << r.out;
    EXPECT_FALSE(Has(r.out, "Checking Day"));
    EXPECT_EQ(fixture::Snapshot(Tw()), host);
  }
  WriteBytes(dir.Path() / "GRAXIANS.DAT", state);

  // The special ports' file is gone and the lanes cannot be found again within one hop.
  fs::remove(dir.Path() / "0&9PORTS.DAT");
  WriteBytes(dir.Path() / "MAXHOPS.DAT", "1\r\n");
  r = Graxians();
  EXPECT_EQ(r.code, 99) << r.out;
  const std::vector<std::string> lines = fixture::Lines(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Unable to continue...");
  EXPECT_FALSE(Has(r.out, "Checking Day"));
  EXPECT_EQ(fixture::Snapshot(Tw()), host);
}

// The universe was replaced under the installed module, or the empire left it: the night
// stops before anything is written, backup included. A renamed corporation is still the
// empire's.
TEST_F(GraxiansE2e, ANightInAUniverseWithoutTheEmpireStopsBeforeTheBackup) {
  const std::string gone =
      M + " THE GRAXIANS are not in this universe (a new game?).  Unable to continue...";
  const std::string noCorp = M + " GRAXIANS.DAT names corporation " + std::to_string(corp) +
                             ", which is not in use in this universe.";
  const std::string noTrader = M + " No trader in use has a login with GRAXIAN.";
  const Universe installed = Read();
  struct Case {
    const char* what;
    std::function<void(Universe&)> change;
    std::vector<std::string> lines;  // empty: the night is played
  } cases[] = {
      {"corporation deleted", [&](Universe& u) { u.corps[corp] = {}; }, {noCorp, gone}},
      {"traders renamed",
       [](Universe& u) {
         for (auto& t : u.users) {
           if (IsEmpireTrader(t)) t.LoginName.Set("PLAYER");
         }
       },
       {noTrader, gone}},
      {"traders deleted",
       [](Universe& u) {
         for (auto& t : u.users) {
           if (IsEmpireTrader(t)) t.InUse = 0;
         }
       },
       {noTrader, gone}},
      {"corporation renamed", [&](Universe& u) { u.corps[corp].Name.Set("THE OLD ONES"); }, {}},
  };
  auto backups = [&] {
    const fs::path b = dir.Path() / "GRAXBACK";
    return fs::exists(b) ? std::distance(fs::directory_iterator(b), fs::directory_iterator()) : 0;
  };
  for (const Case& c : cases) {
    Universe u = installed;
    c.change(u);
    u.Write(Tw());
    const auto host = fixture::Snapshot(Tw());
    const auto before = backups();
    const Result r = Graxians();
    const std::vector<std::string> lines = fixture::Lines(r.out);
    if (c.lines.empty()) {
      EXPECT_EQ(r.code, 0) << c.what << "\n" << r.out;
      EXPECT_EQ(Count(lines, M + " Finished..."), 1) << c.what;
      continue;
    }
    EXPECT_EQ(r.code, 1) << c.what << "\n" << r.out;
    EXPECT_NE(std::search(lines.begin(), lines.end(), c.lines.begin(), c.lines.end()), lines.end())
        << c.what << "\n"
        << r.out;
    EXPECT_TRUE(Has(Log(), "\xAF THE GRAXIANS are not in this universe")) << c.what;
    EXPECT_FALSE(Has(r.out, "Checking Day")) << c.what;
    EXPECT_EQ(fixture::Snapshot(Tw()), host) << c.what;
    EXPECT_EQ(backups(), before) << c.what;
  }

  // A new universe generated into the game's directory.
  ASSERT_EQ(RunIn(dir.Path(), "twgen", {"tw", "--sectors", "1000", "--seed", "8", "--quiet"}).code,
            0);
  const auto host = fixture::Snapshot(Tw());
  const auto before = backups();
  const Result r = Graxians();
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_EQ(Count(fixture::Lines(r.out), gone), 1) << r.out;
  EXPECT_EQ(fixture::Snapshot(Tw()), host);
  EXPECT_EQ(backups(), before);
}

// A destroyed trader gets his turns back only from graxturn: a night none could play says
// so, on the screen, in the log and on a quiet run's stderr, and still ends well.
TEST_F(GraxiansE2e, ANightWithoutTurnsIsSaidEvenToAQuietRun) {
  const std::string idle = "No empire trader had turns today: run graxturn before graxians";
  NoTurns();
  Split r = RunSplit(dir.Path(), "graxians", {"-q"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, M + " " + idle + "\n");
  EXPECT_TRUE(Has(Log(), "\xAF " + idle + "\r\n"));

  r = RunSplit(dir.Path(), "graxians", {});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Count(fixture::Lines(r.out), M + " " + idle), 1) << r.out;
  EXPECT_EQ(r.err, "");

  // The nightly routine: the turns back, then the day, which is played in silence.
  ASSERT_EQ(RunSplit(dir.Path(), "graxturn", {"-q"}).code, 0);
  r = RunSplit(dir.Path(), "graxians", {"-q"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
}

// Every empire trader destroyed two days ago: graxturn gives the turns back but not the
// days, so the night is idle by the death delay alone, which is said on the screen and in
// the log, and mailed to nobody.
TEST_F(GraxiansE2e, ANightHeldByTheDeathDelayDoesNotAskForGraxturn) {
  const std::string noTurns = "No empire trader had turns today";
  const std::string delayed =
      "No empire trader could play today: each is out of the game for the death delay";
  Universe u = Read();
  for (auto& t : u.users) {
    if (!IsEmpireTrader(t)) continue;
    t.Turns = 0;
    t.LastOnDay = static_cast<std::int16_t>(u.config.Today + 2);
  }
  u.Write(Tw());
  ASSERT_EQ(RunSplit(dir.Path(), "graxturn", {"-q"}).code, 0);

  Split r = RunSplit(dir.Path(), "graxians", {"-q"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(Has(Log(), "\xAF " + delayed + "\r\n"));

  r = RunSplit(dir.Path(), "graxians", {});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Count(fixture::Lines(r.out), M + " " + delayed), 1) << r.out;
  EXPECT_TRUE(Has(r.out, "cannot play for")) << r.out;
  EXPECT_FALSE(Has(r.out, noTurns)) << r.out;
  EXPECT_FALSE(Has(Log(), noTurns));
}

TEST_F(GraxiansE2e, HelpAndVersion) {
  const Result help = RunIn(dir.Path(), "graxians", {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("Usage: graxians", 0), 0u) << help.out;
  EXPECT_TRUE(Has(help.out, "\n  99   the space lanes could not be prepared")) << help.out;
  const Result version = RunIn(dir.Path(), "graxians", {"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("graxians (graxians) ", 0), 0u);
}

// Install, several restock days, uninstall: every sector has its old nebula name again, the
// ones the days converted included, and nothing of the empire is left.
TEST_F(GraxiansE2e, SeveralDaysThenUninstallGiveTheUniverseBack) {
  WriteSettings(dir.Path(), [](auto& s) { s.PlanetCreationOdds = 100; });
  NoTurns();
  const std::size_t installedLines = ReadUi(dir.Path() / "GRAXIANS.UI").size();
  for (const char* day : {"2026-12-22T02:00:00", "2026-12-23T02:00:00", "2026-12-24T02:00:00"}) {
    const Result r = Graxians(day);
    ASSERT_EQ(r.code, 0) << day << "\n" << r.out;
  }
  const std::vector<UiLine> ui = ReadUi(dir.Path() / "GRAXIANS.UI");
  ASSERT_EQ(ui.size(), installedLines + 3);
  const Universe played = Read();

  const Result remove = RunIn(dir.Path(), "graxunin", {});
  ASSERT_EQ(remove.code, 0) << remove.out;
  const Universe after = Read();
  const Universe& original = *original_;
  ASSERT_EQ(after.sectors.size(), original.sectors.size());
  for (std::size_t n = 1; n < after.sectors.size(); ++n) {
    EXPECT_EQ(after.sectors[n].Nebula.Get(), original.sectors[n].Nebula.Get()) << n;
    EXPECT_EQ(after.sectors[n].Warps, original.sectors[n].Warps) << n;
  }
  // A neutral-zone sector taken into the territory has two lines, the second naming the zone:
  // the first one's name must win.
  int fromNeutralZone = 0;
  for (std::size_t k = installedLines; k < ui.size(); ++k) {
    const auto n = static_cast<std::size_t>(ui[k].sector);
    fromNeutralZone += ui[k].nebula == "Graxian Neutral Zone";
    EXPECT_EQ(played.sectors[n].Nebula.Get(), kEmpireName) << n;
    EXPECT_TRUE(after.sectors[n].Beacon.Empty()) << n;
    EXPECT_EQ(after.sectors[n].FighterOwner, 0) << n;
  }
  EXPECT_GT(fromNeutralZone, 0);
  // No planet, trader or corporation of the empire is left; the players' are as they were.
  for (std::size_t n = 1; n < after.planets.size(); ++n) {
    const host::PlanetRecord& p = after.planets[n];
    EXPECT_FALSE(p.InUse == 1 && (p.CreatorName.Get() == kCouncil || p.Owner == owner)) << n;
  }
  for (std::size_t n = 1; n < after.users.size(); ++n) {
    EXPECT_FALSE(after.users[n].InUse == 1 && IsEmpireTrader(after.users[n])) << n;
    if (!IsEmpireTrader(played.users[n])) {
      EXPECT_EQ(after.users[n], original.users[n]) << n;
    }
  }
  for (std::size_t n = 1; n < after.corps.size(); ++n) {
    EXPECT_NE(after.corps[n].Name.Get(), kCouncil) << n;
  }
  for (const char* gone : {"GRAXIANS.DAT", "GRAXIANS.UI", "FEDSPACE.DAT", "0&9PORTS.DAT"}) {
    EXPECT_FALSE(fs::exists(dir.Path() / gone)) << gone;
  }
  // The history stays, the record of the season that ended; the next installation starts the
  // next season in it.
  EXPECT_EQ(HistoryCount(dir.Path(), "SELECT count(*) FROM days WHERE season = 1"), 3);
  const Result again = RunIn(dir.Path(), "graxinst", {});
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(HistoryCount(dir.Path(), "SELECT count(*) FROM seasons"), 2);
  EXPECT_EQ(HistoryCount(dir.Path(), "SELECT max(season) FROM seasons"), 2);
}

// A real day: the traders play too, on the same universe, several days running.
TEST_F(GraxiansE2e, FullDaysWithTheTradersEndInOrder) {
  for (const char* day : {"2026-12-22T02:00:00", "2026-12-23T02:00:00"}) {
    const Result r = Graxians(day);
    ASSERT_EQ(r.code, 0) << day << "\n" << r.out;
    const std::vector<std::string> lines = fixture::Lines(r.out);
    EXPECT_EQ(Count(lines, M + " Finished..."), 1) << day;
    EXPECT_EQ(Count(lines, M + " Restocking THE GRAXIAN HIGH COUNCIL's Sector Defenses..."), 1);
  }
  const Result remove = RunIn(dir.Path(), "graxunin", {});
  ASSERT_EQ(remove.code, 0) << remove.out;
  const Universe after = Read();
  for (std::size_t n = 1; n < after.sectors.size(); ++n) {
    EXPECT_EQ(after.sectors[n].Nebula.Get(), original_->sectors[n].Nebula.Get()) << n;
  }
}

}  // namespace
