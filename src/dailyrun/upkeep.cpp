// The restock day's phases: the empire's planets, citadels and sector defences, a new planet,
// the foreign planets in the territory, and one more sector of territory.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/text.h"
#include "dailyrun/combat.h"
#include "dailyrun/day.h"
#include "dailyrun/record_scan.h"
#include "empire/names.h"
#include "empire/uninstall_file.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "platform/io_error.h"

namespace dailyrun {

using empire::kCouncilName;
using empire::kEmpireName;

namespace {

// Upper limits for one sector. The mine limit also has to fit the one-byte mine counts of the
// sector record, which end at 255.
constexpr std::int32_t kSectorFighterCap = 1000000;
constexpr int kSectorMineCap = 250;
// What destroying a foreign planet adds to its sector's hazard.
constexpr int kDestroyedPlanetHazard = 20;

// The nebula name alone marks the territory, so setting it in ConvertSector is what makes a sector
// part of the empire.
bool InTerritory(const host::SectorRecord& sector) {
  return sector.Nebula.Get() == kEmpireName;
}

// The owner alone is not enough: DestroyForeignPlanets frees a record without clearing its Owner,
// so the in-use test has to keep freed records out.
bool IsEmpirePlanet(DayContext& day, const host::PlanetRecord& planet) {
  return planet.Owner == day.EmpireOwner() && host::PlanetInUse(planet);
}

// The sum is formed as an int and capped before it goes back into a byte: 240 + 20 gives 260 and
// is stored as 250, where a byte sum would have wrapped to 4.
std::uint8_t RestockedMines(std::uint8_t mines, std::uint8_t amount) {
  return static_cast<std::uint8_t>(std::min(kSectorMineCap, mines + amount));
}

// Writes w's uninstall line, creating GRAXIANS.UI when it is missing; 0 or the error number.
int WriteUninstallLine(DayContext& day, SectorNo w, std::string_view oldNebula) {
  empire::UninstallWriter writer;
  int error = writer.OpenAppend(day.ctx.workDir);
  // Only a missing file is created. After another open error the file may hold earlier lines, so
  // the error is returned and nothing is created over it.
  if (error == platform::kFileNotFound) error = writer.Create(day.ctx.workDir);
  if (error != 0) return error;
  error = writer.WriteLine(w, oldNebula);
  // The file is closed even after a failed write. The write's error is the one reported; an error
  // from closing counts only when the write went well.
  const int closed = writer.Close();
  return error != 0 ? error : closed;
}

// The conversion of w, whose record is in the shared sector buffer. False when its uninstall
// line could not be written: without that line the uninstaller could never give the sector its
// old name back, so it stays as it is.
bool ConvertSector(DayContext& day, SectorNo w) {
  host::SectorRecord& sector = day.sector;
  // Kept exactly as stored for the uninstall line; the trimmed copy serves only the status text
  // and the test for an unnamed sector.
  const std::string old = sector.Nebula.Get();
  const std::string shown = base::TrimRight(old);
  day.StatusPart("{green}  \xAF Converting sector {yellow}{}{green} in ", w);
  if (shown.empty()) {
    day.StatusPart("{darkgrey}*Unexplored*");
  } else {
    day.StatusPart("{yellow}{}", shown);
  }
  day.Status("{green} to {yellow}{}{green}...", kEmpireName);
  if (const int error = WriteUninstallLine(day, w, old); error != 0) {
    day.Status("{red}    \xAF Error Writing Uninstall file {lightred}{}{red} ({}),",
               empire::kUninstallFileName, platform::IoErrorText(error));
    day.Status("{red}      sector {lightred}{}{red} is left as it was.", w);
    return false;
  }
  // The sector is changed only from here on, once the uninstall line is written, so a failure
  // above leaves both the buffer and the file with the old name.
  sector.Nebula.Set(kEmpireName);
  sector.Beacon.Set(empire::kEmpireBeacon);
  day.Files().WriteSector(w, sector);
  day.history.Add(empire::StepEvent("sector_converted", w));
  return true;
}

}  // namespace

// Goes through the planet records by number, using the shared planet buffer. Records that are not
// the empire's are read but not written back.
void RestockEmpirePlanets(DayContext& day) {
  day.Status("{green}\xAF Restocking {lightcyan}{}{green}'s Planets...", kCouncilName);
  for (std::int32_t p = 1; p <= day.Config().Planets; ++p) {
    day.Slice();
    day.Files().ReadPlanet(p, day.planet);
    if (!IsEmpirePlanet(day, day.planet)) continue;
    day.Status("{green}  \xAF Restocking Planet {magenta}{}{green}...", PlanetName(day.planet));
    RestockPlanet(day, day.planet);
    day.Files().WritePlanet(p, day.planet);
  }
}

// Reads each planet from the file again, so it works on what earlier phases have written.
void UpgradeCitadels(DayContext& day) {
  day.Status("{green}\xAF Upgrading {lightcyan}{}{green}'s Citadels that are ready...",
             kCouncilName);
  for (std::int32_t p = 1; p <= day.Config().Planets; ++p) {
    day.Slice();
    day.Files().ReadPlanet(p, day.planet);
    if (!IsEmpirePlanet(day, day.planet)) continue;
    if (host::CanUpgradeCitadel(day.planet)) {
      day.Status("{green}  \xAF Upgrading Planet {magenta}{}{green}'s Citadel...",
                 PlanetName(day.planet));
      host::StartCitadelUpgrade(day.planet);
    }
    // Done for each empire planet, whether or not an upgrade was started just now, and after the
    // start so that it sees the new state.
    host::ApplyCitadelLevel(day.planet);
    day.Files().WritePlanet(p, day.planet);
  }
}

// Adds fixed amounts to defences that are already there; it never deploys a first fighter or mine.
// The home sector has its own three amounts.
void RestockSectorDefences(DayContext& day) {
  const foundation::ModuleSettings& s = day.Settings();
  const std::int16_t owner = day.EmpireOwner();
  day.Status("{green}\xAF Restocking {lightcyan}{}{green}'s Sector Defenses...", kCouncilName);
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

    day.Status("{green}  \xAF Restocking Fighters in Sector {yellow}{}{green}...", n);
    // Added in 64 bits, so a large setting cannot overflow before the cap applies: 999500 + 1000
    // gives 1000500 and is stored as 1000000.
    sector.Fighters = static_cast<std::int32_t>(
        std::min<std::int64_t>(kSectorFighterCap, std::int64_t{sector.Fighters} + fighters));
    // Both kinds of mine share one owner field but are counted apart. A kind that stands at 0
    // stays at 0 even when the other kind is restocked.
    if (sector.MineOwner == owner && sector.ArmidMines > 0) {
      day.Status("{green}    \xAF Restocking Armid Mines in Sector {yellow}{}{green}...", n);
      sector.ArmidMines = RestockedMines(sector.ArmidMines, armids);
    }
    if (sector.MineOwner == owner && sector.LimpetMines > 0) {
      day.Status("{green}      \xAF Restocking Limpet Mines in Sector {yellow}{}{green}...", n);
      sector.LimpetMines = RestockedMines(sector.LimpetMines, limpets);
    }
    day.Files().WriteSector(n, sector);
  }
}

