/*
 * Plays a run of game days on a private copy of the game and module files and writes a report on
 * them. DailyRunMain sorts the command line into a plain run, a dry run or a simulation, and hands
 * the last to RunSimulation. That makes the copy, notes where the history ends and how the empire
 * stands, plays the days in order, and builds the report from what the copy then holds. Each
 * program gets a fresh context, console and clock, so the game's state passes from one day to the
 * next through the copy's files.
 */
#include "dailyrun/simulate.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <system_error>

#include "dailyrun/day.h"
#include "empire/dry_run.h"
#include "empire/history_reader.h"
#include "empire/history_schema.h"
#include "empire/turn_reset.h"
#include "empire/world_view.h"
#include "foundation/exit_codes.h"
#include "host/records.h"
#include "platform/dos_files.h"
#include "platform/terminal.h"
#include "season/season_report.h"

namespace dailyrun {

namespace fs = std::filesystem;

namespace {

const foundation::NumberOption kOptions[] = {
    {"--simulate", 1, kMaxSimulatedDays,
     "play DAYS days (1 to 366) on a copy of the game's\n"
     "                          and the module's files, as the nightly routine\n"
     "                          would (the game day moves on, the turn reset, the\n"
     "                          day), with the players standing still; then write\n"
     "                          the report of those days and show its headline.\n"
     "                          The real files are not touched\n",
     "DAYS"},
};
const foundation::TextOption kTextOptions[] = {
    {"--output", "FILE",
     "where --simulate writes its report (default\n"
     "                          GRAXSIM.HTM in the module directory)\n",
     'o'},
};

// The wall clock of a simulated day: the start's date moved on by whole days.
class DayClock : public platform::Clock {
 public:
  // The sum is made on sys_days, so that month and year ends carry over: 30 January and 3 days
  // give 2 February. The time of day stays that of the start.
  DayClock(platform::DateTime start, int days) : at_(start) {
    using namespace std::chrono;
    const sys_days d =
        sys_days(year_month_day(year(start.year), month(static_cast<unsigned>(start.month)),
                                day(static_cast<unsigned>(start.day)))) +
        std::chrono::days(days);
    const year_month_day ymd(d);
    at_.year = static_cast<int>(ymd.year());
    at_.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    at_.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  }
  platform::DateTime Now() const override { return at_; }

