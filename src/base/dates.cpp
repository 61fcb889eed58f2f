/*
 * Converts between date texts, day numbers and calendar dates, and lays out the time of day. One
 * shared DateFormat supplies field positions, century and separators, and SetUpDates replaces it
 * from the country and the clock. DayNumber and DateOfDayNumber use the same constants in opposite
 * directions, so changing them in one means changing them in the other. ClockText produces the
 * fixed eight digits that TimeText cuts apart.
 */
#include "base/dates.h"

#include <cmath>

#include "base/text.h"

namespace base {

namespace {

// Built on first use, so the defaults are there even before SetUpDates; a reference handed out by
// CurrentDateFormat sees later changes.
DateFormat& Current() {
  static DateFormat format;
  return format;
}

std::string TwoDigits(int v) {
  std::string s = IntToText(v, 2);
  for (char& c : s) {
    if (c == ' ') c = '0';
  }
  return s;
}

// Pascal's Copy: characters from position `at` (from 1), fewer at the end of the text.
std::string_view CopyAt(std::string_view s, int at, int count) {
  // The bound is checked first because substr throws when the start lies beyond the end.
  if (at < 1 || static_cast<std::size_t>(at) > s.size()) return {};
  return s.substr(static_cast<std::size_t>(at - 1), static_cast<std::size_t>(count));
}

// Int(): the whole part of a real, as a real.
double Int(double x) {
  return std::trunc(x);
}

}  // namespace

DateFormat MakeDateFormat(const platform::CountryInfo& country, const platform::Clock& clock) {
  DateFormat f;
  switch (country.dateOrder) {
    case platform::kDayMonthYear:
      f.dayAt = 1;
      f.monthAt = 3;
      f.yearAt = 5;
      break;
    case platform::kYearMonthDay:
      f.dayAt = 7;
      f.monthAt = 5;
      f.yearAt = 1;
      break;
    default:
      f.dayAt = 3;
      f.monthAt = 1;
      f.yearAt = 5;
      break;
  }
  f.timeSeparator = country.timeSeparator;
  f.decimalSeparator = country.decimalSeparator;
  // The positions must be set by now: TodayText places the year by them, and its first two digits
  // become the century.
  const std::string today = TodayText(clock, f);
  f.century = std::string(CopyAt(today, f.yearAt, 2));
  return f;
}

const DateFormat& CurrentDateFormat() {
  return Current();
}

void SetDateFormat(const DateFormat& format) {
  Current() = format;
}

void SetUpDates(const platform::Clock& clock) {
  SetDateFormat(MakeDateFormat(platform::Country(), clock));
}

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::string TodayText(const platform::Clock& clock, const DateFormat& format) {
  const platform::DateTime now = clock.Now();
  std::string text(8, '0');
  auto put = [&](int at, const std::string& part) {
    for (std::size_t i = 0; i < part.size(); ++i) {
      const std::size_t k = static_cast<std::size_t>(at - 1) + i;
      // Digits that a format would place past the eighth character are dropped.
      if (k < text.size()) text[k] = part[i];
    }
  };
  std::string year = IntToText(now.year % 10000, 4);
  for (char& c : year) {
    if (c == ' ') c = '0';
  }
  put(format.dayAt, TwoDigits(now.day % 100));
  put(format.monthAt, TwoDigits(now.month % 100));
  put(format.yearAt, year);
  return text;
}

// With month-day-year order, 12252026 gives 25 + 366 + 739601, less 2 for a common year after
// February: 739990.
std::int32_t DayNumber(std::string_view dateText, const DateFormat& format) {
  std::string s(dateText.substr(0, 10));
  while (s.size() > 6 && s.back() == ' ') s.pop_back();
  // A short text gets the century in front of its year: 122526 becomes 12252026 when yearAt is 5.
  if (s.size() <= 6) {
    const std::size_t at = static_cast<std::size_t>(format.yearAt - 1);
    s.insert(at < s.size() ? at : s.size(), format.century);
  }
  for (char& c : s) {
    if (c == ' ') c = '0';
  }
  std::int32_t day = TextToLong(CopyAt(s, format.dayAt, 2));
  // A zero or unreadable day counts as the first of the month.
  if (day == 0) day = 1;
  const std::int32_t month = TextToLong(CopyAt(s, format.monthAt, 2));
  const std::int32_t year = TextToLong(CopyAt(s, format.yearAt, 4));
  double n = std::trunc(day + Int(30.57 * month) + Int(365.25 * year - 395.25));
  // The 30.57 step treats February as 30 days long, so later months give back one day in a leap
  // year and two otherwise.
  if (month > 2) {
    n -= 1;
    if (!IsLeapYear(year)) n -= 1;
  }
  return static_cast<std::int32_t>(n);
}

CalendarDate DateOfDayNumber(std::int32_t n) {
  CalendarDate d;
  // Dividing by slightly more than a year's length can give the previous year early in January;
  // the month test below corrects that.
  int year = static_cast<int>(std::trunc(n / 365.26)) + 1;
  double r = n - Int(365.25 * year - 395.25);
  const int c = IsLeapYear(year) ? 1 : 2;
  // Puts back the days DayNumber took off after February, so that 30.57 divides evenly into months
  // again. For 739990, r is 389, becomes 391, and yields month 12, day 25.
  if (r > 91 - c) r += c;
  int month = static_cast<int>(std::trunc(r / 30.57));
  const int day = static_cast<int>(std::trunc(r - Int(30.57 * month)));
  // 1 January 2027 is 739997: the year comes out as 2026 and r as 398, which is month 13, day 1,
  // and is carried into the next year.
  if (month > 12) {
    month = 1;
    year += 1;
  }
  d.day = day;
  d.month = month;
  d.year = year;
  return d;
}

int WeekDay(std::int32_t n) {
  // Widened to 64 bits so that subtracting 1 cannot overflow; day 1 is a Sunday.
  return static_cast<int>((static_cast<std::int64_t>(n) - 1) % 7) + 1;
}

std::string ClockText(const platform::Clock& clock) {
  const platform::DateTime now = clock.Now();
  return TwoDigits(now.hour % 100) + TwoDigits(now.minute % 100) + TwoDigits(now.second % 100) +
         TwoDigits(now.hundredths % 100);
}

std::string TimeText(int flags, std::string_view clockText, const DateFormat& format) {
  std::int32_t hour = TextToLong(CopyAt(clockText, 1, 2));
  // Chosen before the 12-hour step changes the hour, or 13 would become 1 and read as morning.
  const std::string suffix = hour < 12 ? " am" : " pm";
  // 13 gives 0 + 1 = 1 and 23 gives 10 + 1 = 11; hours up to 12 stay as they are.
  if ((flags & kTime12Hour) != 0 && hour > 12) hour = (hour % 13) + 1;
  std::string text;
  if ((flags & kTimeHours) != 0) text += IntToText(hour, 2);
  if ((flags & kTimeMinutes) != 0)
    text += format.timeSeparator + std::string(CopyAt(clockText, 3, 2));
  if ((flags & kTimeSeconds) != 0)
    text += format.timeSeparator + std::string(CopyAt(clockText, 5, 2));
  if ((flags & kTimeHundredths) != 0) {
    text += format.decimalSeparator + std::string(CopyAt(clockText, 7, 2));
  }
  if ((flags & kTimeSuffix) != 0) text += suffix;
  // Minutes, seconds and hundredths each bring their separator in front, so a text without hours
  // would start with one: ":30:00" becomes "30:00".
  if (!text.empty() && (text[0] == format.decimalSeparator || text[0] == format.timeSeparator)) {
    text.erase(0, 1);
  }
  return text;
}

}  // namespace base
