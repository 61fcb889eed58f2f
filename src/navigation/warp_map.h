#pragma once
// The universe's warp graph held in memory, and the course plotter that the empire's traders
// and the space-lane computation use.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {
class HostFiles;
struct GameConfigRecord;
}  // namespace host
namespace foundation {
class Console;
struct EngineContext;
struct ModuleSettings;
}  // namespace foundation
namespace platform {
class Output;
}  // namespace platform

namespace navigation {

// The map covers sectors 1 to 5000; a larger universe is refused at start-up.
inline constexpr std::int32_t kMaxSectors = 5000;
inline constexpr int kWarpSlots = 6;
// The built-in and the largest maximum course length, in hops.
inline constexpr std::int32_t kDefaultMaxCourseLength = 255;
// Sectors of the longest course (start and 255 hops).
inline constexpr int kCourseSize = 256;

// One sector's warps in the order of its six slots; 0 is an empty slot.
using WarpSlots = std::array<std::int16_t, kWarpSlots>;
// A course: positions 1 to 256 (index 0 is unused and stays 0).
using CourseArray = std::array<std::int16_t, kCourseSize + 1>;

// Refuses a universe of more than 5000 sectors: a status line and exit code 1. Engine
// programs call it right after reading the game configuration, before any file is written.
void CheckUniverseSize(const host::GameConfigRecord& config, foundation::Console& console);

// The warp map and the result of the last plot. One per program.
//
// Slot values outside 1..Sectors() (negative numbers, numbers beyond the universe: damaged
// sector records) are empty slots to the search, and a course whose start or destination lies
// outside 1..Sectors() does not exist. The table itself keeps the values as read.
class Navigator {
 public:
  Navigator();
  ~Navigator();
  Navigator(const Navigator&) = delete;
  Navigator& operator=(const Navigator&) = delete;

  // Start-up: the 5000 entries. When memory runs out the two out-of-memory lines go to
  // `out` and the program ends with exit code 1.
  void AllocateWarpMap(platform::Output& out);
  // Program end: gives the entries back.
  void ReleaseWarpMap();
  bool Allocated() const { return !warps_.empty(); }

  // The universe the map describes: GameConfigRecord.Sectors once loaded, 5000 before.
  std::int32_t Sectors() const { return sectors_; }
  void SetSectors(std::int32_t sectors);
  // Zeros for a sector outside 1..5000 or before allocation.
  WarpSlots Warps(std::int32_t sector) const;
  // Ignored for a sector outside 1..5000 (allocates the map when needed).
  void SetWarps(std::int32_t sector, const WarpSlots& slots);
  // Reads sectors 1..GameConfigRecord.Sectors from the open sector file, with the operator's
  // screen lines. Ends the program (exit code 1) for a universe larger than the map.
  // `releaseTimeSlice` is called once per sector record.
  void LoadWarpMap(host::HostFiles& files, foundation::Console& console,
                   const std::function<void()>& releaseTimeSlice = {});

  // 1 to 255; a value above 255 is capped at 255, 0 or less gives 255.
  std::int32_t MaxCourseLength() const { return maxCourseLength_; }
  void SetMaxCourseLength(std::int32_t hops);

  // The shortest course of at most MaxCourseLength() hops; true when one exists. Among several
  // shortest courses it is the one whose slot choices, from the start on, are the lowest.
  // Fills the course and hop count read by PlotCourse.
  bool FindCourse(std::int32_t from, std::int32_t to);
  // What the last FindCourse filled: the course (zeros when none) and its hops (the bound when
  // none).
  const CourseArray& BestCourse() const { return best_; }
  std::int16_t BestHops() const { return bestHops_; }
  // Clears the last result and plots a course (the direct hop when path calculations are
  // off), filling Course(), CourseHops() and CourseText().
  void PlotCourse(std::int32_t from, std::int32_t to, const foundation::ModuleSettings& settings,
                  foundation::Console& console);
  // PlotCourse with the operator's lines; true when a course exists. Ship class 0 is no ship:
  // the heading then shows the hops only, otherwise also the turns the course costs.
  bool ShowCourse(std::int32_t from, std::int32_t to, int shipClass,
                  const foundation::ModuleSettings& settings, foundation::Console& console);

  // The last plot. Course(): positions 1..CourseHops()+1 (start to destination), zeros beyond
  // and all zeros when no course was found. CourseHops(): the jumps, or the search bound when
  // nothing was found. CourseText(): the sectors joined by "\xAF" (at most 255 characters) or
  // the no-course message.
  const CourseArray& Course() const { return course_; }
  std::int16_t CourseHops() const { return courseHops_; }
  const std::string& CourseText() const { return courseText_; }
  // Whether CourseText() describes a course (its first character is a digit 1 to 9).
  bool HasCourse() const;

 private:
  bool Usable(std::int32_t sector) const { return sector >= 1 && sector <= sectors_; }
  void Allocate();
  void BuildReverseIndex();
  void ClearResult();
  std::int32_t RoundTrip(std::int32_t start);
  std::int32_t MeetHalfWay(std::int32_t from, std::int32_t to);
  void Walk(std::int32_t from, std::int32_t to, std::int32_t hops);
  bool Has(const std::vector<std::uint32_t>& stamps, std::int32_t s) const {
    return stamps[static_cast<std::size_t>(s)] == generation_;
  }
  void Label(std::vector<std::uint32_t>& stamps, std::vector<std::int16_t>& dist, std::int32_t s,
             std::int32_t d) {
    stamps[static_cast<std::size_t>(s)] = generation_;
    dist[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(d);
  }

  std::vector<WarpSlots> warps_;  // index 0 unused
  std::int32_t sectors_ = kMaxSectors;
  std::int32_t maxCourseLength_ = kDefaultMaxCourseLength;

  // Search tables, sized at allocation so that no search allocates.
  bool reverseDirty_ = true;
  std::vector<std::int32_t> reverseStart_;
  std::vector<std::int32_t> reverseCursor_;
  std::vector<std::int16_t> reverseFrom_;
  // Stamps equal to generation_ mark what the current search has reached.
  std::uint32_t generation_ = 0;
  // Hops to the destination, from the destination's side.
  std::vector<std::int16_t> distance_;
  std::vector<std::uint32_t> stamp_;
  std::vector<std::int16_t> queue_;
  std::int32_t backDepth_ = 0;  // every sector this close to the destination has its distance
  // Hops from the start, from the start's side, and its sectors on a shortest course.
  std::vector<std::int16_t> forward_;
  std::vector<std::uint32_t> forwardStamp_;
  std::vector<std::int16_t> forwardQueue_;
  std::vector<std::uint32_t> onCourse_;

  CourseArray best_{};
  std::int16_t bestHops_ = 0;
  CourseArray course_{};
  std::int16_t courseHops_ = 0;
  std::string courseText_;
};

// Joins course positions 1..hops+1 with "\xAF", cut at 255 characters.
std::string CourseToText(const CourseArray& course, int hops);

// The engine programs' start-up step for the map: allocates it and installs the exit handler
// that gives it back.
std::function<void(foundation::EngineContext&)> WarpMapStartup(
    std::shared_ptr<Navigator> navigator);

}  // namespace navigation
