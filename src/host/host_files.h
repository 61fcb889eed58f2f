#pragma once
// The host game's data files: one open handle per file for the whole run, records read and
// written whole by number, and the error report that ends the run on any I/O failure.
//
// Every file the module reads is also held in memory while it is open, as an image of the
// file's own pages: reads are served from it without a system call, every write goes to the
// file at once (a failure is reported then) and is in the image as soon as it is made. A read
// therefore returns the file's current bytes, the uninterpreted ones included. A file that
// cannot be held (not a regular file, or larger than any host file) is read record by record.
// No other program may cut a host file shorter while the set is open (the host game must not
// run meanwhile): a read that meets the pages the file lost ends the program with the report
// of a read past the end and the file's exit code, written straight to standard error.
//
// One convention for every operation: it succeeds, or it reports the failure and ends the
// program with the file's exit code. What an operation returns is a result (a record
// number, 0 for none, a count), never a status. Only the configuration pair returns a flag,
// because its callers decide what a failure means.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/records.h"
#include "platform/clock.h"
#include "platform/output.h"

namespace host {

// The corporation file always holds records 1 to 50.
inline constexpr std::int32_t kCorpRecords = 50;

// Exit codes of the file set.
inline constexpr int kConfigExit = 1;
inline constexpr int kUserExit = 9;
inline constexpr int kShipExit = 8;
inline constexpr int kSectorExit = 7;
inline constexpr int kPlanetExit = 5;
inline constexpr int kPortExit = 6;
inline constexpr int kCorpExit = 2;
inline constexpr int kMessageExit = 4;
inline constexpr int kJournalExit = 11;
inline constexpr int kNegativeRecordExit = 1;

enum class HostFile { Users, Ships, Messages, Planets, Corps, Ports, Sectors, Journal };

// The names of every file of the set, TWCFIG.DAT first, and the size of a record of each.
struct HostFileName {
  std::string_view name;
  std::size_t recordSize;
};
std::vector<HostFileName> HostFileNames();

class HostFiles;

// What the file set knows of each record type it reads and writes by number: its file, the
// exit code of that file, the operation names of its error reports, and the records a sweep
// visits (1 to Last).
template <class R>
struct RecordTraits;

class HostFiles {
 public:
  // `workingDir` is the program's working directory (a relative `pathToTW` is taken from it);
  // `pathToTW` is the setting as read. Error reports go to `screen`; stamps read `clock`.
  HostFiles(std::filesystem::path workingDir, std::string_view pathToTW, platform::Output& screen,
            const platform::Clock& clock);
  ~HostFiles();
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;

  // TWCFIG.DAT. ReadConfig: true on success (the caller ends with exit code 1 on false); a
  // Today of 0 becomes StartDay in memory. WriteFilledInDay writes that day back, once the
  // program may write (after its backup), and nothing when Today was not 0. WriteConfig and
  // WriteFilledInDay: true on success, when the file is on the disk; false when an error was
  // reported.
  bool ReadConfig();
  bool WriteFilledInDay();
  bool WriteConfig();
  GameConfigRecord& Config();
  const GameConfigRecord& Config() const;
  // The host directory with its trailing separator, as used in every file name and report.
  const std::string& Directory() const;

  // Opening and closing; failures end the program with the file's exit code.
  void OpenUsers();
  void OpenShips();
  void OpenMessages();  // creates TWSMF.DAT with its header record when missing
  void OpenPlanets();
  void OpenCorps();
  void OpenPorts();
  void OpenSectors();
  void OpenJournal();  // creates an empty TWOPENG.DAT when missing
  void CloseUsers();
  void CloseShips();
  void ClosePlanets();
  void CloseMessages();
  void CloseCorps();
  void ClosePorts();
  void CloseSectors();
  void CloseJournal();
  // The whole set: users, ships, messages, planets, corporations, ports, sectors, journal
  // (those not open yet); closed as users, ships, planets, messages, corporations, ports,
  // sectors, journal. A file the run wrote is put on the disk as it is closed; a failure there
  // is the close's.
  void OpenAll();
  void CloseAll();
  bool IsOpen(HostFile file) const;

