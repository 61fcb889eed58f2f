#pragma once
// A crafted universe with the empire in place as an installation leaves it (GRAXIANS.INI,
// GRAXIANS.DAT and the navigation files beside the host files), and the built programs run in
// it the way cron runs them: stdin not a terminal, output to a file, seed and clock fixed, and
// a watchdog that ends a run that does not end by itself.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings.h"
#include "host/records.h"
#include "support/exec.h"
#include "support/lines.h"
#include "support/settings_file.h"
#include "support/universe.h"

namespace crafted {

namespace fs = std::filesystem;

inline constexpr int kCorp = 3;
inline constexpr std::int16_t kEmpire = -13;
inline constexpr int kTrader = 1;
inline constexpr int kShip = 1;
inline constexpr int kToday = 800;
// Seconds a run may take before it counts as hung.
inline constexpr unsigned kWatchdog = 120;

struct Result {
  int code = -1;   // -1: ended by a signal
  int signal = 0;  // SIGALRM: the watchdog ended a run that hung
  std::string out;
};

inline Result RunIn(const fs::path& dir, const std::string& program,
                    const std::vector<std::string>& args = {}, std::uint64_t seed = 42) {
  const fs::path outFile = dir / ".out";
  const fixture::Ended ended = fixture::RunBuilt(
      {.dir = dir,
       .program = program,
       .args = args,
       .env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "GRAXIANS_SEED=" + std::to_string(seed),
               "GRAXIANS_CLOCK=2026-12-22T13:07:00"},
       .out = outFile,
       .watchdog = kWatchdog});  // a run that hangs is killed
  Result r;
  r.code = ended.code;
  r.signal = ended.signal;
  r.out = fixture::ReadBytes(outFile);
  fs::remove(outFile);
  return r;
}

// GRAXIANS.INI for a day that plays the traders only: no upkeep, no drops, no photons, no
// starport destruction, no sound; 20 turns a day.
inline foundation::EditorSettings TraderDaySettings() {
  foundation::EditorSettings s;
  s.PathToTW = ".";
  s.ANSIInLog = "N";
  s.EnableSound = "N";
  s.DaysToRun = "1234567";
  s.DaysToRestock = "";
  s.AllowFighterMineDrop = "N";
  s.AllowPhotons = "N";
  s.AllowPortDestruction = "N";
  s.TurnsPerDay = 20;
  return s;
}

inline void WriteSettings(const fs::path& dir, const foundation::EditorSettings& s) {
  fixture::WriteSettingsFile(dir, s);
}

// The module's files beside the host files: the home sector and corporation, the lanes and
// the special ports they were computed for.
inline void WriteModuleFiles(const fs::path& dir, const fixture::Universe& u, int home,
                             const std::vector<int>& lanes = {}) {
  fixture::WriteBytes(dir / "GRAXIANS.DAT",
                      std::to_string(home) + "\r\n" + std::to_string(kCorp) + "\r\n");
  fixture::WriteBytes(dir / "MAXHOPS.DAT", " 45\r\n");
  std::string fed;
  for (int s : lanes) fed += std::to_string(s) + "\r\n";
  fixture::WriteBytes(dir / "FEDSPACE.DAT", fed);
  std::string ports;
  for (std::int16_t p : u.config.SpecialPortSectors) {
    std::string n = std::to_string(p);
    ports += std::string(4 - n.size(), ' ') + n + "\r\n";
  }
  fixture::WriteBytes(dir / "0&9PORTS.DAT", ports);
}

// Sectors 1..n with two-way `links`; the empire corporation 3; trader 1 (GRAXIAN1) in
// `sector` with ship 1 of `shipClass`, last played yesterday.
inline fixture::Universe Universe(int sectors, std::initializer_list<std::pair<int, int>> links,
                                  int sector, int shipClass, int turns = 20) {
  fixture::Universe u(sectors, 8, 6, 4);
  for (auto [a, b] : links) u.Link(a, {b});
  u.corps[kCorp].Name.Set("THE GRAXIAN HIGH COUNCIL");
  u.corps[kCorp].CeoName.Set("Graxian Warlord");
  host::UserRecord& t = u.Trader(kTrader, "Graxian Warlord", "GRAXIAN1", kCorp);
  t.Sector = static_cast<std::int16_t>(sector);
  t.Ship = kShip;
  t.Turns = static_cast<std::int16_t>(turns);
  t.LastOnDay = kToday - 1;
  host::ShipRecord& s = u.ships[kShip];
  s.Name.Set("Dal'kesh-1");
  s.InUse = 1;
  s.ShipClass = static_cast<std::uint8_t>(shipClass);
  s.Sector = static_cast<std::int16_t>(sector);
  s.Owner = kEmpire;
  return u;
}

// A player's ship n of class 1 in `sector`.
inline host::ShipRecord& Ship(fixture::Universe& u, int n, int owner, int sector, int limpet = 0) {
  host::ShipRecord& s = u.ships[static_cast<std::size_t>(n)];
  s.Name.Set("Wanderer");
  s.InUse = 1;
  s.ShipClass = 1;
  s.Sector = static_cast<std::int16_t>(sector);
  s.Owner = static_cast<std::int16_t>(owner);
  s.LimpetOwner = static_cast<std::int16_t>(limpet);
  s.Fighters = 10;
  return s;
}

// The lines of a CR LF text.
using fixture::Lines;

inline bool HasLine(const std::string& text, std::string_view line) {
  for (const std::string& l : Lines(text)) {
    if (l == line) return true;
  }
  return false;
}

inline int Count(const std::string& text, std::string_view piece) {
  int n = 0;
  for (const std::string& l : Lines(text)) n += l.find(piece) != std::string::npos ? 1 : 0;
  return n;
}

// One installed module directory; the host files live in it too (PathToTW ".").
class Empire {
 public:
  Empire(const fixture::Universe& u, int home, const foundation::EditorSettings& settings,
         const std::vector<int>& lanes = {}) {
    u.Write(Dir());
    WriteSettings(Dir(), settings);
    WriteModuleFiles(Dir(), u, home, lanes);
  }
  const fs::path& Dir() const { return dir_.Path(); }

  // One run of graxians; its log lines (CP437, no colour codes) are kept per run.
  Result Run(std::uint64_t seed = 42) {
    fs::remove(Dir() / "GRAXIANS.LOG");
    Result r = RunIn(Dir(), "graxians", {}, seed);
    log_ = fixture::ReadBytes(Dir() / "GRAXIANS.LOG");
    return r;
  }
  const std::string& Log() const { return log_; }

  fixture::Universe Read() const {
    fixture::Universe u(0, 0, 0, 0, 0);
    u.Read(Dir());
    return u;
  }
  // The host's next day.
  void NextDay() {
    fixture::Universe u = Read();
    ++u.config.Today;
    fixture::WriteBytes(Dir() / "TWCFIG.DAT",
                        fixture::EncodeAll(std::vector<host::GameConfigRecord>{u.config}));
  }
  void Change(const std::function<void(fixture::Universe&)>& edit) {
    fixture::Universe u = Read();
    edit(u);
    u.Write(Dir());
  }

 private:
  fixture::TempDir dir_;
  std::string log_;
};

}  // namespace crafted
