#pragma once
// A small host universe on disk for the notice, installer and uninstaller tests: the records
// are built in memory, written as the host files of a temporary directory, and read back.
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/records.h"

namespace fixture {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "graxinst-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

inline std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

template <class R>
std::string EncodeAll(const std::vector<R>& records) {
  std::string out;
  std::array<std::uint8_t, R::kSize> buf{};
  for (const R& r : records) {
    r.Encode(std::span<std::uint8_t, R::kSize>(buf));
    out.append(reinterpret_cast<const char*>(buf.data()), buf.size());
  }
  return out;
}

template <class R>
std::vector<R> DecodeAll(const fs::path& file) {
  const std::string bytes = ReadBytes(file);
  std::vector<R> out;
  for (std::size_t at = 0; at + R::kSize <= bytes.size(); at += R::kSize) {
    std::array<std::uint8_t, R::kSize> buf{};
    for (std::size_t i = 0; i < R::kSize; ++i) buf[i] = static_cast<std::uint8_t>(bytes[at + i]);
    out.push_back(R::Decode(std::span<const std::uint8_t, R::kSize>(buf)));
  }
  return out;
}

inline const std::vector<std::string>& HostFileNames() {
  static const std::vector<std::string> names = {"TWCFIG.DAT", "TWUSER.DAT", "TWSHIP.DAT",
                                                 "TWSMF.DAT",  "TWPLAN.DAT", "TWCORP.DAT",
                                                 "TWPORT.DAT", "TWSECT.DAT", "TWOPENG.DAT"};
  return names;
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
  host::UserRecord& Trader(int n, std::string_view name, std::string_view login, int corp = 0) {
    auto& u = users[static_cast<std::size_t>(n)];
    u.Name.Set(name);
    u.LoginName.Set(login);
    u.InUse = 1;
    u.Corp = static_cast<std::uint8_t>(corp);
    u.Sector = 1;
    return u;
  }

  void Write(const fs::path& dir) const {
    WriteBytes(dir / "TWCFIG.DAT", EncodeAll(std::vector<host::GameConfigRecord>{config}));
    WriteBytes(dir / "TWUSER.DAT", EncodeAll(users));
    WriteBytes(dir / "TWSHIP.DAT", EncodeAll(ships));
    WriteBytes(dir / "TWSECT.DAT", EncodeAll(sectors));
    WriteBytes(dir / "TWPLAN.DAT", EncodeAll(planets));
    WriteBytes(dir / "TWPORT.DAT", EncodeAll(ports));
    WriteBytes(dir / "TWCORP.DAT", EncodeAll(corps));
    WriteBytes(dir / "TWSMF.DAT", EncodeAll(messages));
    WriteBytes(dir / "TWOPENG.DAT", EncodeAll(journal));
  }

  void Read(const fs::path& dir) {
    config = DecodeAll<host::GameConfigRecord>(dir / "TWCFIG.DAT").at(0);
    users = DecodeAll<host::UserRecord>(dir / "TWUSER.DAT");
    ships = DecodeAll<host::ShipRecord>(dir / "TWSHIP.DAT");
    sectors = DecodeAll<host::SectorRecord>(dir / "TWSECT.DAT");
    planets = DecodeAll<host::PlanetRecord>(dir / "TWPLAN.DAT");
    ports = DecodeAll<host::PortRecord>(dir / "TWPORT.DAT");
    corps = DecodeAll<host::CorpRecord>(dir / "TWCORP.DAT");
    messages = DecodeAll<host::MessageRecord>(dir / "TWSMF.DAT");
    journal = DecodeAll<host::JournalRecord>(dir / "TWOPENG.DAT");
  }
};

// Every host file's bytes, by name.
inline std::vector<std::string> Snapshot(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& n : HostFileNames()) out.push_back(ReadBytes(dir / n));
  return out;
}

}  // namespace fixture
