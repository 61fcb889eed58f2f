/*
 * Runs the installer against small made-up game directories and checks the exit code, the files
 * left on disk, the screen and the log. A test usually builds a universe in memory, changes a few
 * records, writes it to a temporary directory together with the FEDSPACE.DAT lane list, and runs
 * install::RunInstaller there. It then reads the directory back and compares it with the records
 * it started from, or compares snapshots taken before and after a refusal. Because the fields are
 * compared with fixed numbers, the crafted universe and settings are shared state for many
 * expectations: changing one sector, warp or setting moves results in several tests. Injected file
 * faults and two table helpers are tested separately at the end.
 */
#include "install/installer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/stamps.h"
#include "host/tables.h"
#include "install/creation.h"
#include "install/territory.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "support/run_program.h"
#include "support/universe.h"

namespace {

using fixture::HasLines;
using fixture::Lines;
using fixture::ReadBytes;
using fixture::WriteBytes;

// The value expected in the owner fields of sectors, ships and planets. It goes with corporation
// record 2, so it has to change if CraftedUniverse ever leaves a different corporation record as
// the first free one.
constexpr std::int16_t kEmpire = -12;  // corporation 2 (1 is taken)

// A 30-sector universe. Nebulae: Andromeda 5-9 (5 sectors, a planet in 7), Vesta 10-13 and
// Actacon 14-17 (4 each, Vesta later in the table), Titus 21. Sector 1 is the special port,
// 2 and 3 are the space lanes.
fixture::Universe CraftedUniverse() {
  // 30 sectors, 10 users, 10 ships and 6 planets. The record vectors have an unused index 0, so
  // the valid user and ship numbers run from 1 to 10.
  fixture::Universe u(30, 10, 10, 6);
  u.Nebula({5, 6, 7, 8, 9}, "Andromeda");
  // Vesta and Actacon tie at four sectors on purpose. The sorted table is searched from its large
  // end and equal sizes keep their table order, so Vesta, which stands later in the table, must be
  // tried before Actacon.
  u.Nebula({10, 11, 12, 13}, "Vesta");
  u.Nebula({14, 15, 16, 17}, "Actacon");
  u.Nebula({21}, "Titus");
  u.Link(5, {6});
  u.Link(6, {7});
  u.Link(7, {8});
  u.Link(8, {9});
  u.Link(14, {15});
  u.Link(15, {16});
  u.Link(16, {17});
  // Vesta: every sector has three warps; 10 has a gap after its second slot.
  u.Link(10, {11}, false);
  // This second call for sector 10 adds a warp next to the one to 11 and does not replace it.
  u.Link(10, {3}, false);
  // Slot 2 stays empty, so the warps are 11, 3, none, 14. A count that stopped at the gap would
  // give 2 and make 10 the home sector one pass too early; the log expects no match for 2 warps
  // and a match for 3. Sector 14 must also be reached behind the gap when the neutral zone is
  // built.
  u.sectors[10].Warps[3] = 14;
  // The warps that leave Vesta decide the neutral zone and its order: 10 gives 14, 11 gives 16, 12
  // gives 21 and 13 gives 20. Sector 3 is a target as well but stays out, being a space lane.
  u.Link(11, {10, 12, 16}, false);
  u.Link(12, {11, 13, 3}, false);
  u.Link(13, {12, 21, 20}, false);
  u.AddWarp(12, 21);  // 21 is reached from 12 and 13: converted once, one uninstall line
  // Sector 22 must stay untouched: only targets of warps out of the territory are converted, not
  // sectors that merely lead in.
  u.AddWarp(22, 11);  // warps into the territory only
  u.Link(1, {2});
  u.Link(2, {3});
  // Sector 20 belongs to no nebula but carries a beacon and foreign fighters. The conversion must
  // replace all of it, and its uninstall line then has a number with no name.
  u.sectors[20].Beacon.Set("old beacon text");
  u.sectors[20].Fighters = 7;
  u.sectors[20].FighterOwner = 1;
  // These 40 fighters are counted on later: the lane sector keeps them and gains 500, while owner
  // and mode are overwritten.
  u.sectors[3].Fighters = 40;
  u.sectors[3].FighterOwner = 2;
  u.sectors[3].FighterMode = 2;
  // A recognisable pattern in a field the installer has no business with. The whole-record
  // comparison of sectors then fails if a conversion clears or shifts it.
  for (auto& s : u.sectors) s.U122 = {9, 8, 7, 6, 5, 4};

  // Traders 1 and 2, corporation 1, ship 1 and planet 1 are taken. The first free records are
  // therefore user 3, corporation 2, ship 2 and planet 2, the numbers the tests below rely on.
  u.Trader(1, "Alice", "alice", 1);
  u.Trader(2, "Bob", "bob");
  u.corps[1].Name.Set("Pirates");
  u.corps[1].CeoName.Set("Alice");
  u.ships[1].Name.Set("Alice's ship");
  u.ships[1].InUse = 1;
  u.ships[1].Sector = 2;
  u.planets[1].Name.Set("Rock");
  u.planets[1].InUse = 1;
  // Sector 7 is in Andromeda, so this planet rules out the largest nebula.
  u.planets[1].Sector = 7;
  // Free records full of leftovers that a created record must not keep.
  for (std::size_t i = 3; i < u.users.size(); ++i) {
    u.users[i].U90.fill(0x77);
    u.users[i].ExploredSectors.fill(0xFF);
    u.users[i].U718.fill(0xFF);
    u.users[i].U1371.fill(0xEE);
    u.users[i].U1343 = 3.5;
  }
  // The filling starts right behind the records in use, at 3 for users and at 2 for ships and
  // planets, so it covers the records the installer will pick.
  for (std::size_t i = 2; i < u.ships.size(); ++i) {
    u.ships[i].U121.fill(0x55);
    u.ships[i].U144.fill(0x55);
    u.ships[i].LimpetOwner = 9;
  }
  for (std::size_t i = 2; i < u.planets.size(); ++i) u.planets[i].U141.fill(0x33);
  return u;
}

foundation::ModuleSettings CraftedSettings() {
  foundation::ModuleSettings s = fixture::TestSettings();
  // The number of empire traders to create, not a yes or no: three here.
  s.AllowAllToPlay = 3;
  s.InitialShipClass = 10;
  s.InitialPlanetCitadel = 3;
  s.EmpirePassword = "SECRET12";
  // The nine defense amounts all differ, and each area has its own pattern (1001/11/12,
  // 2001/21/22, 30001/31/32). A setting applied to the wrong area or the wrong kind of mine
  // therefore shows up as a wrong number.
  s.InitialTerritorialFighters = 1001;
  s.InitialTerritorialArmids = 11;
  s.InitialTerritorialLimpets = 12;
  s.InitialNeutralZoneFighters = 2001;
  s.InitialNeutralZoneArmids = 21;
  s.InitialNeutralZoneLimpets = 22;
  s.InitialHomeSectorFighters = 30001;
  s.InitialHomeSectorArmids = 31;
  s.InitialHomeSectorLimpets = 32;
  s.InitialPlanetColonists = 111;
  s.InitialPlanetFuelOre = 222;
  s.InitialPlanetOrganics = 333;
  s.InitialPlanetEquipment = 444;
  s.InitialPlanetFighters = 555;
  s.InitialCitadelCredits = 666;
  s.InitialPlanetShieldLevel = 50000;  // above what the signed 16-bit field holds
  return s;
}

// Gives each test its own temporary directory, since googletest builds a new fixture object for
// every test. Prepare has to come before Install, and a test that plants extra files or takes a
// snapshot does so between the two.
class InstallerTest : public ::testing::Test {
 protected:
  void Prepare(const fixture::Universe& u) {
    u.Write(dir.Path());
    // The space lanes, one sector number per line. They keep 2 and 3 from being converted.
    WriteBytes(dir.Path() / "FEDSPACE.DAT", "2\r\n3\r\n");
  }
  fixture::Run Install(const foundation::ModuleSettings& s) {
    return fixture::RunProgram(dir.Path(), s, install::RunInstaller);
  }
  fixture::TempDir dir;
};

TEST_F(InstallerTest, CreatesTerritoryEmpireAndJournal) {
  // Kept unchanged as the reference for every comparison; the run only sees the copy written to
  // disk.
  const fixture::Universe before = CraftedUniverse();
  Prepare(before);
  const std::string configBefore = ReadBytes(dir.Path() / "TWCFIG.DAT");
  const fixture::Run run = Install(CraftedSettings());
  // An assertion rather than an expectation: after a refused installation the record comparisons
  // below would only add noise.
  ASSERT_EQ(run.code, 0) << run.screen;

  fixture::Universe after = before;
  // The copy gives the object its shape, then its records are replaced by what the run left on
  // disk.
  after.Read(dir.Path());

  // The state file: home sector 10, then corporation 2.
  EXPECT_EQ(ReadBytes(dir.Path() / "GRAXIANS.DAT"), "10\r\n2\r\n");
  // One line for each converted sector, in order of conversion: the number padded to four places,
  // then the nebula name it had before. Sector 20 had none, so its line ends after the number.
  // Sector 3 gets new defenses but keeps its name, so it has no line.
  EXPECT_EQ(ReadBytes(dir.Path() / "GRAXIANS.UI"),
            "  10Vesta\r\n  11Vesta\r\n  12Vesta\r\n  13Vesta\r\n  14Actacon\r\n  16Actacon\r\n"
            "  21Titus\r\n  20\r\n");
  // MaxCorpMembers 8 already allows three traders.
  EXPECT_EQ(ReadBytes(dir.Path() / "TWCFIG.DAT"), configBefore);
  EXPECT_EQ(after.ports, before.ports);
  EXPECT_EQ(after.messages, before.messages);

  // Sectors: each converted or defended one as expected, every other one untouched.
  auto deployed = [](host::SectorRecord s, std::int32_t f, int a, int l) {
    // The record comes in by value, so the original in before stays as it was. Fields not set
    // here, such as the warps, keep their old values and are compared too.
    s.Fighters = f;
    s.FighterOwner = kEmpire;
    s.FighterMode = 0;
    s.ArmidMines = static_cast<std::uint8_t>(a);
    s.LimpetMines = static_cast<std::uint8_t>(l);
    s.MineOwner = kEmpire;
    return s;
  };
  auto renamed = [&](int n, std::string_view nebula, std::string_view beacon) {
    host::SectorRecord s = before.sectors[static_cast<std::size_t>(n)];
    s.Nebula.Set(nebula);
    s.Beacon.Set(beacon);
    return s;
  };
  // Starts as the old universe, and only the sectors that should change are replaced. An
  // unexpected change elsewhere, for example in 22 or in the failed Andromeda, is then caught by
  // the loop at the end.
  std::vector<host::SectorRecord> want = before.sectors;
  want[10] =
      deployed(renamed(10, "Graxian Empire", "< WARNING - GRAXIAN HOME SECTOR >"), 30001, 31, 32);
  // Sector 11 warps into the home sector and is strengthened: 1001 territorial fighters plus 500
  // make 1501, and its mines are the home sector's 31 and 32 instead of 11 and 12.
  want[11] = deployed(renamed(11, "Graxian Empire", "< WARNING - GRAXIAN EMPIRE >"), 1501, 31, 32);
  for (int n : {12, 13}) {
    want[static_cast<std::size_t>(n)] =
        deployed(renamed(n, "Graxian Empire", "< WARNING - GRAXIAN EMPIRE >"), 1001, 11, 12);
  }
  // Sector 14 is a warp target of the home sector, yet it is expected with the plain neutral zone
  // amounts and no extra 500.
  for (int n : {14, 16, 20, 21}) {
    want[static_cast<std::size_t>(n)] = deployed(
        renamed(n, "Graxian Neutral Zone", "< BEWARE - GRAXIAN NEUTRAL ZONE >"), 2001, 21, 22);
  }
  // The 40 fighters already there plus 500 make 540. Nebula and beacon stay, so renamed is not
  // applied.
  want[3] = deployed(before.sectors[3], 540, 31, 32);  // a lane next to home: taken over
  ASSERT_EQ(after.sectors.size(), want.size());
  for (std::size_t n = 0; n < want.size(); ++n) EXPECT_EQ(after.sectors[n], want[n]) << n;

  // The corporation.
  const host::CorpRecord& corp = after.corps[2];
  EXPECT_EQ(corp.Name.Get(), "THE GRAXIAN HIGH COUNCIL");
  EXPECT_EQ(corp.CeoName.Get(), "Tarvek");
  EXPECT_EQ(corp.Created.Get(), host::DateStamp(before.config.Today));
  EXPECT_EQ(corp.Password.Get(), "SECRET12");
  EXPECT_EQ(corp.U102, 0);
  EXPECT_EQ(corp.U106, 0);
  // The other corporation records, the Pirates included, must come back exactly as written.
  for (std::size_t n = 0; n < after.corps.size(); ++n) {
    if (n != 2) {
      EXPECT_EQ(after.corps[n], before.corps[n]) << n;
    }
  }

  // Three traders in the first free records, each with the next free ship.
  const char* names[] = {"Tarvek", "Molrin", "D'sarro"};
  const char* shipNames[] = {"Dal'kesh-2", "Sar'moth-3", "Esh'val-4"};
  const host::ShipClassEntry cls = host::ShipClassAt(10).value();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const host::UserRecord& u = after.users[static_cast<std::size_t>(3 + row)];
    EXPECT_EQ(u.Name.Get(), names[row]);
    EXPECT_EQ(u.LoginName.Get(), "GRAXIAN" + std::to_string(row + 1));
    // Yesterday relative to the game's day, together with a full day's turns.
    EXPECT_EQ(u.LastOnDay, before.config.Today - 1);
    EXPECT_EQ(u.Turns, before.config.DailyTurns);
    EXPECT_EQ(u.Sector, 10);
    EXPECT_EQ(u.U1408, 10);
    EXPECT_EQ(u.Corp, 2);
    EXPECT_EQ(u.InUse, 1);
    EXPECT_EQ(u.Ship, 2 + row);
    // Alignment and experience are not fixed numbers, so only their bounds are checked. Both
    // ranges hold 1024 values, for example 512 to 1535.
    EXPECT_GE(u.Alignment, -1535);
    EXPECT_LE(u.Alignment, -512);
    EXPECT_GE(u.Experience, 512);
    EXPECT_LE(u.Experience, 1535);
    // These five fields were filled with leftovers in the free records, so a zero here shows that
    // the record was cleared before it was filled in.
    EXPECT_EQ(u.U90, (std::array<std::uint8_t, 3>{}));
    EXPECT_EQ(u.ExploredSectors, (std::array<std::uint8_t, 625>{}));
    EXPECT_EQ(u.U718, (std::array<std::uint8_t, 625>{}));
    EXPECT_EQ(u.U1371, (std::array<std::uint8_t, 26>{}));
    EXPECT_EQ(u.U1343, 0.0);
    EXPECT_EQ(u.U1363, 500000.0);
    // Only the sum is checked, which leaves open how the 3 is divided among the fields.
    EXPECT_EQ(u.U1397 + u.U1398 + u.U1399, 3);
    EXPECT_EQ(u.U1400, 0);
    EXPECT_EQ(u.U1420.bytes, (std::array<std::uint8_t, 6>{0x91, 0, 0, 0, 0x50, 0x43}));

    const host::ShipRecord& s = after.ships[static_cast<std::size_t>(2 + row)];
    EXPECT_EQ(s.Name.Get(), shipNames[row]);
    // The time is a literal, so this holds only while the fixture runs the program at that fixed
    // time of day.
    EXPECT_EQ(s.Registered.Get(), host::DateStamp(before.config.Today) + " 01:07:00 PM");
    EXPECT_EQ(s.Password.Get(), "SECRET12");
    EXPECT_EQ(s.InUse, 1);
    EXPECT_EQ(s.Sector, 10);
    EXPECT_EQ(s.Owner, kEmpire);
    EXPECT_EQ(s.ShipClass, 10);
    // The class maximums are read from the same host table the game data uses, so a new ship is
    // expected fully equipped for whatever class 10 holds.
    EXPECT_EQ(s.Shields, cls.MaxShields);
    EXPECT_EQ(s.Fighters, cls.MaxFighters);
    EXPECT_EQ(s.Holds, cls.MaxHolds);
    EXPECT_EQ(s.U98, cls.MaxHolds);
    EXPECT_EQ(s.ArmidMines, cls.MaxArmidMines);
    EXPECT_EQ(s.U129, cls.C12);
    EXPECT_EQ(s.U118, cls.C14);
    EXPECT_EQ(s.Scanner, 2);
    EXPECT_EQ(s.U114, cls.C17);
    EXPECT_EQ(s.U140, cls.C18);
    EXPECT_EQ(s.PhotonMissiles, cls.C19);
    EXPECT_EQ(s.U113, 6);
    EXPECT_EQ(s.U115, 5);
    EXPECT_EQ(s.U120, 10);
    EXPECT_EQ(s.U132, 5);
    EXPECT_EQ(s.U139, 1);
    EXPECT_EQ(s.Corbomite, 1000);
    EXPECT_EQ(s.MineDisruptors, 5);
    EXPECT_EQ(s.LimpetOwner, 0);
    EXPECT_EQ(s.U121, (std::array<std::uint8_t, 6>{}));
    EXPECT_EQ(s.U144, (std::array<std::uint8_t, 8>{}));
  }
  // The users that were not created: 0 to 10 without 3, 4 and 5. This list and the one for ships
  // depend on there being three traders.
  for (std::size_t n : {0u, 1u, 2u, 6u, 7u, 8u, 9u, 10u}) {
    EXPECT_EQ(after.users[n], before.users[n]) << n;
  }
  for (std::size_t n : {0u, 1u, 5u, 6u, 7u, 8u, 9u, 10u}) {
    EXPECT_EQ(after.ships[n], before.ships[n]) << n;
  }

