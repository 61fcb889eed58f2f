// graxcfg in a real terminal: tmux runs it on a private server in an 80 x 25 window, keys
// go in with send-keys and the screen comes back with capture-pane.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/run_lock.h"
#include "support/lines.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kBin = std::string(GRAX_BIN_DIR) + "/graxcfg";

// The menu's "Save Settings & Exit" and "Abort & Exit".
constexpr int kSave = 11;
constexpr int kAbort = 12;

using fixture::CrLfText;
using fixture::HaveTmux;
using fixture::Quote;
using fixture::ReadBytes;
using fixture::Shell;
using fixture::ShellResult;
using fixture::WriteBytes;

// The editor's own tmux server.
class Tmux : public fixture::Tmux {
 public:
  Tmux() : fixture::Tmux("graxcfg") {}
};

// A settings file in the writer's own form, values away from the editor's defaults, and
// booleans written by hand in long forms.
std::vector<std::string> FixtureLines() {
  return {"",
          "[GLOBAL]",
          "PathToTW=C:\\TW2002",
          "",
          "[PLANETS]",
          "InitialPlanetFuelOre=20000",
          "InitialPlanetOrganics=20001",
          "InitialPlanetEquipment=20002",
          "InitialPlanetFighters=20003",
          "InitialPlanetColonists=20004",
          "InitialPlanetCitadel=5",
          "InitialCitadelCredits=20005",
          "InitialPlanetShieldLevel=20006",
          "RestockPlanetFuelOre=2000",
          "RestockPlanetOrganics=2001",
          "RestockPlanetEquipment=2002",
          "RestockPlanetFighters=2003",
          "RestockPlanetColonists=2004",
          "RestockPlanetShields=2005",
          "",
          "[HOME SECTOR]",
          "InitialHomeSectorFighters=30000",
          "InitialHomeSectorArmids=31",
          "InitialHomeSectorLimpets=32",
          "RestockHomeSectorFighters=3000",
          "RestockHomeSectorArmids=33",
          "RestockHomeSectorLimpets=34",
          "",
          "[TERRITORIAL]",
          "InitialTerritorialFighters=40000",
          "InitialTerritorialArmids=41",
          "InitialTerritorialLimpets=42",
          "RestockTerritorialFighters=4000",
          "RestockTerritorialArmids=43",
          "RestockTerritorialLimpets=44",
          "",
          "[NEUTRAL ZONE]",
          "InitialNeutralZoneFighters=50000",
          "InitialNeutralZoneArmids=51",
          "InitialNeutralZoneLimpets=52",
          "RestockNeutralZoneFighters=5000",
          "RestockNeutralZoneArmids=53",
          "RestockNeutralZoneLimpets=54",
          "",
          "[ATTACK]",
          "AllowClaimPlanets=TRUE",
          "AllowDestroyPlanets=no",
          "AllowPhotons=On",
          "AllowMineDisruptors=1",
          "AllowPortDestruction=OFF",
          "DestroyPortOdds=11",
          "FindCloakedPlayerOdds=12",
          "UseDeathDelay=yes",
          "",
          "[ADVANCEMENT]",
          "AllowNewPlanets=Y",
          "PlanetCreationOdds=13",
          "AllowTerritoryExpansion=N",
          "AllowCitadelUpgrades=Y",
          "AllowFighterMineDrop=Y",
          "FighterDropOdds=14",
          "MaxFightersToDrop=150",
          "DroppedFighterMode=OFFENSIVE",
          "MineDropOdds=15",
          "MaxMinesToDrop=16",
          "",
          "[SHIPS]",
          "InitialShipClass=9",
          "BestShipClass=15",
          "",
          "[LOGGING]",
          "EnableLogging=Y",
          "ANSIInLog=FALSE",
          "BulletinFile=NEWS",
          "",
          "[MISCELLANEOUS]",
          "KillMessages=Y",
          "AllowAllToPlay=5",
          "AllowFedSpace=N",
          "EnableSound=Y",
          "DaysToRun=246",
          "DaysToRestock=1234567",
          "TurnsPerDay=300",
          "EnableTimeSlices=N",
          "EnablePathCalculations=Y",
          "EmpirePassword=SECRET",
          "BackupsToKeep=3"};
}

