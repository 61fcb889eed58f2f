#include "navigation/space_lanes.h"

#include <algorithm>
#include <array>

#include "base/colours.h"
#include "base/io_report.h"
#include "base/text.h"
#include "foundation/console.h"
#include "foundation/settings.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/records.h"
#include "navigation/warp_map.h"
#include "platform/dos_files.h"
#include "platform/exit.h"
#include "platform/keyboard.h"

namespace navigation {

namespace {

using namespace base;
using namespace foundation;

constexpr int kUnableToContinueExit = 99;
constexpr std::size_t kMaxAnswer = 255;

void ReportIoError(Console& console, int error, std::string_view operation) {
  console.Write(IoErrorReport(error, operation));
}

[[noreturn]] void CannotWrite(Console& console, int error, platform::IoOp step,
                              std::string_view file) {
  const std::string name(file);
  std::string operation = "creating " + name;
  if (step == platform::IoOp::Rename) {
    operation = "renaming " + name + std::string(platform::kNewFileSuffix) + " to " + name;
  } else if (step != platform::IoOp::Create) {
    operation = "writing " + name;
  }
  ReportIoError(console, error, operation);
  console.ScreenStatus("{red}Unable to continue...");
  platform::EndProgram(kUnableToContinueExit);
}

// Writes `name` whole with its lines. A file that cannot be written stops the program: a
// later run must never find half of it.
void WriteLines(LaneContext& context, std::string_view name,
                const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  platform::IoOp step = platform::IoOp::Create;
  if (int error = platform::WriteWholeDosFile(context.workingDir, name, text, &step)) {
    CannotWrite(context.console, error, step, name);
  }
}

// Whether FEDSPACE.DAT, which exists, lists sectors of this universe only, at least one: a
// line that is not a sector number (blank lines aside) or names none of the universe's
// sectors makes it damaged.
bool LaneFileFits(const LaneContext& context) {
  platform::TextFile file;
  if (file.OpenRead(context.workingDir, kFedSpaceFile) != 0) return true;  // the load says so
  const std::int32_t sectors = context.files.Config().Sectors;
  std::string line;
  bool any = false;
  while (file.ReadLine(line)) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const std::int32_t n = TextToLong(line);
    if (n < 1 || n > sectors) return false;
    any = true;
  }
  return any;
}

// The operator's line: printable characters echoed in light green, Backspace takes one back,
// ENTER ends it. Esc, which is also what a keyboard without input delivers, ends it as an
// empty answer, so nobody waits for a terminal that is not there.
std::string ReadAnswer(Console& console, platform::Keyboard& keyboard) {
  std::string answer;
  console.Write(LightGreen());
  // An answer given ahead on a file or pipe is shown as if typed; only what could be typed.
  if (std::string given; keyboard.ReadInputLine(given)) {
    for (char c : given) {
      if (c >= 32 && c < 127 && answer.size() < kMaxAnswer) answer.push_back(c);
    }
    console.Write(answer + "\r\n");
    return answer;
  }
  for (;;) {
    const int key = keyboard.GetKey();
    if (key == platform::kKeyEnter) break;
    if (key == platform::kKeyEsc && !keyboard.LastExtended()) {
      answer.clear();
      break;
    }
    if (keyboard.LastExtended()) continue;
    if (key == platform::kKeyBackspace) {
      if (!answer.empty()) {
        answer.pop_back();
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
    return MaxCourseLengthFromAnswer(std::to_string(*given));
  }
  return MaxCourseLengthFromAnswer(ReadAnswer(console, keyboard));
}

// The first line of a file, or nullopt when it cannot be opened. An unreadable line is empty.
std::optional<std::string> FirstLine(const std::filesystem::path& dir, std::string_view name) {
  platform::TextFile file;
  if (file.OpenRead(dir, name) != 0) return std::nullopt;
  std::string line;
  if (!file.ReadLine(line)) line.clear();
  file.Close();
  return line;
}

}  // namespace

std::int32_t MaxCourseLengthFromAnswer(std::string_view answer) {
  std::int32_t n = TextToLong(answer);
  if (n > kDefaultMaxCourseLength) n = 0;
  if (n <= 0) n = kDefaultMaxCourseLength;
  return n;
}

std::int32_t MaxCourseLengthFromFile(std::string_view line) {
  const std::int32_t n = TextToLong(line);
  if (n <= 0) return kDefaultMaxCourseLength;
  return std::min(n, kDefaultMaxCourseLength);
}

bool SpaceLanes::ReadLaneFile(const std::filesystem::path& workingDir) {
  lanes_.clear();
  sorted_.clear();
  platform::TextFile file;
  if (file.OpenRead(workingDir, kFedSpaceFile) != 0) return false;
  std::string line;
  while (file.ReadLine(line)) {
    const std::int32_t n = TextToLong(line);
    if (n > 0) lanes_.push_back(n);
  }
  file.Close();
  sorted_ = lanes_;
  std::sort(sorted_.begin(), sorted_.end());
  return true;
}

bool SpaceLanes::IsSpaceLane(std::int32_t sector) const {
  return std::binary_search(sorted_.begin(), sorted_.end(), sector);
}

bool SpaceLanes::LoadSpaceLanes(LaneContext& context) {
  bool compute = !FileExists(context.workingDir, kFedSpaceFile);
  if (!compute && !LaneFileFits(context)) {
    context.console.Status(
        "{red}\xAF {lightred}{}{red} does not list sectors of this universe, it is made again...",
        kFedSpaceFile);
    compute = true;
  }
  if (compute) {
    context.console.Status("{green}\xAF Finding the major space lanes...");
    ComputeSpaceLanes(context);
  }
  return ReadLaneFile(context.workingDir);
}

bool SpaceLanes::CheckSpecialPortFile(LaneContext& context) {
  const host::GameConfigRecord& config = context.files.Config();
  platform::TextFile file;
  const int error = file.OpenRead(context.workingDir, kSpecialPortFile);
  if (error != 0) {
    ReportIoError(context.console, error, "opening " + std::string(kSpecialPortFile));
  } else {
    std::array<std::int32_t, 3> ports{};
    std::string line;
    for (std::int32_t& port : ports) {
      if (file.ReadLine(line)) port = TextToLong(line);
    }
    file.Close();
    if (ports[0] == config.SpecialPortSectors[0] && ports[1] == config.SpecialPortSectors[1] &&
        ports[2] == config.SpecialPortSectors[2]) {
      return true;
    }
  }
  const bool result = ComputeSpaceLanes(context);
  ReadLaneFile(context.workingDir);
  return result;
}

bool SpaceLanes::ComputeSpaceLanes(LaneContext& context) {
  Console& console = context.console;
  Navigator& nav = context.navigator;
  const host::GameConfigRecord& config = context.files.Config();

  if (FileExists(context.workingDir, kMaxHopsFile)) {
    nav.SetMaxCourseLength(
        MaxCourseLengthFromFile(FirstLine(context.workingDir, kMaxHopsFile).value_or("")));
  } else {
    nav.SetMaxCourseLength(AskMaxCourseLength(console, context.keyboard, context.maxCourseLength));
  }

  nav.LoadWarpMap(context.files, console, context.releaseTimeSlice);
  lanes_.clear();
  sorted_.clear();
  context.settings.EnablePathCalculations = true;

  const std::int32_t p1 = config.SpecialPortSectors[0];
  const std::int32_t p2 = config.SpecialPortSectors[1];
  const std::int32_t p3 = config.SpecialPortSectors[2];
  const std::array<std::array<std::int32_t, 2>, 8> courses = {
      {{1, p1}, {p1, 1}, {p1, p2}, {p2, p1}, {p1, p3}, {p3, p1}, {p2, p3}, {p3, p2}}};
  bool result = true;
  std::vector<std::int32_t> work;
  work.reserve(kLaneWorkSize);
  for (const auto& [from, to] : courses) {
    if (!nav.ShowCourse(from, to, 0, context.settings, console)) {
      result = false;
      continue;
    }
    // The sectors come from the course itself: its text is cut at 255 characters.
    for (int i = 1; i <= nav.CourseHops() + 1; ++i)
      work.push_back(nav.Course()[static_cast<std::size_t>(i)]);
  }

  console.ScreenStatus("{green}\xAF Removing Duplicate Sectors...");
  std::sort(work.begin(), work.end());
  work.erase(std::unique(work.begin(), work.end()), work.end());
  console.ScreenStatus("{green}\xAF Removing FedSpace Sectors...");
  std::erase_if(work, [&](std::int32_t s) { return host::IsSpecialPortSector(config, s); });
  console.ScreenStatus("{green}\xAF Sorting Space Lanes...");

  console.ScreenStatus("{green}\xAF Writing Spacelanes Data File ({lightgreen}{}{green})...",
                       kFedSpaceFile);
  std::vector<std::string> lines;
  for (std::int32_t s : work)
    if (s > 0) lines.push_back(std::to_string(s));
  WriteLines(context, kFedSpaceFile, lines);

  console.Status("{green}\xAF Writing Port Data File ({lightgreen}{}{green})...", kSpecialPortFile);
  WriteLines(context, kSpecialPortFile, {IntToText(p1, 4), IntToText(p2, 4), IntToText(p3, 4)});

  if (!FileExists(context.workingDir, kMaxHopsFile)) {
    console.Status("{green}\xAF Writing Hops Data File ({lightgreen}{}{green})...", kMaxHopsFile);
    WriteLines(context, kMaxHopsFile, {IntToText(nav.MaxCourseLength(), 3)});
  }
  return result;
}

}  // namespace navigation