  // Four home planets in the home sector, named in upper case.
  const char* planets[] = {"ZHEVRIN", "ULTHANE", "CASTO MERIN", "YDRASSA"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const host::PlanetRecord& p = after.planets[static_cast<std::size_t>(2 + i)];
    EXPECT_EQ(p.Name.Get(), planets[i]);
    EXPECT_EQ(p.CreatorName.Get(), "THE GRAXIAN HIGH COUNCIL");
    EXPECT_EQ(p.Sector, 10);
    EXPECT_EQ(p.InUse, 1);
    EXPECT_EQ(p.Owner, kEmpire);
    EXPECT_EQ(p.CreatedDay, before.config.Today);
    EXPECT_EQ(p.UpdatedDay, before.config.Today);
    // The setting of 111 counts three times, once for each colonist field: 3 x 111 = 333. Only the
    // total is checked.
    EXPECT_EQ(p.OreColonists + p.OrgColonists + p.EquipColonists, 333);
    EXPECT_EQ(p.FuelOre, 222);
    EXPECT_EQ(p.Organics, 333);
    EXPECT_EQ(p.Equipment, 444);
    EXPECT_EQ(p.Fighters, 555);
    EXPECT_EQ(p.CitadelCredits, 666.0);
    EXPECT_EQ(p.Shields, 32767);  // held at the field's largest value, not wrapped to -15536
    EXPECT_EQ(p.CitadelLevel, 3);
    // Guards the table lookup below: the type is used as an index, and an assertion leaves the
    // test before a bad one is used.
    ASSERT_LE(p.PlanetType, 6);
    // Level 3 reads column 2, since the columns start at level 1.
    EXPECT_EQ(p.CitadelDaysLeft, host::kCitadelDays[p.PlanetType][2]);
    EXPECT_EQ(p.QCannonAtmosphere, 100);
    EXPECT_EQ(p.QCannonSector, 0);
    EXPECT_EQ(p.MilitaryReaction, 0);
    EXPECT_EQ(p.U138, 50);
    EXPECT_EQ(p.Interdictor, 1);
    EXPECT_EQ(p.U141, (std::array<std::uint8_t, 31>{}));
  }
  // Planet 1 was in use and planet 6 is the free record left over after four were taken from 2 to
  // 5.
  EXPECT_EQ(after.planets[1], before.planets[1]);
  EXPECT_EQ(after.planets[6], before.planets[6]);