class GraxcfgE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(fs::exists(kBin)) << kBin;
  }

  // The shell prints a marker, runs the editor, then its exit status, and stays.
  bool StartEditor(Tmux& t, const std::string& prefix = "", int columns = 80, int rows = 25,
                   const std::string& args = "") {
    const std::string cmd = "cd " + Quote(dir_.string()) + " && echo BEFORE-GRAXCFG; " + prefix +
                            Quote(kBin) + " " + args + "; echo GRAXCFG-EXIT=$?; sleep 120";
    return t.Start("sh -c " + Quote(cmd), columns, rows);
  }

  // From the menu, with the highlight on `from`, opens entry `to`.
  void Choose(Tmux& t, int& from, int to) {
    ASSERT_TRUE(t.WaitFor("CONFIGURATION MENU")) << t.Screen();
    for (; from < to; ++from) t.Keys("Down");
    t.Keys("Enter");
  }

  fs::path Ini() const { return dir_ / "GRAXIANS.INI"; }
  fixture::TempDir temp_;
  const fs::path& dir_ = temp_.Path();
};

TEST_F(GraxcfgE2E, HelpAndVersionPrintAndSucceed) {
  const ShellResult help = Shell(Quote(kBin) + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("GRAXIANS.INI"), std::string::npos) << help.out;
  const ShellResult version = Shell(Quote(kBin) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("graxcfg ", 0), 0u) << version.out;
}

// Every screen edited, every kind of pick list used, then saved.
// The tmux server of a test lives and goes with the test: nothing is left in the shared
// tmux directory of the user.
TEST_F(GraxcfgE2E, TmuxServersStayInTheTestsOwnDirectory) {
  fs::path socketDir;
  {
    Tmux t;
    socketDir = t.SocketDir();
    ASSERT_FALSE(socketDir.empty());
    ASSERT_TRUE(StartEditor(t));
    ASSERT_TRUE(t.WaitFor("Unable to Open GRAXIANS.INI")) << t.Screen();
    const fs::path socket = socketDir / ("tmux-" + std::to_string(getuid())) / "graxcfg";
    EXPECT_TRUE(fs::is_socket(socket)) << socket;
    EXPECT_FALSE(fs::exists(fs::path("/tmp") / ("tmux-" + std::to_string(getuid())) / "graxcfg"));
  }
  EXPECT_FALSE(fs::exists(socketDir));
}

