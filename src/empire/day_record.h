#pragma once
// After a day graxians played: the day's row in GRAXHIST.DB and the players' bulletin. Neither
// can stop or undo the day; a failure is reported on the screen, in the log and on stderr, and
// the run ends with foundation::kExitNotRecorded.
#include "empire/history.h"
#include "empire/state_file.h"

namespace foundation {
struct EngineContext;
}  // namespace foundation

namespace empire {

// Reads the standing from the host files, closes them (the day's host writes are then on the
// disk), writes the history and the bulletin. 0, or foundation::kExitNotRecorded.
int RecordPlayedDay(foundation::EngineContext& ctx, const EmpireState& empire,
                    const DayHistory& day);
// Its last step, once the host files are closed: the history and the bulletin.
int WriteDayRecords(foundation::EngineContext& ctx, const EmpireState& empire,
                    const Standing& standing, const DayHistory& day);

// After an installation: the next season in GRAXHIST.DB (the file is made when missing).
// 0, or foundation::kExitNotRecorded with the failure reported.
int RecordNewSeason(foundation::EngineContext& ctx, const EmpireState& empire);

}  // namespace empire
