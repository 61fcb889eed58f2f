// The engine programs' host record access on a universe with 32,767 records in every file
// (sectors: the 5000 the programs navigate), beside reading every host file once.
//
// BM_ReadEveryFile is the floor: each host file read whole once, as `cat` reads it; for the
// runs that back up, BM_CopyGameDirectory (`cp -r` of the game directory) is the other. The
// programs run in-process on a copy of the universe restored before each iteration (the
// restoring is not timed): graxinst on the bare universe, graxunin, graxturn and a day of
// graxians (built-in settings, every day a day to run) on the installed one; the argument is
// BackupsToKeep (0: no backup, 7: the default). The record-access patterns below them time the
// host layer
// alone: opening the set (every file held), the installer's free-record counts, the
// uninstaller's sweeps with its nested sweep of ships and messages for each empire trader,
// and the daily run's arrivals in a sector by sweeps and by the indexes.
//
// `bench_host_records --write-universe DIR` writes the bare universe (DIR/tw, MAXHOPS.DAT)
// and exits, for timing the built programs as whole processes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dailyrun/day.h"
#include "foundation/console.h"
#include "foundation/frame.h"
#include "foundation/settings.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/records.h"
#include "install/installer.h"
#include "platform/clock.h"
#include "platform/output.h"
#include "platform/random.h"
#include "tools/universe_generator.h"
#include "turnreset/turn_reset.h"
#include "uninstall/uninstaller.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 32767;
constexpr int kSectors = 5000;
const char* const kHostFiles[] = {"TWCFIG.DAT", "TWUSER.DAT", "TWSHIP.DAT",
                                  "TWSMF.DAT",  "TWPLAN.DAT", "TWCORP.DAT",
                                  "TWPORT.DAT", "TWSECT.DAT", "TWOPENG.DAT"};

// twgen's 5000-sector universe with every numbered file grown to 32,767 records: the added
// traders, ships and planets free, the added ports inactive, the added messages to the
// universe's own traders.
tools::Universe LargeUniverse() {
  tools::GeneratorOptions options;
  options.sectors = kSectors;
  if (auto error = tools::ResolveOptions(options)) throw std::runtime_error(*error);
  platform::Random random(7);
  tools::Universe u = tools::GenerateUniverse(options, random);
  const auto humans = static_cast<int>(u.users.size()) - 1;
  u.users.resize(kRecords + 1);
  u.ships.resize(kRecords + 1);
  u.planets.resize(kRecords + 1);
  u.ports.resize(kRecords + 1);
  for (int n = static_cast<int>(u.messages.size()); n <= kRecords; ++n) {
    host::MessageRecord m;
    m.Text.Set("A message of the host game, number " + std::to_string(n));
    m.ToUser = static_cast<std::int16_t>(1 + n % humans);
    m.FromUser = static_cast<std::int16_t>(1 + (n * 7) % humans);
    m.Time.Set("01:07:00 PM");
    m.Date.Set("01/02/03");
    u.messages.push_back(m);
  }
  u.config.Users = kRecords;
  u.config.Ships = kRecords;
  u.config.Planets = kRecords;
  u.config.Ports = kRecords;
  return u;
}

void WriteText(const fs::path& file, const std::string& text) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot write " + file.string());
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

void WriteBareUniverse(const fs::path& dir) {
  if (auto error = tools::WriteUniverse(dir / "tw", LargeUniverse())) {
    throw std::runtime_error(*error);
  }
  WriteText(dir / "MAXHOPS.DAT", " 45\r\n");  // the installer's question answered
}

foundation::ModuleSettings Settings(int backupsToKeep) {
  foundation::ModuleSettings s;
  s.PathToTW = "tw";
  s.EnableLogging = true;
  s.ANSIInLog = false;
  s.EnableSound = false;
  s.BackupsToKeep = static_cast<std::uint16_t>(backupsToKeep);
  return s;
}

