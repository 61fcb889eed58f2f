/*
 * Flies one empire trader, Tarvek, into a sector and checks what its dangers do to him: hazards,
 * Limpets, Armid mines, planet cannons and fighters, and the photon that silences some of them. A
 * test first changes the universe, the ship or the settings of an Arrival, then runs it, then
 * compares results. Results come in two views: ctx() shows the records in memory, while the After
 * methods show what the arrival left in the files, and the two may differ. Log lines, players'
 * messages and the journal are compared as exact text, colour codes included.
 */
#include <gtest/gtest.h>

#include <set>

#include "dailyrun/arrival/scene.h"
#include "foundation/sound.h"
#include "platform/random.h"
#include "platform/speaker.h"

namespace {

using namespace scene;

// Three planets of players in sector 5 fire the photon missile.
void ThreeForeignPlanets(Arrival& a) {
  a.Planet(1, kBob, "Ares");
  a.Planet(2, kAlice, "Bran");
  // This owner is a shared code, whose notices go to both Alice and Carol in the tests below, so
  // group property counts towards the three as well.
  a.Planet(3, kGuild, "Cato");
}

// Strength is fighters plus shields, and a hazard of 100 takes 10 * 100 = 1000 from it. The first
// row keeps 600 and flies on; the second reaches exactly 0, which already counts as destroyed.
TEST(NavHazardTest, StrikeCostsTenTimesTheHazardFromTheStrengthOnly) {
  struct Case {
    int hazard;
    std::int32_t fighters, shields;
    bool destroyed;
  } cases[] = {
      {100, 1500, 100, false},  // 1600 - 1000
      {100, 900, 100, true},    // 1000 - 1000 = 0 destroys
      {0, 0, 0, false},         // no hazard, no draw
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fighters);
    Arrival a;
    a.Here().NavHazard = static_cast<std::uint8_t>(c.hazard);
    a.OurShip().Fighters = c.fighters;
    a.OurShip().Shields = c.shields;
    a.Arrive();
    const bool struck = c.hazard > 0;
    // The amount can be fixed text because both rows with a hazard use 100.
    EXPECT_EQ(a.Logged(Line(6, "Tarvek receives 1,000 damage from Navigational Hazards...")),
              struck);
    EXPECT_EQ(a.ctx().ship.Fighters, c.fighters);  // the ship itself is not hit
    EXPECT_EQ(a.TraderAfter().Ship == 0, c.destroyed);
    if (c.destroyed) {
      // Nobody is to blame for a hazard, so the killer is 0 and not an owner code.
      EXPECT_EQ(a.TraderAfter().KilledBy, 0);
      // The wreck itself adds one to the hazard, here 100 to 101.
      EXPECT_EQ(a.SectorAfter().NavHazard, c.hazard + 1);
      EXPECT_TRUE(a.Logged(Line(6, "Writing Ship Destroyed Message to Daily Journal... ")));
      // Must stop the test on failure, since the next check reads entry 0.
      ASSERT_EQ(a.Journal().size(), 1u);
      EXPECT_EQ(a.Journal()[0], c11 + "Tarvek" + c2 + "'s ~c~iMerchant Cruiser   " + c2 + " was " +
                                    c140 + "destroyed" + c2 +
                                    " by collision with a Navigational Hazzard!");
    } else {
      EXPECT_EQ(a.SectorAfter().NavHazard, c.hazard);
      EXPECT_TRUE(a.after.journal.empty());
    }
  }
}

