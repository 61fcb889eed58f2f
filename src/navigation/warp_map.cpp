#include "navigation/warp_map.h"

#include <algorithm>
#include <new>

#include "foundation/colours.h"
#include "foundation/console.h"
#include "foundation/settings.h"
#include "host/host_files.h"
#include "host/records.h"
#include "host/tables.h"
#include "platform/exit.h"
#include "platform/output.h"

namespace navigation {

namespace {

constexpr std::uint8_t kCourseSeparator = 0xAF;
constexpr std::size_t kMaxText = 255;

}  // namespace

void CheckUniverseSize(const host::GameConfigRecord& config, foundation::Console& console) {
  if (config.Sectors <= kMaxSectors) return;
  using namespace foundation;
  console.WriteStatus(LightRed() + "\xAF This universe has " + LightGreen() +
                          std::to_string(config.Sectors) + LightRed() +
                          " sectors; GRAXIANS navigates at most " + LightGreen() +
                          std::to_string(kMaxSectors) + LightRed() + " sectors.",
                      true, true);
  platform::EndProgram(1);
}

Navigator::Navigator() = default;
Navigator::~Navigator() = default;

void Navigator::AllocateWarpMap(platform::Output& out) {
  if (Allocated()) return;
  try {
    Allocate();
  } catch (const std::bad_alloc&) {
    // The map is one table, so either all of it exists or none.
    ReleaseWarpMap();
    out.Write("Insufficient Memory to create all pointers for WarpArray...\r\n");
    out.Write("Last pointer created was #0...\r\n");
    platform::EndProgram(1);
  }
}

// Throws std::bad_alloc, leaving nothing allocated.
void Navigator::Allocate() {
  try {
    warps_.assign(kMaxSectors + 1, WarpSlots{});
    reverseStart_.assign(kMaxSectors + 2, 0);
    reverseCursor_.assign(kMaxSectors + 2, 0);
    reverseFrom_.assign(static_cast<std::size_t>(kMaxSectors) * kWarpSlots, 0);
    distance_.assign(kMaxSectors + 1, 0);
    stamp_.assign(kMaxSectors + 1, 0);
    queue_.assign(kMaxSectors + 1, 0);
  } catch (const std::bad_alloc&) {
    ReleaseWarpMap();
    throw;
  }
  generation_ = 0;
  reverseDirty_ = true;
}

void Navigator::ReleaseWarpMap() {
  std::vector<WarpSlots>().swap(warps_);
  std::vector<std::int32_t>().swap(reverseStart_);
  std::vector<std::int32_t>().swap(reverseCursor_);
  std::vector<std::int16_t>().swap(reverseFrom_);
  std::vector<std::int16_t>().swap(distance_);
  std::vector<std::uint32_t>().swap(stamp_);
  std::vector<std::int16_t>().swap(queue_);
  reverseDirty_ = true;
}

void Navigator::SetSectors(std::int32_t sectors) {
  sectors_ = std::clamp(sectors, std::int32_t{0}, kMaxSectors);
  reverseDirty_ = true;
}

WarpSlots Navigator::Warps(std::int32_t sector) const {
  if (!Allocated() || sector < 1 || sector > kMaxSectors) return WarpSlots{};
  return warps_[static_cast<std::size_t>(sector)];
}

void Navigator::SetWarps(std::int32_t sector, const WarpSlots& slots) {
  if (sector < 1 || sector > kMaxSectors) return;
  if (!Allocated()) Allocate();
  warps_[static_cast<std::size_t>(sector)] = slots;
  reverseDirty_ = true;
}

void Navigator::SetMaxCourseLength(std::int32_t hops) {
  if (hops > kDefaultMaxCourseLength || hops <= 0) hops = kDefaultMaxCourseLength;
  maxCourseLength_ = hops;
}

// For every sector the sectors that warp to it, once per slot that holds it.
void Navigator::BuildReverseIndex() {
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
// the shortest course whose slot choices, read from the start, are the lowest. Distances to
// the destination (a breadth-first search over the reversed warps) give the same course
// with a walk that takes, at every sector, the lowest slot one hop closer to the
// destination. The cost is bounded by the size of the universe, not by the bound.
bool Navigator::FindCourse(std::int32_t from, std::int32_t to) {
  best_.fill(0);
  bestHops_ = static_cast<std::int16_t>(maxCourseLength_);
  if (!Allocated() || !Usable(from) || !Usable(to)) return false;
  if (reverseDirty_) BuildReverseIndex();

  if (++generation_ == 0) {  // wrapped: old stamps could look current
    std::fill(stamp_.begin(), stamp_.end(), 0);
    generation_ = 1;
  }
  auto labelled = [this](std::int32_t s) {
    return stamp_[static_cast<std::size_t>(s)] == generation_;
  };

  // Breadth-first from the destination; stops as soon as the start is reached, when every
  // sector closer to the destination than the start already has its distance.
  std::int32_t hops = 0;
  std::size_t head = 0, tail = 0;
  queue_[tail++] = static_cast<std::int16_t>(to);
  stamp_[static_cast<std::size_t>(to)] = generation_;
  distance_[static_cast<std::size_t>(to)] = 0;
  while (head < tail && hops == 0) {
    const std::int32_t u = queue_[head++];
    const std::int32_t d = distance_[static_cast<std::size_t>(u)];
    if (d >= maxCourseLength_) break;
    const auto begin = static_cast<std::size_t>(reverseStart_[static_cast<std::size_t>(u)]);
    const auto end = static_cast<std::size_t>(reverseStart_[static_cast<std::size_t>(u) + 1]);
    for (std::size_t i = begin; i < end; ++i) {
      const std::int32_t p = reverseFrom_[i];
      if (p == from) {
        hops = d + 1;
        break;
      }
      if (labelled(p)) continue;
      stamp_[static_cast<std::size_t>(p)] = generation_;
      distance_[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(d + 1);
      queue_[tail++] = static_cast<std::int16_t>(p);
    }
  }
  if (hops == 0) return false;

  best_[1] = static_cast<std::int16_t>(from);
  std::int32_t at = from;
  for (std::int32_t left = hops; left > 1; --left) {
    const WarpSlots& slots = warps_[static_cast<std::size_t>(at)];
    std::int32_t next = 0;
    for (std::int16_t w : slots) {
      if (Usable(w) && labelled(w) && distance_[static_cast<std::size_t>(w)] == left - 1) {
        next = w;
        break;
      }
    }
    at = next;
    best_[static_cast<std::size_t>(hops - left + 2)] = static_cast<std::int16_t>(at);
  }
  best_[static_cast<std::size_t>(hops) + 1] = static_cast<std::int16_t>(to);
  bestHops_ = static_cast<std::int16_t>(hops);
  return true;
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

bool Navigator::HasCourse() const {
  return !courseText_.empty() && courseText_[0] >= '1' && courseText_[0] <= '9';
}

void Navigator::ClearResult() {
  best_.fill(0);
  course_.fill(0);
  courseText_.clear();
}

void Navigator::LoadWarpMap(host::HostFiles& files, foundation::Console& console,
                            const std::function<void()>& releaseTimeSlice) {
  using namespace foundation;
  const host::GameConfigRecord& config = files.Config();
  CheckUniverseSize(config, console);
  if (!Allocated()) Allocate();
  console.WriteStatus(Magenta() + "Interlink established with " + LightMagenta() + "GRAXIAN" +
                          Magenta() + " Navigation system...",
                      true, false);
  console.WriteStatus(Magenta() + "Sector transit information being downloaded.", true, false);
  console.WriteStatus("", true, false);
  SetSectors(config.Sectors);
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
  console.WriteStatus(Magenta() + "Transmission complete, ready for warp calculations.", true,
                      false);
}

void Navigator::PlotCourse(std::int32_t from, std::int32_t to,
                           const foundation::ModuleSettings& settings,
                           foundation::Console& console) {
  ClearResult();
  if (!settings.EnablePathCalculations) {
    courseHops_ = 1;
    course_[1] = static_cast<std::int16_t>(from);
    course_[2] = static_cast<std::int16_t>(to);
    courseText_ = std::to_string(from) + "\xAF" + std::to_string(to);
  } else if (FindCourse(from, to)) {
    courseHops_ = bestHops_;
    course_ = best_;
    courseText_ = CourseToText(course_, courseHops_);
  } else {
    courseHops_ = bestHops_;
    courseText_ = "No path available within " + std::to_string(maxCourseLength_) + " hops.";
  }
  console.GotoXY(1, console.Screen().WhereY());
}

bool Navigator::ShowCourse(std::int32_t from, std::int32_t to, int shipClass,
                           const foundation::ModuleSettings& settings,
                           foundation::Console& console) {
  using namespace foundation;
  if (!settings.EnablePathCalculations) {
    PlotCourse(from, to, settings, console);
    return true;
  }
  console.WriteStatus(BlinkLightBlue() + "Computing shortest path...", true, false);
  PlotCourse(from, to, settings, console);
  console.GotoXY(1, console.Screen().WhereY() - 1);
  console.WriteStatus(LightBlue() + "Computed.                 ", true, false);

  std::string heading =
      Green() + "The shortest path " + Magenta() + "(" + std::to_string(courseHops_);
  if (shipClass == 0) {
    heading += " hops) ";
  } else {
    const int turns = courseHops_ * host::ShipClassOrPod(shipClass).TurnsPerWarp;
    heading += " hops, " + std::to_string(turns) + " turns) ";
  }
  heading += Green() + "from sector " + LightGreen() + std::to_string(from) + Green() +
             " to sector " + LightGreen() + std::to_string(to) + Green() + " is" + LightGreen() +
             ":";
  console.WriteStatus(heading, true, false);

  const bool result = HasCourse();
  console.WriteStatus((result ? Yellow() : BlinkLightRed()) + courseText_, true, true);
  console.WriteStatus("", true, false);
  return result;
}

}  // namespace navigation