TEST_F(GraxcfgE2E, SaveWritesExactlyTheEditedValuesAndKeepsABackup) {
  const std::string original = CrLfText(FixtureLines());
  WriteBytes(Ini(), original);
  Tmux t;
  ASSERT_TRUE(StartEditor(t));
  int at = 0;

  Choose(t, at, 0);  // Global: the first character erases the old path
  ASSERT_TRUE(t.WaitFor("[GLOBAL SETTINGS]")) << t.Screen();
  ASSERT_TRUE(t.WaitFor("C:\\TW2002")) << t.Screen();
  t.Type("/srv/tw2002");
  t.Keys("F10");

  Choose(t, at, 1);  // Planetary: first field, then Up wraps to the last one
  ASSERT_TRUE(t.WaitFor("[PLANETARY SETTINGS]")) << t.Screen();
  t.Keys("C-u");
  t.Type("123456");
  t.Keys("Up C-u");
  t.Type("4000");
  t.Keys("C-x");  // the second key of F10

  Choose(t, at, 2);
  ASSERT_TRUE(t.WaitFor("[HOME SECTOR DEFENSE SETTINGS]")) << t.Screen();
  t.Keys("Down C-u");
  t.Type("100");
  t.Keys("F10");

  Choose(t, at, 3);
  ASSERT_TRUE(t.WaitFor("[TERRITORIAL DEFENSE SETTINGS]")) << t.Screen();
  t.Keys("Down Down Down C-u");
  t.Type("5000");
  t.Keys("F10");

  Choose(t, at, 4);
  ASSERT_TRUE(t.WaitFor("[NEUTRAL ZONE DEFENSE SETTINGS]")) << t.Screen();
  t.Keys("C-u");
  t.Type("0");
  t.Keys("F10");

  Choose(t, at, 5);  // Attack: "n" moves on, "x" is refused, YES/NO list on the last field
  ASSERT_TRUE(t.WaitFor("[ATTACK SETTINGS]")) << t.Screen();
  t.Type("nx");
  t.Keys("Up Up F2");
  ASSERT_TRUE(t.WaitFor("NO  ")) << t.Screen();
  t.Keys("Down Enter");
  ASSERT_TRUE(t.WaitFor("NO  ", false)) << t.Screen();
  t.Keys("F10");

  Choose(t, at, 6);  // Advancement: the range message, then the fighter mode list
  ASSERT_TRUE(t.WaitFor("[ADVANCEMENT SETTINGS]")) << t.Screen();
  t.Keys("Down C-u");
  t.Type("0");
  t.Keys("Down");
  ASSERT_TRUE(t.WaitFor("Error: Value must be in the range 1 to 100 - Press Any Key"))
      << t.Screen();
  t.Keys("Space");
  ASSERT_TRUE(t.WaitFor("Press Any Key", false)) << t.Screen();
  t.Keys("C-u");
  t.Type("30");
  t.Keys("Down Down Down Down Down C-u");
  t.Type("1000000");
  t.Keys("Down F2");
  ASSERT_TRUE(t.WaitFor("Charge Toll")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Charge Toll", false)) << t.Screen();
  t.Keys("F10");

  Choose(t, at, 7);  // Ships: the class list, by F2 and by its second key
  ASSERT_TRUE(t.WaitFor("[SHIP SETTINGS]")) << t.Screen();
  t.Keys("F2");
  ASSERT_TRUE(t.WaitFor("SHIP CLASSES")) << t.Screen();
  ASSERT_TRUE(t.WaitFor("Interdictor Cruisor")) << t.Screen();
  t.Keys("Down Down Down Down Enter");
  ASSERT_TRUE(t.WaitFor("SHIP CLASSES", false)) << t.Screen();
  t.Keys("Down C-p");
  ASSERT_TRUE(t.WaitFor("SHIP CLASSES")) << t.Screen();
  t.Keys("End Enter");
  ASSERT_TRUE(t.WaitFor("SHIP CLASSES", false)) << t.Screen();
  t.Keys("F10");

  Choose(t, at, 8);
  ASSERT_TRUE(t.WaitFor("[LOG FILE SETTINGS]")) << t.Screen();
  t.Type("n");
  t.Keys("F2");
  ASSERT_TRUE(t.WaitFor("YES ")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("NO  ", false)) << t.Screen();
  t.Keys("F10");

  Choose(t, at, 9);  // Miscellaneous: players list, day tagging, days by hand
  ASSERT_TRUE(t.WaitFor("[MISCELLANEOUS SETTINGS]")) << t.Screen();
  t.Type("n");
  t.Keys("F2");
  ASSERT_TRUE(t.WaitFor("│ 6│")) << t.Screen();
  t.Keys("Down Down Enter");
  ASSERT_TRUE(t.WaitFor("│ 6│", false)) << t.Screen();
  t.Keys("Down Down Down F2");
  ASSERT_TRUE(t.WaitFor("Use the [SPACEBAR] to tag the days in the list.")) << t.Screen();
  ASSERT_TRUE(t.WaitFor("√Wednesday")) << t.Screen();
  t.Keys("Down Down Down Space");
  ASSERT_TRUE(t.WaitFor("√Wednesday", false)) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("[SPACEBAR]", false)) << t.Screen();
  t.Keys("Down C-u");
  t.Type("r");
  t.Keys("Down C-u");
  t.Type("65535");
  t.Keys("F10");

  Choose(t, at, kSave);
  ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=0")) << t.Screen();

  std::vector<std::string> want = FixtureLines();
  const std::map<std::string, std::string> edits = {
      {"PathToTW", "/SRV/TW2002"},
      {"InitialPlanetFuelOre", "123456"},
      {"RestockPlanetShields", "4000"},
      {"InitialHomeSectorArmids", "100"},
      {"RestockTerritorialFighters", "5000"},
      {"InitialNeutralZoneFighters", "0"},
      {"AllowClaimPlanets", "N"},
      {"AllowDestroyPlanets", "N"},
      {"AllowPhotons", "Y"},
      {"AllowMineDisruptors", "Y"},
      {"AllowPortDestruction", "N"},
      {"UseDeathDelay", "N"},
      {"PlanetCreationOdds", "30"},
      {"MaxFightersToDrop", "1000000"},
      {"DroppedFighterMode", "DEFENSIVE"},
      {"InitialShipClass", "5"},
      {"BestShipClass", "19"},
      {"EnableLogging", "N"},
      {"ANSIInLog", "Y"},
      {"KillMessages", "N"},
      {"AllowAllToPlay", "3"},
      {"DaysToRun", "26"},
      {"DaysToRestock", "R"},
      {"TurnsPerDay", "65535"},
  };
  for (std::string& line : want) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    auto it = edits.find(line.substr(0, eq));
    if (it != edits.end()) line = it->first + "=" + it->second;
  }
  EXPECT_EQ(ReadBytes(Ini()), CrLfText(want));
  EXPECT_EQ(ReadBytes(dir_ / "GRAXIANS.000"), original);
  EXPECT_FALSE(fs::exists(dir_ / "GRAXIANS.001"));
  const std::string after = t.Screen();
  EXPECT_NE(after.find("BEFORE-GRAXCFG"), std::string::npos) << after;
  EXPECT_EQ(after.find("CONFIGURATION"), std::string::npos) << after;
}

