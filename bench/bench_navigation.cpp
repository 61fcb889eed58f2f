// Courses between many pairs of sectors and the space-lane computation on generated
// universes of 1000 and 5000 sectors, and the literal depth-first search beside them at the
// bounds where it finishes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
#include "tools/universe_generator.h"

namespace {

namespace fs = std::filesystem;
using navigation::Navigator;
using navigation::WarpSlots;

constexpr int kPairs = 1000;

// One generated universe: its host files on disk, its warps in a loaded navigator, and a
// fixed list of course pairs.
struct Fixture {
  fs::path dir;
  std::vector<WarpSlots> warps;
  std::array<int, 3> ports{};
  std::vector<std::pair<int, int>> pairs;
  platform::StringOutput out;
  Navigator nav;

  explicit Fixture(int sectors) {
    tools::GeneratorOptions options;
    options.sectors = sectors;
    if (auto error = tools::ResolveOptions(options)) throw std::runtime_error(*error);
    platform::Random random(20261222 + static_cast<std::uint64_t>(sectors));
    tools::Universe universe = tools::GenerateUniverse(options, random);
    std::string tmpl = (fs::temp_directory_path() / "grax-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("no temporary directory");
    dir = tmpl;
    if (auto error = tools::WriteUniverse(dir / "tw", universe)) throw std::runtime_error(*error);
    warps = universe.map.warps;
    for (int i = 0; i < 3; ++i)
      ports[static_cast<std::size_t>(i)] =
          universe.config.SpecialPortSectors[static_cast<std::size_t>(i)];

    nav.AllocateWarpMap(out);
    nav.SetSectors(sectors);
    for (int s = 1; s <= sectors; ++s) nav.SetWarps(s, warps[static_cast<std::size_t>(s)]);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(1, sectors);
    for (int i = 0; i < kPairs; ++i) pairs.emplace_back(pick(rng), pick(rng));
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Fixture& Universe(int sectors) {
  static std::map<int, std::unique_ptr<Fixture>> fixtures;
  auto& f = fixtures[sectors];
  if (!f) f = std::make_unique<Fixture>(sectors);
  return *f;
}

// Pairs for which the literal search agrees with the fast one; a difference fails the run.
void CheckExact(benchmark::State& state, Fixture& f, int bound, std::size_t count) {
  f.nav.SetMaxCourseLength(bound);
  for (std::size_t i = 0; i < count; ++i) {
    const auto [from, to] = f.pairs[i];
    const bool found = f.nav.FindCourse(from, to);
    const auto lit = navtest::LiteralFindCourse(f.warps, from, to, bound);
    bool same = found == lit.found && f.nav.BestHops() == lit.hops;
    for (int k = 1; same && found && k <= lit.hops + 1; ++k)
      same =
          f.nav.BestCourse()[static_cast<std::size_t>(k)] == lit.best[static_cast<std::size_t>(k)];
    if (!same) {
      state.SkipWithError(("course " + std::to_string(from) + " to " + std::to_string(to) +
                           " differs from the literal search")
                              .c_str());
      return;
    }
  }
}

// Args: sectors, bound.
void BM_FastCourse(benchmark::State& state) {
  Fixture& f = Universe(static_cast<int>(state.range(0)));
  const int bound = static_cast<int>(state.range(1));
  f.nav.SetMaxCourseLength(bound);
  std::size_t i = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    const auto [from, to] = f.pairs[i++ % f.pairs.size()];
    found += f.nav.FindCourse(from, to);
  }
  state.counters["found%"] =
      100.0 * static_cast<double>(found) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}

// Args: sectors, bound, pairs to search. One iteration searches all of them.
void BM_LiteralCourse(benchmark::State& state) {
  Fixture& f = Universe(static_cast<int>(state.range(0)));
  const int bound = static_cast<int>(state.range(1));
  const auto count = static_cast<std::size_t>(state.range(2));
  CheckExact(state, f, bound, count);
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
  Fixture& f = Universe(static_cast<int>(state.range(0)));
  const int bound = static_cast<int>(state.range(1));
  const auto count = static_cast<std::size_t>(state.range(2));
  f.nav.SetMaxCourseLength(bound);
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto [from, to] = f.pairs[i];
      benchmark::DoNotOptimize(f.nav.FindCourse(from, to));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

// The whole computation as the programs run it: MAXHOPS.DAT, the warp map read from the
// sector file, the eight courses on the console, the three files written.
void BM_ComputeSpaceLanes(benchmark::State& state) {
  Fixture& f = Universe(static_cast<int>(state.range(0)));
  const int bound = static_cast<int>(state.range(1));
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
  nav.AllocateWarpMap(errors);
  navigation::SpaceLanes lanes;
  navigation::LaneContext ctx{nav, files, settings, console, keys, work};
  bool all = true;
  for (auto _ : state) all = lanes.ComputeSpaceLanes(ctx) && all;
  lanes.ReadLaneFile(work);
  state.counters["lanes"] = lanes.SpaceLaneCount();
  state.counters["allFound"] = all;
}

// The eight lane courses alone, fast and literal.
std::vector<std::pair<int, int>> LaneCourses(const Fixture& f) {
  const int p1 = f.ports[0], p2 = f.ports[1], p3 = f.ports[2];
  return {{1, p1}, {p1, 1}, {p1, p2}, {p2, p1}, {p1, p3}, {p3, p1}, {p2, p3}, {p3, p2}};
}

void BM_FastLaneCourses(benchmark::State& state) {
  Fixture& f = Universe(static_cast<int>(state.range(0)));
  f.nav.SetMaxCourseLength(static_cast<int>(state.range(1)));
  const auto courses = LaneCourses(f);
  int longest = 0;
  for (auto _ : state) {
    for (const auto& [from, to] : courses) {
      if (f.nav.FindCourse(from, to)) longest = std::max<int>(longest, f.nav.BestHops());
    }
  }
  state.counters["longest"] = longest;
}

void BM_LiteralLaneCourses(benchmark::State& state) {
  Fixture& f = Universe(static_cast<int>(state.range(0)));
  const int bound = static_cast<int>(state.range(1));
  const auto courses = LaneCourses(f);
  for (auto _ : state) {
    for (const auto& [from, to] : courses)
      benchmark::DoNotOptimize(navtest::LiteralFindCourse(f.warps, from, to, bound));
  }
}

}  // namespace

// Pairs at random; the bound only limits how far a course may run.
BENCHMARK(BM_FastCourse)
    ->ArgsProduct({{1000, 5000}, {6, 10, 45, 255}})
    ->Unit(benchmark::kMicrosecond);
// The literal search grows with the bound; fewer pairs where it takes long.
BENCHMARK(BM_LiteralCourse)
    ->ArgsProduct({{1000, 5000}, {6, 8, 10, 12}, {100}})
    ->Args({1000, 14, 10})
    ->Args({5000, 14, 10})
    ->Args({1000, 16, 10})
    ->Args({5000, 16, 10})
    ->Args({1000, 20, 10})
    ->Args({5000, 20, 10})
    ->Args({1000, 30, 10})
    ->Args({5000, 30, 10})
    ->Args({1000, 45, 10})
    ->Args({5000, 45, 10})
    ->Args({1000, 255, 10})
    ->Args({5000, 255, 10})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastCourseSamePairs)
    ->ArgsProduct({{1000, 5000}, {6, 8, 10, 12}, {100}})
    ->Args({1000, 14, 10})
    ->Args({5000, 14, 10})
    ->Args({1000, 16, 10})
    ->Args({5000, 16, 10})
    ->Args({1000, 20, 10})
    ->Args({5000, 20, 10})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLaneCourses)
    ->ArgsProduct({{1000, 5000}, {10, 45, 255}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiteralLaneCourses)
    ->ArgsProduct({{1000, 5000}, {10, 12, 14}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeSpaceLanes)
    ->ArgsProduct({{1000, 5000}, {45, 255}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