 private:
  platform::DateTime at_;
};

// The game's own maintenance moves TWCFIG.DAT's day on by one each night.
bool NextGameDay(const fs::path& gameDir, std::string& why) {
  const platform::DosPath cfg = platform::ResolveDosPath(gameDir, "TWCFIG.DAT");
  // Opening for both reading and writing neither creates nor truncates the file: a missing one
  // fails at the read below, and bytes beyond the record stay as they are.
  std::fstream f(cfg.path, std::ios::binary | std::ios::in | std::ios::out);
  std::array<std::uint8_t, host::GameConfigRecord::kSize> buffer{};
  if (!f.read(reinterpret_cast<char*>(buffer.data()), buffer.size())) {
    why = cfg.path.string() + ": cannot be read";
    return false;
  }
  auto config = host::GameConfigRecord::Decode(
      std::span<const std::uint8_t, host::GameConfigRecord::kSize>(buffer));
  ++config.Today;
  config.Encode(std::span<std::uint8_t, host::GameConfigRecord::kSize>(buffer));
  // The read left the position behind the record; without the seek the new one would be written
  // after the old. The flush below brings a write error out here, before the next program opens
  // the file.
  f.seekp(0);
  if (!f.write(reinterpret_cast<const char*>(buffer.data()), buffer.size()) || !f.flush()) {
    why = cfg.path.string() + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace

// Returns 0 only once the report is written. A failure on the way ends the simulation with its
// exit code and no report; the one code let through is a day's kExitNotRecorded.
int RunSimulation(foundation::EngineContext& ctx, const Simulation& simulation,
                  platform::Output& out, platform::Output& err) {
  const std::string name = "graxians";
  const fs::path realDir = ctx.workDir;
  std::string why;
  const std::unique_ptr<empire::PrivateCopy> copy =
      empire::PrivateCopy::Make(realDir, "graxians-simulation-", why);
  if (!copy) {
    err.Write(name + ": cannot make the simulation's copy: " + why + "\n");
    return foundation::kBackupFailedExit;
  }
  const fs::path history = copy->Module() / empire::kHistoryFile;
  // The report covers the simulated days only, not the season played before them.
  const std::int64_t lastRealDay = empire::LastHistoryDay(history);
  // Taken once, so that the days follow each other by exactly one date even when the simulation
  // itself runs past midnight. The report's time of making comes from it too.
  const platform::DateTime start = ctx.clock.Now();
  // The empire as the simulation finds it: the change over the simulated days counts from
  // here. A universe that cannot be read is left to the first day to report.
  std::optional<season::Standing> before;
  try {
    before = season::CountStanding(empire::ReadWorldView(copy->Module(), copy->Game()));
  } catch (const empire::WorldError&) {
  }

  // Each step is a program run of its own on the copy, as cron would start it, with its
  // screen kept in memory (shown when it fails).
  auto step = [&](int day, const std::function<int(foundation::EngineContext&)>& program,
                  std::string_view what) {
    platform::StringOutput screen;
    foundation::Console console(screen,
                                {foundation::ConsoleMode::Plain, false, platform::LocaleIsUtf8()});
    // Days count from 0 here, so the first simulated day carries today's date; the messages print
    // day + 1.
    DayClock clock(start, day);
    foundation::EngineContext run(copy->Module(), {}, clock, ctx.random, console);
    copy->Aim(run, realDir);
    const int code = program(run);
    console.Finish();
    if (code != 0 && code != foundation::kExitNotRecorded) {
      err.Write(screen.Text());
      err.Write(name + ": the simulation stopped on day " + std::to_string(day + 1) + ": " +
                std::string(what) + " ended with exit code " + std::to_string(code) + "\n");
    }
    return code;
  };

  for (int day = 0; day < simulation.days; ++day) {
    // The first day is played on the game day the copy already stands at. With 3 days, the game
    // day moves on and the turns are reset twice, before the second and the third. The order
    // matters: the reset and the day both run on the new game day.
    if (day > 0) {
      if (!NextGameDay(copy->Game(), why)) {
        err.Write(name + ": the simulation stopped on day " + std::to_string(day + 1) + ": " + why +
                  "\n");
        return foundation::kFailureExit;
      }
      const int reset = step(
          day,
          [](foundation::EngineContext& c) {
            return foundation::RunEngineFrame(empire::TurnResetProgram(), c, empire::TurnResetBody);
          },
          "the turn reset");
      if (reset != 0) return reset;
    }
    const int code = step(day, RunDailyRun, "the day");
    // A day whose history could not be written has still been played, so the next one follows on;
    // the progress line mentions it.
    if (code != 0 && code != foundation::kExitNotRecorded) return code;
    out.Write(std::string(platform::LocaleIsUtf8() ? "\xC2\xBB" : ">") + " Simulated day " +
              std::to_string(day + 1) + " of " + std::to_string(simulation.days) +
              (code == 0 ? "" : " (its history could not be written)") + "\n");
  }

  // -o is a name as the sysop typed it, from the current directory.
  const fs::path file =
      simulation.report.empty() ? realDir / kSimulationReportFile : fs::absolute(simulation.report);
  season::ReportOptions options;
  options.days = simulation.days;
  options.simulated = true;
  options.start = before;
  options.generatedAt = season::GeneratedAt(start);
  // The world is read again now that the last day is over, to be set against the standing in
  // `before`. A runtime error from reading or building ends in a message and an exit code instead
  // of leaving the program.
  try {
    season::Report report = season::BuildReport(empire::ReadWorldView(copy->Module(), copy->Game()),
                                                empire::ReadHistory(history, lastRealDay), options);
    if (!season::WriteReportFile(file, season::RenderHtml(report), why)) {
      err.Write(name + ": " + file.string() + ": the simulation's report cannot be written\n");
      return foundation::kFailureExit;
    }
    out.Write(report.headline +
              "\nThe players did not move. The real files were not touched.\n"
              "The report is " +
              file.string() + "\n");
  } catch (const std::runtime_error& e) {
    err.Write(name + ": the simulation's report: " + e.what() + "\n");
    return foundation::kFailureExit;
  }
  return 0;
}

int DailyRunMain(int argc, char** argv) {
  foundation::ProgramHelp help = kDailyRunHelp;
  help.dryRun = true;
  help.numberOptions = kOptions;
  help.textOptions = kTextOptions;
  return foundation::EngineMain(argc, argv, help, [&](foundation::EngineContext& ctx) {
    // Descriptors 1 and 2 are standard output and standard error, so progress and headline can be
    // redirected apart from the errors.
    platform::FdOutput out(1);
    platform::FdOutput err(2);
    const auto days = ctx.numbers.find("--simulate");
    const auto report = ctx.texts.find("--output");
    // Without --simulate there is no report to place, so --output alone is refused as a usage
    // error instead of being silently ignored.
    if (days == ctx.numbers.end()) {
      if (report != ctx.texts.end()) {
        err.Write(foundation::UsageErrorText(help.name, "option '--output' goes with --simulate"));
        return foundation::kUsageExit;
      }
      return ctx.dryRun ? empire::RunDryRun(ctx, help.name, RunDailyRun, out, err)
                        : RunDailyRun(ctx);
    }
    if (ctx.dryRun) {
      err.Write(
          foundation::UsageErrorText(help.name, "--simulate and --dry-run cannot go together"));
      return foundation::kUsageExit;
    }
    Simulation s;
    s.days = static_cast<int>(days->second);
    // Left empty when --output is absent, which makes RunSimulation fall back to
    // kSimulationReportFile in the real module directory, not in the copy.
    if (report != ctx.texts.end()) s.report = report->second;
    return RunSimulation(ctx, s, out, err);
  });
}

}  // namespace dailyrun
