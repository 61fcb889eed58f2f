#pragma once
// Runs an engine program in-process on a fixture directory: no GRAXIANS.INI, so the settings
// given here stand; the log is GRAXIANS.LOG of the directory, without colour codes.
#include <filesystem>
#include <functional>
#include <string>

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

inline Run RunProgram(const fs::path& dir, const foundation::ModuleSettings& settings,
                      const std::function<int(foundation::EngineContext&)>& program,
                      std::uint64_t seed = 11) {
  platform::StringOutput sink;
  Run run;
  {
    foundation::Console console(sink, {foundation::ConsoleMode::Plain, false, true});
    platform::FixedClock clock({2026, 12, 22, 13, 7, 0, 0});
    platform::Random random(seed);
    foundation::EngineContext ctx(dir, {}, clock, random, console);
    ctx.settings = settings;
    run.code = program(ctx);
  }
  run.screen = sink.Text();
  run.log = ReadBytes(dir / "GRAXIANS.LOG");
  return run;
}

}  // namespace fixture
