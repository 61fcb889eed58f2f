// The building blocks: a planet restocked or founded, a ship outfitted or built, a trader's
// fighter and mine drops.
#include <gtest/gtest.h>

#include <regex>

#include "dailyrun/upkeep/upkeep_fixture.h"
#include "host/stamps.h"
#include "host/tables.h"

namespace {

// Trader 1's drop at the end of his hop into `sector`.
void DropAt(dailyrun::DayContext& ctx, std::int32_t sector) {
  // The sector number given here is separate from the sector record in the shared buffer, which
  // the test has to load first. That lets a test name a sector that does not exist while the
  // buffer holds a valid record.
  dailyrun::Arrival hop(ctx, dailyrun::TraderNo{1}, dailyrun::SectorNo{sector});
  dailyrun::DropFightersAndMines(hop);
}

using upkeep::M;

// The colonist amount is for the whole planet, so a restock adds 1000 / 3 = 333 to each group. The
// shield amount differs from the others so that a mix-up of settings would show.
foundation::ModuleSettings Restock() {
  foundation::ModuleSettings s = fixture::DaySettings();
  s.RestockPlanetColonists = 1000;
  s.RestockPlanetFuelOre = 1000;
  s.RestockPlanetOrganics = 1000;
  s.RestockPlanetEquipment = 1000;
  s.RestockPlanetFighters = 1000;
  s.RestockPlanetShields = 5000;
  s.InitialCitadelCredits = 123456;
  return s;
}

// The planet is passed by value and RestockPlanet changes the copy in memory, so the caller's
// record stays as the starting point for a comparison. The fixture day is needed for its settings.
host::PlanetRecord Restocked(host::PlanetRecord p, std::int32_t restockFuel = 1000) {
  foundation::ModuleSettings s = Restock();
  s.RestockPlanetFuelOre = restockFuel;
  fixture::Day day(upkeep::Empire(), upkeep::kHome, upkeep::kCorp, s);
  dailyrun::RestockPlanet(day.ctx(), p);
  return p;
}

// The rule is the sum cut to the type's maximum: 19500 + 1000 = 20500 becomes 20000 for type 4.
// The cut applies to the sum and not to the amount added, so a planet already at 25000 with a
// maximum of 10000 loses ore.
TEST(RestockPlanetTest, GoodsAndColonistsStopAtTheMaximaOfTheType) {
  struct Case {
    int type;
    std::int32_t fuel, restock, want;
  } cases[] = {
      {4, 19500, 1000, 20000},  // 500 short of type 4's maximum
      {4, 19500, 2000, 20000},   {4, 0, 1000, 1000},      {5, 999999, 1000, 1000000},
      {1, 150000, 1000, 151000}, {6, 25000, 1000, 10000},  // above the maximum: cut to it
  };
  for (const Case& c : cases) {
    host::PlanetRecord p{};
    p.PlanetType = static_cast<std::uint8_t>(c.type);
    p.FuelOre = c.fuel;
    EXPECT_EQ(Restocked(p, c.restock).FuelOre, c.want) << c.type << " " << c.fuel;
  }

  // A third of the colonists to each group; type 5 has no organics colonists.
  host::PlanetRecord p{};
  // Worked through: 10 + 333 = 343 ore colonists, 99990 + 333 = 100323 cut to 100000, organics
  // 9500 + 1000 cut to 10000, equipment 5 + 1000 = 1005. The organics group has a maximum of 0, so
  // the 100 colonists already there are removed as well.
  p.PlanetType = 5;
  p.OreColonists = 10;
  p.OrgColonists = 100;
  p.EquipColonists = 99990;
  p.Organics = 9500;
  p.Equipment = 5;
  const host::PlanetRecord q = Restocked(p);
  EXPECT_EQ(q.OreColonists, 343);
  EXPECT_EQ(q.OrgColonists, 0);
  EXPECT_EQ(q.EquipColonists, 100000);
  EXPECT_EQ(q.Organics, 10000);
  EXPECT_EQ(q.Equipment, 1005);

  // A type outside the table (a damaged record) has no maxima: colonists and goods stay.
  host::PlanetRecord odd{};
  odd.PlanetType = 9;
  odd.FuelOre = 5;
  odd.OreColonists = 7;
  odd.Fighters = 1;
  // Comparing the whole record proves that nothing else moved. Fighters and credits do not depend
  // on the planet type, so they are still restocked for a type the table lacks.
  host::PlanetRecord want = odd;
  want.Fighters = 1001;
  want.CitadelCredits = 123456.0;
  EXPECT_EQ(Restocked(odd), want);
}

// Citadel level decides: shields are restocked from level 6 and the interdictor comes on at level
// 7. Fighters and credits change at each level tried; 999500 + 1000 fighters are cut to 1000000.
TEST(RestockPlanetTest, FightersShieldsCreditsAndTheInterdictor) {
  struct Case {
    int level;
    std::int16_t shields, wantShields;
    std::uint8_t wantInterdictor;
  } cases[] = {
      {5, 1000, 1000, 0},
      {6, 1000, 6000, 0},
      // The 16-bit field cannot hold the 50000 cap: it stays at its largest value instead of
      // turning into negative shields.
      {6, 30000, 32767, 0},
      {6, 32767, 32767, 0},
      {7, 100, 5100, 1},
  };
  for (const Case& c : cases) {
    host::PlanetRecord p{};
    p.CitadelLevel = static_cast<std::uint8_t>(c.level);
    p.Shields = c.shields;
    p.Fighters = 999500;
    p.CitadelCredits = 5.0;
    const host::PlanetRecord q = Restocked(p);
    EXPECT_EQ(q.Shields, c.wantShields) << c.level << " " << c.shields;
    EXPECT_EQ(q.Interdictor, c.wantInterdictor) << c.level;
    EXPECT_EQ(q.Fighters, 1000000);
    EXPECT_EQ(q.CitadelCredits, 123456.0);  // set, not added
  }
}

TEST(CreatePlanetTest, ANewPlanetOfTheEmpire) {
  fixture::Universe u = upkeep::Empire();
  foundation::ModuleSettings s = Restock();
  fixture::Day day(u, upkeep::kHome, upkeep::kCorp, s, 21);
  // The record is filled with leftovers of an older planet first, because CreatePlanet reuses the
  // record it is given and has to clear such values itself.
  host::PlanetRecord p{};
  p.Name.Set("OLD NAME THAT IS LONG");
  p.CreatorName.Set("Someone");
  p.U138 = 77;
  p.U141.fill(9);
  p.Interdictor = 1;
  p.CitadelLevel = 5;
  p.Sector = 9;
  p.Owner = 4;
  dailyrun::CreatePlanet(day.ctx(), p);

  // Three letters B to Z, a dash, three digits 1 to 9, drawn in this order, then the type.
  platform::Random r(21);
  std::string name;
  // r(25) gives 0 to 24, and 66 is the code of B, so the letters run from B (66) to Z (90). In the
  // same way r(9) + 49 runs from 1 (49) to 9 (57).
  for (int i = 0; i < 3; ++i) name += static_cast<char>(r(25) + 66);
  name += '-';
  for (int i = 0; i < 3; ++i) name += static_cast<char>(r(9) + 49);
  EXPECT_EQ(p.Name.Get(), name);
  EXPECT_TRUE(std::regex_match(name, std::regex("[B-Z]{3}-[1-9]{3}")));
  EXPECT_EQ(p.PlanetType, r(7));

  EXPECT_EQ(p.CreatorName.Get(), "");
  EXPECT_EQ(p.CreatedDay, 800);
  EXPECT_EQ(p.UpdatedDay, 800);
  // A new planet gets the whole colonist amount in the ore group, unlike a restock, which splits
  // it into thirds.
  EXPECT_EQ(p.OreColonists, 1000);
  EXPECT_EQ(p.OrgColonists, 0);
  EXPECT_EQ(p.EquipColonists, 0);
  EXPECT_EQ(p.FuelOre, 1000);
  EXPECT_EQ(p.Organics, 1000);
  EXPECT_EQ(p.Equipment, 1000);
  EXPECT_EQ(p.Fighters, 1000);
  EXPECT_EQ(p.CitadelLevel, 0);
  EXPECT_EQ(p.InUse, 1);
  EXPECT_EQ(p.CitadelDaysLeft, 0);
  // The shield setting of 5000 has no effect here, since a new planet starts at citadel level 0.
  EXPECT_EQ(p.Shields, 0);
  EXPECT_EQ(p.CitadelCredits, 123456.0);
  EXPECT_EQ(p.U138, 0);
  EXPECT_EQ(p.Interdictor, 0);
  EXPECT_EQ(p.U141, (std::array<std::uint8_t, 31>{}));
  // The caller's three fields are left to the caller.
  EXPECT_EQ(p.Sector, 9);
  EXPECT_EQ(p.Owner, 4);
}

TEST(CreateShipTest, ANewShipOfTheClassWithTheEmpirePassword) {
  fixture::Universe u = upkeep::Empire();
  foundation::ModuleSettings s = fixture::DaySettings();
  s.EmpirePassword = "SECRET";
  fixture::Day day(u, upkeep::kHome, upkeep::kCorp, s, 5);
  // Most fields set here are leftovers that must be overwritten or cleared; the name, sector and
  // owner are the ones that must survive, as the caller chooses them.
  host::ShipRecord ship{};
  ship.Name.Set("Keep");
  ship.Sector = 12;
  ship.Owner = 3;
  ship.Scanner = 1;
  ship.LimpetOwner = -20;
  ship.Kills = 9;
  ship.U121.fill(1);
  ship.U144.fill(1);
  ship.U153.fill(1);
  ship.U104 = 4;
  dailyrun::CreateShip(day.ctx(), ship, 16);

  const host::ShipClassEntry& cls = host::ShipClassTable()[16];
  EXPECT_EQ(ship.Registered.Get(), host::DateStamp(800) + " 01:07:00 PM");
  EXPECT_EQ(ship.Password.Get(), "SECRET");
  EXPECT_EQ(ship.InUse, 1);
  EXPECT_EQ(ship.ShipClass, 16);
  EXPECT_EQ(ship.U113, 6);
  EXPECT_EQ(ship.U114, cls.C17);
  EXPECT_EQ(ship.U104, 0);
  EXPECT_EQ(ship.Kills, 0);
  EXPECT_EQ(ship.U121, (std::array<std::uint8_t, 6>{}));
  EXPECT_EQ(ship.U144, (std::array<std::uint8_t, 8>{}));
  EXPECT_EQ(ship.U153, (std::array<std::uint8_t, 3>{}));
  // Outfitted.
  EXPECT_EQ(ship.Fighters, cls.MaxFighters);
  EXPECT_EQ(ship.Shields, cls.MaxShields);
  EXPECT_EQ(ship.LimpetOwner, 0);
  EXPECT_EQ(ship.U152, 1);  // class 16
  // The caller's fields.
  EXPECT_EQ(ship.Name.Get(), "Keep");
  EXPECT_EQ(ship.Sector, 12);
  EXPECT_EQ(ship.Owner, 3);

  // A class the table does not have builds the escape pod.
  host::ShipRecord pod{};
  dailyrun::CreateShip(day.ctx(), pod, 25);
  // The class number stored in the ship changes along with the table entry used, so the record
  // never names a class outside the table.
  EXPECT_EQ(pod.ShipClass, 0);
  EXPECT_EQ(pod.Fighters, host::ShipClassTable()[0].MaxFighters);
}

// The day is seeded with the class number so that a second generator can repeat the cloak draw.
// This holds only while that draw is the first one OutfitShip makes.
TEST(OutfitShipTest, EveryFieldFromTheClassAndTheCloakOnHalfTheDays) {
  fixture::Universe u = upkeep::Empire();
  for (int shipClass : {1, 10, 16}) {
    fixture::Day day(u, upkeep::kHome, upkeep::kCorp, fixture::DaySettings(),
                     static_cast<std::uint64_t>(shipClass));
    const host::ShipClassEntry& cls = host::ShipClassTable()[static_cast<std::size_t>(shipClass)];
    host::ShipRecord ship{};
    ship.Scanner = 1;
    ship.U99 = ship.U100 = ship.U101 = 7;
    ship.U135 = 3;
    ship.LimpetOwner = 4;
    ship.Corbomite = 2;
    ship.Holds = 1;
    dailyrun::OutfitShip(day.ctx(), ship, shipClass);
    platform::Random r(static_cast<std::uint64_t>(shipClass));
    // r(100) + 1 runs from 1 to 100, so "at most 50" takes 50 of 100 values. A draw of 49 gives 50
    // and a cloak, a draw of 50 gives 51 and none.
    EXPECT_EQ(ship.Cloak, r(100) + 1 <= 50 ? 1 : 0) << shipClass;
    EXPECT_EQ(ship.Shields, cls.MaxShields);
    EXPECT_EQ(ship.Fighters, cls.MaxFighters);
    EXPECT_EQ(ship.Holds, cls.MaxHolds);
    EXPECT_EQ(ship.U98, cls.MaxHolds);
    EXPECT_EQ(ship.U99 + ship.U100 + ship.U101, 0);
    // A class with C16 set raises the scanner to 2; otherwise the ship ends with the 1 it came
    // with.
    EXPECT_EQ(ship.Scanner, cls.C16 != 0 ? 2 : 1) << shipClass;
    EXPECT_EQ(ship.U118, cls.C14 & 0xFF);
    // The expectation is masked to the low byte, so a table value above 255 would be expected as
    // its remainder: 300 as 44.
    EXPECT_EQ(ship.ArmidMines, cls.MaxArmidMines & 0xFF);
    EXPECT_EQ(ship.U120, cls.MaxArmidMines & 0xFF);
    EXPECT_EQ(ship.PhotonMissiles, cls.C19);
    EXPECT_EQ(ship.U140, cls.C18);
    EXPECT_EQ(ship.U129, cls.C12);
    EXPECT_EQ(ship.U135, 0);
    EXPECT_EQ(ship.LimpetOwner, 0);
    EXPECT_EQ(ship.U139, 1);
    EXPECT_EQ(ship.U132, 5);
    EXPECT_EQ(ship.MineDisruptors, 5);
    // The ship came with 2, so this is a fixed load that is set and not added to.
    EXPECT_EQ(ship.Corbomite, 1000);
    EXPECT_EQ(ship.U152, shipClass == 16 ? 1 : 0);
    EXPECT_EQ(ship.U115, 5);
  }
  // Both sides of the draw occur.
  int cloaked = 0;
  // One day serves all 40 ships, so its generator moves on from ship to ship. A new day with the
  // same seed for each would repeat a single draw 40 times.
  fixture::Day day(u, upkeep::kHome, upkeep::kCorp);
  for (int i = 0; i < 40; ++i) {
    host::ShipRecord ship{};
    dailyrun::OutfitShip(day.ctx(), ship, 10);
    cloaked += ship.Cloak;
  }
  EXPECT_GT(cloaked, 0);
  EXPECT_LT(cloaked, 40);
}

// Arrive fills the shared buffers and Sector reads the result back from the files, so the tests
// judge what was written and not what is left in memory.
class DropTest : public ::testing::Test {
 protected:
  // Trader 1 of corporation 3 in sector 12 with his ship in the shared buffers.
  void Arrive(fixture::Day& day, std::int32_t fighters, std::uint8_t mines, int sector = 12) {
    auto& c = day.ctx();
    c.Files().ReadUser(1, c.user);
    c.ship = {};
    c.ship.Fighters = fighters;
    c.ship.ArmidMines = mines;
    c.Files().ReadSector(sector, c.sector);
  }
  host::SectorRecord Sector(fixture::Day& day, int n) { return day.Read().sectors.at(n); }

