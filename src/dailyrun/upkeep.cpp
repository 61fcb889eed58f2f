// The restock day's phases: the empire's planets, citadels and sector defences, a new planet,
// the foreign planets in the territory, and one more sector of territory.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/colours.h"
#include "base/text.h"
#include "dailyrun/day.h"
#include "dailyrun/record_scan.h"
#include "empire/names.h"
#include "empire/uninstall_file.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "platform/io_error.h"

namespace dailyrun {

using base::DarkGrey;
using base::Green;
using base::LightCyan;
using base::LightRed;
using base::Magenta;
using base::Red;
using base::Yellow;
using empire::HostC;
using empire::kCouncilName;
using empire::kEmpireName;

namespace {

constexpr std::int32_t kSectorFighterCap = 1000000;
constexpr int kSectorMineCap = 250;
// What destroying a foreign planet adds to its sector's hazard.
constexpr int kDestroyedPlanetHazard = 20;

std::string Council() {
  return LightCyan() + std::string(kCouncilName) + Green();
}
std::string Territory() {
  return Yellow() + std::string(kEmpireName) + Green();
}
std::string Number(std::int32_t n) {
  return Yellow() + std::to_string(n) + Green();
}
std::string PlanetName(const host::PlanetRecord& planet) {
  return Magenta() + base::TrimRight(planet.Name.Get()) + Green();
}

bool InTerritory(const host::SectorRecord& sector) {
  return sector.Nebula.Get() == kEmpireName;
}

bool IsEmpirePlanet(DayContext& day, const host::PlanetRecord& planet) {
  return planet.Owner == day.EmpireOwner() && host::PlanetInUse(planet);
}

std::uint8_t RestockedMines(std::uint8_t mines, std::uint8_t amount) {
  return static_cast<std::uint8_t>(std::min(kSectorMineCap, mines + amount));
}

// Writes w's uninstall line, creating GRAXIANS.UI when it is missing; 0 or the error number.
int WriteUninstallLine(DayContext& day, std::int32_t w, std::string_view oldNebula) {
  empire::UninstallWriter writer;
  int error = writer.OpenAppend(day.ctx.workDir);
  if (error == platform::kFileNotFound) error = writer.Create(day.ctx.workDir);
  if (error != 0) return error;
  error = writer.WriteLine(w, oldNebula);
  const int closed = writer.Close();
  return error != 0 ? error : closed;
}

// The conversion of w, whose record is in the shared sector buffer. False when its uninstall
// line could not be written: without that line the uninstaller could never give the sector its
// old name back, so it stays as it is.
bool ConvertSector(DayContext& day, std::int32_t w) {
  host::SectorRecord& sector = day.sector;
  const std::string old = sector.Nebula.Get();
  const std::string shown = base::TrimRight(old);
  day.StatusPart(Green() + "  \xAF Converting sector " + Number(w) + " in ");
  day.StatusPart(shown.empty() ? DarkGrey() + "*Unexplored*" : Yellow() + shown);
  day.Status(Green() + " to " + Territory() + "...");
  if (const int error = WriteUninstallLine(day, w, old); error != 0) {
    day.Status(Red() + "    \xAF Error Writing Uninstall file " + LightRed() +
               std::string(empire::kUninstallFileName) + Red() + " (" +
               std::string(platform::IoErrorText(error)) + "),");
    day.Status(Red() + "      sector " + LightRed() + std::to_string(w) + Red() +
               " is left as it was.");
    return false;
  }
  sector.Nebula.Set(kEmpireName);
  sector.Beacon.Set(empire::kEmpireBeacon);
  day.Files().WriteSector(w, sector);
  day.history.Add(empire::StepEvent("sector_converted", w));
  return true;
}

// NavHazard + amount, held at 255: a wrap would make the most dangerous sector a safe one.
void RaiseNavHazard(host::SectorRecord& sector, int amount) {
  sector.NavHazard = static_cast<std::uint8_t>(std::clamp(sector.NavHazard + amount, 0, 255));
}

}  // namespace

void RestockEmpirePlanets(DayContext& day) {
  day.Status(Green() + "\xAF Restocking " + Council() + "'s Planets...");
  for (std::int32_t p = 1; p <= day.Config().Planets; ++p) {
    day.Slice();
    day.Files().ReadPlanet(p, day.planet);
    if (!IsEmpirePlanet(day, day.planet)) continue;
    day.Status(Green() + "  \xAF Restocking Planet " + PlanetName(day.planet) + "...");
    RestockPlanet(day, day.planet);
    day.Files().WritePlanet(p, day.planet);
  }
}

void UpgradeCitadels(DayContext& day) {
  day.Status(Green() + "\xAF Upgrading " + Council() + "'s Citadels that are ready...");
  for (std::int32_t p = 1; p <= day.Config().Planets; ++p) {
    day.Slice();
    day.Files().ReadPlanet(p, day.planet);
    if (!IsEmpirePlanet(day, day.planet)) continue;
    if (host::CanUpgradeCitadel(day.planet)) {
      day.Status(Green() + "  \xAF Upgrading Planet " + PlanetName(day.planet) + "'s Citadel...");
      host::StartCitadelUpgrade(day.planet);
    }
    host::ApplyCitadelLevel(day.planet);
    day.Files().WritePlanet(p, day.planet);
  }
}

void RestockSectorDefences(DayContext& day) {
  const foundation::ModuleSettings& s = day.Settings();
  const std::int16_t owner = day.EmpireOwner();
  day.Status(Green() + "\xAF Restocking " + Council() + "'s Sector Defenses...");
  for (std::int32_t n = 1; n <= day.Config().Sectors; ++n) {
    day.Slice();
    host::SectorRecord& sector = day.sector;
    day.Files().ReadSector(n, sector);
    // Fighters that fell to 0 must be redeployed before the sector is restocked again.
    if (!InTerritory(sector) || sector.FighterOwner != owner || sector.Fighters <= 0) continue;
    const bool home = n == day.empire.HomeSector;
    const std::int32_t fighters = home ? s.RestockHomeSectorFighters : s.RestockTerritorialFighters;
    const std::uint8_t armids = home ? s.RestockHomeSectorArmids : s.RestockTerritorialArmids;
    const std::uint8_t limpets = home ? s.RestockHomeSectorLimpets : s.RestockTerritorialLimpets;

    day.Status(Green() + "  \xAF Restocking Fighters in Sector " + Number(n) + "...");
    sector.Fighters = static_cast<std::int32_t>(
        std::min<std::int64_t>(kSectorFighterCap, std::int64_t{sector.Fighters} + fighters));
    if (sector.MineOwner == owner && sector.ArmidMines > 0) {
      day.Status(Green() + "    \xAF Restocking Armid Mines in Sector " + Number(n) + "...");
      sector.ArmidMines = RestockedMines(sector.ArmidMines, armids);
    }
    if (sector.MineOwner == owner && sector.LimpetMines > 0) {
      day.Status(Green() + "      \xAF Restocking Limpet Mines in Sector " + Number(n) + "...");
      sector.LimpetMines = RestockedMines(sector.LimpetMines, limpets);
    }
    day.Files().WriteSector(n, sector);
  }
}

void FoundNewPlanet(DayContext& day) {
  host::HostFiles& files = day.Files();
  const host::GameConfigRecord& config = day.Config();
  day.Status(Green() + "\xAF Selecting a Sector in " + Territory() + " for a new planet...");
  for (std::int32_t n = 1; n <= config.Sectors; ++n) {
    files.ReadSector(n, day.sector);
    if (!InTerritory(day.sector)) continue;
    std::int32_t planets = 0;
    VisitSector(day, n, day.planet, [&planets](std::int32_t) {
      ++planets;
      return false;
    });
    if (planets >= config.MaxPlanetsPerSector) continue;
    const std::int32_t free = files.FindFreePlanet();
    if (free == 0) {
      day.Status(Green() + "  \xAF No Planet records currently available...");
      continue;
    }
    // The free record's own bytes stand wherever the new planet sets nothing.
    files.ReadPlanet(free, day.planet);
    CreatePlanet(day, day.planet);
    day.Status(Green() + "  \xAF Creating Planet " + PlanetName(day.planet) + " in Sector " +
               Number(n) + "...");
    day.planet.Sector = static_cast<std::int16_t>(n);
    day.planet.Owner = day.EmpireOwner();
    day.planet.CreatorName.Set(kCouncilName);
    files.WritePlanet(free, day.planet);
    day.history.Add(empire::StepEvent("planet_created", n, "planet", free, day.planet.Name.Get()));
    return;
  }
}

void DestroyForeignPlanets(DayContext& day) {
  host::HostFiles& files = day.Files();
  const host::GameConfigRecord& config = day.Config();
  day.Status(Green() + "  \xAF Scanning " + Territory() + " for " + LightRed() + "ENEMY" + Green() +
             " planets...");
  for (std::int32_t n = 1; n <= config.Sectors; ++n) {
    day.Slice();
    files.ReadSector(n, day.sector);
    if (!InTerritory(day.sector)) continue;
    host::PlanetRecord& planet = day.planet;
    VisitSector(day, n, planet, [&](std::int32_t p) {
      // Planets the council created stay, even when a player has claimed them.
      if (planet.CreatorName.Get() == kCouncilName) return false;
      day.Status(Green() + "    \xAF Destroying planet " + PlanetName(planet) + "...");
      day.Status(Green() + "    \xAF Writing Planet Destroyed Message to Daily Journal... ");
      // No trader acts in the upkeep: the council destroys the planet and signs the entry.
      day.notices.Journal(HostC(11) + std::string(kCouncilName) + HostC(140) + " DESTROYED " +
                          HostC(2) + " the planet " + HostC(5) +
                          base::TrimRight(planet.Name.Get()));
      day.history.Add(empire::StepEvent("planet_destroyed", n, "planet", p, planet.Name.Get(),
                                        planet.Owner > 0 ? planet.Owner : 0,
                                        day.notices.OwnerName(planet.Owner)));
      RaiseNavHazard(day.sector, kDestroyedPlanetHazard);
      files.WriteSector(n, day.sector);
      planet.Name.Clear();
      planet.InUse = 0;
      planet.Sector = 0;
      files.WritePlanet(p, planet);
      return false;
    });
  }
}

void ExpandTerritory(DayContext& day) {
  host::HostFiles& files = day.Files();
  const host::GameConfigRecord& config = day.Config();
  for (std::int32_t n = 1; n <= config.Sectors; ++n) {
    day.Slice();
    files.ReadSector(n, day.sector);
    if (!InTerritory(day.sector)) continue;
    for (std::size_t slot = 0; slot < day.sector.Warps.size(); ++slot) {
      const std::int32_t w = day.sector.Warps[slot];
      // A warp beyond the universe (a damaged record) leads nowhere.
      if (w < 1 || w > config.Sectors) continue;
      files.ReadSector(w, day.sector);
      if (!InTerritory(day.sector) && !host::IsSpecialPortSector(config, w) &&
          !day.lanes.IsSpaceLane(w)) {
        ConvertSector(day, w);
        return;
      }
      files.ReadSector(n, day.sector);
    }
  }
}

}  // namespace dailyrun
