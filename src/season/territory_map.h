#pragma once
// The territory map: the territory, the neutral zone, the home sector and every sector
// within two warps of them, with their warps, the space lanes that pass there, the planets
// by owner and the period's events, laid out by Graphviz.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "empire/history_reader.h"
#include "empire/world_view.h"

namespace season {

enum class SectorRole { Home, Territory, NeutralZone, Near };

// What the period did in a sector, as the map marks it.
enum class Mark { Converted, PlanetCreated, PlanetClaimed, PlanetDestroyed, PortDestroyed, Battle };
inline constexpr int kMarkCount = 6;

struct MapSector {
  std::int32_t sector = 0;
  SectorRole role = SectorRole::Near;
  int distance = 0;  // warps from the territory, the neutral zone or the home sector
  bool lane = false;
  bool port = false;
  int empirePlanets = 0, playerPlanets = 0, unownedPlanets = 0;
  std::set<Mark> marks;
  double x = 0, y = 0;  // centre, in the map's points, y downwards
};

struct MapWarp {
  std::int32_t from = 0, to = 0;  // from < to when two-way
  bool twoWay = false;
  bool lane = false;  // both ends on a space lane
};

struct TerritoryMap {
  std::vector<MapSector> sectors;  // ascending sector numbers
  std::vector<MapWarp> warps;
  int rings = 2;  // how many warps around the territory it shows (fewer when too many)
  double width = 0, height = 0;
  std::map<std::int32_t, std::size_t> index;  // sector number to its place in `sectors`

  const MapSector* Find(std::int32_t sector) const;
};

// The most sectors a map draws; rings beyond are dropped to stay below it.
inline constexpr std::size_t kMaxMapSectors = 600;

// The neighbourhood of the world's empire with the marks of `events` (none laid out).
TerritoryMap BuildMap(const empire::WorldView& world,
                      const std::vector<empire::HistoryEvent>& events);
// Places the sectors with Graphviz's neato (straight warps; a map without sectors stays 0 x 0).
void LayOut(TerritoryMap& map);
// The radius of a sector's circle, in the map's points.
inline constexpr double kSectorRadius = 15;

}  // namespace season
