/*
 * Reads and writes the fixed-size records of eight host files, plus a configuration file that is
 * opened anew for each load or save. A read decodes from the file's image when one is held and
 * otherwise seeks and reads; a write goes to the file first, and only then are the image's length
 * and the indexes brought up to date. The indexes find planets and ships by sector and traders by
 * ship, and are built when first asked for. Record limits and date stamps come from the
 * configuration, so it has to be read before they are used.
 */
#include "host/host_files.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include "base/colours.h"
#include "host/file_image.h"
#include "host/record_index.h"
#include "host/records.h"
#include "host/stamps.h"
#include "platform/dos_files.h"
#include "platform/exit.h"
#include "platform/io_error.h"

namespace host {
namespace {

// AppendJournal passes on at most this many characters of a text: of 200, the first 160.
constexpr std::size_t kMaxJournalText = 160;
constexpr const char* kConfigFile = "TWCFIG.DAT";

constexpr std::string_view kLineEnd = "\r\n";

// One row per record file. exitCode is what the program ends with when Fail reports an error on
// that file.
struct FileInfo {
  const char* name;
  std::size_t recordSize;
  int exitCode;
};

// The rows must stand in the order of the HostFile enumerators, because Index turns an enumerator
// straight into a subscript. The assertion below checks size and exit code for every row but the
// journal's; the names are not checked by it.
constexpr std::array<FileInfo, 8> kFiles = {{
    {"TWUSER.DAT", UserRecord::kSize, kUserExit},
    {"TWSHIP.DAT", ShipRecord::kSize, kShipExit},
    {"TWSMF.DAT", MessageRecord::kSize, kMessageExit},
    {"TWPLAN.DAT", PlanetRecord::kSize, kPlanetExit},
    {"TWCORP.DAT", CorpRecord::kSize, kCorpExit},
    {"TWPORT.DAT", PortRecord::kSize, kPortExit},
    {"TWSECT.DAT", SectorRecord::kSize, kSectorExit},
    {"TWOPENG.DAT", JournalRecord::kSize, kJournalExit},
}};

constexpr std::size_t Index(HostFile f) {
  return static_cast<std::size_t>(f);
}

// A record type's traits name its file's row of the table.
template <class... R>
constexpr bool TraitsMatchTheFiles() {
  return ((kFiles[Index(RecordTraits<R>::kFile)].recordSize == R::kSize &&
           kFiles[Index(RecordTraits<R>::kFile)].exitCode == RecordTraits<R>::kExit) &&
          ...);
}
static_assert(TraitsMatchTheFiles<UserRecord, ShipRecord, SectorRecord, PlanetRecord, PortRecord,
                                  CorpRecord, MessageRecord>());

// A trailing separator is added unless there is one; the added one follows the style of the
// text (a path written with "/" gets "/"). An empty setting names the working directory.
// The result is not cut back to the setting's 79 characters: a cut would drop the separator
// of a full-length path and glue the file names onto the directory's last name.
std::string HostDirectory(std::string_view pathToTW) {
  std::string dir(pathToTW);
  if (dir.empty()) return dir;
  // back() needs at least one character, so the empty setting has to be dealt with before this.
  const char lastChar = dir.back();
  if (lastChar != '\\' && lastChar != '/') {
    // Only a path with "/" and no "\" gets "/": "games/tw" becomes "games/tw/", while "games" and
    // a path mixing both styles get "\".
    const bool slashes = dir.find('/') != std::string::npos && dir.find('\\') == std::string::npos;
    dir += slashes ? '/' : '\\';
  }
  return dir;
}

}  // namespace

// The state behind HostFiles. `files`, `images` and kFiles are parallel arrays, all subscripted
// through Index. `screen` and `clock` are references, so the objects passed in must outlive this
// one.
struct HostFiles::Impl {
  // Opens nothing. It gives each file its record size, and each image its lost-page report, before
  // any Open can run.
  Impl(std::filesystem::path wd, std::string_view pathToTW, platform::Output& out,
       const platform::Clock& c)
      : workingDir(std::move(wd)), directory(HostDirectory(pathToTW)), screen(out), clock(c) {
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
      files[i].SetRecordSize(kFiles[i].recordSize);
      images[i].ReportLostPagesAs(platform::DosNameAsOnDisk(workingDir, directory + kFiles[i].name),
                                  kFiles[i].recordSize, kFiles[i].exitCode);
    }
  }