  ASSERT_EQ(after.journal.size(), 2u);
  EXPECT_EQ(after.journal[0].Text.Get(),
            "~B~iTHE GRAXIANS~b~i have been unleashed in this universe...");
  EXPECT_EQ(after.journal[1].Text.Get(), "~B~iTraders Beware...");

  // The search and the home sector on the screen and in the log.
  EXPECT_TRUE(
      HasLines(run.log, {"  \xAF Scanning Andromeda for existing planets...",
                         "    \xAF Andromeda failed because it either contains existing "
                         "planets,",
                         "is located in FedSpace or in a Major Space Lane...",
                         "  \xAF Scanning Vesta for existing planets...", "    \xAF Vesta passed!",
                         "\xAF Vesta will become the Graxian Empire with  4 sectors...", "",
                         " \xAF Scanning for a home sector with only 1 warp(s)...  Not "
                         "Found...",
                         " \xAF Scanning for a home sector with only 2 warp(s)...  Not "
                         "Found...",
                         " \xAF Scanning for a home sector with only 3 warp(s)...  Found "
                         "One!",
                         "\xAF Making 10 the Home Sector..."}))
      << run.log;
  // The space after each \xAF must stay. A hexadecimal escape takes in every hex digit that
  // follows, so a letter such as C directly behind it would become part of the character.
  EXPECT_TRUE(
      HasLines(run.log, {"\xAF Creating The Graxian Neutral Zone...",
                         "  \xAF Converting Sector 14 in Actacon to Graxian Neutral Zone...",
                         "  \xAF Converting Sector 16 in Actacon to Graxian Neutral Zone...",
                         "  \xAF Converting Sector 21 in Titus to Graxian Neutral Zone...",
                         "  \xAF Converting Sector 20 in  Unexplored to Graxian Neutral "
                         "Zone...",
                         ""}));
  EXPECT_TRUE(HasLines(run.log, {"\xAF Creating User Tarvek",
                                 "  \xAF Creating Tarvek's Current Ship, Dal'kesh-2..."}));
  EXPECT_TRUE(HasLines(
      run.log, {"\xAF BEGINNING INSTALATION...", "\xAF Checking for sufficient empty records...",
                "  \xAF Sufficient empty records found, beginning installation...",
                "\xAF Calculating Nebulae Sizes...", "  \xAF Actacon is comprised of 4 sectors...",
                "  \xAF Aegyptus is comprised of 0 sectors..."}));
  EXPECT_TRUE(HasLines(run.log, {"  \xAF Vesta is comprised of 4 sectors...", "",
                                 "\xAF Sorting Nebulaes...", "\xAF Searching for a Nebulae...",
                                 "  \xAF Scanning Andromeda for existing planets..."}));
  EXPECT_TRUE(HasLines(run.log, {"\xAF Making 10 the Home Sector...", "",
                                 "\xAF Creating the rest of Graxian Empire...",
                                 "  \xAF Converting sector 11 in Vesta to Graxian Empire...",
                                 "  \xAF Converting sector 12 in Vesta to Graxian Empire...",
                                 "  \xAF Converting sector 13 in Vesta to Graxian Empire...", "",
                                 "\xAF Creating The Graxian Neutral Zone..."}));
  EXPECT_TRUE(HasLines(run.log, {"\xAF Creating THE GRAXIAN HIGH COUNCIL Corporation...", "",
                                 "\xAF Creating User Tarvek"}));
  // The order of the defense steps shows in the sector numbers: the warps into the home sector are
  // strengthened last, so the 500 fighters come on top of the 1001 already placed in sector 11.
  // The planet names appear here in mixed case although the records hold them in upper case.
  EXPECT_TRUE(HasLines(run.log, {"  \xAF Creating D'sarro's Current Ship, Esh'val-4...", "",
                                 "\xAF Creating Home Planet Zhevrin in sector 10...",
                                 "\xAF Creating Home Planet Ulthane in sector 10...",
                                 "\xAF Creating Home Planet Casto Merin in sector 10...",
                                 "\xAF Creating Home Planet Ydrassa in sector 10...",
                                 "\xAF Setting up default Graxian Empire defenses...",
                                 "\xAF Setting up default Graxian Neutral Zone defenses...",
                                 "\xAF Setting up default Home Sector Defenses...",
                                 "\xAF Beefing Up Defenses in Warps leading into Home Sector...",
                                 "\xAF INSTALATION COMPLETE..."}))
      << run.log;
  // The search stops before the elapsed time itself, which differs from run to run.
  EXPECT_NE(run.log.find("\r\n\xAF INSTALATION COMPLETE...\r\n\xAF Elapsed Time: "),
            std::string::npos);
}

