// An empire trader entering a sector: the sector's defences strike in a fixed order, then he
// attacks what he finds there and may leave fighters and mines behind.
#include <algorithm>
#include <string>

#include "dailyrun/combat.h"
#include "dailyrun/day.h"
#include "dailyrun/record_scan.h"
#include "empire/names.h"
#include "host/host_files.h"
#include "host/record_helpers.h"

namespace dailyrun {

namespace {

// Three foreign planets in a sector outside the empire draw a photon missile, which silences
// the mines, cannons, fighters and military reaction of this arrival.
void FirePhoton(Arrival& arrival) {
  DayContext& day = arrival.day;
  arrival.photon = false;
  if (!day.Settings().AllowPhotons || arrival.Sector().Nebula.Get() == empire::kEmpireName) {
    return;
  }
  const std::int16_t corp = host::CorpOwnerCode(arrival.Trader().Corp);
  int foreign = 0;
  VisitSector(day, arrival.where, arrival.Planet(), [&](PlanetNo) {
    const host::PlanetRecord& planet = arrival.Planet();
    if (planet.InUse == 1 && planet.Owner != corp &&
        planet.CreatorName.Get() != empire::kCouncilName) {
      ++foreign;
    }
    return false;
  });
  if (foreign >= 3) {
    arrival.photon = true;
    day.notices.JournalPhotonLaunch(arrival.Name());
  }
}

// True when the hazard destroyed the ship.
bool StrikeNavHazard(Arrival& arrival) {
  DayContext& day = arrival.day;
  const int hazard = arrival.Sector().NavHazard;
  if (hazard <= 0 || day.Random(100) + 1 > hazard) return false;
  day.Sound(8, 0, 2);
  const std::int32_t damage = hazard * 10;
  arrival.LoseStrength(damage);
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green} receives {yellow}{}{green} damage from "
      "Navigational Hazards...",
      Amount(damage));
  if (arrival.strength > 0) return false;
  day.notices.JournalHazardLoss(arrival.Name(), arrival.ShipClass());
  DestroyEmpireTrader(arrival, 0);
  return true;
}

// A hostile Limpet sticks to the hull, photon or not.
void AttachLimpet(Arrival& arrival) {
  host::SectorRecord& sector = arrival.Sector();
  const std::int16_t owner = sector.MineOwner;
  if (sector.LimpetMines == 0 || !Hostile(arrival, owner)) return;
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green} hears a faint click on the hull of his ship...");
  arrival.Ship().LimpetOwner = owner;
  WriteTraderShip(arrival.day);
  --sector.LimpetMines;
  arrival.day.Files().WriteSector(arrival.where, sector);
  arrival.Notify(&empire::Notices::NotifyLimpetActivated, owner, arrival.where);
}

// True when the mines destroyed the ship.
bool StrikeArmidMines(Arrival& arrival) {
  DayContext& day = arrival.day;
  host::SectorRecord& sector = arrival.Sector();
  const std::int16_t owner = sector.MineOwner;
  if (sector.ArmidMines == 0 || !Hostile(arrival, owner) || arrival.photon) return false;

  if (day.Settings().AllowMineDisruptors) {
    while (arrival.Ship().MineDisruptors > 0 && sector.ArmidMines > 0) {
      const int k = day.Random(std::min<int>(sector.ArmidMines, 12)) + 1;
      sector.ArmidMines = static_cast<std::uint8_t>(std::max(0, sector.ArmidMines - k));
      --arrival.Ship().MineDisruptors;
      arrival.Notify(&empire::Notices::NotifyMinesDisrupted, owner, arrival.Name(), k,
                     arrival.where);
    }
  }

  // The hazard rises even when no mine explodes.
  const int k = (day.Random(sector.ArmidMines) + 1) / 2;
  sector.ArmidMines = static_cast<std::uint8_t>(sector.ArmidMines - k);
  sector.NavHazard = RaiseHazard(sector.NavHazard, 1);
  day.Files().WriteSector(arrival.where, sector);

  const std::int32_t damage = std::min(11 * k, arrival.strength);
  AttackSound(day);
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green} receives {yellow}{}{green} damage from Enemy Armid "
      "Mines...",
      Amount(damage));
  arrival.Notify(&empire::Notices::NotifyMineDamage, owner, arrival.Name(), arrival.ShipClass(),
                 arrival.where, damage);
  ApplyDamage(arrival, damage);
  if (arrival.strength > 0) return false;
  arrival.Notify(&empire::Notices::NotifyMineKill, owner, arrival.Name(), arrival.ShipClass(),
                 arrival.where);
  DestroyEmpireTrader(arrival, owner);
  return true;
}

