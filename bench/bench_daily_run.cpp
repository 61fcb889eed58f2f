// One day of graxians on a large installed universe, its arrivals' planets, ships and pilots
// found by sweeping the files (RecordScan::Sweep) and through the host indexes.
//
// The universe is twgen's 5000 sectors, installed; Arg 0 keeps twgen's own record counts,
// Arg 1 grows every numbered file to 32,767 records (the added traders, ships and planets
// free). A day restocks, then six empire traders play 250 turns each with every fight on;
// each iteration plays it on a fresh copy of the installed universe (the copy is not timed).
// The counter "arrivals" is the number of sectors the traders entered that day.
//
// BM_HistoryShare plays the same day by the indexes and times its two halves apart: the day up
// to its last host write, and the record after it (the standing read from the host files, the
// files closed, the day's transaction in GRAXHIST.DB and the bulletin). The counter
// "record_pct" is the record's time (the standing, the transaction and the bulletin, each put
// on the disk) as a percentage of the day's (its play and the closing of its host files);
// "record_cpu_pct" the same in processor time, "standing_cpu_pct" its pass over the host files
// alone; "events" the day's events. The record's own
// time on the disk is the commit's two or three syncs, whatever the size of the files.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "dailyrun/day.h"
#include "empire/day_record.h"
#include "foundation/console.h"
#include "foundation/frame.h"
#include "foundation/settings.h"
#include "install/installer.h"
#include "installed_universe.h"
#include "platform/clock.h"
#include "platform/output.h"
#include "platform/random.h"
#include "tools/universe_generator.h"

namespace {

namespace fs = std::filesystem;

// A day of fights: restock, every trader found, photons, drops, planets claimed or destroyed.
void WriteDaySettings(const fs::path& dir, std::uint16_t backups = 0) {
  foundation::EditorSettings s;
  s.PathToTW = "tw";
  s.ANSIInLog = "N";
  s.EnableSound = "N";
  s.DaysToRun = "1234567";
  s.DaysToRestock = "1234567";
  s.TurnsPerDay = 250;
  s.FindCloakedPlayerOdds = 100;
  s.DestroyPortOdds = 30;
  s.AllowDestroyPlanets = "Y";
  s.PlanetCreationOdds = 100;
  s.BackupsToKeep = backups;
  bench::SaveQuietly(s, dir);
}

void CopyTree(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

using Installed = bench::InstalledUniverses;

// The installed universes, made once per process.
Installed& Shared() {
  static Installed installed("grax-bench-day", [](const fs::path& dir) { WriteDaySettings(dir); });
  return installed;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

void Day(benchmark::State& state, dailyrun::RecordScan scan) {
  Installed& installed = Shared();
  const fs::path& from = installed.universe.at(state.range(0) != 0);
  std::string screen;
  for (auto _ : state) {
    state.PauseTiming();
    CopyTree(from, installed.work);
    state.ResumeTiming();
    bench::EngineRun r = bench::RunEngine(installed.work, [scan](foundation::EngineContext& ctx) {
      return dailyrun::RunDailyRunBy(ctx, scan);
    });
    if (r.code != 0) {
      state.SkipWithError("the day failed");
      return;
    }
    screen = std::move(r.screen);
  }
  state.counters["arrivals"] = static_cast<double>(Count(screen, " warps to sector "));
}

void BM_DayBySweeps(benchmark::State& state) {
  Day(state, dailyrun::RecordScan::Sweep);
}
void BM_DayByIndexes(benchmark::State& state) {
  Day(state, dailyrun::RecordScan::Indexed);
}

void BM_HistoryShare(benchmark::State& state) {
  Installed& installed = Shared();
  const fs::path& from = installed.universe.at(state.range(0) != 0);
  using Clock = std::chrono::steady_clock;
  Clock::duration play{}, record{};
  double playCpu = 0, recordCpu = 0, standingCpu = 0;
  auto cpu = [] {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  };
  std::size_t events = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CopyTree(from, installed.work);
    if (state.range(1) != 0) WriteDaySettings(installed.work, foundation::kDefaultBackupsToKeep);
    state.ResumeTiming();
    const bench::EngineRun r =
        bench::RunEngine(installed.work, [&](foundation::EngineContext& ctx) {
          return foundation::RunEngineFrame(
              dailyrun::DailyRunProgram(), ctx, [&](foundation::EngineContext& c) {
                dailyrun::DayContext day(c);
                const auto start = Clock::now();
                const double cpuStart = cpu();
                dailyrun::PlayDay(day);
                const auto played = Clock::now();
                const double cpuPlayed = cpu();
                const empire::Standing standing =
                    empire::ReadStanding(day.Files(), day.empire, day.history.Traders());
                const auto read = Clock::now();
                const double cpuRead = cpu();
                // The day closes its files with or without a history.
                day.Files().CloseAll();
                const auto closed = Clock::now();
                const double cpuClosed = cpu();
                if (empire::WriteDayRecords(c, day.empire, standing, day.history) != 0) {
                  throw std::runtime_error("the history could not be written");
                }
                const auto written = Clock::now();
                const double cpuWritten = cpu();
                play += (played - start) + (closed - read);
                record += (read - played) + (written - closed);
                playCpu += (cpuPlayed - cpuStart) + (cpuClosed - cpuRead);
                recordCpu += (cpuRead - cpuPlayed) + (cpuWritten - cpuClosed);
                standingCpu += cpuRead - cpuPlayed;
                events = day.history.Events().size();
              });
        });
    if (r.code != 0) {
      state.SkipWithError("the day failed");
      return;
    }
  }
  state.counters["record_pct"] = 100.0 * std::chrono::duration<double>(record).count() /
                                 std::chrono::duration<double>(play).count();
  state.counters["record_cpu_pct"] = 100.0 * recordCpu / playCpu;
  state.counters["standing_cpu_pct"] = 100.0 * standingCpu / playCpu;
  state.counters["events"] = static_cast<double>(events);
}

}  // namespace

// {large, backups}: twgen's counts and 32,767 records without backups, and 32,767 records with
// the default backups every real day makes.
BENCHMARK(BM_HistoryShare)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayBySweeps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayByIndexes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
