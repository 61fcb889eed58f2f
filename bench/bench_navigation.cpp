// Courses between many pairs of sectors and the space-lane computation on generated
// universes of 1000 and 5000 sectors, and the literal depth-first search beside them at the
// bounds where it finishes.
//
// Two kinds of universe (the first argument of every benchmark):
//   0  twgen's universes, host files on disk (the lane computation reads them);
//   1  denser ones, 2 to 6 warps per sector (4 on average), nine in ten both ways.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "empire/space_lane_setup.h"
#include "foundation/console.h"
#include "foundation/settings.h"
#include "host/host_files.h"
#include "host/records.h"
#include "navigation/literal_search.h"
#include "navigation/space_lanes.h"
#include "navigation/warp_map.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/output.h"
#include "platform/random.h"
#include "support/temp_dir.h"
#include "tools/universe_generator.h"

namespace {

namespace fs = std::filesystem;
using navigation::Navigator;
using navigation::WarpSlots;

constexpr int kPairs = 1000;
constexpr int kTwgen = 0;
constexpr int kDense = 1;

std::vector<WarpSlots> DenseWarps(int sectors, std::mt19937& rng) {
  std::vector<std::vector<std::int16_t>> adj(static_cast<std::size_t>(sectors) + 1);
  std::uniform_int_distribution<int> pick(1, sectors), pct(0, 99);
  auto add = [&](int a, int b) {
    auto& l = adj[static_cast<std::size_t>(a)];
    if (a == b || l.size() >= 6 || std::find(l.begin(), l.end(), b) != l.end()) return false;
    l.push_back(static_cast<std::int16_t>(b));
    return true;
  };
  for (int s = 2; s <= sectors; ++s) {  // a spanning tree of two-way warps
    const int t = std::uniform_int_distribution<int>(1, s - 1)(rng);
    add(s, t);
    add(t, s);
  }
  for (long made = 2L * (sectors - 1); made < 4L * sectors;) {
    const int a = pick(rng), b = pick(rng);
    if (add(a, b)) {
      ++made;
      if (pct(rng) < 90 && add(b, a)) ++made;
    }
  }
  std::vector<WarpSlots> warps(static_cast<std::size_t>(sectors) + 1);
  for (int s = 1; s <= sectors; ++s) {
    auto& l = adj[static_cast<std::size_t>(s)];
    std::sort(l.begin(), l.end());
    std::copy(l.begin(), l.end(), warps[static_cast<std::size_t>(s)].begin());
  }
  return warps;
}

// One generated universe: its warps in a loaded navigator, a fixed list of course pairs and
// the special ports; for twgen's universes also the host files on disk.
struct Fixture {
  int sectors = 0;
  fs::path dir;
  std::vector<WarpSlots> warps;
  std::array<int, 3> ports{};
  std::vector<std::pair<int, int>> pairs;
  fixture::TempDir temp;  // twgen's universes only
  Navigator nav;

