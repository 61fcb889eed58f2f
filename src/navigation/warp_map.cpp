#include "navigation/warp_map.h"

#include <algorithm>

#include "host/host_files.h"
#include "host/records.h"

namespace navigation {

namespace {

constexpr std::uint8_t kCourseSeparator = 0xAF;
constexpr std::size_t kMaxText = 255;

}  // namespace

Navigator::Navigator()
    : warps_(kMaxSectors + 1),
      reverseStart_(kMaxSectors + 2),
      reverseCursor_(kMaxSectors + 2),
      reverseFrom_(static_cast<std::size_t>(kMaxSectors) * kWarpSlots),
      distance_(kMaxSectors + 1),
      stamp_(kMaxSectors + 1),
      queue_(kMaxSectors + 1),
      forward_(kMaxSectors + 1),
      forwardStamp_(kMaxSectors + 1),
      forwardQueue_(kMaxSectors + 1),
      onCourse_(kMaxSectors + 1) {}

void Navigator::SetSectors(std::int32_t sectors) {
  sectors_ = std::clamp(sectors, std::int32_t{0}, kMaxSectors);
  reverseDirty_ = true;
}

WarpSlots Navigator::Warps(std::int32_t sector) const {
  if (sector < 1 || sector > kMaxSectors) return WarpSlots{};
  return warps_[static_cast<std::size_t>(sector)];
}

void Navigator::SetWarps(std::int32_t sector, const WarpSlots& slots) {
  if (sector < 1 || sector > kMaxSectors) return;
  warps_[static_cast<std::size_t>(sector)] = slots;
  reverseDirty_ = true;
}

void Navigator::SetMaxCourseLength(std::int32_t hops) {
  if (hops > kDefaultMaxCourseLength || hops <= 0) hops = kDefaultMaxCourseLength;
  maxCourseLength_ = hops;
}

void Navigator::ReadWarps(host::HostFiles& files, const std::function<void()>& releaseTimeSlice) {
  SetSectors(files.Config().Sectors);
  host::SectorRecord sector;
  for (std::int32_t s = 1; s <= sectors_; ++s) {
    files.ReadSector(s, sector);
    warps_[static_cast<std::size_t>(s)] = sector.Warps;
    if (releaseTimeSlice) releaseTimeSlice();
  }
  // Entries past the universe are never read by a search, but keep them clean all the same.
  for (std::int32_t s = sectors_ + 1; s <= kMaxSectors; ++s)
    warps_[static_cast<std::size_t>(s)] = WarpSlots{};
  reverseDirty_ = true;
}

// For every sector the sectors that warp to it, once per slot that holds it.
void Navigator::BuildReverseIndex() const {
  std::fill(reverseStart_.begin(), reverseStart_.end(), 0);
  for (std::int32_t s = 1; s <= sectors_; ++s) {
    for (std::int16_t w : warps_[static_cast<std::size_t>(s)]) {
      if (Usable(w)) ++reverseStart_[static_cast<std::size_t>(w) + 1];
    }
  }
  for (std::size_t i = 1; i < reverseStart_.size(); ++i) reverseStart_[i] += reverseStart_[i - 1];
  std::copy(reverseStart_.begin(), reverseStart_.end(), reverseCursor_.begin());
  for (std::int32_t s = 1; s <= sectors_; ++s) {
    for (std::int16_t w : warps_[static_cast<std::size_t>(s)]) {
      if (Usable(w)) {
        reverseFrom_[static_cast<std::size_t>(reverseCursor_[static_cast<std::size_t>(w)]++)] =
            static_cast<std::int16_t>(s);
      }
    }
  }
  reverseDirty_ = false;
}

// The exhaustive depth-first search over loop-free courses that this replaces tries slots
// 6 down to 1 and keeps the last course of the shortest length it meets, so its answer is
// the shortest course whose slot choices, read from the start, are the lowest. Breadth-first
// distances give the same course with a walk that takes, at every sector, the lowest slot
// that lies one hop closer to the destination on some shortest course. The cost is bounded
// by the size of the universe, not by the bound.
std::optional<ShortestCourse> Navigator::FindCourse(std::int32_t from, std::int32_t to) const {
  if (!Usable(from) || !Usable(to)) return std::nullopt;
  if (reverseDirty_) BuildReverseIndex();
  if (++generation_ == 0) {  // wrapped: old stamps could look current
    std::fill(stamp_.begin(), stamp_.end(), 0);
    std::fill(forwardStamp_.begin(), forwardStamp_.end(), 0);
    std::fill(onCourse_.begin(), onCourse_.end(), 0);
    generation_ = 1;
  }
  const std::int32_t hops = from == to ? RoundTrip(from) : MeetHalfWay(from, to);
  if (hops == 0) return std::nullopt;
  ShortestCourse course;
  course.hops = static_cast<std::int16_t>(hops);
  Walk(from, to, hops, course.sectors);
  return course;
}

// Back from the start to itself: distances to it over the reversed warps until a sector
// that warps to it is among the start's own warps.
std::int32_t Navigator::RoundTrip(std::int32_t start) const {
  std::size_t head = 0, tail = 0;
  Label(stamp_, distance_, start, 0);
  queue_[tail++] = static_cast<std::int16_t>(start);
  while (head < tail) {
    const std::int32_t u = queue_[head++];
    const std::int32_t d = distance_[static_cast<std::size_t>(u)];
    if (d >= maxCourseLength_) return 0;
    const auto end = static_cast<std::size_t>(reverseStart_[static_cast<std::size_t>(u) + 1]);
    for (auto i = static_cast<std::size_t>(reverseStart_[static_cast<std::size_t>(u)]); i < end;
         ++i) {
      const std::int32_t p = reverseFrom_[i];
      // Every sector closer than d + 1 has its distance by now.
      if (p == start) {
        backDepth_ = d;
        return d + 1;
      }
      if (Has(stamp_, p)) continue;
      Label(stamp_, distance_, p, d + 1);
      queue_[tail++] = static_cast<std::int16_t>(p);
    }
  }
  return 0;
}

// Breadth-first from both ends, a whole layer at a time on the side with the smaller layer.
// The first layer that reaches a sector the other side has reached fixes the length; it is
// finished, so that both sides hold every sector within their depth, and the sectors of the
// start's side that lie on a shortest course are marked for the walk.
std::int32_t Navigator::MeetHalfWay(std::int32_t from, std::int32_t to) const {
  std::size_t fHead = 0, fTail = 0, bHead = 0, bTail = 0;
  Label(forwardStamp_, forward_, from, 0);
  forwardQueue_[fTail++] = static_cast<std::int16_t>(from);
  Label(stamp_, distance_, to, 0);
  queue_[bTail++] = static_cast<std::int16_t>(to);
  std::int32_t a = 0, b = 0;  // depths reached from the start and from the destination
  bool met = false;
  while (!met) {
    if (a + b + 1 > maxCourseLength_ || fHead == fTail || bHead == bTail) return 0;
    if (fTail - fHead <= bTail - bHead) {
      const std::size_t layerEnd = fTail;
      for (; fHead < layerEnd; ++fHead) {
        for (std::int16_t w : warps_[static_cast<std::size_t>(forwardQueue_[fHead])]) {
          if (!Usable(w) || Has(forwardStamp_, w)) continue;
          Label(forwardStamp_, forward_, w, a + 1);
          forwardQueue_[fTail++] = w;
          met = met || Has(stamp_, w);
        }
      }
      ++a;
    } else {
      const std::size_t layerEnd = bTail;
      for (; bHead < layerEnd; ++bHead) {
        const auto u = static_cast<std::size_t>(queue_[bHead]);
        const auto end = static_cast<std::size_t>(reverseStart_[u + 1]);
        for (auto i = static_cast<std::size_t>(reverseStart_[u]); i < end; ++i) {
          const std::int16_t p = reverseFrom_[i];
          if (Has(stamp_, p)) continue;
          Label(stamp_, distance_, p, b + 1);
          queue_[bTail++] = p;
          met = met || Has(forwardStamp_, p);
        }
      }
      ++b;
    }
  }
  // A sector at the start's full depth is on a shortest course when the destination's side
  // has it at the rest of the way; one nearer the start when it warps to such a sector one
  // layer further on. The start's queue holds its sectors in layers, nearest first.
  for (std::size_t i = fTail; i-- > 0;) {
    const std::int16_t v = forwardQueue_[i];
    const std::int32_t k = forward_[static_cast<std::size_t>(v)];
    bool on = false;
    if (k == a) {
      on = Has(stamp_, v) && distance_[static_cast<std::size_t>(v)] == b;
    } else {
      for (std::int16_t w : warps_[static_cast<std::size_t>(v)]) {
        if (Usable(w) && Has(forwardStamp_, w) && forward_[static_cast<std::size_t>(w)] == k + 1 &&
            Has(onCourse_, w)) {
          on = true;
          break;
        }
      }
    }
    if (on) onCourse_[static_cast<std::size_t>(v)] = generation_;
  }
  backDepth_ = b;
  return a + b;
}

// Position by position, the lowest slot whose sector is on a shortest course at the next
// position: by its distance to the destination where that side reached it, else by the marks
// of the start's side.
void Navigator::Walk(std::int32_t from, std::int32_t to, std::int32_t hops,
                     CourseArray& course) const {
  course[1] = static_cast<std::int16_t>(from);
  std::int32_t at = from;
  for (std::int32_t pos = 1; pos < hops; ++pos) {
    const std::int32_t left = hops - pos;
    std::int32_t next = 0;
    for (std::int16_t w : warps_[static_cast<std::size_t>(at)]) {
      if (!Usable(w)) continue;
      const bool closer = left <= backDepth_
                              ? Has(stamp_, w) && distance_[static_cast<std::size_t>(w)] == left
                              : Has(forwardStamp_, w) &&
                                    forward_[static_cast<std::size_t>(w)] == pos &&
                                    Has(onCourse_, w);
      if (closer) {
        next = w;
        break;
      }
    }
    at = next;
    course[static_cast<std::size_t>(pos) + 1] = static_cast<std::int16_t>(at);
  }
  course[static_cast<std::size_t>(hops) + 1] = static_cast<std::int16_t>(to);
}

std::string CourseToText(const CourseArray& course, int hops) {
  std::string text;
  for (int i = 1; i <= hops + 1 && i <= kCourseSize; ++i) {
    if (i > 1) text.push_back(static_cast<char>(kCourseSeparator));
    text += std::to_string(course[static_cast<std::size_t>(i)]);
    if (text.size() >= kMaxText) break;
  }
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

bool PlottedCourse::HasCourse() const {
  return !CourseText.empty() && CourseText[0] >= '1' && CourseText[0] <= '9';
}

PlottedCourse PlotCourse(const Navigator& navigator, std::int32_t from, std::int32_t to,
                         bool pathCalculations) {
  PlottedCourse plot;
  if (!pathCalculations) {
    plot.CourseHops = 1;
    plot.Course[1] = static_cast<std::int16_t>(from);
    plot.Course[2] = static_cast<std::int16_t>(to);
    plot.CourseText = std::to_string(from) + "\xAF" + std::to_string(to);
  } else if (const auto found = navigator.FindCourse(from, to)) {
    plot.CourseHops = found->hops;
    plot.Course = found->sectors;
    plot.CourseText = CourseToText(plot.Course, plot.CourseHops);
  } else {
    plot.CourseHops = static_cast<std::int16_t>(navigator.MaxCourseLength());
    plot.CourseText =
        "No path available within " + std::to_string(navigator.MaxCourseLength()) + " hops.";
  }
  return plot;
}

}  // namespace navigation
