/*
 * Turns a world view and a list of events into a small graph of sectors around the empire, then
 * gives each sector a position on a plane. BuildMap finds the sectors by a breadth-first search,
 * fills in their details and collects the warps between them. LayOut then takes that same map,
 * hands it to Graphviz and writes back only coordinates and the overall size. The two steps share
 * the map's index, which ties a sector number to its place in the sector list, so that list must
 * keep its order once it is built.
 */
#include "season/territory_map.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace season {

namespace {

// Four kinds share the Battle mark; a kind not listed here gives no value, and BuildMap then
// leaves the sector unmarked.
std::optional<Mark> MarkOf(std::string_view kind) {
  if (kind == "sector_converted") return Mark::Converted;
  if (kind == "planet_created") return Mark::PlanetCreated;
  if (kind == "planet_claimed") return Mark::PlanetClaimed;
  if (kind == "planet_destroyed") return Mark::PlanetDestroyed;
  if (kind == "port_destroyed") return Mark::PortDestroyed;
  if (kind == "battle" || kind == "ship_destroyed" || kind == "trader_destroyed" ||
      kind == "empire_trader_lost") {
    return Mark::Battle;
  }
  return std::nullopt;
}

// Graphviz reports its warnings through this; the report has no use for them on stderr.
int Quiet(char*) {
  return 0;
}

}  // namespace

// The pointer leads into the sector list, so it is good only until that list grows or the map goes
// away. Null means the map does not show the sector.
const MapSector* TerritoryMap::Find(std::int32_t sector) const {
  const auto it = index.find(sector);
  return it == index.end() ? nullptr : &sectors[it->second];
}

TerritoryMap BuildMap(const empire::WorldView& world,
                      const std::vector<empire::HistoryEvent>& events) {
  TerritoryMap map;
  if (!world.installed) return map;
  // Sector numbers start at 1 and index the vectors directly, hence n + 1 slots with slot 0
  // unused. Warp targets index them unchecked, so they must lie between 0 and the sector count.
  const auto n = static_cast<std::size_t>(world.sectorCount);
  // Warps both ways: a sector that warps into the territory is as near as one it warps to.
  std::vector<std::vector<std::int32_t>> around(n + 1);
  for (std::int32_t s = 1; s <= world.sectorCount; ++s) {
    for (const std::int16_t t : world.sectors[static_cast<std::size_t>(s)].warps) {
      if (t == 0 || t == s) continue;
      around[static_cast<std::size_t>(s)].push_back(t);
      around[static_cast<std::size_t>(t)].push_back(s);
    }
  }
  std::vector<int> distance(n + 1, -1);
  std::deque<std::int32_t> queue;
  // Every sector of the core starts at distance 0, so the search yields the distance to the
  // nearest of them, not to one chosen centre.
  for (std::int32_t s = 1; s <= world.sectorCount; ++s) {
    if (s == world.homeSector || world.InTerritory(s) || world.InNeutralZone(s)) {
      distance[static_cast<std::size_t>(s)] = 0;
      queue.push_back(s);
    }
  }
  while (!queue.empty()) {
    const std::int32_t s = queue.front();
    queue.pop_front();
    const int d = distance[static_cast<std::size_t>(s)];
    // Sectors at distance 2 are not expanded; whatever lies farther keeps -1 and stays off the
    // map.
    if (d >= 2) continue;
    for (const std::int32_t t : around[static_cast<std::size_t>(s)]) {
      if (distance[static_cast<std::size_t>(t)] >= 0) continue;
      distance[static_cast<std::size_t>(t)] = d + 1;
      queue.push_back(t);
    }
  }
  // Too many to read: drop the outer rings.
  for (map.rings = 2; map.rings > 0; --map.rings) {
    // With 40 core sectors, 300 at one warp and 500 at two, two rings make 840, over the limit of
    // 600, so one ring with 340 is kept. At zero rings the loop ends without counting: the core is
    // drawn whatever its size.
    const auto count = static_cast<std::size_t>(std::count_if(
        distance.begin(), distance.end(), [&](int d) { return d >= 0 && d <= map.rings; }));
    if (count <= kMaxMapSectors) break;
  }
  std::vector<bool> lane(n + 1, false);
  for (const std::int32_t s : world.lanes) lane[static_cast<std::size_t>(s)] = true;

  for (std::int32_t s = 1; s <= world.sectorCount; ++s) {
    const int d = distance[static_cast<std::size_t>(s)];
    if (d < 0 || d > map.rings) continue;
    MapSector m;
    m.sector = s;
    m.distance = d;
    // The order decides: a home sector that also lies in the territory is shown as Home.
    m.role = s == world.homeSector    ? SectorRole::Home
             : world.InTerritory(s)   ? SectorRole::Territory
             : world.InNeutralZone(s) ? SectorRole::NeutralZone
                                      : SectorRole::Near;
    m.lane = lane[static_cast<std::size_t>(s)];
    m.port = world.sectors[static_cast<std::size_t>(s)].port;
    map.index[s] = map.sectors.size();
    map.sectors.push_back(m);
  }
  for (const empire::ViewPlanet& p : world.planets) {
    const auto it = map.index.find(p.sector);
    if (it == map.index.end()) continue;
    MapSector& m = map.sectors[it->second];
    (p.owner == empire::Owner::Empire   ? m.empirePlanets
     : p.owner == empire::Owner::Player ? m.playerPlanets
                                        : m.unownedPlanets)++;
  }
  // Marks are a set, so ten battles in a sector leave one mark.
  for (const empire::HistoryEvent& e : events) {
    const auto it = map.index.find(static_cast<std::int32_t>(e.sector));
    if (it == map.index.end()) continue;
    if (const auto mark = MarkOf(e.kind)) map.sectors[it->second].marks.insert(*mark);
  }
  // Each warp between two sectors of the map once; two-way when both sectors have it.
  std::set<std::pair<std::int32_t, std::int32_t>> seen;
  for (const MapSector& m : map.sectors) {
    for (const std::int16_t t : world.sectors[static_cast<std::size_t>(m.sector)].warps) {
      if (t == 0 || t == m.sector || !map.index.contains(t)) continue;
      const auto& back = world.sectors[static_cast<std::size_t>(t)].warps;
      const bool twoWay = std::find(back.begin(), back.end(), m.sector) != back.end();
      const std::int32_t to = t;
      // Sorting the ends makes both directions of a two-way warp one key: 9 to 5 and 5 to 9 both
      // give (5, 9), and the second is dropped. A one-way warp from 9 to 5 stays (9, 5), which
      // keeps its direction.
      const std::pair<std::int32_t, std::int32_t> key =
          twoWay ? std::pair{std::min(m.sector, to), std::max(m.sector, to)}
                 : std::pair{m.sector, to};
      if (!seen.insert(key).second) continue;
      map.warps.push_back(
          {key.first, key.second, twoWay,
           lane[static_cast<std::size_t>(m.sector)] && lane[static_cast<std::size_t>(t)]});
    }
  }
  return map;
}

