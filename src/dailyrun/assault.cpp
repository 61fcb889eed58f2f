// The surviving trader's attacks in the sector he entered: every foreign ship he finds, the
// starport, and each foreign planet, which he claims or destroys before he goes home.
#include <algorithm>
#include <optional>
#include <string>

#include "base/text.h"
#include "dailyrun/combat.h"
#include "dailyrun/day.h"
#include "dailyrun/record_scan.h"
#include "empire/names.h"
#include "host/host_files.h"
#include "host/record_helpers.h"

namespace dailyrun {

namespace {

// --- ships ---------------------------------------------------------------------------------

// Who owns a victim ship. An owner code that names no record (a damaged value) is taken like
// the codes -10 to 0: the ship is attacked, but no line names an owner and no notice goes.
struct VictimOwner {
  // Nobody is the default, so a path in OwnerOf that finds no record needs no further step.
  enum class Kind { Nobody, Trader, Corp } kind = Kind::Nobody;
  int corp = 0;
  std::string name;  // trailing blanks removed
  bool Known() const { return kind != Kind::Nobody; }
};

// A positive code is a trader number; any other code is offered to CorpOfOwner, which may find no
// corporation in it. The records are read into locals, so the trader held by the arrival is not
// overwritten.
VictimOwner OwnerOf(DayContext& day, std::int16_t owner) {
  VictimOwner out;
  if (owner > 0) {
    // The check keeps a damaged number from being used to read a user record.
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

// Decides whether the trader notices this ship at all; AttackShips fights only those that pass.
bool FoundInSector(Arrival& arrival, const host::ShipRecord& victim) {
  if (victim.Sector != arrival.where || victim.InUse != 1 || victim.U104 != 0 ||
      !Hostile(arrival, victim.Owner)) {
    return false;
  }
  // Drawn before the cloak is looked at, so a ship that passed the first test uses up one random
  // number, cloaked or not. Moving the draw would change the later random results of the run.
  const int draw = arrival.day.Random(100) + 1;
  if (victim.Cloak == 0) return true;
  // A draw equal to the odds still finds the ship. A Cloak value other than 0 or 1 is not found.
  return victim.Cloak == 1 && draw <= arrival.day.Settings().FindCloakedPlayerOdds;
}

// The pilot of a destroyed ship pays with his alignment, experience and days.
void DefeatPilot(Arrival& arrival, TraderNo pilotNumber, host::UserRecord& pilot) {
  DayContext& day = arrival.day;
  host::UserRecord& trader = arrival.Trader();
  const std::int32_t alignment = pilot.Alignment;
  // Killing an evil pilot raises the trader's alignment by a quarter of the pilot's, killing a
  // good one lowers it by half: -100 gives +25, 100 gives -50. Division drops the remainder, so -3
  // changes nothing.
  const std::int64_t shift =
      alignment < 0 ? -std::int64_t{alignment / 4} : -std::int64_t{alignment / 2};
  trader.Alignment = Saturate(trader.Alignment + shift);
  trader.Experience = Saturate(std::int64_t{trader.Experience} + pilot.Experience / 2);

  const host::GameConfigRecord& config = day.Config();
  // With the delay he is put in sector 0 without turns, and LastOnDay is set DaysOutWhenKilled
  // past today. Without it he restarts in sector 1 and keeps his turns.
  if (day.Settings().UseDeathDelay) {
    pilot.Sector = 0;
    pilot.LastOnDay = static_cast<std::int16_t>(config.Today + config.DaysOutWhenKilled);
    pilot.Turns = 0;
  } else {
    pilot.Sector = 1;
  }
  // His ship record is free now: a ship built there later is not his.
  pilot.Ship = 0;
  pilot.KilledBy = static_cast<std::int16_t>(arrival.who);
  pilot.TimesDestroyed = static_cast<std::uint8_t>(pilot.TimesDestroyed + 1);
  // Only the pilot is written here. The trader's new alignment and experience stay in his buffer
  // until a later write of his record.
  day.Files().WriteUser(pilotNumber, pilot);
  day.history.Add(empire::StepEvent("trader_destroyed", 0, "trader", pilotNumber, pilot.Name.Get(),
                                    pilotNumber, pilot.Name.Get()));
}

// EndArrival makes the visitor in AttackShips answer true, which stops the search and skips the
// starport and the planets as well.
enum class Fight { Next, EndArrival };

// One exchange decides the fight. The victim's attack and its Corbomite are both taken off the
// trader's strength before it is tested; if anything is left, the victim is destroyed, whatever
// its own strength was.
Fight FightShip(Arrival& arrival, ShipNo j, host::ShipRecord& victim) {
  DayContext& day = arrival.day;
  host::ShipRecord& ship = arrival.Ship();
  const std::int16_t code = victim.Owner;
  day.history.Target("ship", j, victim.Name.Get());
  AttackSound(day);
  const VictimOwner owner = OwnerOf(day, code);
  if (owner.Known()) {
    arrival.Line(
        "{green}      \xAF {lightcyan}{}{green}{lightred} attacks {lightcyan}{}{green}'s, "
        "[{yellow}{}{green}] {yellow}{}{green}, [{yellow}{}{green}]...",
        owner.name, code, ClassName(victim.ShipClass), j);
  }
  day.notices.JournalFedAttack(arrival.Name());

  // An empty result means that no pilot pays for the loss; the ship may still have an owner who is
  // told of it.
  host::UserRecord pilot{};
  const std::optional<TraderNo> pilotNumber = FindPilot(day, arrival.who, j, pilot);

  const std::int32_t damage = AttackStrength(victim);
  // Taken before ApplyDamage, which gets the arrival and may lower the ship's counts. If the
  // trader loses, the victim's losses are reckoned from the force he brought.
  const std::int32_t fightersBefore = ship.Fighters;
  const std::int32_t shieldsBefore = ship.Shields;
  ApplyDamage(arrival, damage);
  arrival.Line(
      "{green}        \xAF {lightcyan}{}{green} receives {yellow}{}{green} damage from the "
      "attack...",
      Amount(damage));

  // Each device costs 20 strength on top of the attack, so 5 take 100 more. They go off even if
  // the attack has already used up the strength, and are cleared so that a victim that survives is
  // saved without them.
  if (victim.Corbomite > 0) {
    arrival.LoseStrength(20 * std::int64_t{victim.Corbomite});
    day.Status("{green}      \xAF Enemy ship booby-trapped with Corbomite devices... ");
    const std::string irradiated = owner.kind == VictimOwner::Kind::Corp
                                       ? owner.name + "'s" + ClassName(victim.ShipClass)
                                       : pilot.Name.Get();
    day.notices.JournalRadiation(arrival.Name(), irradiated);
    victim.Corbomite = 0;
  }

  // The victim survives, less what the trader brought: 500 fighters against his 200 leave 300, and
  // larger losses stop at 0. This record must be written, since the ship stays in the game.
  if (arrival.strength <= 0) {
    victim.Fighters = LessNotBelowZero(victim.Fighters, fightersBefore);
    victim.Shields = LessNotBelowZero(victim.Shields, shieldsBefore);
    day.Files().WriteShip(j, victim);
    if (owner.Known()) {
      arrival.Notify(&empire::Notices::NotifyAttackerDestroyed, code, arrival.Name(),
                     arrival.ShipClass(), owner.name, victim.ShipClass);
    }
    DestroyEmpireTrader(arrival, code);
    return Fight::EndArrival;
  }

  // The DESTROYS line is shown only for an owned ship without a pilot; a pilot's loss goes to his
  // record and the history instead.
  if (pilotNumber) {
    DefeatPilot(arrival, *pilotNumber, pilot);
  } else if (owner.Known()) {
    // Read again: the pilot search went through the trader records since.
    const VictimOwner again = OwnerOf(day, code);
    arrival.Line(
        "{green}      \xAF {lightcyan}{}{green}{lightred} DESTROYS {lightcyan}{}{green}'s, "
        "[{yellow}{}{green}]{yellow}{}{green}, [{yellow}{}{green}]...",
        again.name, code, ClassName(victim.ShipClass), j);
  }
  // Counted only once the trader has survived the exchange, and saved at once with the rest of his
  // ship record.
  ship.Kills = static_cast<std::int16_t>(ship.Kills + 1);
  WriteTraderShip(day);
  if (owner.Known()) {
    arrival.Notify(&empire::Notices::NotifyShipDestroyed, code, arrival.Name(), owner.name,
                   victim.ShipClass);
  }

  // Read before the record is handed to DeleteShip, because the result of the function still
  // depends on it.
  const bool photon = victim.PhotonMissiles > 0;
  if (photon) {
    arrival.Line(
        "{green}      \xAF Photon Detonation on Enemy Ship! {lightcyan}{}{green} looses "
        "remaining turns...");
    // Written here because the arrival ends now and no later step of the assault would save the
    // lost turns.
    arrival.Trader().Turns = 0;
    day.Files().WriteUser(arrival.who, arrival.Trader());
  }
  day.Files().DeleteShip(j, victim);
  return photon ? Fight::EndArrival : Fight::Next;
}

// --- planets -------------------------------------------------------------------------------
// The planet under attack is in the planet buffer all through its assault.

// The damage the planet dealt, and with what.
void ReceivesFromPlanet(Arrival& arrival, std::int32_t damage, PlanetNo p, std::string_view what) {
  // `what` follows the closing bracket directly, so callers begin it with a blank.
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green} receives {yellow}{}{green} damage from "
      "{magenta}{}{green}'s, [{yellow}{}{green}]{}",
      Amount(damage), PlanetName(arrival.Planet()), p, what);
}

// Trader and ship go home together, the ship without fighters.
void RetreatHome(Arrival& arrival) {
  // Both records are written, so alignment and experience gained earlier in the arrival are saved
  // here too. The planet buffer is not touched, and callers may still use its name afterwards.
  DayContext& day = arrival.day;
  arrival.Trader().Sector = day.empire.HomeSector;
  day.Files().WriteUser(arrival.who, arrival.Trader());
  arrival.Ship().Sector = day.empire.HomeSector;
  arrival.Ship().Fighters = 0;
  WriteTraderShip(day);
}

void Invade(Arrival& arrival, PlanetNo p) {
  // A reference to the shared planet buffer, so the owner told here is the one before any claim.
  const host::PlanetRecord& planet = arrival.Planet();
  arrival.day.history.Target("planet", p, planet.Name.Get());
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green}{lightred} attacks {green}planet "
      "{magenta}{}{green}, [{yellow}{}{green}]... ",
      PlanetName(planet), p);
  arrival.Notify(&empire::Notices::NotifyPlanetInvaded, planet.Owner, arrival.Name(),
                 planet.Name.Get());
}

