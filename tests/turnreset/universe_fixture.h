#pragma once
// A small universe on disk for the turn reset tests: a working directory with GRAXIANS.INI,
// and the host files in its lower-case directory "game" (PathToTW names it; the settings
// reader upper-cases it).
#include <sys/stat.h>
#include <utime.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/records.h"

namespace fixture {

namespace fs = std::filesystem;

template <class R>
std::string Bytes(const R& rec) {
  std::array<std::uint8_t, R::kSize> b{};
  rec.Encode(b);
  return std::string(b.begin(), b.end());
}

template <class R>
R FromBytes(const std::string& bytes, std::size_t n) {
  std::array<std::uint8_t, R::kSize> b{};
  for (std::size_t i = 0; i < R::kSize; ++i)
    b[i] = static_cast<std::uint8_t>(bytes[n * R::kSize + i]);
  return R::Decode(b);
}

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Lines of a CR LF text.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

inline host::UserRecord Trader(const std::string& name, const std::string& login,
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

class Universe {
 public:
  Universe() {
    std::string templ = (fs::temp_directory_path() / "graxturn-XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    char* made = ::mkdtemp(buf.data());
    root = made != nullptr ? fs::path(made) : fs::temp_directory_path() / "graxturn-fallback";
    fs::create_directories(root / "game");
    config.StartDay = 100;
    config.Today = 500;
    config.Sectors = 10;
    config.Ships = 1;
    config.Planets = 1;
    config.Ports = 1;
  }
  ~Universe() {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
  }
  Universe(const Universe&) = delete;
  Universe& operator=(const Universe&) = delete;

  fs::path Game() const { return root / "game"; }

  // GRAXIANS.INI with PathToTW and the given extra key lines (CR LF each); no backups,
  // which are tested on their own.
  void WriteSettings(const std::string& keys = "") const {
    std::string ini = "\r\n[GLOBAL]\r\nPathToTW=" + Game().string() + "\r\n" + keys +
                      "\r\n[MISCELLANEOUS]\r\nBackupsToKeep=0\r\n";
    WriteFile(root / "GRAXIANS.INI", ini);
  }

  // The host files: TWCFIG.DAT with Users = traders.size(), TWUSER.DAT with record 0 empty
  // and the traders from record 1, one zero record in each other kept-open file.
  void WriteHost() {
    config.Users = static_cast<std::int16_t>(traders.size());
    WriteFile(Game() / "TWCFIG.DAT", Bytes(config));
    std::string users = Bytes(host::UserRecord{});
    for (const auto& t : traders) users += Bytes(t);
    WriteFile(Game() / "TWUSER.DAT", users);
    WriteFile(Game() / "TWSHIP.DAT", std::string(2 * host::ShipRecord::kSize, '\0'));
    WriteFile(Game() / "TWPLAN.DAT", std::string(2 * host::PlanetRecord::kSize, '\0'));
    WriteFile(Game() / "TWCORP.DAT", std::string(51 * host::CorpRecord::kSize, '\0'));
    WriteFile(Game() / "TWPORT.DAT", std::string(2 * host::PortRecord::kSize, '\0'));
    WriteFile(Game() / "TWSECT.DAT", std::string(11 * host::SectorRecord::kSize, '\0'));
  }

  std::string UsersBytes() const { return ReadFile(Game() / "TWUSER.DAT"); }
  host::UserRecord User(std::size_t n) const {
    return FromBytes<host::UserRecord>(UsersBytes(), n);
  }
  std::string Log() const { return ReadFile(root / "GRAXIANS.LOG"); }

  // Sets the file's modification time far into the past; a write shows as a new one.
  void AgeFile(const fs::path& p) const {
    struct utimbuf t {
      946684800, 946684800
    };  // 2000-01-01
    ::utime(p.c_str(), &t);
  }
  long long ModTime(const fs::path& p) const {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return static_cast<long long>(st.st_mtime);
  }

  fs::path root;
  host::GameConfigRecord config;
  std::vector<host::UserRecord> traders;
};

}  // namespace fixture
