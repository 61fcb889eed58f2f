/*
 * Builds a picture of the universe in memory from the files on disk, writing nothing.
 * ReadWorldView finds the game directory, takes the record counts from TWCFIG.DAT, loads each host
 * file whole and only then decodes records from the bytes. Trouble with a host file throws
 * WorldError, while GRAXIANS.DAT and FEDSPACE.DAT may be absent. Numbers that point outside the
 * universe are turned into 0 or skipped, so that the view can be followed without further range
 * checks.
 */
#include "empire/world_view.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>

#include "empire/names.h"
#include "empire/state_file.h"
#include "foundation/settings.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/records.h"
#include "host/tables.h"
#include "navigation/space_lanes.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/output.h"

namespace empire {

namespace fs = std::filesystem;

namespace {

// Larger than any host file of a universe the module can hold.
constexpr std::uintmax_t kLargestFile = 64u << 20;

// Does not return, so code after a call may rely on the tested condition.
[[noreturn]] void Fail(const fs::path& file, std::string_view what) {
  throw WorldError(file.string() + ": " + std::string(what));
}

// The whole file, or nothing when it is not there. A pipe or a device is refused: it
// could block the read or never end.
std::optional<std::string> Load(const fs::path& file) {
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  // A status that cannot be had counts as not there. The caller decides what that means: HostFile
  // fails, the optional files are passed over.
  if (ec || !fs::exists(st)) return std::nullopt;
  if (!fs::is_regular_file(st)) Fail(file, "not a regular file");
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) Fail(file, ec.message());
  // Checked before the read, so an oversized file is never taken into memory.
  if (size > kLargestFile) Fail(file, "larger than any file of the game");
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, "cannot be opened for reading");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) Fail(file, "cannot be read");
  return bytes;
}

// Record n starts at byte n * kSize: with records of 100 bytes, record 3 starts at 300. There is
// no bounds check, so the caller must know that the bytes reach that far.
template <class R>
R Decode(const std::string& bytes, std::size_t n) {
  return R::Decode(std::span<const std::uint8_t, R::kSize>(
      reinterpret_cast<const std::uint8_t*>(bytes.data()) + n * R::kSize, R::kSize));
}

