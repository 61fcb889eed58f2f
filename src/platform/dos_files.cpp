/*
 * Reaches files by DOS-style names on a case-sensitive Linux file system and does record, text and
 * whole-file work on them, reporting failures as DOS error numbers. A name given with a base
 * directory is first turned into a real path by ResolveDosPath, whose error code tells a missing
 * file, which may be created, from a missing directory. RecordFile keeps a position counted in
 * records and a mark for unflushed writes; TextFile reads a whole file into memory or writes at
 * its end. A replacement text is written beside its target and takes its place when Commit renames
 * it. The fault list and the write counter are shared by the whole process and have no lock, so
 * the copying helper thread stays away from both.
 */
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/file_leases.h"

namespace platform {
namespace fs = std::filesystem;

// Set by the first injected fault: until then the seam costs one test per operation.
bool detail::ioFaultsArmed = false;

namespace {

// Folds ASCII letters alone. Bytes from 0x80 up must match exactly in file names, unlike
// UpcaseTableChar, which also maps accented letters.
char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

std::string UpperName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = Upper(c);
  return out;
}

// lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
// existing.
bool Exists(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `dir` named `name` in any case; when several differ only in case, the
// byte-wise smallest, so the choice never depends on directory order.
std::optional<fs::path> FindIgnoringCase(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  // The error_code form keeps a missing or unreadable directory from throwing; it simply holds no
  // match.
  fs::directory_iterator it(dir, ec);
  if (ec) return std::nullopt;
  std::optional<std::string> best;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().string();
    // With "Data.dat" and "DATA.DAT" both present the second wins, because 'A' (0x41) sorts before
    // 'a' (0x61).
    if (SameIgnoringCase(entry, name) && (!best || entry < *best)) best = entry;
  }
  if (!best) return std::nullopt;
  return dir / *best;
}

// Splits at both kinds of slash and drops empty parts: "\data//x.dat" gives "data" and "x.dat".
// The loop runs one step past the last character so that the final part is closed too. The views
// point into `name`, which must outlive them.
std::vector<std::string_view> SplitDosName(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      if (i > start) parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool IsDirectory(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Opens `path` without waiting (the open of a pipe waits for its other end, for ever when there
// is none) and keeps it only when it is a regular file. The descriptor, or -1 with the error
// number in `error`.
int OpenPlainFile(const fs::path& path, int flags, IoOp op, int& error) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    // ENXIO: a pipe that nobody reads, no plain file either.
    error = errno == ENXIO ? kAccessDenied : DosErrorFromErrno(errno, op);
    return -1;
  }
  struct stat st;
  // The check is made on the open descriptor, not on the path, so what is tested is what will be
  // read or written. Directories, pipes and devices all end here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = kAccessDenied;
    return -1;
  }
  // O_NONBLOCK was needed for the open alone; it is taken off again so that later reads and writes
  // are ordinary blocking ones.
  const int kept = ::fcntl(fd, F_GETFL);
  if (kept != -1) ::fcntl(fd, F_SETFL, kept & ~O_NONBLOCK);
  return fd;
}

// Injected faults, for tests only.
std::vector<IoFault>& Faults() {
  static std::vector<IoFault> faults;
  return faults;
}

// Looks for the first fault that matches the operation and the file name, an empty name matching
// every file. A fault still skipping counts down and lets the search go on. With skip 2 and count
// 1, the third matching operation fails and the fault is then gone; a count that starts at 0 never
// runs out. `written` is lowered to the bytes the fault lets through.
int InjectedFault(IoOp op, const fs::path& path, std::size_t* written = nullptr) {
  auto& faults = Faults();
  if (faults.empty()) return 0;
  const std::string name = path.filename().string();
  for (auto it = faults.begin(); it != faults.end(); ++it) {
    if (it->op != op || (!it->file.empty() && !SameIgnoringCase(it->file, name))) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    // Copied out first, because erasing the fault makes `it` invalid.
    const int error = it->error;
    if (written != nullptr) *written = std::min(*written, it->written);
    if (it->count > 0 && --it->count == 0) faults.erase(it);
    return error;
  }
  return 0;
}

inline int InjectedError(IoOp op, const fs::path& path) {
  return detail::ioFaultsArmed ? InjectedFault(op, path) : 0;
}

// The countdown of CallAfterWrites, for tests only.
std::int64_t writesDone = 0;
// An absolute value of writesDone, not a number still to go; the counter moves past it, so the
// callback runs once per arming.
std::int64_t writesTarget = 0;
void (*afterWrites)() = nullptr;

// One operation that changed a file is done.
void Wrote() {
  ++writesDone;
  if (afterWrites != nullptr && writesDone == writesTarget) afterWrites();
}

}  // namespace

