// The surviving trader's attacks in the sector he entered: every foreign ship he finds, the
// starport, and each foreign planet, which he claims or destroys before he goes home.
#include <algorithm>
#include <optional>
#include <string>

#include "base/colours.h"
#include "base/text.h"
#include "dailyrun/combat.h"
#include "dailyrun/day.h"
#include "dailyrun/record_scan.h"
#include "empire/names.h"
#include "host/host_files.h"
#include "host/record_helpers.h"

namespace dailyrun {

using base::BlinkLightRed;
using base::Green;
using base::LightCyan;
using base::LightRed;
using base::Yellow;

namespace {

// --- ships ---------------------------------------------------------------------------------

// Who owns a victim ship. An owner code that names no record (a damaged value) is taken like
// the codes -10 to 0: the ship is attacked, but no line names an owner and no notice goes.
struct VictimOwner {
  enum class Kind { Nobody, Trader, Corp } kind = Kind::Nobody;
  int corp = 0;
  std::string name;  // trailing blanks removed
  bool Known() const { return kind != Kind::Nobody; }
};

VictimOwner OwnerOf(DayContext& day, std::int16_t owner) {
  VictimOwner out;
  if (owner > 0) {
    if (!ValidTrader(day, owner)) return out;
    host::UserRecord trader{};
    day.Files().ReadUser(owner, trader);
    out.kind = VictimOwner::Kind::Trader;
    out.name = base::TrimRight(trader.Name.Get());
  } else if (const auto corp = host::CorpOfOwner(owner)) {
    host::CorpRecord record{};
    day.Files().ReadCorp(*corp, record);
    out.kind = VictimOwner::Kind::Corp;
    out.corp = *corp;
    out.name = base::TrimRight(record.Name.Get());
  }
  return out;
}

// "attacks" and "DESTROYS" name the owner, his code and the class the same way; only the
// blank before the class differs.
std::string OwnerAndShip(const VictimOwner& owner, std::int16_t code, std::int32_t j,
                         const host::ShipRecord& victim, std::string_view beforeClass) {
  return LightCyan() + owner.name + Green() + "'s" + ", [" + Number(code) +
         std::string(beforeClass) + Yellow() + ClassName(victim.ShipClass) + Green() + ", [" +
         Number(j) + "]" + "...";
}

bool FoundInSector(DayContext& day, std::int32_t a, std::int32_t u,
                   const host::ShipRecord& victim) {
  if (victim.Sector != a || victim.InUse != 1 || victim.U104 != 0 ||
      !Hostile(day, u, victim.Owner)) {
    return false;
  }
  const int draw = day.Random(100) + 1;
  if (victim.Cloak == 0) return true;
  return victim.Cloak == 1 && draw <= day.Settings().FindCloakedPlayerOdds;
}

// The pilot of a destroyed ship pays with his alignment, experience and days.
void DefeatPilot(DayContext& day, std::int32_t u, std::int32_t k, host::UserRecord& pilot) {
  const std::int32_t alignment = pilot.Alignment;
  const std::int64_t shift =
      alignment < 0 ? -std::int64_t{alignment / 4} : -std::int64_t{alignment / 2};
  day.user.Alignment = Saturate(day.user.Alignment + shift);
  day.user.Experience = Saturate(std::int64_t{day.user.Experience} + pilot.Experience / 2);

  const host::GameConfigRecord& config = day.Config();
  if (day.Settings().UseDeathDelay) {
    pilot.Sector = 0;
    pilot.LastOnDay = static_cast<std::int16_t>(config.Today + config.DaysOutWhenKilled);
    pilot.Turns = 0;
  } else {
    pilot.Sector = 1;
  }
  pilot.KilledBy = static_cast<std::int16_t>(u);
  pilot.TimesDestroyed = static_cast<std::uint8_t>(pilot.TimesDestroyed + 1);
  day.Files().WriteUser(k, pilot);
  day.history.Add(
      empire::StepEvent("trader_destroyed", 0, "trader", k, pilot.Name.Get(), k, pilot.Name.Get()));
}

enum class Fight { Next, EndArrival };

Fight FightShip(DayContext& day, std::int32_t a, std::int32_t u, std::int32_t j,
                host::ShipRecord& victim) {
  const std::int16_t code = victim.Owner;
  day.history.Target("ship", j, victim.Name.Get());
  AttackSound(day);
  const VictimOwner owner = OwnerOf(day, code);
  if (owner.Known()) {
    day.Status(Lead(day, 6) + LightRed() + " attacks " +
               OwnerAndShip(owner, code, j, victim, "] "));
  }
  day.notices.JournalFedAttack(TraderName(day));

  host::UserRecord pilot{};
  const std::optional<std::int32_t> pilotNumber = FindPilot(day, u, j, pilot);

  const std::int32_t damage = AttackStrength(victim);
  const std::int32_t fightersBefore = day.ship.Fighters;
  const std::int32_t shieldsBefore = day.ship.Shields;
  ApplyDamage(day, damage);
  day.Status(Lead(day, 8) + " receives " + DamageText(damage) + " damage from the attack...");

  if (victim.Corbomite > 0) {
    LoseStrength(day, 20 * std::int64_t{victim.Corbomite});
    day.Status(Green() + "      \xAF Enemy ship booby-trapped with Corbomite devices... ");
    const std::string irradiated = owner.kind == VictimOwner::Kind::Corp
                                       ? owner.name + "'s" + ClassName(victim.ShipClass)
                                       : pilot.Name.Get();
    day.notices.JournalRadiation(TraderName(day), irradiated);
    victim.Corbomite = 0;
  }

  if (day.strength <= 0) {
    victim.Fighters = LessNotBelowZero(victim.Fighters, fightersBefore);
    victim.Shields = LessNotBelowZero(victim.Shields, shieldsBefore);
    day.Files().WriteShip(j, victim);
    if (owner.Known()) {
      day.notices.NotifyAttackerDestroyed(code, TraderName(day), TraderClass(day), owner.name,
                                          victim.ShipClass);
      RereadAfterNotice(day, u, code);
    }
    DestroyEmpireTrader(day, u, a, code);
    return Fight::EndArrival;
  }

  if (pilotNumber) {
    DefeatPilot(day, u, *pilotNumber, pilot);
  } else if (owner.Known()) {
    // Read again: the pilot search went through the trader records since.
    const VictimOwner again = OwnerOf(day, code);
    day.Status(Lead(day, 6) + LightRed() + " DESTROYS " +
               OwnerAndShip(again, code, j, victim, "]"));
  }
  day.ship.Kills = static_cast<std::int16_t>(day.ship.Kills + 1);
  WriteTraderShip(day);
  if (owner.Known()) {
    day.notices.NotifyShipDestroyed(code, TraderName(day), owner.name, victim.ShipClass);
    RereadAfterNotice(day, u, code);
  }

  const bool photon = victim.PhotonMissiles > 0;
  if (photon) {
    day.Status(Green() + "      \xAF Photon Detonation on Enemy Ship! " + LightCyan() +
               TraderName(day) + Green() + " looses remaining turns...");
    day.user.Turns = 0;
    day.Files().WriteUser(u, day.user);
  }
  day.Files().DeleteShip(j, victim);
  return photon ? Fight::EndArrival : Fight::Next;
}

// --- planets -------------------------------------------------------------------------------

std::string PlanetAndNumber(const DayContext& day, std::int32_t p) {
  return PlanetText(day.planet.Name.Get()) + ", [" + Number(p) + "]";
}

std::string PlanetsSource(const DayContext& day, std::int32_t p, std::string_view what) {
  return PlanetText(day.planet.Name.Get()) + "'s" + ", [" + Number(p) + "]" + std::string(what);
}

// Trader and ship go home together, the ship without fighters.
void RetreatHome(DayContext& day, std::int32_t u) {
  day.user.Sector = day.empire.HomeSector;
  day.Files().WriteUser(u, day.user);
  day.ship.Sector = day.empire.HomeSector;
  day.ship.Fighters = 0;
  WriteTraderShip(day);
}

// An atmosphere-level Quasar shot; true when it destroyed the ship.
bool AtmosphereShot(DayContext& day, std::int32_t a, std::int32_t u, std::int32_t p) {
  const std::int16_t owner = day.planet.Owner;
  const std::string planet = day.planet.Name.Get();
  std::int32_t damage = host::AtmosphereCannonDamage(day.planet);
  AttackSound(day);
  ReceivesLine(day, damage, PlanetsSource(day, p, " Atmosphere Level Quasar Blast..."));
  DrainQuasarFuel(day, p, damage);
  damage = std::min(damage, day.strength);
  day.notices.NotifyQuasarBlast(owner, TraderName(day), planet, damage,
                                empire::CannonLevel::Atmosphere);
  RereadAfterNotice(day, u, owner);
  day.Status(Lead(day, 6) + " Received " + DamageText(damage) + " damage from Quasar Cannon...");
  ApplyDamage(day, damage);
  if (day.strength > 0) return false;
  day.notices.NotifyQuasarKill(owner, TraderName(day), planet, TraderClass(day));
  RereadAfterNotice(day, u, owner);
  DestroyEmpireTrader(day, u, a, owner);
  return true;
}

// The planet's fighters destroyed the ship.
void LostToPlanetFighters(DayContext& day, std::int32_t a, std::int32_t u) {
  const std::int16_t owner = day.planet.Owner;
  day.notices.NotifyPlanetFighterKill(owner, TraderName(day), TraderClass(day),
                                      day.planet.Name.Get());
  RereadAfterNotice(day, u, owner);
  DestroyEmpireTrader(day, u, a, owner);
}

enum class Shields { Down, Held };

// Ten fighters take down one shield point.
Shields AttackShields(DayContext& day, std::int32_t u, std::int32_t p) {
  host::PlanetRecord& planet = day.planet;
  AttackSound(day);
  day.Status(Lead(day, 6) + LightRed() + " attacks " +
             PlanetsSource(day, p, " planetary shielding..."));
  std::int32_t downed = 0;
  const std::int64_t needed = 10 * std::int64_t{planet.Shields};
  if (needed > day.ship.Fighters) {
    planet.Shields = static_cast<std::int16_t>(
        std::max(0, planet.Shields - std::max(0, day.ship.Fighters) / 10));
    day.ship.Fighters = 0;
  } else {
    day.ship.Fighters = Saturate(day.ship.Fighters - needed);
    downed = planet.Shields;
    planet.Shields = 0;
  }
  day.Files().WritePlanet(p, planet);
  if (planet.Shields > 0) return Shields::Held;
  day.notices.NotifyShieldsDestroyed(planet.Owner, TraderName(day), downed, planet.Name.Get());
  RereadAfterNotice(day, u, planet.Owner);
  return Shields::Down;
}

}  // namespace

bool AttackShips(DayContext& day, std::int32_t a, std::int32_t u) {
  host::ShipRecord victim{};
  auto own = [&day](std::int32_t j) { return j == day.user.Ship; };
  return VisitSector(day, a, victim, own, [&](std::int32_t j) {
    if (!FoundInSector(day, a, u, victim)) return false;
    return FightShip(day, a, u, j, victim) == Fight::EndArrival;
  });
}

void DestroyStarport(DayContext& day, std::int32_t a, std::int32_t /*u: in the trader buffer*/) {
  host::SectorRecord& sector = day.sector;
  const std::int32_t port = sector.Port;
  if (port <= 0 || port > static_cast<std::int32_t>(day.Config().Ports) ||
      sector.Nebula.Get() == empire::kEmpireName || !day.Settings().AllowPortDestruction) {
    return;
  }
  day.Files().ReadPort(port, day.port);
  day.history.Target("port", port, day.port.Name.Get());
  if (day.Random(100) + 1 > day.Settings().DestroyPortOdds || !host::PortActive(day.port)) return;

  AttackSound(day);
  day.Status(Lead(day, 6) + BlinkLightRed() + " DESTROYS" + Green() + " Starport " + Yellow() +
             day.port.Name.Get() + Green() + ", [" + Number(port) + "]" + "...");
  day.port.Active = 0;
  day.Files().WritePort(port, day.port);

  sector.NavHazard = RaiseHazard(sector.NavHazard, 25);
  sector.Port = -2;  // destroyed
  day.Files().WriteSector(a, sector);

  // Written with the trader record later in the arrival or the day.
  day.user.Alignment = Saturate(std::int64_t{day.user.Alignment} - 50);
  day.user.Experience = Saturate(std::int64_t{day.user.Experience} + 25);
  day.notices.JournalPortDestroyed(TraderName(day), a);
}

bool AssaultPlanet(DayContext& day, std::int32_t a, std::int32_t u, std::int32_t p) {
  host::PlanetRecord& planet = day.planet;
  day.history.Target("planet", p, planet.Name.Get());
  day.Status(Lead(day, 6) + LightRed() + " attacks " + Green() + "planet " +
             PlanetAndNumber(day, p) + "... ");
  day.notices.NotifyPlanetInvaded(planet.Owner, TraderName(day), planet.Name.Get());
  RereadAfterNotice(day, u, planet.Owner);

  if (!day.photon && planet.CitadelLevel >= 5 && planet.QCannonAtmosphere > 0 &&
      planet.Shields > 0 && planet.FuelOre > 0 && AtmosphereShot(day, a, u, p)) {
    return true;
  }

  if (planet.Shields > 0 && AttackShields(day, u, p) == Shields::Held) {
    day.Status(LightRed() + "      \xAF Insufficient Fighters to destroy all shields;" +
               " returning to home sector...");
    RetreatHome(day, u);
    day.notices.JournalRetreat(TraderName(day), planet.Name.Get());
    return true;
  }

  if (!day.photon && planet.CitadelLevel >= 3 && planet.QCannonAtmosphere > 0 &&
      planet.FuelOre > 0 && AtmosphereShot(day, a, u, p)) {
    return true;
  }

  // Military reaction and the remaining fighters destroy the ship only below 0.
  if (!day.photon && planet.CitadelLevel >= 2 && planet.Fighters > 0) {
    const std::int32_t reacting = Saturate(std::int64_t{planet.MilitaryReaction} * planet.Fighters);
    const std::int32_t damage = Saturate(2 * std::int64_t{reacting});
    AttackSound(day);
    ReceivesLine(day, damage, PlanetsSource(day, p, " Military Reaction Fighters..."));
    ApplyDamage(day, damage);
    if (day.strength < 0) {
      LostToPlanetFighters(day, a, u);
      return true;
    }
    day.notices.NotifyPlanetFightersLost(planet.Owner, TraderName(day), reacting,
                                         planet.Name.Get());
    RereadAfterNotice(day, u, planet.Owner);
    planet.Fighters = LessNotBelowZero(planet.Fighters, reacting);
    day.Files().WritePlanet(p, planet);
  }

  planet.Fighters = LessNotBelowZero(planet.Fighters, day.ship.Fighters / 2);
  day.Files().WritePlanet(p, planet);

  if (planet.CitadelLevel >= 2 && planet.Fighters > 0) {
    const std::int32_t damage = Saturate(3 * std::int64_t{planet.Fighters});
    AttackSound(day);
    ReceivesLine(day, damage, PlanetsSource(day, p, " remaining Fighters..."));
    ApplyDamage(day, damage);
    if (day.strength < 0) {
      LostToPlanetFighters(day, a, u);
      return true;
    }
    day.notices.NotifyPlanetFightersLost(planet.Owner, TraderName(day), planet.Fighters,
                                         planet.Name.Get());
    RereadAfterNotice(day, u, planet.Owner);
    planet.Fighters = 0;
    day.Files().WritePlanet(p, planet);
  }

  planet.Fighters = LessNotBelowZero(planet.Fighters, day.ship.Fighters / 3);
  day.Files().WritePlanet(p, planet);

  const foundation::ModuleSettings& settings = day.Settings();
  if (settings.AllowClaimPlanets && settings.AllowDestroyPlanets) {
    if (day.Random(100) + 1 <= 50) {
      DestroyPlanet(day, u, p);
    } else {
      ClaimPlanet(day, u, p);
    }
  } else if (settings.AllowClaimPlanets) {
    ClaimPlanet(day, u, p);
  } else if (settings.AllowDestroyPlanets) {
    DestroyPlanet(day, u, p);
  } else {
    day.Files().WritePlanet(p, planet);
    day.Status(Lead(day, 2) + " has done enough destruction for one day;" +
               " returning to home sector...");
  }
  RetreatHome(day, u);
  return false;
}

void ClaimPlanet(DayContext& day, std::int32_t u, std::int32_t p) {
  host::PlanetRecord& planet = day.planet;
  day.Status(Lead(day, 6) + LightRed() + " Claims " + Green() + "ownership of planet " +
             PlanetAndNumber(day, p) + "...");
  day.notices.NotifyPlanetCaptured(planet.Owner, TraderName(day), planet.Name.Get());
  RereadAfterNotice(day, u, planet.Owner);
  planet.Owner = TraderCorpOwner(day);
  day.Files().WritePlanet(p, planet);
  day.Status(Lead(day, 6) + LightRed() + " Captured " + Green() + " planet " +
             PlanetAndNumber(day, p) + "; returning to home sector...");
}

void DestroyPlanet(DayContext& day, std::int32_t u, std::int32_t p) {
  host::PlanetRecord& planet = day.planet;
  day.Status(Lead(day, 6) + LightRed() + " Destroys " + Green() + "planet " +
             PlanetAndNumber(day, p) + "...");
  day.notices.NotifyPlanetDestroyed(planet.Owner, TraderName(day), planet.Name.Get());
  RereadAfterNotice(day, u, planet.Owner);

  // The sector buffer holds the planet's sector, the one the trader entered.
  day.sector.NavHazard = RaiseHazard(day.sector.NavHazard, 20);
  if (ValidSector(day, planet.Sector)) day.Files().WriteSector(planet.Sector, day.sector);
  // Name, owner and sector stay.
  planet.InUse = 0;
  day.Files().WritePlanet(p, planet);

  day.user.Alignment = Saturate(std::int64_t{day.user.Alignment} - 50);
  day.user.Experience = Saturate(std::int64_t{day.user.Experience} + 25);
  day.Status(Lead(day, 6) + LightRed() + " Destroyed " + Green() + " planet " +
             PlanetAndNumber(day, p) + "; returning to home Sector...");
}

}  // namespace dailyrun