// MaxCorpMembers below the number of traders, and settings written by hand beyond what the
// editor allows.
TEST_F(InstallerTest, RaisesMaxCorpMembersAndBoundsHandWrittenSettings) {
  fixture::Universe u = CraftedUniverse();
  // Below the six traders this run creates, so the installer has to raise the limit.
  u.config.MaxCorpMembers = 4;
  Prepare(u);
  foundation::ModuleSettings s = CraftedSettings();
  s.AllowAllToPlay = 9;         // six rows of the roster is all there is
  s.InitialPlanetCitadel = 12;  // stored levels end at 7
  s.InitialShipClass = 25;      // no such class: the escape pod, as every reader takes it
  const fixture::Run run = Install(s);
  ASSERT_EQ(run.code, 0) << run.screen;
  fixture::Universe after = u;
  after.Read(dir.Path());
  EXPECT_EQ(after.config.MaxCorpMembers, 6);
  // Comparing the whole record shows that the member limit is the only configuration field that
  // was changed.
  host::GameConfigRecord config = u.config;
  config.MaxCorpMembers = 6;
  EXPECT_EQ(after.config, config);
  EXPECT_TRUE(HasLines(
      run.log, {"  \xAF Updating Configuration - Allowing 6 members on each corporation..."}));
  int empire = 0;
  for (const auto& t : after.users) empire += t.LoginName.Get().starts_with("GRAXIAN") ? 1 : 0;
  EXPECT_EQ(empire, 6);
  // Six traders from user 3 on fill records 3 to 8, so the last one is in 8.
  EXPECT_EQ(after.users[8].LoginName.Get(), "GRAXIAN6");
  EXPECT_EQ(after.users[8].Name.Get(), "Ortanya");
  EXPECT_EQ(after.ships[after.users[8].Ship].ShipClass, 0);
  EXPECT_EQ(after.ships[after.users[8].Ship].Shields, 30);
  for (int p = 2; p <= 5; ++p) {
    EXPECT_EQ(after.planets[static_cast<std::size_t>(p)].CitadelLevel, 7);
    // Level 7 is the last one, so there are no days left to count towards another.
    EXPECT_EQ(after.planets[static_cast<std::size_t>(p)].CitadelDaysLeft, 0);
  }
}

