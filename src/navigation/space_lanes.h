#pragma once
// The major space lanes: the sectors on the shortest courses between sector 1 and the three
// special port sectors and between those ports, and their three files in the program's
// working directory: FEDSPACE.DAT (the lanes), 0&9PORTS.DAT (the ports they were computed
// for) and MAXHOPS.DAT (the maximum course length). The computation with its screen lines
// and the operator's question belongs to the callers.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/io_error.h"

namespace host {
struct GameConfigRecord;
}  // namespace host

namespace navigation {

inline constexpr std::string_view kFedSpaceFile = "FEDSPACE.DAT";
inline constexpr std::string_view kSpecialPortFile = "0&9PORTS.DAT";
inline constexpr std::string_view kMaxHopsFile = "MAXHOPS.DAT";
// Eight courses of at most 256 sectors each.
inline constexpr int kLaneWorkSize = 2048;

// The operator's answer read as the maximum course length: above 255 and 0 or less (an empty
// answer, anything that is not a number) give 255.
std::int32_t MaxCourseLengthFromAnswer(std::string_view answer);
// The first line of MAXHOPS.DAT read as the maximum course length: 0, negative or not a
// number gives 255, and a value above 255 is capped at 255.
std::int32_t MaxCourseLengthFromFile(std::string_view line);

// From and to of one of the courses the lanes are made of.
using LaneCourse = std::array<std::int32_t, 2>;
// The eight courses in the order they are plotted: 1 to P1 and back, then P1-P2, P1-P3 and
// P2-P3 both ways, with P1..P3 the special port sectors.
std::array<LaneCourse, 8> LaneCourses(const host::GameConfigRecord& config);
// The lanes of the courses' sectors: each sector once, without the special port sectors and
// sector 0, in ascending order.
std::vector<std::int32_t> LaneSectors(std::vector<std::int32_t> courseSectors,
                                      const host::GameConfigRecord& config);

// The writers write their file whole under a temporary name and rename it into place, so a
// later run never finds half of it. They return the error (0: written) and set `failed` to
// the step that failed: the create, a write, the flush or the rename.
int WriteFedSpaceFile(const std::filesystem::path& workingDir,
                      const std::vector<std::int32_t>& lanes, platform::IoOp* failed = nullptr);
int WriteSpecialPortFile(const std::filesystem::path& workingDir,
                         const host::GameConfigRecord& config, platform::IoOp* failed = nullptr);
int WriteMaxHopsFile(const std::filesystem::path& workingDir, std::int32_t maxCourseLength,
                     platform::IoOp* failed = nullptr);
// Whether FEDSPACE.DAT, which exists, lists sectors of a universe of `sectors` sectors only,
// at least one: a line that is not a sector number (blank lines aside) or names none of the
// universe's sectors makes it damaged. A file that cannot be opened counts as fitting (its
// load says so).
bool LaneFileFits(const std::filesystem::path& workingDir, std::int32_t sectors);
// MAXHOPS.DAT's bound (an unreadable first line gives 255), or nothing when there is no file.
std::optional<std::int32_t> ReadMaxHopsFile(const std::filesystem::path& workingDir);
// 0&9PORTS.DAT's three lines as numbers (a missing or unreadable line reads as 0); the open
// error, 0 when the file was read.
int ReadSpecialPortFile(const std::filesystem::path& workingDir,
                        std::array<std::int32_t, 3>& ports);
// Whether `ports` are the special port sectors of `config`, in their order.
bool SamePorts(const std::array<std::int32_t, 3>& ports, const host::GameConfigRecord& config);

// The lanes as loaded from FEDSPACE.DAT.
class SpaceLanes {
 public:
  bool IsSpaceLane(std::int32_t sector) const;
  // The lane sectors as loaded, in file order; every line of the file is kept.
  const std::vector<std::int32_t>& Lanes() const { return lanes_; }
  std::int32_t SpaceLaneCount() const { return static_cast<std::int32_t>(lanes_.size()); }

  // Loads FEDSPACE.DAT from `workingDir`: every line that reads as a number above 0. False
  // (and no lanes) when it cannot be opened.
  bool ReadLaneFile(const std::filesystem::path& workingDir);
  // No lanes, as while they are being computed.
  void Clear();

 private:
  std::vector<std::int32_t> lanes_;
  std::vector<std::int32_t> sorted_;
};

}  // namespace navigation
