#pragma once
// The empire's traders as the installer creates them: commander, ship name and home planet by
// roster row, and the login names that mark them.
#include <array>
#include <string>
#include <string_view>

#include "empire/names.h"

namespace empire {

struct RosterRow {
  std::string_view commander;   // up to 16 characters
  std::string_view shipPrefix;  // up to 10 characters, the ship's record number follows
  std::string_view homePlanet;  // up to 20 characters; the last two rows have none
};
extern const std::array<RosterRow, kMaxEmpireTraders> kRoster;

// The home planets are those of the first rows.
inline constexpr int kHomePlanets = 4;

// "GRAXIAN" and the row number (1 to 6).
std::string LoginNameOf(int row);

}  // namespace empire
