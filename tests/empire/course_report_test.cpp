// Courses shown to the operator, and the warp map loaded from the sector file.
#include "empire/course_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/colours.h"
#include "host/records.h"
#include "host/tables.h"
#include "navigation_fixture.h"

namespace {

using navigation::WarpSlots;
using navtest::NavigationTest;

// "a»b»c" from decimal numbers.
std::string Joined(const std::vector<int>& sectors) {
  std::string t;
  // 0xAF is the » of code page 437, written as a single byte.
  for (int s : sectors) t += (t.empty() ? "" : "\xAF") + std::to_string(s);
  return t;
}

class ShowCourseTest : public NavigationTest {
 protected:
  // 4 to 11 is a chain of seven hops (6 also holds a negative slot and one beyond the
  // universe); 12 is a dead end.
  void SetUp() override {
    // Entry 0 is a filler so that the index equals the sector number. Sector 5 also warps to
    // itself, and 4, 1, 2 form a loop, neither of which may lengthen the course or trap the
    // search.
    const std::vector<WarpSlots> map = {{},  {2, 3}, {4},  {4},  {5, 1}, {5, 6}, {-3, 13, 7},
                                        {8}, {9},    {10}, {11}, {12},   {}};
    nav_.SetSectors(12);
    for (int s = 1; s <= 12; ++s) nav_.SetWarps(s, map[static_cast<std::size_t>(s)]);
  }
  navigation::PlottedCourse Show(int from, int to, int shipClass) {
    return empire::ShowCourse(nav_, from, to, shipClass, settings_, console_);
  }
};

// Three calls write to one screen and one log: with a ship class, without one, and with no path.
// The expected texts therefore follow each other in that order.
TEST_F(ShowCourseTest, LinesOnScreenAndInTheLog) {
  int turns2 = 0;  // a ship class that spends 2 turns per warp
  // Searches the ship table instead of fixing a class number. 0 means none found, since the search
  // starts at class 1.
  for (int k = 1; k < host::kShipClassCount && turns2 == 0; ++k)
    if (host::ShipClassTable()[static_cast<std::size_t>(k)].TurnsPerWarp == 2) turns2 = k;
  ASSERT_NE(turns2, 0);
  OpenLog();
  const std::string chain = Joined({4, 5, 6, 7, 8, 9, 10, 11});  // 7 hops
  // 7 hops at 2 turns each give the 14 turns in the heading; class 0 in the next call leaves the
  // turns out.
  EXPECT_TRUE(Show(4, 11, turns2).HasCourse());
  const navigation::PlottedCourse shown = Show(4, 11, 0);
  EXPECT_TRUE(shown.HasCourse());
  EXPECT_EQ(shown.CourseText, chain);
  EXPECT_EQ(shown.CourseHops, 7);
  // Sector 12 has no warps. The heading is still printed, with 255 as the hop count, before the
  // line that says there is no path.
  EXPECT_FALSE(Show(12, 1, 0).HasCourse());
  console_.CloseLog();

  const std::string screen = navtest::ScreenText(console_);
  const std::string expected =
      "Computed.\n"
      "The shortest path (7 hops, 14 turns) from sector 4 to sector 11 is:\n" +
      chain + "\n\n" +
      "Computed.\n"
      "The shortest path (7 hops) from sector 4 to sector 11 is:\n" +
      chain + "\n\n" +
      "Computed.\n"
      "The shortest path (255 hops) from sector 12 to sector 1 is:\n"
      "No path available within 255 hops.\n\n";
  // Compares only the start, because ScreenText also returns the blank rows below.
  EXPECT_EQ(screen.substr(0, expected.size()), expected);
  // Only the course lines are logged, in their colours.
  const std::string log = Log();
  // One search for the joined lines also proves that nothing was logged between them.
  EXPECT_NE(log.find(base::Yellow() + chain + "\r\n" + base::Yellow() + chain + "\r\n" +
                     base::BlinkLightRed() + "No path available within 255 hops.\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("shortest"), std::string::npos);
  EXPECT_EQ(log.find("Comput"), std::string::npos);
}

TEST_F(ShowCourseTest, WithoutPathCalculationsItIsSilent) {
  settings_.EnablePathCalculations = false;
  // With calculations off the course is simply start and target, even though sector 12 has no way
  // out.
  const navigation::PlottedCourse direct = Show(12, 1, 3);
  EXPECT_TRUE(direct.HasCourse());
  EXPECT_EQ(direct.CourseText, Joined({12, 1}));
  // ScreenText ends each of the 25 rows with a newline, so a blank screen is 25 of them.
  EXPECT_EQ(navtest::ScreenText(console_), std::string(25, '\n'));
  // Nor does it move the cursor of a line being written.
  console_.WriteStatus("Plotting", false, false);
  EXPECT_TRUE(Show(12, 1, 0).HasCourse());
  // Columns count from 1, so after the 8 letters of "Plotting" the cursor is in column 9.
  EXPECT_EQ(console_.Screen().WhereX(), 9);
}

TEST_F(NavigationTest, LoadWarpMapReadsEverySectorAndTellsTheOperator) {
  PutUniverse({{}, {2, 3}, {3, -7, 1}, {1, 0, 0, 0, 0, 900}}, {1, 2, 3});
  OpenLog();
  int slices = 0;
  empire::LoadWarpMap(nav_, Files(), console_, [&] { ++slices; });
  console_.CloseLog();
  // The callback runs once for each of the three sectors.
  EXPECT_EQ(slices, 3);
  EXPECT_EQ(nav_.Sectors(), 3);
  EXPECT_EQ(nav_.Warps(2), (WarpSlots{3, -7, 1}));  // kept as read
  EXPECT_EQ(nav_.Warps(3), (WarpSlots{1, 0, 0, 0, 0, 900}));
  // A sector beyond the universe answers with empty slots.
  EXPECT_EQ(nav_.Warps(4), WarpSlots{});
  const std::string lines =
      "Interlink established with GRAXIAN Navigation system...\n"
      "Sector transit information being downloaded.\n"
      "\n"
      "Transmission complete, ready for warp calculations.\n";
  EXPECT_EQ(navtest::ScreenText(console_).substr(0, lines.size()), lines);
  EXPECT_EQ(Log().find("Interlink"), std::string::npos);
  EXPECT_EQ(Log().find("Transmission"), std::string::npos);
  // Sector 3 holds zeros and 900 beside its warp to 1. The plot passes over them and goes 3, 1, 2.
  EXPECT_EQ(navigation::PlotCourse(nav_, 3, 2, true).CourseText, Joined({3, 1, 2}));
}

TEST_F(NavigationTest, AUniverseLargerThanTheMapIsRefused) {
  // Only the configuration claims 5001 sectors; the sector file holds two. The refusal must come
  // from the count, before the first line about the download.
  PutUniverse({{}, {2}, {1}}, {1, 2, 2}, 5001);
  OpenLog();
  EXPECT_EQ(navtest::ExitCodeOf([&] { empire::LoadWarpMap(nav_, Files(), console_); }), 1);
  console_.CloseLog();
  EXPECT_NE(Log().find("5001"), std::string::npos);
  EXPECT_NE(Log().find("at most"), std::string::npos);
  EXPECT_EQ(navtest::ScreenText(console_).find("Interlink"), std::string::npos);
  host::GameConfigRecord config;
  // 5000 is the largest size accepted: the check returns, which ExitCodeOf reports as -1.
  config.Sectors = 5000;
  EXPECT_EQ(navtest::ExitCodeOf([&] { empire::CheckUniverseSize(config, console_); }), -1);
}

}  // namespace