// An atmosphere-level Quasar shot; true when it destroyed the ship.
bool AtmosphereShot(Arrival& arrival, PlanetNo p) {
  const host::PlanetRecord& planet = arrival.Planet();
  // Owner and name are copied before the shot, so the notices do not depend on what the later
  // calls do to the planet buffer.
  const std::int16_t owner = planet.Owner;
  const std::string name = planet.Name.Get();
  std::int32_t damage = host::AtmosphereCannonDamage(planet);
  AttackSound(arrival.day);
  ReceivesFromPlanet(arrival, damage, p, " Atmosphere Level Quasar Blast...");
  // Fuel is charged for the full shot, so this must come before the cap. A shot of 5000 at
  // strength 1200 shows 5000 in the first line and burns fuel for 5000, while the notice and the
  // second line say 1200.
  DrainQuasarFuel(arrival, p, damage);
  damage = std::min(damage, arrival.strength);
  arrival.Notify(&empire::Notices::NotifyQuasarBlast, owner, arrival.Name(), name, damage,
                 empire::CannonLevel::Atmosphere);
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green} Received {yellow}{}{green} damage from Quasar "
      "Cannon...",
      Amount(damage));
  ApplyDamage(arrival, damage);
  // The damage was capped at the strength, so a ship that is used up stands at 0, and 0 counts as
  // lost.
  if (arrival.strength > 0) return false;
  arrival.Notify(&empire::Notices::NotifyQuasarKill, owner, arrival.Name(), name,
                 arrival.ShipClass());
  DestroyEmpireTrader(arrival, owner);
  return true;
}

