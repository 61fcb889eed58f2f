// The fast course search against the literal depth-first search on many small universes.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "literal_search.h"
#include "navigation/warp_map.h"

namespace {

using navigation::Navigator;
using navigation::WarpSlots;

struct Universe {
  std::int32_t sectors = 0;
  std::vector<WarpSlots> raw;    // as the sector records hold them, bad values included
  std::vector<WarpSlots> clean;  // what the search makes of them: bad values are empty
};

Universe Sanitised(std::int32_t n, std::vector<WarpSlots> raw) {
  Universe u{n, raw, raw};
  for (auto& e : u.clean)
    for (auto& s : e)
      if (s < 1 || s > n) s = 0;
  u.clean[0] = WarpSlots{};
  return u;
}

// Any slot may be empty, a self-warp, a repeat or a damaged value.
Universe RandomUniverse(std::mt19937_64& rng, std::int32_t n) {
  std::vector<WarpSlots> raw(static_cast<std::size_t>(n) + 1);
  std::uniform_int_distribution<int> pct(0, 99), sector(1, n);
  const int emptyOdds = std::uniform_int_distribution<int>(10, 70)(rng);
  for (std::int32_t s = 1; s <= n; ++s) {
    for (auto& slot : raw[static_cast<std::size_t>(s)]) {
      const int r = pct(rng);
      if (r < emptyOdds)
        slot = 0;
      else if (r < emptyOdds + 3)
        slot = static_cast<std::int16_t>(-sector(rng));
      else if (r < emptyOdds + 6)
        slot = static_cast<std::int16_t>(n + sector(rng));
      else
        slot = static_cast<std::int16_t>(sector(rng));
    }
  }
  return Sanitised(n, raw);
}

// Like a generated host universe: 1 to 6 warps, mostly both ways, filled from slot 1.
Universe HostLikeUniverse(std::mt19937_64& rng, std::int32_t n) {
  std::vector<std::vector<std::int16_t>> adj(static_cast<std::size_t>(n) + 1);
  std::uniform_int_distribution<int> sector(1, n), pct(0, 99);
  auto add = [&](int a, int b) {
    auto& l = adj[static_cast<std::size_t>(a)];
    if (l.size() < 6 && std::find(l.begin(), l.end(), b) == l.end())
      l.push_back(static_cast<std::int16_t>(b));
  };
  for (int s = 2; s <= n; ++s) {  // a spanning tree keeps it connected
    int t = std::uniform_int_distribution<int>(1, s - 1)(rng);
    add(s, t);
    add(t, s);
  }
  for (int k = 0; k < n; ++k) {
    int a = sector(rng), b = sector(rng);
    if (a == b) continue;
    add(a, b);
    if (pct(rng) < 80) add(b, a);
  }
  std::vector<WarpSlots> raw(static_cast<std::size_t>(n) + 1);
  for (int s = 1; s <= n; ++s) {
    auto& l = adj[static_cast<std::size_t>(s)];
    std::shuffle(l.begin(), l.end(), rng);
    for (std::size_t i = 0; i < l.size(); ++i) raw[static_cast<std::size_t>(s)][i] = l[i];
  }
  return Sanitised(n, raw);
}

// Sectors beyond the universe keep what an earlier universe left there; the search must not
// look at them.
void Load(Navigator& nav, const Universe& u) {
  nav.SetSectors(u.sectors);
  for (std::int32_t s = 1; s <= u.sectors; ++s) nav.SetWarps(s, u.raw[static_cast<std::size_t>(s)]);
}

std::string Describe(const Universe& u, int from, int to, int bound) {
  std::string d = "from " + std::to_string(from) + " to " + std::to_string(to) + " bound " +
                  std::to_string(bound) + "\n";
  for (int s = 1; s <= u.sectors; ++s) {
    d += std::to_string(s) + ":";
    for (auto w : u.raw[static_cast<std::size_t>(s)]) d += " " + std::to_string(w);
    d += "\n";
  }
  return d;
}

// Returns false (with a failure) on the first difference.
bool AgreeWithLiteral(Navigator& nav, const Universe& u, int from, int to, int bound,
                      int* ties = nullptr, int* found = nullptr) {
  nav.SetMaxCourseLength(bound);
  const navigation::PlottedCourse plot = navigation::PlotCourse(nav, from, to, true);
  const std::optional<navigation::ShortestCourse> course = nav.FindCourse(from, to);
  const auto lit = navtest::LiteralFindCourse(u.clean, from, to, bound);
  const std::string where = Describe(u, from, to, bound);
  if (ties && lit.ties > 0) ++*ties;
  if (found && course) ++*found;
  EXPECT_EQ(course.has_value(), lit.found) << where;
  EXPECT_EQ(plot.CourseHops, lit.hops) << where;
  if (course.has_value() != lit.found || plot.CourseHops != lit.hops) return false;
  if (course) {
    EXPECT_EQ(course->hops, lit.hops) << where;
  }
  const std::string litText = lit.found
                                  ? navtest::LiteralCourseText(lit, to)
                                  : "No path available within " + std::to_string(bound) + " hops.";
  EXPECT_EQ(plot.CourseText, litText) << where;
  if (plot.CourseText != litText) return false;
  for (int i = 1; i <= navigation::kCourseSize; ++i) {
    // The literal search copies its whole working course; only the course itself counts.
    const std::int16_t want =
        lit.found && i <= lit.hops + 1 ? lit.best[static_cast<std::size_t>(i)] : 0;
    const std::int16_t got = course ? course->sectors[static_cast<std::size_t>(i)] : 0;
    if (got != want || plot.Course[static_cast<std::size_t>(i)] != want) {
      ADD_FAILURE() << "position " << i << " is " << got << " (plotted "
                    << plot.Course[static_cast<std::size_t>(i)] << "), literal " << want << "\n"
                    << where;
      return false;
    }
  }
  return true;
}

TEST(CourseSearch, AgreesWithLiteralSearchOnRandomUniverses) {
  std::mt19937_64 rng(20261222);
  Navigator nav;
  int compared = 0, found = 0, ties = 0;
  for (int round = 0; round < 3000; ++round) {
    const bool hostLike = round % 3 == 2;
    // Host-like universes up to a few hundred sectors, where courses meet half-way after
    // several layers from each end.
    const std::int32_t n = !hostLike        ? std::uniform_int_distribution<int>(1, 9)(rng)
                           : round % 2 == 0 ? std::uniform_int_distribution<int>(10, 40)(rng)
                                            : std::uniform_int_distribution<int>(100, 400)(rng);
    const Universe u = hostLike ? HostLikeUniverse(rng, n) : RandomUniverse(rng, n);
    Load(nav, u);
    std::uniform_int_distribution<int> sector(1, n);
    for (int pair = 0; pair < 4; ++pair) {
      const int from = sector(rng);
      const int to = pair == 0 ? from : sector(rng);
      // Bounds below, at and above the distance; 255 only where the literal search is quick.
      std::vector<int> bounds = {1, 2, 3,
                                 std::uniform_int_distribution<int>(4, n > 40 ? 8 : 10)(rng)};
      if (!hostLike) bounds.push_back(255);
      for (int bound : bounds) {
        if (!AgreeWithLiteral(nav, u, from, to, bound, &ties, &found)) return;
        ++compared;
      }
    }
  }
  // Both outcomes, and courses with rivals of the same length, in quantity.
  EXPECT_GT(found, compared / 10);
  EXPECT_LT(found, compared * 9 / 10);
  EXPECT_GT(ties, compared / 10);
}

}  // namespace
