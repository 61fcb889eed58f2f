#pragma once
// The exhaustive depth-first course search, transcribed step by step: the reference the fast
// search must agree with. Slots are read as given; callers pass a map whose slots are 0 or
// sectors of the universe.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "navigation/warp_map.h"

namespace navtest {

struct LiteralResult {
  bool found = false;
  std::int16_t hops = 0;           // the final bound
  navigation::CourseArray best{};  // as copied, including what lies past the course
  std::uint64_t steps = 0;         // loop rounds, to size benchmarks
  int ties = 0;                    // courses recorded at the length already held
  bool finished = true;            // false: the step limit ran out first
};

// `warps` is indexed by sector (entry 0 unused). A `stepLimit` above 0 gives up after that
// many rounds of the loop (for benchmarks).
inline LiteralResult LiteralFindCourse(const std::vector<navigation::WarpSlots>& warps,
                                       std::int32_t from, std::int32_t to,
                                       std::int32_t maxCourseLength, std::uint64_t stepLimit = 0) {
  LiteralResult r;
  std::array<std::uint8_t, 625> visited{};
  auto mark = [&](std::int32_t s) {
    visited[static_cast<std::size_t>((s - 1) / 8)] |=
        static_cast<std::uint8_t>(0x80 >> ((s - 1) % 8));
  };
  auto unmark = [&](std::int32_t s) {
    visited[static_cast<std::size_t>((s - 1) / 8)] &=
        static_cast<std::uint8_t>(~(0x80 >> ((s - 1) % 8)));
  };
  auto isVisited = [&](std::int32_t s) {
    return (visited[static_cast<std::size_t>((s - 1) / 8)] & (0x80 >> ((s - 1) % 8))) != 0;
  };
  navigation::CourseArray current{};
  std::array<int, navigation::kCourseSize + 1> slotTaken{};

  std::int32_t cur = from;
  int next = 6;
  std::int32_t depth = 1;
  current[1] = static_cast<std::int16_t>(from);
  std::int16_t bound = static_cast<std::int16_t>(maxCourseLength & 0xFFFF);
  mark(from);
  while (depth > 0) {
    if (++r.steps == stepLimit) {
      r.finished = false;
      break;
    }
    const navigation::WarpSlots& w = warps[static_cast<std::size_t>(cur)];
    bool adjacent = false;
    for (std::int16_t s : w) adjacent = adjacent || s == to;
    if (adjacent) {
      current[static_cast<std::size_t>(depth) + 1] = static_cast<std::int16_t>(to);
      if (r.found && depth == bound) ++r.ties;
      bound = static_cast<std::int16_t>(depth);
      r.best = current;
      r.found = true;
    }
    int taken = 0;
    if (depth < bound) {
      for (int slot = next; slot >= 1; --slot) {
        std::int16_t s = w[static_cast<std::size_t>(slot - 1)];
        if (s == 0 || isVisited(s)) continue;
        taken = slot;
        break;
      }
    }
    if (taken != 0) {
      slotTaken[static_cast<std::size_t>(depth)] = taken;
      cur = w[static_cast<std::size_t>(taken - 1)];
      ++depth;
      current[static_cast<std::size_t>(depth)] = static_cast<std::int16_t>(cur);
      next = 6;
      mark(cur);
    } else {
      unmark(cur);
      --depth;
      cur = current[static_cast<std::size_t>(depth)];
      next = slotTaken[static_cast<std::size_t>(depth)] - 1;
    }
  }
  r.hops = bound;
  return r;
}

// The course text as the plot builds it from the search's result: each sector from position
// 1 to position hops followed by the separator, then the destination; at most 255
// characters. Empty when nothing was found.
inline std::string LiteralCourseText(const LiteralResult& r, std::int32_t to) {
  if (!r.found) return "";
  std::string text;
  for (int i = 1; i <= r.hops; ++i)
    text += std::to_string(r.best[static_cast<std::size_t>(i)]) + "\xAF";
  text += std::to_string(to);
  if (text.size() > 255) text.resize(255);
  return text;
}

}  // namespace navtest
