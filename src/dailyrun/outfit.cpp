// Building blocks of the upkeep and the traders' day: a planet restocked or founded, a ship
// outfitted or built, and the fighters and mines a trader leaves behind.
#include "empire/outfit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "base/text.h"
#include "dailyrun/day.h"
#include "empire/names.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/stamps.h"
#include "host/tables.h"

namespace dailyrun {

namespace {

// What a planet of each type holds at most after a restock: each colonist group, then fuel
// ore, organics and equipment.
struct PlanetMaxima {
  std::int32_t oreColonists;
  std::int32_t orgColonists;
  std::int32_t equipColonists;
  std::int32_t fuelOre;
  std::int32_t organics;
  std::int32_t equipment;
};
constexpr std::array<PlanetMaxima, host::kPlanetTypeCount> kPlanetMaxima = {{
    {30000, 30000, 30000, 100000, 100000, 100000},
    {40000, 40000, 40000, 200000, 50000, 10000},
    {200000, 200000, 200000, 100000, 1000000, 100000},
    {40000, 40000, 40000, 200000, 200000, 100000},
    {100000, 100000, 100000, 20000, 50000, 10000},
    {100000, 0, 100000, 1000000, 10000, 100000},
    {3000, 3000, 3000, 10000, 10000, 10000},
}};

constexpr std::int64_t kFighterCap = 1000000;
constexpr std::int64_t kShieldCap = 50000;
// PlanetRecord.Shields is 16 bits wide.
constexpr std::int64_t kShieldFieldMax = std::numeric_limits<std::int16_t>::max();

// value + gain at full width, at most cap and at least low, so that it fits the field.
std::int32_t Capped(std::int32_t value, std::int64_t gain, std::int64_t cap,
                    std::int64_t low = std::numeric_limits<std::int32_t>::min()) {
  const std::int64_t sum = std::int64_t{value} + gain;
  return static_cast<std::int32_t>(std::clamp(sum, low, std::max(low, cap)));
}

std::uint8_t LowByte(std::int32_t v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}

std::string Trimmed(std::string_view text) {
  return base::TrimRight(text);
}

}  // namespace

void RestockPlanet(DayContext& day, host::PlanetRecord& planet) {
  const foundation::ModuleSettings& s = day.Settings();
  // A type outside the table (a damaged record) has no maxima: its colonists and goods stay.
  if (planet.PlanetType < kPlanetMaxima.size()) {
    const PlanetMaxima& max = kPlanetMaxima[planet.PlanetType];
    const std::int32_t colonists = s.RestockPlanetColonists / 3;
    planet.OreColonists = Capped(planet.OreColonists, colonists, max.oreColonists);
    planet.OrgColonists = Capped(planet.OrgColonists, colonists, max.orgColonists);
    planet.EquipColonists = Capped(planet.EquipColonists, colonists, max.equipColonists);
    planet.FuelOre = Capped(planet.FuelOre, s.RestockPlanetFuelOre, max.fuelOre);
    planet.Organics = Capped(planet.Organics, s.RestockPlanetOrganics, max.organics);
    planet.Equipment = Capped(planet.Equipment, s.RestockPlanetEquipment, max.equipment);
  }
  planet.Fighters = Capped(planet.Fighters, s.RestockPlanetFighters, kFighterCap);
  if (planet.CitadelLevel >= 6) {
    // A sum above what the 16-bit field holds stays at its largest value instead of being
    // stored as negative shields.
    const std::int64_t cap = std::min(kShieldCap, kShieldFieldMax);
    planet.Shields = static_cast<std::int16_t>(Capped(planet.Shields, s.RestockPlanetShields, cap,
                                                      std::numeric_limits<std::int16_t>::min()));
  }
  planet.CitadelCredits = static_cast<double>(s.InitialCitadelCredits);
  if (planet.CitadelLevel >= 7) planet.Interdictor = 1;
}

void CreatePlanet(DayContext& day, host::PlanetRecord& planet) {
  const foundation::ModuleSettings& s = day.Settings();
  std::string name;
  for (int i = 0; i < 3; ++i) name += static_cast<char>(day.Random(25) + 66);  // B to Z
  name += '-';
  for (int i = 0; i < 3; ++i) name += static_cast<char>(day.Random(9) + 49);  // 1 to 9
  const auto type = static_cast<std::uint8_t>(day.Random(host::kPlanetTypeCount));
  empire::FoundPlanet(planet, name, day.Config().Today, type,
                      static_cast<double>(s.InitialCitadelCredits),
                      {.oreColonists = s.RestockPlanetColonists,
                       .fuelOre = s.RestockPlanetFuelOre,
                       .organics = s.RestockPlanetOrganics,
                       .equipment = s.RestockPlanetEquipment,
                       .fighters = s.RestockPlanetFighters});
  planet.CreatorName.Clear();
}

namespace {

// The daily run's ships are cloaked on half of the days.
empire::ShipFitting DailyFitting(DayContext& day, int shipClass) {
  const std::uint8_t armids = LowByte(host::ShipClassOrPod(shipClass).MaxArmidMines);
  return {.cloak = static_cast<std::uint8_t>(day.Random(100) + 1 <= 50 ? 1 : 0),
          .u120 = armids,
          .u152 = static_cast<std::uint8_t>(shipClass == 16 ? 1 : 0),
          .clearScanner = false};
}

}  // namespace

void OutfitShip(DayContext& day, host::ShipRecord& ship, int shipClass) {
  empire::OutfitShip(ship, shipClass, DailyFitting(day, shipClass));
}

void CreateShip(DayContext& day, host::ShipRecord& ship, int shipClass) {
  // A class outside the table (a hand-written setting) builds the escape pod, as every other
  // reader of a class takes it.
  const int cls = host::ShipClassAt(shipClass) ? shipClass : host::kEscapePodClass;
  empire::BuildShip(ship, cls,
                    host::DateStamp(day.Config().Today) + " " + host::TimeStamp(day.ctx.clock),
                    day.Settings().EmpirePassword, DailyFitting(day, cls));
}

void DropFightersAndMines(Arrival& arrival) {
  DayContext& day = arrival.day;
  const SectorNo a = arrival.where;
  // A sector beyond the file would be appended to it.
  if (a < 1 || a > day.Config().Sectors) return;
  const host::UserRecord trader = arrival.Trader();
  const host::ShipRecord ship = arrival.Ship();
  host::SectorRecord sector = arrival.Sector();
  if (sector.Nebula.Get() == empire::kEmpireName) return;
  const foundation::ModuleSettings& s = day.Settings();
  const std::int16_t owner = host::CorpOwnerCode(trader.Corp);
  const std::string name = Trimmed(trader.Name.Get());

  if (day.Random(100) + 1 <= s.FighterDropOdds) {
    const std::int32_t most = std::min(ship.Fighters, s.MaxFightersToDrop);
    const std::int32_t n = day.Random(most) + 1;
    day.Status(
        "{green}      \xAF {lightcyan}{}{green} drops {yellow}{}{green} Fighters in this sector...",
        name, n);
    sector.Fighters = n;
    sector.FighterOwner = owner;
    sector.FighterMode = s.DroppedFighterMode;
  }
  if (day.Random(100) + 1 <= s.MineDropOdds) {
    const std::int32_t most = std::min<std::int32_t>(ship.ArmidMines, s.MaxMinesToDrop);
    const std::int32_t n = day.Random(most) + 1;
    day.Status(
        "{green}      \xAF {lightcyan}{}{green} drops {yellow}{}{green} Armid Mines in this "
        "sector...",
        name, n);
    sector.ArmidMines = static_cast<std::uint8_t>(n);
    sector.MineOwner = owner;
  }
  day.Files().WriteSector(a, sector);
}

}  // namespace dailyrun
