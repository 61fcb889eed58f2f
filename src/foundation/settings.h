#pragma once
// GRAXIANS.INI: the module's settings file, its parser, the engine programs' reader and the
// editor's reader and writer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io_error.h"

namespace platform {
class Clock;
class Random;
struct FileAccess;
}  // namespace platform

namespace foundation {

inline constexpr std::string_view kSettingsFileName = "GRAXIANS.INI";

// Used when the file has no EmpirePassword (or an empty one). Operators should set their own.
inline constexpr std::string_view kDefaultEmpirePassword = "GRAXIANS";
inline constexpr std::size_t kEmpirePasswordLength = 8;
inline constexpr std::size_t kPathToTWLength = 79;

// Dated backups of the game's and the module's files kept before a run that writes them;
// 0 turns them off. A value that is absent, not a number or negative keeps the default, so
// that only a deliberate 0 stops them; more than the most are the most.
inline constexpr std::uint16_t kDefaultBackupsToKeep = 7;
inline constexpr std::uint16_t kMostBackupsToKeep = 999;

// The bulletin's name when the file has no BulletinFile; a BulletinFile that is there and
// empty turns the bulletin off.
inline constexpr std::string_view kDefaultBulletinFile = "GRAXNEWS";

// DroppedFighterMode codes.
inline constexpr std::uint8_t kFighterModeDefensive = 0;
inline constexpr std::uint8_t kFighterModeToll = 1;
inline constexpr std::uint8_t kFighterModeOffensive = 2;

// The engine programs' settings. Initialised to the built-in values, which stand when the
// file cannot be opened at all.
struct ModuleSettings {
  std::string PathToTW;  // at most 79 characters

  std::int32_t InitialPlanetColonists = 10000;
  std::int32_t InitialPlanetFuelOre = 10000;
  std::int32_t InitialPlanetOrganics = 10000;
  std::int32_t InitialPlanetEquipment = 10000;
  std::int32_t InitialPlanetFighters = 10000;
  std::int32_t InitialCitadelCredits = 100000;
  std::uint8_t InitialPlanetCitadel = 7;
  std::int32_t InitialPlanetShieldLevel = 50000;

  std::int32_t RestockPlanetColonists = 1000;
  std::int32_t RestockPlanetFuelOre = 1000;
  std::int32_t RestockPlanetOrganics = 1000;
  std::int32_t RestockPlanetEquipment = 1000;
  std::int32_t RestockPlanetFighters = 1000;
  std::int32_t RestockPlanetShields = 5000;

  std::int32_t InitialHomeSectorFighters = 100000;
  std::uint8_t InitialHomeSectorArmids = 250;
  std::uint8_t InitialHomeSectorLimpets = 250;
  std::int32_t RestockHomeSectorFighters = 10000;
  std::uint8_t RestockHomeSectorArmids = 250;
  std::uint8_t RestockHomeSectorLimpets = 250;

  std::int32_t InitialTerritorialFighters = 1000;
  std::uint8_t InitialTerritorialArmids = 250;
  std::uint8_t InitialTerritorialLimpets = 250;
  std::int32_t RestockTerritorialFighters = 1000;
  std::uint8_t RestockTerritorialArmids = 250;
  std::uint8_t RestockTerritorialLimpets = 250;

  std::int32_t InitialNeutralZoneFighters = 1000;
  std::uint8_t InitialNeutralZoneArmids = 250;
  std::uint8_t InitialNeutralZoneLimpets = 250;
  std::int32_t RestockNeutralZoneFighters = 1000;
  std::uint8_t RestockNeutralZoneArmids = 250;
  std::uint8_t RestockNeutralZoneLimpets = 250;

  bool AllowClaimPlanets = true;
  bool AllowDestroyPlanets = false;
  bool AllowPhotons = true;
  bool AllowMineDisruptors = true;
  bool AllowPortDestruction = true;
  std::uint8_t DestroyPortOdds = 3;
  std::uint8_t FindCloakedPlayerOdds = 3;
  bool UseDeathDelay = true;

  bool AllowNewPlanets = true;
  std::uint8_t PlanetCreationOdds = 18;
  bool AllowTerritoryExpansion = true;
  bool AllowCitadelUpgrades = true;
  bool AllowFighterMineDrop = true;
  std::uint8_t FighterDropOdds = 20;
  // 32-bit like the editor's field, so every value the editor accepts reaches the engine.
  std::int32_t MaxFightersToDrop = 100;
  std::uint8_t DroppedFighterMode = kFighterModeOffensive;
  std::uint8_t MineDropOdds = 15;
  std::uint8_t MaxMinesToDrop = 10;

  std::uint8_t InitialShipClass = 10;
  std::uint8_t BestShipClass = 16;