// A program's body on `dir` as its main runs it, the screen in plain lines kept in memory.
int RunProgram(const fs::path& dir, const std::function<int(foundation::EngineContext&)>& body,
               int backupsToKeep = foundation::kDefaultBackupsToKeep) {
  platform::StringOutput sink;
  foundation::Console console(sink, {foundation::ConsoleMode::Plain, false, true});
  platform::FixedClock clock({2026, 12, 22, 13, 7, 0, 0});
  platform::Random random(11);
  foundation::EngineContext ctx(dir, {}, clock, random, console);
  ctx.settings = Settings(backupsToKeep);
  // Every day a day to run (the built-in days play on Fridays only).
  ctx.adjustSettings = [](foundation::ModuleSettings& s) { s.RunToday = true; };
  return body(ctx);
}

void CopyTree(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

// The bare universe and the installed one, made once per process.
struct Universes {
  fs::path root;
  fs::path bare;
  fs::path installed;
  fs::path work;
  Universes() {
    std::string tmpl = (fs::temp_directory_path() / "grax-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
    root = tmpl;
    bare = root / "bare";
    installed = root / "installed";
    work = root / "work";
    WriteBareUniverse(bare);
    CopyTree(bare, installed);
    if (RunProgram(installed, install::RunInstaller, 0) != 0) {
      throw std::runtime_error("the installation failed");
    }
  }
  ~Universes() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Universes& Shared() {
  static Universes u;
  return u;
}

double HostBytes(const fs::path& dir) {
  std::uintmax_t total = 0;
  for (const char* name : kHostFiles) total += fs::file_size(dir / "tw" / name);
  return static_cast<double>(total);
}

void BM_ReadEveryFile(benchmark::State& state) {
  const Universes& u = Shared();
  std::vector<char> buffer(1 << 17);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const char* name : kHostFiles) {
      std::FILE* f = std::fopen((u.installed / "tw" / name).c_str(), "rb");
      if (f == nullptr) {
        state.SkipWithError("a host file is missing");
        return;
      }
      for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;) bytes += n;
      std::fclose(f);
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["MB"] = HostBytes(u.installed) / 1e6;
}

// The other floor, for the runs that back up: `cp -r` of the game directory into a new one
// (the removal of the copy is not timed).
void BM_CopyGameDirectory(benchmark::State& state) {
  const Universes& u = Shared();
  const fs::path copy = u.root / "copy";
  const std::string command =
      "cp -r '" + (u.installed / "tw").string() + "' '" + copy.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(copy);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("cp failed");
      return;
    }
  }
  state.counters["MB"] = HostBytes(u.installed) / 1e6;
}

// One engine program per iteration on a fresh copy of `from` without backups; the argument
// is BackupsToKeep (0: none).
void Program(benchmark::State& state, const fs::path& from,
             const std::function<int(foundation::EngineContext&)>& body) {
  const Universes& u = Shared();
  const auto keep = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    CopyTree(from, u.work);
    state.ResumeTiming();
    if (RunProgram(u.work, body, keep) != 0) {
      state.SkipWithError("the program failed");
      return;
    }
  }
}

void BM_Graxinst(benchmark::State& state) {
  Program(state, Shared().bare, install::RunInstaller);
}
void BM_Graxunin(benchmark::State& state) {
  Program(state, Shared().installed, uninstall::RunUninstaller);
}
void BM_Graxturn(benchmark::State& state) {
  Program(state, Shared().installed, turnreset::RunTurnReset);
}
void BM_Graxians(benchmark::State& state) {
  Program(state, Shared().installed, dailyrun::RunDailyRun);
}

// The host layer alone, on the installed universe.
struct Opened {
  platform::StringOutput screen;
  platform::FixedClock clock{platform::DateTime{2026, 12, 22, 13, 7, 0, 0}};
  host::HostFiles files;
  explicit Opened(const fs::path& dir) : files(dir, "tw", screen, clock) {
    if (!files.ReadConfig()) throw std::runtime_error("TWCFIG.DAT unreadable");
    files.OpenAll();
  }
  ~Opened() { files.CloseAll(); }
};

void BM_OpenAndClose(benchmark::State& state) {
  for (auto _ : state) Opened opened(Shared().installed);
}

void BM_FreeRecordCounts(benchmark::State& state) {
  Opened opened(Shared().installed);
  host::HostFiles& files = opened.files;
  for (auto _ : state) {
    benchmark::DoNotOptimize(files.CountFreeTraders() + files.CountFreeShips() +
                             files.CountFreePlanets() + files.CountFreeCorps());
  }
}