// Records 1..count of a host file, which must hold them all.
template <class R>
std::string HostFile(const fs::path& dir, const std::string& hostDir, std::string_view name,
                     std::int64_t count) {
  const platform::DosPath where = platform::ResolveDosPath(dir, hostDir + std::string(name));
  const std::optional<std::string> bytes = Load(where.path);
  if (!bytes) Fail(where.path, "missing");
  // Must come before the cast below: -1 would turn into the largest size, adding 1 would give 0,
  // and any file would pass.
  if (count < 0) Fail(where.path, "TWCFIG.DAT gives it a negative number of records");
  // Record 0 takes up space too, so 10 ports need 11 records. The division counts whole records
  // only; a cut last one does not help.
  if (bytes->size() / R::kSize < static_cast<std::size_t>(count) + 1) {
    Fail(where.path, "holds " + std::to_string(bytes->size() / R::kSize) +
                         " records, TWCFIG.DAT counts " + std::to_string(count + 1));
  }
  return *bytes;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// The range test comes first and guards the index, so 0, which the view uses for no sector, is
// simply false.
bool WorldView::InTerritory(std::int32_t s) const {
  return s >= 1 && s <= sectorCount && sectors[static_cast<std::size_t>(s)].nebula == kEmpireName;
}

bool WorldView::InNeutralZone(std::int32_t s) const {
  return s >= 1 && s <= sectorCount &&
         sectors[static_cast<std::size_t>(s)].nebula == kNeutralZoneName;
}

WorldView ReadWorldView(const fs::path& moduleDir, const fs::path& gameDir) {
  WorldView w;
  // A directory from the caller wins; the INI file is opened only when none was given.
  std::string pathToTW = gameDir.string();
  const platform::DosPath ini = platform::ResolveDosPath(moduleDir, "GRAXIANS.INI");
  foundation::IniFile file;
  // As the engines read it: the values come back upper-cased, and a directory the disk does
  // not have would be named in capitals the sysop never wrote.
  if (pathToTW.empty() && file.IniOpen(ini.path, true)) {
    pathToTW = file.IniGetText("GLOBAL", "PathToTW").substr(0, foundation::kPathToTWLength);
  }
  // The output and the clock exist only because HostFiles wants them. The object itself is a
  // temporary, made to work out the directory by the same rule as the engines.
  platform::StringOutput unused;
  platform::SystemClock clock;
  const std::string hostDir = host::HostFiles(moduleDir, pathToTW, unused, clock).Directory();

  const platform::DosPath cfgPath = platform::ResolveDosPath(moduleDir, hostDir + "TWCFIG.DAT");
  const std::optional<std::string> cfgBytes = Load(cfgPath.path);
  if (!cfgBytes) Fail(cfgPath.path, "missing (PathToTW in GRAXIANS.INI names the game)");
  // Decode does not check the length, so a short file has to be stopped here.
  if (cfgBytes->size() < host::GameConfigRecord::kSize) Fail(cfgPath.path, "cut short");
  const auto config = Decode<host::GameConfigRecord>(*cfgBytes, 0);
  // Every later range test and the size of the sector table rest on this count.
  if (config.Sectors < 1 || config.Sectors > 5000) {
    Fail(cfgPath.path,
         "counts " + std::to_string(config.Sectors) + " sectors; the module handles 1 to 5000");
  }
  w.sectorCount = config.Sectors;
  w.today = config.Today;
  for (int i = 0; i < 3; ++i)
    w.specialPorts[static_cast<std::size_t>(i)] =
        config.SpecialPortSectors[static_cast<std::size_t>(i)];

  // Each HostFile call makes sure that records 0 to its count are there, which the decoding below
  // depends on.
  const std::string sect =
      HostFile<host::SectorRecord>(moduleDir, hostDir, "TWSECT.DAT", config.Sectors);
  const std::string port =
      HostFile<host::PortRecord>(moduleDir, hostDir, "TWPORT.DAT", config.Ports);
  const std::string plan =
      HostFile<host::PlanetRecord>(moduleDir, hostDir, "TWPLAN.DAT", config.Planets);
  const std::string user =
      HostFile<host::UserRecord>(moduleDir, hostDir, "TWUSER.DAT", config.Users);
  const std::string ship =
      HostFile<host::ShipRecord>(moduleDir, hostDir, "TWSHIP.DAT", config.Ships);
  // The number of corporations is fixed by the module and does not come from the configuration.
  const std::string corp =
      HostFile<host::CorpRecord>(moduleDir, hostDir, "TWCORP.DAT", host::kCorpRecords);

  // GRAXIANS.DAT: two numbers; anything else means the empire is not (or no longer) there.
  if (const std::optional<std::string> state =
          Load(platform::ResolveDosPath(moduleDir, std::string(kStateFileName)).path)) {
    std::int64_t numbers[2] = {0, 0};
    std::size_t line = 0, i = 0;
    bool ok = true;
    while (i < state->size() && line < 2) {
      std::size_t end = state->find('\n', i);
      // A last line without a line end still counts.
      if (end == std::string::npos) end = state->size();
      std::string text = state->substr(i, end - i);
      while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
      // Digits only, so a sign or an empty line spoils the file. Six digits at most keep stoll
      // from overflowing.
      if (text.empty() || text.size() > 6 ||
          !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        ok = false;
        break;
      }
      numbers[line++] = std::stoll(text);
      i = end + 1;
    }
    // Both lines must have been read and be in range before anything is set; the upper limit also
    // keeps the corporation's Decode inside its file.
    if (ok && line == 2 && numbers[0] >= 1 && numbers[0] <= config.Sectors && numbers[1] >= 1 &&
        numbers[1] <= host::kCorpRecords) {
      w.installed = true;
      w.homeSector = static_cast<std::int32_t>(numbers[0]);
      w.corp = static_cast<std::int32_t>(numbers[1]);
      w.corpName =
          Trim(Decode<host::CorpRecord>(corp, static_cast<std::size_t>(w.corp)).Name.Get());
    }
  }
  const std::int16_t empireOwner = w.installed ? host::CorpOwnerCode(w.corp) : 0;
  // Every code but 0 and the empire's counts as a player's. Without an installed empire that is
  // every code but 0.
  auto owner = [&](std::int16_t code) {
    if (code == 0) return Owner::None;
    return w.installed && code == empireOwner ? Owner::Empire : Owner::Player;
  };

  // One entry more than there are sectors, so that a sector's number is its index; entry 0 stays
  // at its defaults.
  w.sectors.resize(static_cast<std::size_t>(config.Sectors) + 1);
  for (std::int32_t s = 1; s <= config.Sectors; ++s) {
    const auto r = Decode<host::SectorRecord>(sect, static_cast<std::size_t>(s));
    ViewSector& v = w.sectors[static_cast<std::size_t>(s)];
    for (std::size_t k = 0; k < 6; ++k) {
      const std::int16_t t = r.Warps[k];
      // A bad warp becomes 0 in its own place. In a universe of 1000 sectors, 5, 2000, 7 becomes
      // 5, 0, 7, so a reader must skip a 0 and not stop there.
      v.warps[k] = t >= 1 && t <= config.Sectors ? t : 0;
    }
    // Kept untrimmed, and InTerritory and InNeutralZone compare it exactly.
    v.nebula = r.Nebula.Get();
    // The range test has to stand before the Decode, which would otherwise read outside the port
    // file.
    v.port = r.Port >= 1 && r.Port <= config.Ports &&
             host::PortActive(Decode<host::PortRecord>(port, static_cast<std::size_t>(r.Port)));
    // A negative count is shown as 0, and without fighters an owner left in the record is ignored.
    v.fighters = std::max<std::int32_t>(0, r.Fighters);
    v.fighterOwner = v.fighters > 0 ? owner(r.FighterOwner) : Owner::None;
  }
  for (std::int32_t p = 1; p <= config.Planets; ++p) {
    const auto r = Decode<host::PlanetRecord>(plan, static_cast<std::size_t>(p));
    // Skipped records leave no gap, so a position in w.planets is not a record number; that is
    // stored as the first member.
    if (!host::PlanetInUse(r) || r.Sector < 1 || r.Sector > config.Sectors) continue;
    w.planets.push_back(
        {p, r.Sector, Trim(r.Name.Get()), owner(r.Owner), std::min<int>(r.CitadelLevel, 7)});
  }
  for (std::int32_t u = 1; u <= config.Users; ++u) {
    const auto r = Decode<host::UserRecord>(user, static_cast<std::size_t>(u));
    // Found by login text alone, so the traders are listed even when GRAXIANS.DAT is missing or
    // spoiled.
    if (!host::TraderInUse(r) || r.LoginName.Get().find(kEmpireLoginText) == std::string::npos) {
      continue;
    }
    ViewTrader t;
    t.record = u;
    t.name = Trim(r.Name.Get());
    t.sector = r.Sector >= 1 && r.Sector <= config.Sectors ? r.Sector : 0;
    t.timesDestroyed = r.TimesDestroyed;
    // Without a valid ship in use, the ship's name, kills and class keep their defaults.
    if (r.Ship >= 1 && r.Ship <= config.Ships) {
      const auto sh = Decode<host::ShipRecord>(ship, static_cast<std::size_t>(r.Ship));
      if (host::ShipInUse(sh)) {
        t.ship = Trim(sh.Name.Get());
        t.kills = sh.Kills;
        t.shipClass = std::string(host::ShipClassNameAt(sh.ShipClass).value_or(""));
      }
    }
    w.traders.push_back(std::move(t));
  }

  // FEDSPACE.DAT: one sector a line; what is not a sector of the universe is skipped.
  if (const std::optional<std::string> lanes =
          Load(platform::ResolveDosPath(moduleDir, std::string(navigation::kFedSpaceFile)).path)) {
    std::size_t i = 0;
    while (i < lanes->size()) {
      std::size_t end = lanes->find('\n', i);
      if (end == std::string::npos) end = lanes->size();
      std::string text = lanes->substr(i, end - i);
      while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
      // Five digits at most keep stoi in range. Unlike in GRAXIANS.DAT, a bad line is passed over
      // and the reading goes on.
      if (!text.empty() && text.size() <= 5 &&
          std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int s = std::stoi(text);
        if (s >= 1 && s <= config.Sectors) w.lanes.push_back(s);
      }
      i = end + 1;
    }
    // unique removes only equal neighbours, so the sort must come first: 7, 3, 7 becomes 3, 7, 7
    // and then 3, 7.
    std::sort(w.lanes.begin(), w.lanes.end());
    w.lanes.erase(std::unique(w.lanes.begin(), w.lanes.end()), w.lanes.end());
  }
  return w;
}

}  // namespace empire
