/*
 * Pins down how nine record types turn into fixed-size byte strings and back. Three kinds of check
 * work together: random bytes must survive decoding and encoding, bytes planted at literal offsets
 * must read back through the fields, and fields set in a fresh record must encode onto an expected
 * buffer. The helpers build those buffers byte by byte, so the expected layout never comes from
 * the codec under test. The offsets are written out as numbers, so a field that moves, changes
 * width or loses its sign fails here.
 */
#include "host/records.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace host {
namespace {

// The length is part of the array type, so a buffer of one record's size can't be compared with
// one of another size.
template <class R>
using Raw = std::array<std::uint8_t, R::kSize>;

// Encodes into a zeroed buffer, so a byte that Encode leaves unwritten shows up as 0 instead of as
// leftover memory.
template <class R>
Raw<R> EncodeOf(const R& r) {
  Raw<R> out{};
  r.Encode(out);
  return out;
}

// Little-endian bytes of v at offset `at`.
template <std::size_t N>
void Put(std::array<std::uint8_t, N>& raw, std::size_t at, std::uint64_t v, int width) {
  // at() throws when a row runs past the record, where [] would write outside the array. Put(raw,
  // 84, 0x1234, 2) stores 0x34 at 84 and 0x12 at 85. Bits of v above the width are dropped, and
  // width must not exceed 8 because a 64-bit value can't be shifted by 64.
  for (int i = 0; i < width; ++i) raw.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}
// Writes the length byte, then the characters, and leaves what follows them as it was. The port
// check relies on this to keep its filler behind a short name.
template <std::size_t N>
void PutText(std::array<std::uint8_t, N>& raw, std::size_t at, const std::string& s) {
  // One byte holds the length, so a text over 255 characters would wrap here; the capacity of the
  // field is not checked either.
  raw.at(at) = static_cast<std::uint8_t>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) raw.at(at + 1 + i) = static_cast<std::uint8_t>(s[i]);
}

// Checks that decoding loses nothing, even for bytes no program would write. A failed ASSERT
// returns from this helper only: the all-ones check for that type is skipped, but the caller goes
// on to the next type.
template <class R>
void ExpectLossless(std::uint64_t seed) {
  // The fixed seed gives the same buffers on each run with the same standard library, so the
  // buffer number in a failure is enough to find it again.
  std::mt19937_64 gen(seed);
  // The distribution is over int because the standard does not allow it over 8-bit types; the
  // values are narrowed when stored.
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 3000; ++i) {
    Raw<R> raw{};
    for (auto& b : raw) b = static_cast<std::uint8_t>(byte(gen));
    const R r = R::Decode(raw);
    // Compares whole buffers, so bytes that belong to no named field must be carried through as
    // well, and a length byte above the capacity must come back as it was, not clamped.
    ASSERT_EQ(EncodeOf(r), raw) << "buffer " << i;
    // Decoding the re-encoded bytes must give an equal record. A random double can be a NaN, so
    // this needs record equality to go by bytes, since a NaN is unequal to itself as a number.
    ASSERT_EQ(R::Decode(EncodeOf(r)), r);
  }
  // All-ones: every length byte above its capacity, every double a NaN.
  Raw<R> ones{};
  // Random bytes make a given double a NaN or infinity only about once in 2048 buffers, so this
  // buffer makes the NaN case certain.
  ones.fill(0xFF);
  EXPECT_EQ(EncodeOf(R::Decode(ones)), ones);
}

// Each type has its own seed and must be listed here by hand; a new record type gets no round-trip
// check until a line is added.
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

// A field as the layout places it: a number of `width` bytes (little-endian) or a text with its
// length byte, at `at`, and the value the decoded record reads there.
template <class R>
struct NumberAt {
  // Only labels the failure message; nothing looks the field up by this name.
  const char* field;
  std::size_t at;
  int width;
  // The stored bits, apart from the expected value because the two can differ: 0xFFF5 in two bytes
  // reads as -11 from a signed field.
  std::uint64_t bytes;
  std::int64_t value;
  // A plain function pointer, which works because the lambdas passed in capture nothing.
  std::int64_t (*read)(const R&);
};
template <class R>
struct TextAt {
  const char* field;
  std::size_t at;
  // Serves as both input and expected result, so it must fit the field's capacity.
  std::string text;
  std::string (*read)(const R&);
};

