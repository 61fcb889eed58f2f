/*
 * Checks the maps BuildMap makes from a size and a seed. One suite tests the shape of single maps
 * from 16 to 5000 sectors: warps, special ports and nebulae. Another builds 300 maps and compares
 * the nebulae kept free with the shortest courses found by a separate search in lanes.h. The last
 * covers the limits of the options. Seeds are fixed, so a failure can be repeated from the seed in
 * its message.
 */
#include "tools/universe_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>

#include "empire/nebula_table.h"
#include "lanes.h"

namespace tools {
namespace {

struct MapCase {
  int sectors;
  std::uint64_t seed;
};

// Named "1000_sectors_seed_4", in the test list too.
void PrintTo(const MapCase& c, std::ostream* os) {
  *os << c.sectors << " sectors, seed " << c.seed;
}
// GoogleTest takes letters, digits and underscores in these names and wants each one unique; the
// seed keeps the two maps of 1000 sectors apart.
std::string MapCaseName(const ::testing::TestParamInfo<MapCase>& info) {
  return std::to_string(info.param.sectors) + "_sectors_seed_" + std::to_string(info.param.seed);
}

class MapShape : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapShape, WarpsNebulaeAndSpecialPortsAreWellFormed) {
  const auto [sectors, seed] = GetParam();
  platform::Random random(seed);
  MapOptions options;
  options.sectors = sectors;
  const UniverseMap map = BuildMap(options, random);
  ASSERT_EQ(map.sectors, sectors);
  // The loops below index by sector number, with entry 0 unused, so a wrong size must stop the
  // test here.
  ASSERT_EQ(map.warps.size(), static_cast<std::size_t>(sectors) + 1);

  int warps = 0, twoWay = 0;
  for (int s = 1; s <= sectors; ++s) {
    const auto& w = map.warps[static_cast<std::size_t>(s)];
    const int count = map.CountWarps(s);
    ASSERT_GE(count, 1) << "sector " << s;
    ASSERT_LE(count, 6) << "sector " << s;
    std::set<int> seen;
    for (int k = 0; k < 6; ++k) {
      if (k >= count) {
        EXPECT_EQ(w[static_cast<std::size_t>(k)], 0) << "empty slots come last, sector " << s;
        continue;
      }
      const int t = w[static_cast<std::size_t>(k)];
      ASSERT_GE(t, 1) << "sector " << s;
      ASSERT_LE(t, sectors) << "sector " << s;
      EXPECT_NE(t, s);
      EXPECT_TRUE(seen.insert(t).second) << "duplicate warp in sector " << s;
      ++warps;
      const auto& back = map.warps[static_cast<std::size_t>(t)];
      // Each direction is counted by itself: a two-way lane adds 2 to both counters, a one-way
      // lane 1 to `warps` alone. With 100 two-way and 30 one-way lanes, 200 * 100 = 20000 passes
      // against 230 * 85 = 19550; with 40 one-way lanes it fails against 20400.
      twoWay += std::find(back.begin(), back.end(), s) != back.end();
    }
  }
  EXPECT_EQ(CountReachableFromOne(map), sectors);
  EXPECT_GE(twoWay * 100, warps * 85) << "most warps are two-way";

  // The core around sector 1 is densely linked.
  int coreWarps = 0;
  for (int s = 1; s <= kCoreSectors; ++s) coreWarps += map.CountWarps(s);
  EXPECT_GE(coreWarps, 4 * kCoreSectors);

  // The set drops duplicates, so a size of 3 proves the special ports are distinct.
  std::set<int> ports(map.specialPorts.begin(), map.specialPorts.end());
  EXPECT_EQ(ports.size(), 3u);
  for (int p : ports) {
    EXPECT_GT(p, 1);
    EXPECT_LE(p, sectors);
  }