// Only the day under the highlight is drawn in the highlight's colours, tagged or not, and
// only tagged days carry a mark.
TEST_F(GraxcfgE2E, DayListHighlightsOnlyTheCurrentDay) {
  WriteBytes(Ini(), CrLfText(FixtureLines()));  // DaysToRun=246
  Tmux t;
  ASSERT_TRUE(StartEditor(t));
  int at = 0;
  Choose(t, at, 9);
  ASSERT_TRUE(t.WaitFor("[MISCELLANEOUS SETTINGS]")) << t.Screen();
  t.Keys("Down Down Down Down F2");
  ASSERT_TRUE(t.WaitFor("[SPACEBAR]")) << t.Screen();
  ASSERT_TRUE(t.WaitFor("Saturday")) << t.Screen();
  const char* days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                        "Thursday", "Friday", "Saturday"};
  // What stands between the list's frame and a day's name: the highlight's colours (yellow
  // on blue) only for the current day.
  auto highlighted = [](const std::string& coloured, const char* day) {
    const std::size_t name = coloured.find(day);
    if (name == std::string::npos) return false;
    const std::size_t frame = coloured.rfind("│", name);
    if (frame == std::string::npos) return false;
    return coloured.substr(frame, name - frame).find("\x1b[44m") != std::string::npos;
  };
  for (int current : {0, 1}) {
    if (current == 1) {
      t.Keys("Down");
      for (int i = 0; i < 100 && !highlighted(t.ColourScreen(), days[1]); ++i) {
        std::this_thread::sleep_for(50ms);
      }
    }
    const std::string plain = t.Screen();
    const std::string coloured = t.ColourScreen();
    for (int d = 0; d < 7; ++d) {
      SCOPED_TRACE(days[d]);
      const bool tagged = d == 1 || d == 3 || d == 5;
      EXPECT_NE(plain.find(std::string(tagged ? "│√" : "│ ") + days[d]), std::string::npos)
          << plain;
      EXPECT_EQ(highlighted(coloured, days[d]), d == current) << coloured;
    }
  }
}

TEST_F(GraxcfgE2E, EscapeAndAbortLeaveTheFileAsItWas) {
  for (const bool abort : {false, true}) {
    SCOPED_TRACE(abort ? "Abort & Exit" : "Esc on the menu");
    const std::string original = CrLfText(FixtureLines());
    WriteBytes(Ini(), original);
    Tmux t;
    ASSERT_TRUE(StartEditor(t));
    int at = 0;
    Choose(t, at, 1);
    ASSERT_TRUE(t.WaitFor("[PLANETARY SETTINGS]")) << t.Screen();
    t.Keys("C-u");
    t.Type("777");
    t.Keys("F10");
    Choose(t, at, 5);
    ASSERT_TRUE(t.WaitFor("[ATTACK SETTINGS]")) << t.Screen();
    t.Type("n");
    t.Keys("F10");
    ASSERT_TRUE(t.WaitFor("CONFIGURATION MENU")) << t.Screen();
    if (abort) {
      Choose(t, at, kAbort);
    } else {
      t.Keys("Escape");
    }
    ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=0")) << t.Screen();
    EXPECT_EQ(ReadBytes(Ini()), original);
    EXPECT_FALSE(fs::exists(dir_ / "GRAXIANS.000"));
  }
}

