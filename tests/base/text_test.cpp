/*
 * Checks the text helpers against fixed inputs and expected results, mostly edge cases: fields too
 * narrow, numbers out of range, bits outside a byte, names in the wrong case. Such input is
 * expected to give a defined fallback, not an error. Only the file look-up touches the disk,
 * mostly inside a temporary directory.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace base {
namespace {

TEST(Text, BlanksPaddingAndCentring) {
  EXPECT_EQ(Replicate('-', 3), "---");
  EXPECT_EQ(Replicate('-', 0), "");
  EXPECT_EQ(Replicate('-', -4), "");
  EXPECT_EQ(RemoveBlanks(" a b  c "), "abc");
  EXPECT_EQ(TrimRight("  ab  "), "  ab");
  EXPECT_EQ(TrimLeft("  ab  "), "ab  ");
  EXPECT_EQ(TrimRight("   "), "");
  EXPECT_EQ(PadText("ab", 5, true), "ab   ");
  EXPECT_EQ(PadText("ab", 5, false), "   ab");
  // A text wider than its field comes back whole: the width is a minimum and does not cut.
  EXPECT_EQ(PadText("abcdef", 5, true), "abcdef");
  // Five blanks to share: the odd one goes to the right, so 2 before and 3 after.
  EXPECT_EQ(CentreText("abc", 8), "  abc   ");
  EXPECT_EQ(CentreText("abc", 9), "   abc   ");
  EXPECT_EQ(CentreText("abcdefgh", 8), "abcdefgh");
}

TEST(Text, IntToText) {
  EXPECT_EQ(IntToText(42, 0), "42");
  EXPECT_EQ(IntToText(-5, 4), "  -5");
  EXPECT_EQ(IntToText(123456, 3), "123456");
  // INT32_MIN has no positive counterpart in 32 bits, so a conversion that negates first would
  // fail here.
  EXPECT_EQ(IntToText(INT32_MIN, 12), " -2147483648");
}

TEST(Text, TextToLong) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // Blanks are dropped even between sign and digits. What remains must be wholly a decimal number
  // within 32 bits, else the result is 0, so a caller cannot tell bad text from a real zero.
  const Case cases[] = {
      {" 1 2 ", 12},
      {"12a", 0},
      {"", 0},
      {"   ", 0},
      {"-17", -17},
      {"+17", 17},
      {"- 1 7", -17},
      {"-", 0},
      {"0x10", 0},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
      {"1.5", 0},
      {"007", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToLong(c.text), c.value) << '"' << c.text << '"';
}

TEST(Text, GroupThousands) {
  struct Case {
    const char* text;
    const char* grouped;
  };
  // Commas use up leading blanks first: the two blanks before 1234567.89 make room for its two
  // commas, while 1000 without blanks grows by one character.
  const Case cases[] = {
      {"999", "999"},           {"1000", "1,000"},       {"-1000", "-1,000"},
      {"1234567", "1,234,567"}, {"-123456", "-123,456"}, {"  1234567.89", "1,234,567.89"},
      {"   1000", "  1,000"},  // a right-aligned text keeps its width
      {"1000.5", "1,000.5"},    {"100.25", "100.25"},    {"", ""},
      {"abc", "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupThousands(c.text), c.grouped) << c.text;
}

TEST(Text, RealToText) {
  struct Case {
    double x;
    int width, decimals;
    const char* text;
  };
  // Rounding comes before grouping and sign: 999.999 becomes 1000.00 and gains a comma, -0.001
  // becomes zero and loses its minus. The width counts the comma.
  const Case cases[] = {
      {1234.5, 10, 2, "  1,234.50"},
      {0.0, 0, 2, "0.00"},
      {0.125, 0, 2, "0.13"},  // exact half: away from zero
      {-0.125, 0, 2, "-0.13"},
      {2.5, 0, 0, "3"},
      {999.999, 0, 2, "1,000.00"},
      {-1234567.0, 0, 0, "-1,234,567"},
      {1.0, 0, 30, "1.000000000000000000000000"},  // at most 24 decimals
      {300.0, 8, 1, "   300.0"},
      {-0.001, 0, 2, "0.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealToText(c.x, c.width, c.decimals), c.text) << c.x << " " << c.decimals;
  }
}

TEST(Text, Bits) {
  std::uint8_t b = 0;
  SetBit(b, 0);
  SetBit(b, 7);
  EXPECT_EQ(b, 0x81);
  EXPECT_TRUE(TestBit(b, 7));
  EXPECT_FALSE(TestBit(b, 6));
  ClearBit(b, 7);
  EXPECT_EQ(b, 0x01);
  SetBit(b, 8);  // outside the byte: nothing
  SetBit(b, -1);
  EXPECT_EQ(b, 0x01);
  EXPECT_FALSE(TestBit(0xFF, 8));
}

TEST(Text, FileExists) {
  namespace fs = std::filesystem;
  const fixture::TempDir temp;
  const fs::path& dir = temp.Path();
  fs::create_directories(dir / "SUB");
  std::ofstream(dir / "GRAXIANS.UI") << "x";
  std::ofstream(dir / "SUB" / "twcfig.dat") << "x";
  EXPECT_TRUE(FileExists(dir, "GRAXIANS.UI"));
  EXPECT_TRUE(FileExists(dir, "graxians.ui"));
  EXPECT_TRUE(FileExists(dir, " GRAX IANS.UI "));  // blanks removed
  EXPECT_TRUE(FileExists(dir, "sub/TWCFIG.DAT"));
  EXPECT_TRUE(FileExists(dir, "SUB\\TWCFIG.DAT"));
  // An absolute name stands on its own (one short enough for the name's 79 characters
  // whatever TMPDIR is).
  EXPECT_TRUE(FileExists(fs::path("/nonexistent"), "/etc/passwd"));
  EXPECT_FALSE(FileExists(dir, "GRAXIANS.DAT"));
  EXPECT_FALSE(FileExists(dir, "SUB"));  // a directory is not a file
  EXPECT_FALSE(FileExists(dir, ""));
  EXPECT_FALSE(FileExists(dir, "   "));
  EXPECT_FALSE(FileExists(dir, "NOSUCH/GRAXIANS.UI"));
  // The name is cut to 79 characters before the look-up.
  const std::string longName = std::string(68, 'A') + ".TXT";  // 72 characters
  std::ofstream(dir / longName) << "x";
  // 72 characters and 7 blanks fill the 79, so IGNORED falls off. Removing the blanks before the
  // cut would leave 72 + 7 = 79 characters, IGNORED included, and miss the file.
  EXPECT_TRUE(FileExists(dir, longName + std::string(7, ' ') + "IGNORED"));
  EXPECT_FALSE(FileExists(dir, longName + "XXXXXXX" + "IGNORED"));
}

}  // namespace
}  // namespace base
