/*
 * Puts the operator's screen lines and the fatal exits around the navigation module. MakeNavigator
 * builds the empty map, LoadWarpMap fills it from the open host files, and ShowCourse then plots
 * on it, so they are called in that order. The two conditions that make navigation impossible, no
 * memory and too many sectors, end the program here instead of being returned to the caller.
 */
#include "empire/course_report.h"

#include <new>
#include <string>

#include "base/markup.h"
#include "foundation/console.h"
#include "foundation/exit_codes.h"
#include "foundation/settings.h"
#include "host/host_files.h"
#include "host/records.h"
#include "host/tables.h"
#include "platform/exit.h"
#include "platform/output.h"

namespace empire {

navigation::Navigator MakeNavigator(platform::Output& out) {
  try {
    return navigation::Navigator();
  } catch (const std::bad_alloc&) {
    // The map is one table, so either all of it exists or none.
    out.Write("Insufficient Memory to create all pointers for WarpArray...\r\n");
    out.Write("Last pointer created was #0...\r\n");
    // EndProgram does not come back, so this path needs no navigator to return.
    platform::EndProgram(foundation::kFailureExit);
  }
}

void CheckUniverseSize(const host::GameConfigRecord& config, foundation::Console& console) {
  // A universe of exactly kMaxSectors still fits.
  if (config.Sectors <= navigation::kMaxSectors) return;
  console.Status(
      "{lightred}\xAF This universe has {lightgreen}{}{lightred} sectors; GRAXIANS navigates at "
      "most {lightgreen}{}{lightred} sectors.",
      config.Sectors, navigation::kMaxSectors);
  platform::EndProgram(foundation::kFailureExit);
}

void LoadWarpMap(navigation::Navigator& navigator, host::HostFiles& files,
                 foundation::Console& console, const std::function<void()>& releaseTimeSlice) {
  // Checked again ahead of ReadWarps, whatever the caller did before, so that no sector beyond the
  // map's size is read into it.
  CheckUniverseSize(files.Config(), console);
  console.ScreenStatus(
      "{magenta}Interlink established with {lightmagenta}GRAXIAN{magenta} Navigation system...");
  console.ScreenStatus("{magenta}Sector transit information being downloaded.");
  console.ScreenStatus("");
  navigator.ReadWarps(files, releaseTimeSlice);
  console.ScreenStatus("{magenta}Transmission complete, ready for warp calculations.");
}

navigation::PlottedCourse ShowCourse(const navigation::Navigator& navigator, std::int32_t from,
                                     std::int32_t to, int shipClass,
                                     const foundation::ModuleSettings& settings,
                                     foundation::Console& console) {
  // Returns before the first screen line, so a switched-off calculation leaves no trace for the
  // operator.
  if (!settings.EnablePathCalculations) return navigation::PlotCourse(navigator, from, to, false);
  console.ScreenStatus("{blinklightblue}Computing shortest path...");
  const navigation::PlottedCourse plot = navigation::PlotCourse(navigator, from, to, true);
  // The original's plot put the cursor back to column 1, then the line above was rewritten.
  console.GotoXY(1, console.Screen().WhereY());
  // The status line ended with a line break, so its text is one row up. The blanks after
  // "Computed." cover what is left of the longer "Computing shortest path...".
  console.GotoXY(1, console.Screen().WhereY() - 1);
  console.ScreenStatus("{lightblue}Computed.                 ");

  // Class 0 is tested first and so never reaches the ship table. A course of 4 hops with a ship of
  // 3 turns per warp reads "4 hops, 12 turns".
  const std::string length =
      shipClass == 0 ? base::Paint("{} hops", plot.CourseHops)
                     : base::Paint("{} hops, {} turns", plot.CourseHops,
                                   plot.CourseHops * host::ShipClassOrPod(shipClass).TurnsPerWarp);
  console.ScreenStatus(
      "{green}The shortest path {magenta}({}) {green}from sector {lightgreen}{}{green} to sector "
      "{lightgreen}{}{green} is{lightgreen}:",
      length, from, to);
  // CourseText is filled in both cases; HasCourse only decides whether it is shown as a course or
  // as a blinking warning.
  if (plot.HasCourse()) {
    console.Status("{yellow}{}", plot.CourseText);
  } else {
    console.Status("{blinklightred}{}", plot.CourseText);
  }
  console.ScreenStatus("");
  return plot;
}

}  // namespace empire