  std::filesystem::path workingDir;
  std::string directory;
  platform::Output& screen;
  const platform::Clock& clock;
  // The working copy of the configuration. Changes to it reach the disk only through WriteConfig.
  GameConfigRecord config{};
  bool dayFilledIn = false;  // Today was 0 in the file: WriteFilledInDay has to store it
  std::array<platform::RecordFile, 8> files;
  std::array<FileImage, 8> images;  // the journal's stays empty: it is only appended to
  // The three indexes are derived from record fields. They are cleared when their file is opened
  // or closed or a write to it fails, and updated after each successful write, so a new way of
  // writing these records has to do the same.
  RecordIndex planetsBySector;
  RecordIndex shipsBySector;
  RecordIndex tradersByShip;
  // The error code waiting for CheckIo, 0 when there is none.
  int pending = 0;
  // May be empty, in which case Slice does nothing.
  std::function<void()> timeSlice;

  std::string FileName(HostFile f) const { return directory + kFiles[Index(f)].name; }
  // The name a report gives the file: as the disk spells it, not as the setting was read.
  std::string ReportName(HostFile f) const {
    return platform::DosNameAsOnDisk(workingDir, FileName(f));
  }
  std::size_t RecordSize(HostFile f) const { return kFiles[Index(f)].recordSize; }

  // Reports `error` for `operation` and ends the program with `code`.
  [[noreturn]] void Fail(int error, const std::string& operation, int code, HostFiles& self) {
    // CheckIo prints whatever is in `pending` and resets it, so the code has to be put there
    // first.
    pending = error;
    self.CheckIo(operation);
    platform::EndProgram(code);
  }

  // Builds its own text instead of using Fail, because there is no I/O error code to show: the
  // number was refused before the file was touched.
  [[noreturn]] void Negative(std::string_view operation, std::int32_t n) {
    std::string text;
    text += base::LightGreen();
    text += "**ERROR** ";
    text += kLineEnd;
    text += base::Green();
    text += "Negative Record Number passed to ";
    text += operation;
    text += "() - Record #";
    text += base::LightGreen();
    text += std::to_string(n);
    text += kLineEnd;
    screen.Write(text);
    platform::EndProgram(kNegativeRecordExit);
  }

  // --- The images ---------------------------------------------------------------------

  // The image of `f` as the file is now, or nullptr when the file is read record by record.
  FileImage* Image(HostFile f) {
    FileImage& image = images[Index(f)];
    // A stale image is loaded again at the first use after the failed write. If that load fails,
    // Load has already dropped the image and its stale mark, so later calls do not try again and
    // records come from the file until it is next opened.
    if (image.Stale() && !image.Load(files[Index(f)].Path())) return nullptr;
    return image.Held() ? &image : nullptr;
  }

  // The result of the load is not needed: a file that cannot be held leaves an empty image, and
  // reads then go to the file itself.
  void Load(HostFile f) {
    if (f != HostFile::Journal) images[Index(f)].Load(files[Index(f)].Path());
  }

  // Image and indexes go together, since an index left behind would answer for a file that may
  // have changed by the next opening.
  void Forget(HostFile f) {
    images[Index(f)].Drop();
    ClearIndexes(f);
  }

  void ClearIndexes(HostFile f) {
    if (f == HostFile::Planets) planetsBySector.Clear();
    if (f == HostFile::Ships) shipsBySector.Clear();
    if (f == HostFile::Users) tradersByShip.Clear();
  }

  // Record n of `f` was written to the file.
  void Stored(HostFile f, std::int32_t n) { images[Index(f)].Stored(n, RecordSize(f)); }

  // A write of `f` failed: the file may hold part of it.
  void WriteFailed(HostFile f) {
    // The indexes are cleared as well, because the record on disk may be old, new or partly
    // written. The next lookup rebuilds them from what the file then holds.
    images[Index(f)].MarkStale();
    ClearIndexes(f);
  }