  fixture::Universe Universe() {
    fixture::Universe u = upkeep::Empire();
    u.Trader(1, "Zyrgon  ", "GRAXIAN1", upkeep::kCorp);
    // The foreign garrison is larger than any drop these tests allow. A drop that added to it
    // instead of replacing it would therefore end above the expected range.
    auto& s = u.sectors[12];
    s.Fighters = 5000;
    s.FighterOwner = 4;
    s.FighterMode = 0;
    s.ArmidMines = 200;
    s.MineOwner = 4;
    return u;
  }
};

// The amount is random, so four seeds are tried against the range. With 40 fighters aboard and a
// setting of 100 the limit is 40; with 3 mines and a setting of 10 it is 3.
TEST_F(DropTest, DropsReplaceWhatWasThereAndCostTheShipNothing) {
  foundation::ModuleSettings s = fixture::DaySettings();
  s.FighterDropOdds = 100;
  s.MineDropOdds = 100;
  s.MaxFightersToDrop = 100;
  s.MaxMinesToDrop = 10;
  s.DroppedFighterMode = foundation::kFighterModeToll;
  for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    fixture::Day day(Universe(), upkeep::kHome, upkeep::kCorp, s, seed);
    Arrive(day, 40, 3);
    const host::ShipRecord before = day.ctx().ship;
    DropAt(day.ctx(), 12);
    const host::SectorRecord after = Sector(day, 12);
    // At most the smaller of the ship's load and the setting, at least 1.
    EXPECT_GE(after.Fighters, 1);
    EXPECT_LE(after.Fighters, 40);
    EXPECT_GE(after.ArmidMines, 1);
    EXPECT_LE(after.ArmidMines, 3);
    EXPECT_EQ(after.FighterOwner, upkeep::kEmpire);
    EXPECT_EQ(after.MineOwner, upkeep::kEmpire);
    EXPECT_EQ(after.FighterMode, foundation::kFighterModeToll);
    EXPECT_EQ(day.ctx().ship, before);
    // The name is stored with trailing blanks, as "Zyrgon  ", and the message must print it
    // without them. Fighters are reported before mines.
    EXPECT_EQ(upkeep::Lines(day.Take()),
              (std::vector<std::string>{
                  "      " + M + " Zyrgon drops " + std::to_string(after.Fighters) +
                      " Fighters in this sector...",
                  "      " + M + " Zyrgon drops " + std::to_string(after.ArmidMines) +
                      " Armid Mines in this sector..."}));
  }
}

