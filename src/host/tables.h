#pragma once
// The host game's constant tables: ship classes, planet types, citadel levels, fighter modes,
// scanners and the citadel requirements. A number read from a file is never used as an index
// directly: the *At accessors answer std::nullopt outside their table.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/codec.h"

namespace host {

// One entry of the ship class table; the unnamed columns are named by their column offset.
struct ShipClassEntry {
  std::uint8_t MaxHolds = 0;       // column 0
  std::int32_t MaxFighters = 0;    // column 2
  std::int32_t MaxShields = 0;     // column 6
  std::int16_t MaxArmidMines = 0;  // column 10
  std::int16_t C12 = 0;            // copied into ShipRecord.U129
  std::int16_t C14 = 0;            // low byte copied into ShipRecord.U118
  std::uint8_t C16 = 0;            // not 0: a new ship gets the holographic scanner
  std::uint8_t C17 = 0;            // copied into ShipRecord.U114
  std::uint8_t C18 = 0;            // copied into ShipRecord.U140
  std::uint8_t C19 = 0;            // copied into ShipRecord.PhotonMissiles
  std::uint8_t TurnsPerWarp = 0;   // column 22
  Real48 OffensiveOdds;            // column 27

  friend bool operator==(const ShipClassEntry&, const ShipClassEntry&) = default;
};

inline constexpr int kShipClassCount = 20;
inline constexpr int kEscapePodClass = 0;

// Entries 0 to 19, indexed by ShipRecord.ShipClass.
const std::array<ShipClassEntry, kShipClassCount>& ShipClassTable();
// The entry of class k, or nullopt when k is not 0 to 19.
std::optional<ShipClassEntry> ShipClassAt(int k);
// The entry of class k; a class outside 0 to 19 (a damaged record) reads as the escape pod.
const ShipClassEntry& ShipClassOrPod(int k);

// Class names as shown ("*** Escape Pod ***", "Merchant Cruiser", ...).
extern const std::array<std::string_view, kShipClassCount> kShipClassNames;
// Class names as stored: padded with blanks to 19 characters, class 13 to 18.
extern const std::array<std::string_view, kShipClassCount> kStoredClassNames;
std::optional<std::string_view> ShipClassNameAt(int k);
std::optional<std::string_view> StoredClassNameAt(int k);

// Planet types 0 to 6 (PlanetRecord.PlanetType), the rows of the citadel tables.
inline constexpr int kPlanetTypeCount = 7;
extern const std::array<std::string_view, kPlanetTypeCount> kPlanetTypeNames;
std::optional<std::string_view> PlanetTypeNameAt(int type);

// Stored citadel levels 0 to 7 (PlanetRecord.CitadelLevel).
inline constexpr int kMaxCitadelLevel = 7;
struct CitadelLevelName {
  std::string_view Level;    // "Level 0" .. "Level 6"
  std::string_view Citadel;  // "None", "Unarmed Citadel", ...
};
extern const std::array<CitadelLevelName, kMaxCitadelLevel + 1> kCitadelLevelNames;
std::optional<CitadelLevelName> CitadelLevelNameAt(int stored);

// Fighter modes (SectorRecord.FighterMode).
struct FighterModeName {
  std::string_view Name;  // "Defending", "Charging Toll", "Attacking"
  std::string_view Kind;  // "defensive", "toll", "offensive"
};
inline constexpr int kFighterModeCount = 3;
inline constexpr std::uint8_t kDefensiveFighters = 0;
inline constexpr std::uint8_t kTollFighters = 1;
inline constexpr std::uint8_t kOffensiveFighters = 2;
extern const std::array<FighterModeName, kFighterModeCount> kFighterModeNames;
std::optional<FighterModeName> FighterModeNameAt(int mode);

// Long range scanners (ShipRecord.Scanner).
inline constexpr int kScannerCount = 3;
inline constexpr std::uint8_t kNoScanner = 0;
inline constexpr std::uint8_t kDensityScanner = 1;
inline constexpr std::uint8_t kHolographicScanner = 2;
extern const std::array<std::string_view, kScannerCount> kScannerNames;
std::optional<std::string_view> ScannerNameAt(int scanner);

// Citadel requirements: rows planet type 0 to 6, columns citadel step 1 to 6 (index 0 is
// column 1).
inline constexpr int kCitadelColumns = 6;
using CitadelTable = std::array<std::array<std::int32_t, kCitadelColumns>, kPlanetTypeCount>;
extern const CitadelTable kCitadelFuelOre;
extern const CitadelTable kCitadelOrganics;
extern const CitadelTable kCitadelEquipment;
extern const CitadelTable kCitadelColonists;
extern const CitadelTable kCitadelDays;

struct CitadelRequirement {
  std::int32_t FuelOre = 0;
  std::int32_t Organics = 0;
  std::int32_t Equipment = 0;
  std::int32_t Colonists = 0;
  std::int32_t Days = 0;
  friend bool operator==(const CitadelRequirement&, const CitadelRequirement&) = default;
};
// Column 1 to 6 of planet type 0 to 6; nullopt outside the tables.
std::optional<CitadelRequirement> CitadelRequirementAt(int planetType, int column);

}  // namespace host