void LayOut(TerritoryMap& map) {
  if (map.sectors.empty()) return;
  // Graphviz keeps global state (its error hooks, plugin lists): one layout at a time.
  static std::mutex lock;
  // Held until the function returns; the graph is declared later, so it is closed while the lock
  // is still held.
  std::lock_guard<std::mutex> guard(lock);
  agseterr(AGMAX);
  agseterrf(Quiet);
  // One context for the process, kept to its end: freeing one gives back less than it took
  // (its plugin configuration), so a program that lays out many maps would grow.
  static GVC_t* const gvc = gvContext();
  if (gvc == nullptr) throw std::runtime_error("Graphviz could not start");
  char name[] = "territory";
  std::unique_ptr<Agraph_t, decltype(&agclose)> g(agopen(name, Agundirected, nullptr), &agclose);
  auto set = [](void* obj, const char* key, const char* value) {
    agsafeset(obj, const_cast<char*>(key), const_cast<char*>(value), const_cast<char*>(""));
  };
  set(g.get(), "overlap", "false");
  set(g.get(), "splines", "false");
  set(g.get(), "sep", "+10");
  set(g.get(), "start", "7");  // the same map for the same universe
  set(g.get(), "maxiter", "600");
  char diameter[32];
  // Graphviz takes node sizes in inches of 72 points: 2 * 15 / 72 gives "0.417".
  std::snprintf(diameter, sizeof diameter, "%.3f", 2 * kSectorRadius / 72.0);
  std::vector<Agnode_t*> nodes;
  // Nodes are pushed in the order of the sectors, so nodes[i] belongs to sectors[i]; the warps and
  // the reading of coordinates below rely on it.
  for (const MapSector& m : map.sectors) {
    std::string id = std::to_string(m.sector);
    Agnode_t* node = agnode(g.get(), id.data(), 1);
    set(node, "shape", "circle");
    set(node, "fixedsize", "true");
    set(node, "width", diameter);
    set(node, "height", diameter);
    set(node, "label", "");
    nodes.push_back(node);
  }
  for (const MapWarp& w : map.warps) {
    Agnode_t* a = nodes[map.index.at(w.from)];
    Agnode_t* b = nodes[map.index.at(w.to)];
    Agedge_t* e = agedge(g.get(), a, b, nullptr, 1);
    // Warps inside the territory pull tighter than those out to the rest.
    set(e, "len", w.twoWay ? "0.9" : "1.1");
  }
  if (gvLayout(gvc, g.get(), "neato") != 0)
    throw std::runtime_error("Graphviz could not lay out the map");
  const boxf bb = GD_bb(g.get());
  const double margin = kSectorRadius + 12;
  for (std::size_t i = 0; i < map.sectors.size(); ++i) {
    const pointf p = ND_coord(nodes[i]);
    // Shifts the drawing so that its box starts at the margin, 15 + 12 = 27 points. Graphviz
    // counts y upwards, so y is taken from the top: with the top at 200, a node at 185 lands at
    // 42.
    map.sectors[i].x = p.x - bb.LL.x + margin;
    map.sectors[i].y = bb.UR.y - p.y + margin;
  }
  map.width = bb.UR.x - bb.LL.x + 2 * margin;
  map.height = bb.UR.y - bb.LL.y + 2 * margin;
  // The positions live in the layout, so it is freed only after they are copied, and before the
  // graph itself is closed.
  gvFreeLayout(gvc, g.get());
}

}  // namespace season
