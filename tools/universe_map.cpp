#include "tools/universe_map.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "empire/nebula_table.h"

namespace tools {

namespace {

// The warp lists under construction, with the counts kept alongside.
class WarpBuilder {
 public:
  explicit WarpBuilder(int sectors) : warps_(sectors + 1), counts_(sectors + 1, 0) {}

  int Count(int s) const { return counts_[s]; }
  bool Has(int from, int to) const {
    const auto& w = warps_[from];
    return std::find(w.begin(), w.begin() + counts_[from], to) != w.begin() + counts_[from];
  }
  bool Linked(int a, int b) const { return Has(a, b) || Has(b, a); }

  bool AddOneWay(int from, int to) {
    if (from == to || counts_[from] >= kMaxWarps || Has(from, to)) return false;
    warps_[from][counts_[from]++] = static_cast<std::int16_t>(to);
    return true;
  }
  bool AddTwoWay(int a, int b) {
    if (a == b || counts_[a] >= kMaxWarps || counts_[b] >= kMaxWarps || Linked(a, b)) return false;
    AddOneWay(a, b);
    AddOneWay(b, a);
    return true;
  }

  bool RemoveOneWay(int from, int to) {
    auto& w = warps_[from];
    const auto end = w.begin() + counts_[from];
    const auto at = std::find(w.begin(), end, to);
    if (at == end) return false;
    std::copy(at + 1, end, at);
    w[--counts_[from]] = 0;
    return true;
  }
  const std::vector<std::array<std::int16_t, kMaxWarps>>& Warps() const { return warps_; }

  std::vector<std::array<std::int16_t, kMaxWarps>> Finish() {
    for (std::size_t s = 1; s < warps_.size(); ++s)
      std::sort(warps_[s].begin(), warps_[s].begin() + counts_[s]);
    return std::move(warps_);
  }

