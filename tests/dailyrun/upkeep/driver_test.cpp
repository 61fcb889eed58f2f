// The day's order and the program around it, in-process: which phases run on which day, the
// trader loop, and the stops before and during the day.
#include <gtest/gtest.h>

#include <algorithm>

#include "dailyrun/upkeep/upkeep_fixture.h"
#include "foundation/settings.h"
#include "host/host_files.h"
#include "platform/dos_files.h"
#include "support/run_program.h"
#include "support/settings_file.h"

namespace {

using upkeep::Empire;
using upkeep::kCorp;
using upkeep::kEmpire;
using upkeep::kHome;
using upkeep::Lines;
using upkeep::M;
using upkeep::Planet;
using Strings = std::vector<std::string>;

// The lines of the day's frame and the headings of the phases: those that begin with the
// marker, and the territory scan. (The screen drops a line's trailing blanks.)
Strings Headings(const std::string& screen) {
  // The prefix tests look at position 0 of each line, so text further in does not count. The
  // "Converting sector" line also starts with two blanks and the marker but fails both tests,
  // which is why the restock test counts it separately.
  Strings out;
  for (const std::string& l : Lines(screen)) {
    if (l.rfind(M, 0) == 0 || l.rfind("  " + M + " Scanning", 0) == 0) out.push_back(l);
  }
  return out;
}

// Traders 1, 4 and 6 carry GRAXIAN in capitals somewhere in the login name. Trader 4 belongs to
// corporation 2 and still counts, so the mark decides and not the corporation. Planet 2 has a
// foreign owner but stands in sector 6, among empire fighters, which gives the enemy scan
// something to remove.
fixture::Universe Installed() {
  fixture::Universe u = Empire();
  Planet(u, 1, "Graxia", 5, kEmpire);
  Planet(u, 2, "Haven", 6, 4, "Mallory");
  for (int s : {5, 6, 7}) {
    u.sectors[static_cast<std::size_t>(s)].Fighters = 100;
    u.sectors[static_cast<std::size_t>(s)].FighterOwner = kEmpire;
  }
  u.corps[kCorp].Name.Set(upkeep::kCouncil);
  u.corps[kCorp].CeoName.Set("Zyrgon");
  u.Trader(1, "Zyrgon", "GRAXIAN1", kCorp).Turns = 20;
  u.Trader(2, "Player", "graxian", 1);  // case as written: not the empire's
  u.Trader(4, "Visitor", "myGRAXIANfriend", 2);
  u.Trader(6, "Vrask", "GRAXIAN2", kCorp);
  return u;
}

// Odds of 100 make the draw for a new planet succeed, so its heading can be expected on each
// restock day. A case that wants the draw to fail sets the odds to 0 afterwards.
foundation::ModuleSettings Days(bool run, bool restock) {
  foundation::ModuleSettings s = fixture::DaySettings();
  s.RunToday = run;
  s.RestockToday = restock;
  s.PlanetCreationOdds = 100;
  return s;
}

// Restocking is switched on here while the run itself is off, which shows that the run switch wins
// over the restock switch. The snapshot is taken once the fixture has set up its directory, so a
// difference could come only from RunDay.
TEST(RunDayTest, NotARunDayChangesNothing) {
  fixture::Day day(Installed(), kHome, kCorp, Days(false, true));
  const auto files = fixture::Snapshot(day.Dir());
  bool played = false;
  // The stub takes the place of a trader's turn and only records that it was called, so a trader
  // loop started by mistake would show.
  day.ctx().playTrader = [&](dailyrun::DayContext&, std::int32_t) { played = true; };
  dailyrun::RunDay(day.ctx());
  EXPECT_EQ(Lines(day.Take()),
            (Strings{M + " Checking Day...", M + " Today is not the day to run..."}));
  EXPECT_FALSE(played);
  EXPECT_EQ(fixture::Snapshot(day.Dir()), files);
}

// The stub changes nothing on disk. The equal snapshots at the end therefore speak for the loop
// and the frame around it: walking through the users and loading the warp map must not write to
// the universe.
TEST(RunDayTest, WithoutRestockOnlyTheTradersPlayEveryMarkedOneInOrder) {
  fixture::Day day(Installed(), kHome, kCorp, Days(true, false));
  const auto files = fixture::Snapshot(day.Dir());
  std::vector<std::int32_t> played;
  day.ctx().playTrader = [&](dailyrun::DayContext& d, std::int32_t u) {
    played.push_back(u);
    // The loop hands over the trader in the shared buffer.
    EXPECT_NE(d.user.LoginName.Get().find("GRAXIAN"), std::string::npos);
  };
  dailyrun::RunDay(day.ctx());
  EXPECT_EQ(played, (std::vector<std::int32_t>{1, 4, 6}));
  const Strings lines = Lines(day.Take());
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], M + " Checking Day...");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], M + " Reading Sector data for course plotting...");
  EXPECT_EQ(lines.back(), M + " Finished...");
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("Restocking"), std::string::npos) << l;
    EXPECT_EQ(l.find("Scanning"), std::string::npos) << l;
  }
  EXPECT_EQ(fixture::Snapshot(day.Dir()), files);
  // The warp map was loaded for the traders' courses.
  EXPECT_EQ(day.ctx().navigator.Warps(5)[0], 4);
}

