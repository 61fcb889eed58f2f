// graxreport on twgen's 5000-sector universe, installed, with a crafted history of a whole
// season (365 days, 24 events a day), and, in the same run, a day of graxians beside it.
//
// BM_Report: the report of the season (reading the host files and GRAXHIST.DB, the map's
// layout, the page written); Arg 0 twgen's record counts, Arg 1 every numbered file grown to
// 32,767 records. BM_ReportAgainstDay: per iteration the report and then the day (on a fresh
// copy, not timed) on the 32,767-record universe; "ratio" is the report's time over the day's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "dailyrun/day.h"
#include "foundation/console.h"
#include "foundation/frame.h"
#include "foundation/settings.h"
#include "install/installer.h"
#include "installed_universe.h"
#include "platform/clock.h"
#include "platform/output.h"
#include "platform/random.h"
#include "report/graxreport.h"
#include "support/history.h"
#include "tools/universe_generator.h"

namespace {

namespace fs = std::filesystem;

using bench::kSectors;
constexpr int kDays = 365;

void WriteSettings(const fs::path& dir) {
  foundation::EditorSettings s;
  s.PathToTW = "tw";
  s.ANSIInLog = "N";
  s.EnableSound = "N";
  s.DaysToRun = "1234567";
  s.DaysToRestock = "1234567";
  s.TurnsPerDay = 250;
  s.BackupsToKeep = 0;
  bench::SaveQuietly(s, dir);
}

int Report(const fs::path& dir) {
  platform::StringOutput out, err;
  platform::FixedClock clock({2027, 1, 2, 10, 0, 0, 0});
  report::ReportContext ctx{dir, {"--days", "7"}, out, err, clock, true};
  return report::RunReport(ctx);
}

void CraftSeason(const fs::path& dir) {
  fixture::CraftedHistory h(dir / "GRAXHIST.DB");
  h.Exec("BEGIN");
  h.Season(1, 1, 1);
  std::vector<fixture::CraftedDay> days;
  for (int i = 0; i < kDays; ++i) {
    fixture::CraftedDay d;
    d.gameDay = 10000 + i;
    d.runAt =
        "2026-" + std::string(i < 300 ? "01" : "12") + "-01T03:00:" + std::to_string(10 + i % 50);
    d.territory = 40 + i / 3;
    d.neutral = 20;
    d.planets = 4 + i / 10;
    d.fighters = 1000000 + 5000 * i;
    d.tradersAlive = 6 - i % 3;
    d.tradersLost = i % 3 == 0;
    d.shipsDestroyed = i % 4;
    days.push_back(d);
  }
  h.Days(days);
  std::vector<fixture::CraftedEvent> events;
  const char* kinds[] = {"battle", "ship_destroyed", "planet_claimed", "sector_converted"};
  for (int i = 0; i < kDays * 24; ++i) {
    events.push_back({i / 24, kinds[i % 4], "Tarvek", 1 + (i * 37) % kSectors, "ship", "Swift",
                      1 + i % 40, "Player " + std::to_string(i % 40), 100});
  }
  h.Events(events);
  h.Exec("COMMIT");
}

using Installed = bench::InstalledUniverses;

Installed& Shared() {
  static Installed installed("grax-bench-report", [](const fs::path& dir) {
    WriteSettings(dir);
    fs::remove(dir / "GRAXHIST.DB");  // the installer's new season, replaced by a whole one
    CraftSeason(dir);
  });
  return installed;
}

void BM_Report(benchmark::State& state) {
  const fs::path& dir = Shared().universe.at(state.range(0) != 0);
  for (auto _ : state) {
    if (Report(dir) != 0) {
      state.SkipWithError("the report failed");
      return;
    }
  }
}

void BM_ReportAgainstDay(benchmark::State& state) {
  Installed& installed = Shared();
  const fs::path& from = installed.universe.at(true);
  using Clock = std::chrono::steady_clock;
  Clock::duration report{}, day{};
  for (auto _ : state) {
    const auto start = Clock::now();
    if (Report(from) != 0) {
      state.SkipWithError("the report failed");
      return;
    }
    report += Clock::now() - start;
    state.PauseTiming();
    fs::remove_all(installed.work);
    fs::copy(from, installed.work, fs::copy_options::recursive);
    state.ResumeTiming();
    const auto played = Clock::now();
    if (bench::RunEngine(installed.work, dailyrun::RunDailyRun).code != 0) {
      state.SkipWithError("the day failed");
      return;
    }
    day += Clock::now() - played;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["report_ms"] = std::chrono::duration<double, std::milli>(report).count() / n;
  state.counters["day_ms"] = std::chrono::duration<double, std::milli>(day).count() / n;
  state.counters["ratio"] =
      std::chrono::duration<double>(report).count() / std::chrono::duration<double>(day).count();
}

}  // namespace

BENCHMARK(BM_Report)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportAgainstDay)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
