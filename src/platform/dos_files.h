#pragma once
// DOS-style file access on a case-sensitive file system. Names use "\" or "/" between
// directories; each component that does not exist as written is matched case-insensitively
// against the entries that do, so a setting that arrives upper-cased still finds a lower-case
// directory. Every operation returns a DOS or run-time error number (0 when it worked), as
// the host data layer reports them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io_error.h"

namespace platform {

struct DosPath {
  std::filesystem::path path;  // the entry found, or where a new file of that name goes
  int error = 0;  // 0 found; kFileNotFound: only the file is missing; kPathNotFound: a directory
};

// Resolves `name` (absolute, or relative to `base`). A missing file resolves to its upper-case
// name in the resolved directory, which is the name a creating operation gives it.
DosPath ResolveDosPath(const std::filesystem::path& base, std::string_view name);

// `name` for a report: each directory and file name as the disk spells it where an entry of
// that name (in any case) exists, the rest as written; separators as written.
std::string DosNameAsOnDisk(const std::filesystem::path& base, std::string_view name);

// A file of fixed-size records, opened for reading and writing, with a record position.
// Every write goes straight to the file.
class RecordFile {
 public:
  explicit RecordFile(std::size_t recordSize = 1) : recordSize_(recordSize) {}
  ~RecordFile();
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // An existing file, reading and writing, at record 0.
  int Open(const std::filesystem::path& base, std::string_view name);
  // Creates the file, or empties an existing one.
  int Create(const std::filesystem::path& base, std::string_view name);
  // An existing file as it is, or a new empty one; nothing is truncated.
  int OpenOrCreate(const std::filesystem::path& base, std::string_view name);
  // Closes and opens the same file again, at record 0.
  int Reopen();
  int Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::filesystem::path& Path() const { return path_; }
  std::size_t RecordSize() const { return recordSize_; }
  void SetRecordSize(std::size_t size) { recordSize_ = size; }

  int Seek(std::int64_t record);
  std::int64_t Position() const { return position_; }
  // Transfers exactly one record at the position and moves past it. A record beyond the end
  // of the file is a read error (100). A write that the system takes in parts goes on with
  // what remains; one that fails part of the way (a full disk) is a write error, and a record
  // it left cut short at the end of the file is cut off again, so that the file still ends
  // with a whole record.
  int Read(std::span<std::uint8_t> record);
  int Write(std::span<const std::uint8_t> record);
  // Whole records in the file.
  int Size(std::int64_t& records) const;
  // Cuts the file at the position.
  int Truncate();
  // Puts what was written since the file was opened on the disk (nothing to do when nothing
  // was written), so that a power cut after the run cannot take it back.
  int Sync();
  // The writes of `files` on the disk in one wait when two or more of them, all on one file
  // system, were written (a flush of each would wait for the disk once per file): their Sync
  // then has nothing left to flush. Nothing otherwise, or when the wait fails; each Sync then
  // flushes its own file and reports its own error.
  static void SyncTogether(std::span<RecordFile* const> files);

 private:
  int OpenResolved(const std::filesystem::path& base, std::string_view name, int flags,
                   bool mustExist);

  std::size_t recordSize_;
  int fd_ = -1;
  bool written_ = false;
  bool onDisk_ = false;  // written_, and put on the disk by SyncTogether
  std::int64_t position_ = 0;
  std::filesystem::path path_;
};

// A small module text file read whole: at most `maxBytes`, cut at its first Ctrl-Z as DOS ends
// a text. 0 or the error number. Unless `anyKind`, only a regular file is read: a pipe, a
// device or a directory of that name is a file that cannot be opened (a pipe would hold the
// program for ever). With `anyKind` (a file the operator names himself, such as a parameter
// file) the bound keeps a device such as /dev/zero from being read until memory runs out.
int ReadDosText(const std::filesystem::path& base, std::string_view name, std::size_t maxBytes,
                std::string& text, bool anyKind = false);
// The lines of such a text: LF ends a line, a CR in front of it is dropped, and the text after
// the last LF is the last line.
std::vector<std::string> DosTextLines(std::string_view text);

// A module text file: lines end in CR LF when written; CR LF, LF or CR end a line when read,
// and a Ctrl-Z ends the text. Only a regular file is opened, read or written: anything else
// under the name (a pipe, a device) is a file that cannot be opened.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  int OpenRead(const std::filesystem::path& base, std::string_view name);
  int Create(const std::filesystem::path& base, std::string_view name);
  // A file that is to replace `name` once complete: it is written under that name plus
  // kNewFileSuffix (created afresh, with the permissions of the file it replaces) and Commit
  // puts it in place. Faults are injected under `name`.
  int CreateReplacement(const std::filesystem::path& base, std::string_view name);
  // Puts a replacement on the disk, closes it and renames it over its file, whose directory
  // entry then goes to the disk as well: a reader sees the old file or the new one, never
  // part of either. 0 or the error number, with the step that failed in `failed` (Sync,
  // Close or Rename); on failure the new file is removed and the old one stays.
  int Commit(IoOp* failed = nullptr);
  // Closes a replacement and removes it; the old file stays.
  void Discard();
  // An existing file, writing at its end; a missing file is error 2.
  int OpenAppend(const std::filesystem::path& base, std::string_view name);
  int Close();
  bool IsOpen() const { return fd_ >= 0 || reading_; }
  const std::filesystem::path& Path() const { return path_; }

