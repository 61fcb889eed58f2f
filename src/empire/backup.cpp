/*
 * Copies the game's files and the module's own into a new dated folder before a program changes
 * them, together with a shell script that puts them back. BackUpBeforeWriting is the entry for a
 * program about to write: it calls MakeBackup and ends the run when that fails. MakeBackup fills a
 * folder under an unfinished name, gets it onto the disk, gives it its final name by a rename and
 * only then deletes older backups. Nothing but the folder names records which backups exist, so
 * BackupFolderName and ParseBackupFolderName have to agree. FindKeptFiles supplies one list for
 * both the copying and the script.
 */
#include "empire/backup.h"

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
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
#include "foundation/run_log.h"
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

// False for an empty text, so two dashes in a row in a folder name are not read as a number.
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
  // A root that cannot be opened gives an empty list, and an error on the way ends the list early;
  // neither is reported.
  std::error_code ec;
  fs::directory_iterator it(root, ec);
  for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    // An entry whose type cannot be read is passed over without ending the loop, hence the
    // separate error code. is_directory follows links, so a link to a folder needs the second test
    // to stay out.
    if (!it->is_directory(typeError) || it->is_symlink(typeError)) continue;
    if (auto stamp = ParseBackupFolderName(it->path().filename().string())) {
      found.push_back({*stamp, it->path()});
    }
  }
  // MakeBackup deletes from the front of this order and looks for the newest from its back.
  std::sort(found.begin(), found.end(),
            [](const Folder& a, const Folder& b) { return a.stamp < b.stamp; });
  return found;
}

// Without "..": PathToTW is often relative to the module directory.
std::string Shown(const fs::path& path) {
  std::error_code ec;
  // The weak form accepts a path whose last parts do not exist, which the notes need: they name
  // files that were not there and a folder that has not got its final name yet. On an error the
  // path is shown as it came.
  const fs::path plain = fs::weakly_canonical(path, ec);
  return (ec ? path : plain).string();
}

// A word the shell takes as it is, whatever it holds (0&9PORTS.DAT, blanks, quotes).
std::string Quoted(std::string_view text) {
  std::string out = "'";
  // Inside single quotes only the quote itself is special: it closes the string, adds an escaped
  // quote and opens it again, so it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Commands that put each file back where it came from and delete the files that were not
// there: a restore has to delete those again for the universe and the module files to agree.
// Every other line is a comment, so the whole text runs as a script and pastes into a shell.
std::string RestoreNotes(std::string_view program, const platform::DateTime& at,
                         const fs::path& folder, const std::vector<KeptFile>& files,
                         bool journalKept) {
  char when[64];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", at.year, at.month, at.day,
                at.hour, at.minute, at.second);
  // The caller passes the final folder, not the unfinished one the notes are written into, so the
  // commands hold once the rename is done.
  const std::string here = Shown(folder);
  std::string text = "# Backup made by " + std::string(program) + " on " + when +
                     ", before it changed any file.\n"
                     "#\n"
                     "# To restore it, stop the game and keep cron from starting the module's\n"
                     "# programs, then run\n"
                     "#   sh " +
                     Quoted(here + "/" + std::string(kRestoreNotes)) +
                     "\n"
                     "# or paste the lines below into a shell. They copy every file back to\n"
                     "# where it came from and delete the files that were not there at the time:\n"
                     "# the game's files and the module's belong together.\n"
                     "\n"
                     "B=" +
                     Quoted(here) + "\n";
  std::string missing;
  std::string reading;
  for (const KeptFile& f : files) {
    // Has to give the same layout as the copying in MakeBackup: game files in their own subfolder,
    // the others directly in the backup.
    const fs::path inside =
        f.game ? fs::path(kBackupGameFolder) / f.path.filename() : f.path.filename();
    // A journal left beside the history by a later run would roll the restored file "back"
    // into pages of another state: the kept one goes back with it, or none stays.
    const bool history = f.name == kHistoryFile;
    const fs::path journal = JournalOf(f.path);
    // A file kept for reading gets no command at all: it is neither copied back nor, if it was not
    // there, deleted by a restore.
    if (f.keptFor == KeptFor::Reading) {
      if (f.exists) reading += " " + inside.string();
    } else if (f.exists) {
      // $B stands in double quotes, outside the single-quoted name, because the shell would not
      // expand it within single quotes.
      text += "cp -p \"$B\"/" + Quoted(inside.string()) + " " + Quoted(Shown(f.path)) + "\n";
      if (history && journalKept) {
        text += "cp -p \"$B\"/" + Quoted(JournalOf(inside).string()) + " " +
                Quoted(Shown(journal)) + "\n";
      } else if (history) {
        text += "rm -f " + Quoted(Shown(journal)) + "\n";
      }
    } else {
      missing += "rm -f " + Quoted(Shown(f.path)) + "\n";
      if (history) missing += "rm -f " + Quoted(Shown(journal)) + "\n";
    }
  }
  if (!missing.empty()) text += "\n# Not there at the time:\n" + missing;
  if (!reading.empty()) {
    text +=
        "\n# Kept to be read, not copied back (the record of the runs up to this one):" + reading +
        "\n";
  }
  return text;
}

