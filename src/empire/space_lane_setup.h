#pragma once
// The space lanes as the installer and the daily run prepare them: loaded from FEDSPACE.DAT,
// checked against the special ports, and computed when missing or out of date, with the
// operator's question for the maximum course length and every screen and log line.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace host {
class HostFiles;
}  // namespace host
namespace foundation {
class Console;
struct ModuleSettings;
}  // namespace foundation
namespace navigation {
class Navigator;
class SpaceLanes;
}  // namespace navigation
namespace platform {
class Keyboard;
}  // namespace platform

namespace empire {

// What the lanes and their computation need of their program.
struct LaneContext {
  navigation::Navigator& navigator;
  navigation::SpaceLanes& lanes;
  host::HostFiles& files;  // open; Config() holds the special port sectors
  foundation::ModuleSettings& settings;
  foundation::Console& console;
  // The operator's answer for the maximum course length: typed, or the next line of an input
  // that is a file or a pipe. When no terminal is there or the input has ended the answer
  // counts as ENTER, so an unattended run never waits.
  platform::Keyboard& keyboard;
  std::filesystem::path workingDir;
  // Called once per sector record while the warp map loads.
  std::function<void()> releaseTimeSlice = {};
  // The answer given in advance (the installer's --max-course-length): taken without
  // waiting for the operator.
  std::optional<std::int32_t> maxCourseLength = {};
};

// Makes sure FEDSPACE.DAT exists (computing it when missing, or when it is damaged: a line
// that is not a sector of this universe, or no sector at all) and loads it; false only when
// it still does not exist.
bool LoadSpaceLanes(LaneContext& context);
// Makes sure the lanes were computed for the current special ports (recomputing and
// reloading them otherwise); false when a recomputation missed a course.
bool CheckSpecialPortFile(LaneContext& context);
// Computes the lanes and writes the three files; true when all eight courses were found.
// Each file is written whole under a temporary name and renamed into place; one that cannot
// be created, written or renamed ends the program with exit code 99.
bool ComputeSpaceLanes(LaneContext& context);

}  // namespace empire
