/*
 * Pins the byte layout of the nine record types in both directions. Random buffers must survive
 * Decode followed by Encode unchanged, hand-placed bytes must decode to the expected fields, and
 * fields set by hand must encode to the expected bytes. Put and PutText build the expected buffers
 * with plain shifts and copies, without the codec, so a codec error cannot cancel itself out on
 * both sides. The offsets are written as numbers on purpose: moving a field in a record means
 * changing them here too, both in the test for that record and in the last test, which sets all
 * named fields.
 */
#include "host/records.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace host {
namespace {

template <class R>
using Raw = std::array<std::uint8_t, R::kSize>;

template <class R>
Raw<R> EncodeOf(const R& r) {
  // The buffer starts at zero, so a byte that Encode does not write reads as 0 and differs
  // wherever the source byte was not 0.
  Raw<R> out{};
  r.Encode(out);
  return out;
}

// Little-endian bytes of v at offset `at`.
template <std::size_t N>
void Put(std::array<std::uint8_t, N>& raw, std::size_t at, std::uint64_t v, int width) {
  // Only the low `width` bytes of v are written: 0x1234 at 84 puts 0x34 at 84 and 0x12 at 85, and
  // -11 as 16 bits gives 0xF5, 0xFF. Nothing checks the range, so at + width must stay within N.
  for (int i = 0; i < width; ++i) raw[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Writes the length byte and the characters and leaves the rest of the string's space as it was.
// The text must fit its field, since a longer one would run into the next.
template <std::size_t N>
void PutText(std::array<std::uint8_t, N>& raw, std::size_t at, const std::string& s) {
  raw[at] = static_cast<std::uint8_t>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) raw[at + 1 + i] = static_cast<std::uint8_t>(s[i]);
}

// Random bytes are mostly not sensible records: lengths exceed their capacity, flags are neither 0
// nor 1. They must come back all the same, so Decode may not repair or reject a value.
template <class R>
void ExpectLossless(std::uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 3000; ++i) {
    Raw<R> raw{};
    for (auto& b : raw) b = static_cast<std::uint8_t>(byte(gen));
    const R r = R::Decode(raw);
    // ASSERT leaves this function at the first bad buffer instead of reporting thousands, and the
    // calls for the other record types still run.
    ASSERT_EQ(EncodeOf(r), raw) << "buffer " << i;
    // The second round trip compares records, which also exercises the record's own equality.
    ASSERT_EQ(R::Decode(EncodeOf(r)), r);
  }
  // All-ones: every length byte above its capacity, every double a NaN.
  Raw<R> ones{};
  // A length of 255 has to be stored as it is even though reading the string limits it, and the
  // NaN doubles must keep their exact bits.
  ones.fill(0xFF);
  EXPECT_EQ(EncodeOf(R::Decode(ones)), ones);
}

// Bytes that belong to no named field are random too. A record has to carry them along, or saving
// it would wipe data this program does not interpret. A new record type needs a line here.
TEST(Records, DecodeThenEncodeGivesEveryByteStringBack) {
  ExpectLossless<UserRecord>(1);
  ExpectLossless<ShipRecord>(2);
  ExpectLossless<SectorRecord>(3);
  ExpectLossless<PlanetRecord>(4);
  ExpectLossless<PortRecord>(5);
  ExpectLossless<CorpRecord>(6);
  ExpectLossless<GameConfigRecord>(7);
  ExpectLossless<MessageRecord>(8);
  ExpectLossless<JournalRecord>(9);
}

// Works from bytes to fields. Offsets that are left at 0 are checked by the final comparison with
// the source buffer.
TEST(Records, UserFieldsSitAtTheirOffsets) {
  Raw<UserRecord> raw{};
  PutText(raw, 0, "Captain Zyrg");
  PutText(raw, 42, "GRAXIAN1");
  Put(raw, 84, 0x1234, 2);
  Put(raw, 86, static_cast<std::uint16_t>(-11), 2);
  Put(raw, 88, 250, 2);
  raw[93] = 0x80;                            // sector 1
  // Sign and exponent 0x411 stand for 2^18 = 262144, and the fraction makes it 1.9073486328125
  // times that.
  Put(raw, 1363, 0x411E848000000000ull, 8);  // 500000.0
  raw[1397] = 1;
  Put(raw, 1401, 4321, 2);
  raw[1403] = 3;
  raw[1404] = 7;
  raw[1405] = 1;
  Put(raw, 1408, 4321, 2);
  Put(raw, 1410, static_cast<std::uint32_t>(-200000), 4);
  Put(raw, 1414, 123456789, 4);
  Put(raw, 1418, 77, 2);
  // Low byte first puts the exponent byte 0x91 at 1420 and 0x43 at 1425. 1.0 has exponent 0x81, so
  // 0x91 means 2^16 = 65536, times 1.52587890625.
  Put(raw, 1420, 0x435000000091ull, 6);  // 100000.0 as a 6-byte real
  const UserRecord u = UserRecord::Decode(raw);
  EXPECT_EQ(u.Name.Get(), "Captain Zyrg");
  EXPECT_EQ(u.LoginName.Get(), "GRAXIAN1");
  EXPECT_EQ(u.LastOnDay, 0x1234);
  EXPECT_EQ(u.KilledBy, -11);
  EXPECT_EQ(u.Turns, 250);
  EXPECT_EQ(u.ExploredSectors[0], 0x80);
  EXPECT_EQ(u.U1363, 500000.0);
  EXPECT_EQ(u.U1397, 1);
  EXPECT_EQ(u.Sector, 4321);
  EXPECT_EQ(u.TimesDestroyed, 3);
  EXPECT_EQ(u.Corp, 7);
  EXPECT_EQ(u.InUse, 1);
  EXPECT_EQ(u.U1408, 4321);
  EXPECT_EQ(u.Alignment, -200000);
  EXPECT_EQ(u.Experience, 123456789);
  EXPECT_EQ(u.Ship, 77);
  EXPECT_EQ(u.U1420.ToDouble(), 100000.0);
  EXPECT_EQ(EncodeOf(u), raw);
}

// Works the other way, from fields to bytes, and reads single bytes instead of building a buffer,
// so the byte order is visible in the expectations.
TEST(Records, ShipFieldsSitAtTheirOffsets) {
  ShipRecord s;
  s.Name.Set("Graxian Raider");
  s.Registered.Set("01/02/03 01:07:00 PM");
  s.Password.Set("SECRET");
  s.InUse = 1;
  s.Shields = 0x01020304;
  s.Fighters = -5;
  s.Holds = 85;
  s.Sector = 999;
  s.U104 = 0x0A0B;
  s.Owner = -12;
  s.ShipClass = 19;
  s.U113 = 6;
  s.Cloak = 1;
  s.Scanner = 2;
  s.ArmidMines = 50;
  s.Kills = 300;
  s.PhotonMissiles = 1;
  s.Corbomite = 1000;
  s.MineDisruptors = 5;
  s.LimpetOwner = -60;
  s.U153 = {1, 2, 3};
  const auto raw = EncodeOf(s);
  EXPECT_EQ(raw[0], 14);
  EXPECT_EQ(raw[1], 'G');
  EXPECT_EQ(raw[46], 20);
  // The registration text has 20 characters, and its length byte at 46 also shows where the space
  // for the name ends.
  EXPECT_EQ(raw[77], 6);
  EXPECT_EQ(raw[78], 'S');
  EXPECT_EQ(raw[88], 1);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::array<int, 4>{raw[89], raw[90], raw[91], raw[92]}),
            (std::array<int, 4>{4, 3, 2, 1}));
  // -5 is 0xFFFFFFFB in two's complement, with the low byte first.
  EXPECT_EQ((std::array<int, 4>{raw[93], raw[94], raw[95], raw[96]}),
            (std::array<int, 4>{0xFB, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(raw[97], 85);
  // The shift binds tighter than the OR: 0xE7 | 0x03 << 8 is 999.
  EXPECT_EQ(raw[102] | raw[103] << 8, 999);
  EXPECT_EQ(raw[104], 0x0B);
  EXPECT_EQ(raw[105], 0x0A);
  EXPECT_EQ(raw[106], 0xF4);  // -12
  EXPECT_EQ(raw[107], 0xFF);
  EXPECT_EQ(raw[112], 19);
  EXPECT_EQ(raw[113], 6);
  EXPECT_EQ(raw[116], 1);
  EXPECT_EQ(raw[117], 2);
  EXPECT_EQ(raw[119], 50);
  EXPECT_EQ(raw[127] | raw[128] << 8, 300);
  EXPECT_EQ(raw[131], 1);
  EXPECT_EQ(raw[133] | raw[134] << 8, 1000);
  EXPECT_EQ(raw[137], 5);
  EXPECT_EQ(raw[142], 0xC4);  // -60
  EXPECT_EQ(raw[143], 0xFF);
  // The first and last of the three bytes show that the array lies in order from 153 to 155.
  EXPECT_EQ(raw[153], 1);
  EXPECT_EQ(raw[155], 3);
  EXPECT_EQ(ShipRecord::Decode(raw), s);
}

TEST(Records, SectorPlanetPortFieldsSitAtTheirOffsets) {
  Raw<SectorRecord> sraw{};
  PutText(sraw, 0, "Graxian Empire");
  PutText(sraw, 42, "Keep out");
  // Six warps of two bytes fill 84 to 95: the last, i = 5, puts 105 at 94, and Port follows at 96.
  for (int i = 0; i < 6; ++i) Put(sraw, 84 + 2 * i, 100 + i, 2);
  Put(sraw, 96, static_cast<std::uint16_t>(-2), 2);
  sraw[98] = 5;
  // 70000 needs more than 16 bits, so a two-byte read would give 4464.
  Put(sraw, 99, 70000, 4);
  Put(sraw, 103, static_cast<std::uint16_t>(-11), 2);
  sraw[105] = 20;
  sraw[106] = 3;
  Put(sraw, 113, 42, 2);
  sraw[115] = 2;
  const SectorRecord s = SectorRecord::Decode(sraw);
  EXPECT_EQ(s.Nebula.Get(), "Graxian Empire");
  EXPECT_EQ(s.Beacon.Get(), "Keep out");
  EXPECT_EQ(s.Warps, (std::array<std::int16_t, 6>{100, 101, 102, 103, 104, 105}));
  EXPECT_EQ(s.Port, -2);
  EXPECT_EQ(s.NavHazard, 5);
  EXPECT_EQ(s.Fighters, 70000);
  EXPECT_EQ(s.FighterOwner, -11);
  EXPECT_EQ(s.ArmidMines, 20);
  EXPECT_EQ(s.LimpetMines, 3);
  EXPECT_EQ(s.MineOwner, 42);
  EXPECT_EQ(s.FighterMode, 2);

  // Some planet fields stay 0 here, among them OrgColonists at 92 and Organics at 104. The last
  // test gives each of them a value.
  Raw<PlanetRecord> praw{};
  PutText(praw, 42, "THE GRAXIAN HIGH COUNCIL");
  Put(praw, 84, 400, 2);
  Put(praw, 88, 1000, 4);
  Put(praw, 100, 2000, 4);
  Put(praw, 108, 3000, 4);
  praw[113] = 100;
  praw[115] = 6;
  Put(praw, 116, 50000, 4);
  praw[120] = 7;
  // Sector takes 121 and 122, with InUse directly behind it. Fields are packed, so multi-byte
  // numbers may start at odd offsets, where a naturally aligned struct would put padding.
  Put(praw, 121, 321, 2);
  praw[123] = 1;
  Put(praw, 124, 3, 2);
  Put(praw, 126, static_cast<std::uint16_t>(-15), 2);
  Put(praw, 128, 9, 2);
  Put(praw, 130, 0x411E848000000000ull, 8);
  Put(praw, 138, 50, 2);
  praw[140] = 1;
  const PlanetRecord p = PlanetRecord::Decode(praw);
  EXPECT_EQ(p.CreatorName.Get(), "THE GRAXIAN HIGH COUNCIL");
  EXPECT_EQ(p.CreatedDay, 400);
  EXPECT_EQ(p.OreColonists, 1000);
  EXPECT_EQ(p.FuelOre, 2000);
  EXPECT_EQ(p.Equipment, 3000);
  EXPECT_EQ(p.QCannonAtmosphere, 100);
  EXPECT_EQ(p.PlanetType, 6);
  EXPECT_EQ(p.Fighters, 50000);
  EXPECT_EQ(p.CitadelLevel, 7);
  EXPECT_EQ(p.Sector, 321);
  EXPECT_EQ(p.InUse, 1);
  EXPECT_EQ(p.CitadelDaysLeft, 3);
  EXPECT_EQ(p.Owner, -15);
  EXPECT_EQ(p.Shields, 9);
  EXPECT_EQ(p.CitadelCredits, 500000.0);
  EXPECT_EQ(p.U138, 50);
  EXPECT_EQ(p.Interdictor, 1);

  Raw<PortRecord> oraw{};
  // A filler other than 0 shows that bytes outside the named fields, and those behind the three
  // characters of the name, are carried and not merely zeroed.
  oraw.fill(0x5A);
  PutText(oraw, 0, "Sol");
  oraw[105] = 1;
  PortRecord port = PortRecord::Decode(oraw);
  EXPECT_EQ(port.Name.Get(), "Sol");
  EXPECT_EQ(port.Active, 1);
  // One field is changed between Decode and Encode, then the same byte is changed in the source
  // buffer. Full equality proves that the edit touched nothing else.
  port.Active = 0;
  const auto out = EncodeOf(port);
  EXPECT_EQ(out[105], 0);
  oraw[105] = 0;
  EXPECT_EQ(out, oraw);  // every other byte carried unaltered
}

// Corporation and configuration are read from bytes; message and journal are written to bytes.
TEST(Records, CorpConfigMessageJournalFieldsSitAtTheirOffsets) {
  Raw<CorpRecord> craw{};
  PutText(craw, 0, "THE GRAXIAN HIGH COUNCIL");
  PutText(craw, 42, "Graxian Overlord");
  PutText(craw, 84, "12/25/05");
  PutText(craw, 93, "PASSWORD");
  Put(craw, 102, 0xDEADBEEF, 4);
  Put(craw, 106, 0x01020304, 4);
  const CorpRecord c = CorpRecord::Decode(craw);
  EXPECT_EQ(c.Name.Get(), "THE GRAXIAN HIGH COUNCIL");
  EXPECT_EQ(c.CeoName.Get(), "Graxian Overlord");
  EXPECT_EQ(c.Created.Get(), "12/25/05");
  EXPECT_EQ(c.Password.Get(), "PASSWORD");
  // The cast compares the bit pattern, since 0xDEADBEEF has its top bit set and would be negative
  // as a signed number.
  EXPECT_EQ(static_cast<std::uint32_t>(c.U102), 0xDEADBEEFu);
  EXPECT_EQ(c.U106, 0x01020304);

  Raw<GameConfigRecord> graw{};
  Put(graw, 61, 400, 2);
  // 60000 here and 40000 at 131 lie above 32767. Read as signed 16-bit numbers they would become
  // -5536 and -25536.
  Put(graw, 124, 60000, 2);
  Put(graw, 127, 200, 2);
  Put(graw, 129, 300, 2);
  Put(graw, 131, 40000, 2);
  Put(graw, 133, 250, 2);
  Put(graw, 136, 1000, 2);
  Put(graw, 148, 500, 2);
  graw[161] = 5;
  graw[162] = 4;
  Put(graw, 201, 1, 2);
  // 257 has the low byte of the first entry, 1, so reading single bytes would make the two entries
  // equal.
  Put(graw, 203, 257, 2);
  Put(graw, 205, 4999, 2);
  Put(graw, 308, 2, 2);
  const GameConfigRecord g = GameConfigRecord::Decode(graw);
  EXPECT_EQ(g.StartDay, 400);
  EXPECT_EQ(g.Sectors, 60000);  // unsigned
  EXPECT_EQ(g.Users, 200);
  EXPECT_EQ(g.Ships, 300);
  EXPECT_EQ(g.Ports, 40000);  // unsigned
  EXPECT_EQ(g.Planets, 250);
  EXPECT_EQ(g.DailyTurns, 1000);
  EXPECT_EQ(g.Today, 500);
  EXPECT_EQ(g.MaxPlanetsPerSector, 5);
  EXPECT_EQ(g.MaxCorpMembers, 4);
  EXPECT_EQ(g.SpecialPortSectors, (std::array<std::int16_t, 3>{1, 257, 4999}));
  EXPECT_EQ(g.DaysOutWhenKilled, 2);

  MessageRecord m;
  m.Text.Set("Hello");
  m.ToUser = 3;
  m.FromUser = 0;
  m.Time.Set("01:07:00 PM");
  m.Date.Set("01/02/03");
  const auto mraw = EncodeOf(m);
  EXPECT_EQ(mraw[0], 5);
  EXPECT_EQ(mraw[161], 3);
  // Time starts at 165 and Date at 177, which leaves Time a length byte and 11 characters, just
  // enough for this stamp. Byte 185 is the last digit of the date.
  EXPECT_EQ(mraw[165], 11);
  EXPECT_EQ(mraw[166], '0');
  EXPECT_EQ(mraw[177], 8);
  EXPECT_EQ(mraw[185], '3');

  JournalRecord j;
  j.Text.Set(std::string(200, 'x'));  // cut to 160
  j.Time.Set("12:00:00 PM");
  j.Date.Set("12/31/99");
  const auto jraw = EncodeOf(j);
  EXPECT_EQ(jraw[0], 160);
  // The last kept character sits at 160, and the correct length of Time at 161 shows that the cut
  // text did not spill over.
  EXPECT_EQ(jraw[160], 'x');
  EXPECT_EQ(jraw[161], 11);
  EXPECT_EQ(jraw[173], 8);
  EXPECT_EQ(jraw[181], '9');
}

// Every named field set to a value of its own: the encoded record is exactly those bytes at
// exactly those offsets, and zero everywhere else.
TEST(Records, EveryNamedFieldEncodesOntoItsOwnBytes) {
  {
    // The numbers count upward byte by byte, so no two numeric fields share a byte, and a swapped
    // field, a wrong width or a reversed byte order changes the result. Fields not set, such as
    // U1397, must start at 0 in a fresh record, or the comparison with `want` would fail.
    UserRecord u;
    u.Name.Set("N");
    u.LoginName.Set("LG");
    u.LastOnDay = 0x0102;
    u.KilledBy = 0x0304;
    u.Turns = 0x0506;
    u.ExploredSectors[0] = 0x07;
    u.ExploredSectors[624] = 0x08;
    u.Sector = 0x090A;
    u.TimesDestroyed = 0x0B;
    u.Corp = 0x0C;
    u.InUse = 0x0D;
    u.Alignment = 0x0E0F1011;
    u.Experience = 0x12131415;
    u.Ship = 0x1617;
    Raw<UserRecord> want{};
    PutText(want, 0, "N");
    PutText(want, 42, "LG");
    Put(want, 84, 0x0102, 2);
    Put(want, 86, 0x0304, 2);
    Put(want, 88, 0x0506, 2);
    want[93] = 0x07;
    // The last byte of the explored bits: 93 + 624 = 717.
    want[717] = 0x08;
    Put(want, 1401, 0x090A, 2);
    want[1403] = 0x0B;
    want[1404] = 0x0C;
    want[1405] = 0x0D;
    Put(want, 1410, 0x0E0F1011, 4);
    Put(want, 1414, 0x12131415, 4);
    Put(want, 1418, 0x1617, 2);
    EXPECT_EQ(EncodeOf(u), want);
  }
  {
    ShipRecord s;
    // The strings have lengths 1, 2 and 3, so two exchanged strings differ already in their length
    // bytes.
    s.Name.Set("N");
    s.Registered.Set("RG");
    s.Password.Set("PWD");
    s.InUse = 0x01;
    s.Shields = 0x02030405;
    s.Fighters = 0x06070809;
    s.Holds = 0x0A;
    s.Sector = 0x0B0C;
    s.Owner = 0x0D0E;
    s.ShipClass = 0x0F;
    s.Cloak = 0x10;
    s.Scanner = 0x11;
    s.ArmidMines = 0x12;
    s.Kills = 0x1314;
    s.PhotonMissiles = 0x15;
    s.Corbomite = 0x1617;
    s.MineDisruptors = 0x1819;
    s.LimpetOwner = 0x1A1B;
    Raw<ShipRecord> want{};
    PutText(want, 0, "N");
    PutText(want, 46, "RG");
    PutText(want, 77, "PWD");
    want[88] = 0x01;
    Put(want, 89, 0x02030405, 4);
    Put(want, 93, 0x06070809, 4);
    want[97] = 0x0A;
    Put(want, 102, 0x0B0C, 2);
    Put(want, 106, 0x0D0E, 2);
    want[112] = 0x0F;
    want[116] = 0x10;
    want[117] = 0x11;
    want[119] = 0x12;
    Put(want, 127, 0x1314, 2);
    want[131] = 0x15;
    Put(want, 133, 0x1617, 2);
    Put(want, 137, 0x1819, 2);
    Put(want, 142, 0x1A1B, 2);
    EXPECT_EQ(EncodeOf(s), want);
  }
  {
    SectorRecord s;
    s.Nebula.Set("N");
    s.Beacon.Set("BC");
    s.Warps = {0x0101, 0x0202, 0x0303, 0x0404, 0x0505, 0x0606};
    s.Port = 0x0708;
    s.NavHazard = 0x09;
    s.Fighters = 0x0A0B0C0D;
    s.FighterOwner = 0x0E0F;
    s.ArmidMines = 0x10;
    s.LimpetMines = 0x11;
    s.MineOwner = 0x1213;
    s.FighterMode = 0x14;
    Raw<SectorRecord> want{};
    PutText(want, 0, "N");
    PutText(want, 42, "BC");
    // This repeats the warp values from above, 0x0101 to 0x0606. Both bytes of a warp are equal,
    // so the slot is checked but not the byte order; the values 100 to 105 in the sector test
    // cover that.
    for (int i = 0; i < 6; ++i) Put(want, 84 + 2 * i, 0x0101u * (i + 1), 2);
    Put(want, 96, 0x0708, 2);
    want[98] = 0x09;
    Put(want, 99, 0x0A0B0C0D, 4);
    Put(want, 103, 0x0E0F, 2);
    want[105] = 0x10;
    want[106] = 0x11;
    // The six bytes from 107 to 112 belong to none of the fields set here and must stay 0.
    Put(want, 113, 0x1213, 2);
    want[115] = 0x14;
    EXPECT_EQ(EncodeOf(s), want);
  }
  {
    PlanetRecord p;
    p.Name.Set("N");
    p.CreatorName.Set("CR");
    // From CreatedDay at 84 to the end of CitadelCredits at 137 the planet's fields follow each
    // other without a gap, so a wrong width would shift or overwrite a neighbour. U138 is not set
    // and leaves 138 and 139 at 0.
    p.CreatedDay = 0x0102;
    p.UpdatedDay = 0x0304;
    p.OreColonists = 0x05060708;
    p.OrgColonists = 0x090A0B0C;
    p.EquipColonists = 0x0D0E0F10;
    p.FuelOre = 0x11121314;
    p.Organics = 0x15161718;
    p.Equipment = 0x191A1B1C;
    p.MilitaryReaction = 0x1D;
    p.QCannonAtmosphere = 0x1E;
    p.QCannonSector = 0x1F;
    p.PlanetType = 0x20;
    p.Fighters = 0x21222324;
    p.CitadelLevel = 0x25;
    p.Sector = 0x2627;
    p.InUse = 0x28;
    p.CitadelDaysLeft = 0x292A;
    p.Owner = 0x2B2C;
    p.Shields = 0x2D2E;
    p.CitadelCredits = 500000.0;
    p.Interdictor = 0x2F;
    Raw<PlanetRecord> want{};
    PutText(want, 0, "N");
    PutText(want, 42, "CR");
    Put(want, 84, 0x0102, 2);
    Put(want, 86, 0x0304, 2);
    Put(want, 88, 0x05060708, 4);
    Put(want, 92, 0x090A0B0C, 4);
    Put(want, 96, 0x0D0E0F10, 4);
    Put(want, 100, 0x11121314, 4);
    Put(want, 104, 0x15161718, 4);
    Put(want, 108, 0x191A1B1C, 4);
    want[112] = 0x1D;
    want[113] = 0x1E;
    want[114] = 0x1F;
    want[115] = 0x20;
    Put(want, 116, 0x21222324, 4);
    want[120] = 0x25;
    Put(want, 121, 0x2627, 2);
    want[123] = 0x28;
    Put(want, 124, 0x292A, 2);
    Put(want, 126, 0x2B2C, 2);
    Put(want, 128, 0x2D2E, 2);
    // The double is compared by its bit pattern, the same one the planet test decodes.
    Put(want, 130, 0x411E848000000000ull, 8);
    want[140] = 0x2F;
    EXPECT_EQ(EncodeOf(p), want);
  }
  {
    PortRecord p;
    p.Name.Set("PN");
    p.Active = 0x01;
    // All bytes apart from the name and Active must be 0, so a fresh port may not bring values of
    // its own into the part it merely carries.
    Raw<PortRecord> want{};
    PutText(want, 0, "PN");
    want[105] = 0x01;
    EXPECT_EQ(EncodeOf(p), want);
  }
  {
    CorpRecord c;
    c.Name.Set("N");
    c.CeoName.Set("CE");
    c.Created.Set("CRT");
    c.Password.Set("PASS");
    Raw<CorpRecord> want{};
    PutText(want, 0, "N");
    PutText(want, 42, "CE");
    PutText(want, 84, "CRT");
    PutText(want, 93, "PASS");
    EXPECT_EQ(EncodeOf(c), want);
  }
  {
    GameConfigRecord g;
    // These fields lie far apart, with long unnamed stretches between them such as 63 to 123. A
    // field written to the wrong place leaves a non-zero byte where `want` has 0.
    g.StartDay = 0x0102;
    g.Sectors = 0x0304;
    g.Users = 0x0506;
    g.Ships = 0x0708;
    g.Ports = 0x090A;
    g.Planets = 0x0B0C;
    g.DailyTurns = 0x0D0E;
    g.Today = 0x0F10;
    g.MaxPlanetsPerSector = 0x11;
    g.MaxCorpMembers = 0x12;
    // Three two-byte entries fill 201 to 206, and here the two bytes of each entry differ, so
    // their order is checked as well.
    g.SpecialPortSectors = {0x1314, 0x1516, 0x1718};
    g.DaysOutWhenKilled = 0x191A;
    Raw<GameConfigRecord> want{};
    Put(want, 61, 0x0102, 2);
    Put(want, 124, 0x0304, 2);
    Put(want, 127, 0x0506, 2);
    Put(want, 129, 0x0708, 2);
    Put(want, 131, 0x090A, 2);
    Put(want, 133, 0x0B0C, 2);
    Put(want, 136, 0x0D0E, 2);
    Put(want, 148, 0x0F10, 2);
    want[161] = 0x11;
    want[162] = 0x12;
    Put(want, 201, 0x1314, 2);
    Put(want, 203, 0x1516, 2);
    Put(want, 205, 0x1718, 2);
    Put(want, 308, 0x191A, 2);
    EXPECT_EQ(EncodeOf(g), want);
  }
  {
    MessageRecord m;
    m.Text.Set("T");
    m.ToUser = 0x0102;
    m.FromUser = 0x0304;
    m.Time.Set("TM");
    m.Date.Set("DTE");
    Raw<MessageRecord> want{};
    PutText(want, 0, "T");
    Put(want, 161, 0x0102, 2);
    Put(want, 163, 0x0304, 2);
    PutText(want, 165, "TM");
    PutText(want, 177, "DTE");
    EXPECT_EQ(EncodeOf(m), want);
  }
  {
    JournalRecord j;
    // A journal entry has no user numbers, so Time and Date start at 161 and 173, four bytes
    // earlier than in a message.
    j.Text.Set("T");
    j.Time.Set("TM");
    j.Date.Set("DTE");
    Raw<JournalRecord> want{};
    PutText(want, 0, "T");
    PutText(want, 161, "TM");
    PutText(want, 173, "DTE");
    EXPECT_EQ(EncodeOf(j), want);
  }
}

}  // namespace
}  // namespace host
