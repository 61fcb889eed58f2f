// One empire trader's day: may he play, a lost ship, his turns, the way home, the refit, a
// player's Limpet on his hull, then the pursuit and the hunt, and the day recorded.
#include <string>

#include "base/text.h"
#include "dailyrun/day.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/stamps.h"
#include "host/tables.h"

namespace dailyrun {

namespace {

// ClassifyShip's verdict, which steers PlayTrader: Usable goes straight on with the day, EscapePod
// ends it, Destroyed must first get a new ship.
enum class ShipState { Usable, EscapePod, Destroyed };

std::string Name(const DayContext& day) {
  return base::TrimRight(day.user.Name.Get());
}

// Ship numbers run from 1 to the configured Ships. The 0 that ScuttlePod stores for a trader
// without a ship falls outside.
bool HasShip(const DayContext& day) {
  return day.user.Ship >= 1 && day.user.Ship <= day.Config().Ships;
}

// Reports why a trader sits out as well as deciding it. With LastOnDay 105 on day 102 the status
// line says 3 days.
bool MayPlay(DayContext& day) {
  const host::UserRecord& user = day.user;
  const std::int16_t today = day.Config().Today;
  switch (StandingToday(user, today)) {
    case TurnStanding::Plays:
      return true;
    case TurnStanding::DeathDelay:
      day.Status("{green}\xAF {lightcyan}{}{green} cannot play for {yellow}{}{green} days...",
                 Name(day), user.LastOnDay - today);
      return false;
    case TurnStanding::OutOfTurns:
      day.Status("{green}\xAF {lightcyan}{}{green} is out of turns for today...", Name(day));
      return false;
  }
  return false;
}

// The order of the tests matters. A pod in use counts as a pod even when it has no sector, while
// another ship without one counts as destroyed.
ShipState ClassifyShip(const DayContext& day) {
  const host::ShipRecord& ship = day.ship;
  // Both the ship's and the trader's record must name a sector; EndDay keeps the two equal.
  const bool placed = ship.Sector != 0 && day.user.Sector != 0;
  if (ship.InUse != 0 && ship.ShipClass != host::kEscapePodClass && placed) {
    return ShipState::Usable;
  }
  if (ship.ShipClass == host::kEscapePodClass && ship.InUse == 1) return ShipState::EscapePod;
  // Only a ship of the pod class gets this far with both conditions true, and its InUse is then
  // neither 0 nor 1.
  if (ship.InUse != 0 && placed) return ShipState::Usable;
  return ShipState::Destroyed;
}

// Ends the trader's day by itself: it writes the user record, so PlayTrader returns without
// EndDay. The ship number is cleared only after DeleteShip has used it.
void ScuttlePod(DayContext& day, TraderNo u) {
  host::UserRecord& user = day.user;
  day.Status(
      "{green}\xAF {lightcyan}{}{green}'s in an Escape Pod, [{yellow}{}{green}], Initiating Self "
      "Destruct Sequence... ",
      Name(day), user.Ship);
  day.notices.JournalSelfDestruct(user.Name.Get());
  day.Files().DeleteShip(user.Ship, day.ship);
  user.Ship = 0;
  user.KilledBy = -2;
  // Killed on day 100 with 3 days out gives 103: StandingToday answers DeathDelay on days 100 to
  // 102, and from day 103 the turns decide.
  user.LastOnDay = static_cast<std::int16_t>(day.Config().Today + day.Config().DaysOutWhenKilled);
  user.Turns = 0;
  user.TimesDestroyed = static_cast<std::uint8_t>(user.TimesDestroyed + 1);
  user.Sector = day.empire.HomeSector;
  day.Files().WriteUser(u, user);
}

// A new ship of the initial class at home; false when no ship record is free.
bool ReplaceShip(DayContext& day, TraderNo u) {
  host::UserRecord& user = day.user;
  day.Status("{green}\xAF {lightcyan}{}{green}'s Ship was {lightred}destroyed{green}...",
             Name(day));
  const std::int32_t n = day.Files().FindFreeShip();
  // Record numbers start at 1, so 0 means none is free. The user record is not written then, and
  // his day ends here.
  if (n == 0) {
    day.Status("{green}  \xAF No Ship records currently available...");
    return false;
  }
  day.Status("{green}  \xAF Creating a new ship, [{yellow}{}{green}] for {lightcyan}{}{green}...",
             n, Name(day));
  CreateShip(day, day.ship, day.Settings().InitialShipClass);
  day.ship.Name.Set("Dal'kesh-" + std::to_string(n));
  day.ship.Owner = host::CorpOwnerCode(user.Corp);
  day.ship.Sector = day.empire.HomeSector;
  // The ship record is written before the user record that refers to it, so the trader never
  // points at a record that is not yet filled.
  day.Files().WriteShip(n, day.ship);
  user.KilledBy = 0;
  user.Ship = static_cast<std::int16_t>(n);
  user.Sector = day.empire.HomeSector;
  day.Files().WriteUser(u, user);
  return true;
}

// Refills the turns only on the first run of a day. EndDay stamps LastOnDay with today, so a
// second run on the same day goes on with the turns that were left. The change is made in memory
// here and EndDay writes it.
void GrantTurns(DayContext& day) {
  host::UserRecord& user = day.user;
  if (user.LastOnDay != day.Config().Today && user.Turns > 0) {
    user.Turns = static_cast<std::int16_t>(day.Settings().TurnsPerDay);
  }
  day.Status("{green}\xAF {lightcyan}{}{green} begins his rounds with {yellow}{}{green} turns...",
             Name(day), user.Turns);
}

void DeleteMessages(DayContext& day, TraderNo u) {
  day.Status("{green}\xAF Deleting {lightcyan}{}{green}'s Messages...", Name(day));
  day.notices.DeleteMessagesTo(u);
}

// A ship created today keeps the initial class until his next day.
void UpgradeShip(DayContext& day, bool newShip) {
  if (day.ship.ShipClass != day.Settings().InitialShipClass || newShip) return;
  day.Status("{green}\xAF Upgrading {lightcyan}{}{green}'s Ship...", Name(day));
  day.ship.ShipClass = day.Settings().BestShipClass;
  day.Files().WriteShip(day.user.Ship, day.ship);
}

// Outfits for the class now in the ship buffer, so UpgradeShip has to come first or the ship would
// get the old class's equipment.
void RestockShip(DayContext& day) {
  day.Status("{green}\xAF Restocking {lightcyan}{}{green}'s Ship...", Name(day));
  OutfitShip(day, day.ship, day.ship.ShipClass);
  day.Files().WriteShip(day.user.Ship, day.ship);
}

// The host colour 9 on black in front of each 80-character half; the stored text keeps 160.
std::string LimpetTaunt() {
  const std::string text = empire::HostPaint(
      "{c9}{}{c9}{}",
      base::PadText("Nice try human, but did you really think that with all of our technological",
                    80, true),
      base::PadText("superiorities, we could not detect one of your lousy Limpet tracking mines?",
                    80, true));
  return text.substr(0, empire::kNoticeLength);
}

// `limpetOwner` was taken before the refit, which clears the ship's Limpet.
void ScanForLimpet(DayContext& day, TraderNo u, std::int16_t limpetOwner) {
  day.Status(
      "{green}\xAF Scanning {lightcyan}{}{green}'s Ship for {lightred}ENEMY {green}Limpet Mines...",
      Name(day));
  ReadOwnShip(day);
  // The scan is announced for each ship, but with owner 0 there is no mine to remove and nobody to
  // write to.
  if (limpetOwner == 0) return;
  day.Status("{green}  \xAF Removing Limpet Mine from {lightcyan}{}{green}'s Ship...", Name(day));
  day.Status("{green}  \xAF Sending Message to Limpet Owner... ");
  host::MessageRecord& message = day.message;
  // The message buffer is shared; starting from an empty record keeps fields of an earlier message
  // out of this one.
  message = host::MessageRecord{};
  message.ToUser = limpetOwner;
  message.FromUser = static_cast<std::int16_t>(u);
  message.Date.Set(host::DateStamp(day.Config().Today));
  message.Time.Set(host::TimeStamp(day.ctx.clock));
  message.Text.Set(LimpetTaunt());
  day.Files().AddMessage(message);
  day.ship.LimpetOwner = 0;
  day.Files().WriteShip(day.user.Ship, day.ship);
}

// Stores the trader's last state and moves his ship's record to the sector he ended in, so that
// both records agree when ClassifyShip reads them next.
void EndDay(DayContext& day, TraderNo u) {
  host::UserRecord& user = day.user;
  // A trader destroyed today stays out until his later day.
  if (user.LastOnDay <= day.Config().Today) user.LastOnDay = day.Config().Today;
  day.Files().WriteUser(u, user);
  if (!ReadOwnShip(day)) return;
  day.ship.Sector = user.Sector;
  day.Files().WriteShip(user.Ship, day.ship);
}

}  // namespace

// The delay is tested before the turns, so a trader with turns left still waits. LastOnDay equal
// to today is no delay.
TurnStanding StandingToday(const host::UserRecord& user, std::int16_t today) {
  if (user.LastOnDay > today) return TurnStanding::DeathDelay;
  return user.Turns > 0 ? TurnStanding::Plays : TurnStanding::OutOfTurns;
}

// Expects day.user to hold the record of trader u already; the ship is read here. The steps share
// the buffers in `day`, which is why the ship is read again between some of them.
void PlayTrader(DayContext& day, TraderNo u) {
  day.Status("");
  if (!MayPlay(day)) return;

  bool newShip = false;
  ReadOwnShip(day);
  switch (ClassifyShip(day)) {
    case ShipState::EscapePod:
      ScuttlePod(day, u);
      return;
    case ShipState::Destroyed:
      if (!ReplaceShip(day, u)) return;
      newShip = true;
      break;
    case ShipState::Usable:
      break;
  }

  GrantTurns(day);
  // A ship made by ReplaceShip starts in the home sector, so its trader skips this trip.
  if (day.user.Sector != day.empire.HomeSector) ReturnHome(day, u);
  if (day.Settings().KillMessages) DeleteMessages(day, u);

  // A trader destroyed on his way home has no ship to refit.
  if (HasShip(day)) {
    UpgradeShip(day, newShip);
    const std::int16_t limpetOwner = day.ship.LimpetOwner;
    RestockShip(day);
    ScanForLimpet(day, u, limpetOwner);
  }

  PursueLimpets(day, u);
  // Tested after the pursuit, so a trader who has no turns left by then does not hunt. The ship is
  // read again because the buffer is shared with the steps before.
  if (day.user.Turns > 0) {
    ReadOwnShip(day);
    Hunt(day, u);
  }
  EndDay(day, u);
}

}  // namespace dailyrun