// Returns 0 or a DOS error. The "x" makes the opening fail when the file already exists.
int WriteText(const fs::path& file, const std::string& text) {
  std::FILE* out = std::fopen(file.c_str(), "wbx");
  if (out == nullptr) return platform::DosErrorFromErrno(errno, platform::IoOp::Create);
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Closed even after a short write, and its result counts: buffered text may reach the file only
  // here, so a full disk can show up as late as this.
  const bool closed = std::fclose(out) == 0;
  return written && closed ? 0 : platform::kDiskWriteError;
}

// Folders of backups that a run did not finish (killed, a power cut): never restored, never
// counted, and removed before the next backup is made.
void RemoveUnfinished(const fs::path& root, BackupResult& result) {
  // Gathered first and deleted afterwards, so the folder is not changed while it is being
  // iterated.
  std::vector<fs::path> unfinished;
  std::error_code ec;
  fs::directory_iterator it(root, ec);
  for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    // The prefix alone is not enough: what follows it must also parse as a backup name, so another
    // folder that happens to start the same way is not deleted.
    if (!name.starts_with(kUnfinishedPrefix) || !it->is_directory(typeError) ||
        it->is_symlink(typeError) ||
        !ParseBackupFolderName(std::string_view(name).substr(kUnfinishedPrefix.size()))) {
      continue;
    }
    unfinished.push_back(it->path());
  }
  for (const fs::path& folder : unfinished) {
    fs::remove_all(folder, ec);
    // A leftover that cannot be deleted is only noted; the new backup is still made.
    if (ec) result.notRemoved.push_back(folder.filename().string() + ": " + ec.message());
  }
}

// Only the generic and system categories carry errno values that can be translated; an error of
// another category becomes access denied.
int ErrorOf(const std::error_code& ec, platform::IoOp op) {
  return ec.category() == std::generic_category() || ec.category() == std::system_category()
             ? platform::DosErrorFromErrno(ec.value(), op)
             : platform::kAccessDenied;
}

}  // namespace

namespace {

// A row here is enough to have a module file copied and named in the restore notes. The history is
// also recognised by its name there, because its journal goes with it.
constexpr ModuleFileToKeep kModuleFilesToKeep[] = {
    {kStateFileName, KeptFor::Restore},
    {kUninstallFileName, KeptFor::Restore},
    {navigation::kFedSpaceFile, KeptFor::Restore},
    {navigation::kSpecialPortFile, KeptFor::Restore},
    {navigation::kMaxHopsFile, KeptFor::Restore},
    {kHistoryFile, KeptFor::Restore},
    {foundation::kLogFileName, KeptFor::Reading},
};

}  // namespace

// Appended to the whole name, extension included: x.db gives x.db-journal.
fs::path JournalOf(const fs::path& file) {
  return file.string() + "-journal";
}

bool HasHotJournal(const fs::path& file) {
  std::error_code ec;
  const fs::path journal = JournalOf(file);
  // An empty journal does not count. file_size returns a huge value when it fails, so the error
  // code is tested after it.
  return fs::is_regular_file(journal, ec) && fs::file_size(journal, ec) > 0 && !ec;
}

std::span<const ModuleFileToKeep> ModuleFilesToKeep() {
  return kModuleFilesToKeep;
}

// Lists the host's files first, then the module's. A file that cannot be resolved stays in the
// list as not there, since a restore has to delete it if it appears later.
std::vector<KeptFile> FindKeptFiles(const fs::path& moduleDir, std::string_view hostDirectory) {
  std::vector<KeptFile> files;
  auto add = [&](std::string_view name, const std::string& dosName, std::size_t recordSize,
                 KeptFor keptFor) {
    const platform::DosPath where = platform::ResolveDosPath(moduleDir, dosName);
    std::error_code ec;
    const fs::file_status st = fs::status(where.path, ec);
    // Something found that is not a regular file, such as a folder, is left out entirely: it is
    // neither copied nor given a delete command.
    if (where.error == 0 && !fs::is_regular_file(st)) return;
    // A record size other than 0 is what marks a game file; the module's files are added with 0.
    files.push_back({name, where.path, where.error == 0, recordSize != 0, recordSize, keptFor});
  };
  for (const host::HostFileName& f : host::HostFileNames()) {
    // Directory and name are joined with nothing between them, so a directory that is not empty
    // must bring its own separator.
    add(f.name, std::string(hostDirectory) + std::string(f.name), f.recordSize, KeptFor::Restore);
  }
  for (const ModuleFileToKeep& f : ModuleFilesToKeep()) {
    add(f.name, std::string(f.name), 0, f.keptFor);
  }
  return files;
}