  bool KillMessages = true;
  bool AllowFedSpace = true;
  bool EnableSound = true;
  // Built-in days: the daily run plays on Fridays only and restocks every day; RunToday
  // depends on the date, so SetBuiltInDays (which ReadSettings applies when the file cannot
  // be read) sets it.
  bool RunToday = false;
  bool RestockToday = true;
  std::uint16_t TurnsPerDay = 100;

  bool EnableLogging = true;
  bool ANSIInLog = true;
  // The players' bulletin's file name without its .ANS / .TXT; empty: no bulletin.
  std::string BulletinFile = std::string(kDefaultBulletinFile);
  std::uint8_t AllowAllToPlay = 6;
  bool EnableTimeSlices = false;
  bool EnablePathCalculations = true;

  // Password of the empire corporation and its ships, at most 8 characters.
  std::string EmpirePassword = std::string(kDefaultEmpirePassword);
  std::uint16_t BackupsToKeep = kDefaultBackupsToKeep;

  bool operator==(const ModuleSettings&) const = default;
};

// The editor's copy: numbers in the editor's widths, booleans as one letter ("Y"/"N", or
// empty), DroppedFighterMode as read (only its first letter counts), the day strings as text
// of up to 7 characters. Initialised to the editor defaults (what a first save writes).
struct EditorSettings {
  std::string PathToTW;

  std::int32_t InitialPlanetFuelOre = 1000000;
  std::int32_t InitialPlanetOrganics = 1000000;
  std::int32_t InitialPlanetEquipment = 1000000;
  std::int32_t InitialPlanetFighters = 1000000;
  std::int32_t InitialPlanetColonists = 1000000;
  std::uint8_t InitialPlanetCitadel = 6;
  std::int32_t InitialCitadelCredits = 1000000;
  std::int32_t InitialPlanetShieldLevel = 50000;
  std::int32_t RestockPlanetFuelOre = 1000000;
  std::int32_t RestockPlanetOrganics = 1000000;
  std::int32_t RestockPlanetEquipment = 1000000;
  std::int32_t RestockPlanetFighters = 1000000;
  std::int32_t RestockPlanetColonists = 1000000;
  std::int32_t RestockPlanetShields = 5000;

  std::int32_t InitialHomeSectorFighters = 1000000;
  std::uint8_t InitialHomeSectorArmids = 250;
  std::uint8_t InitialHomeSectorLimpets = 250;
  std::int32_t RestockHomeSectorFighters = 1000000;
  std::uint8_t RestockHomeSectorArmids = 250;
  std::uint8_t RestockHomeSectorLimpets = 250;

  std::int32_t InitialTerritorialFighters = 1000000;
  std::uint8_t InitialTerritorialArmids = 250;
  std::uint8_t InitialTerritorialLimpets = 250;
  std::int32_t RestockTerritorialFighters = 1000000;
  std::uint8_t RestockTerritorialArmids = 250;
  std::uint8_t RestockTerritorialLimpets = 250;

  std::int32_t InitialNeutralZoneFighters = 0;
  std::uint8_t InitialNeutralZoneArmids = 0;
  std::uint8_t InitialNeutralZoneLimpets = 250;
  std::int32_t RestockNeutralZoneFighters = 0;
  std::uint8_t RestockNeutralZoneArmids = 0;
  std::uint8_t RestockNeutralZoneLimpets = 250;

  std::string AllowClaimPlanets = "Y";
  std::string AllowDestroyPlanets = "N";
  std::string AllowPhotons = "Y";
  std::string AllowMineDisruptors = "Y";
  std::string AllowPortDestruction = "Y";
  std::uint8_t DestroyPortOdds = 10;
  std::uint8_t FindCloakedPlayerOdds = 10;
  std::string UseDeathDelay = "Y";

  std::string AllowNewPlanets = "Y";
  std::uint8_t PlanetCreationOdds = 15;
  std::string AllowTerritoryExpansion = "Y";
  std::string AllowCitadelUpgrades = "Y";
  std::string AllowFighterMineDrop = "Y";
  std::uint8_t FighterDropOdds = 20;
  std::int32_t MaxFightersToDrop = 250;
  std::string DroppedFighterMode = "O";
  std::uint8_t MineDropOdds = 18;
  std::uint8_t MaxMinesToDrop = 20;

  std::uint8_t InitialShipClass = 10;
  std::uint8_t BestShipClass = 16;

  std::string EnableLogging = "Y";
  std::string ANSIInLog = "Y";
  std::string BulletinFile = std::string(kDefaultBulletinFile);

  std::string KillMessages = "Y";
  std::uint8_t AllowAllToPlay = 6;
  std::string AllowFedSpace = "Y";
  std::string EnableSound = "Y";
  std::string DaysToRun = "1234567";
  std::string DaysToRestock = "1234567";
  std::uint16_t TurnsPerDay = 250;
  std::string EnableTimeSlices = "N";
  std::string EnablePathCalculations = "Y";
  std::string EmpirePassword = std::string(kDefaultEmpirePassword);
  std::uint16_t BackupsToKeep = kDefaultBackupsToKeep;