// A day no empire trader could play is said at its end, and only then: graxturn is asked
// for while one of them lacks turns, not when the death delay alone holds them all out.
TEST(RunDayTest, ADayNoEmpireTraderCouldPlayIsSaidWithItsCause) {
  const std::string noTurns = M + " No empire trader had turns today: run graxturn before graxians";
  const std::string delayed =
      M + " No empire trader could play today: each is out of the game for the death delay";
  // Today is day 800 in this universe. A trader last on at 799 or 800 is in the game, while 801 or
  // 802 lies ahead of today and means that the death delay still holds him out.
  struct Standing {
    std::int16_t turns;
    std::int16_t lastOnDay;
  };
  const Standing ready{20, 799}, spent{0, 799}, leftToday{3, 800}, heldWithTurns{20, 802},
      heldDestroyed{0, 801};
  // The cause depends on the traders who are not held. With trader 1 at {20, 802} and the others
  // at {0, 799}, two are in the game without turns, so graxturn is asked for. With the others at
  // {0, 801} nobody is in the game, and their zero turns do not count: the delay is named.
  struct Case {
    const char* what;
    Standing first, others;  // trader 1; traders 4 and 6
    std::string said;        // empty: no such line
  } cases[] = {
      {"turns left", ready, spent, ""},
      {"played today, turns left", leftToday, spent, ""},
      {"the others held, turns left", ready, heldWithTurns, ""},
      {"all out of turns", spent, spent, noTurns},
      {"one held, the others out of turns", heldWithTurns, spent, noTurns},
      {"all held, turns given back", heldWithTurns, heldWithTurns, delayed},
      {"all held, two destroyed today", heldWithTurns, heldDestroyed, delayed},
  };
  for (const Case& c : cases) {
    fixture::Universe u = Installed();
    for (std::size_t n : {1, 4, 6}) {
      const Standing& st = n == 1 ? c.first : c.others;
      u.users[n].Turns = st.turns;
      u.users[n].LastOnDay = st.lastOnDay;
    }
    fixture::Day day(u, kHome, kCorp, Days(true, false));
    day.ctx().playTrader = [](dailyrun::DayContext&, std::int32_t) {};
    dailyrun::RunDay(day.ctx());
    const Strings lines = Lines(day.Take());
    // This must be an ASSERT, because the check further down indexes the line before the last and
    // would run off the front of a shorter list.
    ASSERT_GE(lines.size(), 2u) << c.what;
    EXPECT_EQ(lines.back(), M + " Finished...") << c.what;
    // Both sentences are counted in each case, so the wrong cause, or both causes at once, fails
    // as surely as a missing one.
    for (const std::string& idle : {noTurns, delayed}) {
      const int expected = idle == c.said ? 1 : 0;
      EXPECT_EQ(std::count(lines.begin(), lines.end(), idle), expected) << c.what << ": " << idle;
      if (expected) {
        // The sentence belongs directly before the closing line, after the trader loop has ended,
        // since only then is it known that nobody played.
        EXPECT_EQ(lines[lines.size() - 2], idle) << c.what;
      }
    }
  }
}

