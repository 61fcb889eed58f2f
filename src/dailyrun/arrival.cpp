// An empire trader entering a sector: the sector's defences strike in a fixed order, then he
// attacks what he finds there and may leave fighters and mines behind.
#include <algorithm>
#include <string>

#include "base/colours.h"
#include "dailyrun/combat.h"
#include "dailyrun/day.h"
#include "dailyrun/record_scan.h"
#include "empire/names.h"
#include "host/host_files.h"
#include "host/record_helpers.h"

namespace dailyrun {

using base::LightRed;

namespace {

// Step 2: three foreign planets in a sector outside the empire draw a photon missile, which
// silences the mines, cannons, fighters and military reaction of this arrival.
void FirePhoton(DayContext& day, std::int32_t a) {
  day.photon = false;
  if (!day.Settings().AllowPhotons || day.sector.Nebula.Get() == empire::kEmpireName) return;
  const std::int16_t corp = TraderCorpOwner(day);
  int foreign = 0;
  VisitSector(day, a, day.planet, [&](std::int32_t) {
    const host::PlanetRecord& planet = day.planet;
    if (planet.InUse == 1 && planet.Owner != corp &&
        planet.CreatorName.Get() != empire::kCouncilName) {
      ++foreign;
    }
    return false;
  });
  if (foreign >= 3) {
    day.photon = true;
    day.notices.JournalPhotonLaunch(TraderName(day));
  }
}

// Step 4. True when the hazard destroyed the ship.
bool StrikeNavHazard(DayContext& day, std::int32_t a, std::int32_t u) {
  const int hazard = day.sector.NavHazard;
  if (hazard <= 0 || day.Random(100) + 1 > hazard) return false;
  day.Sound(8, 0, 2);
  const std::int32_t damage = hazard * 10;
  LoseStrength(day, damage);
  ReceivesLine(day, damage, "Navigational Hazards...");
  if (day.strength > 0) return false;
  day.notices.JournalHazardLoss(TraderName(day), TraderClass(day));
  DestroyEmpireTrader(day, u, a, 0);
  return true;
}

// Step 5: a hostile Limpet sticks to the hull, photon or not.
void AttachLimpet(DayContext& day, std::int32_t a, std::int32_t u) {
  const std::int16_t owner = day.sector.MineOwner;
  if (day.sector.LimpetMines == 0 || !Hostile(day, u, owner)) return;
  day.Status(Lead(day, 6) + " hears a faint click on the hull of his ship...");
  day.ship.LimpetOwner = owner;
  WriteTraderShip(day);
  --day.sector.LimpetMines;
  day.Files().WriteSector(a, day.sector);
  day.notices.NotifyLimpetActivated(owner, a);
  RereadAfterNotice(day, u, owner);
}

// Step 6. True when the mines destroyed the ship.
bool StrikeArmidMines(DayContext& day, std::int32_t a, std::int32_t u) {
  host::SectorRecord& sector = day.sector;
  const std::int16_t owner = sector.MineOwner;
  if (sector.ArmidMines == 0 || !Hostile(day, u, owner) || day.photon) return false;

  if (day.Settings().AllowMineDisruptors) {
    while (day.ship.MineDisruptors > 0 && sector.ArmidMines > 0) {
      const int k = day.Random(std::min<int>(sector.ArmidMines, 12)) + 1;
      sector.ArmidMines = static_cast<std::uint8_t>(std::max(0, sector.ArmidMines - k));
      --day.ship.MineDisruptors;
      day.notices.NotifyMinesDisrupted(owner, TraderName(day), k, a);
      RereadAfterNotice(day, u, owner);
    }
  }

  // The hazard rises even when no mine explodes.
  const int k = (day.Random(sector.ArmidMines) + 1) / 2;
  sector.ArmidMines = static_cast<std::uint8_t>(sector.ArmidMines - k);
  sector.NavHazard = RaiseHazard(sector.NavHazard, 1);
  day.Files().WriteSector(a, sector);

  const std::int32_t damage = std::min(11 * k, day.strength);
  AttackSound(day);
  ReceivesLine(day, damage, "Enemy Armid Mines...");
  day.notices.NotifyMineDamage(owner, TraderName(day), TraderClass(day), a, damage);
  RereadAfterNotice(day, u, owner);
  ApplyDamage(day, damage);
  if (day.strength > 0) return false;
  day.notices.NotifyMineKill(owner, TraderName(day), TraderClass(day), a);
  RereadAfterNotice(day, u, owner);
  DestroyEmpireTrader(day, u, a, owner);
  return true;
}

bool SectorCannonReady(const DayContext& day, std::int32_t a, std::int32_t u) {
  const host::PlanetRecord& planet = day.planet;
  return planet.Sector == a && Hostile(day, u, planet.Owner) && planet.InUse == 1 &&
         planet.CitadelLevel >= 4 && planet.QCannonSector > 0 && planet.FuelOre > 0;
}

std::string SectorBlastSource(const DayContext& day, std::int32_t p) {
  return PlanetText(day.planet.Name.Get()) + "'s" + ", [" + Number(p) + "]" +
         " Sector Level Quasar Blast...";
}

// The notices of a sector-level shot and the damage. True when the shot destroyed the ship.
bool TakeSectorBlast(DayContext& day, std::int32_t a, std::int32_t u, std::int32_t damage) {
  const std::int16_t owner = day.planet.Owner;
  const std::string planet = day.planet.Name.Get();
  day.notices.NotifyQuasarBlast(owner, TraderName(day), planet, damage,
                                empire::CannonLevel::Sector);
  RereadAfterNotice(day, u, owner);
  ApplyDamage(day, damage);
  if (day.strength > 0) return false;
  day.notices.NotifyQuasarKill(owner, TraderName(day), planet, TraderClass(day));
  RereadAfterNotice(day, u, owner);
  DestroyEmpireTrader(day, u, a, owner);
  return true;
}

// Step 7: the line shows the damage as capped by the strength.
bool FirstCannonPass(DayContext& day, std::int32_t a, std::int32_t u) {
  if (day.photon) return false;
  return VisitSector(day, a, day.planet, [&](std::int32_t p) {
    if (!SectorCannonReady(day, a, u)) return false;
    std::int32_t damage = host::SectorCannonDamage(day.planet);
    DrainQuasarFuel(day, p, damage);
    damage = std::min(damage, day.strength);
    AttackSound(day);
    ReceivesLine(day, damage, SectorBlastSource(day, p));
    return TakeSectorBlast(day, a, u, damage);
  });
}

// Step 9: the same planets fire again; this time the line shows the uncapped damage.
bool SecondCannonPass(DayContext& day, std::int32_t a, std::int32_t u) {
  if (day.photon) return false;
  return VisitSector(day, a, day.planet, [&](std::int32_t p) {
    if (!host::PlanetInUse(day.planet) || !SectorCannonReady(day, a, u)) return false;
    std::int32_t damage = host::SectorCannonDamage(day.planet);
    AttackSound(day);
    ReceivesLine(day, damage, SectorBlastSource(day, p));
    DrainQuasarFuel(day, p, damage);
    damage = std::min(damage, day.strength);
    return TakeSectorBlast(day, a, u, damage);
  });
}

// Step 8: fighters are traded one for one; the strength pays the sector's whole count.
bool FightSectorFighters(DayContext& day, std::int32_t a, std::int32_t u) {
  host::SectorRecord& sector = day.sector;
  // Clearing the sector zeroes FighterOwner; the notices and the kill go to whoever owned
  // the fighters when the fight began.
  const std::int16_t owner = sector.FighterOwner;
  if (sector.Fighters <= 0 || !Hostile(day, u, owner) || day.photon) return false;

  host::UserRecord ownerRecord{};
  if (ValidTrader(day, owner)) day.Files().ReadUser(owner, ownerRecord);

  const std::int32_t damage = sector.Fighters;
  const std::int32_t before = day.ship.Fighters;
  if (day.ship.Fighters >= sector.Fighters) {
    day.ship.Fighters -= sector.Fighters;
    sector.Fighters = 0;
    sector.FighterOwner = 0;
  } else {
    sector.Fighters = LessNotBelowZero(sector.Fighters, std::max(0, day.ship.Fighters));
    day.ship.Fighters = 0;
  }
  day.Files().WriteSector(a, sector);

  if (sector.FighterOwner > 0) {
    const std::int32_t lost = Saturate(std::int64_t{before} - day.ship.Fighters);
    const std::int32_t shift =
        host::AlignmentShift(day.user.Alignment, ownerRecord.Alignment, lost);
    day.user.Alignment = Saturate(std::int64_t{day.user.Alignment} + shift);
  }

  AttackSound(day);
  ReceivesLine(day, damage, "Enemy Fighters...");
  LoseStrength(day, damage);

  if (day.strength <= 0) {
    day.notices.NotifyFighterDamage(owner, TraderName(day), TraderClass(day), a, damage);
    RereadAfterNotice(day, u, owner);
    day.notices.NotifyFighterKill(owner, TraderName(day), TraderClass(day), a);
    RereadAfterNotice(day, u, owner);
    DestroyEmpireTrader(day, u, a, owner);
    return true;
  }
  day.notices.NotifyFightersLost(owner, TraderName(day), damage);
  RereadAfterNotice(day, u, owner);
  // The count without thousands separators, unlike the other damage amounts.
  day.Status(Lead(day, 6) + LightRed() + " Destroyed " + Number(damage) + " Enemy Fighters...");
  return false;
}

// Step 12: every hostile planet of the sector in record order; an assault may end the
// arrival.
bool AssaultPlanets(DayContext& day, std::int32_t a, std::int32_t u) {
  return VisitSector(day, a, day.planet, [&](std::int32_t p) {
    if (!Hostile(day, u, day.planet.Owner) || !host::PlanetInUse(day.planet)) return false;
    return AssaultPlanet(day, a, u, p);
  });
}

}  // namespace

void ArriveInSector(DayContext& day, std::int32_t a, std::int32_t u) {
  // A sector number from a damaged warp entry is not entered.
  if (!ValidSector(day, a)) return;
  day.history.At(u, TraderName(day), a);
  if (ValidShip(day, day.user.Ship)) day.Files().ReadShip(day.user.Ship, day.ship);
  day.Files().ReadSector(a, day.sector);

  FirePhoton(day, a);
  day.strength = ArrivalStrength(day.ship);

  if (StrikeNavHazard(day, a, u)) return;
  AttachLimpet(day, a, u);
  if (StrikeArmidMines(day, a, u)) return;
  if (FirstCannonPass(day, a, u)) return;
  if (FightSectorFighters(day, a, u)) return;
  if (SecondCannonPass(day, a, u)) return;
  if (AttackShips(day, a, u)) return;
  DestroyStarport(day, a, u);
  if (AssaultPlanets(day, a, u)) return;
  if (day.Settings().AllowFighterMineDrop) DropFightersAndMines(day, a, u);
}

}  // namespace dailyrun
