#pragma once
// What the steps of an arrival share: the strength and its arithmetic, who is hostile, the
// checks on record numbers read from records, and the texts the status lines show.
#include <cstdint>
#include <string>
#include <string_view>

#include "dailyrun/day.h"

namespace dailyrun {

// The arriving trader's strength: ShipStrength rounded to the nearest whole number, halves
// to the even neighbour; a damaged record's value beyond 32 bits is held at the limit.
std::int32_t ArrivalStrength(const host::ShipRecord& ship);
// A victim ship's strength in a fight: ShipStrength truncated toward zero, held to 32 bits.
std::int32_t AttackStrength(const host::ShipRecord& ship);

// A wide intermediate held to the 32-bit range, so that damaged counts cannot overflow.
std::int32_t Saturate(std::int64_t value);
// max(0, value - d), for counts that never go below 0.
std::int32_t LessNotBelowZero(std::int64_t value, std::int64_t d);
// The hazard byte raised by `rise`, held at 255: a wrap would make the most dangerous sector a
// safe one.
std::uint8_t RaiseHazard(std::uint8_t hazard, int rise);
// A defence, ship or planet is hostile when it belongs neither to the arriving trader nor to
// his corporation.
bool Hostile(const Arrival& arrival, std::int32_t owner);

// Record numbers taken from records index nothing unless they are in the file's range.
bool ValidTrader(const DayContext& day, std::int32_t n);
bool ValidShip(const DayContext& day, std::int32_t n);
bool ValidSector(const DayContext& day, std::int32_t n);
// The ship buffer written as the trader's ship, when he has one.
void WriteTraderShip(DayContext& day);

// A ship class name as shown in status lines: the stored name without trailing blanks;
// empty for a class outside the table.
std::string ClassName(int shipClass);

// A damage amount as the status lines show it: with thousands separators.
std::string Amount(std::int32_t n);
// A planet's name as the status lines show it: without trailing blanks.
std::string PlanetName(const host::PlanetRecord& planet);
// The sound of the attacks.
void AttackSound(DayContext& day);

}  // namespace dailyrun
