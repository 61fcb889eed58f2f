#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace tools_test {

using Warps = std::vector<std::array<std::int16_t, 6>>;  // index 0 unused

// Distances over the warps from `from` (forward) or to it (backward); -1 unreachable.
inline std::vector<int> Distances(const Warps& warps, int from, bool backward) {
  const std::size_t n = warps.size();
  std::vector<std::vector<int>> next(n);
  for (std::size_t s = 1; s < n; ++s)
    for (std::int16_t t : warps[s])
      if (t > 0 && static_cast<std::size_t>(t) < n) {
        if (backward)
          next[static_cast<std::size_t>(t)].push_back(static_cast<int>(s));
        else
          next[s].push_back(t);
      }
  std::vector<int> d(n, -1);
  std::vector<int> queue{from};
  d[static_cast<std::size_t>(from)] = 0;
  for (std::size_t i = 0; i < queue.size(); ++i)
    for (int t : next[static_cast<std::size_t>(queue[i])])
      if (d[static_cast<std::size_t>(t)] < 0) {
        d[static_cast<std::size_t>(t)] = d[static_cast<std::size_t>(queue[i])] + 1;
        queue.push_back(t);
      }
  return d;
}

// Marks every sector on some shortest course from one of `ends` to another, so a check
// against it holds whichever of several equal courses a search picks. `longest` gets the
// longest of those courses; -1 when one of them does not exist.
inline std::vector<char> OnShortestCourses(const Warps& warps, const std::vector<int>& ends,
                                           int& longest) {
  std::vector<std::vector<int>> from, to;
  for (int e : ends) {
    from.push_back(Distances(warps, e, false));
    to.push_back(Distances(warps, e, true));
  }
  std::vector<char> on(warps.size(), 0);
  longest = 0;
  for (std::size_t a = 0; a < ends.size(); ++a)
    for (std::size_t b = 0; b < ends.size(); ++b) {
      if (a == b) continue;
      const int d = from[a][static_cast<std::size_t>(ends[b])];
      if (d < 0 || longest < 0) {
        longest = -1;
        continue;
      }
      longest = std::max(longest, d);
      for (std::size_t s = 1; s < warps.size(); ++s)
        if (from[a][s] >= 0 && to[b][s] >= 0 && from[a][s] + to[b][s] == d) on[s] = 1;
    }
  return on;
}

}  // namespace tools_test