// The cannon of a citadel of level 5 fires while the shields stand.
bool CannonBeforeShields(Arrival& arrival, PlanetNo p) {
  const host::PlanetRecord& planet = arrival.Planet();
  // The shot is the last operand, so it is fired only when the conditions before it hold. The
  // result is true only when the ship was destroyed, not merely when the cannon fired.
  return !arrival.photon && planet.CitadelLevel >= 5 && planet.QCannonAtmosphere > 0 &&
         planet.Shields > 0 && planet.FuelOre > 0 && AtmosphereShot(arrival, p);
}

// From level 3 it fires again, shields or not.
bool CannonAfterShields(Arrival& arrival, PlanetNo p) {
  const host::PlanetRecord& planet = arrival.Planet();
  // Fuel is tested again because the first shot drained some. AssaultPlanet comes here only with
  // the shields down, so a level 5 citadel that had shields can fire twice.
  return !arrival.photon && planet.CitadelLevel >= 3 && planet.QCannonAtmosphere > 0 &&
         planet.FuelOre > 0 && AtmosphereShot(arrival, p);
}

// Held covers shields that are merely reduced; a single point left is enough to turn the trader
// back.
enum class Shields { Down, Held };

// Ten fighters take down one shield point.
Shields BreakShields(Arrival& arrival, PlanetNo p) {
  DayContext& day = arrival.day;
  host::PlanetRecord& planet = arrival.Planet();
  host::ShipRecord& ship = arrival.Ship();
  // Without shields nothing is spent and no notice is sent.
  if (planet.Shields <= 0) return Shields::Down;
  AttackSound(day);
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green}{lightred} attacks {magenta}{}{green}'s, "
      "[{yellow}{}{green}] planetary shielding...",
      PlanetName(planet), p);
  std::int32_t downed = 0;
  const std::int64_t needed = 10 * std::int64_t{planet.Shields};
  // Too few fighters are all lost. Against 100 shields, 250 fighters leave 75 and 999 leave 1, so
  // this branch cannot bring the shields to 0 and always ends in Held.
  if (needed > ship.Fighters) {
    planet.Shields =
        static_cast<std::int16_t>(std::max(0, planet.Shields - std::max(0, ship.Fighters) / 10));
    ship.Fighters = 0;
  } else {
    // The fighters not needed stay with the ship for the rest of the assault: 1200 against 100
    // shields leave 200.
    ship.Fighters = Saturate(ship.Fighters - needed);
    downed = planet.Shields;
    planet.Shields = 0;
  }
  // Written in both cases, so shields that held stay weakened for the next attacker.
  day.Files().WritePlanet(p, planet);
  if (planet.Shields > 0) return Shields::Held;
  arrival.Notify(&empire::Notices::NotifyShieldsDestroyed, planet.Owner, arrival.Name(), downed,
                 planet.Name.Get());
  return Shields::Down;
}

