/*
 * Builds the day's context and ties the notices to its history; the empire's owner code is worked
 * out per call, since the empire is loaded later.
 */
#include "dailyrun/day.h"

#include "empire/course_report.h"
#include "empire/names.h"
#include "host/host_files.h"
#include "host/record_helpers.h"

namespace dailyrun {

DayContext::DayContext(foundation::EngineContext& engine)
    : ctx(engine),
      navigator(empire::MakeNavigator(engine.console)),
      notices(engine.Files(), engine.console, engine.clock) {
  notices.SetHistory(&history);
}

std::int16_t DayContext::EmpireOwner() const {
  return host::CorpOwnerCode(empire.Corp);
}

}  // namespace dailyrun
