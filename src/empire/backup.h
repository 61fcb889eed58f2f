#pragma once
// Backups before a run that writes the game's files: every host file and the module's files
// are copied into a dated folder of GRAXBACK in the module directory, with a RESTORE.TXT whose
// commands put each file back; the newest BackupsToKeep folders stay. A folder is built under
// a name of its own, put on the disk and only then renamed to its dated name, so a folder of
// that name is always a whole backup.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace foundation {
struct EngineContext;
}

namespace empire {

inline constexpr std::string_view kBackupFolder = "GRAXBACK";
// The host files go into this folder of a backup, the module files beside it.
inline constexpr std::string_view kBackupGameFolder = "game";
inline constexpr std::string_view kRestoreNotes = "RESTORE.TXT";
// A backup being made is named so; one a run left unfinished is removed by the next backup.
inline constexpr std::string_view kUnfinishedPrefix = "unfinished-";
// The program whose backup is the universe before the empire came.
inline constexpr std::string_view kInstallerProgram = "graxinst";

// What a kept module file is there for: to go back with the game's files when the backup is
// restored, or to be read (the log: a restore keeps the record of the runs since).
enum class KeptFor { Restore, Reading };
struct ModuleFileToKeep {
  std::string_view name;
  KeptFor keptFor;
};
// The module's files a backup holds beside the host files: those a run may change, and the
// log. Not the settings, which no engine writes.
std::span<const ModuleFileToKeep> ModuleFilesToKeep();

// One file of the module or of the game as found by its DOS name. `path` is where it is, or
// where it would be created when `exists` is false.
struct KeptFile {
  std::string_view name;  // the DOS name, e.g. "TWUSER.DAT"
  std::filesystem::path path;
  bool exists = false;
  bool game = false;           // a host file (else a module file)
  std::size_t recordSize = 0;  // of a host file
  KeptFor keptFor = KeptFor::Restore;
};

// Every host file of the set (in `hostDirectory`, the PathToTW directory as the host layer
// uses it) and every module file of ModuleFilesToKeep, found in `moduleDir`. Entries that
// are there but are no regular file are left out: they can be neither copied nor restored.
std::vector<KeptFile> FindKeptFiles(const std::filesystem::path& moduleDir,
                                    std::string_view hostDirectory);

// The rollback journal SQLite keeps beside a database `file`. A run killed in the middle of a
// commit leaves it hot (not empty) and the file half written; the next open rolls the file
// back with it. So the two go together wherever the file is copied to or restored from.
std::filesystem::path JournalOf(const std::filesystem::path& file);
bool HasHotJournal(const std::filesystem::path& file);

// "2026-12-22T13-07-00-01-graxians": the time, the backup's number within that second (two
// digits), the program. Names of one second then sort as they were made, in any ls.
std::string BackupFolderName(const platform::DateTime& at, int sequence, std::string_view program);

// What sorts a backup folder's name: its time text and sequence; nothing for a name this
// module did not make. Older names, without a number for the first of a second
// ("2026-12-22T13-07-00-graxians") or with one of any width ("...-00-2-graxturn"), are read
// as well: they stay backups and rotate with the new ones.
struct BackupStamp {
  std::string time;
  int sequence = 1;
  std::string program;
  auto operator<=>(const BackupStamp&) const = default;
};
std::optional<BackupStamp> ParseBackupFolderName(std::string_view name);

struct BackupResult {
  std::filesystem::path folder;         // the new backup (relative to the module directory)
  int error = 0;                        // a DOS error number; 0 when the backup was made
  std::string operation;                // what failed, for the report
  std::vector<std::string> notRemoved;  // old backups that could not be removed
};

// Removes what an unfinished backup left, makes one backup and then removes the oldest until
// `keep` remain. The newest backup of the installer counts for none and stays while the empire
// it made way for is installed (GRAXIANS.UI is there): restoring it is the way back to the
// universe without the empire. On failure the partial folder is removed again and no old one
// is touched.
BackupResult MakeBackup(const std::filesystem::path& moduleDir, std::string_view hostDirectory,
                        std::string_view program, const platform::DateTime& at, int keep);

// The point from which a program writes the game's files, which it has opened and checked:
// the backup with its status line (screen and log), or the error report and exit code
// foundation::kBackupFailedExit before anything is written (no backup when BackupsToKeep is 0);
// then the game day that ReadConfig filled in goes to TWCFIG.DAT (exit code 1 when it cannot).
void BackUpBeforeWriting(foundation::EngineContext& ctx, std::string_view program);

}  // namespace empire