// Each case starts from a full restock day and changes a few settings. Restocking planets and
// defences and the enemy scan have no switch among those tried, so their headings stay in all
// three cases, whereas citadels, the new planet and the conversion drop out with theirs.
TEST(RunDayTest, RestockPhasesInTheirOrderAndByTheirSwitches) {
  const std::string restockPlanets = M + " Restocking THE GRAXIAN HIGH COUNCIL's Planets...";
  const std::string citadels =
      M + " Upgrading THE GRAXIAN HIGH COUNCIL's Citadels that are ready...";
  const std::string defences = M + " Restocking THE GRAXIAN HIGH COUNCIL's Sector Defenses...";
  const std::string newPlanet = M + " Selecting a Sector in Graxian Empire for a new planet...";
  const std::string scan = "  " + M + " Scanning Graxian Empire for ENEMY planets...";
  const std::string convert =
      "  " + M + " Converting sector 4 in *Unexplored* to Graxian Empire...";
  const std::string checking = M + " Checking Day...";
  const std::string reading = M + " Reading Sector data for course plotting...";
  const std::string finished = M + " Finished...";
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; one with a
    // capture would not convert to it.
    void (*set)(foundation::ModuleSettings&);
    Strings headings;
    bool converted;
  } cases[] = {
      {"all on",
       [](foundation::ModuleSettings&) {},
       {checking, reading, restockPlanets, citadels, defences, newPlanet, scan, finished},
       true},
      {"switches off",
       [](foundation::ModuleSettings& s) {
         s.AllowCitadelUpgrades = false;
         s.AllowNewPlanets = false;
         s.AllowTerritoryExpansion = false;
       },
       {checking, reading, restockPlanets, defences, scan, finished},
       false},
      {"the draw fails",
       [](foundation::ModuleSettings& s) { s.PlanetCreationOdds = 0; },
       {checking, reading, restockPlanets, citadels, defences, scan, finished},
       true},
  };
  for (const Case& c : cases) {
    foundation::ModuleSettings s = Days(true, true);
    c.set(s);
    fixture::Day day(Installed(), kHome, kCorp, s);
    day.ctx().playTrader = [](dailyrun::DayContext&, std::int32_t) {};
    dailyrun::RunDay(day.ctx());
    const std::string screen = day.Take();
    EXPECT_EQ(Headings(screen), c.headings) << c.what;
    const Strings lines = Lines(screen);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), convert), c.converted ? 1 : 0) << c.what;
    const fixture::Universe after = day.Read();
    // The foreign planet goes even when territory expansion is off: that switch stops the
    // conversion of sectors, not the removal of enemy planets found by the scan.
    EXPECT_EQ(after.planets[2].InUse, 0) << c.what;  // the foreign planet in sector 6
    // The expected sum uses the settings of this very case, so it follows the fixture's restock
    // amount: the 100 fighters from Installed plus one day's restock.
    EXPECT_EQ(after.sectors[5].Fighters, 100 + s.RestockHomeSectorFighters) << c.what;
  }
}

// The whole program in a directory that holds the universe, GRAXIANS.INI and the module's
// files as an installation leaves them.
class DailyRunProgramTest : public ::testing::Test {
 protected:
  // The path "." makes the program look for the host's files in the directory it runs in, where
  // the universe has just been written. The state file names sector 5 and corporation 3, a valid
  // pair, so a test that needs a damaged one overwrites it through State.
  void SetUp() override {
    fixture::Universe u = Installed();
    u.config.SpecialPortSectors = {10, 15, 20};
    u.Write(dir.Path());
    foundation::EditorSettings s;
    s.PathToTW = ".";
    s.ANSIInLog = "N";
    s.EnableSound = "N";
    ASSERT_TRUE(fixture::WriteSettingsFile(dir.Path(), s));
    fixture::WriteBytes(dir.Path() / "MAXHOPS.DAT", "255\r\n");
    State("5\r\n3\r\n");
  }
  // An injected fault is not tied to the fixture object, so without this a fault left over from
  // one test could strike the writes of the next.
  void TearDown() override { platform::ClearIoFaults(); }
  void State(const std::string& text) { fixture::WriteBytes(dir.Path() / "GRAXIANS.DAT", text); }
  fixture::Run Run() {
    return fixture::RunProgram(dir.Path(), fixture::TestSettings(), dailyrun::RunDailyRun);
  }
  fixture::TempDir dir;
};

