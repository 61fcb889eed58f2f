/*
 * Checks the functions that judge, clear and calculate on decoded records, and the time and date
 * stamps made from a clock or a game day. Where a function must leave bytes alone, the test fills
 * a record from random bytes through Decode, calls the function and compares the Encode output, so
 * a stray write shows up by its offset. The other tests set a few fields on a fresh record and
 * probe both sides of each limit. Every test builds its own records and clocks, so they can run in
 * any order.
 */
#include "host/record_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "host/stamps.h"
#include "host/tables.h"
#include "platform/clock.h"

namespace host {
namespace {

// Comparing encoded bytes also covers the characters behind a string's length, which Get() does
// not return.
template <class R>
std::array<std::uint8_t, R::kSize> EncodeOf(const R& r) {
  std::array<std::uint8_t, R::kSize> out{};
  r.Encode(out);
  return out;
}

// A record of random bytes (every field set, strings with characters behind their length).
template <class R>
R Scrambled(std::uint64_t seed) {
  // A fixed seed gives the same record on every run, so a failure can be repeated.
  std::mt19937_64 gen(seed);
  std::array<std::uint8_t, R::kSize> raw{};
  // Setting the lowest bit makes each byte odd. A random 0 would look like a cleared byte and hide
  // a field the clearing function skipped.
  for (auto& b : raw) b = static_cast<std::uint8_t>(gen() | 1);  // never 0
  return R::Decode(raw);
}

// After clearing: each string range [from, to) has a 0 length byte and its old characters;
// every other byte is 0.
template <class R>
void ExpectCleared(const R& before, const R& after,
                   std::initializer_list<std::pair<std::size_t, std::size_t>> strings) {
  // `before` supplies the old characters to compare with, so the caller must keep a copy made
  // before clearing.
  const auto b = EncodeOf(before);
  const auto a = EncodeOf(after);
  std::array<bool, R::kSize> inString{};
  // `from` is the length byte and `to` lies one past the last character: {77, 88} is a length at
  // 77 and characters at 78 to 87.
  for (auto [from, to] : strings) {
    EXPECT_EQ(a[from], 0) << "length byte at " << from;
    for (std::size_t i = from + 1; i < to; ++i) {
      inString[i] = true;
      EXPECT_EQ(a[i], b[i]) << "character at " << i;
    }
    inString[from] = true;
  }
  // The listed ranges are left out here, so a range given too short fails as well: its last
  // characters are still odd, not 0.
  for (std::size_t i = 0; i < R::kSize; ++i) {
    if (!inString[i]) {
      EXPECT_EQ(a[i], 0) << "byte " << i;
    }
  }
}

// InUse and Active must be exactly 1; a 2 counts as free. Each kind except the port also needs a
// second sign of life: a login name for a trader, a non-zero sector for a ship or planet. A
// corporation has no flag, and a name without a CeoName leaves it free.
TEST(RecordHelpers, InUseTests) {
  UserRecord u;
  u.InUse = 1;
  u.Name.Set("Zyrg");
  u.LoginName.Set("GRAXIAN1");
  EXPECT_TRUE(TraderInUse(u));
  u.LoginName.Clear();  // in use, but no login name: free
  EXPECT_FALSE(TraderInUse(u));
  u.LoginName.Set("X");
  u.InUse = 2;
  EXPECT_FALSE(TraderInUse(u));

  ShipRecord s;
  s.InUse = 1;
  s.Sector = 5;
  EXPECT_TRUE(ShipInUse(s));
  s.Sector = 0;  // not in space: free
  EXPECT_FALSE(ShipInUse(s));

  PlanetRecord p;
  p.InUse = 1;
  p.Sector = 9;
  EXPECT_TRUE(PlanetInUse(p));
  p.Sector = 0;
  EXPECT_FALSE(PlanetInUse(p));

  CorpRecord c;
  c.Name.Set("CORP");
  EXPECT_FALSE(CorpInUse(c));
  c.CeoName.Set("CEO");
  EXPECT_TRUE(CorpInUse(c));

  PortRecord port;
  EXPECT_FALSE(PortActive(port));
  port.Active = 1;
  EXPECT_TRUE(PortActive(port));
  port.Active = 2;
  EXPECT_FALSE(PortActive(port));
}

// A cleared string only gets length 0. Code that compares whole records must expect the old
// characters to remain behind it.
TEST(RecordHelpers, ClearingEmptiesEverythingButTheOldCharacters) {
  const ShipRecord ship = Scrambled<ShipRecord>(11);
  ShipRecord s = ship;
  ClearShipRecord(s);
  ExpectCleared(ship, s, {{0, 46}, {46, 77}, {77, 88}});

  const PlanetRecord planet = Scrambled<PlanetRecord>(12);
  PlanetRecord p = planet;
  ClearPlanetRecord(p);
  ExpectCleared(planet, p, {{0, 42}, {42, 84}});

  const UserRecord user = Scrambled<UserRecord>(13);
  UserRecord u = user;
  // The second argument ends up in LastOnDay. Day 0 lets ExpectCleared demand zero there too; the
  // next call passes 321 and finds it in the field.
  ClearTraderRecord(u, 0);
  ExpectCleared(user, u, {{0, 42}, {42, 84}});
  ClearTraderRecord(u, 321);
  EXPECT_EQ(u.LastOnDay, 321);
  EXPECT_EQ(u.U1420.bytes, (std::array<std::uint8_t, 6>{}));

  // ExpectCleared does not fit this record, because clearing writes eight blanks into Created
  // instead of emptying it. The ranges are therefore checked by hand.
  const CorpRecord corp = Scrambled<CorpRecord>(14);
  CorpRecord c = corp;
  ClearCorpRecord(c);
  const auto raw = EncodeOf(c);
  const auto old = EncodeOf(corp);
  EXPECT_EQ(raw[0], 0);
  EXPECT_EQ(raw[42], 0);
  EXPECT_EQ(c.Created.Get(), "        ");  // eight blanks, not empty
  EXPECT_EQ(raw[93], 0);
  // Bytes 94 to 101 are the password's old characters, behind its length byte at 93. The eight
  // bytes after them are numbers and become 0.
  for (std::size_t i = 94; i < 102; ++i) EXPECT_EQ(raw[i], old[i]);
  for (std::size_t i = 102; i < 110; ++i) EXPECT_EQ(raw[i], 0);
  EXPECT_FALSE(CorpInUse(c));
}

// The code is minus (number + 10), so corporations 1 to 50 take -11 to -60. The refused values
// include both neighbours of that range, -10 and -61.
TEST(RecordHelpers, OwnerCodes) {
  EXPECT_EQ(CorpOwnerCode(1), -11);
  EXPECT_EQ(CorpOwnerCode(50), -60);
  EXPECT_EQ(CorpOfOwner(-11), 1);
  EXPECT_EQ(CorpOfOwner(-60), 50);
  for (std::int16_t bad : {-61, -32768, -10, -2, 0, 5}) EXPECT_FALSE(CorpOfOwner(bad)) << bad;
}

// Sector n is bit 0x80 >> ((n - 1) % 8) of byte (n - 1) / 8. Sector 8 gives 0x01 in byte 0, which
// makes 0x81 together with sector 1, and sector 9 starts byte 1.
TEST(RecordHelpers, ExploredSectorBits) {
  UserRecord u;
  const int sectors = 1000;
  MarkExplored(1, u, sectors);
  EXPECT_EQ(u.ExploredSectors[0], 0x80);  // record offset 93, top bit
  MarkExplored(8, u, sectors);
  EXPECT_EQ(u.ExploredSectors[0], 0x81);
  MarkExplored(9, u, sectors);
  EXPECT_EQ(u.ExploredSectors[1], 0x80);
  EXPECT_TRUE(IsExplored(1, u, sectors));
  EXPECT_TRUE(IsExplored(8, u, sectors));
  EXPECT_TRUE(IsExplored(9, u, sectors));
  EXPECT_FALSE(IsExplored(2, u, sectors));
  // One past the universe: never set, always false.
  MarkExplored(sectors + 1, u, sectors);
  EXPECT_FALSE(IsExplored(sectors + 1, u, sectors));
  // The bits are set behind MarkExplored's back, so IsExplored must check the sector count itself
  // and not rely on the bit being 0.
  u.ExploredSectors[125] = 0xFF;  // sectors 1001 to 1008
  EXPECT_FALSE(IsExplored(sectors + 1, u, sectors));
  MarkExplored(0, u, sectors);
  MarkExplored(-3, u, sectors);
  EXPECT_FALSE(IsExplored(0, u, sectors));
  // Sector 5000 is the last bit; a universe claiming more sectors never reaches past it.
  MarkExplored(5000, u, 65535);
  // (5000 - 1) / 8 is 624 with remainder 7: the lowest bit of the last of the 625 bytes.
  EXPECT_EQ(u.ExploredSectors[624], 0x01);
  // The whole record is compared because sector 5001 would fall in byte 625, outside the array and
  // inside whatever follows it in the record.
  const auto before = EncodeOf(u);
  MarkExplored(5001, u, 65535);
  MarkExplored(65535, u, 65535);
  EXPECT_EQ(EncodeOf(u), before);
  EXPECT_FALSE(IsExplored(5001, u, 65535));
}

// Strength is fighters plus shields times the odds of the ship class. With 150 units, 300 means
// odds of 2, 75 means 0.5, and the escape pod's 150 means 1.
TEST(RecordHelpers, ShipStrength) {
  ShipRecord s;
  s.Fighters = 100;
  s.Shields = 50;
  s.ShipClass = 2;  // Scout Marauder
  EXPECT_EQ(ShipStrength(s).ToDouble(), 300.0);
  s.ShipClass = 15;  // Taurean Mule
  EXPECT_EQ(ShipStrength(s).ToDouble(), 75.0);
  s.ShipClass = 250;  // damaged: the escape pod's odds
  EXPECT_EQ(ShipStrength(s).ToDouble(), 150.0);
  s.Fighters = INT32_MAX;  // the sum does not overflow
  s.Shields = INT32_MAX;
  // The sum is 4294967294, twice what a signed 32-bit number can hold.
  EXPECT_GT(ShipStrength(s).ToDouble(), 4e9);
}

TEST(RecordHelpers, AlignmentShift) {
  struct Case {
    std::int32_t actor, victim, amount, shift;
  };
  // The shifts fit victim times amount with the sign reversed, divided by 10000 when actor and
  // victim have the same sign and by 5000 otherwise. 2000 * 50 = 100000 gives -10 for actor 100
  // and -20 for actor -100; actor 0 counts with the negative ones. 999 * 10 / 5000 = 1.998 becomes
  // 1. The last row exceeds 32 bits even after the division and stops at INT32_MAX.
  const Case cases[] = {
      {100, 2000, 50, -10},
      {-100, 2000, 50, -20},
      {100, -2000, 50, 20},
      {-100, -2000, 50, 10},
      {0, 2000, 50, -20},
      {100, 0, 50, 0},
      {1, 999, 10, 0},
      {1, -999, 10, 1},  // truncated toward zero
      // A product beyond 32 bits keeps its sign.
      {100, 2000000, 2000000, -400000000},
      {100, -2000000, 2000000, 800000000},
      {1, INT32_MIN, INT32_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AlignmentShift(c.actor, c.victim, c.amount), c.shift)
        << c.actor << " " << c.victim << " " << c.amount;
  }
}

// The third group takes the remainder, so the total is exact: 1000 colonists become 333, 333 and
// 334.
PlanetRecord PlanetWith(int type, int level, std::int32_t ore, std::int32_t org, std::int32_t equip,
                        std::int32_t colonists) {
  PlanetRecord p;
  p.PlanetType = static_cast<std::uint8_t>(type);
  p.CitadelLevel = static_cast<std::uint8_t>(level);
  p.FuelOre = ore;
  p.Organics = org;
  p.Equipment = equip;
  p.OreColonists = colonists / 3;
  p.OrgColonists = colonists / 3;
  p.EquipColonists = colonists - 2 * (colonists / 3);
  return p;
}

TEST(Citadel, UpgradeNeedsTheColumnOfTheCurrentLevel) {
  // Earth type at stored level 1: column 1 asks 300 ore, 200 organics, 250 equipment, 1000.
  PlanetRecord p = PlanetWith(0, 1, 300, 200, 250, 1000);
  EXPECT_TRUE(CanUpgradeCitadel(p));
  // The planet holds exactly what is asked, so one unit less of any of these must refuse. Taking
  // one from OreColonists makes the total 999.
  for (auto lack : {&PlanetRecord::FuelOre, &PlanetRecord::Organics, &PlanetRecord::Equipment,
                    &PlanetRecord::OreColonists}) {
    PlanetRecord q = p;
    q.*lack -= 1;
    EXPECT_FALSE(CanUpgradeCitadel(q));
  }
  PlanetRecord busy = p;
  busy.CitadelDaysLeft = 1;
  EXPECT_FALSE(CanUpgradeCitadel(busy));
  // Stocks are far above any need here, so only the level and the type can decide: levels 1 to 6
  // may upgrade, and types end at 6.
  PlanetRecord rich = PlanetWith(0, 0, 1 << 30, 1 << 30, 1 << 30, 1 << 30);
  EXPECT_FALSE(CanUpgradeCitadel(rich));  // level 0
  rich.CitadelLevel = 7;
  EXPECT_FALSE(CanUpgradeCitadel(rich));
  rich.CitadelLevel = 6;
  EXPECT_TRUE(CanUpgradeCitadel(rich));
  rich.PlanetType = 7;  // outside the tables
  EXPECT_FALSE(CanUpgradeCitadel(rich));
  // Colonists are added in 64 bits.
  PlanetRecord many = PlanetWith(0, 1, 300, 200, 250, 0);
  many.OreColonists = many.OrgColonists = many.EquipColonists = INT32_MAX;
  EXPECT_TRUE(CanUpgradeCitadel(many));
}

TEST(Citadel, StartPaysAndWaitsByTheSameColumn) {
  // Starting does not demand the full price: 50 equipment against 400 still succeeds and leaves 0.
  // A caller that wants the stock checked asks CanUpgradeCitadel first. The column is chosen by
  // the level before it rises, 2 here and not 3.
  PlanetRecord p = PlanetWith(5, 2, 1000, 100, 50, 2000);  // Volcanic, column 2: 300/100/400, 5
  EXPECT_TRUE(StartCitadelUpgrade(p));
  EXPECT_EQ(p.CitadelLevel, 3);
  EXPECT_EQ(p.CitadelDaysLeft, 5);
  EXPECT_EQ(p.FuelOre, 700);
  EXPECT_EQ(p.Organics, 0);
  EXPECT_EQ(p.Equipment, 0);                                            // never negative
  EXPECT_EQ(p.OreColonists + p.OrgColonists + p.EquipColonists, 2000);  // not consumed

  // The step to stored level 7 uses column 6.
  PlanetRecord top = PlanetWith(5, 6, 10000, 10000, 10000, 10000);
  EXPECT_TRUE(StartCitadelUpgrade(top));
  EXPECT_EQ(top.CitadelLevel, 7);
  EXPECT_EQ(top.CitadelDaysLeft, 18);
  EXPECT_EQ(top.FuelOre, 8000);
  EXPECT_EQ(top.Organics, 8000);
  EXPECT_EQ(top.Equipment, 5000);

  for (auto [type, level] : {std::pair{0, 0}, {0, 7}, {0, 200}, {7, 3}, {255, 1}}) {
    PlanetRecord q = PlanetWith(type, level, 5000, 5000, 5000, 5000);
    // A refused start must not have paid, raised the level or set a waiting time, so the whole
    // record is compared.
    const PlanetRecord before = q;
    EXPECT_FALSE(StartCitadelUpgrade(q));
    EXPECT_EQ(q, before);
  }
}

TEST(Citadel, LevelEffects) {
  struct Case {
    int level;
    int reaction, atmosphere, sector, interdictor;
  };
  // Level 3 switches the reaction off; levels 4 and up also put the atmosphere setting at 100 and
  // the sector setting at 0, and level 7 adds the interdictor. Levels above 7 leave the planet as
  // it was.
  const Case cases[] = {{0, 40, 20, 30, 0}, {2, 40, 20, 30, 0},  {3, 0, 20, 30, 0},
                        {4, 0, 100, 0, 0},  {6, 0, 100, 0, 0},   {7, 0, 100, 0, 1},
                        {8, 40, 20, 30, 0}, {255, 40, 20, 30, 0}};
  for (const Case& c : cases) {
    PlanetRecord p;
    p.CitadelLevel = static_cast<std::uint8_t>(c.level);
    p.MilitaryReaction = 40;
    p.QCannonAtmosphere = 20;
    p.QCannonSector = 30;
    ApplyCitadelLevel(p);
    EXPECT_EQ(p.MilitaryReaction, c.reaction) << c.level;
    EXPECT_EQ(p.QCannonAtmosphere, c.atmosphere) << c.level;
    EXPECT_EQ(p.QCannonSector, c.sector) << c.level;
    EXPECT_EQ(p.Interdictor, c.interdictor) << c.level;
  }
}

TEST(Citadel, QuasarCannonDamage) {
  PlanetRecord p;
  p.FuelOre = 10;
  p.QCannonSector = 10;
  p.QCannonAtmosphere = 15;
  // The results fit ore times setting, divided by 3 in the sector (10 * 10 / 3 = 33) and by 2 in
  // the atmosphere (10 * 15 / 2 = 75).
  EXPECT_EQ(SectorCannonDamage(p), 33);
  EXPECT_EQ(AtmosphereCannonDamage(p), 75);
  p.FuelOre = -10;  // truncated toward zero
  EXPECT_EQ(SectorCannonDamage(p), -33);
  p.FuelOre = INT32_MAX;
  p.QCannonAtmosphere = 255;
  EXPECT_EQ(AtmosphereCannonDamage(p), INT32_MAX);  // saturates
}

TEST(RecordHelpers, WarpsAndSpecialPorts) {
  SectorRecord s;
  EXPECT_EQ(CountWarps(s), 0);
  // Every non-zero slot counts, the negative one too, and a 0 in the middle does not end the
  // count.
  s.Warps = {5, 0, 7, -1, 0, 9};
  EXPECT_EQ(CountWarps(s), 4);
  GameConfigRecord g;
  g.SpecialPortSectors = {1, 300, 4999};
  EXPECT_TRUE(IsSpecialPortSector(g, 300));
  EXPECT_TRUE(IsSpecialPortSector(g, 4999));
  // 556 has the same low byte as 300, and 65537 the same low 16 bits as 1, so the argument must be
  // compared at full width.
  EXPECT_FALSE(IsSpecialPortSector(g, 300 + 256));
  EXPECT_FALSE(IsSpecialPortSector(g, 1 + 65536));
  EXPECT_FALSE(IsSpecialPortSector(g, 2));
}

platform::DateTime At(int h, int m, int s) {
  platform::DateTime t;
  t.year = 2026;
  t.hour = h;
  t.minute = m;
  t.second = s;
  return t;
}

TEST(Stamps, TimeStampIsTwelveHourWithCapitals) {
  struct Case {
    int h, m, s;
    const char* text;
  };
  // Midnight keeps hour 00 instead of 12; noon stays 12, and 12 is subtracted from 13 onward.
  const Case cases[] = {{0, 5, 9, "00:05:09 AM"},
                        {12, 0, 0, "12:00:00 PM"},
                        {13, 7, 0, "01:07:00 PM"},
                        {23, 59, 59, "11:59:59 PM"},
                        {11, 10, 10, "11:10:10 AM"}};
  for (const Case& c : cases) {
    platform::FixedClock clock(At(c.h, c.m, c.s));
    EXPECT_EQ(TimeStamp(clock), c.text);
  }
}

TEST(Stamps, DateStampFollowsTheGameDay) {
  // Game day 366 is day number 1: 1 January of year 1.
  EXPECT_EQ(DateStamp(366), "01/01/01");
  // The day number is the game day minus 365: 397 is day 32, the first of February.
  EXPECT_EQ(DateStamp(366 + 31), "02/01/01");
  EXPECT_EQ(DateStamp(366 + 364), "12/31/01");
  EXPECT_EQ(DateStamp(366 + 365), "01/01/02");
  // 29 February of year 4 is day 365 * 3 + 31 + 29.
  EXPECT_EQ(DateStamp(static_cast<std::int16_t>(365 + 3 * 365 + 31 + 29)), "02/29/04");
  // Every game day from 366 on is a real date.
  for (int d = 366; d <= INT16_MAX; ++d) {
    // The counter is an int because an int16_t could never pass INT16_MAX and end the loop. The
    // last day, 32767, is day number 32402 in year 89, so two digits hold every year.
    const std::string t = DateStamp(static_cast<std::int16_t>(d));
    ASSERT_EQ(t.size(), 8u) << d;
    const int month = std::stoi(t.substr(0, 2));
    const int day = std::stoi(t.substr(3, 2));
    ASSERT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31 && t[2] == '/' && t[5] == '/')
        << d << " " << t;
  }
  // Days before year 1 have no calendar date; a damaged Today still gives a short text.
  for (int d = INT16_MIN; d < 366; ++d) {
    ASSERT_LE(DateStamp(static_cast<std::int16_t>(d)).size(), 10u) << d;
  }
}

}  // namespace
}  // namespace host