  std::set<std::size_t> names;
  int inNebulae = 0;
  for (std::size_t i = 0; i < map.nebulae.size(); ++i) {
    const NebulaPlan& plan = map.nebulae[i];
    ASSERT_LT(plan.nameIndex, empire::kNebulaCount);
    EXPECT_TRUE(names.insert(plan.nameIndex).second) << "nebula names are distinct";
    EXPECT_GE(plan.sectors.size(), static_cast<std::size_t>(kMinNebulaSize));
    EXPECT_LE(plan.sectors.size(), static_cast<std::size_t>(kMaxNebulaSize) + 1);
    inNebulae += static_cast<int>(plan.sectors.size());
    for (int s : plan.sectors) {
      // nebulaOf holds the position in map.nebulae, not the index of the name in the table; both
      // directions of the mapping must agree.
      EXPECT_EQ(map.nebulaOf[static_cast<std::size_t>(s)], static_cast<int>(i));
      if (plan.keptFree) {
        EXPECT_FALSE(map.IsSpecialPort(s));
      }
    }
    // A nebula is one cluster: all of it is reached from its entrance over its own warps.
    std::set<int> members(plan.sectors.begin(), plan.sectors.end());
    std::set<int> reached{plan.sectors.front()};
    std::vector<int> queue{plan.sectors.front()};
    // The queue grows while it is walked, so the loop goes by index; push_back may invalidate
    // iterators. Empty warp slots fall out by themselves, as 0 is not a member.
    for (std::size_t q = 0; q < queue.size(); ++q)
      for (std::int16_t t : map.warps[static_cast<std::size_t>(queue[q])])
        if (members.count(t) && reached.insert(t).second) queue.push_back(t);
    EXPECT_EQ(reached, members) << empire::kNebulaNames[plan.nameIndex];
  }
  EXPECT_LT(inNebulae * 2, sectors) << "many sectors lie in no nebula";
  // Small maps may have too few nebulae to keep two of them free, so this is asked from four on.
  if (map.nebulae.size() >= 4) {
    EXPECT_GE(std::count_if(map.nebulae.begin(), map.nebulae.end(),
                            [](const NebulaPlan& p) { return p.keptFree; }),
              2);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MapShape,
                         ::testing::Values(MapCase{16, 1}, MapCase{30, 2}, MapCase{200, 3},
                                           MapCase{1000, 4}, MapCase{1000, 5}, MapCase{5000, 6}),
                         MapCaseName);

// Extra ways out of a nebula kept free are taken back when they put it on a shortest course;
// that is rare, so many maps are looked at.
TEST(MapNebulae, KeptFreeNebulaeStayOffEveryShortestCourseBetweenSectorOneAndTheSpecialPorts) {
  int keptFree = 0;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    platform::Random random(seed);
    MapOptions options;
    // Every third seed gives a large map: 100 of the 300 have 1000 sectors, the others 150.
    options.sectors = seed % 3 == 0 ? 1000 : 150;
    const UniverseMap map = BuildMap(options, random);
    int longest = 0;
    const auto on = tools_test::OnShortestCourses(
        map.warps, {1, map.specialPorts[0], map.specialPorts[1], map.specialPorts[2]}, longest);
    // OnShortestCourses reports -1 when one of the four ends cannot be reached from another; its
    // marks would then be incomplete and the check below would prove too little.
    ASSERT_GT(longest, 0) << "seed " << seed;
    for (const NebulaPlan& plan : map.nebulae) {
      if (!plan.keptFree) continue;
      ++keptFree;
      for (int s : plan.sectors)
        ASSERT_FALSE(on[std::size_t(s)]) << "seed " << seed << " sector " << s;
    }
  }
  // Without this the test would also pass on maps that keep no nebula free. It asks for more than
  // one per map on average.
  EXPECT_GT(keptFree, 300);
}

TEST(MapNebulae, CountFollowsTheOptionAndTheTableBoundsIt) {
  platform::Random random(9);
  MapOptions options;
  options.sectors = 5000;
  options.nebulae = 58;
  EXPECT_EQ(BuildMap(options, random).nebulae.size(), 58u);
  options.nebulae = 0;
  EXPECT_TRUE(BuildMap(options, random).nebulae.empty());
  options.nebulae = 59;
  EXPECT_THROW(BuildMap(options, random), std::invalid_argument);
  // The refused 59 has to go before the next check, or it could cause the exception meant to come
  // from the sector count.
  options.nebulae = -1;
  options.sectors = kMaxSectors + 1;
  EXPECT_THROW(BuildMap(options, random), std::invalid_argument);
}

}  // namespace
}  // namespace tools