// Both numbers are checked before the run gives up. The text "five" yields 0 for the sector, and
// the missing second line yields 0 for the corporation, so both complaints appear, sector first.
// 21 and 51 are the first values past the upper ends, 20 and 50.
TEST_F(DailyRunProgramTest, AStateFileNamingNoSectorOrCorporationOfTheUniverseStopsTheRun) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"0\r\n3\r\n", {M + " GRAXIANS.DAT names home sector 0, this universe has sectors 1 to 20."}},
      {"21\r\n3\r\n",
       {M + " GRAXIANS.DAT names home sector 21, this universe has sectors 1 to 20."}},
      {"5\r\n0\r\n", {M + " GRAXIANS.DAT names corporation 0, corporations are 1 to 50."}},
      {"5\r\n51\r\n", {M + " GRAXIANS.DAT names corporation 51, corporations are 1 to 50."}},
      {"five\r\n",
       {M + " GRAXIANS.DAT names home sector 0, this universe has sectors 1 to 20.",
        M + " GRAXIANS.DAT names corporation 0, corporations are 1 to 50."}},
  };
  const auto files = fixture::Snapshot(dir.Path());
  for (const Case& c : cases) {
    State(c.text);
    const fixture::Run run = Run();
    EXPECT_EQ(run.code, 1) << c.text;
    std::vector<std::string> want = c.lines;
    want.push_back(M + " GRAXIANS.DAT is damaged.  Unable to continue...");
    const Strings lines = Lines(run.screen);
    // The search wants the lines next to each other and in this order, so the closing message must
    // follow the causes directly with nothing in between. Lines before or after the group do not
    // matter.
    auto at = std::search(lines.begin(), lines.end(), want.begin(), want.end());
    EXPECT_NE(at, lines.end()) << c.text << "\n" << run.screen;
    EXPECT_EQ(run.screen.find("Checking Day"), std::string::npos) << c.text;
    EXPECT_EQ(fixture::Snapshot(dir.Path()), files) << c.text;
  }
}

// Phases write as they go and nothing is rolled back. Planets are restocked before the defences,
// and the scan comes after them, so a failure in the defences leaves planet 1 and sector 5
// restocked while sector 6 and the foreign planet are untouched.
TEST_F(DailyRunProgramTest, AHostWriteThatFailsStopsTheRunAndKeepsWhatWasWritten) {
  // The second sector record written (sector 6 of the defences) fails.
  platform::InjectIoFault({platform::IoOp::Write, "TWSECT.DAT", 1, 1, platform::kDiskWriteError});
  const fixture::Run run = Run();
  EXPECT_EQ(run.code, host::kSectorExit) << run.screen;
  EXPECT_NE(run.screen.find("**ERROR** [101]"), std::string::npos) << run.screen;
  // The universe starts empty because its contents come from the files the stopped run left
  // behind, not from the records SetUp built.
  fixture::Universe after(0, 0, 0, 0, 0);
  after.Read(dir.Path());
  // Restocked before the failure (to type 0's maximum and the sector cap).
  EXPECT_EQ(after.planets[1].FuelOre, 100000);
  EXPECT_EQ(after.sectors[5].Fighters, 1000000);
  // Not reached.
  EXPECT_EQ(after.sectors[6].Fighters, 100);
  EXPECT_EQ(after.planets[2].InUse, 1);
  EXPECT_EQ(run.screen.find("Finished"), std::string::npos);
}

}  // namespace
