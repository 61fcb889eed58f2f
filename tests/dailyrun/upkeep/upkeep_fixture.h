#pragma once
// A small installed empire for the upkeep's tests: sectors 1 to 20 in a chain, the territory
// 5 (home), 6 and 7 of corporation 3, and the helpers to read a day's lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/records.h"
#include "support/day.h"
#include "support/lines.h"

namespace upkeep {

inline constexpr std::int16_t kHome = 5;
inline constexpr std::int16_t kCorp = 3;
inline constexpr std::int16_t kEmpire = -13;
inline constexpr std::string_view kTerritory = "Graxian Empire";
inline constexpr std::string_view kCouncil = "THE GRAXIAN HIGH COUNCIL";

// The marker as the plain console draws it.
inline const std::string M = "\xC2\xBB";

inline fixture::Universe Empire(int planets = 8) {
  fixture::Universe u(20, 6, 4, planets);
  for (int s = 1; s < 20; ++s) u.Link(s, {s + 1});
  u.Nebula({5, 6, 7}, kTerritory);
  u.config.MaxPlanetsPerSector = 5;
  return u;
}

inline host::PlanetRecord& Planet(fixture::Universe& u, int n, std::string_view name, int sector,
                                  std::int16_t owner, std::string_view creator = kCouncil) {
  host::PlanetRecord& p = u.planets[static_cast<std::size_t>(n)];
  p.Name.Set(name);
  p.CreatorName.Set(creator);
  p.Sector = static_cast<std::int16_t>(sector);
  p.Owner = owner;
  p.InUse = 1;
  return p;
}

// The plain lines of a screen text.
using fixture::Lines;

}  // namespace upkeep