  // Record access by number; a negative number or any I/O failure ends the program. Read and
  // Write take every record type of RecordTraits; the named pairs are the same operations.
  template <class R>
  void Read(std::int32_t n, R& rec);
  template <class R>
  void Write(std::int32_t n, const R& rec);
  void ReadUser(std::int32_t n, UserRecord& rec);
  void WriteUser(std::int32_t n, const UserRecord& rec);
  void ReadShip(std::int32_t n, ShipRecord& rec);
  void WriteShip(std::int32_t n, const ShipRecord& rec);
  void ReadSector(std::int32_t n, SectorRecord& rec);
  void WriteSector(std::int32_t n, const SectorRecord& rec);
  void ReadPlanet(std::int32_t n, PlanetRecord& rec);
  void WritePlanet(std::int32_t n, const PlanetRecord& rec);
  void ReadPort(std::int32_t n, PortRecord& rec);
  void WritePort(std::int32_t n, const PortRecord& rec);
  void ReadCorp(std::int32_t n, CorpRecord& rec);
  void WriteCorp(std::int32_t n, const CorpRecord& rec);
  void ReadMessage(std::int32_t n, MessageRecord& rec);
  void WriteAlien(std::int32_t n, const MessageRecord& rec);

  // Only the fields `Members` of record n, as Read would give them, the others of `rec` left
  // as they are: what a sweep tests, without decoding the whole record (the records it acts
  // on are then read whole). The same reports as Read when the record cannot be read.
  template <auto... Members, class R>
  void ReadFields(std::int32_t n, R& rec);

  // Visits records 1 to RecordTraits<R>::Last in order: releases the time slice, reads record
  // n into a record of the visit's own and calls visit(n, rec), which may change and write
  // it. A visit that returns true stops there and its n is the result; 0 when every record
  // was visited.
  template <class R, class Visit>
  std::int32_t ForEach(Visit&& visit);

  // The first message record from 1 whose ToUser is 0, or 0 when there is none.
  std::int32_t FindEmptyMessage();
  // Stores `rec` in the first free message slot, or appends it.
  void AddMessage(const MessageRecord& rec);
  // Appends one journal entry stamped with the time of day and the game date.
  void AppendJournal(std::string_view text);

  // Number of whole records the open file holds now; a size that cannot be determined ends
  // the program with the error number as its exit code.
  std::int32_t RecordCount(HostFile file);

  // Takes the pending I/O error; when there is one prints the report naming `operation` and
  // returns true.
  bool CheckIo(std::string_view operation);

  // Free-record searches and deletions over the open files; each search calls the time-slice
  // hook once per record.
  std::int32_t FindFreeTrader();
  std::int32_t CountFreeTraders();
  std::int32_t FindFreeShip();
  std::int32_t CountFreeShips();
  std::int32_t FindFreePlanet();
  std::int32_t CountFreePlanets();
  std::int32_t FindFreeCorp();
  std::int32_t CountFreeCorps();
  void DeleteShip(std::int32_t n, ShipRecord& ship);
  void DeleteTrader(std::int32_t n, UserRecord& user);
  void DeletePlanet(std::int32_t n, PlanetRecord& planet);
  void DeleteCorp(std::int32_t n, CorpRecord& corp);

  // Indexes over the records as they are now, kept current by every write. They answer what
  // a sweep of records 1 to the configuration's count would find, in the sweep's order,
  // without reading the records; in use or not, damaged values included. Records the file
  // does not hold are not listed (a sweep would end the program at the first of them). No
  // time slice is released.
  // Planet records whose Sector is `sector`, ascending.
  std::vector<std::int32_t> PlanetsInSector(std::int32_t sector);
  // Ship records whose Sector is `sector`, ascending.
  std::vector<std::int32_t> ShipsInSector(std::int32_t sector);
  // The first trader record other than `except` whose Ship is `ship`, or 0.
  std::int32_t PilotOf(std::int32_t ship, std::int32_t except = 0);

  // Called once per record in the long loops of this layer (the multitasker's time slice).
  void SetTimeSlice(std::function<void()> releaseTimeSlice);