  // Record n from the image, or from the file when it is not held. The image answers as the
  // file would: a record the file does not hold whole is error 100 and injected faults
  // apply; only the file's position is not moved, as every operation positions it first.
  template <class R>
  void Read(HostFiles& self, std::int32_t n, R& rec) {
    using T = RecordTraits<R>;
    // Checked ahead of everything else, so a negative number gets its own report and exit code
    // whether or not the file is held.
    if (n < 0) Negative(T::kRead, n);
    platform::RecordFile& file = files[Index(T::kFile)];
    auto seeking = [&](int e) {
      Fail(e, "SEEKING During READ, Record #" + std::to_string(n) + ", " + ReportName(T::kFile),
           T::kExit, self);
    };
    auto reading = [&](int e) {
      Fail(e, "READING Record #" + std::to_string(n) + ", " + ReportName(T::kFile), T::kExit, self);
    };
    const FileImage* image = Image(T::kFile);
    // An image alone is not enough: with the file closed, the read takes the path below and gets
    // its error from Seek.
    if (image != nullptr && file.IsOpen()) {
      // Seek is asked before Read, in the order the file path performs them, so an armed fault
      // gives the same report on both paths.
      if (platform::IoFaultsArmed()) {
        if (int e = platform::InjectedIoFault(platform::IoOp::Seek, file.Path())) seeking(e);
        if (int e = platform::InjectedIoFault(platform::IoOp::Read, file.Path())) reading(e);
      }
      const std::uint8_t* record = image->Record(n, R::kSize);
      // reading() ends the program through Fail, so Decode is not reached with a null pointer.
      if (record == nullptr) reading(platform::kDiskReadError);
      R::Layout::Decode(record, rec);  // every member is a field: the whole record is replaced
      return;
    }
    if (int e = file.Seek(n)) seeking(e);
    std::array<std::uint8_t, R::kSize> bytes;
    if (int e = file.Read(bytes)) reading(e);
    R::Layout::Decode(bytes.data(), rec);
  }

  template <class R>
  void Write(HostFiles& self, std::int32_t n, const R& rec) {
    using T = RecordTraits<R>;
    if (n < 0) Negative(T::kWrite, n);
    platform::RecordFile& file = files[Index(T::kFile)];
    // The message file has its own wording: a space after "#" in the seek report, and no record
    // number in the write report.
    const bool alien = T::kFile == HostFile::Messages;
    if (int e = file.Seek(n)) {
      Fail(e,
           (alien ? "SEEKING During WRITE, Record # " : "SEEKING During WRITE, Record #") +
               std::to_string(n) + ", " + ReportName(T::kFile),
           T::kExit, self);
    }
    std::array<std::uint8_t, R::kSize> bytes;
    // The whole record is encoded into a buffer first and written in one call, so `rec` must be
    // complete: fields the caller did not fill in are written too.
    rec.Encode(bytes);
    if (int e = file.Write(bytes)) {
      WriteFailed(T::kFile);
      Fail(e,
           alien ? "WRITING " + ReportName(T::kFile)
                 : "WRITING Record #" + std::to_string(n) + ", " + ReportName(T::kFile),
           T::kExit, self);
    }
    // Reached only after the write succeeded, as Fail does not return. Doing this earlier would
    // leave the image's length and the index describing a record the file never got.
    Stored(T::kFile, n);
    Indexed(n, rec);
  }

  // --- Indexes ------------------------------------------------------------------------

  template <class R>
  void Indexed(std::int32_t, const R&) {}
  // These overloads are preferred to the template for the three indexed record types; every other
  // type falls to the empty template. A new index needs an overload here and a line in
  // ClearIndexes.
  void Indexed(std::int32_t n, const PlanetRecord& rec) { planetsBySector.Update(n, rec.Sector); }
  void Indexed(std::int32_t n, const ShipRecord& rec) { shipsBySector.Update(n, rec.Sector); }
  void Indexed(std::int32_t n, const UserRecord& rec) { tradersByShip.Update(n, rec.Ship); }