  Fixture(int kind, int n) : sectors(n) {
    std::mt19937 rng(7 + static_cast<unsigned>(n));
    if (kind == kTwgen) {
      tools::GeneratorOptions options;
      options.sectors = n;
      if (auto error = tools::ResolveOptions(options)) throw std::runtime_error(*error);
      platform::Random random(20261222 + static_cast<std::uint64_t>(n));
      tools::Universe universe = tools::GenerateUniverse(options, random);
      dir = temp.Path();
      if (auto error = tools::WriteUniverse(dir / "tw", universe)) throw std::runtime_error(*error);
      warps = universe.map.warps;
      for (std::size_t i = 0; i < 3; ++i) ports[i] = universe.config.SpecialPortSectors[i];
    } else {
      warps = DenseWarps(n, rng);
      std::uniform_int_distribution<int> pick(2, n);
      for (int& p : ports) p = pick(rng);
    }
    nav.SetSectors(n);
    for (int s = 1; s <= n; ++s) nav.SetWarps(s, warps[static_cast<std::size_t>(s)]);
    std::uniform_int_distribution<int> pick(1, n);
    for (int i = 0; i < kPairs; ++i) pairs.emplace_back(pick(rng), pick(rng));
  }
  double WarpsPerSector() const {
    long count = 0;
    for (int s = 1; s <= sectors; ++s)
      for (auto w : warps[static_cast<std::size_t>(s)]) count += w != 0;
    return static_cast<double>(count) / sectors;
  }
};

Fixture& Universe(const benchmark::State& state) {
  static std::map<std::pair<int, int>, std::unique_ptr<Fixture>> fixtures;
  const auto key =
      std::make_pair(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto& f = fixtures[key];
  if (!f) f = std::make_unique<Fixture>(key.first, key.second);
  return *f;
}

// Where the literal search gives up: some ten seconds (GRAX_LITERAL_STEPS sets another
// limit).
const std::uint64_t kLiteralSteps = [] {
  const char* v = std::getenv("GRAX_LITERAL_STEPS");
  return v ? std::strtoull(v, nullptr, 10) : 1'000'000'000ULL;
}();

// The literal search must agree with the fast one on the pairs it is timed on, and finish.
bool CheckExact(benchmark::State& state, Fixture& f, int bound, std::size_t count) {
  f.nav.SetMaxCourseLength(bound);
  for (std::size_t i = 0; i < count; ++i) {
    const auto [from, to] = f.pairs[i];
    const auto course = f.nav.FindCourse(from, to);
    const bool found = course.has_value();
    const int hops = found ? course->hops : bound;
    const auto lit = navtest::LiteralFindCourse(f.warps, from, to, bound, kLiteralSteps);
    if (!lit.finished) {
      state.SkipWithError(("literal search unfinished after " + std::to_string(kLiteralSteps) +
                           " steps on course " + std::to_string(from) + " to " +
                           std::to_string(to) + " (the fast one: " + std::to_string(hops) +
                           " hops)")
                              .c_str());
      return false;
    }
    bool same = found == lit.found && hops == lit.hops;
    for (int k = 1; same && found && k <= lit.hops + 1; ++k)
      same = course->sectors[static_cast<std::size_t>(k)] == lit.best[static_cast<std::size_t>(k)];
    if (!same) {
      state.SkipWithError(("course " + std::to_string(from) + " to " + std::to_string(to) +
                           " differs from the literal search")
                              .c_str());
      return false;
    }
  }
  return true;
}

// Args: kind, sectors, bound. One course per iteration, over 1000 pairs.
void BM_FastCourse(benchmark::State& state) {
  Fixture& f = Universe(state);
  f.nav.SetMaxCourseLength(static_cast<int>(state.range(2)));
  std::size_t i = 0;
  std::int64_t found = 0, hops = 0;
  for (auto _ : state) {
    const auto [from, to] = f.pairs[i++ % f.pairs.size()];
    if (const auto course = f.nav.FindCourse(from, to)) {
      ++found;
      hops += course->hops;
    }
  }
  state.counters["found%"] =
      100.0 * static_cast<double>(found) / static_cast<double>(state.iterations());
  state.counters["hops"] = found ? static_cast<double>(hops) / static_cast<double>(found) : 0;
  state.counters["warps"] = f.WarpsPerSector();
  state.SetItemsProcessed(state.iterations());
}

// Args: kind, sectors, bound, pairs. One iteration searches all the pairs.
void BM_LiteralCourse(benchmark::State& state) {
  Fixture& f = Universe(state);
  const int bound = static_cast<int>(state.range(2));
  const auto count = static_cast<std::size_t>(state.range(3));
  if (!CheckExact(state, f, bound, count)) return;
  std::uint64_t steps = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto [from, to] = f.pairs[i];
      auto r = navtest::LiteralFindCourse(f.warps, from, to, bound);
      steps += r.steps;
      benchmark::DoNotOptimize(r);
    }
  }
  state.counters["steps/course"] =
      static_cast<double>(steps) / static_cast<double>(state.iterations() * count);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

// The fast search over the same pairs as BM_LiteralCourse, for the ratio.
void BM_FastCourseSamePairs(benchmark::State& state) {
  Fixture& f = Universe(state);
  f.nav.SetMaxCourseLength(static_cast<int>(state.range(2)));
  const auto count = static_cast<std::size_t>(state.range(3));
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto [from, to] = f.pairs[i];
      benchmark::DoNotOptimize(f.nav.FindCourse(from, to));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

std::vector<std::pair<int, int>> LaneCourses(const Fixture& f) {
  const int p1 = f.ports[0], p2 = f.ports[1], p3 = f.ports[2];
  return {{1, p1}, {p1, 1}, {p1, p2}, {p2, p1}, {p1, p3}, {p3, p1}, {p2, p3}, {p3, p2}};
}

// The eight lane courses alone. Args: kind, sectors, bound.
void BM_FastLaneCourses(benchmark::State& state) {
  Fixture& f = Universe(state);
  f.nav.SetMaxCourseLength(static_cast<int>(state.range(2)));
  const auto courses = LaneCourses(f);
  int longest = 0;
  for (auto _ : state) {
    for (const auto& [from, to] : courses)
      if (const auto course = f.nav.FindCourse(from, to))
        longest = std::max<int>(longest, course->hops);
  }
  state.counters["longest"] = longest;
}

void BM_LiteralLaneCourses(benchmark::State& state) {
  Fixture& f = Universe(state);
  const int bound = static_cast<int>(state.range(2));
  const auto courses = LaneCourses(f);
  for (auto _ : state) {
    for (const auto& [from, to] : courses)
      benchmark::DoNotOptimize(navtest::LiteralFindCourse(f.warps, from, to, bound));
  }
}

// The whole computation as the programs run it on twgen's files: MAXHOPS.DAT, the warp map
// read from the sector file, the eight courses on the console, the three files written.
// Args: kind (0), sectors, bound.
void BM_ComputeSpaceLanes(benchmark::State& state) {
  Fixture& f = Universe(state);
  const int bound = static_cast<int>(state.range(2));
  const fs::path work = f.dir / ("work" + std::to_string(bound));
  fs::create_directories(work);
  platform::TextFile hops;
  hops.Create(work, "MAXHOPS.DAT");
  hops.WriteLine(std::to_string(bound));
  hops.Close();
  platform::StringOutput errors;
  platform::FixedClock clock(platform::DateTime{2026, 12, 22, 2, 0, 0, 0});
  host::HostFiles files(f.dir, "tw", errors, clock);
  if (!files.ReadConfig()) {
    state.SkipWithError("TWCFIG.DAT unreadable");
    return;
  }
  files.OpenSectors();
  foundation::Console console;
  foundation::ModuleSettings settings;
  platform::ScriptedKeyboard keys;
  Navigator nav;
  navigation::SpaceLanes lanes;
  empire::LaneContext ctx{nav, lanes, files, settings, console, keys, work};
  bool all = true;
  for (auto _ : state) all = empire::ComputeSpaceLanes(ctx) && all;
  lanes.ReadLaneFile(work);
  state.counters["lanes"] = lanes.SpaceLaneCount();
  state.counters["allFound"] = all;
}

// No way from one half of the universe to the other: every warp from a sector of the lower
// half into the upper half is cut. A course from sector 1 to the upper half does not exist,
// and the literal search must try every loop-free course within the bound before it gives
// up; both ends of the fast search see half the universe. Args: kind, sectors, bound;
// `fast` picks the search.
void NoCourse(benchmark::State& state, bool fast) {
  Fixture& f = Universe(state);
  const int bound = static_cast<int>(state.range(2));
  const int half = f.sectors / 2;
  const int target = f.sectors - 1;
  std::vector<WarpSlots> cut = f.warps;
  for (int s = 1; s <= half; ++s)
    for (auto& w : cut[static_cast<std::size_t>(s)])
      if (w > half) w = 0;
  Navigator nav;
  nav.SetSectors(f.sectors);
  for (int s = 1; s <= f.sectors; ++s) nav.SetWarps(s, cut[static_cast<std::size_t>(s)]);
  nav.SetMaxCourseLength(bound);
  std::uint64_t steps = 0;
  for (auto _ : state) {
    if (fast) {
      if (nav.FindCourse(1, target)) state.SkipWithError("a course to a sector nothing reaches");
    } else {
      const auto r = navtest::LiteralFindCourse(cut, 1, target, bound, kLiteralSteps);
      if (!r.finished) state.SkipWithError("literal search unfinished");
      if (r.found) state.SkipWithError("a course to a sector nothing reaches");
      steps += r.steps;
    }
  }
  if (!fast)
    state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
void BM_FastNoCourse(benchmark::State& state) {
  NoCourse(state, true);
}
void BM_LiteralNoCourse(benchmark::State& state) {
  NoCourse(state, false);
}

void LiteralArgs(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 5000}) {
    for (int bound : {6, 8, 10, 12}) b->Args({kTwgen, n, bound, 100});
    for (int bound : {14, 16, 20, 30, 45, 255}) b->Args({kTwgen, n, bound, 10});
    for (int bound : {6, 8}) b->Args({kDense, n, bound, 100});
    for (int bound : {10, 12}) b->Args({kDense, n, bound, 10});
  }
}

}  // namespace

BENCHMARK(BM_FastCourse)
    ->ArgsProduct({{kTwgen, kDense}, {1000, 5000}, {6, 10, 45, 255}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiteralCourse)->Apply(LiteralArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastCourseSamePairs)->Apply(LiteralArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralNoCourse)
    ->ArgsProduct({{kTwgen, kDense}, {1000, 5000}, {6, 8, 10, 12, 14, 16}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastNoCourse)
    ->ArgsProduct({{kTwgen, kDense}, {1000, 5000}, {6, 8, 10, 12, 14, 16, 45, 255}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FastLaneCourses)
    ->ArgsProduct({{kTwgen, kDense}, {1000, 5000}, {10, 45, 255}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiteralLaneCourses)
    ->ArgsProduct({{kTwgen}, {1000, 5000}, {10, 14, 45}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeSpaceLanes)
    ->ArgsProduct({{kTwgen}, {1000, 5000}, {45, 255}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