// Creates at most one planet per call, in the lowest-numbered territory sector that has room.
// Without such a sector or a free record nothing is written.
void FoundNewPlanet(DayContext& day) {
  host::HostFiles& files = day.Files();
  const host::GameConfigRecord& config = day.Config();
  day.Status("{green}\xAF Selecting a Sector in {yellow}{}{green} for a new planet...",
             kEmpireName);
  for (SectorNo n{1}; n <= config.Sectors; n = SectorNo{n + 1}) {
    files.ReadSector(n, day.sector);
    if (!InTerritory(day.sector)) continue;
    std::int32_t planets = 0;
    // Counts the sector's planets. The visit goes through the shared planet buffer, so its
    // contents afterwards belong to the count and not to the new planet.
    VisitSector(day, n, day.planet, [&planets](PlanetNo) {
      ++planets;
      return false;
    });
    // With a limit of 5, a sector holding 4 planets can take one more and a sector holding 5 is
    // passed over.
    if (planets >= config.MaxPlanetsPerSector) continue;
    const std::int32_t free = files.FindFreePlanet();
    if (free == 0) {
      day.Status("{green}  \xAF No Planet records currently available...");
      continue;
    }
    // The free record's own bytes stand wherever the new planet sets nothing.
    files.ReadPlanet(free, day.planet);
    CreatePlanet(day, day.planet);
    day.Status("{green}  \xAF Creating Planet {magenta}{}{green} in Sector {yellow}{}{green}...",
               PlanetName(day.planet), n);
    day.planet.Sector = static_cast<std::int16_t>(n);
    day.planet.Owner = day.EmpireOwner();
    // This name is what makes DestroyForeignPlanets spare the planet later, whoever owns it by
    // then.
    day.planet.CreatorName.Set(kCouncilName);
    files.WritePlanet(free, day.planet);
    day.history.Add(empire::StepEvent("planet_created", n, "planet", free, day.planet.Name.Get()));
    return;
  }
}