TEST_F(InstallerTest, RefusesWhenAnUninstallFileExists) {
  Prepare(CraftedUniverse());
  // The file is empty and in lower case: its mere existence must block the installation, and the
  // lookup must ignore case even where the file system does not.
  WriteBytes(dir.Path() / "graxians.ui", "");  // any case
  const auto host = fixture::Snapshot(dir.Path());
  const fixture::Run run = Install(CraftedSettings());
  // Code 1 is also expected for a universe that is too large and for a missing nebula. Too few
  // records, or a module file that cannot be created, give 99.
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(fixture::Snapshot(dir.Path()), host);
  EXPECT_TRUE(HasLines(run.log, {"Uninstall file: GRAXIANS.UI found.  Use GRAXUNIN.EXE to remove",
                                 "the current installation of THE GRAXIANS first.  If it is not",
                                 "currently installed, then simply delete the uninstall file."}));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "GRAXIANS.DAT"));
}

// Each case takes away one kind of free record and expects the matching line. The counts follow
// from the crafted universe: of 6 planets, 1 is in use and the case takes 2 more, so 3 are
// available and 4 are required.
TEST_F(InstallerTest, RefusesForTooFewFreeRecords) {
  struct Case {
    const char* name;
    std::function<void(fixture::Universe&, foundation::ModuleSettings&)> change;
    std::string line;
  } cases[] = {
      {"planets",
       [](fixture::Universe& u, foundation::ModuleSettings&) {
         u.planets[2].InUse = 1;
         u.planets[2].Sector = 30;
         u.planets[3].InUse = 1;
         u.planets[3].Sector = 30;
         // users and ships are short as well, but planets are counted first
         u.config.Users = 2;
         u.users.resize(3);
       },
       "Insufficient Empty Planet Records:  3 available,  4 required."},
      {"users",
       [](fixture::Universe& u, foundation::ModuleSettings& s) {
         // Six traders are wanted, but five of the ten user records are taken, which leaves 5.
         s.AllowAllToPlay = 6;
         u.Trader(3, "C", "c");
         u.Trader(4, "D", "d");
         u.Trader(5, "E", "e");
       },
       "Insufficient Empty User Records:  5 available,  6 required."},
      {"ships",
       [](fixture::Universe& u, foundation::ModuleSettings& s) {
         // Even a single trader requires six free ships. With ships 1 to 5 in use, 5 remain and
         // the installation is refused.
         s.AllowAllToPlay = 1;
         for (int n : {2, 3, 4, 5}) {
           u.ships[static_cast<std::size_t>(n)].InUse = 1;
           u.ships[static_cast<std::size_t>(n)].Sector = 30;
         }
       },
       "Insufficient Empty Ship Records:  5 available,  6 required."},
      {"corporations",
       [](fixture::Universe& u, foundation::ModuleSettings&) {
         // Fills corporations 1 to 50, so no record is left for the empire.
         for (std::size_t n = 1; n <= 50; ++n) {
           u.corps[n].Name.Set("C");
           u.corps[n].CeoName.Set("X");
         }
       },
       "Insufficient Empty Corporate Records:  0 available,  1 required."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets its own directory instead of the fixture's, so files left by one case cannot
    // influence the next.
    fixture::TempDir here;
    fixture::Universe u = CraftedUniverse();
    foundation::ModuleSettings s = CraftedSettings();
    c.change(u, s);
    u.Write(here.Path());
    WriteBytes(here.Path() / "FEDSPACE.DAT", "2\r\n3\r\n");
    const auto host = fixture::Snapshot(here.Path());
    const fixture::Run run = fixture::RunProgram(here.Path(), s, install::RunInstaller);
    EXPECT_EQ(run.code, 99);
    EXPECT_EQ(fixture::Snapshot(here.Path()), host);
    EXPECT_TRUE(HasLines(
        run.log,
        {"\xAF Checking for sufficient empty records...", c.line, "", "SORRY- CANNOT INSTALL!", "",
         "THE GRAXIANS could not be installed, due to an insufficient number of empty",
         "records available.  Try deleting some old users that do not play often,",
         "or do a BIGBANG and specify a larger number of records for either Players,",
         "Ships, Planets or Corporations."}))
        << run.log;
    // No second shortage may be reported. The search starts one character behind the expected
    // line, because that line itself begins with the same words.
    EXPECT_EQ(run.log.find("Insufficient Empty", run.log.find(c.line) + 1), std::string::npos);
    // Nothing was installed: the empty module files do not block the next attempt.
    EXPECT_FALSE(std::filesystem::exists(here.Path() / "GRAXIANS.UI"));
    EXPECT_FALSE(std::filesystem::exists(here.Path() / "GRAXIANS.DAT"));
  }
}

// The uninstall file of an installation was deleted by hand and the empire's own records now
// leave too little room: the refusal must not take the state file the uninstaller needs.
TEST_F(InstallerTest, ARefusalKeepsAStateFileItDidNotCreate) {
  fixture::Universe u = CraftedUniverse();
  for (std::size_t n = 1; n <= 50; ++n) {
    u.corps[n].Name.Set("C");
    u.corps[n].CeoName.Set("X");
  }
  // There is no uninstall file, so the run gets past that check and is refused for lack of a free
  // corporation record.
  Prepare(u);
  WriteBytes(dir.Path() / "GRAXIANS.DAT", "10\r\n2\r\n");
  const fixture::Run run = Install(CraftedSettings());
  EXPECT_EQ(run.code, 99);
  EXPECT_EQ(ReadBytes(dir.Path() / "GRAXIANS.DAT"), "10\r\n2\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "GRAXIANS.UI"));
}

TEST_F(InstallerTest, RefusesAUniverseLargerThanTheWarpMap) {
  fixture::Universe u = CraftedUniverse();
  // Only the configured count grows; the sector records keep the size they had. The refusal is
  // expected from the count alone, with the host files unchanged.
  u.config.Sectors = 5001;
  Prepare(u);
  const auto host = fixture::Snapshot(dir.Path());
  const fixture::Run run = Install(CraftedSettings());
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(fixture::Snapshot(dir.Path()), host);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "GRAXIANS.UI"));
}

