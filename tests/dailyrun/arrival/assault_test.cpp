/*
 * Plays a trader's arrival in sector 5 and checks what his fights with ships, a starport and
 * planets leave behind. A test fills the settings and the universe first, since Arrive, or Start
 * where a test drives a single step itself, works from them; after Arrive or Finish the outcome is
 * read from `after`, the state as written. The context's buffers are a second witness: they can
 * hold changes to the trader that no write has carried to disk yet.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "dailyrun/arrival/scene.h"

namespace {

using namespace scene;

const std::string kCruiser = "~c~iMerchant Cruiser";  // class 1, trimmed

// A ship of `owner` in sector 5 that Tarvek beats: 100 fighters, 100 shields, 200 damage.
host::ShipRecord& Victim(Arrival& a, int n, int owner) {
  // Tarvek starts with 500 fighters and 100 shields, strength 600, so a victim of 200 damage
  // leaves him 400. The damage comes off both pools in full, which takes his fighters to 300 and
  // his shields to 0.
  return a.Ship(n, owner, 1, 100, 100);
}

// A found ship is one that Tarvek beats, so its deletion and his kill count show whether the
// search picked it. Cloak value 1 is decided by the odds, here 0 or 100, which keeps chance out of
// the result; value 2 stays hidden even at 100.
TEST(AttackShipsTest, WhichShipsAreFound) {
  struct Case {
    const char* name;
    int cloak, odds;
    bool attacked;
    std::function<void(host::ShipRecord&)> change;
  } cases[] = {
      {"uncloaked", 0, 0, true, nullptr},
      {"cloaked, odds 0", 1, 0, false, nullptr},
      {"cloaked, odds 100", 1, 100, true, nullptr},
      {"other cloak value", 2, 100, false, nullptr},
      {"word 104 set", 0, 0, false, [](host::ShipRecord& s) { s.U104 = 1; }},
      {"the empire's", 0, 0, false, [](host::ShipRecord& s) { s.Owner = kEmpire; }},
      {"elsewhere", 0, 0, false, [](host::ShipRecord& s) { s.Sector = 6; }},
      {"not in use", 0, 0, false, [](host::ShipRecord& s) { s.InUse = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arrival a;
    a.settings.FindCloakedPlayerOdds = static_cast<std::uint8_t>(c.odds);
    host::ShipRecord& v = Victim(a, 2, kBob);
    v.Cloak = static_cast<std::uint8_t>(c.cloak);
    if (c.change) c.change(v);
    a.Arrive();
    // The unused ship holds 2 rather than 0, so a deletion would still show in that case.
    EXPECT_EQ(a.after.ships[2].InUse == 0, c.attacked);
    EXPECT_EQ(a.ShipAfter().Kills, c.attacked ? 1 : 0);
  }
}

// The pilot's alignment moves the trader's the opposite way, by a different share for each sign:
// -200 + 400 div 4 = -100, but -200 - 1000 div 2 = -700. The death delay decides what the pilot
// keeps: with it he goes to sector 0 with no turns and LastOnDay 802; without it he lands in
// sector 1 with turns and day untouched.
TEST(AttackShipsTest, VictoryOverAPilotedShip) {
  struct Case {
    bool deathDelay;
    std::int32_t pilotAlignment, alignment;
    std::int16_t sector, turns, lastOn;
  } cases[] = {
      {true, -400, -100, 0, 0, 802},    // + |-400 div 4|
      {false, -400, -100, 1, 50, 790},  // keeps his turns
      {true, 1000, -700, 0, 0, 802},    // - 1000 div 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pilotAlignment);
    Arrival a;
    a.settings.UseDeathDelay = c.deathDelay;
    Victim(a, 2, kBob);
    host::UserRecord& bob = a.universe.users[kBob];
    // Bob must name ship 2 in his own record to count as its pilot; mere ownership is the subject
    // of VictoryOverAShipWithoutPilot.
    bob.Ship = 2;
    bob.Sector = kSector;
    bob.Alignment = c.pilotAlignment;
    bob.Experience = 301;
    bob.Turns = 50;
    bob.LastOnDay = 790;
    a.Arrive();

    const host::UserRecord& pilot = a.after.users[kBob];
    EXPECT_EQ(pilot.Sector, c.sector);
    EXPECT_EQ(pilot.Turns, c.turns);
    EXPECT_EQ(pilot.LastOnDay, c.lastOn);
    EXPECT_EQ(pilot.KilledBy, kTrader);
    EXPECT_EQ(pilot.TimesDestroyed, 1);
    // Alignment and experience wait in the buffer for the next write of the trader.
    EXPECT_EQ(a.ctx().user.Alignment, c.alignment);
    EXPECT_EQ(a.ctx().user.Experience, 1000 + 150);
    // The record on disk still has the starting value, because beating the ship writes Tarvek's
    // ship but not the trader.
    EXPECT_EQ(a.TraderAfter().Alignment, -200);

    EXPECT_EQ(a.after.ships[2].InUse, 0);  // deleted
    EXPECT_EQ(a.ShipAfter().Kills, 1);
    EXPECT_EQ(a.ShipAfter().Fighters, 300);  // 500 - 200, written with the kill
    EXPECT_EQ(a.ShipAfter().Shields, 0);
    EXPECT_TRUE(a.Logged(Line(6, "Tarvek attacks Bob's, [3] Merchant Cruiser, [2]...")));
    EXPECT_TRUE(a.Logged(Line(8, "Tarvek receives 200 damage from the attack...")));
    // The DESTROYS line belongs to ships without a pilot.
    EXPECT_TRUE(a.LinesWith("DESTROYS").empty());
    const auto m = a.MessagesTo(kBob);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Text.Get(), c11 + "Tarvek" + c140 + " DESTROYED" + c2 + " your " + kCruiser +
                                   c2 + " at " + c14 + kTime + c2 + " on " + c14 + a.Date());
    const std::string at = c2 + " at " + c14 + kTime + c2 + " on " + c14 + a.Date();
    EXPECT_EQ(a.Journal(), (std::vector<std::string>{c11 + "Tarvek" + c2 +
                                                         " attacked someone in the Federation at " +
                                                         c14 + kTime + c2 + " on " + c14 + a.Date(),
                                                     c11 + "Tarvek" + c140 + " DESTROYED " + c11 +
                                                         "Bob" + c2 + "'s " + kCruiser + at}));
  }
}

// The destroyed ship's record is free for the next ship built there: its pilot no longer names
// it, so when that ship is lost too its own pilot pays, not the first one.
TEST(AttackShipsTest, TheDefeatedPilotGivesUpHisShipRecord) {
  for (bool deathDelay : {true, false}) {
    SCOPED_TRACE(deathDelay);
    Arrival a;
    a.settings.UseDeathDelay = deathDelay;
    Victim(a, 2, kBob);
    a.universe.users[kBob].Ship = 2;
    a.Arrive();
    EXPECT_EQ(a.after.users[kBob].Ship, 0);

    // The first outcome becomes the start of the second arrival. Tarvek brings 300 fighters and no
    // shields to it, strength 300, still enough against the new ship's 200 damage.
    a.universe = a.after;
    Victim(a, 2, kCarol);
    a.universe.users[kCarol].Ship = 2;
    a.Arrive();
    const host::UserRecord& bob = a.after.users[kBob];
    const host::UserRecord& carol = a.after.users[kCarol];
    EXPECT_EQ(bob.TimesDestroyed, 1);
    EXPECT_EQ(carol.TimesDestroyed, 1);
    EXPECT_EQ(carol.KilledBy, kTrader);
    EXPECT_EQ(carol.Ship, 0);
    EXPECT_EQ(carol.Sector, deathDelay ? 0 : 1);
  }
}

// The test puts no pilot aboard, so the owner code alone decides who is named and told. A positive
// code is a player, who gets one message; a negative one is a corporation, shown with its sign as
// [-13], and both Alice and Carol hear of the loss.
TEST(AttackShipsTest, VictoryOverAShipWithoutPilot) {
  struct Case {
    int owner;
    std::string attacks, destroys;
    std::vector<int> told;
  } cases[] = {
      {kAlice,
       "Tarvek attacks Alice's, [2] Merchant Cruiser, [2]...",
       "Tarvek DESTROYS Alice's, [2]Merchant Cruiser, [2]...",
       {kAlice}},
      {kGuild,
       "Tarvek attacks Star Guild's, [-13] Merchant Cruiser, [2]...",
       "Tarvek DESTROYS Star Guild's, [-13]Merchant Cruiser, [2]...",
       {kAlice, kCarol}},
      // Owner codes that name nobody, or no record (damaged): attacked without a word.
      {0, "", "", {}},
      {99, "", "", {}},
      {-70, "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    Arrival a;
    Victim(a, 2, c.owner);
    a.Arrive();
    EXPECT_EQ(a.after.ships[2].InUse, 0);
    if (!c.attacks.empty()) {
      EXPECT_TRUE(a.Logged(Line(6, c.attacks)));
      EXPECT_TRUE(a.Logged(Line(6, c.destroys)));
    } else {
      EXPECT_TRUE(a.LinesWith(" attacks ").empty());
      EXPECT_TRUE(a.LinesWith("DESTROYS").empty());
    }
    for (int n : c.told) EXPECT_EQ(a.MessagesTo(n).size(), 1u) << n;
    // One entry of the vector is not a message, so it is taken off before the comparison; a
    // message to someone outside `told` would break the equality.
    std::size_t messages = a.after.messages.size() - 1;
    EXPECT_EQ(messages, c.told.size());
  }
}

// One missile aboard the first beaten ship is enough: the kill itself stands, but Tarvek's turns
// go to 0 and the arrival stops there. Ship 3 and the planet show that neither the search for
// ships nor the planet assault goes on.
TEST(AttackShipsTest, PhotonDetonationEndsTheTurnsAndTheArrival) {
  Arrival a;
  Victim(a, 2, kBob).PhotonMissiles = 1;
  Victim(a, 3, kBob);
  a.Planet(1, kBob, "Zeta");
  a.Arrive();
  EXPECT_EQ(a.after.ships[2].InUse, 0);
  EXPECT_EQ(a.after.ships[3].InUse, 1);       // not attacked any more
  EXPECT_EQ(a.after.planets[1].Owner, kBob);  // nor the planet
  EXPECT_EQ(a.TraderAfter().Turns, 0);
  EXPECT_TRUE(
      a.Logged(Line(6, "Photon Detonation on Enemy Ship! Tarvek looses remaining turns...")));
}

// A lost fight still costs the winner. The victim loses Tarvek's fighters from its fighters and
// his shields from its shields, pool by pool, and its corbomite is used up. Alice is the pilot, so
// she is recorded as the killer and gets the message.
TEST(AttackShipsTest, LosingTheFightLeavesTheVictimReducedByTheTradersForces) {
  Arrival a;
  host::ShipRecord& v = a.Ship(2, kAlice, 1, 1000, 500);  // 1500 damage against 600
  v.Corbomite = 5;
  a.universe.users[kAlice].Ship = 2;
  a.Arrive();
  const host::ShipRecord& after = a.after.ships[2];
  EXPECT_EQ(after.InUse, 1);
  EXPECT_EQ(after.Fighters, 500);  // 1000 - 500
  EXPECT_EQ(after.Shields, 400);   // 500 - 100
  EXPECT_EQ(after.Corbomite, 0);
  EXPECT_EQ(a.TraderAfter().Ship, 0);
  EXPECT_EQ(a.TraderAfter().KilledBy, kAlice);
  EXPECT_TRUE(a.Logged(Line(6, "Enemy ship booby-trapped with Corbomite devices... ")));
  EXPECT_TRUE(a.Logged(Line(6, "Writing Radiation Damage Message to Daily Journal... ")));
  const auto m = a.MessagesTo(kAlice);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Text.Get(), c11 + "Tarvek" + c2 + "'s " + kCruiser + c2 + " was " + c140 +
                                 "DESTROYED" + c2 + " while attacking your " + kCruiser + c2 +
                                 " at " + c14 + kTime + c2 + " on " + c14 + a.Date());
  const auto journal = a.Journal();
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[1], c11 + "Tarvek" + c2 + " took radiation damage attacking " + c11 + "Alice");
  EXPECT_EQ(journal[2], c11 + "Tarvek" + c2 + "'s " + kCruiser + c2 + " was " + c140 + "DESTROYED" +
                            c2 + " while attacking " + c11 + "Alice" + c2 + "'s " + kCruiser);
}

// Corbomite is a second charge besides the combat damage: 1900 fighters + 100 shields = 2000, less
// (100 + 100) x 1.6 = 320, less 5 x 20 = 100, leaves 1580. The log line for the damage therefore
// says 320, not 420.
TEST(AttackShipsTest, CorbomiteCostsTwentyStrengthEach) {
  struct Case {
    int owner;
    // Neither ship has a pilot. The name is then empty for a player's ship, while a corporation's
    // name and the class run together.
    std::string victim;  // as the radiation entry names it
  } cases[] = {{kBob, ""}, {kGuild, "Star Guild'sBattleShip"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    Arrival a;
    a.OurShip().Fighters = 1900;
    a.Ship(2, c.owner, 4, 100, 100).Corbomite = 5;  // BattleShip: Trunc(320.0)
    a.Arrive();
    EXPECT_TRUE(a.Logged(Line(8, "Tarvek receives 320 damage from the attack...")));
    EXPECT_EQ(a.strength, 2000 - 320 - 100);
    EXPECT_EQ(a.after.ships[2].InUse, 0);
    EXPECT_EQ(a.Journal()[1],
              c11 + "Tarvek" + c2 + " took radiation damage attacking " + c11 + c.victim);
  }
}

// The first case meets the conditions and the others break one each, so a failing case points at
// the condition concerned. Odds of 100 and 0 leave nothing to chance.
TEST(StarportTest, DestroyedOnlyWhenEveryConditionHolds) {
  struct Case {
    const char* name;
    bool destroyed;
    std::function<void(Arrival&)> change;
  } cases[] = {
      {"all hold", true, nullptr},
      {"odds 0", false, [](Arrival& a) { a.settings.DestroyPortOdds = 0; }},
      {"port inactive", false, [](Arrival& a) { a.universe.ports[1].Active = 0; }},
      {"setting off", false, [](Arrival& a) { a.settings.AllowPortDestruction = false; }},
      {"inside the empire", false,
       [](Arrival& a) { a.universe.Nebula({kSector}, "Graxian Empire"); }},
      {"already destroyed", false, [](Arrival& a) { a.Here().Port = -2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arrival a;
    a.settings.DestroyPortOdds = 100;
    a.universe.ports[1].Name.Set("Sol");
    a.universe.ports[1].Active = 1;
    a.Here().Port = 1;
    if (c.change) c.change(a);
    a.Arrive();
    EXPECT_EQ(a.SectorAfter().NavHazard, c.destroyed ? 25 : 0);
    // Compared with the starting value because the inactive port begins at 0 and must stay there;
    // the Port field below is checked the same way for the sector that starts at -2.
    EXPECT_EQ(a.after.ports[1].Active, c.destroyed ? 0 : a.universe.ports[1].Active);
    if (c.destroyed) {
      EXPECT_EQ(a.SectorAfter().Port, -2);
      EXPECT_TRUE(a.Logged(Line(6, "Tarvek DESTROYS Starport Sol, [1]...")));
      // Written with the trader record later in the day.
      EXPECT_EQ(a.ctx().user.Alignment, -250);
      EXPECT_EQ(a.ctx().user.Experience, 1025);
      EXPECT_EQ(a.Journal().back(), c11 + "Tarvek" + c140 + " DESTROYED" + c2 +
                                        " the Star Port in sector " + c14 + "5" + c2 + " at " +
                                        c14 + kTime + c2 + " on " + c14 + a.Date());
    } else {
      EXPECT_EQ(a.SectorAfter().Port, a.universe.sectors[kSector].Port);
      EXPECT_EQ(a.ctx().user.Alignment, -200);
      EXPECT_TRUE(a.after.journal.empty());
    }
  }
}

// 240 + 25 = 265 doesn't fit a byte and would wrap to 9, turning a dangerous sector into a mild
// one.
TEST(StarportTest, HazardRiseIsHeldAt255) {
  Arrival a;
  a.settings.DestroyPortOdds = 100;
  a.universe.ports[1].Active = 1;
  a.Here().Port = 1;
  dailyrun::DayContext& ctx = a.Start();
  // DestroyStarport works on the sector in the buffer, so the read has to come first; done after
  // the assignment, it would replace the 240.
  ctx.Files().ReadSector(kSector, ctx.sector);
  ctx.sector.NavHazard = 240;
  dailyrun::Arrival hop = a.Hop();
  dailyrun::DestroyStarport(hop);
  a.Finish();
  EXPECT_EQ(a.SectorAfter().NavHazard, 255);
}

// The planet in sector 5 that most assault tests attack.
host::PlanetRecord& Zeta(Arrival& a, int owner = kBob) {
  // The name ends in blanks while the expected texts say Zeta, so these tests also cover its
  // trimming.
  return a.Planet(3, owner, "Zeta  ");
}

// Ten fighters go for one shield, so 300 fighters take 30 of the 50 and none are left. Tarvek
// survives, but both his record and his ship's must move home, and the planet keeps its owner.
TEST(AssaultPlanetTest, ShieldsThatHoldSendTheTraderHome) {
  Arrival a;
  Zeta(a).Shields = 50;
  a.OurShip().Fighters = 300;  // 10 x 50 = 500 > 300
  a.Arrive();
  const host::PlanetRecord& p = a.after.planets[3];
  EXPECT_EQ(p.Shields, 20);
  EXPECT_EQ(p.Owner, kBob);
  EXPECT_EQ(a.TraderAfter().Sector, kHome);
  EXPECT_EQ(a.ShipAfter().Sector, kHome);
  EXPECT_EQ(a.ShipAfter().Fighters, 0);
  EXPECT_TRUE(a.Logged(Line(6, "Tarvek attacks planet Zeta, [3]... ")));
  EXPECT_TRUE(a.Logged(Line(6, "Tarvek attacks Zeta's, [3] planetary shielding...")));
  EXPECT_TRUE(a.Logged(
      Line(6, "Insufficient Fighters to destroy all shields; returning to home sector...")));
  EXPECT_EQ(a.Journal().back(), c11 + "Tarvek" + c2 + " was defeated invading " + c5 + "Zeta");
}

// The shields cost 50 x 10 = 500 of the 800 fighters. The 300 left then cut the planet's fighters
// twice, by 150 and by 100, from 1000 to 750.
TEST(AssaultPlanetTest, ShieldsThatFallLeaveTheRestOfTheFighters) {
  Arrival a;
  host::PlanetRecord& z = Zeta(a);
  z.Shields = 50;
  z.Fighters = 1000;  // no citadel: they only lose to the ship
  a.OurShip().Fighters = 800;
  a.Arrive();
  const host::PlanetRecord& p = a.after.planets[3];
  EXPECT_EQ(p.Shields, 0);
  EXPECT_EQ(p.Fighters, 1000 - 300 / 2 - 300 / 3);  // the ship kept 300
  EXPECT_EQ(p.Owner, kEmpire);                      // claimed
  const auto m = a.MessagesTo(kBob);
  ASSERT_EQ(m.size(), 3u);  // invaded, shields, captured
  EXPECT_EQ(m[1].Text.Get(), c11 + "Tarvek" + c140 + " DESTROYED " + c14 + "50" + c2 +
                                 " shields on " + c5 + "Zeta" + c2 + " at " + c14 + kTime + c2 +
                                 " on " + c14 + a.Date());
}

// The first shot drains the fuel ore, so only one blast line appears although the cannon gets a
// second turn once the shields are down. The blast line gives the full 500; the Received line and
// the message give no more than the strength Tarvek had, 200 fighters + 100 shields = 300 in the
// second case.
TEST(AssaultPlanetTest, AtmosphereCannonFiresBeforeAndAfterTheShields) {
  struct Case {
    std::int32_t fighters;
    bool destroyed;
    const char* received;
  } cases[] = {{2000, false, "500"}, {200, true, "300"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fighters);
    Arrival a;
    host::PlanetRecord& z = Zeta(a);
    z.CitadelLevel = 5;
    z.QCannonAtmosphere = 10;
    z.Shields = 5;
    z.FuelOre = 100;  // 500 damage, then no fuel for the second shot
    a.OurShip().Fighters = c.fighters;
    a.Arrive();
    EXPECT_TRUE(a.Logged(
        Line(6, "Tarvek receives 500 damage from Zeta's, [3] Atmosphere Level Quasar Blast...")));
    EXPECT_TRUE(a.Logged(
        Line(6, std::string("Tarvek Received ") + c.received + " damage from Quasar Cannon...")));
    EXPECT_EQ(a.LinesWith("Atmosphere Level").size(), 1u);
    EXPECT_EQ(a.after.planets[3].FuelOre, 0);
    EXPECT_EQ(a.MessagesTo(kBob)[1].Text.Get(),
              c2 + "Quasar Cannon on planet " + c5 + "Zeta" + c12 + " blasted " + c11 + "Tarvek" +
                  c2 + " for " + c12 + c.received + c2 + " points(atmos) at " + c14 + kTime + c2 +
                  " on " + c14 + a.Date());
    EXPECT_EQ(a.TraderAfter().Ship == 0, c.destroyed);
    EXPECT_EQ(a.after.planets[3].Owner, c.destroyed ? kBob : kEmpire);
  }
}

// Military reaction and remaining fighters destroy the ship only when the strength falls
// below 0.
TEST(AssaultPlanetTest, PlanetFightersStrikeByCitadelAndPhoton) {
  // `strengthAfter` is the starting strength less the strike: 5000 - 4000 = 1000, 4000 - 4000 = 0,
  // 3999 - 4000 = -1, and 100 + 9900 - 8850 = 1150. The ship at exactly 0 survives and goes on to
  // claim the planet, which fixes the limit as below 0.
  struct Case {
    const char* name;
    bool photon;
    std::int32_t shipFighters, shipShields, planetFighters;
    std::int32_t strengthAfter, planetFightersAfter;
    bool destroyed;
    const char* line;
  } cases[] = {
      // Military reaction 2 x 1000 x 2 = 4000; the planet loses 2 x 1000, all it has.
      {"reaction", false, 5000, 0, 1000, 1000, 0, false,
       "Tarvek receives 4,000 damage from Zeta's, [3] Military Reaction Fighters..."},
      {"reaction to exactly 0", false, 4000, 0, 1000, 0, 0, false, nullptr},
      {"reaction below 0", false, 3999, 0, 1000, -1, 1000, true, nullptr},
      // Under a photon only the remaining fighters strike: 3 x (1000 - 5000 div 2) = 0 ...
      {"photon, ship halves them", true, 5000, 0, 1000, 5000, 0, false, nullptr},
      // ... and 3 x (3000 - 100 div 2) = 8850 when the ship has few.
      {"photon, remaining", true, 100, 9900, 3000, 1150, 0, false,
       "Tarvek receives 8,850 damage from Zeta's, [3] remaining Fighters..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arrival a;
    host::PlanetRecord& z = Zeta(a);
    z.CitadelLevel = 2;
    z.MilitaryReaction = 2;
    z.Fighters = c.planetFighters;
    // Calls the assault on its own, so the buffers it works on are filled here by hand.
    dailyrun::DayContext& ctx = a.Start();
    ctx.Files().ReadShip(kShip, ctx.ship);
    ctx.Files().ReadSector(kSector, ctx.sector);
    ctx.Files().ReadPlanet(3, ctx.planet);
    // Set after the read, which would overwrite it. The strength is a separate value and has to be
    // given to match.
    ctx.ship.Fighters = c.shipFighters;
    ctx.ship.Shields = c.shipShields;
    dailyrun::Arrival hop = a.Hop();
    hop.strength = c.shipFighters + c.shipShields;
    hop.photon = c.photon;
    const bool ended = dailyrun::AssaultPlanet(hop, dailyrun::PlanetNo{3});
    a.Finish();
    // The assault returns true when Tarvek is lost, which ends his arrival.
    EXPECT_EQ(ended, c.destroyed);
    EXPECT_EQ(hop.strength, c.strengthAfter);
    EXPECT_EQ(a.TraderAfter().Ship == 0, c.destroyed);
    if (c.line) {
      EXPECT_TRUE(a.Logged(Line(6, c.line)));
    }
    if (c.destroyed) {
      EXPECT_EQ(a.TraderAfter().KilledBy, kBob);
      EXPECT_EQ(a.Journal().back(), c11 + "Tarvek" + c2 + "'s " + kCruiser + c2 + " was " + c140 +
                                        "DESTROYED" + c2 + " by some fighters!");
    } else {
      EXPECT_EQ(a.after.planets[3].Fighters, c.planetFightersAfter);
      EXPECT_EQ(a.after.planets[3].Owner, kEmpire);
    }
  }
}

// With both settings on, the choice is random, so a single run proves little. Eight seeds are run
// and their outcomes collected; comparing the sets demands that both outcomes turn up and that no
// unlisted one does. In the other cases the eight seeds have to agree.
TEST(AssaultPlanetTest, ClaimDestroyBothOrNeither) {
  enum Outcome { Claimed, Destroyed, Kept };
  struct Case {
    bool claim, destroy;
    std::set<Outcome> outcomes;  // over the seeds
  } cases[] = {
      {true, false, {Claimed}},
      {false, true, {Destroyed}},
      {true, true, {Claimed, Destroyed}},
      {false, false, {Kept}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.claim) + std::to_string(c.destroy));
    std::set<Outcome> seen;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
      Arrival a;
      a.settings.AllowClaimPlanets = c.claim;
      a.settings.AllowDestroyPlanets = c.destroy;
      Zeta(a);
      a.Arrive(seed);
      const host::PlanetRecord& p = a.after.planets[3];
      // InUse is looked at first because a destroyed planet keeps Bob as its owner and would
      // otherwise pass for Kept.
      const Outcome o = p.InUse == 0 ? Destroyed : p.Owner == kEmpire ? Claimed : Kept;
      seen.insert(o);
      // Whatever becomes of the planet, he retreats, and the fighters still aboard are given up.
      EXPECT_EQ(a.TraderAfter().Sector, kHome);
      EXPECT_EQ(a.ShipAfter().Sector, kHome);
      EXPECT_EQ(a.ShipAfter().Fighters, 0);
      const auto m = a.MessagesTo(kBob);
      switch (o) {
        case Claimed:
          EXPECT_TRUE(a.Logged(Line(6, "Tarvek Claims ownership of planet Zeta, [3]...")));
          EXPECT_TRUE(
              a.Logged(Line(6, "Tarvek Captured  planet Zeta, [3]; returning to home sector...")));
          EXPECT_EQ(a.TraderAfter().Alignment, -200);
          ASSERT_EQ(m.size(), 2u);
          EXPECT_EQ(m[1].Text.Get(), c11 + "Tarvek" + c140 + " CAPTURED " + c2 + " the planet " +
                                         c5 + "Zeta" + c2 + " at " + c14 + kTime + c2 + " on " +
                                         c14 + a.Date());
          break;
        case Destroyed:
          EXPECT_TRUE(a.Logged(Line(6, "Tarvek Destroys planet Zeta, [3]...")));
          EXPECT_TRUE(
              a.Logged(Line(6, "Tarvek Destroyed  planet Zeta, [3]; returning to home Sector...")));
          EXPECT_EQ(p.Owner, kBob);
          EXPECT_EQ(p.Sector, kSector);
          EXPECT_EQ(a.SectorAfter().NavHazard, 20);
          // Written with the retreat.
          EXPECT_EQ(a.TraderAfter().Alignment, -250);
          EXPECT_EQ(a.TraderAfter().Experience, 1025);
          ASSERT_EQ(m.size(), 2u);
          EXPECT_EQ(a.Journal().back(),
                    c11 + "Tarvek" + c140 + " DESTROYED " + c2 + " the planet " + c5 + "Zeta");
          break;
        case Kept:
          EXPECT_EQ(p.Owner, kBob);
          EXPECT_TRUE(a.Logged(Line(
              2, "Tarvek has done enough destruction for one day; returning to home sector...")));
          EXPECT_EQ(m.size(), 1u);  // invaded
          break;
      }
    }
    EXPECT_EQ(seen, c.outcomes);
  }
}

// The first capture logs a return home, yet the second planet in the sector is still assaulted in
// the same arrival. Planet 4 lies in sector 6 and must be passed over.
TEST(AssaultPlanetTest, TwoForeignPlanetsAreBothTaken) {
  Arrival a;
  a.Planet(2, kBob, "Ares");
  Zeta(a, kGuild);
  a.Planet(4, kAlice, "Elsewhere").Sector = 6;
  a.Arrive();
  EXPECT_EQ(a.after.planets[2].Owner, kEmpire);
  EXPECT_EQ(a.after.planets[3].Owner, kEmpire);
  EXPECT_EQ(a.after.planets[4].Owner, kAlice);
  EXPECT_EQ(a.LinesWith("Captured").size(), 2u);
}

// A notice to a corporation reads the trader back from disk, which drops what the arrival
// had not written yet: here the starport's alignment and experience, before the retreat
// writes the trader.
TEST(AssaultPlanetTest, CorporationNoticesDropTheUnwrittenTraderChanges) {
  // The starport turns -200 into -250 and 1000 into 1025 in the buffer. With Bob as owner that
  // reaches the disk; with the guild the reread puts -200 and 1000 back, and the retreat writes
  // those.
  struct Case {
    int owner;
    std::int32_t alignment, experience;
  } cases[] = {{kBob, -250, 1025}, {kGuild, -200, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    Arrival a;
    a.settings.DestroyPortOdds = 100;
    a.universe.ports[1].Active = 1;
    a.Here().Port = 1;
    Zeta(a, c.owner);
    a.Arrive();
    // The port itself is gone from the disk in both cases; only the trader's share of the change
    // can be lost.
    EXPECT_EQ(a.after.ports[1].Active, 0);
    EXPECT_EQ(a.TraderAfter().Sector, kHome);
    EXPECT_EQ(a.TraderAfter().Alignment, c.alignment);
    EXPECT_EQ(a.TraderAfter().Experience, c.experience);
  }
}

}  // namespace

// The colours the lines are read by: names light cyan, numbers and class names yellow,
// hostile verbs light red, the rest green; the loss in red.
TEST(StatusColoursTest, AttackAndLossLines) {
  using base::Green;
  using base::LightCyan;
  using base::LightRed;
  using base::Red;
  using base::Yellow;
  Arrival a;
  // Adds the colour codes to the log, so they are part of the compared text; the other tests match
  // plain lines.
  a.ansi = true;
  // 2000 damage against strength 600 brings up both the attack line and the loss line in one
  // arrival.
  a.Ship(2, kAlice, 1, 1000, 1000);  // Tarvek loses
  a.Arrive();
  // The base colour is set ahead of the line's lead and again after a highlight, since a colour
  // lasts until the next code.
  const std::string lead = Green() + Line(6, "") + LightCyan() + "Tarvek" + Green();
  EXPECT_TRUE(a.Logged(lead + LightRed() + " attacks " + LightCyan() + "Alice" + Green() + "'s, [" +
                       Yellow() + "2" + Green() + "] " + Yellow() + "Merchant Cruiser" + Green() +
                       ", [" + Yellow() + "2" + Green() + "]..."));
  EXPECT_TRUE(a.Logged(Red() + Line(2, "Damage exceeded strength; ") + LightCyan() + "Tarvek" +
                       Red() + " is out of the game for " + LightRed() + "2" + Red() + " days..."));
}
