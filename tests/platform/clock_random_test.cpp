/*
 * Checks the parsers that turn text into a clock stamp or a random seed, then the repeatability
 * and range of the seeded generator. Both parsers answer with an optional that is empty for
 * refused text.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/clock.h"
#include "platform/random.h"

namespace {

TEST(ClockValue, ReadsAValidStamp) {
  auto d = platform::ParseClockValue("2026-12-22T13:07:09");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->year, 2026);
  EXPECT_EQ(d->month, 12);
  EXPECT_EQ(d->day, 22);
  EXPECT_EQ(d->hour, 13);
  EXPECT_EQ(d->minute, 7);
  EXPECT_EQ(d->second, 9);
}

TEST(ClockValue, RefusesMalformedOrImpossibleStamps) {
  for (const char* bad : {"", "2026-12-22", "2026-12-22 13:07:09", "2026-13-01T00:00:00",
                          "2026-02-29T00:00:00", "2026-12-22T24:00:00", "2026-1a-22T00:00:00",
                          "2026-12-22T13:07:09Z"}) {
    EXPECT_FALSE(platform::ParseClockValue(bad).has_value()) << bad;
  }
  // The counterpart of the refused 2026-02-29: 2024 is a leap year, so the day limit has to depend
  // on the year as well as the month.
  EXPECT_TRUE(platform::ParseClockValue("2024-02-29T23:59:59").has_value());
}

TEST(RandomSource, SameSeedSameDrawsAndWithinRange) {
  platform::Random a(42), b(42), c(43);
  bool differs = false;
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // Each round draws once from each generator; an extra draw from one would put a and b out of
    // step.
    int x = a(6);
    EXPECT_EQ(x, b(6));
    if (x != c(6)) differs = true;
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 6);
    seen.insert(x);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(seen.size(), 6u);
  // Ranges 0 and 1 both give 0.
  EXPECT_EQ(a(0), 0);
  EXPECT_EQ(a(1), 0);
}

TEST(SeedValue, AcceptsOnlyWholeNumbers) {
  EXPECT_EQ(platform::ParseSeedValue("123"), 123u);
  EXPECT_FALSE(platform::ParseSeedValue("").has_value());
  EXPECT_FALSE(platform::ParseSeedValue("12x").has_value());
  EXPECT_FALSE(platform::ParseSeedValue("-1").has_value());
}

}  // namespace