namespace {

// Zero-padded to 19 characters, as in 2031-04-05T06-07-08, so the order of the texts is the order
// of the times. MakeBackup compares these texts to find backups of the same second.
std::string TimeText(const platform::DateTime& at) {
  char time[64];
  std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d-%02d-%02d", at.year, at.month, at.day,
                at.hour, at.minute, at.second);
  return time;
}

}  // namespace

// Sequence 2 for a program "abc" gives 2031-04-05T06-07-08-02-abc. Two digits are the least, not
// the most: 100 is written in full.
std::string BackupFolderName(const platform::DateTime& at, int sequence, std::string_view program) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", sequence);
  return TimeText(at) + "-" + number + "-" + std::string(program);
}

std::optional<BackupStamp> ParseBackupFolderName(std::string_view name) {
  // YYYY-MM-DDTHH-MM-SS, then "-NN", the number within the second (which older names leave
  // out for the first of a second), then "-program".
  constexpr std::string_view kPattern = "9999-99-99T99-99-99";
  // At least 21 characters: the time, a dash and one more. This also keeps the indexing below
  // within the name.
  if (name.size() <= kPattern.size() + 1) return std::nullopt;
  for (std::size_t i = 0; i < kPattern.size(); ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    // A 9 in the pattern stands for any digit and other characters must match exactly. Ranges are
    // not checked, so a month of 99 passes.
    if (kPattern[i] == '9' ? !digit : name[i] != kPattern[i]) return std::nullopt;
  }
  if (name[kPattern.size()] != '-') return std::nullopt;
  BackupStamp stamp{std::string(name.substr(0, kPattern.size())), 1, ""};
  std::string_view rest = name.substr(kPattern.size() + 1);
  const std::size_t dash = rest.find('-');
  // Only digits before the next dash are a sequence number. In "a-b" the part before the dash is
  // no number, so the whole of it is the program and the sequence stays 1.
  if (dash != std::string_view::npos && IsDigits(rest.substr(0, dash))) {
    const std::string_view number = rest.substr(0, dash);
    // Six digits fit an int, so stoi cannot throw.
    if (number.size() > 6) return std::nullopt;
    stamp.sequence = std::stoi(std::string(number));
    rest = rest.substr(dash + 1);
  }
  // A program may not start with a digit, so a name that stops after its number, such as one
  // ending in "-05", is refused instead of giving a program "05".
  if (rest.empty() || IsDigits(rest.substr(0, 1))) return std::nullopt;
  stamp.program = std::string(rest);
  return stamp;
}

