// One empire trader's day on small universes: who may play, the escape pod and the lost
// ship, his turns, the upgrade and refit, a player's Limpet on his hull, and how his day ends.
#include <gtest/gtest.h>

#include "base/text.h"
#include "dailyrun/traders/trader_universe.h"
#include "host/record_helpers.h"
#include "host/stamps.h"

namespace {

using traders::Count;
using traders::HasLine;
using traders::kCostTwo;
using traders::kEmpire;
using traders::kShip;
using traders::kTrader;
using traders::Load;
using traders::Map;
using traders::PlaceShip;
using traders::PlaceTrader;
using traders::QuietSettings;

// The far end of the chain: sector 7 is its one neighbour, so the way home and the way out are
// forced and the turns spent can be worked out by hand.
constexpr int kHome = 8;
// Has to equal the Today of the fixture's universe, because PlaceTrader counts LastOnDay from
// config.Today while the cases here count from this number.
constexpr int kToday = 800;

// Chain 1..8, home 8.
fixture::Universe Chain() {
  return Map(10, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}});
}

// PlayTrader is given just the trader's number, so Load first fills the shared user and ship
// buffers that the trader loop would have filled.
void Play(traders::Day& day) {
  Load(day);
  dailyrun::PlayTrader(day.ctx(), kTrader);
}

// Whether `lines` appear in this order, each a whole line of `text`.
bool InOrder(const std::string& text, const std::vector<std::string>& lines) {
  // Index of the line still awaited. It moves on at a match and passes over everything else, so
  // other lines may stand between the wanted ones, but a wanted line out of its order leaves
  // `next` short of the end. An empty list counts as found.
  std::size_t next = 0;
  for (const std::string& l : traders::Lines(text)) {
    if (next < lines.size() && l == lines[next]) ++next;
  }
  return next == lines.size();
}

