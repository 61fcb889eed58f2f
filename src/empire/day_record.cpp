/*
 * Stores what a played day or a new installation leaves for the history and the bulletin, and
 * turns failures into an exit code. RecordPlayedDay reads the standing while the host files are
 * open, closes them and hands over to WriteDayRecords. That writes the history first and the
 * bulletin second, each independent of the other's success. Report is the common way out for
 * errors, since the work before it stands and only the record is lacking.
 */
#include "empire/day_record.h"

#include <string>

#include "base/colours.h"
#include "empire/bulletin.h"
#include "empire/history_schema.h"
#include "foundation/exit_codes.h"
#include "foundation/frame.h"
#include "host/host_files.h"
#include "host/stamps.h"
#include "platform/output.h"
#include "platform/terminal.h"

namespace empire {

namespace {

// Put before each error so that its reader knows the day itself stands and must not be played
// again for the sake of the record.
constexpr std::string_view kDayDone = "graxians: the day was played; ";

// The console gets only the reason, in red; the error stream gets `done` before it. Standard error
// is used when the context has no stream of its own.
void Report(foundation::EngineContext& ctx, std::string_view done, const std::string& what) {
  ctx.console.WriteStatus(base::Red() + "\xAF " + base::LightRed() + what, true, true);
  const std::string line = std::string(done) + what + "\n";
  if (ctx.errors != nullptr) {
    ctx.errors->Write(line);
  } else {
    platform::FdOutput(2).Write(line);
  }
}

}  // namespace

int RecordPlayedDay(foundation::EngineContext& ctx, const EmpireState& empire,
                    const DayHistory& day) {
  // Must come before CloseAll, as it reads the host files. Closing them ahead of the history means
  // that no day is recorded while its own writes are still pending.
  const Standing standing = ReadStanding(ctx.Files(), empire, day.Traders());
  ctx.Files().CloseAll();
  return WriteDayRecords(ctx, empire, standing, day);
}

int WriteDayRecords(foundation::EngineContext& ctx, const EmpireState& empire,
                    const Standing& standing, const DayHistory& day) {
  // Config() is read after the files were closed, so it has to stay usable without them.
  const std::int16_t today = ctx.Files().Config().Today;
  int code = 0;
  // One reading of the clock serves both the season and the day's row, so the two cannot differ by
  // a second.
  const platform::DateTime now = ctx.clock.Now();
  SeasonStart season{HistoryTime(now), today, empire.HomeSector, empire.Corp,
                     SeasonSettings(ctx.workDir)};
  ctx.console.WriteStatus(
      base::Green() + "\xAF Writing the day into " + std::string(kHistoryFile) + "...", true, true);
  const HistoryResult history = RecordDay(ctx.workDir, now, today, standing, day, season);
  if (!history.Written()) {
    Report(ctx, kDayDone, "its history could not be written: " + history.failure);
    // No return here: the bulletin is still tried. Later steps may set the code but do not clear
    // it, so a good bulletin cannot hide a failed history.
    code = foundation::kExitNotRecorded;
  }

  const std::string& name = ctx.settings.BulletinFile;
  // An empty setting means no bulletin is wanted. The code is returned rather than 0, as the
  // history may have failed.
  if (name.empty()) return code;
  // Checked before the name becomes part of a path, because WriteBulletin takes it as it comes.
  if (!PlainBulletinName(name)) {
    Report(ctx, kDayDone,
           "BulletinFile " + name +
               " is not a plain file name of up to 8 letters or digits; no bulletin written");
    return foundation::kExitNotRecorded;
  }
  ctx.console.WriteStatus(
      base::Green() + "\xAF Writing the bulletin " + name + ".ANS and " + name + ".TXT...", true,
      true);
  const std::string failed =
      WriteBulletin(ctx.workDir, name, ComposeBulletin(day, standing, host::DateStamp(today)));
  if (!failed.empty()) {
    Report(ctx, kDayDone, "its bulletin could not be written: " + failed);
    code = foundation::kExitNotRecorded;
  }
  return code;
}

int RecordNewSeason(foundation::EngineContext& ctx, const EmpireState& empire) {
  const platform::DateTime now = ctx.clock.Now();
  const SeasonStart season{HistoryTime(now), ctx.Files().Config().Today, empire.HomeSector,
                           empire.Corp, SeasonSettings(ctx.workDir)};
  const HistoryResult result = StartSeason(ctx.workDir, now, season);
  // A failure here leaves the installation in place and only changes the exit code.
  if (result.Written()) return 0;
  Report(ctx, "graxinst: the empire is installed; ",
         "its season could not be started in the history: " + result.failure);
  return foundation::kExitNotRecorded;
}

}  // namespace empire