  // The index of `Member` over records 1 to the configuration's count, built when it is not.
  // Only the field itself is decoded; the build stops at the first record the file does not
  // hold.
  template <auto Member>
  RecordIndex& Current(RecordIndex& index, HostFiles& self) {
    using R = typename MemberTraits<decltype(Member)>::Record;
    using T = RecordTraits<R>;
    // The limit is asked for on every call, because the configuration can change while the index
    // stands. An index built for 100 records is built again once the limit is 200.
    const std::int32_t limit = T::Last(self);
    if (index.Built() && index.Limit() == limit) return index;
    index.Start(limit);
    FileImage* image = Image(T::kFile);
    // Declared outside the loop because `record` may point into it until the field is decoded.
    std::array<std::uint8_t, R::kSize> bytes;
    for (std::int32_t n = 1; n <= limit; ++n) {
      const std::uint8_t* record = nullptr;
      if (image != nullptr) {
        record = image->Record(n, R::kSize);
      } else {
        platform::RecordFile& file = files[Index(T::kFile)];
        // A failed seek or read here is not reported; it counts as the end of the file and ends
        // the build.
        if (file.Seek(n) == 0 && file.Read(bytes) == 0) record = bytes.data();
      }
      if (record == nullptr) break;
      // Add is given no record number, so the records have to go in one after another from 1,
      // without a gap. That is why a missing record ends the loop instead of being skipped.
      index.Add(R::Layout::template DecodeField<Member>(record));
    }
    return index;
  }

  // What was held from an earlier opening is dropped before the new attempt, and the image is
  // loaded only once the file is open, since Load takes the path from it.
  void Open(HostFiles& self, HostFile f) {
    Forget(f);
    if (int e = files[Index(f)].Open(workingDir, FileName(f))) {
      Fail(e, "OPENING " + ReportName(f), kFiles[Index(f)].exitCode, self);
    }
    Load(f);
  }

  // What the run wrote goes to the disk first: a closed file is one a power cut cannot undo.
  void Close(HostFiles& self, HostFile f) {
    // The image is unmapped before the file under it is closed.
    Forget(f);
    platform::RecordFile& file = files[Index(f)];
    // Close runs even when Sync failed, so the handle is given up either way. The error of Close
    // is reported first if there is one; with Close at 0 and Sync at 5, the report shows 5.
    const int synced = file.Sync();
    const int closed = file.Close();
    if (const int e = closed != 0 ? closed : synced) {
      Fail(e, "CLOSING " + ReportName(f), kFiles[Index(f)].exitCode, self);
    }
  }

  void Slice() {
    // Calling an empty std::function would throw, hence the test.
    if (timeSlice) timeSlice();
  }
};

// The configuration file is put in front by hand, as it has no row in the table: it is not kept
// open and has no HostFile value.
std::vector<HostFileName> HostFileNames() {
  std::vector<HostFileName> names = {{kConfigFile, GameConfigRecord::kSize}};
  for (const FileInfo& f : kFiles) names.push_back({f.name, f.recordSize});
  return names;
}

// Only sets up the state. Files are opened by the Open methods and the configuration is loaded by
// ReadConfig.
HostFiles::HostFiles(std::filesystem::path workingDir, std::string_view pathToTW,
                     platform::Output& screen, const platform::Clock& clock)
    : impl_(std::make_unique<Impl>(std::move(workingDir), pathToTW, screen, clock)) {}

// Defined here because the unique_ptr needs the complete Impl to delete it. It does not go through
// CloseAll, so the sync and the error reports of a close happen only when a caller asks for them.
HostFiles::~HostFiles() = default;

GameConfigRecord& HostFiles::Config() {
  return impl_->config;
}
const GameConfigRecord& HostFiles::Config() const {
  return impl_->config;
}
const std::string& HostFiles::Directory() const {
  return impl_->directory;
}
void HostFiles::SetTimeSlice(std::function<void()> releaseTimeSlice) {
  impl_->timeSlice = std::move(releaseTimeSlice);
}

void HostFiles::Slice() {
  impl_->Slice();
}