// The uninstaller's reads: ships, planets and corporations once, every trader, for each of
// the six empire traders every ship and every message, then every sector.
void BM_UninstallSweeps(benchmark::State& state) {
  Opened opened(Shared().installed);
  host::HostFiles& files = opened.files;
  std::int64_t seen = 0;
  for (auto _ : state) {
    files.ForEach<host::ShipRecord>(
        [&](std::int32_t, const host::ShipRecord& s) { seen += s.LimpetOwner; });
    files.ForEach<host::PlanetRecord>(
        [&](std::int32_t, const host::PlanetRecord& p) { seen += p.Owner; });
    files.ForEach<host::CorpRecord>(
        [&](std::int32_t, const host::CorpRecord& c) { seen += c.Name.length; });
    files.ForEach<host::UserRecord>([&](std::int32_t, const host::UserRecord& t) {
      if (t.LoginName.Get().find("GRAXIAN") == std::string::npos) return;
      files.ForEach<host::ShipRecord>(
          [&](std::int32_t, const host::ShipRecord& s) { seen += s.Owner; });
      files.ForEach<host::MessageRecord>(
          [&](std::int32_t, const host::MessageRecord& m) { seen += m.ToUser; });
    });
    files.ForEach<host::SectorRecord>(
        [&](std::int32_t, const host::SectorRecord& s) { seen += s.FighterOwner; });
  }
  benchmark::DoNotOptimize(seen);
}

// The daily run's arrival in a sector (one per hop of an empire trader): the planets of the
// sector three times (two cannon passes and the assault), its ships and the pilot of each,
// and the trader's ship moved there. Once by sweeps of the files, once by the indexes; the
// moves keep the indexes changing. One iteration is 100 arrivals.
template <bool kIndexes>
void Arrivals(benchmark::State& state) {
  Opened opened(Shared().installed);
  host::HostFiles& files = opened.files;
  const std::int32_t ship = files.FindFreeShip();
  host::ShipRecord mover{};
  files.ReadShip(ship, mover);
  std::int64_t found = 0;
  std::int32_t sector = 1;
  for (auto _ : state) {
    for (int hop = 0; hop < 100; ++hop) {
      sector = 1 + (sector * 37 + 11) % kSectors;
      mover.Sector = static_cast<std::int16_t>(sector);
      files.WriteShip(ship, mover);
      if constexpr (kIndexes) {
        for (int pass = 0; pass < 3; ++pass) {
          for (std::int32_t p : files.PlanetsInSector(sector)) {
            host::PlanetRecord planet{};
            files.ReadPlanet(p, planet);
            found += planet.InUse;
          }
        }
        for (std::int32_t j : files.ShipsInSector(sector)) found += files.PilotOf(j);
      } else {
        for (int pass = 0; pass < 3; ++pass) {
          files.ForEach<host::PlanetRecord>([&](std::int32_t, const host::PlanetRecord& p) {
            if (p.Sector == sector) found += p.InUse;
          });
        }
        files.ForEach<host::ShipRecord>([&](std::int32_t j, const host::ShipRecord& s) {
          if (s.Sector != sector) return;
          found += files.ForEach<host::UserRecord>(
              [&](std::int32_t, const host::UserRecord& u) { return u.Ship == j; });
        });
      }
    }
  }
  benchmark::DoNotOptimize(found);
  mover.Sector = 0;
  files.WriteShip(ship, mover);
}
void BM_ArrivalsBySweeps(benchmark::State& state) {
  Arrivals<false>(state);
}
void BM_ArrivalsByIndexes(benchmark::State& state) {
  Arrivals<true>(state);
}

}  // namespace

BENCHMARK(BM_ReadEveryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyGameDirectory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Graxinst)
    ->Arg(0)
    ->Arg(foundation::kDefaultBackupsToKeep)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Graxunin)
    ->Arg(0)
    ->Arg(foundation::kDefaultBackupsToKeep)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Graxturn)
    ->Arg(0)
    ->Arg(foundation::kDefaultBackupsToKeep)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Graxians)
    ->Arg(0)
    ->Arg(foundation::kDefaultBackupsToKeep)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndClose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeRecordCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UninstallSweeps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrivalsBySweeps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrivalsByIndexes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-universe") == 0) {
    WriteBareUniverse(argv[2]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
