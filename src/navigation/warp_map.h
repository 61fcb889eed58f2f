#pragma once
// The universe's warp graph held in memory, and the course search that the empire's traders
// and the space-lane computation use. Nothing here writes to the screen: the operator's lines
// belong to the callers.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {
class HostFiles;
}  // namespace host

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

// What a search found: `hops` jumps, the sectors at positions 1..hops+1 of `sectors` (start
// to destination), zeros beyond.
struct ShortestCourse {
  std::int16_t hops = 0;
  CourseArray sectors{};
};

// The warp map, with the tables its search works in. One per program that plots courses;
// the tables for 5000 sectors are allocated by the constructor (std::bad_alloc when memory
// runs out) and given back by the destructor.
//
// Slot values outside 1..Sectors() (negative numbers, numbers beyond the universe: damaged
// sector records) are empty slots to the search, and a course whose start or destination lies
// outside 1..Sectors() does not exist. The table itself keeps the values as read.
class Navigator {
 public:
  Navigator();
  Navigator(const Navigator&) = delete;
  Navigator& operator=(const Navigator&) = delete;

  // The universe the map describes: GameConfigRecord.Sectors once loaded, 5000 before.
  std::int32_t Sectors() const { return sectors_; }
  void SetSectors(std::int32_t sectors);
  // Zeros for a sector outside 1..5000.
  WarpSlots Warps(std::int32_t sector) const;
  // Ignored for a sector outside 1..5000.
  void SetWarps(std::int32_t sector, const WarpSlots& slots);
  // Reads sectors 1..GameConfigRecord.Sectors (at most 5000) from the open sector file;
  // `releaseTimeSlice` is called once per sector record.
  void ReadWarps(host::HostFiles& files, const std::function<void()>& releaseTimeSlice = {});

  // 1 to 255; a value above 255 is capped at 255, 0 or less gives 255.
  std::int32_t MaxCourseLength() const { return maxCourseLength_; }
  void SetMaxCourseLength(std::int32_t hops);

  // The shortest course of at most MaxCourseLength() hops, or nothing. Among several shortest
  // courses it is the one whose slot choices, from the start on, are the lowest. The search
  // works in the navigator's own tables, so it allocates nothing and changes nothing a
  // caller can see.
  std::optional<ShortestCourse> FindCourse(std::int32_t from, std::int32_t to) const;

 private:
  bool Usable(std::int32_t sector) const { return sector >= 1 && sector <= sectors_; }
  void BuildReverseIndex() const;
  std::int32_t RoundTrip(std::int32_t start) const;
  std::int32_t MeetHalfWay(std::int32_t from, std::int32_t to) const;
  void Walk(std::int32_t from, std::int32_t to, std::int32_t hops, CourseArray& course) const;
  bool Has(const std::vector<std::uint32_t>& stamps, std::int32_t s) const {
    return stamps[static_cast<std::size_t>(s)] == generation_;
  }
  void Label(std::vector<std::uint32_t>& stamps, std::vector<std::int16_t>& dist, std::int32_t s,
             std::int32_t d) const {
    stamps[static_cast<std::size_t>(s)] = generation_;
    dist[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(d);
  }

  std::vector<WarpSlots> warps_;  // index 0 unused
  std::int32_t sectors_ = kMaxSectors;
  std::int32_t maxCourseLength_ = kDefaultMaxCourseLength;

  // The search's working tables, sized by the constructor so that no search allocates. They
  // hold nothing between two searches but the reverse index, rebuilt after a change of map.
  mutable bool reverseDirty_ = true;
  mutable std::vector<std::int32_t> reverseStart_;
  mutable std::vector<std::int32_t> reverseCursor_;
  mutable std::vector<std::int16_t> reverseFrom_;
  // Stamps equal to generation_ mark what the current search has reached.
  mutable std::uint32_t generation_ = 0;
  // Hops to the destination, from the destination's side.
  mutable std::vector<std::int16_t> distance_;
  mutable std::vector<std::uint32_t> stamp_;
  mutable std::vector<std::int16_t> queue_;
  mutable std::int32_t backDepth_ = 0;  // every sector this close to the destination is known
  // Hops from the start, from the start's side, and its sectors on a shortest course.
  mutable std::vector<std::int16_t> forward_;
  mutable std::vector<std::uint32_t> forwardStamp_;
  mutable std::vector<std::int16_t> forwardQueue_;
  mutable std::vector<std::uint32_t> onCourse_;
};

// What PlotCourse gives its caller.
struct PlottedCourse {
  // Positions 1..CourseHops+1, start to destination; zeros beyond, all zeros when no course
  // was found.
  CourseArray Course{};
  // The jumps, or the search bound when nothing was found.
  std::int16_t CourseHops = 0;
  // The sectors joined by "\xAF" (at most 255 characters), or the no-course message.
  std::string CourseText;
  // Whether CourseText describes a course: its first character is a digit 1 to 9.
  bool HasCourse() const;
};

// A course from `from` to `to`: the shortest within the navigator's bound, or, with path
// calculations off, the direct hop whether the two are linked or not.
PlottedCourse PlotCourse(const Navigator& navigator, std::int32_t from, std::int32_t to,
                         bool pathCalculations);

// Joins course positions 1..hops+1 with "\xAF", cut at 255 characters.
std::string CourseToText(const CourseArray& course, int hops);

}  // namespace navigation