TEST(PlayTraderTest, WhoMayNotPlayChangesNothing) {
  // The wait is LastOnDay less today, 803 - 800 = 3, and it is reported ahead of the lack of
  // turns, since the second case has both. Zero turns bar him even when his last day is well past,
  // so the turns of a new day do not rescue him; a negative count is treated like zero.
  const struct {
    int lastOn;
    int turns;
    const char* line;
  } cases[] = {
      {kToday + 3, 50, "\xAF Graxian Warlord cannot play for 3 days..."},
      {kToday + 1, 0, "\xAF Graxian Warlord cannot play for 1 days..."},
      {kToday - 5, 0, "\xAF Graxian Warlord is out of turns for today..."},
      {kToday, -4, "\xAF Graxian Warlord is out of turns for today..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto u = Chain();
    host::UserRecord& t = PlaceTrader(u, 5, kCostTwo, c.turns);
    t.LastOnDay = static_cast<std::int16_t>(c.lastOn);
    traders::Day day(u, kHome);
    const auto before = fixture::Snapshot(day.Dir());
    Play(day);
    const std::string out = day.Log();
    EXPECT_TRUE(HasLine(out, c.line)) << out;
    EXPECT_EQ(Count(out, "begins his rounds"), 0);
    EXPECT_EQ(fixture::Snapshot(day.Dir()), before);
  }
}

TEST(PlayTraderTest, AnEscapePodIsScuttledAndHeStaysOut) {
  auto u = Chain();
  PlaceTrader(u, 5, kCostTwo, 50).Sector = 0;
  // Class 0 makes the ship a pod. Trader and ship both start in sector 0, so the home sector
  // expected afterwards must have been set by the scuttling.
  u.ships[kShip].ShipClass = 0;
  u.ships[kShip].Sector = 0;
  u.users[kTrader].TimesDestroyed = 4;
  traders::Day day(u, kHome);
  Play(day);
  const std::string out = day.Log();
  EXPECT_TRUE(HasLine(out,
                      "\xAF Graxian Warlord's in an Escape Pod, [1], Initiating Self Destruct "
                      "Sequence... "))
      << out;
  EXPECT_TRUE(HasLine(out, "      \xAF Writing Self Destruct Message to Daily Journal... "));
  EXPECT_EQ(Count(out, "begins his rounds"), 0);
  const fixture::Universe after = day.Read();
  const host::UserRecord& t = after.users[kTrader];
  EXPECT_EQ(t.Ship, 0);
  EXPECT_EQ(t.KilledBy, -2);
  // Two days ahead keeps him out by the wait that the first test checks: tomorrow, on day 801, 802
  // - 801 still leaves one day.
  EXPECT_EQ(t.LastOnDay, kToday + 2);
  EXPECT_EQ(t.Turns, 0);
  EXPECT_EQ(t.TimesDestroyed, 5);
  EXPECT_EQ(t.Sector, kHome);
  EXPECT_EQ(after.ships[kShip].InUse, 0);
  EXPECT_EQ(after.ships[kShip].Name.Get(), "");
  ASSERT_EQ(after.journal.size(), 1u);
  EXPECT_NE(after.journal[0].Text.Get().find("self-destructed"), std::string::npos);
}

// A lost ship is replaced at home with the initial class; the upgrade waits for his next
// day. A ship number that names no ship record (a damaged record) is a lost ship too.
TEST(PlayTraderTest, ALostShipIsReplacedAndUpgradedTheNextDay) {
  // No ship at all, a number beyond the four records that Map makes, and a negative one. The last
  // two must be caught before they are used to find a record.
  for (int shipNumber : {0, 9999, -3}) {
    SCOPED_TRACE(shipNumber);
    auto u = Chain();
    PlaceTrader(u, 0, kCostTwo, 50).Ship = static_cast<std::int16_t>(shipNumber);
    u.ships[kShip] = host::ShipRecord{};  // ship 1 free: the new one goes there
    PlaceShip(u, 2, 2, 3, 0);
    // Set beforehand so that the 0 expected below proves that replacing the ship clears it.
    u.users[kTrader].KilledBy = 2;
    traders::Day day(u, kHome);
    Play(day);
    const std::string out = day.Log();
    EXPECT_TRUE(HasLine(out, "\xAF Graxian Warlord's Ship was destroyed...")) << out;
    EXPECT_TRUE(HasLine(out, "  \xAF Creating a new ship, [1] for Graxian Warlord...")) << out;
    EXPECT_EQ(Count(out, "Upgrading"), 0);
    fixture::Universe after = day.Read();
    const host::ShipRecord& ship = after.ships[kShip];
    EXPECT_EQ(ship.Name.Get(), "Dal'kesh-1");
    EXPECT_EQ(ship.InUse, 1);
    EXPECT_EQ(ship.Owner, kEmpire);
    EXPECT_EQ(ship.ShipClass, 10);
    EXPECT_EQ(ship.Sector, after.users[kTrader].Sector);
    EXPECT_EQ(after.users[kTrader].Ship, kShip);
    EXPECT_EQ(after.users[kTrader].KilledBy, 0);
    EXPECT_EQ(after.users[kTrader].LastOnDay, kToday);

    // The next day.
    after.config.Today = kToday + 1;
    // The second day starts from what the first one saved, so the upgrade has to follow from the
    // records alone: LastOnDay 800 now lies behind day 801, and the class 10 ship becomes class
    // 16.
    traders::Day next(after, kHome);
    Play(next);
    EXPECT_TRUE(HasLine(next.Log(), "\xAF Upgrading Graxian Warlord's Ship..."));
    EXPECT_EQ(next.Read().ships[kShip].ShipClass, 16);
  }
}

TEST(PlayTraderTest, NoFreeShipRecordLeavesEverythingForTheNextRun) {
  auto u = Chain();
  PlaceTrader(u, 5, kCostTwo, 50).Ship = 0;
  // Map makes four ship records and this occupies them all, ship 1 included, so the search for a
  // free one must come back empty.
  for (int n = 1; n <= 4; ++n) PlaceShip(u, n, 2, 3, 0);
  traders::Day day(u, kHome);
  const auto before = fixture::Snapshot(day.Dir());
  Play(day);
  EXPECT_TRUE(HasLine(day.Log(), "  \xAF No Ship records currently available..."));
  EXPECT_EQ(fixture::Snapshot(day.Dir()), before);
}

TEST(PlayTraderTest, OnlyTheInitialClassIsUpgraded) {
  // Class 10 is the one a replacement ship gets. Class 4 shows that the test is for that class and
  // not for anything other than 16.
  const struct {
    int shipClass;
    int after;
  } cases[] = {{10, 16}, {16, 16}, {4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shipClass);
    auto u = Chain();
    PlaceTrader(u, kHome, c.shipClass, 50);
    traders::Day day(u, kHome);
    Play(day);
    EXPECT_EQ(Count(day.Log(), "Upgrading"), c.shipClass == 10 ? 1 : 0);
    EXPECT_EQ(day.Read().ships[kShip].ShipClass, c.after);
  }
}

TEST(PlayTraderTest, TurnsComeBackOnANewDayOnly) {
  // Yesterday's 7 leftover turns are replaced by the full 100, not added to them; a second run on
  // the same day goes on with the 7.
  const struct {
    int lastOn;
    int turns;
    int begins;
  } cases[] = {{kToday - 1, 7, 100}, {kToday, 7, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastOn);
    auto u = Chain();
    PlaceTrader(u, kHome, 16, c.turns).LastOnDay = static_cast<std::int16_t>(c.lastOn);
    traders::Day day(u, kHome);
    Play(day);
    EXPECT_TRUE(HasLine(day.Log(), "\xAF Graxian Warlord begins his rounds with " +
                                       std::to_string(c.begins) + " turns..."));
    EXPECT_EQ(day.Read().users[kTrader].LastOnDay, kToday);
  }
}

// The refit clears the Limpet, so its owner is taken first: the Limpet is removed and its
// owner told, whether a trader or a corporation.
TEST(PlayTraderTest, AnEnemyLimpetIsRemovedAndItsOwnerTold) {
  const std::string code = empire::HostColour(9, 0);
  // The expected text is cut at 160 bytes, which is why it stops inside its last word. The first
  // sentence part is padded to 80 and the rest is 72 long, so the two colour codes take the
  // remaining 8.
  const std::string taunt =
      (code +
       base::PadText("Nice try human, but did you really think that with all of our technological",
                     80, true) +
       code + "superiorities, we could not detect one of your lousy Limpet tracking min");
  ASSERT_EQ(taunt.size(), 160u);
  // A positive owner is a trader's number. A corporation is -10 less its number, as the empire's
  // -13 is corporation 3, so -14 is corporation 4. The message must carry either value unchanged
  // in ToUser.
  for (int owner : {7, -14}) {
    SCOPED_TRACE(owner);
    auto u = Chain();
    PlaceTrader(u, kHome, 16, 50);
    u.ships[kShip].LimpetOwner = static_cast<std::int16_t>(owner);
    traders::Day day(u, kHome);
    Play(day);
    const std::string out = day.Log();
    EXPECT_TRUE(InOrder(out, {"\xAF Restocking Graxian Warlord's Ship...",
                              "\xAF Scanning Graxian Warlord's Ship for ENEMY Limpet Mines...",
                              "  \xAF Removing Limpet Mine from Graxian Warlord's Ship...",
                              "  \xAF Sending Message to Limpet Owner... "}))
        << out;
    const fixture::Universe after = day.Read();
    EXPECT_EQ(after.ships[kShip].LimpetOwner, 0);
    // Messages are counted from 1 and element 0 is a placeholder, so a size of 2 means that
    // exactly one was written.
    ASSERT_EQ(after.messages.size(), 2u);
    const host::MessageRecord& m = after.messages[1];
    EXPECT_EQ(m.ToUser, owner);
    EXPECT_EQ(m.FromUser, kTrader);
    EXPECT_EQ(m.Text.Get(), taunt);
    EXPECT_EQ(m.Date.Get(), host::DateStamp(kToday));
    EXPECT_EQ(m.Time.Get(), "01:07:00 PM");
  }
}

TEST(PlayTraderTest, NoLimpetNoMessage) {
  auto u = Chain();
  PlaceTrader(u, kHome, 16, 50);
  traders::Day day(u, kHome);
  Play(day);
  const std::string out = day.Log();
  EXPECT_TRUE(HasLine(out, "\xAF Scanning Graxian Warlord's Ship for ENEMY Limpet Mines..."));
  EXPECT_EQ(Count(out, "Removing Limpet"), 0);
  // Just the placeholder at element 0: nothing was sent.
  EXPECT_EQ(day.Read().messages.size(), 1u);
}

// The whole day in its order: home, messages, refit, scan, pursuit, hunt.
TEST(PlayTraderTest, TheDayInItsOrder) {
  auto u = Chain();
  // Sector 5 is three warps from home and class 10 pays three turns for each, so the way back
  // leaves 100 - 9 = 91. The 50 turns given here are lost to the new day's 100.
  PlaceTrader(u, 5, 10, 50);
  u.messages.resize(2);
  u.messages[1].ToUser = kTrader;
  u.messages[1].FromUser = 2;
  u.messages[1].Text.Set("~Ghello");
  foundation::ModuleSettings s = QuietSettings();
  s.TurnsPerDay = 100;
  traders::Day day(u, kHome, s);
  Play(day);
  const std::string out = day.Log();
  EXPECT_TRUE(InOrder(
      out, {"", "\xAF Graxian Warlord begins his rounds with 100 turns...",
            "  \xAF Graxian Warlord returns to his home sector...",
            "    \xAF Graxian Warlord warps to sector 8, 91 turns left...",
            "\xAF Deleting Graxian Warlord's Messages...",
            "\xAF Upgrading Graxian Warlord's Ship...", "\xAF Restocking Graxian Warlord's Ship...",
            "\xAF Scanning Graxian Warlord's Ship for ENEMY Limpet Mines...",
            "\xAF Scanning for Activated Limpets belonging to THE GRAXIAN "
            "HIGH COUNCIL",
            "\xAF Graxian Warlord goes hunting..."}))
      << out;
  const fixture::Universe after = day.Read();
  EXPECT_EQ(after.messages[1].ToUser, 0);
  EXPECT_EQ(after.users[kTrader].LastOnDay, kToday);
  EXPECT_EQ(after.ships[kShip].Sector, after.users[kTrader].Sector);
  EXPECT_EQ(after.ships[kShip].ShipClass, 16);
  // 100 / 15 - 6 = 0 random warps for the Interdictor: he stays home.
  EXPECT_EQ(after.users[kTrader].Sector, kHome);
  // The same 91 as on arrival at home: neither the pursuit, which finds no activated Limpet, nor
  // the hunt has cost a turn.
  EXPECT_EQ(after.users[kTrader].Turns, 91);
}

// With his last turns spent on the chase and the way back he does not hunt; his ship ends
// where he does.
TEST(PlayTraderTest, TurnsSpentInThePursuitSkipTheHunt) {
  auto u = Chain();
  PlaceTrader(u, kHome, kCostTwo, 50);
  // The prey carries the empire's Limpet two warps from home. At two turns a warp the chase 8, 7,
  // 6 costs 4 of the 6 turns, and the last 2 bring him back as far as sector 7, one short of home.
  PlaceShip(u, 2, 2, 6, kEmpire);
  foundation::ModuleSettings s = QuietSettings();
  s.TurnsPerDay = 6;
  traders::Day day(u, kHome, s);
  Play(day);
  const std::string out = day.Log();
  EXPECT_EQ(Count(out, "goes hunting"), 0) << out;
  const fixture::Universe after = day.Read();
  EXPECT_EQ(after.users[kTrader].Turns, 0);
  EXPECT_EQ(after.users[kTrader].Sector, 7);
  EXPECT_EQ(after.ships[kShip].Sector, 7);
}

// Destroyed by the fighters of the one sector next to home while hunting: he ends the day
// without turns or ship and sits out the days after.
TEST(PlayTraderTest, DestroyedWhileHuntingStaysOut) {
  // A single link, so that any warp away from home leads into the defended sector.
  auto u = Map(10, {{8, 7}});
  PlaceTrader(u, kHome, 16, 50);
  // Far more than the 20000 fighters PlaceTrader gives him, so the fight is lost. Their owner,
  // trader 2, gets a record of his own below.
  u.sectors[7].Fighters = 500000;
  u.sectors[7].FighterOwner = 2;
  u.Trader(2, "Alice", "alice");
  foundation::ModuleSettings s = QuietSettings();
  // Enough turns to make him leave home: by the sum in the test of the whole day, 200 / 15 - 6 = 7
  // random warps in whole numbers, where 100 turns would give none.
  s.TurnsPerDay = 200;
  traders::Day day(u, kHome, s);
  Play(day);
  fixture::Universe after = day.Read();
  EXPECT_EQ(after.users[kTrader].Turns, 0);
  EXPECT_EQ(after.users[kTrader].Ship, 0);
  EXPECT_EQ(after.users[kTrader].LastOnDay, kToday + 2);

  // Day 801 against a LastOnDay of 802: one day to wait, and the turned-away trader's records must
  // stay as the first day left them.
  after.config.Today = kToday + 1;
  traders::Day next(after, kHome, s);
  const auto before = fixture::Snapshot(next.Dir());
  Play(next);
  EXPECT_TRUE(HasLine(next.Log(), "\xAF Graxian Warlord cannot play for 1 days..."));
  EXPECT_EQ(fixture::Snapshot(next.Dir()), before);
}

}  // namespace
