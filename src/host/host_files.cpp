#include "host/host_files.h"

#include <array>
#include <string>
#include <utility>

#include "base/colours.h"
#include "host/records.h"
#include "host/stamps.h"
#include "platform/dos_files.h"
#include "platform/exit.h"
#include "platform/io_error.h"

namespace host {
namespace {

constexpr std::size_t kMaxJournalText = 160;
constexpr const char* kConfigFile = "TWCFIG.DAT";

constexpr std::string_view kLineEnd = "\r\n";

struct FileInfo {
  const char* name;
  std::size_t recordSize;
  int exitCode;
};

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

// A trailing separator is added unless there is one; the added one follows the style of the
// text (a path written with "/" gets "/"). An empty setting names the working directory.
// The result is not cut back to the setting's 79 characters: a cut would drop the separator
// of a full-length path and glue the file names onto the directory's last name.
std::string HostDirectory(std::string_view pathToTW) {
  std::string dir(pathToTW);
  if (dir.empty()) return dir;
  const char lastChar = dir.back();
  if (lastChar != '\\' && lastChar != '/') {
    const bool slashes = dir.find('/') != std::string::npos && dir.find('\\') == std::string::npos;
    dir += slashes ? '/' : '\\';
  }
  return dir;
}

}  // namespace

struct HostFiles::Impl {
  Impl(std::filesystem::path wd, std::string_view pathToTW, platform::Output& out,
       const platform::Clock& c)
      : workingDir(std::move(wd)), directory(HostDirectory(pathToTW)), screen(out), clock(c) {
    for (std::size_t i = 0; i < kFiles.size(); ++i) files[i].SetRecordSize(kFiles[i].recordSize);
  }

  std::filesystem::path workingDir;
  std::string directory;
  platform::Output& screen;
  const platform::Clock& clock;
  GameConfigRecord config{};
  std::array<platform::RecordFile, 8> files;
  int pending = 0;
  std::function<void()> timeSlice;

  std::string FileName(HostFile f) const { return directory + kFiles[Index(f)].name; }

  // Reports `error` for `operation` and ends the program with `code`.
  [[noreturn]] void Fail(int error, const std::string& operation, int code, HostFiles& self) {
    pending = error;
    self.CheckIo(operation);
    platform::EndProgram(code);
  }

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

  template <class R>
  void Read(HostFiles& self, HostFile f, std::string_view operation, std::int32_t n, R& rec) {
    if (n < 0) Negative(operation, n);
    platform::RecordFile& file = files[Index(f)];
    const int code = kFiles[Index(f)].exitCode;
    if (int e = file.Seek(n)) {
      Fail(e, "SEEKING During READ, Record #" + std::to_string(n) + ", " + FileName(f), code, self);
    }
    std::array<std::uint8_t, R::kSize> bytes;
    if (int e = file.Read(bytes)) {
      Fail(e, "READING Record #" + std::to_string(n) + ", " + FileName(f), code, self);
    }
    rec = R::Decode(bytes);
  }

  template <class R>
  void Write(HostFiles& self, HostFile f, std::string_view operation, std::int32_t n,
             const R& rec) {
    if (n < 0) Negative(operation, n);
    platform::RecordFile& file = files[Index(f)];
    const int code = kFiles[Index(f)].exitCode;
    const bool alien = f == HostFile::Messages;
    if (int e = file.Seek(n)) {
      Fail(e,
           (alien ? "SEEKING During WRITE, Record # " : "SEEKING During WRITE, Record #") +
               std::to_string(n) + ", " + FileName(f),
           code, self);
    }
    std::array<std::uint8_t, R::kSize> bytes;
    rec.Encode(bytes);
    if (int e = file.Write(bytes)) {
      Fail(e,
           alien ? "WRITING " + FileName(f)
                 : "WRITING Record #" + std::to_string(n) + ", " + FileName(f),
           code, self);
    }
  }

  void Open(HostFiles& self, HostFile f) {
    if (int e = files[Index(f)].Open(workingDir, FileName(f))) {
      Fail(e, "OPENING " + FileName(f), kFiles[Index(f)].exitCode, self);
    }
  }

