/*
 * Checks the arithmetic of strength and damage by calling single functions rather than playing an
 * arrival. The strength functions need only a ship record; the damage functions work on the
 * buffers of the day's context, so those tests go through Start, fill the buffers they need, call
 * the function on a Hop, and Finish before they look at the disk.
 */
#include <gtest/gtest.h>

#include <limits>

#include "dailyrun/arrival/scene.h"
#include "dailyrun/combat.h"
#include "host/record_helpers.h"

namespace {

using namespace scene;

host::ShipRecord ShipOf(int shipClass, std::int32_t fighters, std::int32_t shields) {
  host::ShipRecord s{};
  s.ShipClass = static_cast<std::uint8_t>(shipClass);
  s.Fighters = fighters;
  s.Shields = shields;
  return s;
}

// ArrivalStrength rounds to nearest, while AttackStrength drops the fraction: 3 x 0.5 = 1.5 gives
// 2 and 1, 7 x 0.5 = 3.5 gives 4 and 3. Two pools of kMax exceed 32 bits even before the odds are
// applied, so the result has to be clamped, not wrapped.
TEST(StrengthTest, RoundedToNearestHalvesToEven) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    int shipClass;
    std::int32_t fighters, shields, arrival, attack;
  } cases[] = {
      {1, 500, 100, 600, 600},      // Merchant Cruiser, odds 1.0
      {4, 500, 100, 960, 960},      // BattleShip, odds 1.6
      {4, 100, 100, 320, 320},      // the victim of the worked example
      {15, 3, 0, 2, 1},             // Taurean Mule, odds 0.5: 1.5 rounds up to 2
      {15, 5, 0, 2, 2},             // 2.5 rounds to the even 2
      {15, 7, 0, 4, 3},             // 3.5 rounds to the even 4
      {2, 100, 50, 300, 300},       // Scout Marauder, odds 2.0
      {2, kMax, kMax, kMax, kMax},  // a damaged record is held at the limit
      {99, 10, 10, 20, 20},         // a class outside the table fights like a pod
  };
  for (const Case& c : cases) {
    const host::ShipRecord ship = ShipOf(c.shipClass, c.fighters, c.shields);
    EXPECT_EQ(dailyrun::ArrivalStrength(ship), c.arrival) << c.shipClass << "/" << c.fighters;
    EXPECT_EQ(dailyrun::AttackStrength(ship), c.attack) << c.shipClass << "/" << c.fighters;
  }
}

// The damage isn't shared out between fighters and shields: 50 takes 500 to 450 and also 100 to
// 50. The pools stop at 0, but the strength runs on to 600 - 700 = -100. At the lower limit it is
// held, where wrapping round would give a large positive strength.
TEST(DamageTest, ApplyDamageTakesTheFullAmountFromBothPools) {
  Arrival a;
  dailyrun::DayContext& ctx = a.Start();
  dailyrun::Arrival hop = a.Hop();
  ctx.ship = ShipOf(1, 500, 100);
  hop.strength = 600;
  dailyrun::ApplyDamage(hop, 700);
  EXPECT_EQ(hop.strength, -100);
  EXPECT_EQ(ctx.ship.Fighters, 0);
  EXPECT_EQ(ctx.ship.Shields, 0);

  ctx.ship = ShipOf(1, 500, 100);
  hop.strength = std::numeric_limits<std::int32_t>::min() + 5;
  dailyrun::ApplyDamage(hop, 50);
  EXPECT_EQ(hop.strength, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(ctx.ship.Fighters, 450);
  EXPECT_EQ(ctx.ship.Shields, 50);
  a.Finish();
  EXPECT_EQ(a.ShipAfter(), a.universe.ships[kShip]);  // the buffer only
}

// The charge is damage div 2 and the fuel stops at 0: 900 - 150 = 750, 100 - 150 gives 0, and 1
// div 2 = 0 leaves the 5 untouched.
TEST(DamageTest, QuasarFuelIsChargedHalfTheDamageAndWritten) {
  struct Case {
    std::int32_t fuel, damage, left;
  } cases[] = {{900, 300, 750}, {750, 250, 625}, {100, 301, 0}, {100, 200, 0}, {5, 1, 5}};
  for (const Case& c : cases) {
    Arrival a;
    a.Planet(3, kBob, "Zeta").FuelOre = c.fuel;
    dailyrun::DayContext& ctx = a.Start();
    ctx.Files().ReadPlanet(3, ctx.planet);
    dailyrun::Arrival hop = a.Hop();
    dailyrun::DrainQuasarFuel(hop, dailyrun::PlanetNo{3}, c.damage);
    a.Finish();
    EXPECT_EQ(a.after.planets[3].FuelOre, c.left) << c.fuel << "/" << c.damage;
  }
}

// The killer's code is stored as given, negative ones included. The wreck adds 1 to the sector's
// hazard, which is held at 255.
TEST(DamageTest, DestroyedTraderIsOutAndHisShipCountsAsFree) {
  struct Case {
    std::int32_t killer;
    std::uint8_t hazard, hazardAfter;
  } cases[] = {{0, 0, 1}, {kGuild, 10, 11}, {kAlice, 255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.killer);
    Arrival a;
    a.universe.users[kTrader].TimesDestroyed = 4;
    a.OurShip().U113 = 6;
    a.Here().NavHazard = c.hazard;
    dailyrun::DayContext& ctx = a.Start();
    ctx.Files().ReadShip(kShip, ctx.ship);
    ctx.Files().ReadSector(kSector, ctx.sector);
    ctx.ship.Fighters = 7;  // unwritten damage goes with the lost ship
    dailyrun::Arrival hop = a.Hop();
    dailyrun::DestroyEmpireTrader(hop, c.killer);
    a.Finish();

    const host::UserRecord& t = a.TraderAfter();
    EXPECT_EQ(t.Sector, 0);
    EXPECT_EQ(t.Ship, 0);
    EXPECT_EQ(t.Turns, 0);
    EXPECT_EQ(t.LastOnDay, 802);  // Today 800 + DaysOutWhenKilled 2
    EXPECT_EQ(t.KilledBy, c.killer);
    EXPECT_EQ(t.TimesDestroyed, 5);
    const host::ShipRecord& s = a.ShipAfter();
    EXPECT_EQ(s.ShipClass, 0);
    EXPECT_EQ(s.U113, 0);
    EXPECT_EQ(s.Sector, 0);
    EXPECT_EQ(s.InUse, 1);
    EXPECT_EQ(s.Fighters, 7);
    // The record keeps InUse 1, yet the helper reports it as free, so a test of InUse alone would
    // still take it for a ship.
    EXPECT_FALSE(host::ShipInUse(s));
    EXPECT_EQ(a.SectorAfter().NavHazard, c.hazardAfter);
    EXPECT_TRUE(
        a.Logged(Line(2, "Damage exceeded strength; Tarvek is out of the game for 2 days...")));
  }
}

}  // namespace