// Chooses by creator, not by owner: a planet the empire has taken over from its founder is
// destroyed too.
void DestroyForeignPlanets(DayContext& day) {
  host::HostFiles& files = day.Files();
  const host::GameConfigRecord& config = day.Config();
  day.Status("{green}  \xAF Scanning {yellow}{}{green} for {lightred}ENEMY{green} planets...",
             kEmpireName);
  for (SectorNo n{1}; n <= config.Sectors; n = SectorNo{n + 1}) {
    day.Slice();
    files.ReadSector(n, day.sector);
    if (!InTerritory(day.sector)) continue;
    host::PlanetRecord& planet = day.planet;
    VisitSector(day, n, planet, [&](PlanetNo p) {
      // Planets the council created stay, even when a player has claimed them.
      if (planet.CreatorName.Get() == kCouncilName) return false;
      day.Status("{green}    \xAF Destroying planet {magenta}{}{green}...", PlanetName(planet));
      day.Status("{green}    \xAF Writing Planet Destroyed Message to Daily Journal... ");
      // No trader acts in the upkeep: the council destroys the planet and signs the entry.
      day.notices.Journal(empire::HostPaint("{c11}{}{c140} DESTROYED {c2} the planet {c5}{}",
                                            kCouncilName, PlanetName(planet)));
      // The journal and the history need the planet's name and owner, so both entries are made
      // before the record is cleared below.
      day.history.Add(empire::StepEvent("planet_destroyed", n, "planet", p, planet.Name.Get(),
                                        planet.Owner > 0 ? planet.Owner : 0,
                                        day.notices.OwnerName(planet.Owner)));
      // Raised once for each planet destroyed, in the sector buffer that stays loaded during the
      // visit, so two foreign planets raise the hazard twice.
      day.sector.NavHazard = RaiseHazard(day.sector.NavHazard, kDestroyedPlanetHazard);
      files.WriteSector(n, day.sector);
      planet.Name.Clear();
      planet.InUse = 0;
      planet.Sector = 0;
      files.WritePlanet(p, planet);
      return false;
    });
  }
}

// Tries to convert one sector next to the territory: the first suitable one in order of sector
// number and then warp slot. Special port sectors and space lanes are passed over.
void ExpandTerritory(DayContext& day) {
  host::HostFiles& files = day.Files();
  const host::GameConfigRecord& config = day.Config();
  for (std::int32_t n = 1; n <= config.Sectors; ++n) {
    day.Slice();
    files.ReadSector(n, day.sector);
    if (!InTerritory(day.sector)) continue;
    for (std::size_t slot = 0; slot < day.sector.Warps.size(); ++slot) {
      // Copied out first, because the next read replaces the sector that holds the warp list.
      const SectorNo w{day.sector.Warps[slot]};
      // A warp beyond the universe (a damaged record) leads nowhere.
      if (w < 1 || w > config.Sectors) continue;
      files.ReadSector(w, day.sector);
      if (!InTerritory(day.sector) && !host::IsSpecialPortSector(config, w) &&
          !day.lanes.IsSpaceLane(w)) {
        // ConvertSector works on the shared buffer, which holds w since the read above. The search
        // ends here even when the conversion fails, so one call makes one attempt at most.
        ConvertSector(day, w);
        return;
      }
      // The buffer holds w now, and the next slot must come from n's warps. If n is 7 with warps 3
      // and 9 and 3 is a space lane, 7 is read again before 9 is taken.
      files.ReadSector(n, day.sector);
    }
  }
}

}  // namespace dailyrun