  bool operator==(const EditorSettings&) const = default;
};

// Value encodings of the file; a number reads as base::TextToLong reads it.
bool IniParseBool(std::string_view value);

// The parser: one file, a current section, key and value. The file's lines are held as read
// (each cut to 255 characters); every lookup rescans from the first line.
class IniFile {
 public:
  // With plainFileOnly, a name that is not a regular file (a pipe, a device, a directory)
  // counts as a file that cannot be opened.
  bool IniOpen(const std::filesystem::path& name, bool plainFileOnly = false);
  void IniClose();
  bool IsOpen() const { return open_; }

  static bool IniIsSection(std::string_view line);
  bool IniFindSection(std::string_view name);
  bool IniFindKey(std::string_view key);
  // The value of key in section (or after it), blanks trimmed; empty when not found.
  std::string IniGetValue(std::string_view section, std::string_view key);
  // The same in the case it was written in (the value above is upper-cased).
  std::string IniGetText(std::string_view section, std::string_view key);
  // Whether the key is there at all (with a value or without).
  bool IniHasKey(std::string_view section, std::string_view key);

  const std::string& Section() const { return section_; }
  const std::string& Key() const { return key_; }
  const std::string& Value() const { return value_; }

 private:
  bool open_ = false;
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
  std::string section_ = "GLOBAL";
  std::string key_;
  std::string value_;
  std::string text_;  // value_ as written
};

// The writer side: CR LF lines.
class IniWriter {
 public:
  ~IniWriter();
  // With like, the new file gets its permissions and owner before anything is written;
  // without, it is private (mode 0600).
  bool IniCreate(const std::filesystem::path& name, const platform::FileAccess* like = nullptr);
  // An empty line, then "[" + name + "]".
  bool IniWriteSection(std::string_view name);
  // key (blanks removed) + "=" + value (trimmed).
  bool IniWriteKey(std::string_view key, std::string_view value);
  // Puts the file on the disk and closes it; false when any write, the flush or the close
  // failed.
  bool IniClose();
  // The DOS error number of the first step that failed, 0 while none did.
  int Error() const { return error_; }

 private:
  void Failed(platform::IoOp op);

  std::FILE* file_ = nullptr;
  bool ok_ = true;
  int error_ = 0;
};

// Status lines of the engine reader, screen only (the frame passes WriteStatus(text, true,
// false) of the console).
class SettingsStatus {
 public:
  virtual ~SettingsStatus() = default;
  virtual void Line(std::string_view text) = 0;
};

// The editor's windows around loading and saving.
class SettingsWindows {
 public:
  virtual ~SettingsWindows() = default;
  // A timed message window (beep, DelayKey(5000)).
  virtual void Message(std::string_view text) = 0;
  virtual void OpenStatus(std::string_view text) = 0;
  virtual void CloseStatus() = 0;
};

// Weekday of the clock's date: 1 = Sunday ... 7 = Saturday.
int TodayWeekDay(const platform::Clock& clock);

// A day string ("R", or weekday digits) decided for today: "R" draws Random(100) + 1 <= 50;
// otherwise whether today's weekday digit occurs in it.
bool DecideDay(std::string_view days, const platform::Clock& clock, platform::Random& random);

// What the daily run sets before reading the file: RunToday on Fridays, RestockToday true.
void SetBuiltInDays(ModuleSettings& settings, const platform::Clock& clock);

// Reads <workDir>/GRAXIANS.INI into settings. False when the file cannot be opened or read:
// the other values are left untouched and the day flags take the built-in days
// (SetBuiltInDays).
bool ReadSettings(ModuleSettings& settings, const std::filesystem::path& workDir,
                  const platform::Clock& clock, platform::Random& random, SettingsStatus& status);
// The same with the status lines handed to a function.
bool ReadSettings(ModuleSettings& settings, const std::filesystem::path& workDir,
                  const platform::Clock& clock, platform::Random& random,
                  const std::function<void(std::string_view)>& statusLine);

// The editor's reader. Long-form booleans load as "Y" or "N" by their meaning, so a save
// keeps them. False (settings untouched) when the file cannot be opened.
bool LoadSettings(EditorSettings& settings, const std::filesystem::path& workDir,
                  SettingsWindows& windows);

// "GRAXIANS.000" ... "GRAXIANS.998": the first free name; "GRAXIANS.999" when all exist.
std::filesystem::path BackupName(const std::filesystem::path& workDir);

// The editor's writer: keeps an existing file under its backup name, writes a complete new file
// beside it, puts it on the disk and renames it into place. False when the new file could not
// be created, written or put in place; GRAXIANS.INI is then the previous one, and `error`
// (when given) holds the DOS error number of what failed.
bool SaveSettings(const EditorSettings& settings, const std::filesystem::path& workDir,
                  SettingsWindows& windows, int* error = nullptr);

}  // namespace foundation
