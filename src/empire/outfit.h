#pragma once
// The empire's ships and planets as they are built and refitted, by the installer and by the
// daily run alike. What the two programs do differently is a field of the fitting, named where
// they call.
#include <cstdint>
#include <string_view>

#include "host/records.h"

namespace empire {

// What differs between the ships of the two programs.
struct ShipFitting {
  std::uint8_t cloak = 0;  // the Cloak byte
  std::uint8_t u120 = 0;   // the U120 byte
  std::uint8_t u152 = 0;   // the U152 byte
  // A class without a scanner: the Scanner byte is set to none, or left as it stands.
  bool clearScanner = false;
};

// The ship's class fittings at full strength: shields, fighters, holds, mines, missiles and
// devices. The class must be one of the table; a class outside it takes the escape pod's.
void OutfitShip(host::ShipRecord& ship, int shipClass, const ShipFitting& fitting);
// A new ship of `shipClass` (of the table): in use, registered and outfitted, with no kills.
// Name, owner and sector are the caller's.
void BuildShip(host::ShipRecord& ship, int shipClass, std::string_view registered,
               std::string_view password, const ShipFitting& fitting);

// What a new planet starts with; everything else is the same for every new planet.
struct PlanetStock {
  std::int32_t oreColonists = 0;
  std::int32_t orgColonists = 0;
  std::int32_t equipColonists = 0;
  std::int32_t fuelOre = 0;
  std::int32_t organics = 0;
  std::int32_t equipment = 0;
  std::int32_t fighters = 0;
  std::uint8_t qCannonAtmosphere = 0;
  std::uint8_t citadelLevel = 0;
  std::int16_t citadelDaysLeft = 0;
  std::int16_t shields = 0;
  std::int16_t u138 = 0;
  std::uint8_t interdictor = 0;
};

// A new planet in use, created and updated `today`, its type drawn by the caller. Sector,
// owner and creator are the caller's; bytes the founding sets nothing in keep the record's.
void FoundPlanet(host::PlanetRecord& planet, std::string_view name, std::int16_t today,
                 std::uint8_t planetType, double citadelCredits, const PlanetStock& stock);

}  // namespace empire
