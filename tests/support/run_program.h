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
#include "support/universe.h"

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
    // The programs' own work: backups, tested on their own, would also meet the faults
    // these runs inject into files of the same names.
    ctx.adjustSettings = [](foundation::ModuleSettings& s) { s.BackupsToKeep = 0; };
    run.code = program(ctx);
  }
  run.screen = sink.Text();
  run.log = ReadBytes(dir / "GRAXIANS.LOG");
  return run;
}

// The lines of a CR LF text.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return out;
}

// Whether `lines` appear in `text` one after the other, each a whole line.
inline bool HasLines(const std::string& text, const std::vector<std::string>& lines) {
  std::string block;
  for (const auto& l : lines) block += l + "\r\n";
  return ("\r\n" + text).find("\r\n" + block) != std::string::npos;
}

}  // namespace fixture