void InjectIoFault(IoFault fault) {
  Faults().push_back(std::move(fault));
  detail::ioFaultsArmed = true;
}
void ClearIoFaults() {
  // The armed flag stays set, but with an empty list InjectedFault returns 0 at once.
  Faults().clear();
}
int InjectedIoFault(IoOp op, const fs::path& path) {
  return InjectedError(op, path);
}

void CallAfterWrites(std::int64_t writes, void (*after)()) {
  // Counted from now: with 10 writes done, asking for 3 runs the callback inside the 13th. A count
  // of 0 or less disarms it.
  writesTarget = writesDone + writes;
  afterWrites = writes > 0 ? after : nullptr;
}

std::int64_t WritesDone() {
  return writesDone;
}

// Lets code outside this file add its own changes to the same count.
void CountWrite() {
  Wrote();
}

// Walks the name part by part, taking the exact spelling when it exists and otherwise a match in
// any case. If only the directory DATA exists, "data\new.dat" resolves to DATA/NEW.DAT with
// kFileNotFound. The returned path is filled in on errors too, since callers keep it and match
// faults against it.
DosPath ResolveDosPath(const fs::path& base, std::string_view name) {
  const bool absolute = !name.empty() && (name.front() == '/' || name.front() == '\\');
  fs::path current = absolute ? fs::path("/") : base;
  const auto parts = SplitDosName(name);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    const bool last = i + 1 == parts.size();
    // Dots are appended without a directory search; the system interprets them when the path is
    // used.
    if (part == "." || part == "..") {
      current /= std::string(part);
      if (last) return {current, IsDirectory(current) ? 0 : kPathNotFound};
      continue;
    }
    fs::path exact = current / std::string(part);
    std::optional<fs::path> found;
    if (Exists(exact)) {
      found = exact;
    } else {
      found = FindIgnoringCase(current, part);
    }
    if (last) {
      if (found) return {*found, 0};
      // A new file gets an upper-case name here, and callers create it under this path.
      // kFileNotFound promises that the directory exists; kPathNotFound means there is nowhere to
      // create it.
      return {current / UpperName(part), IsDirectory(current) ? kFileNotFound : kPathNotFound};
    }
    // A plain file in the middle of a name is as much a missing path as an absent directory. The
    // remaining parts are appended as written.
    if (!found || !IsDirectory(*found)) {
      fs::path rest = found ? *found : current / std::string(part);
      for (std::size_t j = i + 1; j < parts.size(); ++j) rest /= std::string(parts[j]);
      return {rest, kPathNotFound};
    }
    current = *found;
  }
  // Reached only when the name has no parts, being empty or made of slashes; the starting
  // directory itself is then the result.
  return {current, IsDirectory(current) ? 0 : kPathNotFound};
}

