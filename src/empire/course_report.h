#pragma once
// The operator's side of the empire's navigation: the warp map brought up with its screen
// lines, and a course shown as the original showed it. The search itself is in navigation/.
#include <cstdint>
#include <functional>

#include "navigation/warp_map.h"

namespace host {
class HostFiles;
struct GameConfigRecord;
}  // namespace host
namespace foundation {
class Console;
struct ModuleSettings;
}  // namespace foundation
namespace platform {
class Output;
}  // namespace platform

namespace empire {

// A navigator with its tables. When memory runs out: the original's two out-of-memory lines
// plainly on `out` and exit code 1.
navigation::Navigator MakeNavigator(platform::Output& out);

// Refuses a universe of more than 5000 sectors: a status line and exit code 1. Engine
// programs call it right after reading the game configuration, before any file is written.
void CheckUniverseSize(const host::GameConfigRecord& config, foundation::Console& console);

// Reads the warp map from the open sector file between the operator's screen lines. Ends the
// program (exit code 1) for a universe larger than the map. `releaseTimeSlice` is called
// once per sector record.
void LoadWarpMap(navigation::Navigator& navigator, host::HostFiles& files,
                 foundation::Console& console, const std::function<void()>& releaseTimeSlice = {});

// PlotCourse with the operator's lines: "Computing shortest path...", then the heading and
// the course (or the no-course text), which alone also go to the log. Ship class 0 is no
// ship: the heading then shows the hops only, otherwise also the turns the course costs.
// With path calculations off the direct hop is plotted silently.
navigation::PlottedCourse ShowCourse(const navigation::Navigator& navigator, std::int32_t from,
                                     std::int32_t to, int shipClass,
                                     const foundation::ModuleSettings& settings,
                                     foundation::Console& console);

}  // namespace empire
