#pragma once
// Small universes for one empire trader: trader 1 of corporation 3 (owner code -13) with
// ship 1, on maps where the way he goes is forced, and the day's buffers loaded with him.
#include <sstream>
#include <string>
#include <vector>

#include "dailyrun/day.h"
#include "foundation/run_log.h"
#include "support/day.h"
#include "support/lines.h"

namespace traders {

inline constexpr int kCorp = 3;
inline constexpr std::int16_t kEmpire = -13;
inline constexpr dailyrun::TraderNo kTrader{1};
inline constexpr int kShip = 1;
// Scout Marauder: two turns a warp.
inline constexpr int kCostTwo = 2;

// Settings under which an arrival in an empty sector changes nothing.
inline foundation::ModuleSettings QuietSettings() {
  foundation::ModuleSettings s = fixture::DaySettings();
  s.AllowFighterMineDrop = false;
  s.AllowPhotons = false;
  return s;
}

// Sectors 1..n; `links` are two-way warps.
inline fixture::Universe Map(int sectors, std::initializer_list<std::pair<int, int>> links,
                             int users = 4, int ships = 4) {
  fixture::Universe u(sectors, users, ships, 2);
  for (auto [a, b] : links) u.Link(a, {b});
  return u;
}

// Trader 1 in `sector` with ship 1 of `shipClass`, last played yesterday.
inline host::UserRecord& PlaceTrader(fixture::Universe& u, int sector, int shipClass, int turns) {
  host::UserRecord& t = u.Trader(kTrader, "Graxian Warlord ", "GRAXIAN1", kCorp);
  t.Sector = static_cast<std::int16_t>(sector);
  t.Ship = kShip;
  t.Turns = static_cast<std::int16_t>(turns);
  t.LastOnDay = static_cast<std::int16_t>(u.config.Today - 1);
  host::ShipRecord& s = u.ships[kShip];
  s.Name.Set("Dal'kesh-1");
  s.InUse = 1;
  s.ShipClass = static_cast<std::uint8_t>(shipClass);
  s.Sector = static_cast<std::int16_t>(sector);
  s.Owner = kEmpire;
  // Strong enough to win the fights of the tests' sectors.
  s.Fighters = 20000;
  s.Shields = 1000;
  return t;
}

// A player's ship `n` owned by `owner` in `sector`, carrying a Limpet of `limpet`.
inline host::ShipRecord& PlaceShip(fixture::Universe& u, int n, int owner, int sector, int limpet) {
  host::ShipRecord& s = u.ships[static_cast<std::size_t>(n)];
  s.Name.Set("Prey");
  s.InUse = 1;
  s.ShipClass = 1;
  s.Sector = static_cast<std::int16_t>(sector);
  s.Owner = static_cast<std::int16_t>(owner);
  s.LimpetOwner = static_cast<std::int16_t>(limpet);
  return s;
}

// The fixture's day with its run log open, so that every status line can be read whole (the
// screen wraps at 80 columns), as the log keeps it: CP437, no colour codes.
class Day : public fixture::Day {
 public:
  Day(const fixture::Universe& universe, std::int16_t home,
      foundation::ModuleSettings settings = QuietSettings(), std::uint64_t seed = 11)
      : fixture::Day(universe, home, kCorp, settings, seed) {
    foundation::RunLog& log = engine().console.Log();
    log.SetANSIInLog(false);
    log.Open(Dir() / "TRADERS.LOG", true, "12/22/26", "01:07:00 PM");
  }
  // The lines logged so far; the log goes on afterwards.
  std::string Log() {
    foundation::RunLog& log = engine().console.Log();
    log.Close();
    std::string text = fixture::ReadBytes(Dir() / "TRADERS.LOG");
    log.Open(Dir() / "TRADERS.LOG", false, "12/22/26", "01:07:00 PM");
    return text;
  }
};

// The trader and his ship into the shared buffers, as the trader loop leaves them.
inline void Load(fixture::Day& day) {
  day.ctx().Files().ReadUser(kTrader, day.ctx().user);
  dailyrun::ReadOwnShip(day.ctx());
}

using fixture::Lines;

// How many lines hold `piece`.
inline int Count(const std::string& text, std::string_view piece) {
  int n = 0;
  for (const std::string& l : Lines(text)) n += l.find(piece) != std::string::npos ? 1 : 0;
  return n;
}

inline bool HasLine(const std::string& text, std::string_view line) {
  for (const std::string& l : Lines(text)) {
    if (l == line) return true;
  }
  return false;
}

}  // namespace traders