// The rows' bytes on a zero record decode to the rows' values, and encode back to the same
// bytes.
template <class R>
void ExpectFieldsAt(const std::vector<TextAt<R>>& texts, const std::vector<NumberAt<R>>& numbers) {
  // Starting from zeros means the final comparison also catches a byte written outside the rows.
  Raw<R> raw{};
  for (const auto& t : texts) PutText(raw, t.at, t.text);
  // Numbers go in after texts, so rows must not overlap: a later one would overwrite an earlier
  // one's bytes.
  for (const auto& n : numbers) Put(raw, n.at, n.bytes, n.width);
  const R r = R::Decode(raw);
  for (const auto& t : texts) EXPECT_EQ(t.read(r), t.text) << t.field << " at " << t.at;
  for (const auto& n : numbers) EXPECT_EQ(n.read(r), n.value) << n.field << " at " << n.at;
  EXPECT_EQ(EncodeOf(r), raw);
}

#define GRAX_NUMBER(f) [](const R& r) -> std::int64_t { return static_cast<std::int64_t>(r.f); }
#define GRAX_TEXT(f) [](const R& r) -> std::string { return r.f.Get(); }

TEST(Records, UserFieldsSitAtTheirOffsets) {
  using R = UserRecord;
  // Negative rows are written as two's complement: -200000 is 0x100000000 - 0x30D40 = 0xFFFCF2C0.
  // The eight-byte rows hold the bits of a double: 0x411E848000000000 has exponent 0x411 - 1023 =
  // 18 and is 500000.0.
  ExpectFieldsAt<R>(
      {
          {"Name", 0, "Captain Zyrg", GRAX_TEXT(Name)},
          {"LoginName", 42, "GRAXIAN1", GRAX_TEXT(LoginName)},
      },
      {
          {"LastOnDay", 84, 2, 0x1234, 0x1234, GRAX_NUMBER(LastOnDay)},
          {"KilledBy", 86, 2, 0xFFF5, -11, GRAX_NUMBER(KilledBy)},
          {"Turns", 88, 2, 250, 250, GRAX_NUMBER(Turns)},
          {"ExploredSectors", 93, 1, 0x80, 0x80, GRAX_NUMBER(ExploredSectors[0])},  // sector 1
          {"U1363", 1363, 8, 0x411E848000000000ull, 500000, GRAX_NUMBER(U1363)},
          {"U1397", 1397, 1, 1, 1, GRAX_NUMBER(U1397)},
          {"Sector", 1401, 2, 4321, 4321, GRAX_NUMBER(Sector)},
          {"TimesDestroyed", 1403, 1, 3, 3, GRAX_NUMBER(TimesDestroyed)},
          {"Corp", 1404, 1, 7, 7, GRAX_NUMBER(Corp)},
          {"InUse", 1405, 1, 1, 1, GRAX_NUMBER(InUse)},
          {"U1408", 1408, 2, 4321, 4321, GRAX_NUMBER(U1408)},
          {"Alignment", 1410, 4, 0xFFFCF2C0, -200000, GRAX_NUMBER(Alignment)},
          {"Experience", 1414, 4, 123456789, 123456789, GRAX_NUMBER(Experience)},
          {"Ship", 1418, 2, 77, 77, GRAX_NUMBER(Ship)},
          // 100000.0 as a 6-byte real
          {"U1420", 1420, 6, 0x435000000091ull, 100000, GRAX_NUMBER(U1420.ToDouble())},
      });
}

TEST(Records, ShipFieldsSitAtTheirOffsets) {
  using R = ShipRecord;
  // Four-byte fields start at odd offsets such as 89 and 93, so a struct with ordinary alignment
  // could not simply be copied over these bytes. The MineDisruptors row plants only the low byte;
  // the encoding test further down pins both of its bytes.
  ExpectFieldsAt<R>(
      {
          {"Name", 0, "Graxian Raider", GRAX_TEXT(Name)},
          {"Registered", 46, "01/02/03 01:07:00 PM", GRAX_TEXT(Registered)},
          {"Password", 77, "SECRET", GRAX_TEXT(Password)},
      },
      {
          {"InUse", 88, 1, 1, 1, GRAX_NUMBER(InUse)},
          {"Shields", 89, 4, 0x01020304, 0x01020304, GRAX_NUMBER(Shields)},
          {"Fighters", 93, 4, 0xFFFFFFFB, -5, GRAX_NUMBER(Fighters)},
          {"Holds", 97, 1, 85, 85, GRAX_NUMBER(Holds)},
          {"Sector", 102, 2, 999, 999, GRAX_NUMBER(Sector)},
          {"U104", 104, 2, 0x0A0B, 0x0A0B, GRAX_NUMBER(U104)},
          {"Owner", 106, 2, 0xFFF4, -12, GRAX_NUMBER(Owner)},
          {"ShipClass", 112, 1, 19, 19, GRAX_NUMBER(ShipClass)},
          {"U113", 113, 1, 6, 6, GRAX_NUMBER(U113)},
          {"Cloak", 116, 1, 1, 1, GRAX_NUMBER(Cloak)},
          {"Scanner", 117, 1, 2, 2, GRAX_NUMBER(Scanner)},
          {"ArmidMines", 119, 1, 50, 50, GRAX_NUMBER(ArmidMines)},
          {"Kills", 127, 2, 300, 300, GRAX_NUMBER(Kills)},
          {"PhotonMissiles", 131, 1, 1, 1, GRAX_NUMBER(PhotonMissiles)},
          {"Corbomite", 133, 2, 1000, 1000, GRAX_NUMBER(Corbomite)},
          {"MineDisruptors", 137, 1, 5, 5, GRAX_NUMBER(MineDisruptors)},
          {"LimpetOwner", 142, 2, 0xFFC4, -60, GRAX_NUMBER(LimpetOwner)},
          {"U153", 153, 1, 1, 1, GRAX_NUMBER(U153[0])},
          {"U153", 155, 1, 3, 3, GRAX_NUMBER(U153[2])},
      });
}