// The empire's own mines and the trader's own stay put. The last row adds the photon to show that
// it does not silence Limpets as it does fighters and Armid mines.
TEST(LimpetTest, HostileLimpetsAttachEvenUnderAPhotonOwnOnesNever) {
  struct Case {
    int owner;
    bool photon;
    std::vector<int> told;  // who gets the Limpet notice
  } cases[] = {
      {kEmpire, false, {}},
      {kTrader, false, {}},
      {kBob, false, {kBob}},
      {kGuild, true, {kAlice, kCarol}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    Arrival a;
    if (c.photon) ThreeForeignPlanets(a);
    a.Here().LimpetMines = 2;
    a.Here().MineOwner = static_cast<std::int16_t>(c.owner);
    a.Arrive();
    // A row that names someone to tell is also a row where a mine attaches, so one list drives
    // both expectations.
    const bool attached = !c.told.empty();
    EXPECT_EQ(a.Logged(Line(6, "Tarvek hears a faint click on the hull of his ship...")), attached);
    // The ship carries the mine's owner code unchanged, so a group's mine is marked with the group
    // and not with one of its members.
    EXPECT_EQ(a.ShipAfter().LimpetOwner, attached ? c.owner : 0);
    // One mine of the two is used up by attaching.
    EXPECT_EQ(a.SectorAfter().LimpetMines, attached ? 1 : 2);
    for (int n : c.told) {
      const auto m = a.MessagesTo(n);
      ASSERT_FALSE(m.empty()) << n;
      EXPECT_EQ(m[0].FromUser, -3);
      EXPECT_EQ(m[0].Text.Get(), c2 + "Limpet mine activated in " + c14 + "5" + c2 + " at " + c14 +
                                     kTime + c2 + " on " + c14 + a.Date());
    }
  }
}

// One disruptor takes the only mine, which leaves 4 of the 5 and nothing to explode. The hazard
// still rises by 1 and the owner still gets two notices, the disruption first and then a damage
// report of 0.
TEST(ArmidMinesTest, DisruptorsThatClearEveryMineStillLeaveTheLineAndTheHazard) {
  Arrival a;
  a.Here().ArmidMines = 1;
  a.Here().MineOwner = kBob;
  a.OurShip().MineDisruptors = 5;
  a.Arrive();
  EXPECT_EQ(a.SectorAfter().ArmidMines, 0);
  EXPECT_EQ(a.SectorAfter().NavHazard, 1);
  EXPECT_EQ(a.ctx().ship.MineDisruptors, 4);  // in the buffer until it is written
  EXPECT_TRUE(a.Logged(Line(6, "Tarvek receives 0 damage from Enemy Armid Mines...")));
  EXPECT_TRUE(a.Logged(Line(6, "Sending Mines Disrupted Message to Mine Owner... ")));
  EXPECT_TRUE(a.Logged(Line(6, "Sending Damage Message to Mine Owner... ")));
  const auto m = a.MessagesTo(kBob);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].Text.Get(), c11 + "Tarvek" + c12 + " disrupted " + c14 + "1" + c2 +
                                 " of your mines in sector " + c14 + "5");
  EXPECT_EQ(m[1].Text.Get(), c2 + "Your mines in sector " + c14 + "5" + c2 + " did " + c12 + "0" +
                                 c2 + " points damage to " + c11 + "Tarvek" + c2 +
                                 "'s ~c~iMerchant Cruiser   " + c2 + " at " + c14 + kTime + c2 +
                                 " on " + c14 + a.Date());
}

