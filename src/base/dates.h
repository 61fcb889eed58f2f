#pragma once
// Dates as day numbers (1 January of year 1 is day 1), date and clock texts, weekdays and the
// time text, after the country's date order and separators.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/country.h"

namespace base {

// Where the two-digit day, the two-digit month and the four-digit year stand (from 1) in an
// eight-character date text, the century used for two-digit years, and the separators.
struct DateFormat {
  int dayAt = 3;
  int monthAt = 1;
  int yearAt = 5;
  std::string century = "20";
  char timeSeparator = ':';
  char decimalSeparator = '.';
};

// The positions and separators of `country`, the century from today's date of `clock`.
DateFormat MakeDateFormat(const platform::CountryInfo& country, const platform::Clock& clock);
// The format every helper below uses unless it is given one. Until SetUpDates runs it is
// the stand-in country's with century "20".
const DateFormat& CurrentDateFormat();
void SetDateFormat(const DateFormat& format);
// Start-up: SetDateFormat(MakeDateFormat(platform::Country(), clock)).
void SetUpDates(const platform::Clock& clock);

bool IsLeapYear(int year);

struct CalendarDate {
  int day = 1;
  int month = 1;
  int year = 1;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Today's date as eight digits in the country order (MMDDYYYY for month-day-year).
std::string TodayText(const platform::Clock& clock, const DateFormat& format = CurrentDateFormat());
// The day number of a date text in the country order; a six-character text (two-digit year)
// takes the format's century.
std::int32_t DayNumber(std::string_view dateText, const DateFormat& format = CurrentDateFormat());
CalendarDate DateOfDayNumber(std::int32_t n);
// 1 Sunday, 2 Monday, ... 7 Saturday.
int WeekDay(std::int32_t n);

// The time of day as HHMMSShh.
std::string ClockText(const platform::Clock& clock);

// Flags of TimeText.
inline constexpr int kTimeHours = 0x01;
inline constexpr int kTimeMinutes = 0x02;
inline constexpr int kTimeSeconds = 0x04;
inline constexpr int kTimeHundredths = 0x08;
inline constexpr int kTimeSuffix = 0x10;  // " am" / " pm"
inline constexpr int kTime12Hour = 0x20;
// A time text of at most 14 characters from a ClockText.
std::string TimeText(int flags, std::string_view clockText,
                     const DateFormat& format = CurrentDateFormat());

}  // namespace base