// A new file holds the empire's password: it is created private, whatever the umask.
TEST_F(GraxcfgE2E, MissingFileIsReportedAndDefaultsAreSaved) {
  Tmux t;
  ASSERT_TRUE(StartEditor(t, "umask 022; "));
  ASSERT_TRUE(t.WaitFor(" Unable to Open GRAXIANS.INI, default values will be used. "))
      << t.Screen();
  t.Keys("Space");
  int at = 0;
  Choose(t, at, kSave);
  ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=0")) << t.Screen();
  const std::string saved = ReadBytes(Ini());
  EXPECT_EQ(saved.rfind("\r\n[GLOBAL]\r\nPathToTW=\r\n\r\n[PLANETS]\r\n", 0), 0u) << saved;
  EXPECT_NE(saved.find("\r\nDroppedFighterMode=OFFENSIVE\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\nTurnsPerDay=250\r\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "GRAXIANS.000"));
  EXPECT_EQ(fs::status(Ini()).permissions() & fs::perms::mask, fs::perms(0600));
}

// The module's own settings, which the original had no field for, on the screen after the
// original ten; the password is shown as stars.
TEST_F(GraxcfgE2E, ModuleSettingsScreenEditsThePasswordTheBackupsAndTheBulletin) {
  WriteBytes(Ini(), CrLfText(FixtureLines()));
  Tmux t;
  ASSERT_TRUE(StartEditor(t));
  ASSERT_TRUE(t.WaitFor("Module Settings")) << t.Screen();
  int at = 0;
  Choose(t, at, 10);
  ASSERT_TRUE(t.WaitFor("[MODULE SETTINGS]")) << t.Screen();
  ASSERT_TRUE(t.WaitFor("Backups to Keep:")) << t.Screen();
  const std::string screen = t.Screen();
  EXPECT_NE(screen.find("Empire Password:          [******··]"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("SECRET"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Backups to Keep:              [3··]"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Bulletin File:            [NEWS····]"), std::string::npos) << screen;
  t.Type("hidden");
  EXPECT_TRUE(t.WaitFor("[******··]")) << t.Screen();
  t.Keys("Down C-u");
  t.Type("12");
  t.Keys("Down C-u");
  t.Type("DAILY");
  t.Keys("F10");
  Choose(t, at, kSave);
  ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=0")) << t.Screen();
  const std::string saved = ReadBytes(Ini());
  EXPECT_NE(saved.find("\r\nEmpirePassword=HIDDEN\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nBackupsToKeep=12\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nBulletinFile=DAILY\r\n"), std::string::npos) << saved;
}

// -C names the module directory, as for the other programs; one that is not there is a
// usage error before the screen is touched.
TEST_F(GraxcfgE2E, DirectoryOptionEditsAnotherModuleDirectory) {
  fs::create_directory(dir_ / "mod");
  WriteBytes(dir_ / "mod" / "GRAXIANS.INI", CrLfText(FixtureLines()));
  Tmux t;
  ASSERT_TRUE(StartEditor(t, "", 80, 25, "-C mod"));
  int at = 0;
  Choose(t, at, 1);
  ASSERT_TRUE(t.WaitFor("[20000··]")) << t.Screen();  // the file of mod was read
  t.Keys("C-u");
  t.Type("4321");
  t.Keys("F10");
  Choose(t, at, kSave);
  ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=0")) << t.Screen();
  EXPECT_NE(ReadBytes(dir_ / "mod" / "GRAXIANS.INI").find("\r\nInitialPlanetFuelOre=4321\r\n"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "mod" / "GRAXIANS.000"));
  EXPECT_FALSE(fs::exists(Ini()));

  const ShellResult missing = Shell("cd " + Quote(dir_.string()) + " && " + Quote(kBin) +
                                    " --directory=nowhere </dev/null");
  EXPECT_EQ(WEXITSTATUS(missing.status), 2) << missing.out;
  EXPECT_NE(missing.out.find("graxcfg: cannot use the module directory 'nowhere'"),
            std::string::npos)
      << missing.out;
}

TEST_F(GraxcfgE2E, FailedWriteIsShownAndTheOldFileStaysInTheBackup) {
  const std::string original = CrLfText(FixtureLines());
  WriteBytes(Ini(), original);
  Tmux t;
  // No file may grow: the new GRAXIANS.INI cannot be written.
  ASSERT_TRUE(StartEditor(t, "trap '' XFSZ; ulimit -f 0; "));
  int at = 0;
  Choose(t, at, kSave);
  ASSERT_TRUE(t.WaitFor(" Unable to create GRAXIANS.INI. ")) << t.Screen();
  t.Keys("Space");
  ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=1")) << t.Screen();
  // Once the screen is gone, what failed, in the words of the file reports.
  EXPECT_NE(t.Screen().find("graxcfg: GRAXIANS.INI was not saved: [101] Disk write error."),
            std::string::npos)
      << t.Screen();
  EXPECT_EQ(ReadBytes(dir_ / "GRAXIANS.000"), original);
  // The engine programs go on reading the previous settings, not a file cut short.
  EXPECT_EQ(ReadBytes(Ini()), original);
  EXPECT_FALSE(fs::exists(dir_ / "GRAXIANS.INI.NEW"));
}

// While an engine program holds the module directory's lock the save waits for nobody: it
// says so and goes back to the menu with the edits, which a later save writes. Left without
// saving, the editor ends with the lock's exit code, the settings as they were.
TEST_F(GraxcfgE2E, ASaveRefusedByTheLockKeepsTheEdits) {
  for (const bool saveAgain : {true, false}) {
    SCOPED_TRACE(saveAgain ? "saved again" : "left without saving");
    const std::string original = CrLfText(FixtureLines());
    fs::remove(dir_ / "GRAXIANS.000");
    WriteBytes(Ini(), original);
    platform::RunLock engine;
    ASSERT_EQ(engine.Take(dir_ / "GRAXIANS.LCK"), platform::RunLock::Result::Taken);
    Tmux t;
    ASSERT_TRUE(StartEditor(t));
    int at = 0;
    Choose(t, at, 1);
    ASSERT_TRUE(t.WaitFor("[PLANETARY SETTINGS]")) << t.Screen();
    t.Keys("C-u");
    t.Type("777");
    t.Keys("F10");
    Choose(t, at, kSave);
    ASSERT_TRUE(
        t.WaitFor(" Another program of THE GRAXIANS is at work: GRAXIANS.INI is not saved. "))
        << t.Screen();
    t.Keys("Space");
    ASSERT_TRUE(t.WaitFor("CONFIGURATION MENU")) << t.Screen();
    EXPECT_EQ(ReadBytes(Ini()), original);
    if (saveAgain) {
      engine.Release();
      t.Keys("Enter");  // the highlight is still on the save
      ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=0")) << t.Screen();
      EXPECT_NE(ReadBytes(Ini()).find("\r\nInitialPlanetFuelOre=777\r\n"), std::string::npos);
      EXPECT_EQ(ReadBytes(dir_ / "GRAXIANS.000"), original);
      continue;
    }
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=97")) << t.Screen();
    EXPECT_NE(t.Screen().find("graxcfg: another program of THE GRAXIANS is at work"),
              std::string::npos)
        << t.Screen();
    EXPECT_EQ(ReadBytes(Ini()), original);
    EXPECT_FALSE(fs::exists(dir_ / "GRAXIANS.000"));
  }
}

TEST_F(GraxcfgE2E, ScreenComesBackOnInterruptAndTerminate) {
  struct Case {
    const char* name;
    int signal;
  };
  for (const Case c : {Case{"Ctrl-C", SIGINT}, Case{"SIGTERM", SIGTERM}}) {
    SCOPED_TRACE(c.name);
    const std::string original = CrLfText(FixtureLines());
    WriteBytes(Ini(), original);
    Tmux t;
    ASSERT_TRUE(StartEditor(t));
    int at = 0;
    Choose(t, at, 1);
    ASSERT_TRUE(t.WaitFor("[PLANETARY SETTINGS]")) << t.Screen();
    if (c.signal == SIGINT) {
      t.Keys("C-c");
    } else {
      // The editor is the only child of the pane's shell.
      const std::string shell = std::to_string(t.PanePid());
      const std::string children = ReadBytes("/proc/" + shell + "/task/" + shell + "/children");
      const int pid = std::atoi(children.c_str());
      ASSERT_GT(pid, 0) << children;
      ASSERT_EQ(kill(pid, SIGTERM), 0);
    }
    ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=" + std::to_string(128 + c.signal))) << t.Screen();
    const std::string after = t.Screen();
    EXPECT_NE(after.find("BEFORE-GRAXCFG"), std::string::npos) << after;
    EXPECT_EQ(after.find("PLANETARY"), std::string::npos) << after;
    EXPECT_EQ(ReadBytes(Ini()), original);
  }
}

// Made too small while it runs, the terminal shows a message instead of the screens; made
// large enough again, it shows the screen the operator was on, every window whole.
TEST_F(GraxcfgE2E, ShrunkTerminalGetsAMessageAndTheScreenComesBack) {
  for (const bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "Ctrl-C while too small" : "made large enough again");
    const std::string original = CrLfText(FixtureLines());
    WriteBytes(Ini(), original);
    Tmux t;
    ASSERT_TRUE(StartEditor(t));
    int at = 0;
    Choose(t, at, 1);
    ASSERT_TRUE(t.WaitFor("[PLANETARY SETTINGS]")) << t.Screen();
    t.Resize(60, 20);
    ASSERT_TRUE(t.WaitFor("The terminal is 60 x 20; graxcfg needs at least 80 x 24")) << t.Screen();
    if (leave) {
      t.Keys("C-c");
      ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=130")) << t.Screen();
      EXPECT_EQ(ReadBytes(Ini()), original);
      continue;
    }
    t.Resize(80, 25);
    ASSERT_TRUE(t.WaitFor("[F2 - PickList]")) << t.Screen();
    ASSERT_TRUE(t.WaitFor("Esc back")) << t.Screen();  // the last row, painted last
    const std::string back = t.Screen();
    const std::vector<std::string> rows = fixture::Lines(back);
    ASSERT_GE(rows.size(), 25u) << back;
    EXPECT_NE(rows[0].find("THE GRAXIANS CONFIGURATION UTILITY"), std::string::npos) << back;
    std::string desktop;
    for (int i = 0; i < 80; ++i) desktop += "▓";
    EXPECT_EQ(rows[1], desktop) << back;
    EXPECT_NE(rows[4].find("Initial Fuel Ore:         [20000··]  │▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓"),
              std::string::npos)
        << back;
    EXPECT_NE(rows[24].find("Esc"), std::string::npos) << back;
    EXPECT_EQ(back.find("The terminal is"), std::string::npos) << back;
    // The form goes on where it was.
    t.Keys("C-u");
    t.Type("4321");
    t.Keys("F10");
    Choose(t, at, kSave);
    ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=0")) << t.Screen();
    EXPECT_NE(ReadBytes(Ini()).find("\r\nInitialPlanetFuelOre=4321\r\n"), std::string::npos);
  }
}

// A terminal without a screen of its own for full-screen programs (the Linux console) cannot
// show the operator's screen again; it is cleared instead of keeping the editor's.
TEST_F(GraxcfgE2E, TerminalWithoutAlternateScreenIsClearedAtTheEnd) {
  Tmux t;
  ASSERT_TRUE(StartEditor(t, "TERM=linux "));
  ASSERT_TRUE(t.WaitFor("CONFIGURATION MENU")) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=0")) << t.Screen();
  const std::string after = t.Screen();
  EXPECT_EQ(after.find("CONFIGURATION"), std::string::npos) << after;
  EXPECT_EQ(after.find("▓"), std::string::npos) << after;
}

TEST_F(GraxcfgE2E, SmallTerminalGetsAMessage) {
  for (const auto& [columns, rows] : {std::pair{70, 20}, std::pair{80, 23}, std::pair{79, 25}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    Tmux t;
    ASSERT_TRUE(StartEditor(t, "", columns, rows));
    ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=1")) << t.Screen();
    EXPECT_NE(t.Screen().find("it needs at least 80 x 24"), std::string::npos) << t.Screen();
    EXPECT_FALSE(fs::exists(Ini()));
  }
}

// The common 80 x 24 terminal: the 24 rows are those of 80 x 25, without the key notice of
// row 25; a field error takes row 24 instead.
TEST_F(GraxcfgE2E, EightyByTwentyFourShowsTheFirstTwentyFourRows) {
  WriteBytes(Ini(), CrLfText(FixtureLines()));
  auto planets = [&](int rows) {
    Tmux t;
    EXPECT_TRUE(StartEditor(t, "", 80, rows));
    int at = 0;
    Choose(t, at, 1);
    EXPECT_TRUE(t.WaitFor("Restock Shields:")) << t.Screen();
    EXPECT_TRUE(t.WaitFor("[F2 - PickList]")) << t.Screen();
    if (rows == 25) {
      EXPECT_TRUE(t.WaitFor("Esc back")) << t.Screen();
    }
    std::vector<std::string> shown = fixture::Lines(t.Screen());
    // A value out of range: the message goes to the last row.
    t.Keys("C-u");
    t.Type("0");
    t.Keys("Down");
    EXPECT_TRUE(t.WaitFor("Error: Value must be in the range 1 to 1000000")) << t.Screen();
    const std::vector<std::string> error = fixture::Lines(t.Screen());
    EXPECT_GE(error.size(), static_cast<std::size_t>(rows));
    if (error.size() >= static_cast<std::size_t>(rows)) {
      EXPECT_NE(error[static_cast<std::size_t>(rows) - 1].find("Error: Value must be"),
                std::string::npos)
          << t.Screen();
    }
    t.Keys("Space Escape Escape");
    EXPECT_TRUE(t.WaitFor("GRAXCFG-EXIT=0")) << t.Screen();
    return shown;
  };
  const std::vector<std::string> full = planets(25);
  const std::vector<std::string> short24 = planets(24);
  ASSERT_GE(full.size(), 25u);
  ASSERT_GE(short24.size(), 24u);
  for (std::size_t row = 0; row < 24; ++row)
    EXPECT_EQ(short24[row], full[row]) << "row " << row + 1;
  EXPECT_EQ(short24.size() > 24 ? short24[24] : "", "");
  EXPECT_EQ(ReadBytes(Ini()), CrLfText(FixtureLines()));
}

// Under TERM=xterm-256color tmux and PuTTY send Home and End as ESC [ 1 ~ and ESC [ 4 ~;
// other terminals send ESC [ H / ESC [ F or ESC O H / ESC O F. None may read as Esc.
TEST_F(GraxcfgE2E, HomeAndEndInEveryEncoding) {
  struct Encoding {
    const char* name;
    const char* home;
    const char* end;
  };
  for (const Encoding e :
       {Encoding{"VT220", "\x1b[1~", "\x1b[4~"}, Encoding{"xterm", "\x1b[H", "\x1b[F"},
        Encoding{"application", "\x1bOH", "\x1bOF"}}) {
    SCOPED_TRACE(e.name);
    fs::remove(Ini());
    Tmux t;
    ASSERT_TRUE(StartEditor(t));
    ASSERT_TRUE(t.WaitFor("Unable to Open GRAXIANS.INI")) << t.Screen();
    t.Keys("Space");
    ASSERT_TRUE(t.WaitFor("CONFIGURATION MENU")) << t.Screen();
    t.Keys("Down Down");
    t.Type(e.home);  // on the menu: the first entry
    t.Keys("Enter");
    ASSERT_TRUE(t.WaitFor("[GLOBAL SETTINGS]")) << t.Screen();
    t.Type("/tw");
    t.Type(e.home);  // in the field: typing now goes in at the cursor
    t.Type("a");
    t.Type(e.end);
    t.Type("z");
    t.Keys("F10");
    ASSERT_TRUE(t.WaitFor("CONFIGURATION MENU")) << t.Screen();
    t.Type(e.end);  // the last entry; the one above saves
    t.Keys("Up Enter");
    ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=0")) << t.Screen();
    EXPECT_NE(ReadBytes(Ini()).find("\r\nPathToTW=A/TWZ\r\n"), std::string::npos)
        << ReadBytes(Ini());
  }
}

// The file holds the empire password: the new one gets the old one's mode, whatever the
// umask.
TEST_F(GraxcfgE2E, SavedFileKeepsTheModeOfTheOneItReplaces) {
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0664)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const std::string original = CrLfText(FixtureLines());
    fs::remove(dir_ / "GRAXIANS.000");
    WriteBytes(Ini(), original);
    fs::permissions(Ini(), mode);
    Tmux t;
    ASSERT_TRUE(StartEditor(t, "umask 022; "));
    int at = 0;
    Choose(t, at, kSave);
    ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=0")) << t.Screen();
    EXPECT_EQ(fs::status(Ini()).permissions() & fs::perms::mask, mode);
    EXPECT_EQ(ReadBytes(dir_ / "GRAXIANS.000"), original);
  }
}

// A pipe, a directory or a device under the name is no settings file: the editor does not
// wait on it, starts from the defaults, and a save leaves it where it is and fails.
TEST_F(GraxcfgE2E, IniThatIsNoRegularFileIsUnreadableAndStaysWhereItIs) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::function<bool(const fs::path&)> still;
  };
  const Case cases[] = {
      {"pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
      {"directory", [](const fs::path& p) { fs::create_directory(p); },
       [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)); }},
      {"device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       [](const fs::path& p) { return fs::read_symlink(p) == "/dev/null"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Ini());
    c.make(Ini());
    Tmux t;
    ASSERT_TRUE(StartEditor(t));
    ASSERT_TRUE(t.WaitFor(" Unable to Open GRAXIANS.INI, default values will be used. "))
        << t.Screen();
    t.Keys("Space");
    int at = 0;
    Choose(t, at, kSave);
    ASSERT_TRUE(t.WaitFor(" Unable to create GRAXIANS.INI. ")) << t.Screen();
    t.Keys("Space");
    ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=1")) << t.Screen();
    EXPECT_TRUE(c.still(Ini()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "GRAXIANS.000")));
  }
}

// What a UTF-8 terminal sends for a character of the code page is stored as that
// character, upper-cased by the code page's rule; the euro sign has no place there.
TEST_F(GraxcfgE2E, CodePageCharactersTypedOnAUtf8Terminal) {
  WriteBytes(Ini(), CrLfText(FixtureLines()));
  Tmux t;
  ASSERT_TRUE(StartEditor(t));
  int at = 0;
  Choose(t, at, 0);
  ASSERT_TRUE(t.WaitFor("C:\\TW2002")) << t.Screen();
  t.Type("/tw/äö€ß");
  ASSERT_TRUE(t.WaitFor("[/TW/ÄÖß·")) << t.Screen();
  t.Keys("F10");
  Choose(t, at, kSave);
  ASSERT_TRUE(t.WaitFor("GRAXCFG-EXIT=0")) << t.Screen();
  EXPECT_NE(ReadBytes(Ini()).find("\r\nPathToTW=/TW/\x8E\x99\xE1\r\n"), std::string::npos)
      << ReadBytes(Ini());
}

}  // namespace
