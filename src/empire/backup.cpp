#include "empire/backup.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "base/colours.h"
#include "empire/history_schema.h"
#include "empire/state_file.h"
#include "empire/uninstall_file.h"
#include "foundation/console.h"
#include "foundation/exit_codes.h"
#include "foundation/frame.h"
#include "host/host_files.h"
#include "navigation/space_lanes.h"
#include "platform/dos_files.h"
#include "platform/exit.h"
#include "platform/io_error.h"

namespace empire {

namespace fs = std::filesystem;

namespace {

using base::Green;
using base::LightGreen;
using base::LightRed;
using base::Red;

bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Folder {
  BackupStamp stamp;
  fs::path path;
};

// The backups in `root`, oldest first; other entries are none of this module's business.
std::vector<Folder> ListBackups(const fs::path& root) {
  std::vector<Folder> found;
  std::error_code ec;
  fs::directory_iterator it(root, ec);
  for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_directory(typeError) || it->is_symlink(typeError)) continue;
    if (auto stamp = ParseBackupFolderName(it->path().filename().string())) {
      found.push_back({*stamp, it->path()});
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Folder& a, const Folder& b) { return a.stamp < b.stamp; });
  return found;
}

// Without "..": PathToTW is often relative to the module directory.
std::string Shown(const fs::path& path) {
  std::error_code ec;
  const fs::path plain = fs::weakly_canonical(path, ec);
  return (ec ? path : plain).string();
}

// Where each file goes back, and which files were not there: a restore has to delete those
// again for the universe and the module files to agree.
std::string RestoreNotes(std::string_view program, const platform::DateTime& at,
                         const std::vector<KeptFile>& files) {
  char when[64];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", at.year, at.month, at.day,
                at.hour, at.minute, at.second);
  std::string text = "Backup made by " + std::string(program) + " on " + when +
                     ", before it changed any file.\n"
                     "To restore it, stop the game and the module's programs, copy every file\n"
                     "below back to where it came from, and delete the files that were not there.\n"
                     "\n";
  for (const KeptFile& f : files) {
    if (!f.exists) continue;
    const fs::path inside =
        f.game ? fs::path(kBackupGameFolder) / f.path.filename() : f.path.filename();
    text += inside.string() + " -> " + Shown(f.path) + "\n";
  }
  std::string missing;
  for (const KeptFile& f : files) {
    if (!f.exists) missing += Shown(f.path) + "\n";
  }
  if (!missing.empty()) text += "\nNot there at the time (delete them when restoring):\n" + missing;
  return text;
}

int WriteText(const fs::path& file, const std::string& text) {
  std::FILE* out = std::fopen(file.c_str(), "wbx");
  if (out == nullptr) return platform::DosErrorFromErrno(errno, platform::IoOp::Create);
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool closed = std::fclose(out) == 0;
  return written && closed ? 0 : platform::kDiskWriteError;
}

int ErrorOf(const std::error_code& ec, platform::IoOp op) {
  return ec.category() == std::generic_category() || ec.category() == std::system_category()
             ? platform::DosErrorFromErrno(ec.value(), op)
             : platform::kAccessDenied;
}

}  // namespace

std::vector<std::string_view> ModuleFilesToKeep() {
  return {empire::kStateFileName,       empire::kUninstallFileName, navigation::kFedSpaceFile,
          navigation::kSpecialPortFile, navigation::kMaxHopsFile,   empire::kHistoryFile};
}

std::vector<KeptFile> FindKeptFiles(const fs::path& moduleDir, std::string_view hostDirectory) {
  std::vector<KeptFile> files;
  auto add = [&](std::string_view name, const std::string& dosName, std::size_t recordSize) {
    const platform::DosPath where = platform::ResolveDosPath(moduleDir, dosName);
    std::error_code ec;
    const fs::file_status st = fs::status(where.path, ec);
    if (where.error == 0 && !fs::is_regular_file(st)) return;
    files.push_back({name, where.path, where.error == 0, recordSize != 0, recordSize});
  };
  for (const host::HostFileName& f : host::HostFileNames()) {
    add(f.name, std::string(hostDirectory) + std::string(f.name), f.recordSize);
  }
  for (std::string_view name : ModuleFilesToKeep()) add(name, std::string(name), 0);
  return files;
}

std::string BackupFolderName(const platform::DateTime& at, int sequence, std::string_view program) {
  char time[64];
  std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d-%02d-%02d", at.year, at.month, at.day,
                at.hour, at.minute, at.second);
  std::string name = time;
  if (sequence > 1) name += "-" + std::to_string(sequence);
  return name + "-" + std::string(program);
}

