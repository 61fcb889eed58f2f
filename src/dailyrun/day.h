#pragma once
// graxians, one day of the empire: the program's context and every step of the day, in the
// order the day plays them. Each group of steps lives in the file named beside it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "base/markup.h"
#include "dailyrun/record_numbers.h"
#include "empire/history.h"
#include "empire/notices.h"
#include "empire/state_file.h"
#include "foundation/frame.h"
#include "host/records.h"
#include "navigation/space_lanes.h"
#include "navigation/warp_map.h"

namespace dailyrun {

// How an arrival finds the planets and ships of its sector and the pilot of a ship: through
// the host layer's indexes, or by sweeping the files record by record. The sweep is kept as
// the measure the indexes are tested and timed against; both play the same day.
enum class RecordScan { Indexed, Sweep };

// Everything the day's steps share: the engine context, the empire, the navigation data and
// the one buffer per host record type.
struct DayContext {
  explicit DayContext(foundation::EngineContext& engine);

  foundation::EngineContext& ctx;
  navigation::Navigator navigator;
  navigation::SpaceLanes lanes;
  empire::EmpireState empire;

  // The shared record buffers. Which one holds what matters where the steps say so; a step
  // that needs a second record of a type at the same time uses a local one.
  host::UserRecord user;
  host::ShipRecord ship;
  host::SectorRecord sector;
  host::PlanetRecord planet;
  host::PortRecord port;
  host::CorpRecord corp;
  host::MessageRecord message;

  RecordScan scan = RecordScan::Indexed;

  // The day's events, for the history and the bulletin; the notices add theirs.
  empire::DayHistory history;
  empire::Notices notices;

  // Who plays an empire trader's day in the trader loop; empty: PlayTrader. Tests set it to
  // see the loop without the traders' day.
  std::function<void(DayContext&, TraderNo)> playTrader;

  host::HostFiles& Files() { return ctx.Files(); }
  const host::GameConfigRecord& Config() const { return ctx.files->Config(); }
  const foundation::ModuleSettings& Settings() const { return ctx.settings; }
  foundation::Console& Console() { return ctx.console; }
  // A status line in colour markup (base/markup.h), on the screen and in the log.
  template <class... Args>
  void Status(base::Markup<Args...> format, const Args&... args) {
    ctx.console.Status(format, args...);
  }
  // The same without ending the line.
  template <class... Args>
  void StatusPart(base::Markup<Args...> format, const Args&... args) {
    ctx.console.StatusPart(format, args...);
  }
  void Slice() { ctx.ReleaseTimeSlice(); }
  // Random(n): 0 .. n-1, 0 when n <= 0.
  std::int32_t Random(std::int32_t n) { return ctx.random(n); }
  // A sound effect, when EnableSound is on.
  void Sound(std::uint8_t effect, std::int8_t pitch, std::uint16_t count) {
    ctx.PlayEffect(effect, pitch, count);
  }
  // The empire corporation's owner code.
  std::int16_t EmpireOwner() const;
};

// One hop of an empire trader: who arrives, where, his strength and the photon flag, handed to
// every step of the arrival, the assault and the losses. The records stay in the day's shared
// buffers, reached here by role: while the arrival lasts the trader's record is in the trader
// buffer, his ship's in the ship buffer and the sector's in the sector buffer; the planet buffer
// holds the planet a step is visiting.
class Arrival {
 public:
  Arrival(DayContext& day, TraderNo who, SectorNo where) : day(day), who(who), where(where) {}

  DayContext& day;
  const TraderNo who;
  const SectorNo where;
  // ShipStrength when he arrives, less every loss since.
  std::int32_t strength = 0;
  // A photon missile was launched: mines, cannons, fighters and military reaction stay silent.
  bool photon = false;

  host::UserRecord& Trader() { return day.user; }
  host::ShipRecord& Ship() { return day.ship; }
  host::SectorRecord& Sector() { return day.sector; }
  host::PlanetRecord& Planet() { return day.planet; }
  const host::UserRecord& Trader() const { return day.user; }
  const host::ShipRecord& Ship() const { return day.ship; }

  // His name without trailing blanks, and his ship's class.
  std::string Name() const;
  int ShipClass() const { return Ship().ShipClass; }
  // strength - d, held to 32 bits.
  void LoseStrength(std::int64_t d);

  // A status line whose first "{}" is his name.
  template <class... Args>
  void Line(base::Markup<std::string, Args...> format, const Args&... args) {
    day.Status(format, Name(), args...);
  }

