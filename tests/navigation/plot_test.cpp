// Plotting courses on a warp map set up in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/warp_map.h"

namespace {

using navigation::Navigator;
using navigation::WarpSlots;

// "a»b»c" from decimal numbers.
std::string Joined(const std::vector<int>& sectors) {
  // The separator goes in front of a number only once the text has something in it, so {1, 2, 4}
  // becomes "1\xAF2\xAF4" with none at either end, and an empty list gives an empty text.
  std::string t;
  for (int s : sectors) t += (t.empty() ? "" : "\xAF") + std::to_string(s);
  return t;
}

class CoursePlotTest : public ::testing::Test {
 protected:
  // 1 reaches 4 over 2 (slot 1) and over 3 (slot 2); 5 warps to itself; 6 holds a negative
  // slot and one beyond the universe; 7 to 12 is a one-way chain ending in a dead end.
  void SetUp() override {
    // Entry 0 is a placeholder that makes the index equal the sector number; the loop below starts
    // at 1 and never loads it.
    const std::vector<WarpSlots> map = {{},  {2, 3}, {4},  {4},  {5, 1}, {5, 6}, {-3, 13, 7},
                                        {8}, {9},    {10}, {11}, {12},   {}};
    nav_.SetSectors(12);
    for (int s = 1; s <= 12; ++s) nav_.SetWarps(s, map[static_cast<std::size_t>(s)]);
  }
  Navigator nav_;
};

TEST_F(CoursePlotTest, CoursesTextsAndHops) {
  struct Case {
    const char* what;
    int from, to, bound;
    bool pathCalculations;
    std::vector<int> course;  // empty: none
    // One less than the size of the course when there is one; without a course it is the bound
    // itself, so bound 9 expects 9 and not 0.
    int hops;
    std::string text;
  };
  const std::string none255 = "No path available within 255 hops.";
  const Case cases[] = {
      {"adjacent", 1, 2, 255, true, {1, 2}, 1, ""},
      {"two equal courses: the lower slot wins", 1, 4, 255, true, {1, 2, 4}, 2, ""},
      {"to itself over its own warp", 5, 5, 255, true, {5, 5}, 1, ""},
      {"to itself: the shortest way round", 1, 1, 255, true, {1, 2, 4, 1}, 3, ""},
      {"damaged slots are empty", 6, 7, 255, true, {6, 7}, 1, ""},
      {"long course within the bound",
       1,
       12,
       10,
       true,
       {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       10,
       ""},
      {"destination beyond the bound", 1, 12, 9, true, {}, 9, "No path available within 9 hops."},
      {"unreachable", 12, 1, 255, true, {}, 255, none255},
      {"sector 0 is no destination", 1, 0, 255, true, {}, 255, none255},
      {"sector beyond the universe", 1, 13, 255, true, {}, 255, none255},
      {"start outside the universe", 0, 1, 255, true, {}, 255, none255},
      {"negative start", -1, 1, 255, true, {}, 255, none255},
      {"path calculations off", 12, 1, 255, false, {12, 1}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nav_.SetMaxCourseLength(c.bound);
    const navigation::PlottedCourse plot =
        navigation::PlotCourse(nav_, c.from, c.to, c.pathCalculations);
    EXPECT_EQ(plot.CourseHops, c.hops);
    // The table's text is used only where no course is expected; otherwise the wanted text is
    // built from the course, which is why those rows leave it blank.
    EXPECT_EQ(plot.CourseText, c.course.empty() ? c.text : Joined(c.course));
    EXPECT_EQ(plot.HasCourse(), !c.course.empty());
    // The search alone: the same course, or nothing.
    const auto found = nav_.FindCourse(c.from, c.to);
    // With path calculations off the plot is simply 12, 1 in one hop, but the search has no such
    // switch: 12 is a dead end, so it must still find nothing.
    EXPECT_EQ(found.has_value(), c.pathCalculations && !c.course.empty());
    // Positions count from 1 while the expected list counts from 0. The loop runs on past the
    // course to the end of the array, where each entry must be 0: for {1, 2, 4} that is position 4
    // onward.
    for (int i = 1; i <= navigation::kCourseSize; ++i) {
      const int want =
          i <= static_cast<int>(c.course.size()) ? c.course[static_cast<std::size_t>(i - 1)] : 0;
      ASSERT_EQ(plot.Course[static_cast<std::size_t>(i)], want) << "position " << i;
      if (found) {
        ASSERT_EQ(found->sectors[static_cast<std::size_t>(i)], want) << "position " << i;
      }
    }
    if (found) {
      EXPECT_EQ(found->hops, c.hops);
    }
  }
}

TEST_F(CoursePlotTest, ALongCourseKeepsEverySectorWhileItsTextStopsAt255Characters) {
  // 1 -> 1000 -> 1001 -> ... -> 1100 in a universe of 5000 sectors.
  nav_.SetSectors(5000);
  // This replaces the fixture's warps to 2 and 3, so the chain is the one way out of sector 1. No
  // bound is set either, so the course has to fit the one a new Navigator starts with.
  nav_.SetWarps(1, {1000});
  for (int s = 1000; s < 1100; ++s) nav_.SetWarps(s, {static_cast<std::int16_t>(s + 1)});
  const navigation::PlottedCourse plot = navigation::PlotCourse(nav_, 1, 1100, true);
  // One hop to 1000 and a hundred more to 1100.
  ASSERT_EQ(plot.CourseHops, 101);
  std::vector<int> all = {1};
  for (int s = 1000; s <= 1100; ++s) all.push_back(s);
  // The whole text would be 1 + 101 * 5 = 506 characters. The cut falls inside a number: 1049 ends
  // at character 251, then come the separator and "105" of 1050.
  EXPECT_EQ(plot.CourseText, Joined(all).substr(0, 255));
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(plot.Course[i + 1], all[i]);
}

}  // namespace