// Shields that held send him home.
void FallBack(Arrival& arrival) {
  arrival.day.Status(
      "{lightred}      \xAF Insufficient Fighters to destroy all shields; returning to home "
      "sector...");
  // The retreat costs him the ship's fighters, but BreakShields has already used them up on the
  // way here.
  RetreatHome(arrival);
  arrival.day.notices.JournalRetreat(arrival.Name(), arrival.Planet().Name.Get());
}

// The planet's fighters destroyed the ship.
void LostToPlanetFighters(Arrival& arrival) {
  const host::PlanetRecord& planet = arrival.Planet();
  // Copied first because the notice and the destruction of the trader both need the owner.
  const std::int16_t owner = planet.Owner;
  arrival.Notify(&empire::Notices::NotifyPlanetFighterKill, owner, arrival.Name(),
                 arrival.ShipClass(), planet.Name.Get());
  DestroyEmpireTrader(arrival, owner);
}

// A citadel of level 2 sends its military reaction; the ship is lost only below 0. True when
// it was.
bool MilitaryReaction(Arrival& arrival, PlanetNo p) {
  host::PlanetRecord& planet = arrival.Planet();
  if (arrival.photon || planet.CitadelLevel < 2 || planet.Fighters <= 0) return false;
  // Multiplied in 64 bits and then limited to 32, as is the damage. Two points are dealt for each
  // reacting fighter, so 100 of them cause 200 damage.
  const std::int32_t reacting = Saturate(std::int64_t{planet.MilitaryReaction} * planet.Fighters);
  const std::int32_t damage = Saturate(2 * std::int64_t{reacting});
  AttackSound(arrival.day);
  ReceivesFromPlanet(arrival, damage, p, " Military Reaction Fighters...");
  ApplyDamage(arrival, damage);
  if (arrival.strength < 0) {
    LostToPlanetFighters(arrival);
    return true;
  }
  // Reached only when the ship survives. The reacting fighters are then gone from the planet; when
  // the ship is lost, the planet record is not written here and keeps them.
  arrival.Notify(&empire::Notices::NotifyPlanetFightersLost, planet.Owner, arrival.Name(), reacting,
                 planet.Name.Get());
  planet.Fighters = LessNotBelowZero(planet.Fighters, reacting);
  arrival.day.Files().WritePlanet(p, planet);
  return false;
}

