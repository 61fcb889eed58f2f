/*
 * Supplies the date and time, either from the system at the moment of each call or from a fixed
 * value in an environment variable. ClockFromEnvironment makes the choice, and a value that is set
 * has to pass ParseClockValue, which tests the shape, then the digits, then the calendar.
 */
#include "platform/clock.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform {

DateTime SystemClock::Now() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  DateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  // Whole hundredths, rounded down: 999,999,999 nanoseconds give 99, never 100.
  d.hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
  return d;
}

namespace {

// Digits are tested one by one because from_chars alone would take a minus sign, reading "-5" as a
// number.
bool ParseField(std::string_view text, std::size_t pos, std::size_t len, int& out) {
  if (pos + len > text.size()) return false;
  for (std::size_t i = pos; i < pos + len; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  auto r = std::from_chars(text.data() + pos, text.data() + pos + len, out);
  return r.ec == std::errc();
}

// The month must be 1 to 12, since it indexes the table. 2000 is a leap year, 1900 is not.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<DateTime> ParseClockValue(std::string_view text) {
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
      text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  DateTime d;
  if (!ParseField(text, 0, 4, d.year) || !ParseField(text, 5, 2, d.month) ||
      !ParseField(text, 8, 2, d.day) || !ParseField(text, 11, 2, d.hour) ||
      !ParseField(text, 14, 2, d.minute) || !ParseField(text, 17, 2, d.second)) {
    return std::nullopt;
  }
  // The month's range is tested before DaysInMonth is called, which relies on it.
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 ||
      d.day > DaysInMonth(d.year, d.month) || d.hour > 23 || d.minute > 59 || d.second > 59) {
    return std::nullopt;
  }
  return d;
}

std::unique_ptr<Clock> ClockFromEnvironment() {
  const char* v = std::getenv("GRAXIANS_CLOCK");
  if (v == nullptr) return std::make_unique<SystemClock>();
  auto d = ParseClockValue(v);
  if (!d) {
    std::fprintf(stderr, "GRAXIANS_CLOCK: cannot read \"%s\" (expected YYYY-MM-DDTHH:MM:SS)\n",
                 v);
    return nullptr;
  }
  return std::make_unique<FixedClock>(*d);
}

}  // namespace platform
