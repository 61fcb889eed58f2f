#pragma once
// The run timer: a monotonic clock read in the interval timer's counts (1,193,181.667 per
// second), with the overhead of a back-to-back pair of readings measured at start.
#include <cstdint>
#include <functional>
#include <string>

namespace foundation {

inline constexpr double kTimerHz = 1193181.667;

class Timer {
 public:
  // Reads the process's monotonic clock.
  Timer();
  // Reads `counts` instead (tests).
  explicit Timer(std::function<std::uint64_t()> counts);

  // Measures TimerOverhead: the smallest of 1000 back-to-back differences, from 32767 down.
  void InitTimer();
  void RestoreTimer() {}  // nothing to put back on a monotonic clock

  std::uint32_t ReadTimer() const { return static_cast<std::uint32_t>(counts_()); }
  // Full-width reading; does not wrap after an hour like the 32-bit one.
  std::uint64_t ReadTimer64() const { return counts_(); }

  std::int32_t TimerOverhead() const { return overhead_; }
  void SetTimerOverhead(std::int32_t overhead) { overhead_ = overhead; }

  // Milliseconds between two readings, the overhead subtracted, in 32-bit arithmetic.
  double ElapsedMs(std::uint32_t start, std::uint32_t stop) const;
  double ElapsedMs64(std::uint64_t start, std::uint64_t stop) const;

 private:
  std::function<std::uint64_t()> counts_;
  std::int32_t overhead_ = 0;
};

// The closing line: Red "» Elapsed Time: " LightRed <ms, grouped, 2 decimals> Red
// " milliseconds...".
std::string ElapsedTimeLine(double ms);

}  // namespace foundation