// The ship's fighters take a share of the planet's: its count divided by `share`.
void WearDownFighters(Arrival& arrival, PlanetNo p, int share) {
  host::PlanetRecord& planet = arrival.Planet();
  planet.Fighters = LessNotBelowZero(planet.Fighters, arrival.Ship().Fighters / share);
  arrival.day.Files().WritePlanet(p, planet);
}

// What fighters are left strike back, photon or not; true when they destroyed the ship.
bool RemainingFighters(Arrival& arrival, PlanetNo p) {
  host::PlanetRecord& planet = arrival.Planet();
  if (planet.CitadelLevel < 2 || planet.Fighters <= 0) return false;
  // Three points for each fighter left, against two in the military reaction.
  const std::int32_t damage = Saturate(3 * std::int64_t{planet.Fighters});
  AttackSound(arrival.day);
  ReceivesFromPlanet(arrival, damage, p, " remaining Fighters...");
  ApplyDamage(arrival, damage);
  if (arrival.strength < 0) {
    LostToPlanetFighters(arrival);
    return true;
  }
  // The notice needs the count, so it goes out before the fighters are set to 0.
  arrival.Notify(&empire::Notices::NotifyPlanetFightersLost, planet.Owner, arrival.Name(),
                 planet.Fighters, planet.Name.Get());
  planet.Fighters = 0;
  arrival.day.Files().WritePlanet(p, planet);
  return false;
}

// Claimed or destroyed as the settings allow; with both allowed, a coin decides.
void TakePlanet(Arrival& arrival, PlanetNo p) {
  DayContext& day = arrival.day;
  const foundation::ModuleSettings& settings = day.Settings();
  if (settings.AllowClaimPlanets && settings.AllowDestroyPlanets) {
    // Draws of 1 to 50 destroy, higher ones claim. The random number is used up only when both
    // settings are on.
    if (day.Random(100) + 1 <= 50) {
      DestroyPlanet(arrival, p);
    } else {
      ClaimPlanet(arrival, p);
    }
  } else if (settings.AllowClaimPlanets) {
    ClaimPlanet(arrival, p);
  } else if (settings.AllowDestroyPlanets) {
    DestroyPlanet(arrival, p);
  } else {
    // With neither allowed the planet keeps its owner, and the caller still sends the trader home.
    day.Files().WritePlanet(p, arrival.Planet());
    arrival.Line(
        "{green}  \xAF {lightcyan}{}{green} has done enough destruction for one day; returning "
        "to home sector...");
  }
}

}  // namespace

bool AttackShips(Arrival& arrival) {
  DayContext& day = arrival.day;
  // A buffer of its own for the victims, apart from the ship buffer that holds the trader's ship
  // during the fights.
  host::ShipRecord victim{};
  auto own = [&day](ShipNo j) { return j == day.user.Ship; };
  return VisitSector(day, arrival.where, victim, own, [&](ShipNo j) {
    // Answering false goes on to the next ship, so one that is not found costs the trader nothing.
    if (!FoundInSector(arrival, victim)) return false;
    return FightShip(arrival, j, victim) == Fight::EndArrival;
  });
}

void DestroyStarport(Arrival& arrival) {
  DayContext& day = arrival.day;
  host::SectorRecord& sector = arrival.Sector();
  const std::int32_t port = sector.Port;
  // Zero and negative values, such as the -2 set below, mean that there is no port to attack. The
  // upper limit keeps a damaged number from reaching ReadPort.
  if (port <= 0 || port > static_cast<std::int32_t>(day.Config().Ports) ||
      sector.Nebula.Get() == empire::kEmpireName || !day.Settings().AllowPortDestruction) {
    return;
  }
  day.Files().ReadPort(port, day.port);
  day.history.Target("port", port, day.port.Name.Get());
  // The draw is made before the port's state is asked, so an inactive port uses up a random number
  // too. A draw up to and including the odds destroys the port.
  if (day.Random(100) + 1 > day.Settings().DestroyPortOdds || !host::PortActive(day.port)) return;

  AttackSound(day);
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green}{blinklightred} DESTROYS{green} Starport "
      "{yellow}{}{green}, [{yellow}{}{green}]...",
      day.port.Name.Get(), port);
  day.port.Active = 0;
  day.Files().WritePort(port, day.port);

  // The port and the sector are separate records and both must be written: one marks the port
  // inactive, the other holds the raised hazard and the missing port.
  sector.NavHazard = RaiseHazard(sector.NavHazard, 25);
  sector.Port = -2;  // destroyed
  day.Files().WriteSector(arrival.where, sector);

  // Written with the trader record later in the arrival or the day.
  host::UserRecord& trader = arrival.Trader();
  trader.Alignment = Saturate(std::int64_t{trader.Alignment} - 50);
  trader.Experience = Saturate(std::int64_t{trader.Experience} + 25);
  day.notices.JournalPortDestroyed(arrival.Name(), arrival.where);
}

