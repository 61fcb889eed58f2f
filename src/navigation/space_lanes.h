#pragma once
// The major space lanes: the sectors on the shortest courses between sector 1 and the three
// special port sectors and between those ports, kept in FEDSPACE.DAT, 0&9PORTS.DAT and
// MAXHOPS.DAT in the program's working directory.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {
class HostFiles;
}  // namespace host
namespace foundation {
class Console;
struct ModuleSettings;
}  // namespace foundation
namespace platform {
class Keyboard;
}  // namespace platform

namespace navigation {

class Navigator;

inline constexpr std::string_view kFedSpaceFile = "FEDSPACE.DAT";
inline constexpr std::string_view kSpecialPortFile = "0&9PORTS.DAT";
inline constexpr std::string_view kMaxHopsFile = "MAXHOPS.DAT";
// Eight courses of at most 256 sectors each.
inline constexpr int kLaneWorkSize = 2048;

// What the lane files and the computation need of their program.
struct LaneContext {
  Navigator& navigator;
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

// The operator's answer read as the maximum course length: above 255 and 0 or less (an empty
// answer, anything that is not a number) give 255.
std::int32_t MaxCourseLengthFromAnswer(std::string_view answer);
// The first line of MAXHOPS.DAT read as the maximum course length: 0, negative or not a
// number gives 255, and a value above 255 is capped at 255.
std::int32_t MaxCourseLengthFromFile(std::string_view line);

class SpaceLanes {
 public:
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

  bool IsSpaceLane(std::int32_t sector) const;
  // The lane sectors as loaded, in file order; every line of the file is kept.
  const std::vector<std::int32_t>& Lanes() const { return lanes_; }
  std::int32_t SpaceLaneCount() const { return static_cast<std::int32_t>(lanes_.size()); }

  // Loads FEDSPACE.DAT from `workingDir`; false when it cannot be opened.
  bool ReadLaneFile(const std::filesystem::path& workingDir);

 private:
  std::vector<std::int32_t> lanes_;
  std::vector<std::int32_t> sorted_;
};

}  // namespace navigation