TEST(Records, SectorPlanetPortFieldsSitAtTheirOffsets) {
  {
    using R = SectorRecord;
    // The six Warps take two bytes each from 84 to 95, right up to Port at 96. The row for Port
    // expects -2 from 0xFFFE, so the field must be signed.
    std::vector<NumberAt<R>> numbers = {
        {"Port", 96, 2, 0xFFFE, -2, GRAX_NUMBER(Port)},
        {"NavHazard", 98, 1, 5, 5, GRAX_NUMBER(NavHazard)},
        {"Fighters", 99, 4, 70000, 70000, GRAX_NUMBER(Fighters)},
        {"FighterOwner", 103, 2, 0xFFF5, -11, GRAX_NUMBER(FighterOwner)},
        {"ArmidMines", 105, 1, 20, 20, GRAX_NUMBER(ArmidMines)},
        {"LimpetMines", 106, 1, 3, 3, GRAX_NUMBER(LimpetMines)},
        {"MineOwner", 113, 2, 42, 42, GRAX_NUMBER(MineOwner)},
        {"FighterMode", 115, 1, 2, 2, GRAX_NUMBER(FighterMode)},
        {"Warps", 84, 2, 100, 100, GRAX_NUMBER(Warps[0])},
        {"Warps", 86, 2, 101, 101, GRAX_NUMBER(Warps[1])},
        {"Warps", 88, 2, 102, 102, GRAX_NUMBER(Warps[2])},
        {"Warps", 90, 2, 103, 103, GRAX_NUMBER(Warps[3])},
        {"Warps", 92, 2, 104, 104, GRAX_NUMBER(Warps[4])},
        {"Warps", 94, 2, 105, 105, GRAX_NUMBER(Warps[5])},
    };
    ExpectFieldsAt<R>(
        {
            {"Nebula", 0, "Graxian Empire", GRAX_TEXT(Nebula)},
            {"Beacon", 42, "Keep out", GRAX_TEXT(Beacon)},
        },
        numbers);
  }
  {
    using R = PlanetRecord;
    // Most rows use values with differing low and high bytes, so reading a number in the wrong
    // byte order gives a different value.
    ExpectFieldsAt<R>(
        {{"CreatorName", 42, "THE GRAXIAN HIGH COUNCIL", GRAX_TEXT(CreatorName)}},
        {
            {"CreatedDay", 84, 2, 400, 400, GRAX_NUMBER(CreatedDay)},
            {"OreColonists", 88, 4, 1000, 1000, GRAX_NUMBER(OreColonists)},
            {"FuelOre", 100, 4, 2000, 2000, GRAX_NUMBER(FuelOre)},
            {"Equipment", 108, 4, 3000, 3000, GRAX_NUMBER(Equipment)},
            {"QCannonAtmosphere", 113, 1, 100, 100, GRAX_NUMBER(QCannonAtmosphere)},
            {"PlanetType", 115, 1, 6, 6, GRAX_NUMBER(PlanetType)},
            {"Fighters", 116, 4, 50000, 50000, GRAX_NUMBER(Fighters)},
            {"CitadelLevel", 120, 1, 7, 7, GRAX_NUMBER(CitadelLevel)},
            {"Sector", 121, 2, 321, 321, GRAX_NUMBER(Sector)},
            {"InUse", 123, 1, 1, 1, GRAX_NUMBER(InUse)},
            {"CitadelDaysLeft", 124, 2, 3, 3, GRAX_NUMBER(CitadelDaysLeft)},
            {"Owner", 126, 2, 0xFFF1, -15, GRAX_NUMBER(Owner)},
            {"Shields", 128, 2, 9, 9, GRAX_NUMBER(Shields)},
            {"CitadelCredits", 130, 8, 0x411E848000000000ull, 500000, GRAX_NUMBER(CitadelCredits)},
            {"U138", 138, 2, 50, 50, GRAX_NUMBER(U138)},
            {"Interdictor", 140, 1, 1, 1, GRAX_NUMBER(Interdictor)},
        });
  }

  Raw<PortRecord> oraw{};
  // A filler other than zero shows whether the port's unnamed bytes are really carried, since a
  // dropped byte would encode as something other than 0x5A. The name takes only bytes 0 to 3, so
  // the filler also stays behind it.
  oraw.fill(0x5A);
  PutText(oraw, 0, "Sol");
  oraw[105] = 1;
  PortRecord port = PortRecord::Decode(oraw);
  EXPECT_EQ(port.Name.Get(), "Sol");
  EXPECT_EQ(port.Active, 1);
  // Changes one field of a decoded record, the way an update of a stored record would. The same
  // edit is made to the source buffer below, and the two must then match in full.
  port.Active = 0;
  const auto out = EncodeOf(port);
  EXPECT_EQ(out[105], 0);
  oraw[105] = 0;
  EXPECT_EQ(out, oraw);  // every other byte carried unaltered
}

