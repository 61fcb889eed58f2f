#pragma once
// Runs an engine program in-process on a fixture directory: no GRAXIANS.INI, so the settings
// given here stand; the log is GRAXIANS.LOG of the directory, without colour codes.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/frame.h"
#include "platform/clock.h"
#include "platform/output.h"
#include "platform/random.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace fixture {

struct Run {
  int code = -1;
  std::string screen;  // plain lines
  std::string log;     // GRAXIANS.LOG, colour codes removed
};

inline foundation::ModuleSettings TestSettings() {
  foundation::ModuleSettings s;
  s.ANSIInLog = false;
  s.EnableLogging = true;
  return s;
}

// How the program is started: its arguments, the fixed wall clock and the random seed.
struct Start {
  std::vector<std::string> args;
  platform::DateTime clock{2026, 12, 22, 13, 7, 0, 0};
  std::uint64_t seed = 11;
};

// The program in `dir` as its main runs it, with the settings it reads there itself.
inline Run RunProgram(const fs::path& dir,
                      const std::function<int(foundation::EngineContext&)>& program,
                      const Start& start, const foundation::ModuleSettings* settings = nullptr) {
  platform::StringOutput sink;
  Run run;
  {
    foundation::Console console(sink, {foundation::ConsoleMode::Plain, false, true});
    platform::FixedClock clock(start.clock);
    platform::Random random(start.seed);
    foundation::EngineContext ctx(dir, start.args, clock, random, console);
    if (settings) ctx.settings = *settings;
    // The programs' own work: backups, tested on their own, would also meet the faults
    // these runs inject into files of the same names.
    ctx.adjustSettings = [](foundation::ModuleSettings& s) { s.BackupsToKeep = 0; };
    run.code = program(ctx);
  }
  run.screen = sink.Text();
  run.log = ReadBytes(dir / "GRAXIANS.LOG");
  return run;
}

// The same with `settings` in place before the frame reads GRAXIANS.INI: without the file
// they stand.
inline Run RunProgram(const fs::path& dir, const foundation::ModuleSettings& settings,
                      const std::function<int(foundation::EngineContext&)>& program,
                      std::uint64_t seed = 11) {
  Start start;
  start.seed = seed;
  return RunProgram(dir, program, start, &settings);
}

}  // namespace fixture