 private:
  void Slice();
  // The first free record of R from 1 (first) or how many there are (!first).
  template <class R>
  std::int32_t SweepFree(bool first);
  // Record n of `file` in the file's image, or nullptr when it is not held there (or faults
  // are injected, which only the whole read meets).
  const std::uint8_t* HeldRecord(HostFile file, std::int32_t n, std::size_t size);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

template <>
struct RecordTraits<UserRecord> {
  static constexpr HostFile kFile = HostFile::Users;
  static constexpr int kExit = kUserExit;
  static constexpr std::string_view kRead = "ReadUser";
  static constexpr std::string_view kWrite = "WriteUser";
  static std::int32_t Last(const HostFiles& files) { return files.Config().Users; }
};

template <>
struct RecordTraits<ShipRecord> {
  static constexpr HostFile kFile = HostFile::Ships;
  static constexpr int kExit = kShipExit;
  static constexpr std::string_view kRead = "ReadShip";
  static constexpr std::string_view kWrite = "WriteShip";
  static std::int32_t Last(const HostFiles& files) { return files.Config().Ships; }
};

template <>
struct RecordTraits<SectorRecord> {
  static constexpr HostFile kFile = HostFile::Sectors;
  static constexpr int kExit = kSectorExit;
  static constexpr std::string_view kRead = "ReadSector";
  static constexpr std::string_view kWrite = "WriteSector";
  static std::int32_t Last(const HostFiles& files) { return files.Config().Sectors; }
};

template <>
struct RecordTraits<PlanetRecord> {
  static constexpr HostFile kFile = HostFile::Planets;
  static constexpr int kExit = kPlanetExit;
  static constexpr std::string_view kRead = "ReadPlanet";
  static constexpr std::string_view kWrite = "WritePlanet";
  static std::int32_t Last(const HostFiles& files) { return files.Config().Planets; }
};

template <>
struct RecordTraits<PortRecord> {
  static constexpr HostFile kFile = HostFile::Ports;
  static constexpr int kExit = kPortExit;
  static constexpr std::string_view kRead = "ReadPort";
  static constexpr std::string_view kWrite = "WritePort";
  static std::int32_t Last(const HostFiles& files) { return files.Config().Ports; }
};

template <>
struct RecordTraits<CorpRecord> {
  static constexpr HostFile kFile = HostFile::Corps;
  static constexpr int kExit = kCorpExit;
  static constexpr std::string_view kRead = "ReadCorp";
  static constexpr std::string_view kWrite = "WriteCorp";
  static std::int32_t Last(const HostFiles&) { return kCorpRecords; }
};

// Messages live in records 1 and up, as many as the file holds; record 0 is the header.
template <>
struct RecordTraits<MessageRecord> {
  static constexpr HostFile kFile = HostFile::Messages;
  static constexpr int kExit = kMessageExit;
  static constexpr std::string_view kRead = "ReadMessage";
  static constexpr std::string_view kWrite = "WriteAlien";
  static std::int32_t Last(HostFiles& files) { return files.RecordCount(HostFile::Messages) - 1; }
};

template <auto... Members, class R>
void HostFiles::ReadFields(std::int32_t n, R& rec) {
  if (const std::uint8_t* bytes = HeldRecord(RecordTraits<R>::kFile, n, R::kSize)) {
    ((rec.*Members = R::Layout::template DecodeField<Members>(bytes)), ...);
    return;
  }
  R whole{};
  Read(n, whole);
  ((rec.*Members = whole.*Members), ...);
}

template <class R, class Visit>
std::int32_t HostFiles::ForEach(Visit&& visit) {
  const std::int32_t last = RecordTraits<R>::Last(*this);
  R rec{};
  for (std::int32_t n = 1; n <= last; ++n) {
    Slice();
    Read(n, rec);
    if constexpr (std::is_same_v<std::invoke_result_t<Visit&, std::int32_t, R&>, bool>) {
      if (visit(n, rec)) return n;
    } else {
      visit(n, rec);
    }
  }
  return 0;
}

}  // namespace host