TEST(Records, CorpConfigMessageJournalFieldsSitAtTheirOffsets) {
  {
    using R = CorpRecord;
    // U102 has its top bit set and must read as a negative 32-bit number, -559038737, not as
    // 3735928559.
    ExpectFieldsAt<R>(
        {
            {"Name", 0, "THE GRAXIAN HIGH COUNCIL", GRAX_TEXT(Name)},
            {"CeoName", 42, "Graxian Overlord", GRAX_TEXT(CeoName)},
            {"Created", 84, "12/25/05", GRAX_TEXT(Created)},
            {"Password", 93, "PASSWORD", GRAX_TEXT(Password)},
        },
        {
            {"U102", 102, 4, 0xDEADBEEF, static_cast<std::int32_t>(0xDEADBEEFu), GRAX_NUMBER(U102)},
            {"U106", 106, 4, 0x01020304, 0x01020304, GRAX_NUMBER(U106)},
        });
  }
  {
    using R = GameConfigRecord;
    // 60000 and 40000 do not fit a signed 16-bit field: they would read as -5536 and -25536.
    ExpectFieldsAt<R>(
        {}, {
                {"StartDay", 61, 2, 400, 400, GRAX_NUMBER(StartDay)},
                {"Sectors", 124, 2, 60000, 60000, GRAX_NUMBER(Sectors)},  // unsigned
                {"Users", 127, 2, 200, 200, GRAX_NUMBER(Users)},
                {"Ships", 129, 2, 300, 300, GRAX_NUMBER(Ships)},
                {"Ports", 131, 2, 40000, 40000, GRAX_NUMBER(Ports)},  // unsigned
                {"Planets", 133, 2, 250, 250, GRAX_NUMBER(Planets)},
                {"DailyTurns", 136, 2, 1000, 1000, GRAX_NUMBER(DailyTurns)},
                {"Today", 148, 2, 500, 500, GRAX_NUMBER(Today)},
                {"MaxPlanetsPerSector", 161, 1, 5, 5, GRAX_NUMBER(MaxPlanetsPerSector)},
                {"MaxCorpMembers", 162, 1, 4, 4, GRAX_NUMBER(MaxCorpMembers)},
                {"SpecialPortSectors", 201, 2, 1, 1, GRAX_NUMBER(SpecialPortSectors[0])},
                {"SpecialPortSectors", 203, 2, 257, 257, GRAX_NUMBER(SpecialPortSectors[1])},
                {"SpecialPortSectors", 205, 2, 4999, 4999, GRAX_NUMBER(SpecialPortSectors[2])},
                {"DaysOutWhenKilled", 308, 2, 2, 2, GRAX_NUMBER(DaysOutWhenKilled)},
            });
  }

  // Here the record is filled through its fields and only chosen bytes are checked. The time's
  // length byte is at 165 and its 11 characters end at 176, so the date's length byte comes at 177
  // and its last character at 177 + 8 = 185.
  MessageRecord m;
  m.Text.Set("Hello");
  m.ToUser = 3;
  m.FromUser = 0;
  m.Time.Set("01:07:00 PM");
  m.Date.Set("01/02/03");
  const auto mraw = EncodeOf(m);
  EXPECT_EQ(mraw[0], 5);
  EXPECT_EQ(mraw[161], 3);
  EXPECT_EQ(mraw[165], 11);
  EXPECT_EQ(mraw[166], '0');
  EXPECT_EQ(mraw[177], 8);
  EXPECT_EQ(mraw[185], '3');

  JournalRecord j;
  // With 160 characters kept, the text fills bytes 1 to 160 and the last 'x' sits directly before
  // the time's length byte at 161. An uncut text would run over the time and date.
  j.Text.Set(std::string(200, 'x'));  // cut to 160
  j.Time.Set("12:00:00 PM");
  j.Date.Set("12/31/99");
  const auto jraw = EncodeOf(j);
  EXPECT_EQ(jraw[0], 160);
  EXPECT_EQ(jraw[160], 'x');
  EXPECT_EQ(jraw[161], 11);
  EXPECT_EQ(jraw[173], 8);
  EXPECT_EQ(jraw[181], '9');
}

