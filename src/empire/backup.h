#pragma once
// Backups before a run that writes the game's files: every host file and the module files a
// run may change are copied into a dated folder of GRAXBACK in the module directory, with a
// RESTORE.TXT that says where each file goes back; the newest BackupsToKeep folders stay.
#include <cstdint>
#include <filesystem>
#include <optional>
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

// The module's files a run may change; not the settings, which no engine writes, nor the log.
std::vector<std::string_view> ModuleFilesToKeep();

// One file of the module or of the game as found by its DOS name. `path` is where it is, or
// where it would be created when `exists` is false.
struct KeptFile {
  std::string_view name;  // the DOS name, e.g. "TWUSER.DAT"
  std::filesystem::path path;
  bool exists = false;
  bool game = false;           // a host file (else a module file)
  std::size_t recordSize = 0;  // of a host file
};

// Every host file of the set (in `hostDirectory`, the PathToTW directory as the host layer
// uses it) and every module file of ModuleFilesToKeep, found in `moduleDir`. Entries that
// are there but are no regular file are left out: they can be neither copied nor restored.
std::vector<KeptFile> FindKeptFiles(const std::filesystem::path& moduleDir,
                                    std::string_view hostDirectory);

// "2026-12-22T13-07-00-graxians", or with a sequence number after the time for the second
// and later backups of the same second: "2026-12-22T13-07-00-2-graxians".
std::string BackupFolderName(const platform::DateTime& at, int sequence, std::string_view program);

// What sorts a backup folder's name: its time text and sequence (1 without a number); nothing
// for a name this module did not make.
struct BackupStamp {
  std::string time;
  int sequence = 1;
  auto operator<=>(const BackupStamp&) const = default;
};
std::optional<BackupStamp> ParseBackupFolderName(std::string_view name);

struct BackupResult {
  std::filesystem::path folder;         // the new backup (relative to the module directory)
  int error = 0;                        // a DOS error number; 0 when the backup was made
  std::string operation;                // what failed, for the report
  std::vector<std::string> notRemoved;  // old backups that could not be removed
};

// Makes one backup and then removes the oldest until `keep` remain. On failure the partial
// folder is removed again and no old one is touched.
BackupResult MakeBackup(const std::filesystem::path& moduleDir, std::string_view hostDirectory,
                        std::string_view program, const platform::DateTime& at, int keep);

// The backup of a program that is about to open the host files for writing: its status line
// (screen and log), or the error report and exit code foundation::kBackupFailedExit before anything
// is written. Nothing when BackupsToKeep is 0. The game configuration must have been read.
void BackUpBeforeWriting(foundation::EngineContext& ctx, std::string_view program);

}  // namespace empire
