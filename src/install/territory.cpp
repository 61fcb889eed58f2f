#include "install/territory.h"

#include <algorithm>

#include "base/text.h"
#include "empire/nebula_table.h"
#include "foundation/exit_codes.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "platform/exit.h"

namespace install {

namespace {

std::string Name(std::string_view name) {
  return base::TrimRight(name);
}

// Whether sector t may be converted at all: a real sector of the universe.
bool InUniverse(const host::GameConfigRecord& config, std::int32_t t) {
  return t >= 1 && t <= static_cast<std::int32_t>(config.Sectors);
}

bool Excluded(InstallContext& in, std::int32_t s) {
  return host::IsSpecialPortSector(in.Files().Config(), s) || in.lanes.IsSpaceLane(s);
}

[[noreturn]] void NoNebulaFits(InstallContext& in) {
  in.Files().CloseAll();
  in.Status("{lightred}CANNOT INSTALL!");
  in.Status("");
  in.Status("{red}There are no nebulaes available to convert to the {}, because", kEmpireName);
  in.Status("they all either contain existing planets, or the ones that do not are in");
  in.Status("FedSpace or a Major Space Lane.  Either move a players existing home sector");
  in.Status("elsewhere or do a BIGBANG...");
  in.Status("");
  in.RemoveModuleFiles();
  platform::EndProgram(foundation::kFailureExit);
}

// The sector's uninstall line, then the sector. A sector whose line cannot be written (a full
// disk) is left as it was: converted without its line it could never get its name back.
bool Convert(InstallContext& in, std::int32_t s, host::SectorRecord& sector,
             std::string_view nebula, std::string_view beacon) {
  if (in.uninstall.IsOpen() && in.uninstall.WriteLine(s, sector.Nebula.Get()) != 0) {
    in.Status(
        "{red}  \xAF Error Writing Uninstall file {lightred}{}{red}, sector {lightred}{}{red} is "
        "left as it was.",
        empire::kUninstallFileName, s);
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

std::int32_t TerritorySelection::Sectors() const {
  return static_cast<std::int32_t>(in.Files().Config().Sectors);
}

std::int32_t SelectTerritory(InstallContext& in) {
  TerritorySelection t(in);
  ReadNebulae(t);
  CountNebulaSizes(t);
  SortNebulaTable(t);
  SearchNebula(t);
  // The territory is chosen and the game's files change from here: the installation goes
  // ahead, and its log takes the place of the old one (a refusal before appends to it).
  in.Console().Log().StartNew();
  MakeHomeSector(t);
  ConvertNebula(t);
  CreateNeutralZone(t);
  return t.home;
}

// One pass over the sector and planet files. Nothing is written before the nebula is chosen,
// so one reading serves the counting and the search.
void ReadNebulae(TerritorySelection& t) {
  host::HostFiles& files = t.in.Files();
  t.nebula.assign(static_cast<std::size_t>(t.Sectors()) + 1, std::string());
  for (std::int32_t s = 1; s <= t.Sectors(); ++s) {
    t.in.Slice();
    files.ReadSector(s, t.sector);
    t.nebula[static_cast<std::size_t>(s)] = t.sector.Nebula.Get();
  }
  host::PlanetRecord planet{};
  for (std::int32_t p = 1; p <= files.Config().Planets; ++p) {
    t.in.Slice();
    files.ReadPlanet(p, planet);
    if (planet.InUse == 1) t.planetSectors.insert(planet.Sector);
  }
}

// 1. Sizes.
void CountNebulaSizes(TerritorySelection& t) {
  t.in.Status("{green}\xAF Calculating Nebulae Sizes...");
  for (std::string_view name : empire::kNebulaNames) {
    NebulaSize entry{std::string(name), 0};
    for (std::int32_t s = 1; s <= t.Sectors(); ++s) {
      if (t.nebula[static_cast<std::size_t>(s)] == name) ++entry.size;
    }
    t.in.Status(
        "{green}  \xAF {lightgreen}{}{green} is comprised of {lightgreen}{}{green} sectors...",
        entry.name, entry.size);
    t.table.push_back(std::move(entry));
  }
  t.in.Status("");
}

// 2. Sort.
void SortNebulaTable(TerritorySelection& t) {
  t.in.Status("{green}\xAF Sorting Nebulaes...");
  SortNebulae(t.table);
}

// 3. Search, largest first, for a nebula free of planets, special ports and lanes that also
// offers a home sector.
void SearchNebula(TerritorySelection& t) {
  InstallContext& in = t.in;
  in.Status("{green}\xAF Searching for a Nebulae...");
  for (std::size_t i = t.table.size(); i-- > 0;) {
    t.candidate = i;
    const std::string& name = t.Candidate().name;
    if (!ScanCandidate(t)) {
      if (i == 0) NoNebulaFits(in);
      in.Status(
          "{red}    \xAF {lightred}{}{red} failed because it either contains existing planets,",
          name);
      in.Status("{red}is located in FedSpace or in a Major Space Lane...");
      continue;
    }
    in.Status("{green}    \xAF {lightgreen}{}{green} passed!", name);
    AnnounceTerritory(t);
    if (FindHomeSector(t)) {
      t.chosen = name;
      return;
    }
    // Every sector of this nebula is a dead end: there is no home sector to be had here.
    if (i == 0) NoNebulaFits(in);
    in.Status(
        "{red}    \xAF {lightred}{}{red} has no sector with 1 to 6 warps for a home sector...",
        name);
  }
}

// 3.1 and 3.2: every sector of the candidate is looked at, also after one has failed.
bool ScanCandidate(TerritorySelection& t) {
  const NebulaSize& candidate = t.Candidate();
  t.in.Status("{green}  \xAF Scanning {lightgreen}{}{green} for existing planets...",
              candidate.name);
  t.members.clear();
  bool passed = candidate.size > 0;
  for (std::int32_t s = 1; s <= t.Sectors(); ++s) {
    if (t.nebula[static_cast<std::size_t>(s)] != candidate.name) continue;
    t.members.push_back(s);
    if (t.planetSectors.count(s) != 0 || Excluded(t.in, s)) passed = false;
  }
  return passed;
}

// 4.
void AnnounceTerritory(TerritorySelection& t) {
  const NebulaSize& candidate = t.Candidate();
  t.in.Status(
      "{green}\xAF {lightgreen}{}{green} will become the {lightgreen}{}{green} with "
      "{lightgreen}{}{green} sectors...",
      candidate.name, kEmpireName, base::IntToText(candidate.size, 2));
  t.in.Status("");
}

// 5. The lowest-numbered sector among those with the fewest warps.
bool FindHomeSector(TerritorySelection& t) {
  t.home = 0;
  for (int k = 1; k <= 6 && t.home == 0; ++k) {
    t.in.Console().StatusPart(
        "{green} \xAF Scanning for a home sector with only {lightgreen}{}{green} warp(s)...  ", k);
    for (std::int32_t s : t.members) {
      t.in.Slice();
      t.in.Files().ReadSector(s, t.sector);
      if (host::CountWarps(t.sector) == k) {
        t.home = s;
        break;
      }
    }
    if (t.home != 0) {
      t.in.Status("{lightgreen}Found One!");
    } else {
      t.in.Status("{lightred}Not Found...");
    }
  }
  return t.home != 0;
}

// 6. The home sector.
void MakeHomeSector(TerritorySelection& t) {
  InstallContext& in = t.in;
  in.Status("{green}\xAF Making {lightgreen}{}{green} the Home Sector...", t.home);
  in.Files().ReadSector(t.home, t.sector);
  if (!Convert(in, t.home, t.sector, kEmpireName, kHomeBeacon)) {
    // Nothing has been written to the host files yet.
    in.Files().CloseAll();
    in.Status("{lightred}CANNOT INSTALL!");
    in.RemoveModuleFiles();
    platform::EndProgram(foundation::kUnableToContinueExit);
  }
  in.Status("");
}

// 7. The rest of the nebula, but for its special port and lane sectors.
void ConvertNebula(TerritorySelection& t) {
  InstallContext& in = t.in;
  in.Status("{green}\xAF Creating the rest of {lightgreen}{}{green}...", kEmpireName);
  for (std::int32_t s = 1; s <= t.Sectors(); ++s) {
    if (t.nebula[static_cast<std::size_t>(s)] != t.chosen || s == t.home || Excluded(in, s)) {
      continue;
    }
    in.Slice();
    in.Files().ReadSector(s, t.sector);
    if (t.sector.Nebula.Get() != t.chosen) continue;
    in.Status(
        "{green}  \xAF Converting sector {lightgreen}{}{green} in {lightgreen}{}{green} to "
        "{lightgreen}{}{green}...",
        s, Name(t.chosen), kEmpireName);
    Convert(in, s, t.sector, kEmpireName, kEmpireBeacon);
  }
  in.Status("");
}

// 8. The neutral zone: the sectors the territory's warps lead to.
void CreateNeutralZone(TerritorySelection& t) {
  InstallContext& in = t.in;
  host::HostFiles& files = in.Files();
  in.Status("{green}\xAF Creating The {lightgreen}{}{green}...", kNeutralZoneName);
  for (std::int32_t s = 1; s <= t.Sectors(); ++s) {
    in.Slice();
    files.ReadSector(s, t.sector);
    if (t.sector.Nebula.Get() != kEmpireName) continue;
    for (std::int16_t w : t.sector.Warps) {
      // A warp outside the universe (a damaged record) leads nowhere.
      if (w == 0 || !InUniverse(files.Config(), w) || Excluded(in, w)) continue;
      files.ReadSector(w, t.target);
      const std::string old = t.target.Nebula.Get();
      if (old == kEmpireName || old == kNeutralZoneName) continue;
      in.Status(
          "{green}  \xAF Converting Sector {lightgreen}{}{green} in {lightgreen}{}{green} to "
          "{lightgreen}{}{green}...",
          w, old.empty() ? std::string(" Unexplored") : Name(old), kNeutralZoneName);
      Convert(in, w, t.target, kNeutralZoneName, kNeutralZoneBeacon);
    }
  }
  in.Status("");
}

}  // namespace install
