#pragma once
// What-if runs (--simulate DAYS): the daily run plays DAYS days on a private copy of the
// module's and the game's files, doing between the days what the nightly routine does (the
// game day moves on, the turn reset), then the season report of the simulated days is
// written. The real files are only read.
#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/frame.h"
#include "platform/output.h"

namespace dailyrun {

inline constexpr std::int64_t kMaxSimulatedDays = 366;
inline constexpr std::string_view kSimulationReportFile = "GRAXSIM.HTM";

struct Simulation {
  int days = 1;
  std::filesystem::path report;  // empty: GRAXSIM.HTM in the module directory
};

// Runs the simulation from ctx (the real module directory, its clock and random source);
// the days' lines go to `out`, failures to `err`. Returns 0, the exit code of the first day
// or turn reset that failed, kBackupFailedExit when the copy cannot be made, or kFailureExit
// when the report cannot be written.
int RunSimulation(foundation::EngineContext& ctx, const Simulation& simulation,
                  platform::Output& out, platform::Output& err);

// graxians's main: the day, a dry run of it, or a simulation.
int DailyRunMain(int argc, char** argv);

}  // namespace dailyrun