 private:
  std::vector<std::array<std::int16_t, kMaxWarps>> warps_;
  std::vector<int> counts_;
};

// The sectors on any shortest course from one of `ends` to another: whichever of several
// equal courses a search takes, it stays within these.
std::vector<char> OnShortestCourses(const std::vector<std::array<std::int16_t, kMaxWarps>>& warps,
                                    const std::vector<int>& ends) {
  const std::size_t n = warps.size();
  std::vector<std::vector<int>> into(n);
  for (std::size_t s = 1; s < n; ++s)
    for (std::int16_t t : warps[s])
      if (t > 0) into[static_cast<std::size_t>(t)].push_back(static_cast<int>(s));
  auto distances = [&](int from, bool backward) {
    std::vector<int> d(n, -1);
    std::vector<int> queue{from};
    d[static_cast<std::size_t>(from)] = 0;
    for (std::size_t i = 0; i < queue.size(); ++i) {
      const auto s = static_cast<std::size_t>(queue[i]);
      auto visit = [&](int t) {
        if (d[static_cast<std::size_t>(t)] < 0) {
          d[static_cast<std::size_t>(t)] = d[s] + 1;
          queue.push_back(t);
        }
      };
      if (backward) {
        for (int t : into[s]) visit(t);
      } else {
        for (std::int16_t t : warps[s])
          if (t > 0) visit(t);
      }
    }
    return d;
  };
  std::vector<std::vector<int>> from, to;
  for (int e : ends) {
    from.push_back(distances(e, false));
    to.push_back(distances(e, true));
  }
  std::vector<char> on(n, 0);
  for (std::size_t a = 0; a < ends.size(); ++a)
    for (std::size_t b = 0; b < ends.size(); ++b) {
      const int d = from[a][static_cast<std::size_t>(ends[b])];
      if (a == b || d < 0) continue;
      for (std::size_t s = 1; s < n; ++s)
        if (from[a][s] >= 0 && to[b][s] >= 0 && from[a][s] + to[b][s] == d) on[s] = 1;
    }
  return on;
}

template <typename T>
void Shuffle(std::vector<T>& v, platform::Random& random) {
  for (std::size_t i = v.size(); i > 1; --i)
    std::swap(v[i - 1], v[static_cast<std::size_t>(random(static_cast<std::int32_t>(i)))]);
}

int Pick(const std::vector<int>& v, platform::Random& random) {
  return v[static_cast<std::size_t>(random(static_cast<std::int32_t>(v.size())))];
}

bool Percent(platform::Random& random, int percent) {
  return random(100) < percent;
}

// Links `placed.back()`-to-be sector `s` to one of `placed` as a tree edge, preferring
// sectors with few warps so that the tree leaves room for the extra links.
void AttachToTree(WarpBuilder& b, std::vector<int>& placed, int s, int preferBelow,
                  platform::Random& random) {
  for (int tries = 0; tries < 24; ++tries) {
    const int t = Pick(placed, random);
    if (b.Count(t) < preferBelow && b.AddTwoWay(s, t)) {
      placed.push_back(s);
      return;
    }
  }
  // The newest sectors of a tree have one warp, so this always finds a place.
  const std::size_t start =
      static_cast<std::size_t>(random(static_cast<std::int32_t>(placed.size())));
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const int t = placed[(start + i) % placed.size()];
    if (b.AddTwoWay(s, t)) {
      placed.push_back(s);
      return;
    }
  }
  throw std::logic_error("no room left to link a sector");
}

// Up to `tries` attempts at a random partner from `pool` for a two-way link.
bool AddRandomTwoWay(WarpBuilder& b, int s, const std::vector<int>& pool, platform::Random& random,
                     int tries = 12) {
  for (int i = 0; i < tries; ++i)
    if (b.AddTwoWay(s, Pick(pool, random))) return true;
  return false;
}

bool AddRandomOneWay(WarpBuilder& b, int s, const std::vector<int>& pool, platform::Random& random,
                     int tries = 12) {
  for (int i = 0; i < tries; ++i)
    if (b.AddOneWay(s, Pick(pool, random))) return true;
  return false;
}

}  // namespace

int UniverseMap::CountWarps(int sector) const {
  const auto& w = warps[static_cast<std::size_t>(sector)];
  return static_cast<int>(std::count_if(w.begin(), w.end(), [](std::int16_t x) { return x != 0; }));
}

bool UniverseMap::IsSpecialPort(int sector) const {
  return std::find(specialPorts.begin(), specialPorts.end(), sector) != specialPorts.end();
}

int DefaultNebulaCount(int sectors) {
  return std::clamp(sectors / 50, 1, static_cast<int>(empire::kNebulaCount));
}