  void Close(HostFiles& self, HostFile f) {
    if (int e = files[Index(f)].Close()) {
      Fail(e, "CLOSING " + FileName(f), kFiles[Index(f)].exitCode, self);
    }
  }

  void Slice() {
    if (timeSlice) timeSlice();
  }
};

std::vector<HostFileName> HostFileNames() {
  std::vector<HostFileName> names = {{kConfigFile, GameConfigRecord::kSize}};
  for (const FileInfo& f : kFiles) names.push_back({f.name, f.recordSize});
  return names;
}

HostFiles::HostFiles(std::filesystem::path workingDir, std::string_view pathToTW,
                     platform::Output& screen, const platform::Clock& clock)
    : impl_(std::make_unique<Impl>(std::move(workingDir), pathToTW, screen, clock)) {}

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
  platform::RecordFile file(GameConfigRecord::kSize);
  if (int e = file.Open(m.workingDir, name)) {
    m.pending = e;
    CheckIo("Opening " + name);
    return false;
  }
  std::array<std::uint8_t, GameConfigRecord::kSize> bytes;
  if (int e = file.Read(bytes)) {
    m.pending = e;
    CheckIo("Reading " + name);
    return false;
  }
  file.Close();  // nothing of the configuration can be lost by a failed close
  m.config = GameConfigRecord::Decode(bytes);
  if (m.config.Today == 0) {
    m.config.Today = m.config.StartDay;
    WriteConfig();
  }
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
    CheckIo("Creating " + name);
    return true;
  }
  std::array<std::uint8_t, GameConfigRecord::kSize> bytes;
  m.config.Encode(bytes);
  int e = file.Write(bytes);
  if (e == 0) e = file.Truncate();
  if (e) {
    m.pending = e;
    CheckIo("Writing " + name);
    return true;
  }
  return file.Close() != 0;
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

void HostFiles::OpenMessages() {
  Impl& m = *impl_;
  platform::RecordFile& file = m.files[Index(HostFile::Messages)];
  const std::string name = m.FileName(HostFile::Messages);
  int e = file.Open(m.workingDir, name);
  if (e == platform::kFileNotFound) {
    e = file.Create(m.workingDir, name);
    if (e == 0) {
      MessageRecord header{};
      header.Text.Set("");
      header.ToUser = 1;
      header.FromUser = 0;
      header.Time.Set(TimeStamp(m.clock));
      header.Date.Set(DateStamp(m.config.Today));
      AddMessage(header);
      return;
    }
  }
  if (e) m.Fail(e, "OPENING " + name, kMessageExit, *this);
}

