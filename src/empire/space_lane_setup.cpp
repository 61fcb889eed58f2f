/*
 * Keeps the space lanes and their data files in step with the universe. LoadSpaceLanes and
 * CheckSpecialPortFile each decide whether the files on disk still serve, and fall back on
 * ComputeSpaceLanes when they do not. That function plots the courses, reduces their sectors to
 * the lane list and writes it out. It empties context.lanes and does not fill it again, so its
 * callers read the lane file afterwards. A failed write ends the program, whereas a course that is
 * not found only turns the result false.
 */
#include "empire/space_lane_setup.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/colours.h"
#include "base/io_report.h"
#include "base/markup.h"
#include "base/text.h"
#include "empire/course_report.h"
#include "foundation/console.h"
#include "foundation/exit_codes.h"
#include "foundation/settings.h"
#include "host/host_files.h"
#include "host/records.h"
#include "navigation/space_lanes.h"
#include "navigation/warp_map.h"
#include "platform/dos_files.h"
#include "platform/exit.h"
#include "platform/io_error.h"
#include "platform/keyboard.h"

namespace empire {

namespace {

using foundation::Console;

// Characters beyond this length are dropped without an echo; the line still waits for ENTER.
constexpr std::size_t kMaxAnswer = 255;

void ReportIoError(Console& console, int error, std::string_view operation) {
  console.Write(base::IoErrorReport(error, operation));
}

// A lane file that could not be written whole stops the program: a later run must never find
// half of it. `step` is what failed: the create, a write or flush, or the rename.
void Written(Console& console, int error, platform::IoOp step, std::string_view file) {
  // Success returns at once, so callers pass every write result through here without testing it
  // first.
  if (error == 0) return;
  const std::string name(file);
  std::string operation = "creating " + name;
  if (step == platform::IoOp::Rename) {
    // The message gives both names, since the data is then still under the temporary one.
    operation = "renaming " + name + std::string(platform::kNewFileSuffix) + " to " + name;
  } else if (step != platform::IoOp::Create) {
    operation = "writing " + name;
  }
  ReportIoError(console, error, operation);
  console.ScreenStatus("{red}Unable to continue...");
  platform::EndProgram(foundation::kUnableToContinueExit);
}

// The operator's line: printable characters echoed in light green, Backspace takes one back,
// ENTER ends it. Esc, which is also what a keyboard without input delivers, ends it as an
// empty answer, so nobody waits for a terminal that is not there.
std::string ReadAnswer(Console& console, platform::Keyboard& keyboard) {
  std::string answer;
  console.Write(base::LightGreen());
  // An answer given ahead on a file or pipe is shown as if typed; only what could be typed.
  if (std::string given; keyboard.ReadInputLine(given)) {
    for (char c : given) {
      // Control characters in the given line are dropped, so they reach neither the answer nor the
      // screen.
      if (c >= 32 && c < 127 && answer.size() < kMaxAnswer) answer.push_back(c);
    }
    console.Write(answer + "\r\n");
    return answer;
  }
  for (;;) {
    const int key = keyboard.GetKey();
    if (key == platform::kKeyEnter) break;
    // Tested before the general skip of extended keys, and only for the plain key: an extended key
    // with the same code must not wipe the answer.
    if (key == platform::kKeyEsc && !keyboard.LastExtended()) {
      answer.clear();
      break;
    }
    // The code of an extended key can fall among the printable characters and would otherwise be
    // added as a letter.
    if (keyboard.LastExtended()) continue;
    if (key == platform::kKeyBackspace) {
      // With nothing typed there is nothing to take back, and the echo would eat into the prompt.
      if (!answer.empty()) {
        answer.pop_back();
        // Steps back, blanks the character and steps back again, because a backspace alone only
        // moves the cursor.
        console.Write("\b \b");
      }
    } else if (key >= 32 && key < 127 && answer.size() < kMaxAnswer) {
      answer.push_back(static_cast<char>(key));
      console.Write(std::string(1, static_cast<char>(key)));
    }
  }
  console.Write("\r\n");
  return answer;
}

// Shows the whole question even when the answer was given in advance, so the screen reads the same
// either way.
std::int32_t AskMaxCourseLength(Console& console, platform::Keyboard& keyboard,
                                std::optional<std::int32_t> given) {
  console.ScreenStatus("");
  console.ScreenStatus(
      "{green}Enter the value you used for the {lightgreen}Maximum Course Length{green} when you "
      "generated");
  console.ScreenStatus(
      "{green}the universe with {lightgreen}BIGBANG.EXE{green}.  The default used by "
      "{lightgreen}BIGBANG.EXE{green} is {lightgreen}45{green} hops.");
  console.ScreenStatus(
      "{green}If you do not remember, just enter {lightgreen}255{green} and it will be calcuated "
      "with {lightgreen}255");
  console.ScreenStatus("{green}as the maximum course length.");
  console.ScreenStatus("");
  console.ScreenStatus("{yellow}NOTE:");
  console.ScreenStatus(
      "{green}Setting this value larger than {lightgreen}45 {green}will {lightred}*EXPONENTIALLY* "
      "{green}increase warp ");
  console.ScreenStatus("{green}calculation time...");
  console.ScreenStatus("");
  console.GotoXY(1, 17);
  console.WriteStatus(base::Paint("{green}Maximum Course Length (ENTER = 255): "), false, false);
  if (given) {
    console.Write(base::LightGreen() + std::to_string(*given) + "\r\n");
    // The number goes back to text so that a given answer passes through the same rules as a typed
    // one.
    return navigation::MaxCourseLengthFromAnswer(std::to_string(*given));
  }
  return navigation::MaxCourseLengthFromAnswer(ReadAnswer(console, keyboard));
}

}  // namespace

bool LoadSpaceLanes(LaneContext& context) {
  bool compute = !base::FileExists(context.workingDir, navigation::kFedSpaceFile);
  // Asked only when the file exists; a missing one already means computing.
  if (!compute && !navigation::LaneFileFits(context.workingDir, context.files.Config().Sectors)) {
    context.console.Status(
        "{red}\xAF {lightred}{}{red} does not list sectors of this universe, it is made again...",
        navigation::kFedSpaceFile);
    compute = true;
  }
  if (compute) {
    context.console.Status("{green}\xAF Finding the major space lanes...");
    // The result is not used: a missed course still leaves a lane file, and whether that loads
    // decides the outcome.
    ComputeSpaceLanes(context);
  }
  if (context.lanes.ReadLaneFile(context.workingDir)) return true;
  // There but not readable (no plain file, no access): said, as for the other module files.
  platform::TextFile file;
  // ReadLaneFile only says that it failed, so the file is opened once more to get the error number
  // for the report.
  ReportIoError(context.console, file.OpenRead(context.workingDir, navigation::kFedSpaceFile),
                "opening " + std::string(navigation::kFedSpaceFile));
  return false;
}

bool CheckSpecialPortFile(LaneContext& context) {
  std::array<std::int32_t, 3> ports{};
  // An unreadable port file is reported and then treated like one with other ports: both lead to a
  // new computation.
  const int error = navigation::ReadSpecialPortFile(context.workingDir, ports);
  if (error != 0) {
    ReportIoError(context.console, error, "opening " + std::string(navigation::kSpecialPortFile));
  } else if (navigation::SamePorts(ports, context.files.Config())) {
    return true;
  }
  const bool result = ComputeSpaceLanes(context);
  // Needed because the computation left context.lanes empty. The returned value speaks of the
  // courses, not of this reload.
  context.lanes.ReadLaneFile(context.workingDir);
  return result;
}

bool ComputeSpaceLanes(LaneContext& context) {
  Console& console = context.console;
  navigation::Navigator& nav = context.navigator;
  const host::GameConfigRecord& config = context.files.Config();

  // A stored length spares the operator the question. It must be set before the first course is
  // plotted.
  if (const auto hops = navigation::ReadMaxHopsFile(context.workingDir)) {
    nav.SetMaxCourseLength(*hops);
  } else {
    nav.SetMaxCourseLength(AskMaxCourseLength(console, context.keyboard, context.maxCourseLength));
  }

  LoadWarpMap(nav, context.files, console, context.releaseTimeSlice);
  context.lanes.Clear();
  // Set in the shared settings and not put back here, so it stays on after the return.
  context.settings.EnablePathCalculations = true;

  bool result = true;
  std::vector<std::int32_t> work;
  work.reserve(navigation::kLaneWorkSize);
  // A course that is not found does not stop the loop: the others still go into the lanes and the
  // files are written all the same.
  for (const auto& [from, to] : navigation::LaneCourses(config)) {
    // A course of 3 hops has 4 sectors, Course[1] to Course[4], which is why the copy below runs
    // to CourseHops + 1.
    const navigation::PlottedCourse plot = ShowCourse(nav, from, to, 0, context.settings, console);
    if (!plot.HasCourse()) {
      result = false;
      continue;
    }
    // The sectors come from the course itself: its text is cut at 255 characters.
    for (int i = 1; i <= plot.CourseHops + 1; ++i)
      work.push_back(plot.Course[static_cast<std::size_t>(i)]);
  }

  // The three steps' lines; LaneSectors makes all three at once.
  console.ScreenStatus("{green}\xAF Removing Duplicate Sectors...");
  console.ScreenStatus("{green}\xAF Removing FedSpace Sectors...");
  console.ScreenStatus("{green}\xAF Sorting Space Lanes...");
  // work is moved from here and holds nothing to rely on afterwards.
  const std::vector<std::int32_t> lanes = navigation::LaneSectors(std::move(work), config);

  console.ScreenStatus("{green}\xAF Writing Spacelanes Data File ({lightgreen}{}{green})...",
                       navigation::kFedSpaceFile);
  // One variable serves all the writes; Written looks at it only when the error is not 0.
  platform::IoOp step = platform::IoOp::Create;
  int error = navigation::WriteFedSpaceFile(context.workingDir, lanes, &step);
  Written(console, error, step, navigation::kFedSpaceFile);

  console.Status("{green}\xAF Writing Port Data File ({lightgreen}{}{green})...",
                 navigation::kSpecialPortFile);
  // Written after the lane file on purpose of order: these ports vouch for the lanes. The other
  // way round, a failed lane write could leave new ports beside old lanes, and
  // CheckSpecialPortFile would accept them.
  error = navigation::WriteSpecialPortFile(context.workingDir, config, &step);
  Written(console, error, step, navigation::kSpecialPortFile);

  // A hops file already there supplied the length above, so it is left alone. Writing it otherwise
  // means the next computation need not ask.
  if (!base::FileExists(context.workingDir, navigation::kMaxHopsFile)) {
    console.Status("{green}\xAF Writing Hops Data File ({lightgreen}{}{green})...",
                   navigation::kMaxHopsFile);
    error = navigation::WriteMaxHopsFile(context.workingDir, nav.MaxCourseLength(), &step);
    Written(console, error, step, navigation::kMaxHopsFile);
  }
  return result;
}

}  // namespace empire
