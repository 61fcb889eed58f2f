// Strength, damage and the loss of an empire trader's ship, and the small pieces every step
// of an arrival shares.
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/text.h"
#include "dailyrun/combat.h"
#include "dailyrun/day.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/tables.h"

namespace dailyrun {

namespace {

constexpr double kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr double kMin32 = std::numeric_limits<std::int32_t>::min();

// The limits are tested before the cast because converting a double outside the 32-bit range is
// undefined; what remains is cut toward zero.
std::int32_t HeldTo32(double x) {
  // Only a NaN differs from itself; it would pass both limit tests below and reach the cast.
  if (!(x == x)) return 0;
  if (x >= kMax32) return std::numeric_limits<std::int32_t>::max();
  if (x <= kMin32) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(x);
}

// Nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double x) {
  // floor keeps rest from 0 up to 1 for negative values too: -2.5 gives low -3 and rest 0.5.
  const double low = std::floor(x);
  const double rest = x - low;
  if (rest > 0.5) return low + 1.0;
  if (rest < 0.5) return low;
  // An exact half: 2.5 has low 2, even, and stays 2; 3.5 has low 3 and becomes 4; -2.5 becomes -2.
  return std::fmod(low, 2.0) == 0.0 ? low : low + 1.0;
}

}  // namespace

// --- the shared pieces ---------------------------------------------------------------------

std::int32_t ArrivalStrength(const host::ShipRecord& ship) {
  return HeldTo32(RoundHalfEven(host::ShipStrength(ship).ToDouble()));
}

// A strength of 3.5 counts as 3 here, but as 4 in ArrivalStrength.
std::int32_t AttackStrength(const host::ShipRecord& ship) {
  return HeldTo32(std::trunc(host::ShipStrength(ship).ToDouble()));
}

std::int32_t Saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t LessNotBelowZero(std::int64_t value, std::int64_t d) {
  // The subtraction runs in 64 bits, so two 32-bit operands cannot overflow it: 30 less 50 gives
  // 0.
  return Saturate(std::max<std::int64_t>(0, value - d));
}

std::uint8_t RaiseHazard(std::uint8_t hazard, int rise) {
  // The sum is formed as an int before it is narrowed: 250 raised by 10 is 260 and is held at 255.
  // Only the upper end is held, so a rise must not take the sum below 0.
  return static_cast<std::uint8_t>(std::min(255, hazard + rise));
}

// Reads the trader buffer, which must still hold the arriving trader's record.
bool Hostile(const Arrival& arrival, std::int32_t owner) {
  return owner != arrival.who && owner != host::CorpOwnerCode(arrival.Trader().Corp);
}

bool ValidTrader(const DayContext& day, std::int32_t n) {
  return n >= 1 && n <= day.Config().Users;
}

bool ValidShip(const DayContext& day, std::int32_t n) {
  return n >= 1 && n <= day.Config().Ships;
}

bool ValidSector(const DayContext& day, std::int32_t n) {
  return n >= 1 && n <= static_cast<std::int32_t>(day.Config().Sectors);
}

void WriteTraderShip(DayContext& day) {
  if (ValidShip(day, day.user.Ship)) day.Files().WriteShip(day.user.Ship, day.ship);
}

// --- the arrival ---------------------------------------------------------------------------

std::string Arrival::Name() const {
  return base::TrimRight(Trader().Name.Get());
}

void Arrival::LoseStrength(std::int64_t d) {
  // Unlike the ship's counts, strength may fall below 0.
  strength = Saturate(std::int64_t{strength} - d);
}

void Arrival::RereadAfterNotice(std::int32_t owner) {
  // The read goes into the same buffer, so references taken from Trader() stay valid but then show
  // the values on disk.
  if (empire::ReachesCorporation(owner)) day.Files().ReadUser(who, day.user);
}

std::string ClassName(int shipClass) {
  const auto name = host::StoredClassNameAt(shipClass);
  return name ? base::TrimRight(*name) : std::string();
}

std::string Amount(std::int32_t n) {
  return base::GroupThousands(std::to_string(n));
}

std::string PlanetName(const host::PlanetRecord& planet) {
  return base::TrimRight(planet.Name.Get());
}

void AttackSound(DayContext& day) {
  day.Sound(8, 1, 4);
}

// --- damage and losses ---------------------------------------------------------------------

void ApplyDamage(Arrival& arrival, std::int32_t d) {
  // The damage is not shared out: each of the three loses all of d. With strength 500, 300
  // fighters and 100 shields, a d of 200 leaves 300, 100 and 0. Only memory changes here; the ship
  // record is not written.
  host::ShipRecord& ship = arrival.Ship();
  arrival.LoseStrength(d);
  ship.Fighters = LessNotBelowZero(ship.Fighters, d);
  ship.Shields = LessNotBelowZero(ship.Shields, d);
}

void DrainQuasarFuel(Arrival& arrival, PlanetNo p, std::int32_t d) {
  host::PlanetRecord& planet = arrival.Planet();
  // Integer division drops the odd unit: damage of 75 costs 37 ore, damage of 1 costs none.
  planet.FuelOre = LessNotBelowZero(planet.FuelOre, d / 2);
  arrival.day.Files().WritePlanet(p, planet);
}

void DestroyEmpireTrader(Arrival& arrival, std::int32_t killer) {
  DayContext& day = arrival.day;
  const host::GameConfigRecord& config = day.Config();
  host::UserRecord& user = arrival.Trader();
  // The day is set ahead: with Today at 100 and 3 days out it becomes 103.
  user.LastOnDay = static_cast<std::int16_t>(config.Today + config.DaysOutWhenKilled);
  user.Turns = 0;
  user.TimesDestroyed = static_cast<std::uint8_t>(user.TimesDestroyed + 1);
  user.KilledBy = static_cast<std::int16_t>(killer);
  user.Sector = 0;
  // The number is kept before the field is cleared, since the ship's record is still to be written
  // under it. With Ship at 0, a later WriteTraderShip writes nothing.
  const std::int32_t lost = user.Ship;
  user.Ship = 0;
  day.Files().WriteUser(arrival.who, user);

  // The ship record stays in use; with sector 0 it counts as free.
  if (ValidShip(day, lost)) {
    host::ShipRecord& ship = arrival.Ship();
    ship.ShipClass = 0;
    ship.U113 = 0;
    ship.Sector = 0;
    day.Files().WriteShip(lost, ship);
  }

  // This writes the whole sector buffer, so it must still hold the record of arrival.where.
  host::SectorRecord& sector = arrival.Sector();
  sector.NavHazard = RaiseHazard(sector.NavHazard, 1);
  day.Files().WriteSector(arrival.where, sector);

  day.Status(
      "{red}  \xAF Damage exceeded strength; {lightcyan}{}{red} is out of the game for "
      "{lightred}{}{red} days...",
      arrival.Name(), config.DaysOutWhenKilled);
}

}  // namespace dailyrun