// Respells a name as the disk has it while keeping its own separators: "data\ship.dat" becomes
// "DATA\Ship.dat" when those entries exist. From the first part that is not found, the rest stays
// as given, because there is no directory left to search.
std::string DosNameAsOnDisk(const fs::path& base, std::string_view name) {
  const bool absolute = !name.empty() && (name.front() == '/' || name.front() == '\\');
  fs::path current = absolute ? fs::path("/") : base;
  bool found = true;  // every name so far is on the disk
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '/' && name[i] != '\\') continue;
    const std::string_view part = name.substr(start, i - start);
    if (!part.empty()) {
      std::string shown(part);
      if (found && part != "." && part != "..") {
        const fs::path exact = current / shown;
        if (Exists(exact)) {
          current = exact;
        } else if (auto entry = FindIgnoringCase(current, part)) {
          current = *entry;
          shown = entry->filename().string();
        } else {
          found = false;
        }
      } else if (found) {
        current /= shown;
      }
      out += shown;
    }
    // Separators are copied one by one, so doubled and trailing slashes survive.
    if (i < name.size()) out += name[i];
    start = i + 1;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : recordSize_(other.recordSize_),
      fd_(other.fd_),
      written_(other.written_),
      onDisk_(other.onDisk_),
      position_(other.position_),
      path_(std::move(other.path_)) {
  // The moved-from object must forget the descriptor, or its destructor would close the file under
  // the new owner.
  other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    // The file held until now is closed first; overwriting fd_ would leak its descriptor.
    if (fd_ >= 0) ::close(fd_);
    recordSize_ = other.recordSize_;
    fd_ = other.fd_;
    written_ = other.written_;
    onDisk_ = other.onDisk_;
    position_ = other.position_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

// The common path of Open, Create and OpenOrCreate. Whatever was open is closed first, even if the
// new open then fails. path_ is set before the first error return, so Reopen can try the same file
// later.
int RecordFile::OpenResolved(const fs::path& base, std::string_view name, int flags,
                             bool mustExist) {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  DosPath resolved = ResolveDosPath(base, name);
  path_ = resolved.path;
  position_ = 0;
  const IoOp op = (flags & O_CREAT) ? IoOp::Create : IoOp::Open;
  if (int e = InjectedError(op, path_)) return e;
  if (resolved.error == kPathNotFound) return kPathNotFound;
  // Without mustExist a missing file is no error: the flags then carry O_CREAT and the open below
  // makes it.
  if (resolved.error == kFileNotFound && mustExist) return kFileNotFound;
  int fd = OpenFile(path_, flags, 0666);
  if (fd < 0) return DosErrorFromErrno(errno, op);
  fd_ = fd;
  written_ = false;
  // Counted as a change only when the open emptied or created a file; OpenOrCreate on an existing
  // file changes nothing.
  if ((flags & O_TRUNC) || resolved.error == kFileNotFound) Wrote();
  return 0;
}

int RecordFile::Open(const fs::path& base, std::string_view name) {
  return OpenResolved(base, name, O_RDWR, true);
}

int RecordFile::Create(const fs::path& base, std::string_view name) {
  return OpenResolved(base, name, O_RDWR | O_CREAT | O_TRUNC, false);
}

// Without O_TRUNC, so an existing file keeps its records.
int RecordFile::OpenOrCreate(const fs::path& base, std::string_view name) {
  return OpenResolved(base, name, O_RDWR | O_CREAT, false);
}

// Opens path_ again without resolving the name anew, and starts at record 0. There is no O_CREAT,
// so a file deleted in the meantime is an error.
int RecordFile::Reopen() {
  if (path_.empty()) return 102;  // never assigned
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  position_ = 0;
  if (int e = InjectedError(IoOp::Open, path_)) return e;
  int fd = OpenFile(path_, O_RDWR);
  if (fd < 0) return DosErrorFromErrno(errno, IoOp::Open);
  fd_ = fd;
  written_ = false;
  return 0;
}

int RecordFile::Close() {
  if (fd_ < 0) return kFileNotOpen;
  // An injected fault does not stop the real close: the descriptor is released and fd_ reset in
  // either case, and only the result differs.
  const int injected = InjectedError(IoOp::Close, path_);
  const int rc = ::close(fd_);
  const int err = errno;
  fd_ = -1;
  if (injected) return injected;
  return rc == 0 ? 0 : DosErrorFromErrno(err, IoOp::Close);
}

// Moves position_ and does not touch the file. A position beyond the end is accepted here; a Read
// there then returns kDiskReadError, while a Write extends the file.
int RecordFile::Seek(std::int64_t record) {
  if (fd_ < 0) return kFileNotOpen;
  if (int e = InjectedError(IoOp::Seek, path_)) return e;
  if (record < 0) return kSeekError;
  position_ = record;
  return 0;
}

// Reads at position_ times recordSize_, so record 3 of 100-byte records starts at byte 300. Short
// reads are continued until the span is full. position_ moves on only after a whole record, so a
// failed read can be repeated in place. The span should be recordSize_ long, since the position
// advances by one record whatever its length.
int RecordFile::Read(std::span<std::uint8_t> record) {
  if (fd_ < 0) return kFileNotOpen;
  if (int e = InjectedError(IoOp::Read, path_)) return e;
  const auto offset = static_cast<off_t>(position_ * static_cast<std::int64_t>(recordSize_));
  std::size_t done = 0;
  while (done < record.size()) {
    ssize_t n =
        ::pread(fd_, record.data() + done, record.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno, IoOp::Read);
    }
    if (n == 0) return kDiskReadError;  // past the end of the file
    done += static_cast<std::size_t>(n);
  }
  ++position_;
  return 0;
}