// Returns whether there was an error, and prints it if so. The exchange empties `pending`, so each
// error is shown once and a second call returns false.
bool HostFiles::CheckIo(std::string_view operation) {
  const int e = std::exchange(impl_->pending, 0);
  if (e == 0) return false;
  std::string text;
  text += base::LightGreen();
  text += "**ERROR** ";
  text += base::Green();
  text += "[";
  text += base::LightGreen();
  text += std::to_string(e);
  text += base::Green();
  text += "] - ";
  text += base::LightGreen();
  text += platform::IoErrorText(e);
  text += kLineEnd;
  text += base::Green();
  text += "This error occurred: ";
  text += operation;
  text += kLineEnd;
  impl_->screen.Write(text);
  return true;
}

bool HostFiles::ReadConfig() {
  Impl& m = *impl_;
  const std::string name = m.directory + kConfigFile;
  // A file local to this call, so each early return lets go of it.
  platform::RecordFile file(GameConfigRecord::kSize);
  if (int e = file.Open(m.workingDir, name)) {
    // Unlike the record files, a configuration error is shown and returned as false; the caller
    // decides whether to go on.
    m.pending = e;
    CheckIo("Opening " + platform::DosNameAsOnDisk(m.workingDir, name));
    return false;
  }
  std::array<std::uint8_t, GameConfigRecord::kSize> bytes;
  if (int e = file.Read(bytes)) {
    m.pending = e;
    CheckIo("Reading " + platform::DosNameAsOnDisk(m.workingDir, name));
    return false;
  }
  file.Close();  // nothing of the configuration can be lost by a failed close
  // Replaced only after a full read, so a failed one leaves the configuration as it was.
  m.config = GameConfigRecord::Decode(bytes);
  // With Today 0 and StartDay 120, the game runs on day 120. This changes memory only; the flag
  // makes WriteFilledInDay save it later.
  if (m.config.Today == 0) {
    m.config.Today = m.config.StartDay;
    m.dayFilledIn = true;
  }
  return true;
}

bool HostFiles::WriteFilledInDay() {
  if (!impl_->dayFilledIn) return true;
  // The program must not run on a day the file does not hold.
  if (!WriteConfig()) return false;
  // Cleared only after a successful save, so a call that failed can be repeated.
  impl_->dayFilledIn = false;
  return true;
}

bool HostFiles::WriteConfig() {
  Impl& m = *impl_;
  const std::string name = m.directory + kConfigFile;
  platform::RecordFile file(GameConfigRecord::kSize);
  // Overwritten in place and cut after the record, rather than emptied first, so a failed
  // write cannot leave the universe without its configuration.
  if (int e = file.OpenOrCreate(m.workingDir, name)) {
    m.pending = e;
    CheckIo("Creating " + platform::DosNameAsOnDisk(m.workingDir, name));
    return false;
  }
  std::array<std::uint8_t, GameConfigRecord::kSize> bytes;
  m.config.Encode(bytes);
  // Each step runs only if the one before succeeded, and `e` keeps the first error. Truncate has
  // to follow the write, as it cuts the file behind the record just written.
  int e = file.Write(bytes);
  if (e == 0) e = file.Truncate();
  if (e == 0) e = file.Sync();
  if (e) {
    m.pending = e;
    CheckIo("Writing " + platform::DosNameAsOnDisk(m.workingDir, name));
    return false;
  }
  return file.Close() == 0;
}

void HostFiles::OpenUsers() {
  impl_->Open(*this, HostFile::Users);
}
void HostFiles::OpenShips() {
  impl_->Open(*this, HostFile::Ships);
}
void HostFiles::OpenPlanets() {
  impl_->Open(*this, HostFile::Planets);
}
void HostFiles::OpenCorps() {
  impl_->Open(*this, HostFile::Corps);
}
void HostFiles::OpenPorts() {
  impl_->Open(*this, HostFile::Ports);
}
void HostFiles::OpenSectors() {
  impl_->Open(*this, HostFile::Sectors);
}

