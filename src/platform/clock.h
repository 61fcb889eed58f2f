#pragma once
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

struct DateTime {
  int year = 1980;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// The wall clock every program reads (date and time of day).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
};

class SystemClock : public Clock {
 public:
  DateTime Now() const override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime at) : at_(at) {}
  DateTime Now() const override { return at_; }
  void Set(DateTime at) { at_ = at; }

 private:
  DateTime at_;
};

// "YYYY-MM-DDTHH:MM:SS" with a real calendar date; nullopt otherwise.
std::optional<DateTime> ParseClockValue(std::string_view text);

// GRAXIANS_CLOCK when set (a fixed clock), else the system clock. An unreadable value
// is reported on stderr and yields nullptr.
std::unique_ptr<Clock> ClockFromEnvironment();

}  // namespace platform
