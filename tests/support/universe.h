#pragma once
// A small host universe on disk: the records are built in memory, written as the host files
// of a directory, and read back. Every file is listed once, in Universe::HostFiles.
#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/records.h"
#include "support/temp_dir.h"

namespace fixture {

namespace fs = std::filesystem;

// One record's bytes, and record n of a file's bytes.
template <class R>
std::string Encode(const R& record) {
  std::array<std::uint8_t, R::kSize> buf{};
  record.Encode(std::span<std::uint8_t, R::kSize>(buf));
  return std::string(reinterpret_cast<const char*>(buf.data()), buf.size());
}

template <class R>
R RecordAt(std::string_view bytes, std::size_t n) {
  std::array<std::uint8_t, R::kSize> buf{};
  for (std::size_t i = 0; i < R::kSize; ++i)
    buf[i] = static_cast<std::uint8_t>(bytes.at(n * R::kSize + i));
  return R::Decode(std::span<const std::uint8_t, R::kSize>(buf));
}

template <class R>
std::string EncodeAll(const std::vector<R>& records) {
  std::string out;
  for (const R& r : records) out += Encode(r);
  return out;
}

template <class R>
std::vector<R> DecodeAll(const fs::path& file) {
  const std::string bytes = ReadBytes(file);
  std::vector<R> out;
  for (std::size_t n = 0; (n + 1) * R::kSize <= bytes.size(); ++n)
    out.push_back(RecordAt<R>(bytes, n));
  return out;
}

// Records 0..count of each file (record 0 unused but present, as the host game writes them).
struct Universe {
  host::GameConfigRecord config{};
  std::vector<host::UserRecord> users;
  std::vector<host::ShipRecord> ships;
  std::vector<host::SectorRecord> sectors;
  std::vector<host::PlanetRecord> planets;
  std::vector<host::PortRecord> ports;
  std::vector<host::CorpRecord> corps;
  std::vector<host::MessageRecord> messages;  // record 0 is the header
  std::vector<host::JournalRecord> journal;

  Universe(int nSectors, int nUsers, int nShips, int nPlanets, int nPorts = 1) {
    config.Sectors = static_cast<std::uint16_t>(nSectors);
    config.Users = static_cast<std::int16_t>(nUsers);
    config.Ships = static_cast<std::int16_t>(nShips);
    config.Planets = static_cast<std::int16_t>(nPlanets);
    config.Ports = static_cast<std::uint16_t>(nPorts);
    config.StartDay = 700;
    config.Today = 800;
    config.DailyTurns = 250;
    config.MaxCorpMembers = 8;
    config.DaysOutWhenKilled = 2;
    config.SpecialPortSectors = {1, 1, 1};
    users.resize(static_cast<std::size_t>(nUsers) + 1);
    ships.resize(static_cast<std::size_t>(nShips) + 1);
    sectors.resize(static_cast<std::size_t>(nSectors) + 1);
    planets.resize(static_cast<std::size_t>(nPlanets) + 1);
    ports.resize(static_cast<std::size_t>(nPorts) + 1);
    corps.resize(51);
    messages.resize(1);
    messages[0].ToUser = 1;
  }

  // Sector s warps to each of `to` (both ways when `back`).
  void Link(int s, std::initializer_list<int> to, bool back = true) {
    for (int t : to) {
      AddWarp(s, t);
      if (back) AddWarp(t, s);
    }
  }
  void AddWarp(int s, int t) {
    auto& w = sectors[static_cast<std::size_t>(s)].Warps;
    for (auto& slot : w) {
      if (slot == t) return;
      if (slot == 0) {
        slot = static_cast<std::int16_t>(t);
        return;
      }
    }
  }
  void Nebula(std::initializer_list<int> list, std::string_view name) {
    for (int s : list) sectors[static_cast<std::size_t>(s)].Nebula.Set(name);
  }
  // `traders` become records 1 and on, and their number the configuration's.
  void SetTraders(const std::vector<host::UserRecord>& traders) {
    users.assign(1, host::UserRecord{});
    users.insert(users.end(), traders.begin(), traders.end());
    config.Users = static_cast<std::int16_t>(traders.size());
  }
  host::UserRecord& Trader(int n, std::string_view name, std::string_view login, int corp = 0) {
    auto& u = users[static_cast<std::size_t>(n)];
    u.Name.Set(name);
    u.LoginName.Set(login);
    u.InUse = 1;
    u.Corp = static_cast<std::uint8_t>(corp);
    u.Sector = 1;
    return u;
  }