bool SectorCannonReady(const Arrival& arrival) {
  const host::PlanetRecord& planet = arrival.day.planet;
  return planet.Sector == arrival.where && Hostile(arrival, planet.Owner) && planet.InUse == 1 &&
         planet.CitadelLevel >= 4 && planet.QCannonSector > 0 && planet.FuelOre > 0;
}

void SectorBlastLine(Arrival& arrival, PlanetNo p, std::int32_t damage) {
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green} receives {yellow}{}{green} damage from "
      "{magenta}{}{green}'s, [{yellow}{}{green}] Sector Level Quasar Blast...",
      Amount(damage), PlanetName(arrival.Planet()), p);
}

// The notices of a sector-level shot and the damage. True when the shot destroyed the ship.
bool TakeSectorBlast(Arrival& arrival, std::int32_t damage) {
  const std::int16_t owner = arrival.Planet().Owner;
  const std::string planet = arrival.Planet().Name.Get();
  arrival.Notify(&empire::Notices::NotifyQuasarBlast, owner, arrival.Name(), planet, damage,
                 empire::CannonLevel::Sector);
  ApplyDamage(arrival, damage);
  if (arrival.strength > 0) return false;
  arrival.Notify(&empire::Notices::NotifyQuasarKill, owner, arrival.Name(), planet,
                 arrival.ShipClass());
  DestroyEmpireTrader(arrival, owner);
  return true;
}

// The line shows the damage as capped by the strength.
bool FirstCannonPass(Arrival& arrival) {
  if (arrival.photon) return false;
  return VisitSector(arrival.day, arrival.where, arrival.Planet(), [&](PlanetNo p) {
    if (!SectorCannonReady(arrival)) return false;
    std::int32_t damage = host::SectorCannonDamage(arrival.Planet());
    DrainQuasarFuel(arrival, p, damage);
    damage = std::min(damage, arrival.strength);
    AttackSound(arrival.day);
    SectorBlastLine(arrival, p, damage);
    return TakeSectorBlast(arrival, damage);
  });
}

// The same planets fire again; this time the line shows the uncapped damage.
bool SecondCannonPass(Arrival& arrival) {
  if (arrival.photon) return false;
  return VisitSector(arrival.day, arrival.where, arrival.Planet(), [&](PlanetNo p) {
    if (!host::PlanetInUse(arrival.Planet()) || !SectorCannonReady(arrival)) return false;
    std::int32_t damage = host::SectorCannonDamage(arrival.Planet());
    AttackSound(arrival.day);
    SectorBlastLine(arrival, p, damage);
    DrainQuasarFuel(arrival, p, damage);
    damage = std::min(damage, arrival.strength);
    return TakeSectorBlast(arrival, damage);
  });
}