  // False at the end of the text.
  bool ReadLine(std::string& line);
  bool AtEnd() const;
  // A write that fails part of the way (a full disk) takes back what it wrote: the file ends
  // as before it, never with part of a line.
  int Write(std::string_view text);
  int WriteLine(std::string_view text);
  // What was written so far goes to the disk.
  int Sync();
  // The writes of `files` on the disk in one wait when two or more of them, all on one file
  // system, were written (a flush of each would wait for the disk once per file): their Sync
  // then has nothing left to flush. Nothing otherwise, or when the wait fails; each Sync then
  // flushes its own file and reports its own error.
  static void SyncTogether(std::span<RecordFile* const> files);

 private:
  int fd_ = -1;
  bool reading_ = false;
  std::string text_;
  std::size_t next_ = 0;
  std::filesystem::path path_;
  std::filesystem::path replaces_;  // the file a replacement is for
};

bool DosFileExists(const std::filesystem::path& base, std::string_view name);
int DeleteDosFile(const std::filesystem::path& base, std::string_view name);
// Renames within the directory of `from`, replacing an existing `to`.
int RenameDosFile(const std::filesystem::path& base, std::string_view from, std::string_view to);
// Copies the file `from` into a new file `to` (which must not exist yet), with the source's
// permission bits and modification time. On failure a partly written `to` is removed. With
// CopyFlush::Start the copy starts on its way to the disk (SyncFile waits until it is there).
enum class CopyFlush { No, Start };
int CopyFileTo(const std::filesystem::path& from, const std::filesystem::path& to,
               CopyFlush flush = CopyFlush::No);
// Several copies as CopyFileTo makes each, made two at a time. 0 when all were made; else
// the error of the first that failed in the order given, its index in `failed`, and the
// copies of the others may or may not have been made.
struct FileCopy {
  std::filesystem::path from;
  std::filesystem::path to;
};
int CopyFilesTo(std::span<const FileCopy> copies, CopyFlush flush, std::size_t& failed);
// Puts a file's bytes on the disk.
int SyncFile(const std::filesystem::path& file);
// Puts everything written to the file system that holds `path` on the disk: one wait for many
// new files, where a flush of each would wait for the disk once per file.
int SyncFileSystem(const std::filesystem::path& path);

// The name a whole-file write builds the new file under, beside the real one: a run that ends
// half-way leaves it behind, never a half-written file under the real name.
inline constexpr std::string_view kNewFileSuffix = ".NEW";
// Writes `text` as the whole file `name`: into the file of that name plus kNewFileSuffix
// (created afresh, with the permissions of the file it replaces), put on the disk, then
// renamed over the old one, and the directory entry put on the disk. A reader sees the old
// file or the new one, never part of either. 0 or the error number, with the step that failed
// in `failed` (Create, Write, Sync, Close or Rename); on failure the new file is removed and
// the old one stays as it was.
int WriteWholeDosFile(const std::filesystem::path& base, std::string_view name,
                      std::string_view text, IoOp* failed = nullptr);
// Puts the directory's entries (files created, renamed or deleted in it) on the disk.
int SyncDirectory(const std::filesystem::path& dir);

// Test seam: makes file operations fail on purpose. A fault matches operations of its kind
// on files whose name equals `file` in any case (empty: every file); it lets `skip` of them
// pass, then fails the next `count` (negative: all) with `error`. A failing record or text
// write first puts `written` of its bytes on the file, as a disk that fills up part of the way.
struct IoFault {
  IoOp op = IoOp::Write;
  std::string file;
  int skip = 0;
  int count = 1;
  int error = kDiskWriteError;
  std::size_t written = 0;
};
void InjectIoFault(IoFault fault);
void ClearIoFaults();
// The error an injected fault gives one operation of kind `op` on `path` now, counted as one
// of its kind, or 0: a layer that serves an operation from memory fails where the file would.
// Until a fault is injected there is none to ask for.
int InjectedIoFault(IoOp op, const std::filesystem::path& path);
namespace detail {
extern bool ioFaultsArmed;
}
inline bool IoFaultsArmed() {
  return detail::ioFaultsArmed;
}

// Test seam: calls `after` once `writes` more operations that change a file (creating,
// writing, cutting, renaming or deleting one) have been done, before anything else happens;
// a test build's main uses it to kill or stop the program at every write in turn. The
// programs themselves never set it. 0 or a null `after` switches it off.
void CallAfterWrites(std::int64_t writes, void (*after)());
// The operations that changed a file so far in this process.
std::int64_t WritesDone();
// Counts one such operation done outside this layer (a database's own writes), so that the
// countdown reaches every write of a run.
void CountWrite();

}  // namespace platform