// Must run before the caller changes any of the files. An error of 0 means the backup is complete;
// otherwise operation says what failed. Entries in notRemoved are no failure.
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
  RemoveUnfinished(root, result);

  // A second backup in the same second gets the next number: the order of the names is the
  // order of the runs.
  int sequence = 1;
  const std::string time = TimeText(at);
  for (const Folder& f : ListBackups(root)) {
    // One more than the highest number in use, whatever the program: with 1 and 3 present the next
    // is 4, because filling the gap would break the order.
    if (f.stamp.time == time) sequence = std::max(sequence, f.stamp.sequence + 1);
  }
  std::string name;
  fs::path building;
  for (;; ++sequence) {
    name = BackupFolderName(at, sequence, program);
    building = root / (std::string(kUnfinishedPrefix) + name);
    // A name already taken, finished or unfinished, leaves ec clear and the next number is tried;
    // a real failure sets ec and ends the loop below.
    if (!fs::exists(root / name, ec) && fs::create_directory(building, ec)) break;
    if (ec || sequence > 1000000) {
      result.error = ec ? ErrorOf(ec, platform::IoOp::Create) : platform::kAccessDenied;
      result.operation = "creating " + building.string();
      return result;
    }
  }
  const fs::path folder = root / name;
  result.folder = fs::path(kBackupFolder) / name;

  const std::vector<KeptFile> files = FindKeptFiles(moduleDir, hostDirectory);
  // Only for failures before the rename, while the copies are still under the unfinished name. If
  // the deletion fails too, the next run's RemoveUnfinished tries again.
  auto fail = [&](int error, std::string operation) {
    result.error = error;
    result.operation = std::move(operation);
    std::error_code ignored;
    fs::remove_all(building, ignored);
    return result;
  };
  fs::create_directory(building / kBackupGameFolder, ec);
  if (ec) return fail(ErrorOf(ec, platform::IoOp::Create), "creating " + building.string());
  std::vector<platform::FileCopy> copies;
  bool journalKept = false;
  for (const KeptFile& f : files) {
    if (!f.exists) continue;
    const fs::path to = (f.game ? building / kBackupGameFolder : building) / f.path.filename();
    copies.push_back({f.path, to});
    // The history as a run killed in its commit left it is only whole with its journal.
    if (f.name == kHistoryFile && HasHotJournal(f.path)) {
      // The copy must keep the journal's name in step with the copied history, as the notes work
      // it out the same way from the file inside the backup.
      copies.push_back({JournalOf(f.path), JournalOf(to)});
      journalKept = true;
    }
  }
  std::size_t failed = 0;
  if (int e = platform::CopyFilesTo(copies, platform::CopyFlush::Start, failed)) {
    return fail(e, "copying " + copies[failed].from.string() + " to " + copies[failed].to.string());
  }
  std::vector<fs::path> written;
  for (const platform::FileCopy& c : copies) written.push_back(c.to);
  const fs::path notes = building / kRestoreNotes;
  if (int e = WriteText(notes, RestoreNotes(program, at, folder, files, journalKept))) {
    return fail(e, "writing " + notes.string());
  }
  written.push_back(notes);
  // On the disk before it takes its name, and the name before the game's files change. The
  // copies and their folders in one wait; a file system that cannot do that, file by file.
  if (platform::SyncFileSystem(building) != 0) {
    // Files first, then the folders that hold their entries, the inner folder before the outer.
    for (const fs::path& file : written) {
      if (int e = platform::SyncFile(file)) return fail(e, "writing " + file.string());
    }
    for (const fs::path& dir : {building / kBackupGameFolder, building}) {
      if (int e = platform::SyncDirectory(dir)) return fail(e, "writing " + dir.string());
    }
  }
  // A nonzero value stands in for the result of the rename, which is then not attempted.
  int renamed = platform::InjectedIoFault(platform::IoOp::Rename, building);
  if (renamed == 0 &&
      ::renameat2(AT_FDCWD, building.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) != 0) {
    renamed = platform::DosErrorFromErrno(errno, platform::IoOp::Rename);
  }
  if (renamed != 0) {
    return fail(renamed, "renaming " + building.string() + " to " + folder.string());
  }
  // The fail helper no longer fits: the unfinished name is gone, so the folder is removed under
  // its final one.
  if (int e = platform::SyncDirectory(root)) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    result.error = e;
    result.operation = "writing " + root.string();
    return result;
  }

  // The new one stays whatever its name says (a clock set back would sort it first).
  std::vector<Folder> older = ListBackups(root);
  std::erase_if(older, [&](const Folder& f) { return f.path == folder; });
  // While the uninstall file exists, the newest backup made by the installer is taken off the
  // list, so it is neither deleted nor counted against the limit.
  if (UninstallFileExists(moduleDir)) {
    const auto installation = std::find_if(older.rbegin(), older.rend(), [](const Folder& f) {
      return f.stamp.program == kInstallerProgram;
    });
    // A reverse iterator's base is the element after the one it refers to, so it is moved on by
    // one to erase the right entry.
    if (installation != older.rend()) older.erase(std::next(installation).base());
  }
  // The new backup counts as one of those to keep. With keep 3 and five older ones, two stay and
  // the oldest three go; 1 or a negative number deletes every older one on the list.
  const std::size_t keepOlder = keep > 1 ? static_cast<std::size_t>(keep) - 1 : 0;
  // Adding on the left avoids subtracting unsigned sizes, which would wrap round when fewer
  // backups exist than may stay.
  for (std::size_t i = 0; i + keepOlder < older.size(); ++i) {
    fs::remove_all(older[i].path, ec);
    if (ec) result.notRemoved.push_back(older[i].path.filename().string() + ": " + ec.message());
  }
  return result;
}

void BackUpBeforeWriting(foundation::EngineContext& ctx, std::string_view program) {
  // A setting of 0 turns backups off; the step at the end of the function is still carried out.
  if (const int keep = ctx.settings.BackupsToKeep; keep != 0) {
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
      // The run ends before the caller has written anything, so a failed backup leaves the game's
      // files as they were.
      platform::EndProgram(foundation::kBackupFailedExit);
    }
    // The blank after \xAF must stay: a hex escape runs on through further hex digits and would
    // swallow the B of "Backup".
    console.WriteStatus(Green() + "\xAF Backup saved in " + LightGreen() + r.folder.string(), true,
                        true);
    for (const std::string& old : r.notRemoved) {
      console.WriteStatus(Red() + "\xAF Old backup not removed: " + LightRed() + old, true, true);
    }
  }
  // Placed after the backup so that the copies are taken first. A false result ends the run with
  // the configuration exit code.
  if (!ctx.Files().WriteFilledInDay()) platform::EndProgram(host::kConfigExit);
}

}  // namespace empire