// The draws decide how many mines explode; every seed must keep the counts consistent.
TEST(ArmidMinesTest, ExplodedMinesDealElevenEachAndDisruptorsTakeOneToTwelve) {
  // Collects the exploded counts over the seeds, to show at the end that the draws matter.
  std::set<int> exploded;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    for (int disruptors : {0, 5}) {
      Arrival a;
      // Five disruptors at up to 12 mines each could clear all 30, so with them the exploded count
      // may drop to 0.
      const int mines = disruptors == 0 ? 20 : 30;
      a.Here().ArmidMines = static_cast<std::uint8_t>(mines);
      a.Here().MineOwner = kBob;
      a.OurShip().MineDisruptors = static_cast<std::int16_t>(disruptors);
      // Even 30 exploding mines cost only 330, so the ship survives whatever the seed.
      a.OurShip().Fighters = 2000;
      a.Arrive(seed);

      int disrupted = 0, notices = 0;
      for (const auto& m : a.MessagesTo(kBob)) {
        const std::string t = m.Text.Get();
        // The text ends with the colour code right before the number, so the conversion below
        // starts on the digits and stops at the first character after them.
        const std::string head = c11 + "Tarvek" + c12 + " disrupted " + c14;
        if (t.rfind(head, 0) != 0) continue;
        const int k = std::stoi(t.substr(head.size()));
        EXPECT_GE(k, 1);
        EXPECT_LE(k, 12);
        disrupted += k;
        ++notices;
      }
      // Each disruptor used sends its own notice, so the number of notices is the number spent.
      EXPECT_EQ(a.ctx().ship.MineDisruptors, disruptors - notices);
      const int left = a.SectorAfter().ArmidMines;
      // The exploded count is not reported, so it is worked out as what is missing: of 30 mines
      // with 18 disrupted and 5 left, 7 exploded and dealt 77 damage.
      const int k = mines - disrupted - left;
      if (disruptors == 0) {
        EXPECT_LE(k, 10);
        exploded.insert(k);
      }
      EXPECT_GE(k, 0);
      // The rise is 1 for the whole field, however many mines explode.
      EXPECT_EQ(a.SectorAfter().NavHazard, 1);
      // Plain digits are enough here: 330 at most never needs a thousands comma.
      EXPECT_TRUE(a.Logged(Line(
          6, "Tarvek receives " + std::to_string(11 * k) + " damage from Enemy Armid Mines...")));
      EXPECT_EQ(a.ctx().ship.Fighters, 2000 - 11 * k);
      // Fighters and shields each lose the full damage, not a share of it. With 10 mines that is
      // 110: 1890 fighters remain, and the shields stop at 0 instead of going to -10.
      EXPECT_EQ(a.ctx().ship.Shields, std::max(0, 100 - 11 * k));
    }
  }
  // A single count for the twelve seeds would mean that the draw has no effect.
  EXPECT_GT(exploded.size(), 1u);
}

TEST(ArmidMinesTest, MinesThatTakeTheLastStrengthDestroyTheShip) {
  Arrival a;
  // The largest count the byte field holds. One mine's 11 points already exceed the strength of 1,
  // so the reported damage is cut to what the ship had left.
  a.Here().ArmidMines = 255;
  a.Here().MineOwner = kGuild;
  a.OurShip().Fighters = 1;
  a.OurShip().Shields = 0;
  a.Arrive();
  EXPECT_TRUE(a.Logged(Line(6, "Tarvek receives 1 damage from Enemy Armid Mines...")));
  EXPECT_TRUE(a.Logged(Line(6, "Sending Ship Destroyed Message to Mine Owner... ")));
  EXPECT_EQ(a.TraderAfter().KilledBy, kGuild);
  EXPECT_EQ(a.TraderAfter().Ship, 0);
  EXPECT_EQ(a.SectorAfter().NavHazard, 2);  // the mines' 1 and the loss's 1
  // Each member of the owning group gets both the damage and the destruction notice; Bob, who is
  // not in it, gets none.
  for (int n : {kAlice, kCarol}) EXPECT_EQ(a.MessagesTo(n).size(), 2u) << n;
  EXPECT_TRUE(a.MessagesTo(kBob).empty());
  ASSERT_EQ(a.Journal().size(), 1u);
  EXPECT_EQ(a.Journal()[0], c11 + "Tarvek" + c2 + "'s ~c~iMerchant Cruiser   " + c2 + " was " +
                                c140 + "DESTROYED" + c2 + " by some mines at " + c14 + kTime + c2 +
                                " on " + c14 + a.Date());
}

