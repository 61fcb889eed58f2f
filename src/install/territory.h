#pragma once
// Choosing the empire's nebula and home sector, and converting the territory and its
// neutral zone.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/records.h"
#include "install/install_context.h"

namespace install {

// One nebula of the table with the number of sectors that carry its name. Counted in 32 bits
// so that a nebula of more than 255 sectors keeps its true size.
struct NebulaSize {
  std::string name;
  std::int32_t size = 0;
};

// Ascending by size; entries of equal size keep their order (neighbours swap only when the
// first is strictly larger).
void SortNebulae(std::vector<NebulaSize>& table);

// What the steps of the selection share.
struct TerritorySelection {
  explicit TerritorySelection(InstallContext& install) : in(install) {}

  InstallContext& in;
  // Read once, before anything is written: every sector's nebula name (index 0 unused) and the
  // sectors that hold an in-use planet.
  std::vector<std::string> nebula;
  std::set<std::int32_t> planetSectors;
  std::vector<NebulaSize> table;
  // The nebula being looked at by steps 3 to 5, and its sectors in ascending order.
  std::size_t candidate = 0;
  std::vector<std::int32_t> members;
  // The outcome of steps 3 to 5.
  std::string chosen;
  std::int32_t home = 0;
  host::SectorRecord sector{};
  host::SectorRecord target{};

  std::int32_t Sectors() const;
  const NebulaSize& Candidate() const { return table[candidate]; }
};

// Runs the selection and the conversion; returns the home sector. Ends the program with exit
// code 1 (after closing the host files) when no nebula fits.
std::int32_t SelectTerritory(InstallContext& in);

// The steps, in the order SelectTerritory plays them.
void ReadNebulae(TerritorySelection& t);
void CountNebulaSizes(TerritorySelection& t);  // 1
void SortNebulaTable(TerritorySelection& t);   // 2
// 3: the candidates from the largest down; each that passes is announced (4) and searched for
// a home sector (5) until one offers it.
void SearchNebula(TerritorySelection& t);
bool ScanCandidate(TerritorySelection& t);      // 3.1 and 3.2: whether it passes
void AnnounceTerritory(TerritorySelection& t);  // 4
bool FindHomeSector(TerritorySelection& t);     // 5
void MakeHomeSector(TerritorySelection& t);     // 6
void ConvertNebula(TerritorySelection& t);      // 7
void CreateNeutralZone(TerritorySelection& t);  // 8

}  // namespace install
