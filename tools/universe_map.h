#pragma once
// The shape of a generated universe: sectors and their warps, nebulae and the special port
// sectors, before anything is put into records.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/random.h"

namespace tools {

inline constexpr int kMinSectors = 16;
inline constexpr int kMaxSectors = 5000;
inline constexpr int kMaxWarps = 6;
// Sectors 1 to this are the densely linked core around sector 1.
inline constexpr int kCoreSectors = 10;
inline constexpr int kMinNebulaSize = 3;
inline constexpr int kMaxNebulaSize = 40;

struct MapOptions {
  int sectors = 1000;
  int nebulae = -1;  // -1: chosen from the number of sectors
};

struct NebulaPlan {
  std::size_t nameIndex = 0;  // into empire::kNebulaNames
  std::vector<int> sectors;   // in the order they were linked; the first is the entrance
  // Kept free of planets and special ports, and reached through one gateway sector only, so
  // no shortest course between two sectors outside it runs through it.
  bool keptFree = false;
  // Linked to open space at more than one place (it may then lie on a busy route).
  bool embedded = false;
};

struct UniverseMap {
  int sectors = 0;
  // Index 0 unused; sector s's warps in ascending order, 0 in the unused slots at the end.
  std::vector<std::array<std::int16_t, kMaxWarps>> warps;
  // Index 0 unused; index into `nebulae`, or -1 for a sector in no nebula.
  std::vector<int> nebulaOf;
  std::vector<NebulaPlan> nebulae;
  std::array<int, 3> specialPorts{};

  int CountWarps(int sector) const;
  bool IsSpecialPort(int sector) const;
};

// The default number of nebulae for a universe of `sectors` sectors.
int DefaultNebulaCount(int sectors);

// Every sector gets 1 to 6 warps, most of them two-way, and is reachable from sector 1 (and
// reaches it back). `options.sectors` must lie within kMinSectors..kMaxSectors.
UniverseMap BuildMap(const MapOptions& options, platform::Random& random);

// Sectors reachable from sector 1 over the warps, sector 1 included.
int CountReachableFromOne(const UniverseMap& map);

}  // namespace tools