// A missing message file is created and given a first record; any other error ends the program.
// The date in that record comes from the configuration's Today.
void HostFiles::OpenMessages() {
  Impl& m = *impl_;
  platform::RecordFile& file = m.files[Index(HostFile::Messages)];
  const std::string name = m.FileName(HostFile::Messages);
  m.Forget(HostFile::Messages);
  int e = file.Open(m.workingDir, name);
  if (e == 0) m.Load(HostFile::Messages);
  if (e == platform::kFileNotFound) {
    e = file.Create(m.workingDir, name);
    if (e == 0) {
      // Done before AddMessage, which counts the records through the image if one is held.
      m.Load(HostFile::Messages);
      MessageRecord header{};
      header.Text.Set("");
      // Anything but 0 keeps this record from looking empty, since FindEmptyMessage takes ToUser 0
      // as a free slot.
      header.ToUser = 1;
      header.FromUser = 0;
      header.Time.Set(TimeStamp(m.clock));
      header.Date.Set(DateStamp(m.config.Today));
      // The new file has no records, so the search finds none and the header is written at the
      // end, which is record 0.
      AddMessage(header);
      return;
    }
  }
  if (e) m.Fail(e, "OPENING " + m.ReportName(HostFile::Messages), kMessageExit, *this);
}

// A missing journal is created empty, without a header record. There is no Forget or Load, because
// the journal has neither image nor index.
void HostFiles::OpenJournal() {
  Impl& m = *impl_;
  platform::RecordFile& file = m.files[Index(HostFile::Journal)];
  const std::string name = m.FileName(HostFile::Journal);
  int e = file.Open(m.workingDir, name);
  if (e == platform::kFileNotFound) e = file.Create(m.workingDir, name);
  if (e) m.Fail(e, "OPENING " + m.ReportName(HostFile::Journal), kJournalExit, *this);
}

void HostFiles::CloseUsers() {
  impl_->Close(*this, HostFile::Users);
}
void HostFiles::CloseShips() {
  impl_->Close(*this, HostFile::Ships);
}
void HostFiles::ClosePlanets() {
  impl_->Close(*this, HostFile::Planets);
}
void HostFiles::CloseMessages() {
  impl_->Close(*this, HostFile::Messages);
}
void HostFiles::CloseCorps() {
  impl_->Close(*this, HostFile::Corps);
}
void HostFiles::ClosePorts() {
  impl_->Close(*this, HostFile::Ports);
}
void HostFiles::CloseSectors() {
  impl_->Close(*this, HostFile::Sectors);
}
void HostFiles::CloseJournal() {
  impl_->Close(*this, HostFile::Journal);
}

// Goes through the separate Open methods because they differ: a missing message file or journal is
// created, while any of the other six missing ends the program.
void HostFiles::OpenAll() {
  // One already open stays as it is, its image with it: a file held once is read once.
  const std::pair<HostFile, void (HostFiles::*)()> set[] = {
      {HostFile::Users, &HostFiles::OpenUsers},       {HostFile::Ships, &HostFiles::OpenShips},
      {HostFile::Messages, &HostFiles::OpenMessages}, {HostFile::Planets, &HostFiles::OpenPlanets},
      {HostFile::Corps, &HostFiles::OpenCorps},       {HostFile::Ports, &HostFiles::OpenPorts},
      {HostFile::Sectors, &HostFiles::OpenSectors},   {HostFile::Journal, &HostFiles::OpenJournal}};
  for (const auto& [file, open] : set) {
    if (!IsOpen(file)) (this->*open)();
  }
}

// All files are synced together first, then closed one by one. Each Close still syncs its own
// file, and that is where an error is picked up and reported under the file's name.
void HostFiles::CloseAll() {
  std::array<platform::RecordFile*, 8> set;
  for (std::size_t i = 0; i < set.size(); ++i) set[i] = &impl_->files[i];
  platform::RecordFile::SyncTogether(set);
  CloseUsers();
  CloseShips();
  ClosePlanets();
  CloseMessages();
  CloseCorps();
  ClosePorts();
  CloseSectors();
  CloseJournal();
}

bool HostFiles::IsOpen(HostFile file) const {
  return impl_->files[Index(file)].IsOpen();
}

// nullptr means the caller has to use the ordinary read, which also does the error reporting.
// Armed faults lead there too, so that they take effect. The pointer leads into the image, so it
// must not be kept past a close, a reopening or a reload of the file.
const std::uint8_t* HostFiles::HeldRecord(HostFile file, std::int32_t n, std::size_t size) {
  if (n < 0 || platform::IoFaultsArmed() || !impl_->files[Index(file)].IsOpen()) return nullptr;
  const FileImage* image = impl_->Image(file);
  return image != nullptr ? image->Record(n, size) : nullptr;
}

