#pragma once
// Pure helpers on host records: in-use tests, the in-memory emptying done before a deleted
// record is written, the explored-sector bitmap, owner codes, combat figures and the citadel
// rules.
#include <cstdint>
#include <optional>

#include "host/codec.h"
#include "host/records.h"

namespace host {

bool TraderInUse(const UserRecord& user);
bool ShipInUse(const ShipRecord& ship);
bool PlanetInUse(const PlanetRecord& planet);
bool CorpInUse(const CorpRecord& corp);

// Empty a record the way its deletion writes it; the strings keep their old characters,
// only their length bytes become 0.
void ClearShipRecord(ShipRecord& ship);
void ClearTraderRecord(UserRecord& user, std::int16_t startDay);
void ClearPlanetRecord(PlanetRecord& planet);
void ClearCorpRecord(CorpRecord& corp);  // Created becomes eight blanks

// Owner codes: above 0 a trader, 0 nobody, -10 - c corporation c (1 to 50).
inline constexpr int kMaxCorps = 50;
std::int16_t CorpOwnerCode(int corp);
// The corporation an owner code names, or nullopt when it names none of 1 to 50.
std::optional<int> CorpOfOwner(std::int16_t owner);

// The sectors the bitmap can hold.
inline constexpr int kMaxExploredSector = 5000;
// Sector s's bit; s outside 1 to min(sectors, 5000) is never set and tests false.
bool IsExplored(int sector, const UserRecord& user, int sectors);
void MarkExplored(int sector, UserRecord& user, int sectors);

// The class's offensive odds; a class outside 0 to 19 has the escape pod's.
Real48 ClassOdds(int shipClass);
// (Fighters + Shields) x ClassOdds(ShipClass).
Real48 ShipStrength(const ShipRecord& ship);
// Alignment adjustment for `actor` harming `victim` by `amount`.
std::int32_t AlignmentShift(std::int32_t actor, std::int32_t victim, std::int32_t amount);

// A citadel step from stored level L to L + 1 (L 1 to 6) checks, pays and lasts by column L
// of the requirement tables, so the step to stored level 7 uses column 6. Planets whose type
// is outside 0 to 6 or whose level is outside 1 to 6 never upgrade.
bool CanUpgradeCitadel(const PlanetRecord& planet);
// Raises the level, sets the days and pays the goods (never below 0); false, and the planet
// unchanged, when its type or level is outside the tables.
bool StartCitadelUpgrade(PlanetRecord& planet);
// Defence settings of the stored level; a level above 7 changes nothing.
void ApplyCitadelLevel(PlanetRecord& planet);

std::int32_t SectorCannonDamage(const PlanetRecord& planet);
std::int32_t AtmosphereCannonDamage(const PlanetRecord& planet);

bool PortActive(const PortRecord& port);
int CountWarps(const SectorRecord& sector);
bool IsSpecialPortSector(const GameConfigRecord& config, int n);

}  // namespace host