// Fighters are traded one for one; the strength pays the sector's whole count, the line and
// the notice count the fighters he destroyed.
bool FightSectorFighters(Arrival& arrival) {
  DayContext& day = arrival.day;
  host::SectorRecord& sector = arrival.Sector();
  host::ShipRecord& ship = arrival.Ship();
  // Clearing the sector zeroes FighterOwner; the notices and the kill go to whoever owned
  // the fighters when the fight began.
  const std::int16_t owner = sector.FighterOwner;
  if (sector.Fighters <= 0 || !Hostile(arrival, owner) || arrival.photon) return false;

  host::UserRecord ownerRecord{};
  if (ValidTrader(day, owner)) day.Files().ReadUser(owner, ownerRecord);

  const std::int32_t damage = sector.Fighters;
  const std::int32_t before = ship.Fighters;
  const std::int32_t sectorBefore = sector.Fighters;
  if (ship.Fighters >= sector.Fighters) {
    ship.Fighters -= sector.Fighters;
    sector.Fighters = 0;
    sector.FighterOwner = 0;
  } else {
    sector.Fighters = LessNotBelowZero(sector.Fighters, std::max(0, ship.Fighters));
    ship.Fighters = 0;
  }
  day.Files().WriteSector(arrival.where, sector);

  if (sector.FighterOwner > 0) {
    const std::int32_t lost = Saturate(std::int64_t{before} - ship.Fighters);
    host::UserRecord& trader = arrival.Trader();
    const std::int32_t shift = host::AlignmentShift(trader.Alignment, ownerRecord.Alignment, lost);
    trader.Alignment = Saturate(std::int64_t{trader.Alignment} + shift);
  }

  AttackSound(day);
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green} receives {yellow}{}{green} damage from Enemy "
      "Fighters...",
      Amount(damage));
  arrival.LoseStrength(damage);

  if (arrival.strength <= 0) {
    arrival.Notify(&empire::Notices::NotifyFighterDamage, owner, arrival.Name(),
                   arrival.ShipClass(), arrival.where, damage);
    arrival.Notify(&empire::Notices::NotifyFighterKill, owner, arrival.Name(), arrival.ShipClass(),
                   arrival.where);
    DestroyEmpireTrader(arrival, owner);
    return true;
  }
  const std::int32_t destroyed = Saturate(std::int64_t{sectorBefore} - sector.Fighters);
  arrival.Notify(&empire::Notices::NotifyFightersLost, owner, arrival.Name(), destroyed);
  // The count without thousands separators, unlike the other damage amounts.
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green}{lightred} Destroyed {yellow}{}{green} Enemy "
      "Fighters...",
      destroyed);
  return false;
}

// Every hostile planet of the sector in record order; an assault may end the arrival.
bool AssaultPlanets(Arrival& arrival) {
  return VisitSector(arrival.day, arrival.where, arrival.Planet(), [&](PlanetNo p) {
    if (!Hostile(arrival, arrival.Planet().Owner) || !host::PlanetInUse(arrival.Planet())) {
      return false;
    }
    return AssaultPlanet(arrival, p);
  });
}

// The steps after the ship is read, in the order they strike; each ends the arrival when it
// answers true.
bool Strike(Arrival& arrival) {
  if (StrikeNavHazard(arrival)) return true;
  AttachLimpet(arrival);
  if (StrikeArmidMines(arrival)) return true;
  if (FirstCannonPass(arrival)) return true;
  if (FightSectorFighters(arrival)) return true;
  if (SecondCannonPass(arrival)) return true;
  if (AttackShips(arrival)) return true;
  DestroyStarport(arrival);
  return AssaultPlanets(arrival);
}

}  // namespace

Arrival ArriveInSector(DayContext& day, TraderNo who, SectorNo where) {
  Arrival arrival(day, who, where);
  // A sector number from a damaged warp entry is not entered.
  if (!ValidSector(day, where)) return arrival;
  day.history.At(who, arrival.Name(), where);
  if (ValidShip(day, day.user.Ship)) day.Files().ReadShip(day.user.Ship, day.ship);
  day.Files().ReadSector(where, day.sector);

  FirePhoton(arrival);
  arrival.strength = ArrivalStrength(arrival.Ship());

  if (Strike(arrival)) return arrival;
  if (day.Settings().AllowFighterMineDrop) DropFightersAndMines(arrival);
  return arrival;
}

}  // namespace dailyrun
