/*
 * Checks the editor's side of GRAXIANS.INI: SaveSettings moves an old file to a numbered backup
 * and writes a new one, LoadSettings reads it back, and ReadSettings shows what the engines make
 * of the same file. Each test works in a temporary directory of its own, and a Windows recorder
 * keeps messages and status windows in the order they came. EditorSettings holds flags, days and
 * modes as text while ModuleSettings holds them decoded, so the round trip through the editor and
 * the reading by the engines are compared separately.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/settings.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "support/temp_dir.h"

namespace {

using fixture::TempDir;

using foundation::EditorSettings;

// One vector for all three calls, told apart by prefix, keeps their relative order testable. The
// texts are copied because a string_view need not outlive the call.
class Windows : public foundation::SettingsWindows {
 public:
  void Message(std::string_view text) override { events.push_back("message:" + std::string(text)); }
  void OpenStatus(std::string_view text) override { events.push_back("open:" + std::string(text)); }
  void CloseStatus() override { events.push_back("close"); }
  std::vector<std::string> events;
};

// ReadSettings wants somewhere to send its status line; this one drops it where only the values
// matter.
class NoStatus : public foundation::SettingsStatus {
 public:
  void Line(std::string_view) override {}
};

// Values that a lossy round trip would spoil: an overlong path, 65535 as the largest 16-bit turn
// count, zeros, a one-letter fighter mode, and days given both as "R" and as digits. Fields not
// set here keep the editor's defaults.
EditorSettings Changed() {
  EditorSettings e;
  // 34 + 100 = 134 characters, which the editor keeps in full. Loading turns the path into upper
  // case, so one with lower-case letters would not come back equal.
  e.PathToTW = "/SRV/TW2002/GAME WITH A LONG NAME/" + std::string(100, 'Q');
  e.InitialPlanetFuelOre = 1;
  e.InitialPlanetCitadel = 3;
  e.RestockPlanetShields = 499999;
  e.InitialNeutralZoneFighters = 0;
  e.RestockTerritorialLimpets = 17;
  e.AllowDestroyPlanets = "Y";
  e.AllowPhotons = "N";
  e.DestroyPortOdds = 100;
  e.MaxFightersToDrop = 1000000;
  e.DroppedFighterMode = "T";
  e.BestShipClass = 19;
  e.ANSIInLog = "N";
  e.AllowAllToPlay = 3;
  e.DaysToRun = "R";
  e.DaysToRestock = "17";
  e.TurnsPerDay = 65535;
  e.EnableTimeSlices = "Y";
  e.EmpirePassword = "HAL9000";
  e.BackupsToKeep = 0;
  return e;
}

TEST(EditorSettings, SaveThenLoadGivesTheSameSettings) {
  TempDir dir;
  Windows w;
  const EditorSettings saved = Changed();
  ASSERT_TRUE(foundation::SaveSettings(saved, dir.Path(), w));
  EditorSettings loaded;
  // Neither the default 250 nor the saved 65535, so the comparison below shows that loading
  // overwrites what the object held.
  loaded.TurnsPerDay = 1;
  ASSERT_TRUE(foundation::LoadSettings(loaded, dir.Path(), w));
  EditorSettings expected = saved;
  // Saving expands the held "T" to the full word, and loading does not shorten it again, so this
  // one field differs after a round trip.
  expected.DroppedFighterMode = "TOLL";  // held as read from the file
  EXPECT_EQ(loaded, expected);
  // Each status window is closed before the next one opens, and success brings no message.
  EXPECT_EQ(w.events,
            (std::vector<std::string>{"open: Writing GRAXIANS.INI, Please Wait. ", "close",
                                      "open: Reading GRAXIANS.INI, Please Wait. ", "close"}));
}

// The editor edits the file the engine programs read: a lower-case one is loaded, moved to the
// backup and written again under its own name, not beside an upper-case twin.
TEST(EditorSettings, LowerCaseFileKeepsItsName) {
  TempDir dir;
  Windows w;
  dir.Write("graxians.ini", "[MISCELLANEOUS]\r\nTurnsPerDay=77\r\n");
  EditorSettings e;
  ASSERT_TRUE(foundation::LoadSettings(e, dir.Path(), w));
  EXPECT_EQ(e.TurnsPerDay, 77);
  e.TurnsPerDay = 78;
  ASSERT_TRUE(foundation::SaveSettings(e, dir.Path(), w));
  EXPECT_FALSE(dir.Exists("GRAXIANS.INI"));
  EXPECT_NE(dir.Read("graxians.ini").find("TurnsPerDay=78\r\n"), std::string::npos);
  // The backup gets the old bytes unchanged under an upper-case name, while the file written anew
  // keeps the lower-case one.
  EXPECT_EQ(dir.Read("GRAXIANS.000"), "[MISCELLANEOUS]\r\nTurnsPerDay=77\r\n");
}

// The comparison is byte for byte: an empty line before every section, the first included, CR LF
// line ends, and a key with an empty value still written as "PathToTW=". These defaults are not
// those of ModuleSettings: TurnsPerDay is 250 here and 100 there.
TEST(EditorSettings, FirstSaveWritesTheDefaultsInTableOrder) {
  TempDir dir;
  Windows w;
  ASSERT_TRUE(foundation::SaveSettings(EditorSettings{}, dir.Path(), w));
  const std::string expected =
      "\r\n[GLOBAL]\r\nPathToTW=\r\n"
      "\r\n[PLANETS]\r\nInitialPlanetFuelOre=1000000\r\nInitialPlanetOrganics=1000000\r\n"
      "InitialPlanetEquipment=1000000\r\nInitialPlanetFighters=1000000\r\n"
      "InitialPlanetColonists=1000000\r\nInitialPlanetCitadel=6\r\n"
      "InitialCitadelCredits=1000000\r\nInitialPlanetShieldLevel=50000\r\n"
      "RestockPlanetFuelOre=1000000\r\nRestockPlanetOrganics=1000000\r\n"
      "RestockPlanetEquipment=1000000\r\nRestockPlanetFighters=1000000\r\n"
      "RestockPlanetColonists=1000000\r\nRestockPlanetShields=5000\r\n"
      "\r\n[HOME SECTOR]\r\nInitialHomeSectorFighters=1000000\r\nInitialHomeSectorArmids=250\r\n"
      "InitialHomeSectorLimpets=250\r\nRestockHomeSectorFighters=1000000\r\n"
      "RestockHomeSectorArmids=250\r\nRestockHomeSectorLimpets=250\r\n"
      "\r\n[TERRITORIAL]\r\nInitialTerritorialFighters=1000000\r\n"
      "InitialTerritorialArmids=250\r\nInitialTerritorialLimpets=250\r\n"
      "RestockTerritorialFighters=1000000\r\nRestockTerritorialArmids=250\r\n"
      "RestockTerritorialLimpets=250\r\n"
      "\r\n[NEUTRAL ZONE]\r\nInitialNeutralZoneFighters=0\r\nInitialNeutralZoneArmids=0\r\n"
      "InitialNeutralZoneLimpets=250\r\nRestockNeutralZoneFighters=0\r\n"
      "RestockNeutralZoneArmids=0\r\nRestockNeutralZoneLimpets=250\r\n"
      "\r\n[ATTACK]\r\nAllowClaimPlanets=Y\r\nAllowDestroyPlanets=N\r\nAllowPhotons=Y\r\n"
      "AllowMineDisruptors=Y\r\nAllowPortDestruction=Y\r\nDestroyPortOdds=10\r\n"
      "FindCloakedPlayerOdds=10\r\nUseDeathDelay=Y\r\n"
      "\r\n[ADVANCEMENT]\r\nAllowNewPlanets=Y\r\nPlanetCreationOdds=15\r\n"
      "AllowTerritoryExpansion=Y\r\nAllowCitadelUpgrades=Y\r\nAllowFighterMineDrop=Y\r\n"
      "FighterDropOdds=20\r\nMaxFightersToDrop=250\r\nDroppedFighterMode=OFFENSIVE\r\n"
      "MineDropOdds=18\r\nMaxMinesToDrop=20\r\n"
      "\r\n[SHIPS]\r\nInitialShipClass=10\r\nBestShipClass=16\r\n"
      "\r\n[LOGGING]\r\nEnableLogging=Y\r\nANSIInLog=Y\r\nBulletinFile=GRAXNEWS\r\n"
      "\r\n[MISCELLANEOUS]\r\nKillMessages=Y\r\nAllowAllToPlay=6\r\nAllowFedSpace=Y\r\n"
      "EnableSound=Y\r\nDaysToRun=1234567\r\nDaysToRestock=1234567\r\nTurnsPerDay=250\r\n"
      "EnableTimeSlices=N\r\nEnablePathCalculations=Y\r\nEmpirePassword=GRAXIANS\r\n"
      "BackupsToKeep=7\r\n";
  EXPECT_EQ(dir.Read("GRAXIANS.INI"), expected);
}

TEST(EditorSettings, TheEnginesReadWhatTheEditorWrote) {
  TempDir dir;
  Windows w;
  ASSERT_TRUE(foundation::SaveSettings(Changed(), dir.Path(), w));
  foundation::ModuleSettings s;
  platform::DateTime d;
  d.year = 2026;
  d.month = 12;
  d.day = 26;  // a Saturday
  platform::FixedClock clock(d);
  // DaysToRun is "R", so RunToday depends on a random draw and is left unchecked here.
  platform::Random random(3);
  NoStatus status;
  ASSERT_TRUE(foundation::ReadSettings(s, dir.Path(), clock, random, status));
  // The file holds all 134 characters, but the engines keep the first 79.
  EXPECT_EQ(s.PathToTW, Changed().PathToTW.substr(0, 79));
  EXPECT_EQ(s.MaxFightersToDrop, 1000000);
  // "T" in the editor became TOLL in the file, which the engines decode by its first letter.
  EXPECT_EQ(s.DroppedFighterMode, foundation::kFighterModeToll);
  // Weekdays count from Sunday as 1, so Saturday is 7 and the second digit of "17" matches.
  EXPECT_TRUE(s.RestockToday);  // "17" on a Saturday
  EXPECT_FALSE(s.AllowPhotons);
  EXPECT_TRUE(s.AllowDestroyPlanets);
  EXPECT_TRUE(s.EnableTimeSlices);
  EXPECT_EQ(s.TurnsPerDay, 65535);
  EXPECT_EQ(s.EmpirePassword, "HAL9000");
  EXPECT_EQ(s.BackupsToKeep, 0);
  EXPECT_EQ(s.RestockTerritorialLimpets, 17);
}

// A word or a single letter gives the same full word in the file. An unknown letter or an empty
// text leaves the key out altogether, which is not the same as writing it with an empty value.
TEST(EditorSettings, FighterModeIsWrittenByItsFirstLetter) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"O", "DroppedFighterMode=OFFENSIVE\r\n"},
      {"DEFENSIVE", "DroppedFighterMode=DEFENSIVE\r\n"},
      {"T", "DroppedFighterMode=TOLL\r\n"},
      {"X", ""},
      {"", ""}};
  for (const auto& [held, line] : cases) {
    TempDir dir;
    Windows w;
    EditorSettings e;
    e.DroppedFighterMode = held;
    ASSERT_TRUE(foundation::SaveSettings(e, dir.Path(), w));
    const std::string file = dir.Read("GRAXIANS.INI");
    // Searching for both neighbours with the line between them fixes its position too. For "X" and
    // "" it shows that the neighbours follow each other directly.
    EXPECT_NE(file.find("MaxFightersToDrop=250\r\n" + line + "MineDropOdds=18\r\n"),
              std::string::npos)
        << held;
  }
}

// Loading reduces every non-empty flag to "Y" or "N" by the words the engines accept. An empty
// value or an absent key stays empty instead of becoming "N", so the editor can tell "not given"
// from "no".
TEST(EditorSettings, LongBooleansLoadByTheirMeaning) {
  TempDir dir;
  dir.Write("GRAXIANS.INI",
            "[ATTACK]\r\nAllowClaimPlanets=TRUE\r\nAllowDestroyPlanets=on\r\n"
            "AllowPhotons=Yes\r\nAllowMineDisruptors=1\r\nAllowPortDestruction=OFF\r\n"
            "UseDeathDelay=false\r\n[LOGGING]\r\nEnableLogging=T\r\nANSIInLog=\r\n");
  Windows w;
  EditorSettings e;
  ASSERT_TRUE(foundation::LoadSettings(e, dir.Path(), w));
  EXPECT_EQ(e.AllowClaimPlanets, "Y");
  EXPECT_EQ(e.AllowDestroyPlanets, "Y");
  EXPECT_EQ(e.AllowPhotons, "Y");
  EXPECT_EQ(e.AllowMineDisruptors, "Y");
  EXPECT_EQ(e.AllowPortDestruction, "N");
  EXPECT_EQ(e.UseDeathDelay, "N");
  EXPECT_EQ(e.EnableLogging, "N");  // "T" is no true value for the engines either
  EXPECT_EQ(e.ANSIInLog, "");
  EXPECT_EQ(e.KillMessages, "");  // absent
}

TEST(EditorSettings, LoadKeepsTextsAsReadAndNumbersInTheirWidths) {
  TempDir dir;
  const std::string path(120, 'p');
  dir.Write("GRAXIANS.INI",
            "[GLOBAL]\r\nPathToTW=" + path +
                "\r\n[PLANETS]\r\nInitialPlanetCitadel=300\r\n"
                "[ADVANCEMENT]\r\nMaxFightersToDrop=1000000\r\nDroppedFighterMode=qux\r\n"
                "[MISCELLANEOUS]\r\nDaysToRun=1234567890\r\nDaysToRestock=r\r\n"
                "TurnsPerDay=65536\r\n");
  Windows w;
  EditorSettings e;
  ASSERT_TRUE(foundation::LoadSettings(e, dir.Path(), w));
  EXPECT_EQ(e.PathToTW, std::string(120, 'P'));
  // The field has eight bits, so 300 wraps to 300 - 256 = 44 and is not limited to a largest
  // value.
  EXPECT_EQ(e.InitialPlanetCitadel, 44);
  EXPECT_EQ(e.MaxFightersToDrop, 1000000);
  // Loading does not check the mode: an unknown word is kept, in upper case.
  EXPECT_EQ(e.DroppedFighterMode, "QUX");
  // At most seven characters are held, so "890" is cut off.
  EXPECT_EQ(e.DaysToRun, "1234567");
  EXPECT_EQ(e.DaysToRestock, "R");
  // 65536 is one more than sixteen bits can hold and wraps to 0.
  EXPECT_EQ(e.TurnsPerDay, 0);
  // An existing file without the key gives 0, not the default of 1000000 that the object held
  // before.
  EXPECT_EQ(e.InitialPlanetFuelOre, 0);  // absent
  // The password is an exception among the absent keys: it falls back to its default, where a flag
  // such as KillMessages becomes empty.
  EXPECT_EQ(e.EmpirePassword, foundation::kDefaultEmpirePassword);
}

// With no file at all nothing is touched, unlike a file that merely lacks some keys. The problem
// is told in a message, and no status window opens.
TEST(EditorSettings, MissingFileKeepsDefaults) {
  TempDir dir;
  Windows w;
  EditorSettings e;
  EXPECT_FALSE(foundation::LoadSettings(e, dir.Path(), w));
  EXPECT_EQ(e, EditorSettings{});
  EXPECT_EQ(w.events, (std::vector<std::string>{
                          "message: Unable to Open GRAXIANS.INI, default values will be used. "}));
}

TEST(EditorSettings, SaveFailsWhenTheFileCannotBeCreated) {
  TempDir dir;
  Windows w;
  // The directory itself does not exist, so the file cannot be created; no status window is opened
  // before the message.
  EXPECT_FALSE(foundation::SaveSettings(EditorSettings{}, dir.Path() / "missing", w));
  EXPECT_EQ(w.events, (std::vector<std::string>{"message: Unable to create GRAXIANS.INI. "}));
}

TEST(EditorSettings, SaveFailsWhenTheWriteFails) {
  // On Linux /dev/full can be opened for writing, but the writes fail for lack of space. That
  // reaches the failure after a successful open, which the missing directory in the test before
  // cannot do.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  // Saving opens the settings file by name and so ends up writing to the device.
  std::filesystem::create_symlink("/dev/full", dir.Path() / "GRAXIANS.INI");
  std::filesystem::create_directory(dir.Path() / "GRAXIANS.000");  // blocks the backup
  // Together with the directory 000 this takes every backup name up to 999. With a free one the
  // link would be moved away as a backup, and a fresh ordinary file would be written without any
  // error.
  for (int n = 1; n <= 999; ++n) {
    char name[16];
    // Three digits with leading zeros, as the backup names have them; twelve characters and the
    // terminator fit into the sixteen.
    std::snprintf(name, sizeof name, "GRAXIANS.%03d", n);
    dir.Write(name, "");
  }
  Windows w;
  EXPECT_FALSE(foundation::SaveSettings(EditorSettings{}, dir.Path(), w));
  // back() on an empty vector is undefined, hence the assertion first. Only the last event is
  // compared, so what was shown before the failure is left open.
  ASSERT_FALSE(w.events.empty());
  EXPECT_EQ(w.events.back(), "message: Unable to create GRAXIANS.INI. ");
}

// The numbers 000 to 004 are taken, so the old file goes to 005. Existing backups are neither
// renumbered nor overwritten.
TEST(Backups, TheFirstFreeNumberIsUsed) {
  TempDir dir;
  for (int n = 0; n <= 4; ++n) dir.Write("GRAXIANS.00" + std::to_string(n), "old");
  dir.Write("GRAXIANS.INI", "previous");
  Windows w;
  ASSERT_TRUE(foundation::SaveSettings(EditorSettings{}, dir.Path(), w));
  EXPECT_EQ(dir.Read("GRAXIANS.005"), "previous");
  EXPECT_EQ(dir.Read("GRAXIANS.004"), "old");
  EXPECT_FALSE(dir.Exists("GRAXIANS.006"));
}

// A higher number means a newer backup: 000 holds the first file with the defaults, 001 the one
// with 7 turns, and the current file has 8. The first save makes no backup because there is
// nothing to move.
TEST(Backups, EverySaveLeavesOneMore) {
  TempDir dir;
  Windows w;
  EditorSettings e;
  ASSERT_TRUE(foundation::SaveSettings(e, dir.Path(), w));  // nothing to back up yet
  EXPECT_FALSE(dir.Exists("GRAXIANS.000"));
  const std::string first = dir.Read("GRAXIANS.INI");
  e.TurnsPerDay = 7;
  ASSERT_TRUE(foundation::SaveSettings(e, dir.Path(), w));
  e.TurnsPerDay = 8;
  ASSERT_TRUE(foundation::SaveSettings(e, dir.Path(), w));
  EXPECT_EQ(dir.Read("GRAXIANS.000"), first);
  EXPECT_NE(dir.Read("GRAXIANS.001").find("TurnsPerDay=7\r\n"), std::string::npos);
  EXPECT_NE(dir.Read("GRAXIANS.INI").find("TurnsPerDay=8\r\n"), std::string::npos);
  EXPECT_FALSE(dir.Exists("GRAXIANS.002"));
}

TEST(Backups, AllNumbersTaken) {
  TempDir dir;
  // Takes 999 names, 000 to 998, so that 999 is the last one free.
  for (int n = 0; n <= 998; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "GRAXIANS.%03d", n);
    dir.Write(name, "old");
  }
  // BackupName works out the name and needs no settings file for it: GRAXIANS.INI is written only
  // afterwards.
  EXPECT_EQ(foundation::BackupName(dir.Path()), dir.Path() / "GRAXIANS.999");
  dir.Write("GRAXIANS.INI", "previous");
  Windows w;
  ASSERT_TRUE(foundation::SaveSettings(EditorSettings{}, dir.Path(), w));
  EXPECT_EQ(dir.Read("GRAXIANS.999"), "previous");
  // With 999 taken as well the move fails: the old file is overwritten, no backup is lost.
  dir.Write("GRAXIANS.INI", "newer");
  // A backup that cannot be made does not stop the save, which still reports success; the text
  // "newer" is lost.
  ASSERT_TRUE(foundation::SaveSettings(EditorSettings{}, dir.Path(), w));
  EXPECT_EQ(dir.Read("GRAXIANS.999"), "previous");
  EXPECT_NE(dir.Read("GRAXIANS.INI").find("[GLOBAL]"), std::string::npos);
}

}  // namespace