TEST_F(InstallerTest, SixFreeShipsAreEnoughForTwoTraders) {
  fixture::Universe u = CraftedUniverse();
  // Ships 1 to 4 are then in use, which leaves exactly 6 of 10: the smallest number that is
  // accepted, one more than in the refused case above.
  for (int n : {2, 3, 4}) {
    u.ships[static_cast<std::size_t>(n)].InUse = 1;
    u.ships[static_cast<std::size_t>(n)].Sector = 30;
  }
  Prepare(u);
  foundation::ModuleSettings s = CraftedSettings();
  s.AllowAllToPlay = 2;
  EXPECT_EQ(Install(s).code, 0);
}

TEST_F(InstallerTest, RefusesWhenNoNebulaFits) {
  fixture::Universe u = CraftedUniverse();
  // Every candidate now holds a planet, a lane or the special port.
  u.planets.resize(9);
  u.config.Planets = 8;
  u.planets[2].InUse = 1;
  u.planets[2].Sector = 12;
  u.planets[3].InUse = 1;
  u.planets[3].Sector = 15;
  // Puts the special port into Titus, whose own sector 21 holds no planet and is no lane.
  // Andromeda, Vesta and Actacon are each ruled out by a planet.
  u.sectors[1].Nebula.Set("Titus");
  Prepare(u);
  const auto host = fixture::Snapshot(dir.Path());
  const fixture::Run run = Install(CraftedSettings());
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(fixture::Snapshot(dir.Path()), host);
  EXPECT_TRUE(HasLines(run.log, {"  \xAF Scanning Titus for existing planets...",
                                 "    \xAF Titus failed because it either "
                                 "contains existing planets,",
                                 "is located in FedSpace or in a Major Space Lane..."}))
      << run.log;
  // The last candidate is the first of the sorted table, an empty one.
  EXPECT_TRUE(HasLines(
      run.log, {"  \xAF Scanning Aegyptus for existing planets...", "CANNOT INSTALL!", "",
                "There are no nebulaes available to convert to the Graxian Empire, because",
                "they all either contain existing planets, or the ones that do not are in",
                "FedSpace or a Major Space Lane.  Either move a players existing home sector",
                "elsewhere or do a BIGBANG...", ""}))
      << run.log;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "GRAXIANS.UI"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "GRAXIANS.DAT"));
}