#undef GRAX_NUMBER
#undef GRAX_TEXT

// Every named field set to a value of its own: the encoded record is exactly those bytes at
// exactly those offsets, and zero everywhere else.
TEST(Records, EveryNamedFieldEncodesOntoItsOwnBytes) {
  {
    // Nearly every byte gets a value of its own, so swapped fields or swapped bytes can't cancel
    // out. Decode plays no part, so a mistake made the same way in both directions still fails.
    // Fields not set here must start as zero.
    UserRecord u;
    u.Name.Set("N");
    u.LoginName.Set("LG");
    u.LastOnDay = 0x0102;
    u.KilledBy = 0x0304;
    u.Turns = 0x0506;
    u.ExploredSectors[0] = 0x07;
    // Index 624 must land at 93 + 624 = 717.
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
    // A value above 255 shows that this field is two bytes wide, at 137 and 138.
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
    // Gives 0x0101 at 84 up to 0x0606 at 94. Both bytes of each warp are equal, so this pins the
    // place of each element; their byte order is pinned by the offset test, where 100 is stored as
    // 0x64, then 0.
    for (int i = 0; i < 6; ++i) Put(want, 84 + 2 * i, 0x0101u * (i + 1), 2);
    Put(want, 96, 0x0708, 2);
    want[98] = 0x09;
    Put(want, 99, 0x0A0B0C0D, 4);
    Put(want, 103, 0x0E0F, 2);
    want[105] = 0x10;
    want[106] = 0x11;
    Put(want, 113, 0x1213, 2);
    want[115] = 0x14;
    EXPECT_EQ(EncodeOf(s), want);
  }
  {
    PlanetRecord p;
    p.Name.Set("N");
    p.CreatorName.Set("CR");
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
    // The double's bits go low byte first: four zeros at 130 to 133, then 0x80, 0x84, 0x1E and
    // 0x41 at 134 to 137.
    Put(want, 130, 0x411E848000000000ull, 8);
    want[140] = 0x2F;
    EXPECT_EQ(EncodeOf(p), want);
  }
  {
    PortRecord p;
    p.Name.Set("PN");
    p.Active = 0x01;
    // For a new port, everything besides the name and byte 105 must be zero, while a decoded port
    // keeps the bytes it was read with.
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
    // The texts are shorter than their fields, so the unused characters behind each one must be
    // zero too.
    Raw<CorpRecord> want{};
    PutText(want, 0, "N");
    PutText(want, 42, "CE");
    PutText(want, 84, "CRT");
    PutText(want, 93, "PASS");
    EXPECT_EQ(EncodeOf(c), want);
  }
  {
    GameConfigRecord g;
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
    g.SpecialPortSectors = {0x1314, 0x1516, 0x1718};
    g.DaysOutWhenKilled = 0x191A;
    // The gaps between fields count as well: byte 126 between Sectors and Users, and byte 135
    // between Planets and DailyTurns, must stay zero.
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
    j.Text.Set("T");
    j.Time.Set("TM");
    j.Date.Set("DTE");
    // The time starts at 161, where a message has its two user numbers, so time and date both sit
    // four bytes earlier than in a message.
    Raw<JournalRecord> want{};
    PutText(want, 0, "T");
    PutText(want, 161, "TM");
    PutText(want, 173, "DTE");
    EXPECT_EQ(EncodeOf(j), want);
  }
}

}  // namespace
}  // namespace host
