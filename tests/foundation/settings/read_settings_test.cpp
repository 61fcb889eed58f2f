/*
 * Checks how the engines turn GRAXIANS.INI into ModuleSettings: the values used without a file,
 * the decoding of numbers, flags, texts and fighter modes, and the decision whether today is a day
 * to run and to restock. ReadFile and ReadText put content into a fresh directory, fix the weekday
 * and the random seed, and return the settings together with the status lines. ReadSettings writes
 * into an object that already holds values, so an unreadable file leaves the built-in ones in
 * place, while a readable file without a key mostly gives zero, false or empty. The day tests
 * depend on Sunday being weekday 1 and on the order of the random draws.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/settings.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "support/temp_dir.h"

namespace {

using fixture::TempDir;

using foundation::ModuleSettings;

class Lines : public foundation::SettingsStatus {
 public:
  // Makes a string of its own from the view, so the lines can be compared after ReadSettings has
  // returned.
  void Line(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

// 2026-12-20 is a Sunday; day n of the week is 2026-12-(19 + n).
platform::FixedClock ClockOnWeekDay(int weekDay) {
  platform::DateTime d;
  d.year = 2026;
  d.month = 12;
  // Takes 1 to 7: 1 gives the 20th, a Sunday, 6 gives Friday the 25th and 7 gives Saturday the
  // 26th.
  d.day = 19 + weekDay;
  d.hour = 3;
  return platform::FixedClock(d);
}

struct ReadResult {
  bool ok;
  ModuleSettings settings;
  std::vector<std::string> lines;
};

// A null content writes no file at all, which is how tests reach the missing-file case; an empty
// string would give an empty but readable file. Monday and seed 1 are the defaults, so tests that
// care about neither the day nor chance stay repeatable.
ReadResult ReadFile(const std::string* content, int weekDay = 2, std::uint64_t seed = 1) {
  TempDir dir;
  if (content != nullptr) dir.Write("GRAXIANS.INI", *content);
  auto clock = ClockOnWeekDay(weekDay);
  platform::Random random(seed);
  Lines status;
  ReadResult r;
  r.ok = foundation::ReadSettings(r.settings, dir.Path(), clock, random, status);
  r.lines = status.lines;
  return r;
}

// The text outlives the call, so passing its address on is enough; null never comes from here.
ReadResult ReadText(const std::string& content, int weekDay = 2, std::uint64_t seed = 1) {
  return ReadFile(&content, weekDay, seed);
}

TEST(ReadSettings, MissingFileKeepsBuiltInValuesAndSaysSo) {
  ReadResult r = ReadFile(nullptr);
  EXPECT_FALSE(r.ok);
  // Holds because ReadFile defaults to a Monday: the built-in days do not run then, and a fresh
  // ModuleSettings has RunToday false as well. On a Friday RunToday would be true and the two
  // would differ.
  EXPECT_EQ(r.settings, ModuleSettings{});
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0],
            "\x1b[0;1;31;40m\xAF  Error reading GRAXIANS.INI; Re-run Config Program...");

  // The same through a line function.
  TempDir dir;
  auto clock = ClockOnWeekDay(1);
  platform::Random random(1);
  std::vector<std::string> lines;
  ModuleSettings s;
  EXPECT_FALSE(foundation::ReadSettings(s, dir.Path(), clock, random,
                                        [&](std::string_view t) { lines.emplace_back(t); }));
  EXPECT_EQ(lines, r.lines);
}

// Whatever program reads the settings: a file that cannot be read leaves the built-in days,
// "6" and "1234567", decided for today.
TEST(ReadSettings, UnreadableFileGivesTheBuiltInDays) {
  for (bool directory : {false, true}) {
    for (int wd = 1; wd <= 7; ++wd) {
      TempDir dir;
      // The name then exists but cannot be read as a file, which has to end like a missing file
      // and not like an empty one.
      if (directory) std::filesystem::create_directory(dir.Path() / "GRAXIANS.INI");
      auto clock = ClockOnWeekDay(wd);
      platform::Random random(1);
      Lines status;
      ModuleSettings s;
      // Both flags start with the wrong answer for this weekday, so the checks show that
      // ReadSettings decides the days even when it returns false.
      s.RunToday = wd != 6;
      s.RestockToday = false;
      EXPECT_FALSE(foundation::ReadSettings(s, dir.Path(), clock, random, status));
      EXPECT_EQ(s.RunToday, wd == 6) << wd;
      EXPECT_TRUE(s.RestockToday) << wd;
      // RunToday changes with the weekday, so it is copied into the reference first. The
      // comparison then shows that the other fields still have their built-in values.
      ModuleSettings builtIn;
      builtIn.RunToday = s.RunToday;
      EXPECT_EQ(s, builtIn) << wd;
      ASSERT_EQ(status.lines.size(), 1u);
      EXPECT_NE(status.lines[0].find("Error reading GRAXIANS.INI"), std::string::npos);
    }
  }
}

// A settings file copied from DOS or written by hand in lower case is the settings file too.
TEST(ReadSettings, FileNameInAnyCase) {
  for (const std::string name : {"graxians.ini", "Graxians.Ini"}) {
    TempDir dir;
    dir.Write(name, "[MISCELLANEOUS]\r\nTurnsPerDay=77\r\n");
    auto clock = ClockOnWeekDay(2);
    platform::Random random(1);
    Lines status;
    ModuleSettings s;
    EXPECT_TRUE(foundation::ReadSettings(s, dir.Path(), clock, random, status)) << name;
    EXPECT_EQ(s.TurnsPerDay, 77) << name;
    ASSERT_EQ(status.lines.size(), 1u);
    // The status line gives the name in upper case, however the file is spelled on disk.
    EXPECT_NE(status.lines[0].find("Reading GRAXIANS.INI"), std::string::npos) << name;
  }
}

// The engines' own fallbacks for a file that cannot be read. The editor writes other defaults into
// a new file, such as 250 turns instead of 100, so a change to one set does not carry over to the
// other.
TEST(ReadSettings, BuiltInValues) {
  const ModuleSettings s;
  EXPECT_EQ(s.PathToTW, "");
  // Widening to 64 bits lets fields of different widths share one table, and a mismatch in an
  // 8-bit field is printed as a number, not as a character.
  const std::vector<std::pair<std::int64_t, std::int64_t>> numbers = {
      {s.InitialPlanetFuelOre, 10000},
      {s.InitialPlanetOrganics, 10000},
      {s.InitialPlanetEquipment, 10000},
      {s.InitialPlanetFighters, 10000},
      {s.InitialPlanetColonists, 10000},
      {s.InitialPlanetCitadel, 7},
      {s.InitialCitadelCredits, 100000},
      {s.InitialPlanetShieldLevel, 50000},
      {s.RestockPlanetFuelOre, 1000},
      {s.RestockPlanetOrganics, 1000},
      {s.RestockPlanetEquipment, 1000},
      {s.RestockPlanetFighters, 1000},
      {s.RestockPlanetColonists, 1000},
      {s.RestockPlanetShields, 5000},
      {s.InitialHomeSectorFighters, 100000},
      {s.InitialHomeSectorArmids, 250},
      {s.InitialHomeSectorLimpets, 250},
      {s.RestockHomeSectorFighters, 10000},
      {s.RestockHomeSectorArmids, 250},
      {s.RestockHomeSectorLimpets, 250},
      {s.InitialTerritorialFighters, 1000},
      {s.InitialTerritorialArmids, 250},
      {s.InitialTerritorialLimpets, 250},
      {s.RestockTerritorialFighters, 1000},
      {s.RestockTerritorialArmids, 250},
      {s.RestockTerritorialLimpets, 250},
      {s.InitialNeutralZoneFighters, 1000},
      {s.InitialNeutralZoneArmids, 250},
      {s.InitialNeutralZoneLimpets, 250},
      {s.RestockNeutralZoneFighters, 1000},
      {s.RestockNeutralZoneArmids, 250},
      {s.RestockNeutralZoneLimpets, 250},
      {s.DestroyPortOdds, 3},
      {s.FindCloakedPlayerOdds, 3},
      {s.PlanetCreationOdds, 18},
      {s.FighterDropOdds, 20},
      {s.MaxFightersToDrop, 100},
      {s.DroppedFighterMode, 2},
      {s.MineDropOdds, 15},
      {s.MaxMinesToDrop, 10},
      {s.InitialShipClass, 10},
      {s.BestShipClass, 16},
      {s.AllowAllToPlay, 6},
      {s.TurnsPerDay, 100}};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // The index is what leads from a failure back to its row, as the table holds values without
    // names.
    EXPECT_EQ(numbers[i].first, numbers[i].second) << "entry " << i;
  }
  const std::vector<std::pair<bool, bool>> flags = {{s.AllowClaimPlanets, true},
                                                    {s.AllowDestroyPlanets, false},
                                                    {s.AllowPhotons, true},
                                                    {s.AllowMineDisruptors, true},
                                                    {s.AllowPortDestruction, true},
                                                    {s.UseDeathDelay, true},
                                                    {s.AllowNewPlanets, true},
                                                    {s.AllowTerritoryExpansion, true},
                                                    {s.AllowCitadelUpgrades, true},
                                                    {s.AllowFighterMineDrop, true},
                                                    {s.EnableLogging, true},
                                                    {s.ANSIInLog, true},
                                                    {s.KillMessages, true},
                                                    {s.AllowFedSpace, true},
                                                    {s.EnableSound, true},
                                                    {s.EnableTimeSlices, false},
                                                    {s.EnablePathCalculations, true},
                                                    {s.RestockToday, true}};
  for (std::size_t i = 0; i < flags.size(); ++i) {
    EXPECT_EQ(flags[i].first, flags[i].second) << "entry " << i;
  }
  EXPECT_EQ(s.EmpirePassword, foundation::kDefaultEmpirePassword);
}

TEST(ReadSettings, BuiltInDaysPlayOnFridaysAndRestockDaily) {
  for (int wd = 1; wd <= 7; ++wd) {
    ModuleSettings s;
    // The built-in value is already true and would hide a SetBuiltInDays that never sets the flag.
    s.RestockToday = false;
    auto clock = ClockOnWeekDay(wd);
    foundation::SetBuiltInDays(s, clock);
    EXPECT_EQ(s.RunToday, wd == 6) << wd;
    EXPECT_TRUE(s.RestockToday);
  }
}

// Every number key with the value 70000 shows its width: 32-bit fields keep it, 16-bit
// fields keep 70000 mod 65536 = 4464, 8-bit fields 70000 mod 256 = 112.
TEST(ReadSettings, NumbersKeepTheirFieldWidth) {
  // Fields of 32 bits. 70000 lies above 65535, so any narrower field in this group would show a
  // different number.
  const char* wide[] = {
      "InitialPlanetFuelOre",       "InitialPlanetOrganics",      "InitialPlanetEquipment",
      "InitialPlanetFighters",      "InitialPlanetColonists",     "InitialCitadelCredits",
      "InitialPlanetShieldLevel",   "RestockPlanetFuelOre",       "RestockPlanetOrganics",
      "RestockPlanetEquipment",     "RestockPlanetFighters",      "RestockPlanetColonists",
      "RestockPlanetShields",       "InitialHomeSectorFighters",  "RestockHomeSectorFighters",
      "InitialTerritorialFighters", "RestockTerritorialFighters", "InitialNeutralZoneFighters",
      "RestockNeutralZoneFighters", "MaxFightersToDrop"};
  // Fields of 8 bits, most of them counts, odds and classes.
  const char* narrow[] = {"InitialPlanetCitadel",
                          "InitialHomeSectorArmids",
                          "InitialHomeSectorLimpets",
                          "RestockHomeSectorArmids",
                          "RestockHomeSectorLimpets",
                          "InitialTerritorialArmids",
                          "InitialTerritorialLimpets",
                          "RestockTerritorialArmids",
                          "RestockTerritorialLimpets",
                          "InitialNeutralZoneArmids",
                          "InitialNeutralZoneLimpets",
                          "RestockNeutralZoneArmids",
                          "RestockNeutralZoneLimpets",
                          "DestroyPortOdds",
                          "FindCloakedPlayerOdds",
                          "PlanetCreationOdds",
                          "FighterDropOdds",
                          "MineDropOdds",
                          "MaxMinesToDrop",
                          "InitialShipClass",
                          "BestShipClass",
                          "AllowAllToPlay"};
  // All headers first, then all keys: each lookup runs on from its header to the end.
  std::string file =
      "[GLOBAL]\r\n[PLANETS]\r\n[HOME SECTOR]\r\n[TERRITORIAL]\r\n[NEUTRAL ZONE]\r\n"
      "[ATTACK]\r\n[ADVANCEMENT]\r\n[SHIPS]\r\n[LOGGING]\r\n[MISCELLANEOUS]\r\n";
  // A key is found anywhere in a line, so a longer key could answer for a shorter one. With the
  // same value on every key line the result does not depend on that.
  for (const char* k : wide) file += std::string(k) + "=70000\r\n";
  for (const char* k : narrow) file += std::string(k) + "=70000\r\n";
  file += "TurnsPerDay=70000\r\n";
  const ModuleSettings s = ReadText(file).settings;
  // A braced list in a range for compiles only if all its elements have the same type, so a field
  // of another width added here breaks the build before the test runs. The list of 8-bit fields
  // below works the same way.
  for (std::int32_t v :
       {s.InitialPlanetFuelOre,       s.InitialPlanetOrganics,      s.InitialPlanetEquipment,
        s.InitialPlanetFighters,      s.InitialPlanetColonists,     s.InitialCitadelCredits,
        s.InitialPlanetShieldLevel,   s.RestockPlanetFuelOre,       s.RestockPlanetOrganics,
        s.RestockPlanetEquipment,     s.RestockPlanetFighters,      s.RestockPlanetColonists,
        s.RestockPlanetShields,       s.InitialHomeSectorFighters,  s.RestockHomeSectorFighters,
        s.InitialTerritorialFighters, s.RestockTerritorialFighters, s.InitialNeutralZoneFighters,
        s.RestockNeutralZoneFighters, s.MaxFightersToDrop}) {
    EXPECT_EQ(v, 70000);
  }
  for (std::uint8_t v : {s.InitialPlanetCitadel,
                         s.InitialHomeSectorArmids,
                         s.InitialHomeSectorLimpets,
                         s.RestockHomeSectorArmids,
                         s.RestockHomeSectorLimpets,
                         s.InitialTerritorialArmids,
                         s.InitialTerritorialLimpets,
                         s.RestockTerritorialArmids,
                         s.RestockTerritorialLimpets,
                         s.InitialNeutralZoneArmids,
                         s.InitialNeutralZoneLimpets,
                         s.RestockNeutralZoneArmids,
                         s.RestockNeutralZoneLimpets,
                         s.DestroyPortOdds,
                         s.FindCloakedPlayerOdds,
                         s.PlanetCreationOdds,
                         s.FighterDropOdds,
                         s.MineDropOdds,
                         s.MaxMinesToDrop,
                         s.InitialShipClass,
                         s.BestShipClass,
                         s.AllowAllToPlay}) {
    EXPECT_EQ(v, 112);
  }
  // The 16-bit case: 70000 - 65536 = 4464.
  EXPECT_EQ(s.TurnsPerDay, 4464);
}

// One file with a mix of clean and odd values, each following its own rule: odd numbers still give
// a number, odd flags give false, and neither makes ReadSettings fail.
TEST(ReadSettings, ValuesOfAFullFile) {
  const std::string file =
      "\r\n[GLOBAL]\r\nPathToTW=/srv/bbs/tw2002/\r\n"
      "\r\n[PLANETS]\r\nInitialPlanetCitadel=300\r\nInitialPlanetFuelOre= 1 234\r\n"
      "InitialPlanetOrganics=12a\r\nInitialPlanetEquipment=-5\r\n"
      "\r\n[ATTACK]\r\nAllowPhotons=yes\r\nAllowMineDisruptors=On\r\nAllowClaimPlanets=1\r\n"
      "AllowPortDestruction=T\r\nUseDeathDelay=no\r\nAllowDestroyPlanets=TRUE\r\n"
      "\r\n[ADVANCEMENT]\r\nDroppedFighterMode=toll\r\n"
      "\r\n[MISCELLANEOUS]\r\nTurnsPerDay=250\r\nEmpirePassword=Sekret99x\r\n";
  ReadResult r = ReadText(file);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.lines.size(), 1u);
  // A readable file gives one green line, where the failure line is red; both start with colour
  // sequences of their own.
  EXPECT_EQ(r.lines[0], "\x1b[0;32;40m\xAF  Reading GRAXIANS.INI...");
  const ModuleSettings& s = r.settings;
  EXPECT_EQ(s.PathToTW, "/srv/bbs/tw2002/");  // as written: reports name it so
  // 300 - 256 = 44 in an 8-bit field.
  EXPECT_EQ(s.InitialPlanetCitadel, 44);
  // Blanks are dropped inside the number as well, so " 1 234" is 1234.
  EXPECT_EQ(s.InitialPlanetFuelOre, 1234);
  // The trailing letter spoils the whole number; the leading 12 is not used.
  EXPECT_EQ(s.InitialPlanetOrganics, 0);
  EXPECT_EQ(s.InitialPlanetEquipment, -5);
  EXPECT_TRUE(s.AllowPhotons);
  EXPECT_TRUE(s.AllowMineDisruptors);
  EXPECT_TRUE(s.AllowClaimPlanets);
  // "T" is not among the true words, though "TRUE" and "yes" are.
  EXPECT_FALSE(s.AllowPortDestruction);
  EXPECT_FALSE(s.UseDeathDelay);
  EXPECT_TRUE(s.AllowDestroyPlanets);
  EXPECT_EQ(s.DroppedFighterMode, foundation::kFighterModeToll);
  EXPECT_EQ(s.TurnsPerDay, 250);
  // Unlike the path, the password is turned into upper case. It is also cut to eight characters,
  // which drops the final x.
  EXPECT_EQ(s.EmpirePassword, "SEKRET99");
}

// The file can be read, so this counts as success although it holds no key. Each absent key is
// decoded as an empty text: TurnsPerDay becomes 0 and not the built-in 100, and empty day lists
// match no weekday.
TEST(ReadSettings, AbsentKeysReadAsEmpty) {
  ReadResult r = ReadText("; nothing but a comment\r\n");
  ASSERT_TRUE(r.ok);
  const ModuleSettings& s = r.settings;
  EXPECT_EQ(s.TurnsPerDay, 0);
  EXPECT_EQ(s.InitialPlanetFuelOre, 0);
  EXPECT_EQ(s.InitialShipClass, 0);
  EXPECT_FALSE(s.EnableLogging);
  EXPECT_FALSE(s.EnablePathCalculations);
  EXPECT_FALSE(s.RunToday);
  EXPECT_FALSE(s.RestockToday);
  // These two keep a value of their own.
  EXPECT_EQ(s.DroppedFighterMode, foundation::kFighterModeOffensive);
  EXPECT_EQ(s.EmpirePassword, foundation::kDefaultEmpirePassword);
}

// Only a deliberate 0 turns the backups off: an older file without the key, a typo or a
// negative number keeps the default.
TEST(ReadSettings, BackupsToKeep) {
  // Blanks and a plus sign are accepted, and larger numbers are limited to 999, even one with
  // twenty digits that fits no 64-bit integer. A value such as "2x" is refused as a whole instead
  // of being read as 2. Refusals give 7 and not 0, since 0 has a meaning of its own here.
  const std::vector<std::pair<std::string, int>> cases = {
      {"BackupsToKeep=3", 3},
      {"BackupsToKeep=0", 0},
      {"backupstokeep= 1 2", 12},
      {"BackupsToKeep=+4", 4},
      {"BackupsToKeep=5000", 999},
      {"BackupsToKeep=", 7},
      {"BackupsToKeep=-1", 7},
      {"BackupsToKeep=seven", 7},
      {"BackupsToKeep=2x", 7},
      {"TurnsPerDay=250", 7},
      {"BackupsToKeep=99999999999999999999", 999}};
  for (const auto& [line, expected] : cases) {
    ReadResult r = ReadText("[MISCELLANEOUS]\r\n" + line + "\r\n");
    EXPECT_EQ(r.settings.BackupsToKeep, expected) << line;
  }
  // A missing file leads to the same default as a missing key.
  EXPECT_EQ(ReadFile(nullptr).settings.BackupsToKeep, 7);
}

TEST(ReadSettings, PathIsCutTo79Characters) {
  const std::string path(100, 'a');
  ReadResult r = ReadText("[GLOBAL]\r\nPathToTW=" + path + "\r\n");
  // The last 21 of the 100 characters are dropped without any effect on the result of the read,
  // and the lower case stays.
  EXPECT_EQ(r.settings.PathToTW, std::string(79, 'a'));
}

TEST(ReadSettings, FighterModeByFirstLetter) {
  // The codes are 0 for defensive, 1 for toll and 2 for offensive, in either case of the letter.
  // "X" and "" give 2 only because a fresh object already holds 2; the second half of the test
  // shows this with a field set to toll beforehand.
  const std::vector<std::pair<std::string, std::uint8_t>> cases = {
      {"DEFENSIVE", 0}, {"d", 0}, {"T", 1}, {"Offensive", 2}, {"X", 2}, {"", 2}};
  for (const auto& [value, expected] : cases) {
    ReadResult r = ReadText("[ADVANCEMENT]\r\nDroppedFighterMode=" + value + "\r\n");
    EXPECT_EQ(r.settings.DroppedFighterMode, expected) << value;
  }
  // An unknown letter leaves the field as it was.
  TempDir dir;
  dir.Write("GRAXIANS.INI", "[ADVANCEMENT]\r\nDroppedFighterMode=Q\r\n");
  ModuleSettings s;
  s.DroppedFighterMode = foundation::kFighterModeToll;
  auto clock = ClockOnWeekDay(1);
  platform::Random random(1);
  Lines status;
  ASSERT_TRUE(foundation::ReadSettings(s, dir.Path(), clock, random, status));
  EXPECT_EQ(s.DroppedFighterMode, foundation::kFighterModeToll);
}

TEST(DayDecision, WeekDigitsForEveryWeekday) {
  for (int wd = 1; wd <= 7; ++wd) {
    auto clock = ClockOnWeekDay(wd);
    ASSERT_EQ(foundation::TodayWeekDay(clock), wd);
    platform::Random random(5);
    for (int digit = 0; digit <= 9; ++digit) {
      const std::string days(1, static_cast<char>('0' + digit));
      // A digit matches its own weekday and no other; 0, 8 and 9 match none.
      EXPECT_EQ(foundation::DecideDay(days, clock, random), digit == wd)
          << "weekday " << wd << " days " << days;
    }
    EXPECT_TRUE(foundation::DecideDay("1234567", clock, random));
    // Each digit is looked at on its own, so their order does not matter.
    EXPECT_TRUE(foundation::DecideDay("7654321", clock, random));
    EXPECT_FALSE(foundation::DecideDay("", clock, random));
    // Two separate days, Sunday and Saturday, not the number seventeen.
    EXPECT_EQ(foundation::DecideDay("17", clock, random), wd == 1 || wd == 7);
  }
}

TEST(DayDecision, ReadFromTheFileForEveryWeekday) {
  for (int wd = 1; wd <= 7; ++wd) {
    // Monday, Wednesday and Friday for running, Saturday for restocking. The two lists differ so
    // that a mix-up of the keys would show.
    ReadResult r = ReadText("[MISCELLANEOUS]\r\nDaysToRun=246\r\nDaysToRestock=7\r\n", wd);
    EXPECT_EQ(r.settings.RunToday, wd == 2 || wd == 4 || wd == 6) << wd;
    EXPECT_EQ(r.settings.RestockToday, wd == 7) << wd;
  }
}

TEST(DayDecision, RandomHalfDrawsOnceEachInOrder) {
  // "r" reads as "R". The run draw comes first, then the restock draw.
  int runs = 0;
  int restocks = 0;
  const int kRuns = 400;
  for (int seed = 0; seed < kRuns; ++seed) {
    // Neither lower case nor blanks around the letter stop it from being read as "R".
    ReadResult r = ReadText("[MISCELLANEOUS]\r\nDaysToRun=r\r\nDaysToRestock= R \r\n", 4, seed);
    // A second generator with the same seed repeats the draws made inside ReadSettings. The
    // results agree only if exactly one number is drawn for each decision, with nothing drawn
    // before or between them, so any new use of random there would break this.
    platform::Random same(seed);
    // Must be the same formula as the one in the code under test, or the seeds would give other
    // answers; about half of the draws pass it.
    const bool first = same(100) + 1 <= 50;
    const bool second = same(100) + 1 <= 50;
    EXPECT_EQ(r.settings.RunToday, first) << seed;
    EXPECT_EQ(r.settings.RestockToday, second) << seed;
    runs += r.settings.RunToday;
    restocks += r.settings.RestockToday;
  }
  // With 400 seeds the count must lie above 160 and below 240. The seeds are fixed, so the counts
  // are the same on every run and the test cannot fail by chance.
  EXPECT_GT(runs, kRuns * 4 / 10);
  EXPECT_LT(runs, kRuns * 6 / 10);
  EXPECT_GT(restocks, kRuns * 4 / 10);
  EXPECT_LT(restocks, kRuns * 6 / 10);
}

// Digits must leave the generator alone; otherwise the weekday settings would change every later
// random result of a run.
TEST(DayDecision, WeekDigitsDrawNothing) {
  auto clock = ClockOnWeekDay(3);
  platform::Random a(9);
  platform::Random b(9);
  foundation::DecideDay("3", clock, a);
  foundation::DecideDay("RR", clock, a);  // not exactly "R": a digit string without digits
  // Both generators started from the same seed, so they still agree only if neither call above
  // drew from the first one. The wide range makes an accidental match very unlikely.
  EXPECT_EQ(a(1000000), b(1000000));
}

}  // namespace
