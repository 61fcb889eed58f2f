#pragma once
// graxians, one day of the empire: the program's context and every step of the day, in the
// order the day plays them. Each group of steps lives in the file named beside it.
#include <cstdint>
#include <functional>
#include <string_view>

#include "empire/history.h"
#include "empire/notices.h"
#include "empire/state_file.h"
#include "foundation/frame.h"
#include "host/records.h"
#include "navigation/space_lanes.h"
#include "navigation/warp_map.h"

namespace dailyrun {

// Exit code when the navigation data cannot be prepared.
inline constexpr int kNavigationExit = 99;

// How an arrival finds the planets and ships of its sector and the pilot of a ship: through
// the host layer's indexes, or by sweeping the files record by record. The sweep is kept as
// the measure the indexes are tested and timed against; both play the same day.
enum class RecordScan { Indexed, Sweep };

// Everything the day's steps share: the engine context, the empire, the navigation data, the
// one buffer per host record type, and the values of the current arrival.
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

  // The current arrival (ArriveInSector and the attacks it makes).
  std::int32_t strength = 0;
  bool photon = false;

  // The day's events, for the history and the bulletin; the notices add theirs.
  empire::History history;
  empire::Notices notices;

  // Who plays an empire trader's day in the trader loop; empty: PlayTrader. Tests set it to
  // see the loop without the traders' day.
  std::function<void(DayContext&, std::int32_t)> playTrader;

  host::HostFiles& Files() { return ctx.Files(); }
  const host::GameConfigRecord& Config() const { return ctx.files->Config(); }
  const foundation::ModuleSettings& Settings() const { return ctx.settings; }
  foundation::Console& Console() { return ctx.console; }
  // A status line on the screen and in the log.
  void Status(std::string_view text) { ctx.console.WriteStatus(text, true, true); }
  // The same without ending the line.
  void StatusPart(std::string_view text) { ctx.console.WriteStatus(text, false, true); }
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

// --- driver.cpp: the program and its day -------------------------------------------------
void DailyRunBody(DayContext& day);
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
// At the end of an arrival of trader u in sector a, when AllowFighterMineDrop is on.
void DropFightersAndMines(DayContext& day, std::int32_t a, std::int32_t u);

// --- trader_turn.cpp: one empire trader's day ---------------------------------------------
void PlayTrader(DayContext& day, std::int32_t u);

// --- movement.cpp: warps, the way home, pursuit and hunting ------------------------------
// The turns one warp costs: the class of the ship in the shared ship buffer.
int WarpCost(const DayContext& day);
// Reads the trader's ship (UserRecord.Ship) into the shared ship buffer; a number that names
// no ship record of the universe (0, or a damaged one) leaves an empty record there and
// answers false.
bool ReadOwnShip(DayContext& day);
// s must lie in the universe; the callers check their courses.
void MakeWarp(DayContext& day, std::int32_t u, std::int32_t s);
void ReturnHome(DayContext& day, std::int32_t u);
void PursueLimpets(DayContext& day, std::int32_t u);
void Hunt(DayContext& day, std::int32_t u);
// False when no warp leads anywhere new (the trader stays, with a status line).
bool SelectWarp(DayContext& day, std::int32_t u);
// A sector of the universe, or 0 when none is open to the trader.
std::int32_t ChooseWarp(DayContext& day);

// --- arrival.cpp: what strikes a trader entering a sector --------------------------------
void ArriveInSector(DayContext& day, std::int32_t a, std::int32_t u);

// --- assault.cpp: the trader's attacks on ships, starports and planets -------------------
// Each returns true when the arrival ends there (the trader was destroyed, or as the step
// says).
bool AttackShips(DayContext& day, std::int32_t a, std::int32_t u);
void DestroyStarport(DayContext& day, std::int32_t a, std::int32_t u);
bool AssaultPlanet(DayContext& day, std::int32_t a, std::int32_t u, std::int32_t p);
void ClaimPlanet(DayContext& day, std::int32_t u, std::int32_t p);
void DestroyPlanet(DayContext& day, std::int32_t u, std::int32_t p);

// --- damage.cpp: strength, damage and losses ---------------------------------------------
void ApplyDamage(DayContext& day, std::int32_t d);
void DrainQuasarFuel(DayContext& day, std::int32_t p, std::int32_t d);
void DestroyEmpireTrader(DayContext& day, std::int32_t u, std::int32_t a, std::int32_t killer);

}  // namespace dailyrun
