/*
 * Measures elapsed time by scaling a monotonic clock to timer counts and turning count differences
 * into milliseconds. The overhead is 0 until InitTimer or SetTimerOverhead sets it, and both
 * elapsed calculations subtract it, so set it before measuring.
 */
#include "foundation/timer.h"

#include <chrono>

#include "base/colours.h"
#include "base/text.h"

namespace foundation {

using base::kMarker;
using base::LightRed;
using base::RealToText;
using base::Red;
using base::TrimLeft;
using base::TrimRight;

namespace {

// In 64 bits the product would overflow once the clock passed about 15 seconds; 1,000,000 ns gives
// 1193 counts.
std::uint64_t MonotonicCounts() {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count();
  // counts = ns x 1,193,181.667 / 1e9, kept exact enough without overflowing 64 bits
  auto n = static_cast<unsigned __int128>(ns) * 1193181667u / 1000000000000u;
  return static_cast<std::uint64_t>(n);
}

}  // namespace

Timer::Timer() : counts_(MonotonicCounts) {}

Timer::Timer(std::function<std::uint64_t()> counts) : counts_(std::move(counts)) {}

void Timer::InitTimer() {
  overhead_ = 32767;
  for (int i = 0; i < 1000; ++i) {
    std::uint32_t a = ReadTimer();
    std::uint32_t b = ReadTimer();
    auto d = static_cast<std::int32_t>(b - a);
    // The minimum is kept because an interruption between two readings only lengthens the pair.
    if (d < overhead_) overhead_ = d;
  }
}

double Timer::ElapsedMs(std::uint32_t start, std::uint32_t stop) const {
  // Unsigned subtraction survives a wrap: start 4294967290 and stop 10 give 16 counts at overhead
  // 0.
  std::uint32_t d = stop - (start + static_cast<std::uint32_t>(overhead_));
  return 1000.0 * static_cast<double>(d) / kTimerHz;
}

double Timer::ElapsedMs64(std::uint64_t start, std::uint64_t stop) const {
  std::int64_t d = static_cast<std::int64_t>(stop - start) - overhead_;
  // A difference of 2 with an overhead of 3 counts as no time.
  if (d < 0) d = 0;
  return 1000.0 * static_cast<double>(d) / kTimerHz;
}

std::string ElapsedTimeLine(double ms) {
  std::string value = TrimLeft(TrimRight(RealToText(ms, 10, 2)));
  return Red() + std::string(kMarker) + " Elapsed Time: " + LightRed() + value + Red() +
         " milliseconds...";
}

}  // namespace foundation
