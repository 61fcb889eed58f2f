/*
 * Answers lookups by number into the game's fixed names and figures, which are held in constant
 * arrays. The ship class entries are reached through functions only, while the name lists and
 * citadel tables can also be read directly as arrays. Single-table lookups share one
 * bounds-checked template, and a citadel requirement is gathered from five parallel tables at the
 * same row and column. Records store the positions as numbers, so moving a row changes what
 * existing records mean. Nothing here changes while the program runs, so the calls need no order.
 */
#include "host/tables.h"

namespace host {

namespace {

// Takes the columns in the order of the heading above the table, so each row reads as one line of
// numbers. Neighbouring arguments convert into each other silently: two swapped values would still
// compile and give a wrong ship. Being constexpr, it runs while compiling, and the odds become
// Real48 there.
constexpr ShipClassEntry Entry(std::uint8_t holds, std::int32_t fighters, std::int32_t shields,
                               std::int16_t armid, std::int16_t c12, std::int16_t c14,
                               std::uint8_t c16, std::uint8_t c17, std::uint8_t c18,
                               std::uint8_t c19, std::uint8_t turns, double odds) {
  ShipClassEntry e;
  e.MaxHolds = holds;
  e.MaxFighters = fighters;
  e.MaxShields = shields;
  e.MaxArmidMines = armid;
  e.C12 = c12;
  e.C14 = c14;
  e.C16 = c16;
  e.C17 = c17;
  e.C18 = c18;
  e.C19 = c19;
  e.TurnsPerWarp = turns;
  e.OffensiveOdds = Real48::FromDouble(odds);
  return e;
}

// clang-format off
constexpr std::array<ShipClassEntry, kShipClassCount> kShipClasses = {{
    //     0       2      6    10   12  14 16 17 18 19  22   27
    Entry(  1,      1,    30,   0,   0,  0, 0, 0, 0, 0,  3, 1.0),  // escape pod
    Entry( 75,   2500,   400,  50,  50,  5, 1, 0, 1, 0,  3, 1.0),
    Entry( 25,    250,   100,   0,  10,  0, 1, 0, 1, 0,  2, 2.0),
    Entry( 60,   5000,   400,   5,   5,  0, 0, 0, 0, 1,  3, 1.3),
    Entry( 80,  10000,   750,  25,  50,  1, 1, 0, 1, 0,  4, 1.6),
    Entry( 85,  20000,  1500, 100, 100, 10, 1, 1, 1, 0,  3, 1.2),
    Entry(250,    200,   500,   0,  10,  5, 0, 0, 1, 0,  6, 0.6),
    Entry(125,    400,  1000,   1,  20,  2, 1, 0, 1, 0,  4, 0.8),
    Entry( 65,    300,   500,   2,  20,  2, 1, 0, 1, 0,  2, 0.8),
    Entry(150,  50000,  2000, 125, 150, 10, 1, 1, 1, 1,  4, 1.5),
    Entry( 50,  10000,  3000,   5,   5,  1, 1, 1, 0, 0,  3, 1.2),
    Entry( 73,   5000,  2000,  50,  50,  5, 1, 0, 1, 0,  3, 1.4),
    Entry( 80,   5000,   750,  25,  50,  2, 1, 0, 1, 0,  3, 1.4),
    Entry( 60,    750,   750,   5,  20,  1, 1, 0, 1, 0,  2, 1.1),
    Entry( 50,   2500,  4000,  50,  10,  1, 1, 0, 1, 0,  4, 1.0),
    Entry(150,    300,   600,   0,  20,  1, 1, 0, 1, 0,  4, 0.5),
    Entry( 40, 100000,  4000, 200, 100, 20, 1, 0, 1, 0, 15, 1.2),
    Entry( 50,   3000,   200,  10,   5,  0, 0, 0, 0, 0,  2, 1.0),
    Entry( 75,   8000,   800,  25,  15,  3, 1, 0, 0, 0,  3, 1.2),
    Entry(100,  15000,  1000,  50,  25,  6, 1, 0, 1, 1,  4, 1.4),
}};
// clang-format on

template <class T, std::size_t N>
std::optional<T> At(const std::array<T, N>& table, int k) {
  // k is tested while still signed, then against N, so the index below cannot leave the array.
  // With the 20 ship classes, 19 is answered, while 20 and -1 give nullopt. The answer is a copy
  // of the element.
  if (k < 0 || static_cast<std::size_t>(k) >= N) return std::nullopt;
  return table[static_cast<std::size_t>(k)];
}

}  // namespace

// Must stay in step with the rows of kShipClasses and with kStoredClassNames: class 1 is the
// Merchant Cruiser in all three.
const std::array<std::string_view, kShipClassCount> kShipClassNames = {
    "*** Escape Pod ***",  "Merchant Cruiser",   "Scout Marauder",     "Missile Frigate",
    "BattleShip",          "Corporate FlagShip", "Colonial Transport", "CargoTran",
    "Merchant Freighter",  "Imperial StarShip",  "Havoc GunStar",      "StarMaster",
    "Constellation",       "T'Khasi Orion",      "Tholian Sentinel",   "Taurean Mule",
    "Interdictor Cruisor", "Assault Trader",     "Battle Cruiser",     "Dreadnought",
};

// The trailing blanks are part of the value, so a comparison with a name from kShipClassNames
// fails unless they are trimmed. "Interdictor Cruisor" fills all 19 characters and has no blank.
const std::array<std::string_view, kShipClassCount> kStoredClassNames = {
    "*** Escape Pod *** ", "Merchant Cruiser   ", "Scout Marauder     ", "Missile Frigate    ",
    "BattleShip         ", "Corporate FlagShip ", "Colonial Transport ", "CargoTran          ",
    "Merchant Freighter ", "Imperial StarShip  ", "Havoc GunStar      ", "StarMaster         ",
    "Constellation      ", "T'Khasi Orion     ",  "Tholian Sentinel   ", "Taurean Mule       ",
    "Interdictor Cruisor", "Assault Trader     ", "Battle Cruiser     ", "Dreadnought        ",
};

const std::array<std::string_view, kPlanetTypeCount> kPlanetTypeNames = {
    "Earth Type", "Desert Wasteland", "Oceanic",          "Mountainous",
    "Glacial",    "Volcanic",         "Vaporous/Gaseous",
};

// From 1 up, the stored level is one more than the level shown: stored 2 reads "Level 1", stored 7
// "Level 6". Stored 0 and 1 both read "Level 0" and "None", so the text cannot be turned back into
// the stored number.
const std::array<CitadelLevelName, kMaxCitadelLevel + 1> kCitadelLevelNames = {{
    {"Level 0", "None"},
    {"Level 0", "None"},
    {"Level 1", "Unarmed Citadel"},
    {"Level 2", "Armed Citadel"},
    {"Level 3", "Armed Citadel with Sector Attack"},
    {"Level 4", "Armed/Sector Attack/Planetary Transwarp"},
    {"Level 5", "Armed/Sector Attack/Transwarp/Shields"},
    {"Level 6", "Armed/Sector Attack/Transwarp/Shields/Interdictor"},
}};

// The order follows kDefensiveFighters, kTollFighters and kOffensiveFighters (0, 1, 2).
const std::array<FighterModeName, kFighterModeCount> kFighterModeNames = {{
    {"Defending", "defensive"},
    {"Charging Toll", "toll"},
    {"Attacking", "offensive"},
}};

// The order follows kNoScanner, kDensityScanner and kHolographicScanner (0, 1, 2).
const std::array<std::string_view, kScannerCount> kScannerNames = {"None", "Density Scanner",
                                                                   "Holographic Scanner"};

// clang-format off
const CitadelTable kCitadelFuelOre = {{
    {300, 200, 500, 1000, 300, 1000},
    {400, 300, 600, 700, 300, 700},
    {500, 200, 600, 700, 300, 700},
    {150, 200, 600, 1000, 300, 1000},
    {400, 300, 600, 700, 300, 700},
    {500, 300, 1200, 2000, 3000, 2000},
    {1200, 300, 500, 500, 200, 500},
}};
const CitadelTable kCitadelOrganics = {{
    {200, 50, 250, 1200, 400, 1200},
    {300, 80, 400, 900, 400, 900},
    {200, 50, 400, 900, 400, 900},
    {100, 50, 250, 1200, 400, 1200},
    {300, 80, 400, 900, 400, 900},
    {300, 100, 400, 2000, 1200, 2000},
    {400, 100, 500, 200, 200, 200},
}};
const CitadelTable kCitadelEquipment = {{
    {250, 250, 500, 1000, 2000, 1000},
    {600, 400, 650, 800, 1000, 1600},
    {400, 300, 650, 800, 1000, 1600},
    {150, 250, 700, 1000, 1000, 2000},
    {600, 400, 650, 700, 1000, 1400},
    {600, 400, 1500, 2500, 2000, 5000},
    {2500, 400, 2000, 600, 600, 1200},
}};
// The figures do not rise steadily: type 1 needs 8000 colonists in column 5 but 7000 in column 6.
// Each cell must be looked up, not worked out from its neighbours.
const CitadelTable kCitadelColonists = {{
    {1000, 2000, 4000, 6000, 6000, 6000},
    {1000, 2400, 4400, 7000, 8000, 7000},
    {1400, 2400, 4400, 7000, 8000, 7000},
    {400, 1400, 3600, 5600, 7000, 5600},
    {1000, 2400, 4400, 6600, 9000, 6600},
    {800, 1600, 4400, 7000, 10000, 7000},
    {3000, 3000, 8000, 6000, 8000, 6000},
}};
// The longest time is 18 days (type 5, column 6), which lets InitialCitadelDays narrow a value to
// 16 bits without loss.
const CitadelTable kCitadelDays = {{
    {4, 4, 5, 10, 5, 15},
    {6, 5, 8, 5, 4, 8},
    {6, 5, 8, 5, 4, 8},
    {2, 5, 5, 8, 5, 12},
    {5, 5, 7, 5, 4, 8},
    {4, 5, 8, 12, 5, 18},
    {8, 4, 5, 5, 4, 8},
}};
// clang-format on

const std::array<ShipClassEntry, kShipClassCount>& ShipClassTable() {
  return kShipClasses;
}

std::optional<ShipClassEntry> ShipClassAt(int k) {
  return At(kShipClasses, k);
}

// Returns a reference into the constant table, so it stays valid for the whole run and there is no
// empty case to handle. A caller that must tell a bad class from a real escape pod needs
// ShipClassAt, since both give entry 0 here.
const ShipClassEntry& ShipClassOrPod(int k) {
  if (k < 0 || k >= kShipClassCount) return kShipClasses[kEscapePodClass];
  return kShipClasses[static_cast<std::size_t>(k)];
}

std::optional<std::string_view> ShipClassNameAt(int k) {
  return At(kShipClassNames, k);
}
std::optional<std::string_view> StoredClassNameAt(int k) {
  return At(kStoredClassNames, k);
}
std::optional<std::string_view> PlanetTypeNameAt(int type) {
  return At(kPlanetTypeNames, type);
}
std::optional<CitadelLevelName> CitadelLevelNameAt(int stored) {
  return At(kCitadelLevelNames, stored);
}
std::optional<FighterModeName> FighterModeNameAt(int mode) {
  return At(kFighterModeNames, mode);
}
std::optional<std::string_view> ScannerNameAt(int scanner) {
  return At(kScannerNames, scanner);
}

// Both numbers are checked before any table is touched, then the same cell is read from all five.
// Type 0, column 1 gives 300 fuel ore, 200 organics, 250 equipment, 1000 colonists and 4 days.
std::optional<CitadelRequirement> CitadelRequirementAt(int planetType, int column) {
  if (planetType < 0 || planetType >= kPlanetTypeCount) return std::nullopt;
  // Columns count from 1, so 0 is refused as well as 7; without this, column - 1 would wrap to a
  // huge index for 0.
  if (column < 1 || column > kCitadelColumns) return std::nullopt;
  const auto t = static_cast<std::size_t>(planetType);
  const auto c = static_cast<std::size_t>(column - 1);
  CitadelRequirement r;
  r.FuelOre = kCitadelFuelOre[t][c];
  r.Organics = kCitadelOrganics[t][c];
  r.Equipment = kCitadelEquipment[t][c];
  r.Colonists = kCitadelColonists[t][c];
  r.Days = kCitadelDays[t][c];
  return r;
}

}  // namespace host