TEST_F(InstallerTest, ANebulaOfDeadEndsGivesWayToTheNextOne) {
  fixture::Universe u = CraftedUniverse();
  // The record still names sector 7, so the scan has to look at InUse and not at the sector alone.
  u.planets[1].InUse = 0;  // Andromeda is free now, but none of its sectors has a warp
  for (int n : {5, 6, 7, 8, 9}) u.sectors[static_cast<std::size_t>(n)].Warps = {};
  Prepare(u);
  const fixture::Run run = Install(CraftedSettings());
  ASSERT_EQ(run.code, 0) << run.log;
  EXPECT_TRUE(
      HasLines(run.log, {" \xAF Scanning for a home sector with only 6 warp(s)...  Not Found...",
                         "    \xAF Andromeda has no sector with 1 to 6 warps for a home sector...",
                         "  \xAF Scanning Vesta for existing planets..."}))
      << run.log;
  // The same home sector and corporation as in the normal run: falling back from Andromeda leaves
  // no trace in the result.
  EXPECT_EQ(ReadBytes(dir.Path() / "GRAXIANS.DAT"), "10\r\n2\r\n");
}

TEST_F(InstallerTest, ALargeNebulaKeepsItsTrueSize) {
  fixture::Universe u(400, 10, 10, 6);
  std::vector<int> members;
  // Sectors 2 to 301 are 300 members, more than 8 bits can hold; a byte counter would show 300 -
  // 256 = 44. Vesta would still beat Actacon's two sectors with 44, so it is the printed size that
  // proves the count.
  for (int s = 2; s <= 301; ++s) {
    u.sectors[static_cast<std::size_t>(s)].Nebula.Set("Vesta");
    u.Link(s, {s + 1});
  }
  u.Nebula({350, 351}, "Actacon");
  u.Link(350, {351});
  u.Write(dir.Path());
  // The lane list is empty here, and Prepare is not used, because Vesta contains sectors 2 and 3.
  // As lanes they would rule it out.
  WriteBytes(dir.Path() / "FEDSPACE.DAT", "");
  const fixture::Run run = Install(CraftedSettings());
  ASSERT_EQ(run.code, 0) << run.log;
  EXPECT_TRUE(HasLines(run.log, {"  \xAF Vesta is comprised of 300 sectors..."}));
  EXPECT_TRUE(HasLines(run.log, {"\xAF Vesta will become the Graxian Empire with 300 sectors..."}));
}

