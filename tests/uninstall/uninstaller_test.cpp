/*
 * Runs the uninstaller against a small universe in a temporary directory and compares what is left
 * on disk with what should be left. Installed() builds the records in memory, Prepare() writes
 * them beside the module's own files, and Uninstall() runs the program there. The tests then read
 * the directory back into a copy of the records; the main test also edits a copy of the starting
 * records by hand and compares whole tables, so a record changed by mistake shows up too. Faults
 * injected into the platform layer stand for files that cannot be opened or deleted. The last test
 * calls the trader rule directly, without files.
 */
#include "uninstall/uninstaller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/record_helpers.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "support/run_program.h"
#include "support/universe.h"

namespace {

using fixture::HasLines;
using fixture::ReadBytes;
using fixture::WriteBytes;
namespace fs = std::filesystem;

// Corporations own things under the code -10 minus their number: -12 is corporation 2, and the
// fixtures also use -11 for corporation 1 and -10 for number 0.
constexpr std::int16_t kEmpire = -12;  // corporation 2

// An installed empire in a 20-sector universe: home sector 5, territory 5 and 6, neutral
// zone 7, corporation 2.
fixture::Universe Installed() {
  fixture::Universe u(20, 8, 8, 6);
  u.Nebula({5, 6}, "Graxian Empire");
  u.Nebula({7}, "Graxian Neutral Zone");
  // The fighter count depends on the sector (1005, 1006, 1007), so a log line with a count also
  // proves which sector it was taken from.
  for (int s : {5, 6, 7}) {
    auto& r = u.sectors[static_cast<std::size_t>(s)];
    r.Beacon.Set("< WARNING - GRAXIAN EMPIRE >");
    r.Fighters = 1000 + s;
    r.FighterOwner = kEmpire;
    r.FighterMode = 0;
    r.ArmidMines = 25;
    r.LimpetMines = 26;
    r.MineOwner = kEmpire;
    r.Warps = {1, 2, 0, 0, 0, 0};
  }
  // Non-zero values in sector 5 alone, and a fighter mode other than the 0 set in the loop, so
  // that the expected reset to zero is a visible change.
  u.sectors[5].U116 = 1;
  u.sectors[5].U118 = 2;
  u.sectors[5].U120 = 3;
  u.sectors[5].FighterMode = 2;
  // Mixed ownership in one sector: the mines are the empire's and must go, while the 50 fighters
  // belong to trader 1 and must stay.
  u.sectors[8].Fighters = 50;
  u.sectors[8].FighterOwner = 1;
  u.sectors[8].ArmidMines = 10;
  u.sectors[8].LimpetMines = 3;
  u.sectors[8].MineOwner = kEmpire;
  // Fighters of corporation 1, one code away from the empire's. They must survive unchanged.
  u.sectors[9].Fighters = 4;
  u.sectors[9].FighterOwner = -11;

  u.corps[0].Name.Set("THE GRAXIAN HIGH COUNCIL");  // not a corporation: left alone
  u.corps[1].Name.Set("Pirates");
  u.corps[1].CeoName.Set("Alice");
  u.corps[2].Name.Set("THE GRAXIAN HIGH COUNCIL");
  u.corps[2].CeoName.Set("Tarvek");
  u.corps[2].Created.Set("01/02/03");
  u.corps[2].Password.Set("GRAXIANS");
  u.corps[2].U102 = 5;

  // The last argument is the trader's corporation. Traders 2 and 3 are recognised by login alone,
  // trader 5 needs both the word in the login and membership of corporation 2, and traders 1 and 4
  // must be kept.
  u.Trader(1, "Alice", "alice", 1);
  // The trailing blanks of the name are deliberate input: the log is expected to say "Tarvek's
  // Messages" without them.
  u.Trader(2, "Tarvek  ", "GRAXIAN1", 2).Ship = 2;
  u.Trader(3, "Molrin", "GRAXIAN2", 2).Ship = 3;
  u.Trader(4, "Fan", "graxianfan", 0);          // a human whose name holds the word
  u.Trader(5, "Spy", "xGraxianx", 2).Ship = 4;  // a member of the empire
  auto ship = [&](int n, std::string_view name, int owner, int sector) -> host::ShipRecord& {
    auto& s = u.ships[static_cast<std::size_t>(n)];
    s.Name.Set(name);
    s.InUse = 1;
    s.Owner = static_cast<std::int16_t>(owner);
    s.Sector = static_cast<std::int16_t>(sector);
    return s;
  };
  // A kept ship that carries the empire's Limpet: the ship stays and LimpetOwner becomes 0.
  ship(1, "Alice's ship", 1, 9).LimpetOwner = kEmpire;
  ship(2, "Dal'kesh-2", kEmpire, 5);
  ship(3, "Sar'moth-3", kEmpire, 5);
  // Owned by trader 5 rather than by code -12, so this ship goes because its trader does.
  ship(4, "Spyglass", 5, 6);
  // This Limpet is corporation 1's and stays. The ship must not be mentioned in the log either.
  ship(6, "Fan's ship", 4, 9).LimpetOwner = -11;
  // The free record keeps its Limpet owner, since the main test expects ship 7 to come back
  // unchanged.
  u.ships[7].LimpetOwner = kEmpire;  // not in use

  // Returns a pointer so that a caller can still alter the record, as planet 5 does to become a
  // free one.
  auto planet = [&](int n, std::string_view name, std::string_view creator, int owner) {
    auto& p = u.planets[static_cast<std::size_t>(n)];
    p.Name.Set(name);
    p.CreatorName.Set(creator);
    p.Owner = static_cast<std::int16_t>(owner);
    p.InUse = 1;
    p.Sector = 5;
    p.FuelOre = 77;
    return &p;
  };
  // Creator and owner are varied separately: planet 1 matches by both, 2 by its creator, 3 by its
  // owner, 4 by neither. Planets 1 to 3 are to be cleared; 5 matches by both but is free, so it is
  // left as it is.
  planet(1, "ZHEVRIN", "THE GRAXIAN HIGH COUNCIL", kEmpire);
  planet(2, "Captured", "THE GRAXIAN HIGH COUNCIL", 1);
  planet(3, "Colony", "Alice", kEmpire);
  planet(4, "Home", "Alice", 1);
  planet(5, "Ghost", "THE GRAXIAN HIGH COUNCIL", kEmpire)->InUse = 0;

  auto message = [&](int to, std::string_view text) {
    host::MessageRecord m{};
    m.ToUser = static_cast<std::int16_t>(to);
    m.Text.Set(text);
    u.messages.push_back(m);
  };
  // Alice's message lies between those of empire traders, which shows that deleting its neighbours
  // neither moves nor damages it.
  message(2, "~G~ifor Tarvek");
  message(1, "for Alice");
  message(3, "for Molrin");
  message(2, "again");
  return u;
}

class UninstallerTest : public ::testing::Test {
 protected:
  // Writes the universe and the module's files. An empty `ui` still creates GRAXIANS.UI, with no
  // sectors to restore; `withUi` false leaves the file out, which the uninstaller treats
  // differently. Calling it again in the same directory writes the files anew, which the deletion
  // test relies on.
  void Prepare(const fixture::Universe& u, std::string_view ui = "", bool withUi = true) {
    u.Write(dir.Path());
    // These numbers must agree with Installed(): home sector 5 and corporation 2.
    WriteBytes(dir.Path() / "GRAXIANS.DAT", "5\r\n2\r\n");
    // Logging is switched on because most checks read the log, and ANSI is off so that its lines
    // can be compared as plain text.
    WriteBytes(dir.Path() / "GRAXIANS.INI", "[LOGGING]\r\nEnableLogging=Y\r\nANSIInLog=N\r\n");
    for (const char* f : {"FEDSPACE.DAT", "MAXHOPS.DAT", "0&9PORTS.DAT"}) {
      WriteBytes(dir.Path() / f, "1\r\n");
    }
    if (withUi) WriteBytes(dir.Path() / "GRAXIANS.UI", ui);
  }
  fixture::Run Uninstall() {
    return fixture::RunProgram(dir.Path(), fixture::TestSettings(), uninstall::RunUninstaller);
  }
  // googletest builds a new fixture object for each test, so no test sees another's directory.
  fixture::TempDir dir;
};

TEST_F(UninstallerTest, RemovesTheEmpireAndRestoresTheSectors) {
  const fixture::Universe before = Installed();
  // Each line has the sector number in four columns and the old nebula name after it. "   7" has
  // no name and restores an empty one, and the blanks after the second "Orion System" belong to
  // the name. The last four lines name no sector of this 20-sector universe: 0, "abcd" (which
  // reads as 0), 9999 and -3.
  Prepare(before,
          "   5Orion System\r\n   6Orion System  \r\n   7\r\n   0Bad\r\nabcdJunk\r\n"
          "9999Far\r\n  -3Neg\r\n");
  const fixture::Run run = Uninstall();
  ASSERT_EQ(run.code, 0) << run.screen;
  // The expected tables below start from `before` and receive just the intended changes, so the
  // comparisons also cover the records that must not change.
  fixture::Universe after = before;
  after.Read(dir.Path());

  // Ships: the empire's and those of its traders go, a human keeps his ship without the
  // Limpet.
  std::vector<host::ShipRecord> ships = before.ships;
  ships[1].LimpetOwner = 0;
  for (int n : {2, 3, 4}) host::ClearShipRecord(ships[static_cast<std::size_t>(n)]);
  EXPECT_EQ(after.ships, ships);

  std::vector<host::PlanetRecord> planets = before.planets;
  for (int n : {1, 2, 3}) host::ClearPlanetRecord(planets[static_cast<std::size_t>(n)]);
  EXPECT_EQ(after.planets, planets);

  // Corporation record 0 carries the council's name too, so comparing the whole table proves that
  // it was not cleared.
  std::vector<host::CorpRecord> corps = before.corps;
  host::ClearCorpRecord(corps[2]);
  EXPECT_EQ(after.corps, corps);

  std::vector<host::UserRecord> users = before.users;
  // A cleared trader record depends on the universe's start day, so the expected one is built with
  // the same day from the configuration.
  for (int n : {2, 3, 5}) {
    host::ClearTraderRecord(users[static_cast<std::size_t>(n)], before.config.StartDay);
  }
  EXPECT_EQ(after.users, users);

  // Deleting a message empties its record in place, with addressee 0 and no text; the file keeps
  // its number of records.
  ASSERT_EQ(after.messages.size(), before.messages.size());
  for (std::size_t n = 1; n < after.messages.size(); ++n) {
    const bool deleted = before.messages[n].ToUser != 1;
    EXPECT_EQ(after.messages[n].ToUser, deleted ? 0 : 1) << n;
    EXPECT_EQ(after.messages[n].Text.Empty(), deleted) << n;
  }

  std::vector<host::SectorRecord> sectors = before.sectors;
  // Indexed by s - 5, so the entries belong to sectors 5, 6 and 7.
  const char* restored[] = {"Orion System", "Orion System  ", ""};
  for (int s : {5, 6, 7}) {
    auto& r = sectors[static_cast<std::size_t>(s)];
    r.Nebula.Set(restored[s - 5]);
    r.Beacon.Clear();
    r.Fighters = 0;
    r.FighterOwner = 0;
    r.FighterMode = 0;
    r.U116 = r.U118 = r.U120 = 0;
    r.ArmidMines = r.LimpetMines = 0;
    r.MineOwner = 0;
  }
  // Sector 8 loses its mines and nothing else; its fighters stay in the expected record.
  sectors[8].ArmidMines = 0;
  sectors[8].LimpetMines = 0;
  sectors[8].MineOwner = 0;
  // The lines without a sector of this universe wrote nothing, inside or outside it.
  EXPECT_EQ(after.sectors, sectors);

  // The journal text holds "~" colour codes, while the log line checked at the end of this test
  // has the same words without them.
  ASSERT_EQ(after.journal.size(), 1u);
  EXPECT_EQ(after.journal[0].Text.Get(),
            "~E~iTHE GRAXIAN HIGH COUNCIL~e~i has been removed from this universe...");

  for (const char* gone :
       {"GRAXIANS.DAT", "GRAXIANS.UI", "FEDSPACE.DAT", "MAXHOPS.DAT", "0&9PORTS.DAT"}) {
    EXPECT_FALSE(fs::exists(dir.Path() / gone)) << gone;
  }
  // The settings and the log outlive the uninstallation, unlike the module's data files.
  EXPECT_TRUE(fs::exists(dir.Path() / "GRAXIANS.INI"));
  EXPECT_TRUE(fs::exists(dir.Path() / "GRAXIANS.LOG"));

  // \xAF is the double angle mark of code page 437. The blank after it also ends the hex escape,
  // which would otherwise take in a following digit or letter from A to F.
  EXPECT_TRUE(HasLines(
      run.log, {"\xAF Removing Limpets from Trader Ships...",
                "  \xAF Removing Limpet from ship: Alice's ship",
                "\xAF Deleting/Unclaiming Planets...", "  \xAF Deleting Planet: ZHEVRIN",
                "  \xAF Deleting Planet: Captured", "  \xAF Deleting Planet: Colony",
                "\xAF Deleting Corporation...", "  \xAF Deleting Corp: THE GRAXIAN HIGH COUNCIL",
                "\xAF Deleting Players & Ships...", "  \xAF Deleting Ship: Dal'kesh-2",
                "  \xAF Deleting Ship: Sar'moth-3", "  \xAF Deleting Player: Tarvek's Messages"}))
      << run.log;
  EXPECT_TRUE(HasLines(
      run.log, {"  \xAF Deleting Player: Tarvek", "  \xAF Deleting Player: Molrin's Messages"}));
  EXPECT_TRUE(HasLines(run.log, {"  \xAF Deleting Player: Spy's Messages"}));
  // "Fan" occurs in the name of trader 4 and of his ship, so its absence shows that neither was
  // reported as touched.
  EXPECT_EQ(run.log.find("Fan"), std::string::npos);
  EXPECT_TRUE(HasLines(run.log, {"  \xAF Deleting 1005 deployed fighters in sector 5",
                                 "  \xAF Deleting 25 deployed Armid Mines in sector 5",
                                 "  \xAF Deleting 26 deployed Limpet Mines in sector 5"}));
  // Sector 0 is reported twice, once for "   0Bad" and once for "abcdJunk". The empty name of
  // sector 7 is logged as *Unexplored Space*, although the record gets an empty string.
  EXPECT_TRUE(HasLines(run.log, {"  \xAF Deleting 10 deployed Armid Mines in sector 8",
                                 "  \xAF Deleting 3 deployed Limpet Mines in sector 8",
                                 "\xAF Restoring Sector Information...",
                                 "  \xAF Restoring Sector 5 in Nebulae Orion System",
                                 "  \xAF Restoring Sector 6 in Nebulae Orion System  ",
                                 "  \xAF Restoring Sector 7 in Nebulae *Unexplored Space*",
                                 "  \xAF Skipping Sector 0, not a sector of this universe...",
                                 "  \xAF Skipping Sector 0, not a sector of this universe...",
                                 "  \xAF Skipping Sector 9999, not a sector of this universe...",
                                 "  \xAF Skipping Sector -3, not a sector of this universe..."}))
      << run.log;
  EXPECT_TRUE(
      HasLines(run.log, {"\xAF THE GRAXIAN HIGH COUNCIL has been removed from this universe..."}));
}

TEST_F(UninstallerTest, ARenamedCorporationIsFoundByTheStateFile) {
  fixture::Universe u = Installed();
  u.corps[2].Name.Set("Renamed by hand");
  // GRAXIANS.DAT still gives corporation 2, so the name is not needed to find the empire.
  Prepare(u, "", false);
  const fixture::Run run = Uninstall();
  ASSERT_EQ(run.code, 0);
  fixture::Universe after = u;
  after.Read(dir.Path());
  // The renamed corporation keeps its record untouched, while what it owned under code -12 is
  // still removed.
  EXPECT_EQ(after.corps, u.corps);
  EXPECT_FALSE(after.ships[2].InUse);
  EXPECT_FALSE(after.planets[1].InUse);
  EXPECT_EQ(after.sectors[5].FighterOwner, 0);
  EXPECT_EQ(after.sectors[5].Fighters, 0);
  // Without GRAXIANS.UI the sectors keep the empire's names.
  EXPECT_EQ(after.sectors[5].Nebula.Get(), "Graxian Empire");
  EXPECT_TRUE(HasLines(run.log, {"GRAXIANS.UI not found, Sector Nebulaes will not be restored."}));
  EXPECT_EQ(run.log.find("Restoring Sector"), std::string::npos);
}

TEST_F(UninstallerTest, AnUnreadableUninstallFileIsReportedAndRemoved) {
  Prepare(Installed(), "   5Orion System\r\n");
  // The file exists but opening it fails, which must be told apart from a missing file: the log
  // text differs, and the run still ends with code 0.
  platform::InjectIoFault({platform::IoOp::Open, "GRAXIANS.UI", 0, 1, platform::kAccessDenied});
  const fixture::Run run = Uninstall();
  // Cleared right after the run, before the test reads the directory itself and before another
  // test starts.
  platform::ClearIoFaults();
  ASSERT_EQ(run.code, 0);
  EXPECT_TRUE(HasLines(run.log, {"\xAF Error Opening Uninstall data file GRAXIANS.UI.",
                                 "\xAF Sector Nebulaes will not be restored.",
                                 "\xAF Removing Limpets from Trader Ships..."}))
      << run.log;
  fixture::Universe after = Installed();
  after.Read(dir.Path());
  // The names could not be read, so the nebula keeps the empire's name while the fighters are
  // removed all the same.
  EXPECT_EQ(after.sectors[5].Nebula.Get(), "Graxian Empire");
  EXPECT_EQ(after.sectors[5].Fighters, 0);
  EXPECT_FALSE(fs::exists(dir.Path() / "GRAXIANS.UI"));
}

TEST_F(UninstallerTest, TheCouncilNameMatchesInAnyCaseWithinLongerNames) {
  fixture::Universe u = Installed();
  u.corps[2].Name.Set("the graxian high council of doom");
  Prepare(u);
  ASSERT_EQ(Uninstall().code, 0);
  fixture::Universe after = u;
  after.Read(dir.Path());
  EXPECT_TRUE(after.corps[2].Name.Empty());
  // A cleared corporation has eight blanks as its date, not an empty string.
  EXPECT_EQ(after.corps[2].Created.Get(), "        ");
}

TEST_F(UninstallerTest, StopsBeforeTouchingAnythingWithoutTheStateFile) {
  Prepare(Installed(), "", false);
  // With GRAXIANS.UI absent as well, nothing shows that an installation was ever begun, so the run
  // must end with code 1 and change nothing.
  fs::remove(dir.Path() / "GRAXIANS.DAT");
  // Taken after the state file is removed, so that it holds exactly what the run starts from.
  const auto host = fixture::Snapshot(dir.Path());
  const fixture::Run run = Uninstall();
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(fixture::Snapshot(dir.Path()), host);
  EXPECT_TRUE(fs::exists(dir.Path() / "FEDSPACE.DAT"));
}

// An installation cut short before GRAXIANS.DAT was complete: GRAXIANS.UI is there, and the
// empire is whatever part of it the host files hold, found by its names.
TEST_F(UninstallerTest, WithoutTheStateFileButWithTheUninstallFileTheEmpireIsFoundByName) {
  const fixture::Universe before = Installed();
  Prepare(before, "   5Orion System\r\n   6Orion System\r\n   7\r\n");
  fs::remove(dir.Path() / "GRAXIANS.DAT");
  // The half-written state file has no corporation line. It has to be deleted along with the other
  // module files.
  WriteBytes(dir.Path() / "GRAXIANS.DAT.NEW", "5\r\n");  // what the installer left
  const fixture::Run run = Uninstall();
  ASSERT_EQ(run.code, 0) << run.screen;
  fixture::Universe after = before;
  after.Read(dir.Path());
  EXPECT_TRUE(HasLines(
      run.log, {"\xAF GRAXIANS.DAT not found, but GRAXIANS.UI is: an installation was cut short.",
                "\xAF Removing what the game's files hold of THE GRAXIANS..."}))
      << run.log;
  // Record 0 bears the same name and comes first, yet number 2 is the one that must be found.
  EXPECT_TRUE(HasLines(run.log, {"\xAF THE GRAXIAN HIGH COUNCIL is corporation 2..."})) << run.log;
  EXPECT_TRUE(after.corps[2].Name.Empty());
  for (int t : {2, 3, 5}) EXPECT_TRUE(after.users[t].LoginName.Empty()) << t;
  EXPECT_EQ(after.users[1], before.users[1]);
  EXPECT_EQ(after.ships[1].LimpetOwner, 0);
  for (int p : {1, 2, 3}) EXPECT_EQ(after.planets[p].InUse, 0) << p;
  EXPECT_EQ(after.planets[4], before.planets[4]);
  EXPECT_EQ(after.sectors[5].Nebula.Get(), "Orion System");
  EXPECT_EQ(after.sectors[7].Nebula.Get(), "");
  EXPECT_EQ(after.sectors[8].MineOwner, 0);
  for (const char* f :
       {"GRAXIANS.UI", "GRAXIANS.DAT.NEW", "FEDSPACE.DAT", "MAXHOPS.DAT", "0&9PORTS.DAT"}) {
    EXPECT_FALSE(fs::exists(dir.Path() / f)) << f;
  }
}

// Killed before the corporation existed: only converted sectors, which come back.
TEST_F(UninstallerTest, AnInstallationCutShortBeforeItsCorporationGivesTheSectorsBack) {
  fixture::Universe before(20, 8, 8, 6);
  before.Nebula({5, 6}, "Graxian Empire");
  before.Trader(1, "Alice", "alice", 0);
  // If a missing corporation were handled as number 0, its owner code would be -10 and these five
  // fighters would be deleted as the empire's.
  before.sectors[9].FighterOwner = -10;  // nobody's code: corporation 0 names nobody
  before.sectors[9].Fighters = 5;
  Prepare(before, "   5Orion System\r\n   6\r\n");
  fs::remove(dir.Path() / "GRAXIANS.DAT");
  const fixture::Run run = Uninstall();
  ASSERT_EQ(run.code, 0) << run.screen;
  fixture::Universe after = before;
  after.Read(dir.Path());
  EXPECT_TRUE(HasLines(run.log, {"\xAF No corporation is THE GRAXIAN HIGH COUNCIL, the empire is "
                                 "found by its names only..."}))
      << run.log;
  // Sector 6 had no name in GRAXIANS.UI, so it gets an empty nebula back, while sector 5 gets its
  // old name.
  EXPECT_EQ(after.sectors[5].Nebula.Get(), "Orion System");
  EXPECT_EQ(after.sectors[6].Nebula.Get(), "");
  EXPECT_EQ(after.sectors[9], before.sectors[9]);
  EXPECT_EQ(after.users[1], before.users[1]);
  EXPECT_FALSE(fs::exists(dir.Path() / "GRAXIANS.UI"));
}

// A module file that is there and cannot be deleted would block the next installation: it is
// reported, and the run does not end as a success.
TEST_F(UninstallerTest, AFileThatCannotBeDeletedIsReported) {
  // The faulty file is a different one on each turn, so the report has to name the file that
  // failed rather than a fixed one.
  for (const char* file : {"GRAXIANS.UI", "GRAXIANS.DAT", "FEDSPACE.DAT"}) {
    SCOPED_TRACE(file);
    Prepare(Installed(), "   5Orion System\r\n");
    platform::InjectIoFault({platform::IoOp::Delete, file, 0, 1, platform::kAccessDenied});
    const fixture::Run run = Uninstall();
    platform::ClearIoFaults();
    EXPECT_EQ(run.code, 99);
    // 5 is the DOS error code for access denied, which the injected fault stands for.
    EXPECT_NE(run.screen.find("**ERROR** [5] - File access denied.\nThis error occurred: "
                              "deleting " +
                              std::string(file)),
              std::string::npos)
        << run.screen;
    EXPECT_TRUE(HasLines(run.log, {"\xAF THE GRAXIAN HIGH COUNCIL has been removed from the "
                                   "game's files, but " +
                                       std::string(file) + " could not be deleted.",
                                   "  Delete it by hand before graxinst runs again."}))
        << run.log;
    // The ordinary closing message would contradict the report, so it must be missing from the
    // log.
    EXPECT_EQ(run.log.find("has been removed from this universe"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir.Path() / file));
  }
}

// "GRAXIAN" and one digit, in either case, is enough whatever the trader's corporation: "graxian6"
// in corporation 7 counts. Other logins holding the word need membership, so "GRAXIAN12" counts in
// corporation 2 but not in 0. Two zeros are not a membership, and "alice" shows that membership
// without the word is not enough.
TEST(EmpireTraderRule, LoginForms) {
  struct Case {
    const char* login;
    int traderCorp, corp;
    bool empire;
  } cases[] = {
      {"GRAXIAN1", 0, 2, true},  {"graxian6", 7, 2, true},    {"GRAXIAN12", 0, 2, false},
      {"GRAXIAN12", 2, 2, true}, {"graxianfan", 0, 2, false}, {"MyGraxian", 2, 2, true},
      {"GRAXIAN", 0, 2, false},  {"GRAXIAN", 0, 0, false},    {"alice", 2, 2, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(uninstall::IsEmpireTrader(c.login, c.traderCorp, c.corp), c.empire) << c.login;
  }
}

}  // namespace