  // The host file table: every file with the records it holds, TWCFIG.DAT's one record
  // first. `visit(name, records)` gets a GameConfigRecord or a vector of records.
  template <class Self, class Visit>
  static void HostFiles(Self& u, Visit&& visit) {
    visit("TWCFIG.DAT", u.config);
    visit("TWUSER.DAT", u.users);
    visit("TWSHIP.DAT", u.ships);
    visit("TWSMF.DAT", u.messages);
    visit("TWPLAN.DAT", u.planets);
    visit("TWCORP.DAT", u.corps);
    visit("TWPORT.DAT", u.ports);
    visit("TWSECT.DAT", u.sectors);
    visit("TWOPENG.DAT", u.journal);
  }

  void Write(const fs::path& dir) const {
    HostFiles(*this, [&](std::string_view name, const auto& records) {
      if constexpr (std::is_same_v<std::decay_t<decltype(records)>, host::GameConfigRecord>) {
        WriteBytes(dir / name, Encode(records));
      } else {
        WriteBytes(dir / name, EncodeAll(records));
      }
    });
  }

  void Read(const fs::path& dir) {
    HostFiles(*this, [&](std::string_view name, auto& records) {
      using Records = std::decay_t<decltype(records)>;
      if constexpr (std::is_same_v<Records, host::GameConfigRecord>) {
        records = DecodeAll<host::GameConfigRecord>(dir / name).at(0);
      } else {
        records = DecodeAll<typename Records::value_type>(dir / name);
      }
    });
  }
};

inline const std::vector<std::string>& HostFileNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    const Universe u(0, 0, 0, 0, 0);
    Universe::HostFiles(u, [&](std::string_view name, const auto&) { out.emplace_back(name); });
    return out;
  }();
  return names;
}

// Ten sectors, one ship, planet and port, game day 500 of a game started on day 100, and no
// other configuration: the universe of the turn reset and frame tests.
inline Universe SmallUniverse() {
  Universe u(10, 0, 1, 1);
  u.config = host::GameConfigRecord{};
  u.config.StartDay = 100;
  u.config.Today = 500;
  u.config.Sectors = 10;
  u.config.Ships = 1;
  u.config.Planets = 1;
  u.config.Ports = 1;
  return u;
}

// A trader record in sector 1, last on `lastOn` with `turns` left.
inline host::UserRecord TraderRecord(std::string_view name, std::string_view login,
                                     std::int16_t lastOn, std::int16_t turns, bool inUse = true) {
  host::UserRecord u;
  u.Name.Set(name);
  u.LoginName.Set(login);
  u.LastOnDay = lastOn;
  u.Turns = turns;
  u.InUse = inUse ? 1 : 0;
  u.Sector = 1;
  return u;
}

// A working directory as a sysop sets one up: GRAXIANS.INI and the module's files, and the
// host files in "game" below it. PathToTW names it relative to the module directory (an
// absolute name would outgrow the setting's 79 characters under a long TMPDIR) and in lower
// case; the settings reader upper-cases it and the name is matched without regard to case.
class WorkingDir {
 public:
  WorkingDir() { fs::create_directories(Game()); }
  const fs::path& Root() const { return dir_.Path(); }
  fs::path Game() const { return Root() / "game"; }
  // GRAXIANS.INI naming the game directory, then `keys` (whole lines, CR LF each); no
  // backups, which are tested on their own.
  void WriteSettings(std::string_view keys = "") const {
    dir_.Write("GRAXIANS.INI", "\r\n[GLOBAL]\r\nPathToTW=game\r\n" + std::string(keys) +
                                   "\r\n[MISCELLANEOUS]\r\nBackupsToKeep=0\r\n");
  }
  std::string Log() const { return dir_.Read("GRAXIANS.LOG"); }
  // Record n of a host file as it is on disk now.
  template <class R>
  R Record(std::string_view file, std::size_t n) const {
    return RecordAt<R>(ReadBytes(Game() / file), n);
  }

 private:
  TempDir dir_;
};

// Every host file's bytes, by name.
inline std::vector<std::string> Snapshot(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& n : HostFileNames()) out.push_back(ReadBytes(dir / n));
  return out;
}

}  // namespace fixture