UniverseMap BuildMap(const MapOptions& options, platform::Random& random) {
  const int n = options.sectors;
  if (n < kMinSectors || n > kMaxSectors) throw std::invalid_argument("sector count out of range");
  const int wanted = options.nebulae < 0 ? DefaultNebulaCount(n) : options.nebulae;
  if (wanted > static_cast<int>(empire::kNebulaCount))
    throw std::invalid_argument("more nebulae than names");

  UniverseMap map;
  map.sectors = n;
  map.nebulaOf.assign(static_cast<std::size_t>(n) + 1, -1);

  // Special ports: outside the core, distinct.
  std::vector<int> outer(static_cast<std::size_t>(n - kCoreSectors));
  std::iota(outer.begin(), outer.end(), kCoreSectors + 1);
  Shuffle(outer, random);
  for (int i = 0; i < 3; ++i) map.specialPorts[i] = outer[static_cast<std::size_t>(i)];
  std::vector<int> pool(outer.begin() + 3, outer.end());

  // Nebulae: names drawn from the table, sizes of a few to about 40 sectors, together at most
  // two fifths of the sectors outside the core, so that many sectors lie in no nebula.
  std::vector<std::size_t> names(empire::kNebulaCount);
  std::iota(names.begin(), names.end(), std::size_t{0});
  Shuffle(names, random);
  int budget = static_cast<int>(pool.size()) * 2 / 5;
  std::size_t next = 0;
  for (int k = 0; k < wanted && budget >= kMinNebulaSize; ++k) {
    const int size = std::min(budget, kMinNebulaSize + random(kMaxNebulaSize - kMinNebulaSize + 1));
    NebulaPlan plan;
    plan.nameIndex = names[static_cast<std::size_t>(k)];
    for (int i = 0; i < size; ++i) plan.sectors.push_back(pool[next++]);
    budget -= size;
    map.nebulae.push_back(std::move(plan));
  }
  const std::vector<int> open = [&] {
    std::vector<int> v;
    for (int s = 1; s <= kCoreSectors; ++s) v.push_back(s);
    v.insert(v.end(), map.specialPorts.begin(), map.specialPorts.end());
    v.insert(v.end(), pool.begin() + static_cast<std::ptrdiff_t>(next), pool.end());
    return v;
  }();

  // Which nebulae stay free: about half, at least two when there are four or more, and the
  // only one when there is one.
  const int count = static_cast<int>(map.nebulae.size());
  int freeCount = 0;
  for (auto& plan : map.nebulae) {
    plan.keptFree = Percent(random, 50);
    freeCount += plan.keptFree;
  }
  for (int i = 0; i < count && freeCount < std::min(count, count >= 4 ? 2 : 1); ++i)
    if (!map.nebulae[static_cast<std::size_t>(i)].keptFree) {
      map.nebulae[static_cast<std::size_t>(i)].keptFree = true;
      ++freeCount;
    }
  for (auto& plan : map.nebulae)
    if (!plan.keptFree) plan.embedded = Percent(random, 50);
  // One nebula that is not kept free takes in a special port sector.
  int portNebula = -1;
  for (int i = 0; i < count; ++i)
    if (!map.nebulae[static_cast<std::size_t>(i)].keptFree) {
      portNebula = i;
      break;
    }

  for (int i = 0; i < count; ++i)
    for (int s : map.nebulae[static_cast<std::size_t>(i)].sectors)
      map.nebulaOf[static_cast<std::size_t>(s)] = i;

  WarpBuilder b(n);

  // The core: a ring through sectors 1 to 10 with chords across it.
  std::vector<int> core;
  for (int s = 1; s <= kCoreSectors; ++s) core.push_back(s);
  for (int s = 1; s <= kCoreSectors; ++s) b.AddTwoWay(s, s % kCoreSectors + 1);
  for (int s = 1; s <= kCoreSectors; ++s) {
    AddRandomTwoWay(b, s, core, random);
    if (Percent(random, 60)) AddRandomTwoWay(b, s, core, random);
  }

  // Open space: a random tree grown from the core, then extra links, a few of them one-way.
  std::vector<int> placed = core;
  std::vector<int> rest(open.begin() + kCoreSectors, open.end());
  Shuffle(rest, random);
  for (int s : rest) AttachToTree(b, placed, s, 4, random);
  for (int s : rest) {
    if (Percent(random, 55)) AddRandomTwoWay(b, s, open, random);
    if (Percent(random, 20)) AddRandomTwoWay(b, s, open, random);
    if (Percent(random, 6)) AddRandomOneWay(b, s, open, random);
  }

  // Nebulae: each hung on one gateway sector of open space first, while its entrance has
  // room, then grown as a tree of its own with a few extra inner links; an embedded one is
  // also linked to open space elsewhere.
  for (int i = 0; i < count; ++i) {
    NebulaPlan& plan = map.nebulae[static_cast<std::size_t>(i)];
    bool hung = false;
    for (int tries = 0; !hung && tries < 64; ++tries) {
      const int gateway = Pick(open, random);
      hung = (gateway > kCoreSectors || Percent(random, 10)) &&
             b.AddTwoWay(gateway, plan.sectors.front());
    }
    for (std::size_t k = 0; !hung && k < open.size(); ++k)
      hung = b.AddTwoWay(open[k], plan.sectors.front());
    if (!hung) throw std::logic_error("no gateway for a nebula");
    std::vector<int> inner{plan.sectors.front()};
    for (std::size_t k = 1; k < plan.sectors.size(); ++k)
      AttachToTree(b, inner, plan.sectors[k], 3, random);
    const int extra = static_cast<int>(plan.sectors.size()) / 4;
    for (int k = 0; k < extra; ++k) AddRandomTwoWay(b, Pick(inner, random), inner, random, 4);
    for (int k = 0; k < extra / 2; ++k) AddRandomOneWay(b, Pick(inner, random), inner, random, 4);
    if (plan.embedded) {
      const int links = 1 + random(3);
      for (int k = 0; k < links; ++k)
        AddRandomTwoWay(b, Pick(plan.sectors, random), open, random, 8);
    }
    if (i == portNebula) {
      const int port = map.specialPorts[static_cast<std::size_t>(random(3))];
      bool linked = AddRandomTwoWay(b, port, inner, random, 16);
      for (std::size_t k = 0; !linked && k < inner.size(); ++k)
        linked = b.AddTwoWay(port, inner[k]);
      if (linked) {
        plan.sectors.push_back(port);
        map.nebulaOf[static_cast<std::size_t>(port)] = i;
      }
    }
  }

  // Most nebulae kept free get more ways out than their gateway: warps to open space, some
  // one-way. Those of a nebula that then lies on a shortest course between sector 1 and the
  // special ports are taken back, until none does, so the installer's search still finds
  // them off the space lanes.
  std::vector<std::vector<std::pair<int, int>>> exits(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const NebulaPlan& plan = map.nebulae[static_cast<std::size_t>(i)];
    if (!plan.keptFree || !Percent(random, 70)) continue;
    auto& added = exits[static_cast<std::size_t>(i)];
    const int links = 1 + random(3);
    for (int k = 0; k < links; ++k) {
      const int m = Pick(plan.sectors, random);
      const int t = Pick(open, random);
      if (Percent(random, 75)) {
        if (b.AddTwoWay(m, t)) added.insert(added.end(), {{m, t}, {t, m}});
      } else if (b.AddOneWay(m, t)) {
        added.push_back({m, t});
      }
    }
  }
  const std::vector<int> ends{1, map.specialPorts[0], map.specialPorts[1], map.specialPorts[2]};
  for (bool changed = true; changed;) {
    changed = false;
    const std::vector<char> on = OnShortestCourses(b.Warps(), ends);
    for (int i = 0; i < count; ++i) {
      auto& added = exits[static_cast<std::size_t>(i)];
      const auto& members = map.nebulae[static_cast<std::size_t>(i)].sectors;
      if (added.empty() || std::none_of(members.begin(), members.end(), [&](int s) {
            return on[static_cast<std::size_t>(s)] != 0;
          }))
        continue;
      for (const auto& [from, to] : added) b.RemoveOneWay(from, to);
      added.clear();
      changed = true;
    }
  }

  map.warps = b.Finish();
  return map;
}

int CountReachableFromOne(const UniverseMap& map) {
  std::vector<char> seen(static_cast<std::size_t>(map.sectors) + 1, 0);
  std::vector<int> queue{1};
  seen[1] = 1;
  for (std::size_t i = 0; i < queue.size(); ++i)
    for (std::int16_t w : map.warps[static_cast<std::size_t>(queue[i])])
      if (w >= 1 && w <= map.sectors && !seen[static_cast<std::size_t>(w)]) {
        seen[static_cast<std::size_t>(w)] = 1;
        queue.push_back(w);
      }
  return static_cast<int>(queue.size());
}

}  // namespace tools