void HostFiles::OpenJournal() {
  Impl& m = *impl_;
  platform::RecordFile& file = m.files[Index(HostFile::Journal)];
  const std::string name = m.FileName(HostFile::Journal);
  int e = file.Open(m.workingDir, name);
  if (e == platform::kFileNotFound) e = file.Create(m.workingDir, name);
  if (e) m.Fail(e, "OPENING " + name, kJournalExit, *this);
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

void HostFiles::OpenAll() {
  OpenUsers();
  OpenShips();
  OpenMessages();
  OpenPlanets();
  OpenCorps();
  OpenPorts();
  OpenSectors();
  OpenJournal();
}

void HostFiles::CloseAll() {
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

void HostFiles::ReadUser(std::int32_t n, UserRecord& rec) {
  impl_->Read(*this, HostFile::Users, "ReadUser", n, rec);
}
void HostFiles::WriteUser(std::int32_t n, const UserRecord& rec) {
  impl_->Write(*this, HostFile::Users, "WriteUser", n, rec);
}
void HostFiles::ReadShip(std::int32_t n, ShipRecord& rec) {
  impl_->Read(*this, HostFile::Ships, "ReadShip", n, rec);
}
void HostFiles::WriteShip(std::int32_t n, const ShipRecord& rec) {
  impl_->Write(*this, HostFile::Ships, "WriteShip", n, rec);
}
void HostFiles::ReadSector(std::int32_t n, SectorRecord& rec) {
  impl_->Read(*this, HostFile::Sectors, "ReadSector", n, rec);
}
void HostFiles::WriteSector(std::int32_t n, const SectorRecord& rec) {
  impl_->Write(*this, HostFile::Sectors, "WriteSector", n, rec);
}
void HostFiles::ReadPlanet(std::int32_t n, PlanetRecord& rec) {
  impl_->Read(*this, HostFile::Planets, "ReadPlanet", n, rec);
}
void HostFiles::WritePlanet(std::int32_t n, const PlanetRecord& rec) {
  impl_->Write(*this, HostFile::Planets, "WritePlanet", n, rec);
}
void HostFiles::ReadPort(std::int32_t n, PortRecord& rec) {
  impl_->Read(*this, HostFile::Ports, "ReadPort", n, rec);
}
void HostFiles::WritePort(std::int32_t n, const PortRecord& rec) {
  impl_->Write(*this, HostFile::Ports, "WritePort", n, rec);
}
void HostFiles::ReadCorp(std::int32_t n, CorpRecord& rec) {
  impl_->Read(*this, HostFile::Corps, "ReadCorp", n, rec);
}
void HostFiles::WriteCorp(std::int32_t n, const CorpRecord& rec) {
  impl_->Write(*this, HostFile::Corps, "WriteCorp", n, rec);
}
void HostFiles::ReadMessage(std::int32_t n, MessageRecord& rec) {
  impl_->Read(*this, HostFile::Messages, "ReadMessage", n, rec);
}
void HostFiles::WriteAlien(std::int32_t n, const MessageRecord& rec) {
  impl_->Write(*this, HostFile::Messages, "WriteAlien", n, rec);
}

std::int32_t HostFiles::RecordCount(HostFile file) {
  std::int64_t records = 0;
  if (int e = impl_->files[Index(file)].Size(records)) platform::EndProgram(e);
  return records > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(records);
}

std::int32_t HostFiles::FindEmptyMessage() {
  Impl& m = *impl_;
  if (int e = m.files[Index(HostFile::Messages)].Reopen()) {
    m.Fail(e, "RESETTING " + m.FileName(HostFile::Messages) + " in FindEmptyMessage()",
           kMessageExit, *this);
  }
  const std::int32_t count = RecordCount(HostFile::Messages);
  MessageRecord rec;
  for (std::int32_t n = 1; n < count; ++n) {
    m.Slice();
    ReadMessage(n, rec);
    if (rec.ToUser == 0) return n;
  }
  return 0;
}

void HostFiles::AddMessage(const MessageRecord& rec) {
  Impl& m = *impl_;
  const std::int32_t n = FindEmptyMessage();
  if (n != 0) {
    WriteAlien(n, rec);
    return;
  }
  platform::RecordFile& file = m.files[Index(HostFile::Messages)];
  const std::string name = m.FileName(HostFile::Messages);
  const std::int32_t end = RecordCount(HostFile::Messages);
  if (int e = file.Seek(end)) {
    m.Fail(e, "SEEKING During WRITE, End Of File, " + name, kMessageExit, *this);
  }
  std::array<std::uint8_t, MessageRecord::kSize> bytes;
  rec.Encode(bytes);
  if (int e = file.Write(bytes)) m.Fail(e, "WRITING " + name, kMessageExit, *this);
}

void HostFiles::AppendJournal(std::string_view text) {
  Impl& m = *impl_;
  platform::RecordFile& file = m.files[Index(HostFile::Journal)];
  const std::string name = m.FileName(HostFile::Journal);
  const std::int32_t n = RecordCount(HostFile::Journal);
  if (int e = file.Seek(n)) {
    m.Fail(e, "SEEKING During WRITE, Record #" + std::to_string(n) + ", " + name,
           kJournalAppendExit, *this);
  }
  JournalRecord entry{};
  entry.Text.Set(text.substr(0, kMaxJournalText));
  entry.Time.Set(TimeStamp(m.clock));
  entry.Date.Set(DateStamp(m.config.Today));
  std::array<std::uint8_t, JournalRecord::kSize> bytes;
  entry.Encode(bytes);
  if (int e = file.Write(bytes)) {
    std::int64_t after = n;
    if (file.Size(after) != 0) after = n;
    m.Fail(e, "WRITING Record #" + std::to_string(after) + ", " + name, kJournalAppendExit, *this);
  }
}

}  // namespace host