  // A notice to `owner`, then the trader read back from disk when it went through the
  // corporation loop: what the arrival changed in the trader buffer without writing it is lost
  // there, as the system always played it.
  template <class... Params, class... Args>
  void Notify(void (empire::Notices::*notice)(std::int32_t, Params...), std::int32_t owner,
              Args&&... args) {
    (day.notices.*notice)(owner, std::forward<Args>(args)...);
    RereadAfterNotice(owner);
  }
  void RereadAfterNotice(std::int32_t owner);
};

// --- driver.cpp: the program and its day -------------------------------------------------
void DailyRunBody(DayContext& day);
// Its two halves: the day up to its last host write, then the host files closed and the day
// put into the history and the bulletin.
void PlayDay(DayContext& day);
void RecordDay(DayContext& day);
void RunDay(DayContext& day);
foundation::EngineProgram DailyRunProgram();
int RunDailyRun(foundation::EngineContext& ctx);
// The same with the arrivals' records found by `scan`.
int RunDailyRunBy(foundation::EngineContext& ctx, RecordScan scan);
extern const foundation::ProgramHelp kDailyRunHelp;

// --- upkeep.cpp: the restock day's phases ------------------------------------------------
void RestockEmpirePlanets(DayContext& day);
void UpgradeCitadels(DayContext& day);
void RestockSectorDefences(DayContext& day);
void FoundNewPlanet(DayContext& day);
void DestroyForeignPlanets(DayContext& day);
void ExpandTerritory(DayContext& day);

// --- outfit.cpp: building blocks of the upkeep and the traders' day ----------------------
void RestockPlanet(DayContext& day, host::PlanetRecord& planet);
void CreatePlanet(DayContext& day, host::PlanetRecord& planet);
void OutfitShip(DayContext& day, host::ShipRecord& ship, int shipClass);
void CreateShip(DayContext& day, host::ShipRecord& ship, int shipClass);
// At the end of an arrival, when AllowFighterMineDrop is on.
void DropFightersAndMines(Arrival& arrival);

// --- trader_turn.cpp: one empire trader's day ---------------------------------------------
void PlayTrader(DayContext& day, TraderNo trader);
// May he play today: turns left and not kept out after his destruction. The death delay
// holds him whatever his turns, and graxturn does not lift it.
enum class TurnStanding { Plays, OutOfTurns, DeathDelay };
TurnStanding StandingToday(const host::UserRecord& user, std::int16_t today);

// --- movement.cpp: warps, the way home, pursuit and hunting ------------------------------
// The turns one warp costs: the class of the ship in the shared ship buffer.
int WarpCost(const DayContext& day);
// Reads the trader's ship (UserRecord.Ship) into the shared ship buffer; a number that names
// no ship record of the universe (0, or a damaged one) leaves an empty record there and
// answers false.
bool ReadOwnShip(DayContext& day);
// `to` must lie in the universe; the callers check their courses.
void MakeWarp(DayContext& day, TraderNo trader, SectorNo to);
void ReturnHome(DayContext& day, TraderNo trader);
void PursueLimpets(DayContext& day, TraderNo trader);
void Hunt(DayContext& day, TraderNo trader);
// False when no warp leads anywhere new (the trader stays, with a status line).
bool SelectWarp(DayContext& day, TraderNo trader);
// A sector of the universe, or 0 when none is open to the trader.
SectorNo ChooseWarp(DayContext& day);

// --- arrival.cpp: what strikes a trader entering a sector --------------------------------
// The trader's record is in the trader buffer. The arrival is returned as it ended.
Arrival ArriveInSector(DayContext& day, TraderNo who, SectorNo where);

// --- assault.cpp: the trader's attacks on ships, starports and planets -------------------
// Each returns true when the arrival ends there (the trader was destroyed, or as the step
// says).
bool AttackShips(Arrival& arrival);
void DestroyStarport(Arrival& arrival);
// The planet's record is in the planet buffer.
bool AssaultPlanet(Arrival& arrival, PlanetNo planet);
void ClaimPlanet(Arrival& arrival, PlanetNo planet);
void DestroyPlanet(Arrival& arrival, PlanetNo planet);

// --- damage.cpp: strength, damage and losses ---------------------------------------------
void ApplyDamage(Arrival& arrival, std::int32_t d);
// The planet in the planet buffer pays half the damage of its shot in fuel ore.
void DrainQuasarFuel(Arrival& arrival, PlanetNo planet, std::int32_t d);
// `killer` is the owner code of what destroyed him (0: nobody).
void DestroyEmpireTrader(Arrival& arrival, std::int32_t killer);

}  // namespace dailyrun
