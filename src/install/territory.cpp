#include "install/territory.h"

#include <algorithm>
#include <set>

#include "base/colours.h"
#include "base/text.h"
#include "empire/nebula_table.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/records.h"
#include "platform/exit.h"

namespace install {

using base::Green;
using base::LightGreen;
using base::LightRed;
using base::Red;

namespace {

std::string Num(std::int32_t n) {
  return std::to_string(n);
}
std::string Name(std::string_view name) {
  return base::TrimRight(name);
}

// Whether sector t may be converted at all: a real sector of the universe.
bool InUniverse(const host::GameConfigRecord& config, std::int32_t t) {
  return t >= 1 && t <= static_cast<std::int32_t>(config.Sectors);
}

struct Universe {
  std::vector<std::string> nebula;  // by sector number, index 0 unused
  std::set<std::int32_t> planetSectors;
};

// One pass over the sector and planet files: the nebula names and the sectors that hold an
// in-use planet. Nothing is written before the nebula is chosen, so one reading serves the
// counting and the search.
Universe ReadUniverse(InstallContext& in) {
  host::HostFiles& files = in.Files();
  const auto& config = files.Config();
  Universe u;
  u.nebula.resize(static_cast<std::size_t>(config.Sectors) + 1);
  host::SectorRecord sector{};
  for (std::int32_t s = 1; s <= static_cast<std::int32_t>(config.Sectors); ++s) {
    in.Slice();
    files.ReadSector(s, sector);
    u.nebula[static_cast<std::size_t>(s)] = sector.Nebula.Get();
  }
  host::PlanetRecord planet{};
  for (std::int32_t p = 1; p <= config.Planets; ++p) {
    in.Slice();
    files.ReadPlanet(p, planet);
    if (planet.InUse == 1) u.planetSectors.insert(planet.Sector);
  }
  return u;
}

bool Excluded(InstallContext& in, std::int32_t s) {
  return host::IsSpecialPortSector(in.Files().Config(), s) || in.lanes.IsSpaceLane(s);
}

[[noreturn]] void NoNebulaFits(InstallContext& in) {
  in.Files().CloseAll();
  in.Status(LightRed() + "CANNOT INSTALL!");
  in.Status("");
  in.Status(Red() + "There are no nebulaes available to convert to the " +
            std::string(kEmpireName) + ", because");
  in.Status("they all either contain existing planets, or the ones that do not are in");
  in.Status("FedSpace or a Major Space Lane.  Either move a players existing home sector");
  in.Status("elsewhere or do a BIGBANG...");
  in.Status("");
  in.RemoveModuleFiles();
  platform::EndProgram(1);
}

// The sector's uninstall line, then the sector. A sector whose line cannot be written (a full
// disk) is left as it was: converted without its line it could never get its name back.
bool Convert(InstallContext& in, std::int32_t s, host::SectorRecord& sector,
             std::string_view nebula, std::string_view beacon) {
  if (in.uninstall.IsOpen() && in.uninstall.WriteLine(s, sector.Nebula.Get()) != 0) {
    in.Status(Red() + "  \xAF Error Writing Uninstall file " + LightRed() +
              std::string(empire::kUninstallFileName) + Red() + ", sector " + LightRed() + Num(s) +
              Red() + " is left as it was.");
    return false;
  }
  sector.Nebula.Set(nebula);
  sector.Beacon.Set(beacon);
  in.Files().WriteSector(s, sector);
  return true;
}

}  // namespace

void SortNebulae(std::vector<NebulaSize>& table) {
  std::stable_sort(table.begin(), table.end(),
                   [](const NebulaSize& a, const NebulaSize& b) { return a.size < b.size; });
}

std::int32_t SelectTerritory(InstallContext& in) {
  host::HostFiles& files = in.Files();
  const std::int32_t sectors = static_cast<std::int32_t>(files.Config().Sectors);
  const Universe u = ReadUniverse(in);

  // 1. Sizes.
  in.Status(Green() + "\xAF Calculating Nebulae Sizes...");
  std::vector<NebulaSize> table;
  for (std::string_view name : empire::kNebulaNames) {
    NebulaSize entry{std::string(name), 0};
    for (std::int32_t s = 1; s <= sectors; ++s) {
      if (u.nebula[static_cast<std::size_t>(s)] == name) ++entry.size;
    }
    in.Status(Green() + "  \xAF " + LightGreen() + entry.name + Green() + " is comprised of " +
              LightGreen() + Num(entry.size) + Green() + " sectors...");
    table.push_back(std::move(entry));
  }
  in.Status("");

  // 2. Sort.
  in.Status(Green() + "\xAF Sorting Nebulaes...");
  SortNebulae(table);

  // 3-5. Search, largest first, for a nebula free of planets, special ports and lanes that
  // also offers a home sector.
  in.Status(Green() + "\xAF Searching for a Nebulae...");
  std::string chosen;
  std::int32_t home = 0;
  for (std::size_t i = table.size(); i-- > 0;) {
    const NebulaSize& candidate = table[i];
    in.Status(Green() + "  \xAF Scanning " + LightGreen() + candidate.name + Green() +
              " for existing planets...");
    std::vector<std::int32_t> members;
    bool passed = candidate.size > 0;
    for (std::int32_t s = 1; s <= sectors; ++s) {
      if (u.nebula[static_cast<std::size_t>(s)] != candidate.name) continue;
      members.push_back(s);
      if (u.planetSectors.count(s) != 0 || Excluded(in, s)) passed = false;
    }
    if (!passed) {
      if (i == 0) NoNebulaFits(in);
      in.Status(Red() + "    \xAF " + LightRed() + candidate.name + Red() +
                " failed because it either contains existing planets,");
      in.Status(Red() + "is located in FedSpace or in a Major Space Lane...");
      continue;
    }
    in.Status(Green() + "    \xAF " + LightGreen() + candidate.name + Green() + " passed!");
    in.Status(Green() + "\xAF " + LightGreen() + candidate.name + Green() + " will become the " +
              LightGreen() + std::string(kEmpireName) + Green() + " with " + LightGreen() +
              base::IntToText(candidate.size, 2) + Green() + " sectors...");
    in.Status("");

    host::SectorRecord sector{};
    for (int k = 1; k <= 6 && home == 0; ++k) {
      in.Console().WriteStatus(Green() + " \xAF Scanning for a home sector with only " +
                                   LightGreen() + Num(k) + Green() + " warp(s)...  ",
                               false, true);
      for (std::int32_t s : members) {
        in.Slice();
        files.ReadSector(s, sector);
        if (host::CountWarps(sector) == k) {
          home = s;
          break;
        }
      }
      in.Status(home != 0 ? LightGreen() + "Found One!" : LightRed() + "Not Found...");
    }
    if (home != 0) {
      chosen = candidate.name;
      break;
    }
    // Every sector of this nebula is a dead end: there is no home sector to be had here.
    if (i == 0) NoNebulaFits(in);
    in.Status(Red() + "    \xAF " + LightRed() + candidate.name + Red() +
              " has no sector with 1 to 6 warps for a home sector...");
  }

  // 6. The home sector.
  host::SectorRecord sector{};
  in.Status(Green() + "\xAF Making " + LightGreen() + Num(home) + Green() + " the Home Sector...");
  files.ReadSector(home, sector);
  if (!Convert(in, home, sector, kEmpireName, kHomeBeacon)) {
    // Nothing has been written to the host files yet.
    in.Files().CloseAll();
    in.Status(LightRed() + "CANNOT INSTALL!");
    in.RemoveModuleFiles();
    platform::EndProgram(99);
  }
  in.Status("");

  // 7. The rest of the nebula.
  in.Status(Green() + "\xAF Creating the rest of " + LightGreen() + std::string(kEmpireName) +
            Green() + "...");
  for (std::int32_t s = 1; s <= sectors; ++s) {
    if (u.nebula[static_cast<std::size_t>(s)] != chosen || s == home || Excluded(in, s)) continue;
    in.Slice();
    files.ReadSector(s, sector);
    if (sector.Nebula.Get() != chosen) continue;
    in.Status(Green() + "  \xAF Converting sector " + LightGreen() + Num(s) + Green() + " in " +
              LightGreen() + Name(chosen) + Green() + " to " + LightGreen() +
              std::string(kEmpireName) + Green() + "...");
    Convert(in, s, sector, kEmpireName, kEmpireBeacon);
  }
  in.Status("");

  // 8. The neutral zone: the sectors the territory's warps lead to.
  in.Status(Green() + "\xAF Creating The " + LightGreen() + std::string(kNeutralZoneName) +
            Green() + "...");
  host::SectorRecord target{};
  for (std::int32_t s = 1; s <= sectors; ++s) {
    in.Slice();
    files.ReadSector(s, sector);
    if (sector.Nebula.Get() != kEmpireName) continue;
    for (std::int16_t t : sector.Warps) {
      // A warp outside the universe (a damaged record) leads nowhere.
      if (t == 0 || !InUniverse(files.Config(), t) || Excluded(in, t)) continue;
      files.ReadSector(t, target);
      const std::string old = target.Nebula.Get();
      if (old == kEmpireName || old == kNeutralZoneName) continue;
      in.Status(Green() + "  \xAF Converting Sector " + LightGreen() + Num(t) + Green() + " in " +
                LightGreen() + (old.empty() ? std::string(" Unexplored") : Name(old)) + Green() +
                " to " + LightGreen() + std::string(kNeutralZoneName) + Green() + "...");
      Convert(in, t, target, kNeutralZoneName, kNeutralZoneBeacon);
    }
  }
  in.Status("");
  return home;
}

}  // namespace install