// The order matters: the first cannon shot depends on shields still standing, the second on their
// being down, and fighters spent on the shields are missing later. True ends the whole arrival,
// through the loss of the ship or a retreat; false means the planet was dealt with and
// AssaultPlanets goes on.
bool AssaultPlanet(Arrival& arrival, PlanetNo p) {
  Invade(arrival, p);
  if (CannonBeforeShields(arrival, p)) return true;
  if (BreakShields(arrival, p) == Shields::Held) {
    FallBack(arrival);
    return true;
  }
  if (CannonAfterShields(arrival, p)) return true;
  if (MilitaryReaction(arrival, p)) return true;
  // Comes after the military reaction and before the last strike, so every planet fighter taken
  // here spares the ship three points of damage from a citadel of level 2 or more.
  WearDownFighters(arrival, p, 2);
  if (RemainingFighters(arrival, p)) return true;
  // Counts only for a citadel below level 2, since RemainingFighters has left the others without
  // fighters.
  WearDownFighters(arrival, p, 3);
  TakePlanet(arrival, p);
  // Must follow TakePlanet: its write of the trader record also saves the alignment and experience
  // that DestroyPlanet changes.
  RetreatHome(arrival);
  return false;
}

void ClaimPlanet(Arrival& arrival, PlanetNo p) {
  host::PlanetRecord& planet = arrival.Planet();
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green}{lightred} Claims {green}ownership of planet "
      "{magenta}{}{green}, [{yellow}{}{green}]...",
      PlanetName(planet), p);
  // Sent before Owner is overwritten below; afterwards the notice would go to the new owner.
  arrival.Notify(&empire::Notices::NotifyPlanetCaptured, planet.Owner, arrival.Name(),
                 planet.Name.Get());
  // The planet passes to the trader's corporation, not to him in person. The same write saves the
  // fighters and shields as the assault left them.
  planet.Owner = host::CorpOwnerCode(arrival.Trader().Corp);
  arrival.day.Files().WritePlanet(p, planet);
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green}{lightred} Captured {green} planet "
      "{magenta}{}{green}, [{yellow}{}{green}]; returning to home sector...",
      PlanetName(planet), p);
}

void DestroyPlanet(Arrival& arrival, PlanetNo p) {
  DayContext& day = arrival.day;
  host::PlanetRecord& planet = arrival.Planet();
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green}{lightred} Destroys {green}planet "
      "{magenta}{}{green}, [{yellow}{}{green}]...",
      PlanetName(planet), p);
  arrival.Notify(&empire::Notices::NotifyPlanetDestroyed, planet.Owner, arrival.Name(),
                 planet.Name.Get());

  // The sector buffer holds the planet's sector, the one the trader entered.
  host::SectorRecord& sector = arrival.Sector();
  sector.NavHazard = RaiseHazard(sector.NavHazard, 20);
  // The number is checked because the planet record supplies it; a damaged one must not choose
  // which sector is written.
  if (ValidSector(day, planet.Sector)) day.Files().WriteSector(planet.Sector, sector);
  // Name, owner and sector stay.
  planet.InUse = 0;
  day.Files().WritePlanet(p, planet);

  host::UserRecord& trader = arrival.Trader();
  // Changed in the buffer only, at the same price as a starport; AssaultPlanet saves it through
  // RetreatHome.
  trader.Alignment = Saturate(std::int64_t{trader.Alignment} - 50);
  trader.Experience = Saturate(std::int64_t{trader.Experience} + 25);
  arrival.Line(
      "{green}      \xAF {lightcyan}{}{green}{lightred} Destroyed {green} planet "
      "{magenta}{}{green}, [{yellow}{}{green}]; returning to home Sector...",
      PlanetName(planet), p);
}

}  // namespace dailyrun