// Covers the edges of the lookup: level 0 has no days, level 6 is the last with an entry, and
// levels from 7 up give 0. Type 7 lies outside the planet types 0 to 6 and also gives 0 instead of
// reading past the table.
TEST(InstallerTables, CitadelDaysOfANewHomePlanet) {
  struct Case {
    int type, level, days;
  } cases[] = {{0, 0, 0}, {0, 1, 4}, {3, 1, 2}, {5, 6, 18},
               {6, 3, 5}, {2, 7, 0}, {2, 9, 0}, {7, 3, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(install::InitialCitadelDays(c.type, c.level), c.days) << c.type << "," << c.level;
  }
}

// The sort is ascending: D with 0, then B and E with 1, then A and C with 3. The order within
// equal sizes matters because the nebula search starts from the end, so the later of two equal
// entries is tried first.
TEST(InstallerTables, StableSortKeepsTableOrderForEqualSizes) {
  std::vector<install::NebulaSize> t = {{"A", 3}, {"B", 1}, {"C", 3}, {"D", 0}, {"E", 1}};
  install::SortNebulae(t);
  std::string order;
  for (const auto& e : t) order += e.name;
  EXPECT_EQ(order, "DBEAC");
}

}  // namespace

namespace {

TEST(InstallerFaults, AStateFileThatCannotBeCreatedRefusesTheInstallation) {
  fixture::TempDir dir;
  CraftedUniverse().Write(dir.Path());
  WriteBytes(dir.Path() / "FEDSPACE.DAT", "2\r\n3\r\n");
  const auto host = fixture::Snapshot(dir.Path());
  // The fault is set after the universe is written and the snapshot taken, so it can only hit the
  // installer's own attempt to create the file.
  platform::InjectIoFault({platform::IoOp::Create, "GRAXIANS.DAT", 0, 1, platform::kAccessDenied});
  const fixture::Run run =
      fixture::RunProgram(dir.Path(), CraftedSettings(), install::RunInstaller);
  // Cleared before any check, since the fault is not tied to this test's objects and could
  // otherwise reach later file work. An assertion placed above this line could leave the test with
  // the fault still set.
  platform::ClearIoFaults();
  EXPECT_EQ(run.code, 99);
  EXPECT_EQ(fixture::Snapshot(dir.Path()), host);
  // The report goes to the screen only; the refusal to both.
  EXPECT_NE(run.screen.find("**ERROR** [5] - File access denied."), std::string::npos)
      << run.screen;
  EXPECT_NE(run.screen.find("This error occurred: creating: GRAXIANS.DAT"), std::string::npos);
  EXPECT_TRUE(HasLines(
      run.log, {"", "SORRY- CANNOT INSTALL!", "",
                "THE GRAXIANS could not be installed, due to the inability to create the data",
                "file GRAXIANS.DAT."}))
      << run.log;
  // The uninstall file must not stay behind either, or the next attempt would be refused because
  // of it.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "GRAXIANS.UI"));
}

}  // namespace

namespace {

// Without the uninstall file the converted sectors' names would be lost for good: nothing is
// installed.
TEST(InstallerFaults, AnUninstallFileThatCannotBeCreatedRefusesTheInstallation) {
  fixture::TempDir dir;
  CraftedUniverse().Write(dir.Path());
  WriteBytes(dir.Path() / "FEDSPACE.DAT", "2\r\n3\r\n");
  const auto host = fixture::Snapshot(dir.Path());
  platform::InjectIoFault({platform::IoOp::Create, "GRAXIANS.UI", 0, 1, platform::kAccessDenied});
  const fixture::Run run =
      fixture::RunProgram(dir.Path(), CraftedSettings(), install::RunInstaller);
  platform::ClearIoFaults();
  EXPECT_EQ(run.code, 99);
  EXPECT_EQ(fixture::Snapshot(dir.Path()), host);
  EXPECT_NE(run.screen.find("**ERROR** [5] - File access denied.\nThis error occurred: "
                            "creating: GRAXIANS.UI"),
            std::string::npos)
      << run.screen;
  EXPECT_TRUE(HasLines(
      run.log, {"\xAF Error Creating Uninstall file GRAXIANS.UI.", "", "SORRY- CANNOT INSTALL!", "",
                "THE GRAXIANS could not be installed, due to the inability to create the uninstall",
                "file GRAXIANS.UI."}))
      << run.log;
  // The refusal has to come before the first installation step, while no sector has lost its name
  // yet.
  EXPECT_EQ(run.log.find("BEGINNING INSTALATION"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "GRAXIANS.UI"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "GRAXIANS.DAT"));
}

}  // namespace
