#pragma once
// The host game's data files: one open handle per file for the whole run, records read and
// written whole by number, and the error report that ends the run on any I/O failure.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/output.h"

namespace host {

struct UserRecord;
struct ShipRecord;
struct SectorRecord;
struct PlanetRecord;
struct PortRecord;
struct CorpRecord;
struct GameConfigRecord;
struct MessageRecord;
struct JournalRecord;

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
inline constexpr int kJournalAppendExit = 1;
inline constexpr int kNegativeRecordExit = 1;

enum class HostFile { Users, Ships, Messages, Planets, Corps, Ports, Sectors, Journal };

// The names of every file of the set, TWCFIG.DAT first, and the size of a record of each.
struct HostFileName {
  std::string_view name;
  std::size_t recordSize;
};
std::vector<HostFileName> HostFileNames();

class HostFiles {
 public:
  // `workingDir` is the program's working directory (a relative `pathToTW` is taken from it);
  // `pathToTW` is the setting as read. Error reports go to `screen`; stamps read `clock`.
  HostFiles(std::filesystem::path workingDir, std::string_view pathToTW, platform::Output& screen,
            const platform::Clock& clock);
  ~HostFiles();
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;

  // TWCFIG.DAT. ReadConfig: true on success (the caller ends with exit code 1 on false).
  // WriteConfig: true when an error was reported.
  bool ReadConfig();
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
  // The whole set: users, ships, messages, planets, corporations, ports, sectors, journal;
  // closed as users, ships, planets, messages, corporations, ports, sectors, journal.
  void OpenAll();
  void CloseAll();
  bool IsOpen(HostFile file) const;

  // Record access by number; a negative number or any I/O failure ends the program.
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

  // Free-record searches and deletions over the open files; each loop calls the time-slice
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

  // Called once per record in the long loops of this layer (the multitasker's time slice).
  void SetTimeSlice(std::function<void()> releaseTimeSlice);

 private:
  void Slice();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