// With nothing aboard, the smaller of load and setting is 0, yet the lower bound of 1 still holds,
// so one fighter and one mine are left.
TEST_F(DropTest, AnEmptyShipStillDropsOne) {
  foundation::ModuleSettings s = fixture::DaySettings();
  s.FighterDropOdds = 100;
  s.MineDropOdds = 100;
  fixture::Day day(Universe(), upkeep::kHome, upkeep::kCorp, s);
  Arrive(day, 0, 0);
  DropAt(day.ctx(), 12);
  EXPECT_EQ(Sector(day, 12).Fighters, 1);
  EXPECT_EQ(Sector(day, 12).ArmidMines, 1);
}

// The drop is also the step that saves the sector after an arrival. If it skipped the write when
// no draw succeeds, the changed NavHazard in the buffer would be lost.
TEST_F(DropTest, OddsZeroWritesTheArrivalsSectorAsItStands) {
  foundation::ModuleSettings s = fixture::DaySettings();
  s.FighterDropOdds = 0;
  s.MineDropOdds = 0;
  fixture::Day day(Universe(), upkeep::kHome, upkeep::kCorp, s);
  Arrive(day, 40, 3);
  day.ctx().sector.NavHazard = 9;  // changed by the arrival, not yet written
  DropAt(day.ctx(), 12);
  host::SectorRecord want = Universe().sectors[12];
  want.NavHazard = 9;
  EXPECT_EQ(Sector(day, 12), want);
  EXPECT_EQ(day.Take(), "");
}

TEST_F(DropTest, NothingInTheTerritoryNorOutsideTheUniverse) {
  foundation::ModuleSettings s = fixture::DaySettings();
  s.FighterDropOdds = 100;
  s.MineDropOdds = 100;
  fixture::Day day(Universe(), upkeep::kHome, upkeep::kCorp, s);
  const auto files = fixture::Snapshot(day.Dir());
  Arrive(day, 40, 3, 6);
  // Inside the territory the sector is not written at all, unlike the case with odds of 0. This
  // pending change would show in the snapshot if it were.
  day.ctx().sector.NavHazard = 9;
  DropAt(day.ctx(), 6);
  // A sector number beyond the file would append a record to it.
  Arrive(day, 40, 3, 12);
  // 21 is one past the last sector and 0 lies before the first, as sectors count from 1. The
  // buffer holds a valid sector 12 with certain odds, so the number alone must stop the drop.
  DropAt(day.ctx(), 21);
  DropAt(day.ctx(), 0);
  EXPECT_EQ(fixture::Snapshot(day.Dir()), files);
  EXPECT_EQ(day.Take(), "");
}

}  // namespace