int RecordFile::Write(std::span<const std::uint8_t> record) {
  if (fd_ < 0) return kFileNotOpen;
  std::size_t limit = record.size();  // the bytes before an injected full disk
  const int injected = detail::ioFaultsArmed ? InjectedFault(IoOp::Write, path_, &limit) : 0;
  // A fault that lets no byte through returns before touching the file. Otherwise the first
  // `limit` bytes are really written and the fault is reported afterwards, which exercises the
  // clean-up below.
  if (injected != 0 && limit == 0) return injected;
  const auto offset = static_cast<off_t>(position_ * static_cast<std::int64_t>(recordSize_));
  std::size_t done = 0;
  int error = 0;
  while (done < limit) {
    ssize_t n =
        ::pwrite(fd_, record.data() + done, limit - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing is treated as an error, since repeating it could loop for ever.
    if (n <= 0) {
      error = n < 0 ? DosErrorFromErrno(errno, IoOp::Write) : kDiskWriteError;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (error == 0) error = injected;
  if (error != 0) {
    // A record the file now ends inside of was appended in part: the game would read the
    // file's tail as a record of its own, so the file goes back to its last whole record.
    struct stat st;
    // With 100-byte records and offset 500, a write that stops after 40 bytes leaves 540, which
    // lies between 500 and 600, so the file is cut to 500. In a file of 1000 bytes the record lies
    // before the end, and nothing is cut.
    if (::fstat(fd_, &st) == 0 && st.st_size > offset &&
        st.st_size < offset + static_cast<off_t>(record.size())) {
      // The write's own error is the one reported; a failed cut leaves what the disk allows.
      if (::ftruncate(fd_, offset) != 0) {
      }
    }
    written_ = true;
    return error;
  }
  ++position_;
  written_ = true;
  // Bytes written now are not covered by an earlier SyncTogether, so the next Sync has to flush
  // for itself.
  onDisk_ = false;
  Wrote();
  return 0;
}

int RecordFile::Size(std::int64_t& records) const {
  records = 0;
  if (fd_ < 0) return kFileNotOpen;
  if (int e = InjectedError(IoOp::Size, path_)) return e;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return DosErrorFromErrno(errno, IoOp::Size);
  // Counts whole records: 1050 bytes of 100-byte records give 10.
  records = static_cast<std::int64_t>(st.st_size) / static_cast<std::int64_t>(recordSize_);
  return 0;
}

// Cuts the file at the current position, so Seek(3) followed by Truncate keeps records 0 to 2. A
// position beyond the end lengthens the file with zeros instead.
int RecordFile::Truncate() {
  if (fd_ < 0) return kFileNotOpen;
  const auto length = static_cast<off_t>(position_ * static_cast<std::int64_t>(recordSize_));
  if (::ftruncate(fd_, length) != 0) return DosErrorFromErrno(errno, IoOp::Write);
  written_ = true;
  onDisk_ = false;
  Wrote();
  return 0;
}

namespace {

int SyncFd(int fd, const fs::path& path) {
  if (int e = InjectedError(IoOp::Sync, path)) return e;
  while (::fdatasync(fd) != 0) {
    if (errno == EINTR) continue;
    // A file system that cannot be flushed (a pipe, some network mounts) has nothing to lose.
    if (errno == EINVAL || errno == EROFS) return 0;
    return DosErrorFromErrno(errno, IoOp::Sync);
  }
  return 0;
}

}  // namespace

int RecordFile::Sync() {
  if (fd_ < 0) return kFileNotOpen;
  if (!written_) return 0;
  // After SyncTogether the flush is skipped, but injected faults are still asked for, so tests see
  // the same failure either way. On an error written_ stays set and the next Sync tries again.
  if (int e = onDisk_ ? InjectedError(IoOp::Sync, path_) : SyncFd(fd_, path_)) return e;
  written_ = false;
  onDisk_ = false;
  return 0;
}

// One syncfs stands in for a separate flush of each file. It reports nothing: if the files lie on
// different devices or a call fails, no file is marked, and each file's own Sync does the work.
// Callers must therefore still call Sync on every file.
void RecordFile::SyncTogether(std::span<RecordFile* const> files) {
  std::vector<RecordFile*> written;
  dev_t device = 0;
  for (RecordFile* f : files) {
    if (f->fd_ < 0 || !f->written_) continue;
    struct stat st;
    if (::fstat(f->fd_, &st) != 0) return;
    if (!written.empty() && st.st_dev != device) return;
    device = st.st_dev;
    written.push_back(f);
  }
  // A single file is left to its own Sync, which flushes that file rather than the whole file
  // system.
  if (written.size() < 2) return;
  while (::syncfs(written.front()->fd_) != 0) {
    if (errno != EINTR) return;
  }
  for (RecordFile* f : written) f->onDisk_ = true;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Reads at most maxBytes and drops the rest without an error. With anyKind the open accepts pipes
// and devices too, and may wait for a pipe's other end; without it only a regular file is read.
int ReadResolved(const DosPath& resolved, std::size_t maxBytes, std::string& text, bool anyKind) {
  text.clear();
  if (int e = InjectedError(IoOp::Open, resolved.path)) return e;
  if (resolved.error) return resolved.error;
  // Linux opens a directory for reading; as a text file it is one that cannot be opened.
  if (IsDirectory(resolved.path)) return DosErrorFromErrno(EISDIR, IoOp::Open);
  int error = 0;
  const int fd = anyKind ? ::open(resolved.path.c_str(), O_RDONLY | O_CLOEXEC)
                         : OpenPlainFile(resolved.path, O_RDONLY, IoOp::Open, error);
  if (fd < 0) return anyKind ? DosErrorFromErrno(errno, IoOp::Open) : error;
  if (int e = InjectedError(IoOp::Read, resolved.path)) {
    ::close(fd);
    return e;
  }
  char buffer[8192];
  while (text.size() < maxBytes) {
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - text.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = DosErrorFromErrno(errno, IoOp::Read);
      ::close(fd);
      // A read that fails midway must not leave half a file looking like a whole one.
      text.clear();
      return e;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Byte 0x1A is the DOS end-of-text mark; it and what follows are not part of the text.
  if (auto eof = text.find('\x1A'); eof != std::string::npos) text.resize(eof);
  return 0;
}

}  // namespace

int ReadDosText(const fs::path& base, std::string_view name, std::size_t maxBytes,
                std::string& text, bool anyKind) {
  return ReadResolved(ResolveDosPath(base, name), maxBytes, text, anyKind);
}

// Splits at line feeds and removes one carriage return before each. A final line feed adds no
// empty line: "a\r\nb" and "a\r\nb\r\n" both give "a" and "b", while "a\n\n" gives "a" and an
// empty line. A lone carriage return does not end a line here, though it does in
// TextFile::ReadLine.
std::vector<std::string> DosTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::size_t length = end - start;
    if (length > 0 && text[start + length - 1] == '\r') --length;
    lines.emplace_back(text.substr(start, length));
    start = next;
  }
  return lines;
}

// ---------------------------------------------------------------------------------------------

TextFile::~TextFile() {
  // Closes the descriptor only. A replacement needs Commit or Discard first, or its temporary file
  // stays on the disk.
  if (fd_ >= 0) ::close(fd_);
}

// Loads the whole text, up to 16 MiB, and keeps no descriptor: while reading, fd_ stays -1 and
// reading_ tells this state from a closed file.
int TextFile::OpenRead(const fs::path& base, std::string_view name) {
  Close();
  replaces_.clear();
  const DosPath resolved = ResolveDosPath(base, name);
  path_ = resolved.path;
  // The module's text files hold some hundred kilobytes at most.
  constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;
  if (int e = ReadResolved(resolved, kMaxTextBytes, text_, false)) return e;
  next_ = 0;
  reading_ = true;
  return 0;
}

// Empties an existing file at once, so its old text is gone even if no line follows.
// CreateReplacement keeps the old text until the new one is complete.
int TextFile::Create(const fs::path& base, std::string_view name) {
  Close();
  replaces_.clear();
  DosPath resolved = ResolveDosPath(base, name);
  path_ = resolved.path;
  if (int e = InjectedError(IoOp::Create, path_)) return e;
  if (resolved.error == kPathNotFound) return kPathNotFound;
  int error = 0;
  const int fd = OpenPlainFile(path_, O_WRONLY | O_CREAT | O_TRUNC, IoOp::Create, error);
  if (fd < 0) return error;
  fd_ = fd;
  Wrote();
  return 0;
}

int TextFile::OpenAppend(const fs::path& base, std::string_view name) {
  Close();
  replaces_.clear();
  DosPath resolved = ResolveDosPath(base, name);
  path_ = resolved.path;
  if (int e = InjectedError(IoOp::Open, path_)) return e;
  if (resolved.error) return resolved.error;
  int error = 0;
  // O_APPEND puts each write at the current end of the file, even if another program has
  // lengthened it since. The file must already exist.
  const int fd = OpenPlainFile(path_, O_WRONLY | O_APPEND, IoOp::Open, error);
  if (fd < 0) return error;
  fd_ = fd;
  return 0;
}

// Closing when nothing is open is no error, which lets the open methods call this first. replaces_
// is left alone on purpose: Commit and Discard still need it after the close.
int TextFile::Close() {
  reading_ = false;
  text_.clear();
  next_ = 0;
  if (fd_ < 0) return 0;
  const int injected = InjectedError(IoOp::Close, path_);
  const int rc = ::close(fd_);
  const int err = errno;
  fd_ = -1;
  if (injected) return injected;
  return rc == 0 ? 0 : DosErrorFromErrno(err, IoOp::Close);
}

bool TextFile::AtEnd() const {
  return !reading_ || next_ >= text_.size();
}

// Accepts CR, LF or CR LF as the line end. In "a\r\nb" the CR is found at index 1, and the LF at
// index 2 is skipped with it, so the next line starts at 3. Text after the last line end is
// returned as a line.
bool TextFile::ReadLine(std::string& line) {
  line.clear();
  if (AtEnd()) return false;
  const std::size_t end = text_.find_first_of("\r\n", next_);
  if (end == std::string::npos) {
    line.assign(text_, next_, std::string::npos);
    next_ = text_.size();
    return true;
  }
  line.assign(text_, next_, end - next_);
  next_ = end + 1;
  if (text_[end] == '\r' && next_ < text_.size() && text_[next_] == '\n') ++next_;
  return true;
}

int TextFile::Write(std::string_view text) {
  if (fd_ < 0) return reading_ ? 105 : kFileNotOpen;
  // Faults for a replacement are matched against the final name, not the temporary one with its
  // suffix.
  if (int e = InjectedError(IoOp::Write, replaces_.empty() ? path_ : replaces_)) return e;
  // A text file is only ever written at its end.
  struct stat before;
  // The size to return to when the write fails: a file of 120 bytes that took 30 more before the
  // disk filled is cut back to 120.
  const bool sized = ::fstat(fd_, &before) == 0;
  std::size_t done = 0;
  int error = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? DosErrorFromErrno(errno, IoOp::Write) : kDiskWriteError;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (error != 0) {
    // Part of a line (a full disk) would be read as a line of its own: GRAXIANS.UI would give
    // a sector a name cut short.
    if (done > 0 && sized && ::ftruncate(fd_, before.st_size) != 0) {
      // The write's own error is the one reported.
    }
    return error;
  }
  Wrote();
  return 0;
}

int TextFile::WriteLine(std::string_view text) {
  // Text and line end go out in one Write, so a failure takes back both.
  std::string line(text);
  line += "\r\n";
  return Write(line);
}

int TextFile::Sync() {
  if (fd_ < 0) return reading_ ? 0 : kFileNotOpen;
  return SyncFd(fd_, replaces_.empty() ? path_ : replaces_);
}

// The new text goes into a file beside the target, in the same directory, so that the later rename
// stays within one file system and swaps the files in a single step. Readers of the target see the
// old text until Commit.
int TextFile::CreateReplacement(const fs::path& base, std::string_view name) {
  Close();
  const DosPath target = ResolveDosPath(base, name);
  replaces_ = target.path;
  path_ = target.path.string() + std::string(kNewFileSuffix);
  if (int e = InjectedError(IoOp::Create, replaces_)) return e;
  if (target.error == kPathNotFound) return kPathNotFound;
  struct stat old;
  const bool replacing = ::stat(replaces_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  int error = 0;
  const int fd = OpenPlainFile(path_, O_WRONLY | O_CREAT | O_TRUNC, IoOp::Create, error);
  if (fd < 0) return error;
  // The file it replaces may hold what only its owner may read.
  if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) {
    const int e = DosErrorFromErrno(errno, IoOp::Create);
    ::close(fd);
    ::unlink(path_.c_str());
    return e;
  }
  fd_ = fd;
  Wrote();
  return 0;
}

// The order matters: the text is flushed and closed before the rename, so a crash cannot leave the
// final name on a file whose text never reached the disk. `step` follows along, so `failed` names
// the operation that went wrong.
int TextFile::Commit(IoOp* failed) {
  IoOp step = IoOp::Sync;
  int error = replaces_.empty() ? kFileNotOpen : Sync();
  if (error == 0) {
    step = IoOp::Close;
    // Asked for here under the final name, because Close matches faults against path_, which
    // carries the suffix.
    error = InjectedError(IoOp::Close, replaces_);
  }
  // Runs even after a failed flush, to release the descriptor.
  const int closed = Close();
  if (error == 0) error = closed;
  if (error == 0) {
    step = IoOp::Rename;
    error = InjectedError(IoOp::Rename, replaces_);
    if (error == 0 && ::rename(path_.c_str(), replaces_.c_str()) != 0) {
      error = DosErrorFromErrno(errno, IoOp::Rename);
    }
  }
  if (error != 0) {
    if (failed != nullptr) *failed = step;
    Discard();
    return error;
  }
  Wrote();
  const fs::path dir = replaces_.parent_path();
  replaces_.clear();
  // The rename itself is made lasting by flushing the directory. An error here comes after the
  // swap: the new text is already in place, so there is nothing to discard.
  if (int e = SyncDirectory(dir)) {
    if (failed != nullptr) *failed = IoOp::Sync;
    return e;
  }
  return 0;
}

// Removes the temporary file of a replacement; for any other text file it only closes. Calling it
// again does nothing more, since replaces_ is then empty.
void TextFile::Discard() {
  Close();
  if (!replaces_.empty()) ::unlink(path_.c_str());
  replaces_.clear();
}

// ---------------------------------------------------------------------------------------------

bool DosFileExists(const fs::path& base, std::string_view name) {
  DosPath resolved = ResolveDosPath(base, name);
  if (resolved.error) return false;
  struct stat st;
  return ::stat(resolved.path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int DeleteDosFile(const fs::path& base, std::string_view name) {
  DosPath resolved = ResolveDosPath(base, name);
  if (int e = InjectedError(IoOp::Delete, resolved.path)) return e;
  if (resolved.error) return resolved.error;
  if (IsDirectory(resolved.path)) return kAccessDenied;
  if (::unlink(resolved.path.c_str()) != 0) return DosErrorFromErrno(errno, IoOp::Delete);
  Wrote();
  return 0;
}

int RenameDosFile(const fs::path& base, std::string_view from, std::string_view to) {
  DosPath source = ResolveDosPath(base, from);
  if (int e = InjectedError(IoOp::Rename, source.path)) return e;
  if (source.error) return source.error;
  // The new name lives beside the old one unless it names a directory of its own.
  const bool hasDirectory = to.find_first_of("/\\") != std::string_view::npos;
  // A bare new name is looked up beside the source, so renaming "data\old.dat" to "new.dat" stays
  // in the data directory. A name with a slash is resolved from `base`. A target that does not
  // exist is the normal case; an existing file is replaced.
  DosPath target =
      hasDirectory ? ResolveDosPath(base, to) : ResolveDosPath(source.path.parent_path(), to);
  if (target.error == kPathNotFound) return kPathNotFound;
  if (::rename(source.path.c_str(), target.path.c_str()) != 0) {
    return DosErrorFromErrno(errno, IoOp::Rename);
  }
  Wrote();
  return 0;
}

namespace {

// Copies all of `in` into `out`: in the kernel where it can (no pass through this process's
// memory), else through a buffer. By offset: the source may share its open, and so its
// position, with the run's own handles of the file. `to` names the copy for injected faults;
// without it none is asked for (another thread's copy: the fault table is this thread's).
int CopyBytes(int in, int out, const fs::path* to) {
  bool inKernel = true;
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    if (to != nullptr) {
      // Asked on each pass, the one that finds the end included. A small file the kernel copies in
      // one call takes two passes, so a fault with skip 1 strikes after its bytes are written.
      if (int e = InjectedError(IoOp::Write, *to)) return e;
    }
    if (inKernel) {
      // The kernel advances `offset` itself, so if a later call has to fall back, pread carries on
      // where the kernel stopped.
      const ssize_t n = ::copy_file_range(in, &offset, out, nullptr, std::size_t{1} << 30, 0);
      if (n > 0) continue;
      if (n == 0) return 0;
      if (errno == EINTR) continue;
      // Not between these files (another file system, an old kernel): the plain way.
      if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
          errno != EBADF) {
        return DosErrorFromErrno(errno, IoOp::Write);
      }
      inKernel = false;
    }
    const ssize_t n = ::pread(in, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DosErrorFromErrno(errno, IoOp::Read);
    if (n == 0) return 0;
    offset += n;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return DosErrorFromErrno(errno, IoOp::Write);
      if (w == 0) return kDiskWriteError;
      done += w;
    }
  }
}

// One copy between its opening and its end.
struct Copy {
  // -1 marks a file that was not opened. EndCopy relies on it to clean up after StartCopy has
  // failed at any step.
  int in = -1;
  int out = -1;
  struct stat st {};
};

int StartCopy(const fs::path& from, const fs::path& to, Copy& c) {
  if (int e = InjectedError(IoOp::Open, from)) return e;
  c.in = OpenFile(from, O_RDONLY);
  if (c.in < 0) return DosErrorFromErrno(errno, IoOp::Open);
  if (::fstat(c.in, &c.st) != 0 || !S_ISREG(c.st.st_mode)) return kAccessDenied;
  if (int e = InjectedError(IoOp::Create, to)) return e;
  // O_EXCL refuses an existing target. `out` then stays -1, so EndCopy does not delete a file this
  // copy did not create. Mode 0600 keeps the copy private until EndCopy gives it the source's
  // permissions.
  c.out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  return c.out < 0 ? DosErrorFromErrno(errno, IoOp::Create) : 0;
}

// The source's permission bits and times on a whole copy, both files closed; a copy that
// failed is removed. The error of the copy, or of its end.
int EndCopy(Copy& c, const fs::path& to, int error, CopyFlush flush) {
  if (c.in >= 0) ::close(c.in);
  if (c.out >= 0) {
    if (error == 0) {
      // Set after the last byte, because a later write would move the modification time again.
      const struct timespec times[2] = {c.st.st_atim, c.st.st_mtim};
      ::fchmod(c.out, c.st.st_mode & 07777);
      ::futimens(c.out, times);
      // The disk starts on this copy while the next one is made.
      if (flush == CopyFlush::Start) ::sync_file_range(c.out, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    if (::close(c.out) != 0 && error == 0) error = DosErrorFromErrno(errno, IoOp::Close);
    if (error == 0) error = InjectedError(IoOp::Close, to);
    if (error != 0) ::unlink(to.c_str());
  }
  c = Copy{};
  // A copy counts as one write, whatever its size.
  if (error == 0) Wrote();
  return error;
}

}  // namespace

int CopyFileTo(const fs::path& from, const fs::path& to, CopyFlush flush) {
  Copy c;
  int error = StartCopy(from, to, c);
  if (error == 0) error = CopyBytes(c.in, c.out, &to);
  return EndCopy(c, to, error, flush);
}

// Starts the largest copy on a helper thread, makes the others in order here, then finishes the
// large one. Copies completed before an error are left on the disk for the caller to deal with.
// `failed` equals copies.size() when nothing failed.
int CopyFilesTo(std::span<const FileCopy> copies, CopyFlush flush, std::size_t& failed) {
  // The largest file is copied on a second thread while this one copies the others: the
  // kernel copies two files at once where it copies one file at a time.
  std::size_t largest = copies.size();
  // Starting at 0 means that an empty or unreadable file is never chosen; if there is no other, no
  // helper is started.
  std::uintmax_t most = 0;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    struct stat st;
    if (::stat(copies[i].from.c_str(), &st) == 0 &&
        static_cast<std::uintmax_t>(st.st_size) > most) {
      most = static_cast<std::uintmax_t>(st.st_size);
      largest = i;
    }
  }
  Copy big;
  int bigError = 0;
  std::thread helper;
  if (largest < copies.size()) {
    const FileCopy& f = copies[largest];
    bigError = StartCopy(f.from, f.to, big);
    // The helper may not use the fault list, so the write fault for its file is asked for here,
    // before it starts.
    if (bigError == 0) bigError = InjectedError(IoOp::Write, f.to);
    if (bigError == 0) {
      helper = std::thread([&big, &bigError] { bigError = CopyBytes(big.in, big.out, nullptr); });
    }
  }
  int error = 0;
  failed = copies.size();
  for (std::size_t i = 0; i < copies.size() && error == 0; ++i) {
    if (i == largest) continue;
    error = CopyFileTo(copies[i].from, copies[i].to, flush);
    if (error != 0) failed = i;
  }
  // Until the join the helper owns `big` and `bigError`; neither may be read or closed earlier.
  if (helper.joinable()) helper.join();
  if (largest < copies.size()) {
    bigError = EndCopy(big, copies[largest].to, bigError, flush);
    // The error of the lowest index is reported, as if the files had been copied in order. If file
    // 2 failed and the largest is file 1 and failed too, 1 is reported; if the largest is file 3,
    // it stays 2.
    if (bigError != 0 && (error == 0 || largest < failed)) {
      error = bigError;
      failed = largest;
    }
  }
  return error;
}

int SyncFile(const fs::path& file) {
  if (int e = InjectedError(IoOp::Sync, file)) return e;
  // Read-only access is enough: fdatasync flushes the file's data whichever descriptor wrote it.
  const int fd = OpenFile(file, O_RDONLY);
  if (fd < 0) return DosErrorFromErrno(errno, IoOp::Open);
  int error = 0;
  while (::fdatasync(fd) != 0) {
    if (errno == EINTR) continue;
    if (errno != EINVAL && errno != EROFS) error = DosErrorFromErrno(errno, IoOp::Sync);
    break;
  }
  ::close(fd);
  return error;
}

// Replaces a file as a whole, so a failed write leaves the old text untouched. `failed` is set
// only when an error is returned.
int WriteWholeDosFile(const fs::path& base, std::string_view name, std::string_view text,
                      IoOp* failed) {
  TextFile file;
  IoOp step = IoOp::Create;
  int error = file.CreateReplacement(base, name);
  if (error == 0) {
    step = IoOp::Write;
    error = file.Write(text);
  }
  // Commit discards the temporary file and sets `failed` by itself; the lines below serve the two
  // earlier steps.
  if (error == 0) return file.Commit(failed);
  file.Discard();
  if (failed != nullptr) *failed = step;
  return error;
}

// `path` may be any file or directory on the file system to be flushed. Unlike SyncFile, it
// reports EINVAL and EROFS as errors.
int SyncFileSystem(const fs::path& path) {
  if (int e = InjectedError(IoOp::Sync, path)) return e;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno, IoOp::Open);
  int error = 0;
  while (::syncfs(fd) != 0) {
    if (errno == EINTR) continue;
    error = DosErrorFromErrno(errno, IoOp::Sync);
    break;
  }
  ::close(fd);
  return error;
}

int SyncDirectory(const fs::path& dir) {
  if (int e = InjectedError(IoOp::Sync, dir)) return e;
  // A relative file name without a directory part has an empty parent path, which stands for the
  // current directory.
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno, IoOp::Open);
  int error = 0;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    if (errno != EINVAL && errno != EROFS) error = DosErrorFromErrno(errno, IoOp::Sync);
    break;
  }
  ::close(fd);
  return error;
}

}  // namespace platform
