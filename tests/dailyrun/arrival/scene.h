#pragma once
// One arrival over a small universe: the empire trader Tarvek with his Merchant Cruiser in
// sector 5, a few players, and after the step the universe as written and the status lines
// as logged.
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dailyrun/day.h"
#include "host/stamps.h"
#include "support/day.h"
#include "support/lines.h"

namespace scene {

inline constexpr int kSector = 5;
inline constexpr int kHome = 2;
inline constexpr int kCorp = 7;      // the empire corporation
inline constexpr int kEmpire = -17;  // its owner code
inline constexpr int kTrader = 1;    // Tarvek, GRAXIAN1
inline constexpr int kShip = 1;      // his ship
inline constexpr int kAlice = 2;     // corporation 3, alignment 5000
inline constexpr int kBob = 3;       // no corporation
inline constexpr int kCarol = 4;     // corporation 3
inline constexpr int kGuild = -13;   // corporation 3's owner code

// Nothing that is left to chance fires unless a test asks for it.
inline foundation::ModuleSettings QuietSettings() {
  foundation::ModuleSettings s = fixture::DaySettings();
  s.AllowPhotons = true;
  s.AllowMineDisruptors = true;
  s.AllowFighterMineDrop = false;
  s.AllowPortDestruction = true;
  s.DestroyPortOdds = 0;
  s.FindCloakedPlayerOdds = 0;
  s.AllowClaimPlanets = true;
  s.AllowDestroyPlanets = false;
  s.UseDeathDelay = true;
  return s;
}

class Arrival {
 public:
  Arrival() : universe(12, 6, 6, 6, 3) {
    host::UserRecord& t = universe.Trader(kTrader, "Tarvek   ", "GRAXIAN1", kCorp);
    t.Sector = kSector;
    t.Ship = kShip;
    t.Turns = 100;
    t.Alignment = -200;
    t.Experience = 1000;
    Ship(kShip, kEmpire, 1, 500, 100).Name.Set("Dal'kesh-1");
    universe.Trader(kAlice, "Alice", "alice", 3).Alignment = 5000;
    universe.Trader(kBob, "Bob", "bob");
    universe.Trader(kCarol, "Carol", "carol", 3);
    universe.corps[3].Name.Set("Star Guild");
    universe.Nebula({kSector}, "Orion");
  }

  host::ShipRecord& Ship(int n, int owner, int shipClass, int fighters, int shields) {
    host::ShipRecord& s = universe.ships[static_cast<std::size_t>(n)];
    s.InUse = 1;
    s.Sector = kSector;
    s.Owner = static_cast<std::int16_t>(owner);
    s.ShipClass = static_cast<std::uint8_t>(shipClass);
    s.Fighters = fighters;
    s.Shields = shields;
    return s;
  }
  host::PlanetRecord& Planet(int n, int owner, std::string_view name) {
    host::PlanetRecord& p = universe.planets[static_cast<std::size_t>(n)];
    p.InUse = 1;
    p.Sector = kSector;
    p.Owner = static_cast<std::int16_t>(owner);
    p.Name.Set(name);
    p.CreatorName.Set("Alice");
    return p;
  }
  host::SectorRecord& Here() { return universe.sectors[kSector]; }
  host::ShipRecord& OurShip() { return universe.ships[kShip]; }

  // Opens the universe; the trader buffer holds Tarvek as the movement leaves it.
  dailyrun::DayContext& Start(std::uint64_t seed = 11) {
    day.emplace(universe, kHome, kCorp, settings, seed);
    foundation::Console& console = day->engine().console;
    console.Log().SetANSIInLog(ansi);
    console.OpenLog(day->Dir() / "T.LOG", true, "", "");
    dailyrun::DayContext& ctx = day->ctx();
    ctx.Files().ReadUser(kTrader, ctx.user);
    return ctx;
  }
  dailyrun::DayContext& ctx() { return day->ctx(); }

  // Tarvek's hop into sector 5, for a test that plays its steps by hand.
  dailyrun::Arrival Hop() {
    return dailyrun::Arrival(ctx(), dailyrun::TraderNo{kTrader}, dailyrun::SectorNo{kSector});
  }
  // The arrival of Tarvek in sector 5 (its strength as it ended in `strength`), then Finish().
  void Arrive(std::uint64_t seed = 11) {
    Start(seed);
    strength =
        dailyrun::ArriveInSector(ctx(), dailyrun::TraderNo{kTrader}, dailyrun::SectorNo{kSector})
            .strength;
    Finish();
  }

  // Reads back what the step wrote: the host files into `after`, the status lines into
  // `lines`. The buffers of ctx() stay as the step left them.
  void Finish() {
    foundation::Console& console = day->engine().console;
    console.CloseLog();
    day->engine().Files().CloseAll();
    after.Read(day->Dir());
    day->engine().Files().OpenAll();
    lines = fixture::Lines(fixture::ReadBytes(day->Dir() / "T.LOG"));
  }

  bool Logged(std::string_view line) const {
    for (const std::string& l : lines) {
      if (l == line) return true;
    }
    return false;
  }
  // The logged lines that contain `part`.
  std::vector<std::string> LinesWith(std::string_view part) const {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      if (l.find(part) != std::string::npos) out.push_back(l);
    }
    return out;
  }
  std::vector<host::MessageRecord> MessagesTo(int n) const {
    std::vector<host::MessageRecord> out;
    for (std::size_t i = 1; i < after.messages.size(); ++i) {
      if (after.messages[i].ToUser == n) out.push_back(after.messages[i]);
    }
    return out;
  }
  std::vector<std::string> Journal() const {
    std::vector<std::string> out;
    for (const host::JournalRecord& j : after.journal) out.push_back(j.Text.Get());
    return out;
  }
  std::string Date() const { return host::DateStamp(universe.config.Today); }

  const host::UserRecord& TraderAfter() const { return after.users[kTrader]; }
  const host::ShipRecord& ShipAfter() const { return after.ships[kShip]; }
  const host::SectorRecord& SectorAfter() const { return after.sectors[kSector]; }

  foundation::ModuleSettings settings = QuietSettings();
  bool ansi = false;
  fixture::Universe universe;
  fixture::Universe after{0, 0, 0, 0, 0};
  std::vector<std::string> lines;
  std::int32_t strength = 0;
  std::optional<fixture::Day> day;
};

// A status line of the arrival: `indent` blanks, the marker, a blank and the text.
inline std::string Line(int indent, std::string_view text) {
  return std::string(static_cast<std::size_t>(indent), ' ') + "\xAF " + std::string(text);
}

// The colour codes of the notices.
inline const std::string c2 = "~c~i", c5 = "~f~i", c11 = "~G~i", c12 = "~B~i", c14 = "~D~i",
                         c140 = "~B~8";
inline const std::string kTime = "01:07:00 PM";

}  // namespace scene