std::optional<BackupStamp> ParseBackupFolderName(std::string_view name) {
  // YYYY-MM-DDTHH-MM-SS, then "-N" for a later backup of the same second, then "-program".
  constexpr std::string_view kPattern = "9999-99-99T99-99-99";
  if (name.size() <= kPattern.size() + 1) return std::nullopt;
  for (std::size_t i = 0; i < kPattern.size(); ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (kPattern[i] == '9' ? !digit : name[i] != kPattern[i]) return std::nullopt;
  }
  if (name[kPattern.size()] != '-') return std::nullopt;
  BackupStamp stamp{std::string(name.substr(0, kPattern.size())), 1};
  std::string_view rest = name.substr(kPattern.size() + 1);
  const std::size_t dash = rest.find('-');
  if (dash != std::string_view::npos && IsDigits(rest.substr(0, dash))) {
    const std::string_view number = rest.substr(0, dash);
    if (number.size() > 6) return std::nullopt;
    stamp.sequence = std::stoi(std::string(number));
    rest = rest.substr(dash + 1);
  }
  if (rest.empty() || IsDigits(rest.substr(0, 1))) return std::nullopt;
  return stamp;
}

BackupResult MakeBackup(const fs::path& moduleDir, std::string_view hostDirectory,
                        std::string_view program, const platform::DateTime& at, int keep) {
  BackupResult result;
  const fs::path root = moduleDir / kBackupFolder;
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) {
    result.error = ErrorOf(ec, platform::IoOp::Create);
    result.operation = "creating " + root.string();
    return result;
  }

  // A second backup in the same second gets the next number: the order of the names is the
  // order of the runs.
  int sequence = 1;
  const std::string time = BackupFolderName(at, 1, "").substr(0, 19);
  for (const Folder& f : ListBackups(root)) {
    if (f.stamp.time == time) sequence = std::max(sequence, f.stamp.sequence + 1);
  }
  fs::path folder;
  for (;; ++sequence) {
    folder = root / BackupFolderName(at, sequence, program);
    if (fs::create_directory(folder, ec)) break;
    if (ec || sequence > 1000000) {
      result.error = ec ? ErrorOf(ec, platform::IoOp::Create) : platform::kAccessDenied;
      result.operation = "creating " + folder.string();
      return result;
    }
  }
  result.folder = fs::path(kBackupFolder) / folder.filename();

  const std::vector<KeptFile> files = FindKeptFiles(moduleDir, hostDirectory);
  auto fail = [&](int error, std::string operation) {
    result.error = error;
    result.operation = std::move(operation);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return result;
  };
  fs::create_directory(folder / kBackupGameFolder, ec);
  if (ec) return fail(ErrorOf(ec, platform::IoOp::Create), "creating " + folder.string());
  for (const KeptFile& f : files) {
    if (!f.exists) continue;
    const fs::path to = (f.game ? folder / kBackupGameFolder : folder) / f.path.filename();
    if (int e = platform::CopyFileTo(f.path, to)) {
      return fail(e, "copying " + f.path.string() + " to " + to.string());
    }
  }
  const fs::path notes = folder / kRestoreNotes;
  if (int e = WriteText(notes, RestoreNotes(program, at, files))) {
    return fail(e, "writing " + notes.string());
  }

  // The new one stays whatever its name says (a clock set back would sort it first).
  std::vector<Folder> older = ListBackups(root);
  std::erase_if(older, [&](const Folder& f) { return f.path == folder; });
  const std::size_t keepOlder = keep > 1 ? static_cast<std::size_t>(keep) - 1 : 0;
  for (std::size_t i = 0; i + keepOlder < older.size(); ++i) {
    fs::remove_all(older[i].path, ec);
    if (ec) result.notRemoved.push_back(older[i].path.filename().string() + ": " + ec.message());
  }
  return result;
}

void BackUpBeforeWriting(foundation::EngineContext& ctx, std::string_view program) {
  const int keep = ctx.settings.BackupsToKeep;
  if (keep == 0) return;
  const BackupResult r =
      MakeBackup(ctx.workDir, ctx.Files().Directory(), program, ctx.clock.Now(), keep);
  foundation::Console& console = ctx.console;
  if (r.error != 0) {
    console.WriteStatus(LightGreen() + "**ERROR** " + Green() + "[" + LightGreen() +
                            std::to_string(r.error) + Green() + "] - " + LightGreen() +
                            std::string(platform::IoErrorText(r.error)),
                        true, false);
    console.WriteStatus(Green() + "This error occurred: " + r.operation, true, false);
    console.WriteStatus(Red() + "\xAF Unable to back up the game's files into " + LightRed() +
                            std::string(kBackupFolder) + Red() + ".  Unable to continue...",
                        true, true);
    platform::EndProgram(foundation::kBackupFailedExit);
  }
  console.WriteStatus(Green() + "\xAF Backup saved in " + LightGreen() + r.folder.string(), true,
                      true);
  for (const std::string& old : r.notRemoved) {
    console.WriteStatus(Red() + "\xAF Old backup not removed: " + LightRed() + old, true, true);
  }
}

}  // namespace empire
