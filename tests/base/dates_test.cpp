/*
 * Checks the date and time helpers against fixed calendar facts: day numbers that count from 1
 * January of year 1, weekdays that start at 1 for Sunday, date texts in three field orders, and
 * clock texts built by flag bits. The builders at the top make the texts and clock values the
 * tests feed in. Formats are passed explicitly, except in StandInCountryAndStartUp, which changes
 * the shared current format and must put the old one back.
 */
#include "base/dates.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "platform/country.h"

namespace base {
namespace {

std::string Two(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}
// Year 2 becomes "0002". The full width matters because fields are read by position and a
// six-character text is taken as a year without its century.
std::string Four(int v) {
  std::string s = std::to_string(v);
  while (s.size() < 4) s = "0" + s;
  return s;
}
// The month must be 1 to 12, as it indexes the table unchecked. February relies on IsLeapYear,
// itself under test, so year 100 gets 28 days here.
int DaysIn(int month, int year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

platform::DateTime When(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int hs = 0) {
  platform::DateTime t;
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  t.second = s;
  t.hundredths = hs;
  return t;
}

DateFormat MonthDayYear() {
  return DateFormat{};
}

TEST(Dates, LeapYears) {
  EXPECT_TRUE(IsLeapYear(1996));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(1995));
  EXPECT_TRUE(IsLeapYear(4));
}

TEST(Dates, DayNumbersAndWeekdays) {
  const DateFormat f = MonthDayYear();
  EXPECT_EQ(DayNumber("01010001", f), 1);
  EXPECT_EQ(WeekDay(DayNumber("01011995", f)), 1);  // a Sunday
  EXPECT_EQ(WeekDay(DayNumber("12222026", f)), 3);  // a Tuesday
  // 28 February to 1 March is two days in leap year 1996 and one in 1995.
  EXPECT_EQ(DayNumber("03011996", f) - DayNumber("02281996", f), 2);
  EXPECT_EQ(DayNumber("03011995", f) - DayNumber("02281995", f), 1);
  // Day 0 is taken as day 1; blanks read as zeros.
  EXPECT_EQ(DayNumber("01001995", f), DayNumber("01011995", f));
  EXPECT_EQ(DayNumber(" 1 11995", f), DayNumber("01011995", f));
  // A six-character text takes the century; trailing blanks are ignored.
  DateFormat nineteen = f;
  nineteen.century = "19";
  EXPECT_EQ(DayNumber("010195", nineteen), DayNumber("01011995", f));
  EXPECT_EQ(DayNumber("010195    ", nineteen), DayNumber("01011995", f));
  EXPECT_EQ(DayNumber("01011995  xx", f), DayNumber("01011995", f));  // cut to 10
  // Weekdays have no 0: day 7 stays 7 and day 8 wraps to 1.
  EXPECT_EQ(WeekDay(7), 7);
  EXPECT_EQ(WeekDay(8), 1);
}

TEST(Dates, DayNumberRoundTripsOverTheHostGamesYears) {
  const DateFormat f = MonthDayYear();
  std::int32_t previous = 0;
  for (int y = 2; y <= 149; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= DaysIn(m, y); ++d) {
        const std::string text = Two(m) + Two(d) + Four(y);
        const std::int32_t n = DayNumber(text, f);
        // Consecutive days count up by one, except that the 365.25-day year gives year 100
        // the leap day the calendar does not have: 1 January 101 is two after 31 December 100.
        if (previous != 0) {
          ASSERT_EQ(n, previous + (y == 101 && m == 1 && d == 1 ? 2 : 1)) << text;
        }
        previous = n;
        const CalendarDate back = DateOfDayNumber(n);
        // The day number skipped after year 100 is never passed to DateOfDayNumber, so its result
        // is left open here.
        ASSERT_EQ(back, (CalendarDate{d, m, y})) << text;
      }
    }
  }
}

TEST(Dates, OtherCountryOrders) {
  platform::CountryInfo dmy = platform::Country();
  dmy.dateOrder = platform::kDayMonthYear;
  platform::CountryInfo ymd = platform::Country();
  ymd.dateOrder = platform::kYearMonthDay;
  platform::FixedClock clock(When(2026, 12, 22));
  const DateFormat fd = MakeDateFormat(dmy, clock);
  const DateFormat fy = MakeDateFormat(ymd, clock);
  EXPECT_EQ(TodayText(clock, fd), "22122026");
  EXPECT_EQ(TodayText(clock, fy), "20261222");
  EXPECT_EQ(fd.century, "20");
  EXPECT_EQ(fy.century, "20");
  const std::int32_t n = DayNumber("12222026", MonthDayYear());
  EXPECT_EQ(DayNumber("22122026", fd), n);
  EXPECT_EQ(DayNumber("20261222", fy), n);
  // Six characters take the century from the clock's year: 2026 gives "20", so "221226" is 22
  // December 2026.
  EXPECT_EQ(DayNumber("221226", fd), n);
  EXPECT_EQ(DayNumber("261222", fy), n);
}

TEST(Dates, StandInCountryAndStartUp) {
  platform::FixedClock clock(When(1999, 7, 4, 13, 5, 45, 99));
  const DateFormat f = MakeDateFormat(platform::Country(), clock);
  EXPECT_EQ(f.monthAt, 1);
  EXPECT_EQ(f.dayAt, 3);
  EXPECT_EQ(f.yearAt, 5);
  EXPECT_EQ(f.century, "19");
  EXPECT_EQ(TodayText(clock, f), "07041999");
  EXPECT_EQ(ClockText(clock), "13054599");
  // The one-argument DayNumber below reads the current format, which other tests in this process
  // share, hence the save and restore.
  const DateFormat saved = CurrentDateFormat();
  SetUpDates(clock);
  EXPECT_EQ(CurrentDateFormat().century, "19");
  EXPECT_EQ(DayNumber("070499"), DayNumber("07041999"));
  SetDateFormat(saved);
}

TEST(Dates, TimeText) {
  const DateFormat f = MonthDayYear();
  struct Case {
    int flags;
    const char* clock;
    const char* text;
  };
  // The rows show the bits: 1 hour, 2 minutes, 4 seconds, 8 hundredths, 0x10 am/pm, 0x20 the
  // 12-hour clock. So 0x37 turns 13 into " 1" with "pm", while 0x17 keeps 13.
  const Case cases[] = {
      {0x37, "13054599", " 1:05:45 pm"},
      {0x17, "13054599", "13:05:45 pm"},
      {0x1F, "00000001", " 0:00:00.01 am"},
      {0x37, "12000000", "12:00:00 pm"},
      {0x37, "23595900", "11:59:59 pm"},
      {0x21, "12000000", "12"},
      {0x06, "13054599", "05:45"},  // a leading separator is removed
      {0x08, "13054599", "99"},
      {0x10, "11000000", " am"},
      {0x00, "13054599", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeText(c.flags, c.clock, f), c.text) << c.flags;
  DateFormat dots = f;
  dots.timeSeparator = '.';
  dots.decimalSeparator = ',';
  // The decimal separator stands only before the hundredths; the other parts take the time
  // separator.
  EXPECT_EQ(TimeText(0x0F, "13054599", dots), "13.05.45,99");
  EXPECT_EQ(TimeText(0x0C, "13054599", dots), "45,99");
}

}  // namespace
}  // namespace base