template <class R>
void HostFiles::Read(std::int32_t n, R& rec) {
  impl_->Read(*this, n, rec);
}
template <class R>
void HostFiles::Write(std::int32_t n, const R& rec) {
  impl_->Write(*this, n, rec);
}

// The template bodies exist only in this file, so each record type used elsewhere has to be
// instantiated here. The journal is absent because AppendJournal writes it directly.
#define GRAX_RECORD_ACCESS(R)                                \
  template void HostFiles::Read<R>(std::int32_t n, R & rec); \
  template void HostFiles::Write<R>(std::int32_t n, const R& rec);
GRAX_RECORD_ACCESS(UserRecord)
GRAX_RECORD_ACCESS(ShipRecord)
GRAX_RECORD_ACCESS(SectorRecord)
GRAX_RECORD_ACCESS(PlanetRecord)
GRAX_RECORD_ACCESS(PortRecord)
GRAX_RECORD_ACCESS(CorpRecord)
GRAX_RECORD_ACCESS(MessageRecord)
#undef GRAX_RECORD_ACCESS

void HostFiles::ReadUser(std::int32_t n, UserRecord& rec) {
  impl_->Read(*this, n, rec);
}
void HostFiles::WriteUser(std::int32_t n, const UserRecord& rec) {
  impl_->Write(*this, n, rec);
}
void HostFiles::ReadShip(std::int32_t n, ShipRecord& rec) {
  impl_->Read(*this, n, rec);
}
void HostFiles::WriteShip(std::int32_t n, const ShipRecord& rec) {
  impl_->Write(*this, n, rec);
}
void HostFiles::ReadSector(std::int32_t n, SectorRecord& rec) {
  impl_->Read(*this, n, rec);
}
void HostFiles::WriteSector(std::int32_t n, const SectorRecord& rec) {
  impl_->Write(*this, n, rec);
}
void HostFiles::ReadPlanet(std::int32_t n, PlanetRecord& rec) {
  impl_->Read(*this, n, rec);
}
void HostFiles::WritePlanet(std::int32_t n, const PlanetRecord& rec) {
  impl_->Write(*this, n, rec);
}
void HostFiles::ReadPort(std::int32_t n, PortRecord& rec) {
  impl_->Read(*this, n, rec);
}
void HostFiles::WritePort(std::int32_t n, const PortRecord& rec) {
  impl_->Write(*this, n, rec);
}
void HostFiles::ReadCorp(std::int32_t n, CorpRecord& rec) {
  impl_->Read(*this, n, rec);
}
void HostFiles::WriteCorp(std::int32_t n, const CorpRecord& rec) {
  impl_->Write(*this, n, rec);
}
void HostFiles::ReadMessage(std::int32_t n, MessageRecord& rec) {
  impl_->Read(*this, n, rec);
}
// Writes to the message file, so errors get that file's wording.
void HostFiles::WriteAlien(std::int32_t n, const MessageRecord& rec) {
  impl_->Write(*this, n, rec);
}

// Counts whole records only: 1000 bytes in records of 300 make 3. An error ends the program with
// the error code itself and without a report, unlike Fail.
std::int32_t HostFiles::RecordCount(HostFile file) {
  Impl& m = *impl_;
  std::int64_t records = 0;
  if (const FileImage* image = m.Image(file)) {
    // The image needs no system call for its length, so the injected fault is asked for here to
    // make both branches fail alike.
    if (int e = platform::InjectedIoFault(platform::IoOp::Size, m.files[Index(file)].Path())) {
      platform::EndProgram(e);
    }
    records = image->Records(m.RecordSize(file));
  } else if (int e = m.files[Index(file)].Size(records)) {
    platform::EndProgram(e);
  }
  // Held at the largest 32-bit value, as a plain cast of a larger count could turn negative.
  return records > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(records);
}

