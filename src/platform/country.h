#pragma once
// Country information: date order, separators and the upper-case table that upper-casing,
// dates and numbers follow. On Linux it is a fixed stand-in for what DOS reported at start-up:
// month-day-year, "/" between date parts, ":" in times, "." for decimals, "," for thousands,
// and code page 437's case map for characters 128 to 255.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct CountryInfo {
  int dateOrder = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  char dateSeparator = '/';
  char timeSeparator = ':';
  char decimalSeparator = '.';
  char thousandsSeparator = ',';
  // Entry c is the upper-case form of character c.
  std::array<std::uint8_t, 256> upcase{};
};

inline constexpr int kMonthDayYear = 0;
inline constexpr int kDayMonthYear = 1;
inline constexpr int kYearMonthDay = 2;

// The country information of this run.
const CountryInfo& Country();

// The upper-case table entry for c.
char UpcaseTableChar(char c);
// Every character through the upper-case table.
std::string UpcaseText(std::string_view text);

}  // namespace platform
