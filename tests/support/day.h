#pragma once
// A day of the empire in-process over a small universe on disk: the universe is built in
// memory, written to a temporary directory, opened as the program opens it, and a DayContext
// is built over it so that single steps can be played and the files read back.
#include <cstdint>
#include <memory>
#include <string>

#include "dailyrun/day.h"
#include "empire/course_report.h"
#include "foundation/console.h"
#include "foundation/frame.h"
#include "host/host_files.h"
#include "platform/clock.h"
#include "platform/exit.h"
#include "platform/output.h"
#include "platform/random.h"
#include "support/universe.h"

namespace fixture {

// Settings for tests: logging on without colour codes, no sound, no time slices.
inline foundation::ModuleSettings DaySettings() {
  foundation::ModuleSettings s;
  s.ANSIInLog = false;
  s.EnableLogging = false;
  s.EnableSound = false;
  return s;
}

class Day {
 public:
  // Writes `universe` into a fresh directory and opens it. `home` and `corp` are the
  // empire's GRAXIANS.DAT values.
  Day(const Universe& universe, std::int16_t home, std::int16_t corp,
      foundation::ModuleSettings settings = DaySettings(), std::uint64_t seed = 11)
      : console_(sink_, {foundation::ConsoleMode::Plain, false, true}),
        clock_({2026, 12, 22, 13, 7, 0, 0}),
        random_(seed),
        ctx_(dir_.Path(), {}, clock_, random_, console_) {
    universe.Write(dir_.Path());
    settings.PathToTW = dir_.Path().string();
    ctx_.settings = settings;
    ctx_.files =
        std::make_unique<host::HostFiles>(dir_.Path(), settings.PathToTW, console_, clock_);
    ctx_.files->ReadConfig();
    ctx_.files->OpenAll();
    day_ = std::make_unique<dailyrun::DayContext>(ctx_);
    empire::LoadWarpMap(day_->navigator, *ctx_.files, console_);
    day_->empire.HomeSector = home;
    day_->empire.Corp = corp;
    sink_.Clear();
  }
  ~Day() {
    day_.reset();
    if (ctx_.files) ctx_.files->CloseAll();
  }

  dailyrun::DayContext& ctx() { return *day_; }
  foundation::EngineContext& engine() { return ctx_; }
  const fs::path& Dir() const { return dir_.Path(); }
  // The plain screen lines written since the fixture was built (or since the last Take()).
  std::string Take() {
    console_.Finish();
    std::string text = sink_.Text();
    sink_.Clear();
    return text;
  }
  // The universe as it stands on disk now.
  Universe Read() {
    Universe u(0, 0, 0, 0, 0);
    u.Read(dir_.Path());
    return u;
  }
  // Runs `step`; returns the exit code when it ended the program, -1 otherwise.
  template <class F>
  int Stops(F&& step) {
    try {
      step();
    } catch (const platform::ProgramExit& end) {
      return end.code;
    }
    return -1;
  }

 private:
  TempDir dir_;
  platform::StringOutput sink_;
  foundation::Console console_;
  platform::FixedClock clock_;
  platform::Random random_;
  foundation::EngineContext ctx_;
  std::unique_ptr<dailyrun::DayContext> day_;
};

}  // namespace fixture