std::int32_t HostFiles::FindEmptyMessage() {
  Impl& m = *impl_;
  if (int e = m.files[Index(HostFile::Messages)].Reopen()) {
    // The image and its mapping must not outlive the file they were taken from.
    m.Forget(HostFile::Messages);  // the file is closed now
    m.Fail(e, "RESETTING " + m.ReportName(HostFile::Messages) + " in FindEmptyMessage()",
           kMessageExit, *this);
  }
  return ForEach<MessageRecord>(
      [](std::int32_t, const MessageRecord& rec) { return rec.ToUser == 0; });
}

// Reuses an empty slot if there is one and otherwise appends, so messages do not necessarily stand
// in the order they were added.
void HostFiles::AddMessage(const MessageRecord& rec) {
  Impl& m = *impl_;
  const std::int32_t n = FindEmptyMessage();
  // 0 stands for no empty slot, so record 0 is not reused this way.
  if (n != 0) {
    WriteAlien(n, rec);
    return;
  }
  platform::RecordFile& file = m.files[Index(HostFile::Messages)];
  const std::string name = m.ReportName(HostFile::Messages);
  // Records are numbered from 0, so the count is also the number of the next one: with 12 records,
  // 0 to 11, the new one is record 12. Bytes of an incomplete record at the end are written over.
  const std::int32_t end = RecordCount(HostFile::Messages);
  if (int e = file.Seek(end)) {
    m.Fail(e, "SEEKING During WRITE, End Of File, " + name, kMessageExit, *this);
  }
  std::array<std::uint8_t, MessageRecord::kSize> bytes;
  rec.Encode(bytes);
  if (int e = file.Write(bytes)) {
    m.WriteFailed(HostFile::Messages);
    m.Fail(e, "WRITING " + name, kMessageExit, *this);
  }
  // Makes the image long enough to include the new record; without it, the next count would give
  // the same number again and the message would be overwritten.
  m.Stored(HostFile::Messages, end);
}

void HostFiles::AppendJournal(std::string_view text) {
  Impl& m = *impl_;
  platform::RecordFile& file = m.files[Index(HostFile::Journal)];
  const std::string name = m.ReportName(HostFile::Journal);
  // The journal has no image, so this asks the file for its size on every entry.
  const std::int32_t n = RecordCount(HostFile::Journal);
  if (int e = file.Seek(n)) {
    m.Fail(e, "SEEKING During WRITE, Record #" + std::to_string(n) + ", " + name, kJournalExit,
           *this);
  }
  JournalRecord entry{};
  entry.Text.Set(text.substr(0, kMaxJournalText));
  entry.Time.Set(TimeStamp(m.clock));
  entry.Date.Set(DateStamp(m.config.Today));
  std::array<std::uint8_t, JournalRecord::kSize> bytes;
  entry.Encode(bytes);
  if (int e = file.Write(bytes)) {
    // The report names the end of the file as it stands after the failed write, and falls back to
    // the number aimed at if the size cannot be read.
    std::int64_t after = n;
    if (file.Size(after) != 0) after = n;
    m.Fail(e, "WRITING Record #" + std::to_string(after) + ", " + name, kJournalExit, *this);
  }
}

// The list is returned by value, so the caller can write planets, and so change the index, while
// going through it.
std::vector<std::int32_t> HostFiles::PlanetsInSector(std::int32_t sector) {
  Impl& m = *impl_;
  return m.Current<&PlanetRecord::Sector>(m.planetsBySector, *this).Find(sector);
}

std::vector<std::int32_t> HostFiles::ShipsInSector(std::int32_t sector) {
  Impl& m = *impl_;
  return m.Current<&ShipRecord::Sector>(m.shipsBySector, *this).Find(sector);
}

// Returns a trader other than `except` whose Ship is this one, or 0 if there is none. If traders 3
// and 8 both have ship 5, leaving out 3 gives 8. The index starts at record 1, so an `except` of 0
// leaves nobody out.
std::int32_t HostFiles::PilotOf(std::int32_t ship, std::int32_t except) {
  Impl& m = *impl_;
  for (std::int32_t k : m.Current<&UserRecord::Ship>(m.tradersByShip, *this).Find(ship)) {
    if (k != except) return k;
  }
  return 0;
}

}  // namespace host