// The first row meets the conditions for firing; each later row breaks just one of them, so a
// failure points to the condition that is no longer checked.
TEST(PhotonTest, ThreeForeignPlanetsOutsideTheEmpireSilenceTheDefences) {
  struct Case {
    const char* name;
    bool photon;
    std::function<void(Arrival&)> setup;
  } cases[] = {
      {"three", true, [](Arrival& a) { ThreeForeignPlanets(a); }},
      {"two and a council planet", false,
       [](Arrival& a) {
         ThreeForeignPlanets(a);
         // Only the creator changes; the owner is still a foreign one. The next row does the
         // reverse, as either mark alone disqualifies the planet.
         a.universe.planets[3].CreatorName.Set("THE GRAXIAN HIGH COUNCIL");
       }},
      {"two and an empire planet", false,
       [](Arrival& a) {
         ThreeForeignPlanets(a);
         a.universe.planets[3].Owner = kEmpire;
       }},
      {"inside the empire", false,
       [](Arrival& a) {
         ThreeForeignPlanets(a);
         a.universe.Nebula({kSector}, "Graxian Empire");
       }},
      {"photons off", false,
       [](Arrival& a) {
         ThreeForeignPlanets(a);
         a.settings.AllowPhotons = false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arrival a;
    c.setup(a);
    // Added after the setup so that each row faces the same defences. Without the photon the ship
    // destroys all 100 fighters and the mine raises the hazard; with it both stay as they were.
    a.Here().Fighters = 100;
    a.Here().FighterOwner = kBob;
    a.Here().ArmidMines = 1;
    a.Here().MineOwner = kBob;
    a.Arrive();
    EXPECT_EQ(a.SectorAfter().Fighters, c.photon ? 100 : 0);
    EXPECT_EQ(a.SectorAfter().NavHazard, c.photon ? 0 : 1);  // the Armid mines' rise
    const std::string launch = c11 + "Tarvek" + c2 + " launched a Photon Missle somewhere at " +
                               c14 + kTime + c2 + " on " + c14 + a.Date();
    // The launch must be the first journal entry. The empty check comes first because a row
    // without a photon may leave no entry to read.
    EXPECT_EQ(!a.Journal().empty() && a.Journal()[0] == launch, c.photon);
  }
}

// Half of the damage is burnt as fuel: 300 + 250 costs 150 + 125, so 900 ends at 625. In the
// second row the strength is 300 + 100 = 400, so the second blast can take only 100. The owner's
// notice says 100, while the log line still says 250.
TEST(SectorCannonTest, APlanetFiresTwiceAndTheSecondLineShowsTheUncappedDamage) {
  struct Case {
    std::int32_t fighters;
    bool destroyed;
    std::vector<std::string> amounts;  // of the two blast notices
  } cases[] = {{1900, false, {"300", "250"}}, {300, true, {"300", "100"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fighters);
    Arrival a;
    // The trailing blanks are deliberate: the expected lines and notices show the name without
    // them.
    host::PlanetRecord& p = a.Planet(3, kBob, "Zeta  ");
    p.CitadelLevel = 4;
    p.QCannonSector = 1;
    p.FuelOre = 900;
    a.Planet(4, kEmpire, "Ours").CitadelLevel = 4;  // the empire's own planets hold fire
    a.universe.planets[4].QCannonSector = 1;
    a.universe.planets[4].FuelOre = 900;
    a.OurShip().Fighters = c.fighters;
    a.Arrive();
    EXPECT_TRUE(a.Logged(
        Line(6, "Tarvek receives 300 damage from Zeta's, [3] Sector Level Quasar Blast...")));
    EXPECT_TRUE(a.Logged(
        Line(6, "Tarvek receives 250 damage from Zeta's, [3] Sector Level Quasar Blast...")));
    EXPECT_EQ(a.after.planets[3].FuelOre, 625);
    // Armed just like planet 3, so untouched fuel proves that it did not fire.
    EXPECT_EQ(a.after.planets[4].FuelOre, 900);
    const auto m = a.MessagesTo(kBob);
    // At least two, since the row that loses the ship may add a destruction notice after the
    // blasts.
    ASSERT_GE(m.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(m[i].Text.Get(), c2 + "Quasar Cannon on planet " + c5 + "Zeta" + c12 + " blasted " +
                                     c11 + "Tarvek" + c2 + " for " + c12 + c.amounts[i] + c2 +
                                     " points(sect) at " + c14 + kTime + c2 + " on " + c14 +
                                     a.Date());
    }
    EXPECT_EQ(a.TraderAfter().Ship == 0, c.destroyed);
    if (c.destroyed) {
      EXPECT_EQ(a.TraderAfter().KilledBy, kBob);
      EXPECT_TRUE(a.Logged(Line(6, "Sending Ship Destroyed Message to Planet Owner... ")));
      EXPECT_EQ(a.Journal().back(), c11 + "Tarvek" + c2 + "'s ~c~iMerchant Cruiser   " + c2 +
                                        " was " + c140 + "DESTROYED" + c2 + " by a Quasar Cannon!");
    } else {
      EXPECT_EQ(a.strength, 2000 - 550);
    }
  }
}

// Fighters and strength are charged differently. In the second row the strength of 300 + 600 = 900
// pays for all 800 and survives with 100, but only the ship's 300 fighters trade one for one,
// which leaves 500 in the sector.
TEST(SectorFightersTest, FightersTradeOneForOneAndTheFormerOwnerIsTold) {
  struct Case {
    const char* name;
    std::int32_t sector, fighters, shields;
    std::int32_t sectorAfter, shipAfter, alignment;
    std::int16_t ownerAfter;
    const char* destroyed;  // as the line and the notice count them
  } cases[] = {
      // The ship clears the sector: the owner code is gone from the record, not from the notice.
      {"cleared", 800, 1000, 100, 0, 200, -200, 0, "800"},
      // AlignmentShift(-200, 5000, 300) = -300. The strength pays all 800, 300 are destroyed.
      {"kept", 800, 300, 600, 500, 0, -500, kAlice, "300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arrival a;
    a.Here().Fighters = c.sector;
    a.Here().FighterOwner = kAlice;
    a.OurShip().Fighters = c.fighters;
    a.OurShip().Shields = c.shields;
    a.Arrive();
    EXPECT_EQ(a.SectorAfter().Fighters, c.sectorAfter);
    // The owner code goes only with the last fighter; a force that remains keeps its owner.
    EXPECT_EQ(a.SectorAfter().FighterOwner, c.ownerAfter);
    EXPECT_EQ(a.ctx().ship.Fighters, c.shipAfter);
    EXPECT_EQ(a.ctx().user.Alignment, c.alignment);
    EXPECT_EQ(a.TraderAfter().Alignment, -200);  // not written by this arrival
    EXPECT_TRUE(a.Logged(Line(6, "Tarvek receives 800 damage from Enemy Fighters...")));
    EXPECT_TRUE(
        a.Logged(Line(6, "Tarvek Destroyed " + std::string(c.destroyed) + " Enemy Fighters...")));
    const auto m = a.MessagesTo(kAlice);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].FromUser, -2);
    EXPECT_EQ(m[0].Text.Get(), c11 + "Tarvek" + c140 + " DESTROYED " + c14 + c.destroyed + c2 +
                                   " of your fighters at " + c14 + kTime + c2 + " on " + c14 +
                                   a.Date());
    // Clearing the sector sets its owner to 0. A notice sent from the cleared record would go to
    // trader 0 instead of Alice.
    EXPECT_TRUE(a.MessagesTo(0).empty());
  }
}

TEST(SectorFightersTest, FightersThatTakeTheLastStrengthDestroyTheShip) {
  Arrival a;
  a.Here().Fighters = 800;
  a.Here().FighterOwner = kGuild;
  a.OurShip().Fighters = 800;
  a.OurShip().Shields = 0;
  a.Arrive();
  // 800 against 800 empties both sides. The killer and the notices below must still name the
  // former owner, although no fighters of his are left.
  EXPECT_EQ(a.SectorAfter().Fighters, 0);
  EXPECT_EQ(a.TraderAfter().KilledBy, kGuild);
  EXPECT_EQ(a.TraderAfter().Ship, 0);
  EXPECT_TRUE(a.Logged(Line(6, "Sending Fighter Attack Message to Fighter Owner... ")));
  EXPECT_TRUE(a.Logged(Line(6, "Sending Ship Destroyed Message to Fighter Owner... ")));
  for (int n : {kAlice, kCarol}) {
    const auto m = a.MessagesTo(n);
    ASSERT_EQ(m.size(), 2u) << n;
    // The order matters to the reader of the messages: the attack comes before the loss of the
    // ship, each with its own sender code.
    EXPECT_EQ(m[0].FromUser, -2);
    EXPECT_EQ(m[1].FromUser, -3);
    EXPECT_EQ(m[1].Text.Get(), c2 + "Your fighters in sector " + c14 + "5" + c140 + " DESTROYED " +
                                   c11 + "Tarvek" + c2 + "'s ~c~iMerchant Cruiser   ");
  }
}

// Numbers read from damaged records are passed over: no read outside a file, no stop.
TEST(ArrivalTest, DamagedNumbersArePassedOver) {
  struct Case {
    const char* name;
    std::int32_t sector;
    std::function<void(Arrival&)> setup;
  } cases[] = {
      {"sector beyond the universe", 99, [](Arrival&) {}},
      {"ship beyond the ship file", kSector,
       [](Arrival& a) { a.universe.users[kTrader].Ship = 99; }},
      {"fighter owner beyond the trader file", kSector,
       [](Arrival& a) {
         a.Here().Fighters = 10;
         a.Here().FighterOwner = 999;
       }},
      {"port beyond the port file", kSector,
       [](Arrival& a) {
         a.Here().Port = 9;
         a.settings.DestroyPortOdds = 100;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arrival a;
    c.setup(a);
    // The arrival is started and run by hand so that the call itself can be watched for a stop,
    // and so that a row can pass a sector number of its own.
    dailyrun::DayContext& ctx = a.Start();
    EXPECT_EQ(a.day->Stops([&] {
      dailyrun::ArriveInSector(ctx, dailyrun::TraderNo{kTrader}, dailyrun::SectorNo{c.sector});
    }),
              -1);
  }
}

// Plays one effect alone on a recording speaker and returns what was sounded, as the yardstick for
// the arrival's sounds. It has its own generator, so it takes no draws from the arrival's.
std::vector<std::string> EffectEvents(std::uint8_t effect, std::int8_t pitch, std::uint16_t n) {
  platform::RecordingSpeaker speaker;
  platform::Random random(1);
  foundation::PlayEffect(speaker, random, effect, pitch, n);
  return speaker.events;
}

TEST(ArrivalTest, SoundsWhenEnableSoundIsOn) {
  for (bool on : {true, false}) {
    Arrival a;
    a.settings.EnableSound = on;
    // Costs 1000 of the strength, which the 2000 fighters can bear, so the ship lives to meet the
    // sector's fighters and both effects are heard.
    a.Here().NavHazard = 100;
    a.Here().Fighters = 10;
    a.Here().FighterOwner = kBob;
    a.OurShip().Fighters = 2000;
    platform::RecordingSpeaker speaker;
    a.Start();
    // The speaker has to be in place between the start and the arrival, which is why the two are
    // called separately here.
    a.day->engine().SetSpeaker(&speaker);
    dailyrun::ArriveInSector(a.ctx(), dailyrun::TraderNo{kTrader}, dailyrun::SectorNo{kSector});
    std::vector<std::string> want;
    if (on) {
      want = EffectEvents(8, 0, 2);  // the hazard
      const auto attack = EffectEvents(8, 1, 4);
      want.insert(want.end(), attack.begin(), attack.end());  // the fighters
    }
    // With the sound off the wanted list stays empty, so even one note fails the test.
    EXPECT_EQ(speaker.events, want) << on;
    // The speaker is declared after the arrival and so destroyed before it; without this the
    // engine would be left holding a pointer to a dead object.
    a.day->engine().SetSpeaker(nullptr);
  }
}

}  // namespace
