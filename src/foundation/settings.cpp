/*
 * Reads and writes GRAXIANS.INI for two kinds of user: ReadSettings fills the engines'
 * ModuleSettings, while LoadSettings and SaveSettings serve the editor's EditorSettings. All three
 * walk the one key table in ForEachKey, whose callback gets a member pointer for each side and
 * picks the conversion from the field's type and the key's kind. Reading goes through IniFile,
 * which keeps the file as lines with a position that each lookup rewinds. Writing goes through
 * IniWriter into a new file, which takes the old one's name only after it was closed without an
 * error.
 */
#include "foundation/settings.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <type_traits>

#include "base/colours.h"
#include "base/text.h"
#include "platform/clock.h"
#include "platform/country.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "platform/plain_files.h"
#include "platform/random.h"

namespace foundation {

using base::Green;
using base::LightRed;
using base::TextToLong;

namespace {

// Characters kept of each line read; IniOpen drops the rest.
constexpr std::size_t kLineLength = 255;
// Room for one digit for each day of the week.
constexpr std::size_t kDaysLength = 7;

// Only the space counts as a blank in this file.
std::string TrimBlanks(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  // A text of blanks only ends with b equal to e and gives an empty string.
  return std::string(s.substr(b, e - b));
}

// Takes out inner spaces too: "1 0" becomes "10".
std::string RemoveSpaces(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

std::string Cut(std::string_view s, std::size_t n) {
  return std::string(s.substr(0, n));
}

// Tells apart what the field type cannot: the editor keeps switches, days, the fighter mode and
// the password all as strings, yet each is read or written in its own way.
enum class Kind { Path, Number, Bool, Mode, Days, Password, Backups, Bulletin };

// Every key in the order the writer writes it: (section, key, kind, engine field, editor
// field). Fields the engine handles by hand are nullptr on its side.
template <class F>
void ForEachKey(F&& f) {
// The key's name in the file is the member's own name, spelled out by the preprocessor. Renaming a
// member in both structs therefore also renames the key, and the old files no longer supply it.
#define GRAX_KEY(section, kind, key) \
  f(section, #key, Kind::kind, &ModuleSettings::key, &EditorSettings::key)
  // Keys of one section have to stay next to each other in this table, because SaveSettings writes
  // a header each time the section differs from that of the key before.
  f("GLOBAL", "PathToTW", Kind::Path, nullptr, &EditorSettings::PathToTW);
  GRAX_KEY("PLANETS", Number, InitialPlanetFuelOre);
  GRAX_KEY("PLANETS", Number, InitialPlanetOrganics);
  GRAX_KEY("PLANETS", Number, InitialPlanetEquipment);
  GRAX_KEY("PLANETS", Number, InitialPlanetFighters);
  GRAX_KEY("PLANETS", Number, InitialPlanetColonists);
  GRAX_KEY("PLANETS", Number, InitialPlanetCitadel);
  GRAX_KEY("PLANETS", Number, InitialCitadelCredits);
  GRAX_KEY("PLANETS", Number, InitialPlanetShieldLevel);
  GRAX_KEY("PLANETS", Number, RestockPlanetFuelOre);
  GRAX_KEY("PLANETS", Number, RestockPlanetOrganics);
  GRAX_KEY("PLANETS", Number, RestockPlanetEquipment);
  GRAX_KEY("PLANETS", Number, RestockPlanetFighters);
  GRAX_KEY("PLANETS", Number, RestockPlanetColonists);
  GRAX_KEY("PLANETS", Number, RestockPlanetShields);
  GRAX_KEY("HOME SECTOR", Number, InitialHomeSectorFighters);
  GRAX_KEY("HOME SECTOR", Number, InitialHomeSectorArmids);
  GRAX_KEY("HOME SECTOR", Number, InitialHomeSectorLimpets);
  GRAX_KEY("HOME SECTOR", Number, RestockHomeSectorFighters);
  GRAX_KEY("HOME SECTOR", Number, RestockHomeSectorArmids);
  GRAX_KEY("HOME SECTOR", Number, RestockHomeSectorLimpets);
  GRAX_KEY("TERRITORIAL", Number, InitialTerritorialFighters);
  GRAX_KEY("TERRITORIAL", Number, InitialTerritorialArmids);
  GRAX_KEY("TERRITORIAL", Number, InitialTerritorialLimpets);
  GRAX_KEY("TERRITORIAL", Number, RestockTerritorialFighters);
  GRAX_KEY("TERRITORIAL", Number, RestockTerritorialArmids);
  GRAX_KEY("TERRITORIAL", Number, RestockTerritorialLimpets);
  GRAX_KEY("NEUTRAL ZONE", Number, InitialNeutralZoneFighters);
  GRAX_KEY("NEUTRAL ZONE", Number, InitialNeutralZoneArmids);
  GRAX_KEY("NEUTRAL ZONE", Number, InitialNeutralZoneLimpets);
  GRAX_KEY("NEUTRAL ZONE", Number, RestockNeutralZoneFighters);
  GRAX_KEY("NEUTRAL ZONE", Number, RestockNeutralZoneArmids);
  GRAX_KEY("NEUTRAL ZONE", Number, RestockNeutralZoneLimpets);
  GRAX_KEY("ATTACK", Bool, AllowClaimPlanets);
  GRAX_KEY("ATTACK", Bool, AllowDestroyPlanets);
  GRAX_KEY("ATTACK", Bool, AllowPhotons);
  GRAX_KEY("ATTACK", Bool, AllowMineDisruptors);
  GRAX_KEY("ATTACK", Bool, AllowPortDestruction);
  GRAX_KEY("ATTACK", Number, DestroyPortOdds);
  GRAX_KEY("ATTACK", Number, FindCloakedPlayerOdds);
  GRAX_KEY("ATTACK", Bool, UseDeathDelay);
  GRAX_KEY("ADVANCEMENT", Bool, AllowNewPlanets);
  GRAX_KEY("ADVANCEMENT", Number, PlanetCreationOdds);
  GRAX_KEY("ADVANCEMENT", Bool, AllowTerritoryExpansion);
  GRAX_KEY("ADVANCEMENT", Bool, AllowCitadelUpgrades);
  GRAX_KEY("ADVANCEMENT", Bool, AllowFighterMineDrop);
  GRAX_KEY("ADVANCEMENT", Number, FighterDropOdds);
  GRAX_KEY("ADVANCEMENT", Number, MaxFightersToDrop);
  f("ADVANCEMENT", "DroppedFighterMode", Kind::Mode, nullptr, &EditorSettings::DroppedFighterMode);
  GRAX_KEY("ADVANCEMENT", Number, MineDropOdds);
  GRAX_KEY("ADVANCEMENT", Number, MaxMinesToDrop);
  GRAX_KEY("SHIPS", Number, InitialShipClass);
  GRAX_KEY("SHIPS", Number, BestShipClass);
  GRAX_KEY("LOGGING", Bool, EnableLogging);
  GRAX_KEY("LOGGING", Bool, ANSIInLog);
  GRAX_KEY("LOGGING", Bulletin, BulletinFile);
  GRAX_KEY("MISCELLANEOUS", Bool, KillMessages);
  GRAX_KEY("MISCELLANEOUS", Number, AllowAllToPlay);
  GRAX_KEY("MISCELLANEOUS", Bool, AllowFedSpace);
  GRAX_KEY("MISCELLANEOUS", Bool, EnableSound);
  f("MISCELLANEOUS", "DaysToRun", Kind::Days, nullptr, &EditorSettings::DaysToRun);
  f("MISCELLANEOUS", "DaysToRestock", Kind::Days, nullptr, &EditorSettings::DaysToRestock);
  GRAX_KEY("MISCELLANEOUS", Number, TurnsPerDay);
  GRAX_KEY("MISCELLANEOUS", Bool, EnableTimeSlices);
  GRAX_KEY("MISCELLANEOUS", Bool, EnablePathCalculations);
  f("MISCELLANEOUS", "EmpirePassword", Kind::Password, nullptr, &EditorSettings::EmpirePassword);
  f("MISCELLANEOUS", "BackupsToKeep", Kind::Backups, &ModuleSettings::BackupsToKeep,
    &EditorSettings::BackupsToKeep);
#undef GRAX_KEY
}

// A number stored into a narrower field keeps its low bits.
template <class T>
T Narrow(std::int32_t v) {
  // In an unsigned 16-bit field 65537 becomes 1 and -1 becomes 65535.
  return static_cast<T>(static_cast<std::uint32_t>(v));
}

// An empty value, a minus sign or any other character that is no digit gives the default, while a
// plain 0 is kept as 0. "+ 5" is read as 5, since the spaces go before the sign is looked at.
std::uint16_t BackupsOf(std::string_view value) {
  std::string digits = RemoveSpaces(value);
  if (!digits.empty() && digits[0] == '+') digits.erase(0, 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
    return kDefaultBackupsToKeep;
  }
  std::uint32_t n = 0;
  for (char c : digits) {
    // Capped after each digit and not at the end: n never exceeds the limit before it is
    // multiplied, so a long row of digits cannot overflow and simply stays at the limit.
    n = std::min<std::uint32_t>(n * 10 + static_cast<std::uint32_t>(c - '0'), kMostBackupsToKeep);
  }
  return static_cast<std::uint16_t>(n);
}

// A missing key and an empty one both give the default password. The callers pass what IniGetValue
// returned, so the password is in upper case and without outer blanks before it is cut.
std::string PasswordOf(std::string_view value) {
  if (value.empty()) return std::string(kDefaultEmpirePassword);
  return Cut(value, kEmpirePasswordLength);
}

}  // namespace

// Whatever is not one of these words is false, the empty value of a missing key included.
bool IniParseBool(std::string_view value) {
  const std::string v = platform::UpcaseText(value);
  return v == "TRUE" || v == "YES" || v == "Y" || v == "1" || v == "ON";
}

bool IniFile::IniOpen(const std::filesystem::path& name, bool plainFileOnly) {
  // Closing first means that a failed open leaves an empty, closed reader and not the lines of an
  // earlier file.
  IniClose();
  // A settings file is a few kilobytes; the bound keeps a device such as /dev/zero from
  // being read for ever.
  constexpr std::size_t kMaxSettingsBytes = std::size_t{1} << 20;
  // A bare file name has no parent path and is looked up in the current directory.
  const std::filesystem::path dir = name.has_parent_path() ? name.parent_path() : ".";
  // The editor opens nothing but a plain file: a pipe of that name would wait for ever.
  if (plainFileOnly &&
      platform::KindOf(platform::ResolveDosPath(dir, name.filename().string()).path) !=
          platform::FileKind::Regular) {
    return false;
  }
  std::string bytes;
  if (platform::ReadDosText(dir, name.filename().string(), kMaxSettingsBytes, bytes) != 0) {
    return false;
  }
  for (const std::string& line : platform::DosTextLines(bytes)) {
    lines_.push_back(line.substr(0, kLineLength));
  }
  open_ = true;
  return true;
}

void IniFile::IniClose() {
  open_ = false;
  lines_.clear();
  pos_ = 0;
  // The same starting state as a fresh search: no key, no value, position at the first line.
  section_ = "GLOBAL";
  key_.clear();
  value_.clear();
  text_.clear();
}

// The two brackets may stand anywhere in the line. A line that passes has at least two characters,
// which the cut in IniFindSection relies on.
bool IniFile::IniIsSection(std::string_view line) {
  return line.find('[') != std::string_view::npos && line.find(']') != std::string_view::npos;
}

bool IniFile::IniFindSection(std::string_view name) {
  const std::string wanted = platform::UpcaseText(name);
  while (open_ && pos_ < lines_.size()) {
    // The position moves past the line even when it matches, so a key search that follows starts
    // below the header.
    const std::string& line = lines_[pos_++];
    if (!IniIsSection(line)) continue;
    std::string_view inner(line);
    // Drops the first and the last character, whatever they are: "[SHIPS]" gives "SHIPS", but with
    // a blank after the bracket it gives "SHIPS]" and does not match.
    inner = inner.substr(1, inner.size() - 2);  // a header has at least "[" and "]"
    if (platform::UpcaseText(inner) == wanted) {
      section_ = std::string(name);
      // Forgets the last key's value, so that a key line without "=" in this section cannot return
      // it.
      key_.clear();
      value_.clear();
      text_.clear();
      return true;
    }
  }
  return false;
}

// Searches from pos_ onward, so a section has to be found first. Letter case does not matter;
// comment lines and headers are passed over.
bool IniFile::IniFindKey(std::string_view key) {
  const std::string wanted = platform::UpcaseText(key);
  while (open_ && pos_ < lines_.size()) {
    const std::string& line = lines_[pos_++];
    const std::string upper = platform::UpcaseText(line);
    if (upper.find(wanted) == std::string::npos) continue;
    if (!line.empty() && line[0] == ';') continue;
    if (IniIsSection(line)) continue;
    key_ = std::string(key);
    // A line without "=" still counts as found, and its value stays as it was, which is empty
    // right after IniFindSection.
    if (auto eq = upper.find('='); eq != std::string::npos) {
      // The position found in the upper-case copy is used on the original line as well, so
      // UpcaseText has to keep the length. "PathToTW=c:\Tw" gives "C:\TW" as value_ and "c:\Tw" as
      // text_.
      value_ = upper.substr(eq + 1);
      text_ = line.substr(eq + 1);
    }
    return true;
  }
  return false;
}

bool IniFile::IniHasKey(std::string_view section, std::string_view key) {
  if (!open_) return false;
  // Back to the top for each question, so keys can be asked for in any order, whatever their order
  // in the file.
  pos_ = 0;
  return IniFindSection(section) && IniFindKey(key);
}

// The value comes back in upper case. An empty result may mean a closed file, a missing section, a
// missing key or a key with nothing after it; IniHasKey tells a present key from an absent one.
std::string IniFile::IniGetValue(std::string_view section, std::string_view key) {
  if (!open_) return {};
  pos_ = 0;
  if (!IniFindSection(section)) return {};
  if (!IniFindKey(key)) return {};
  return TrimBlanks(value_);
}

std::string IniFile::IniGetText(std::string_view section, std::string_view key) {
  // The call is needed for its side effect too: it moves to the key and sets text_, which the next
  // line returns as it was written.
  if (IniGetValue(section, key).empty()) return {};
  return TrimBlanks(text_);
}

// Closes without a flush to disk and without reporting an error; a caller who must know the
// outcome calls IniClose.
IniWriter::~IniWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool IniWriter::IniCreate(const std::filesystem::path& name, const platform::FileAccess* like) {
  if (file_ != nullptr) IniClose();
  // Cleared after the earlier file was closed, so Error speaks of the new file only.
  error_ = 0;
  // A new settings file is private: it holds the empire's password.
  file_ = like != nullptr ? platform::CreateLike(name, *like) : platform::CreatePrivate(name);
  if (file_ == nullptr) error_ = platform::DosErrorFromErrno(errno, platform::IoOp::Create);
  ok_ = file_ != nullptr;
  return ok_;
}

void IniWriter::Failed(platform::IoOp op) {
  // The first error is the one kept; later ones often just follow from it. ok_ stays false until
  // the next IniCreate.
  if (error_ == 0) error_ = platform::DosErrorFromErrno(errno, op);
  ok_ = false;
}

namespace {
bool WriteLine(std::FILE* f, std::string_view text) {
  if (f == nullptr) return false;
  // The stream is buffered, so a full disk may not show here but only at the flush in IniClose.
  return std::fwrite(text.data(), 1, text.size(), f) == text.size() &&
         std::fwrite("\r\n", 1, 2, f) == 2;
}
}  // namespace

bool IniWriter::IniWriteSection(std::string_view name) {
  // An empty line goes before each header, so a file that starts with a section starts with a
  // blank line.
  bool ok = WriteLine(file_, "") && WriteLine(file_, "[" + std::string(name) + "]");
  if (!ok) Failed(platform::IoOp::Write);
  return ok;
}

bool IniWriter::IniWriteKey(std::string_view key, std::string_view value) {
  // The key loses its inner spaces, the value only its outer ones.
  bool ok = WriteLine(file_, RemoveSpaces(key) + "=" + TrimBlanks(value));
  if (!ok) Failed(platform::IoOp::Write);
  return ok;
}

bool IniWriter::IniClose() {
  if (file_ == nullptr) return false;
  // On the disk before it counts as written.
  if (!platform::FlushToDisk(file_)) Failed(platform::IoOp::Sync);
  // Closed even when the flush failed, so the stream is not leaked.
  if (std::fclose(file_) != 0) Failed(platform::IoOp::Close);
  file_ = nullptr;
  // Stands for the whole file: one failed write, flush or close makes it false. SaveSettings
  // relies on this and does not look at the result of each write.
  return ok_;
}

int TodayWeekDay(const platform::Clock& clock) {
  const platform::DateTime now = clock.Now();
  const std::chrono::year_month_day ymd{std::chrono::year{now.year},
                                        std::chrono::month{static_cast<unsigned>(now.month)},
                                        std::chrono::day{static_cast<unsigned>(now.day)}};
  const std::chrono::weekday wd{std::chrono::sys_days{ymd}};
  // The library counts from Sunday as 0 to Saturday as 6, the settings from 1 to 7: a Friday is 5
  // there and 6 here.
  return static_cast<int>(wd.c_encoding()) + 1;
}

bool DecideDay(std::string_view days, const platform::Clock& clock, platform::Random& random) {
  // Only a value of exactly "R" draws a number. A draw from 0 to 99 says yes for 0 to 49, half of
  // the cases.
  if (days == "R") return random(100) + 1 <= 50;
  const char digit = static_cast<char>('0' + TodayWeekDay(clock));
  // "246" says yes on a Friday, which is day 6, and no on a Sunday, day 1. An empty string never
  // says yes.
  return days.find(digit) != std::string_view::npos;
}

void SetBuiltInDays(ModuleSettings& settings, const platform::Clock& clock) {
  // Day 6 is Friday.
  settings.RunToday = TodayWeekDay(clock) == 6;
  settings.RestockToday = true;
}

bool ReadSettings(ModuleSettings& settings, const std::filesystem::path& workDir,
                  const platform::Clock& clock, platform::Random& random, SettingsStatus& status) {
  IniFile ini;
  if (!ini.IniOpen(workDir / kSettingsFileName)) {
    status.Line(LightRed() + "\xAF  Error reading " + std::string(kSettingsFileName) +
                "; Re-run Config Program...");
    // The built-in day strings stand: every program gets them, not only one that set them
    // beforehand.
    SetBuiltInDays(settings, clock);
    return false;
  }
  status.Line(Green() + "\xAF  Reading " + std::string(kSettingsFileName) + "...");
  std::string runDays;
  std::string restockDays;
  ForEachKey(
      [&](std::string_view section, std::string_view key, Kind kind, auto engine, auto /*editor*/) {
        // Trimmed and in upper case, which is why the letters and words below are compared in
        // upper case only.
        const std::string v = ini.IniGetValue(section, key);
        // Has to be decided at compile time: with nullptr in place of a member pointer, the other
        // branch would not compile.
        if constexpr (std::is_same_v<decltype(engine), std::nullptr_t>) {
          switch (kind) {
            case Kind::Path:
              // As written: reports name the directory as the sysop wrote it, and a
              // directory is found in any case anyway.
              settings.PathToTW = Cut(ini.IniGetText(section, key), kPathToTWLength);
              break;
            case Kind::Mode:
              // A missing key or another first letter leaves the mode that the caller had set.
              if (!v.empty()) {
                if (v[0] == 'D') settings.DroppedFighterMode = kFighterModeDefensive;
                if (v[0] == 'T') settings.DroppedFighterMode = kFighterModeToll;
                if (v[0] == 'O') settings.DroppedFighterMode = kFighterModeOffensive;
              }
              break;
            case Kind::Days:
              (key == "DaysToRun" ? runDays : restockDays) = v;
              break;
            case Kind::Password:
              settings.EmpirePassword = PasswordOf(v);
              break;
            default:
              break;
          }
        } else {
          using T = std::remove_cvref_t<decltype(settings.*engine)>;
          if constexpr (std::is_same_v<T, std::string>) {
            // Only a key that is there can turn the bulletin off.
            if (ini.IniHasKey(section, key)) settings.*engine = v;
          } else if constexpr (std::is_same_v<T, bool>) {
            // Unlike the bulletin above, a missing switch does not keep its earlier value: it
            // becomes false.
            settings.*engine = IniParseBool(v);
          } else if (kind == Kind::Backups) {
            settings.*engine = static_cast<T>(BackupsOf(v));
          } else {
            // A missing key hands TextToLong an empty text; the field is overwritten in any case.
            settings.*engine = Narrow<T>(TextToLong(v));
          }
        }
      });
  // Run day before restock day: when both are "R" each draws its own number, and swapping the
  // lines would swap the draws.
  settings.RunToday = DecideDay(runDays, clock, random);
  settings.RestockToday = DecideDay(restockDays, clock, random);
  ini.IniClose();
  return true;
}

bool ReadSettings(ModuleSettings& settings, const std::filesystem::path& workDir,
                  const platform::Clock& clock, platform::Random& random,
                  const std::function<void(std::string_view)>& statusLine) {
  // Wraps the function so that both overloads share one reader. It only refers to statusLine,
  // which outlives it as it is used within this call alone; an empty function makes the status
  // lines vanish.
  struct Adapter : SettingsStatus {
    const std::function<void(std::string_view)>& f;
    explicit Adapter(const std::function<void(std::string_view)>& fn) : f(fn) {}
    void Line(std::string_view text) override {
      if (f) f(text);
    }
  } adapter(statusLine);
  return ReadSettings(settings, workDir, clock, random, adapter);
}

bool LoadSettings(EditorSettings& settings, const std::filesystem::path& workDir,
                  SettingsWindows& windows) {
  IniFile ini;
  // The operator's own file only: a pipe or a device of that name would hold the editor.
  if (!ini.IniOpen(workDir / kSettingsFileName, true)) {
    // The settings have not been touched at this point, so the values the caller put there stay.
    windows.Message(" Unable to Open GRAXIANS.INI, default values will be used. ");
    return false;
  }
  windows.OpenStatus(" Reading GRAXIANS.INI, Please Wait. ");
  ForEachKey(
      [&](std::string_view section, std::string_view key, Kind kind, auto /*engine*/, auto editor) {
        const std::string v = ini.IniGetValue(section, key);
        using T = std::remove_cvref_t<decltype(settings.*editor)>;
        // The editor's types decide here: its switches, days and fighter mode are text and take
        // the first branch, where the engines have flags and numbers.
        if constexpr (std::is_same_v<T, std::string>) {
          switch (kind) {
            case Kind::Bool:
              // By meaning, not by first letter: "TRUE" or "ON" must not come back as "T"/"O".
              settings.*editor = v.empty() ? "" : (IniParseBool(v) ? "Y" : "N");
              break;
            case Kind::Days:
              settings.*editor = Cut(v, kDaysLength);
              break;
            case Kind::Password:
              settings.*editor = PasswordOf(v);
              break;
            case Kind::Bulletin:
              // A key that is present but empty clears the name, while an absent key keeps the one
              // already set.
              if (ini.IniHasKey(section, key)) settings.*editor = v;
              break;
            default:  // path, fighter mode: as read
              settings.*editor = v;
              break;
          }
        } else if (kind == Kind::Backups) {
          settings.*editor = static_cast<T>(BackupsOf(v));
        } else {
          settings.*editor = Narrow<T>(TextToLong(v));
        }
      });
  windows.CloseStatus();
  return true;
}

// Gives the first free name from GRAXIANS.000 to GRAXIANS.998. When all are in use it returns
// GRAXIANS.999 without looking whether that exists, so the caller has to check.
std::filesystem::path BackupName(const std::filesystem::path& workDir) {
  for (int n = 0; n <= 998; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "GRAXIANS.%03d", n);
    std::error_code ec;
    if (!std::filesystem::exists(workDir / name, ec)) return workDir / name;
  }
  return workDir / "GRAXIANS.999";
}

bool SaveSettings(const EditorSettings& settings, const std::filesystem::path& workDir,
                  SettingsWindows& windows, int* error) {
  int ignored = 0;
  // Lets the code below set the error number without asking each time whether the caller wants it.
  int& failure = error != nullptr ? *error : ignored;
  failure = 0;
  // The file the programs read, in whatever case it was written; a new one is upper case.
  const std::filesystem::path file = platform::ResolveDosPath(workDir, kSettingsFileName).path;
  // In the same directory as the old file, since a rename cannot cross from one file system to
  // another.
  const std::filesystem::path fresh = file.string() + std::string(platform::kNewFileSuffix);
  std::error_code ec;
  // The new file keeps the old one's access (it holds the empire password). Only a regular
  // file is backed up and replaced; a pipe, a device or a directory stays as it is.
  platform::FileAccess access;
  const platform::FileKind kind = platform::KindOf(file, &access);
  if (kind == platform::FileKind::Other) {
    failure = platform::kAccessDenied;
    windows.Message(" Unable to create GRAXIANS.INI. ");
    return false;
  }
  if (kind == platform::FileKind::Regular) {
    // The backup is a second name for the old file (a copy where the file system has none),
    // so GRAXIANS.INI itself is never missing and a full disk still gets its backup. An
    // existing backup is never replaced: without a free name the old file is just replaced.
    const std::filesystem::path backup = BackupName(workDir);
    // False only when the last name, GRAXIANS.999, is taken as well.
    if (!std::filesystem::exists(backup, ec)) {
      // Works as a backup only because the new settings go into a file of their own: the rename
      // below moves the name, and the old contents live on under the backup's name. Writing into
      // the old file would change both.
      std::filesystem::create_hard_link(file, backup, ec);
      if (ec) platform::CopyFileTo(file, backup);
    }
  }
  // The new file is written whole beside the old one and then put in its place: a failed
  // write leaves the previous settings in force, never a file cut short.
  IniWriter out;
  // Without an old file there is no access to copy, and IniCreate then makes a private file.
  if (!out.IniCreate(fresh, kind == platform::FileKind::Regular ? &access : nullptr)) {
    failure = out.Error();
    windows.Message(" Unable to create GRAXIANS.INI. ");
    return false;
  }
  windows.OpenStatus(" Writing GRAXIANS.INI, Please Wait. ");
  std::string_view current;
  ForEachKey(
      [&](std::string_view section, std::string_view key, Kind kind, auto /*engine*/, auto editor) {
        // The view may be kept between calls, as the section names are string literals in
        // ForEachKey.
        if (section != current) {
          out.IniWriteSection(section);
          current = section;
        }
        using T = std::remove_cvref_t<decltype(settings.*editor)>;
        if constexpr (std::is_same_v<T, std::string>) {
          const std::string& v = settings.*editor;
          if (kind == Kind::Mode) {
            // An empty mode, or another first letter, writes no key at all.
            const char c = v.empty() ? '\0' : v[0];
            if (c == 'O') out.IniWriteKey(key, "OFFENSIVE");
            if (c == 'D') out.IniWriteKey(key, "DEFENSIVE");
            if (c == 'T') out.IniWriteKey(key, "TOLL");
          } else {
            out.IniWriteKey(key, v);
          }
        } else {
          out.IniWriteKey(key, std::to_string(static_cast<long long>(settings.*editor)));
        }
      });
  // Must come before the rename: only now are the buffered lines written out and the errors of all
  // writes known.
  bool ok = out.IniClose();
  failure = out.Error();
  if (ok) {
    // Takes the place of the old file in one step on a POSIX system, so a reader finds either the
    // old settings or the new ones, never a mixture.
    std::filesystem::rename(fresh, file, ec);
    ok = !ec;
    if (ec) failure = platform::DosErrorFromErrno(ec.value(), platform::IoOp::Rename);
  }
  windows.CloseStatus();
  if (!ok) {
    windows.Message(" Unable to create GRAXIANS.INI. ");
    // The unfinished file is removed after failure was set, so an error here does not hide the
    // real one.
    std::filesystem::remove(fresh, ec);
    return false;
  }
  // The rename is a change to the directory, which the flush of the file itself does not cover.
  platform::SyncDirectory(file.parent_path());
  return true;
}

}  // namespace foundation
