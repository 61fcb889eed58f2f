/*
 * Checks the fixed date, time and number formats and the table of capitals, first entry by entry,
 * then through the functions that capitalise a text or a single character.
 */
#include "platform/country.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Country, StandInFormats) {
  const CountryInfo& c = Country();
  EXPECT_EQ(c.dateOrder, kMonthDayYear);
  EXPECT_EQ(c.dateSeparator, '/');
  EXPECT_EQ(c.timeSeparator, ':');
  EXPECT_EQ(c.decimalSeparator, '.');
  EXPECT_EQ(c.thousandsSeparator, ',');
}

TEST(Country, UpcaseTable) {
  const CountryInfo& c = Country();
  for (int ch = 0; ch < 128; ++ch) {
    // Only a to z change below 128: 'a' is 97 and becomes 65, while digits, signs and control
    // codes map to themselves.
    const int want = ch >= 'a' && ch <= 'z' ? ch - 32 : ch;
    EXPECT_EQ(c.upcase[ch], want) << ch;
  }
  // Code page 437: small letters with a capital of their own, and those without.
  const std::pair<int, int> cases[] = {{0x81, 0x9A}, {0x82, 0x45}, {0x84, 0x8E}, {0x86, 0x8F},
                                       {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},
                                       {0x83, 'A'},  {0x98, 'Y'},  {0xA3, 'U'},  {0x8E, 0x8E},
                                       {0xAF, 0xAF}, {0xE1, 0xE1}, {0xFF, 0xFF}};
  for (auto [from, to] : cases) EXPECT_EQ(c.upcase[from], to) << from;
}

TEST(Country, UpcaseText) {
  // The literals are split because a hex escape takes in every hex digit after it, and b, c, B and
  // C are hex digits.
  EXPECT_EQ(UpcaseText("\x84"
                       "bc 1z"),
            "\x8E"
            "BC 1Z");
  EXPECT_EQ(UpcaseText("Graxian\xAF"), "GRAXIAN\xAF");
  EXPECT_EQ(UpcaseText(""), "");
  EXPECT_EQ(UpcaseTableChar('q'), 'Q');
}

}  // namespace
}  // namespace platform
