// Plotting and showing courses, and loading the warp map from the sector file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/tables.h"
#include "navigation/warp_map.h"
#include "universe_fixture.h"

namespace {

using navigation::Navigator;
using navigation::WarpSlots;
using navtest::WarpMapTest;

// "a»b»c" from decimal numbers.
std::string Joined(const std::vector<int>& sectors) {
  std::string t;
  for (int s : sectors) t += (t.empty() ? "" : "\xAF") + std::to_string(s);
  return t;
}

class CoursePlotTest : public WarpMapTest {
 protected:
  // 1 reaches 4 over 2 (slot 1) and over 3 (slot 2); 5 warps to itself; 6 holds a negative
  // slot and one beyond the universe; 7 to 12 is a one-way chain ending in a dead end.
  void SetUp() override {
    WarpMapTest::SetUp();
    const std::vector<WarpSlots> map = {{},  {2, 3}, {4},  {4},  {5, 1}, {5, 6}, {-3, 13, 7},
                                        {8}, {9},    {10}, {11}, {12},   {}};
    nav_.SetSectors(12);
    for (int s = 1; s <= 12; ++s) nav_.SetWarps(s, map[static_cast<std::size_t>(s)]);
  }
};

TEST_F(CoursePlotTest, CoursesTextsAndHops) {
  struct Case {
    const char* what;
    int from, to, bound;
    bool pathCalculations;
    std::vector<int> course;  // empty: none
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
    settings_.EnablePathCalculations = c.pathCalculations;
    nav_.PlotCourse(c.from, c.to, settings_, console_);
    EXPECT_EQ(nav_.CourseHops(), c.hops);
    EXPECT_EQ(nav_.CourseText(), c.course.empty() ? c.text : Joined(c.course));
    EXPECT_EQ(nav_.HasCourse(), !c.course.empty());
    for (int i = 1; i <= navigation::kCourseSize; ++i) {
      const int want =
          i <= static_cast<int>(c.course.size()) ? c.course[static_cast<std::size_t>(i - 1)] : 0;
      ASSERT_EQ(nav_.Course()[static_cast<std::size_t>(i)], want) << "position " << i;
    }
  }
}

TEST_F(CoursePlotTest, ALongCourseKeepsEverySectorWhileItsTextStopsAt255Characters) {
  // 1 -> 1000 -> 1001 -> ... -> 1100 in a universe of 5000 sectors.
  nav_.SetSectors(5000);
  nav_.SetWarps(1, {1000});
  for (int s = 1000; s < 1100; ++s) nav_.SetWarps(s, {static_cast<std::int16_t>(s + 1)});
  nav_.PlotCourse(1, 1100, settings_, console_);
  ASSERT_EQ(nav_.CourseHops(), 101);
  std::vector<int> all = {1};
  for (int s = 1000; s <= 1100; ++s) all.push_back(s);
  EXPECT_EQ(nav_.CourseText(), Joined(all).substr(0, 255));
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(nav_.Course()[i + 1], all[i]);
}

TEST_F(CoursePlotTest, ShowCourseLinesOnScreenAndInTheLog) {
  int turns2 = 0;  // a ship class that spends 2 turns per warp
  for (int k = 1; k < host::kShipClassCount && turns2 == 0; ++k)
    if (host::ShipClassTable()[static_cast<std::size_t>(k)].TurnsPerWarp == 2) turns2 = k;
  ASSERT_NE(turns2, 0);
  OpenLog();
  const std::string chain = Joined({4, 5, 6, 7, 8, 9, 10, 11});  // 7 hops
  EXPECT_TRUE(nav_.ShowCourse(4, 11, turns2, settings_, console_));
  EXPECT_TRUE(nav_.ShowCourse(4, 11, 0, settings_, console_));
  EXPECT_FALSE(nav_.ShowCourse(12, 1, 0, settings_, console_));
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
  EXPECT_EQ(screen.substr(0, expected.size()), expected);
  // Only the course lines are logged, in their colours.
  const std::string log = Log();
  EXPECT_NE(log.find(base::Yellow() + chain + "\r\n" + base::Yellow() + chain + "\r\n" +
                     base::BlinkLightRed() + "No path available within 255 hops.\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("shortest"), std::string::npos);
  EXPECT_EQ(log.find("Comput"), std::string::npos);
}

TEST_F(CoursePlotTest, WithoutPathCalculationsShowCourseIsSilent) {
  settings_.EnablePathCalculations = false;
  EXPECT_TRUE(nav_.ShowCourse(12, 1, 3, settings_, console_));
  EXPECT_EQ(nav_.CourseText(), Joined({12, 1}));
  EXPECT_EQ(navtest::ScreenText(console_), std::string(25, '\n'));
  // Nor does it move the cursor of a line being written.
  console_.WriteStatus("Plotting", false, false);
  nav_.PlotCourse(12, 1, settings_, console_);
  EXPECT_TRUE(nav_.ShowCourse(12, 1, 0, settings_, console_));
  EXPECT_EQ(console_.Screen().WhereX(), 9);
}

TEST_F(WarpMapTest, LoadWarpMapReadsEverySectorAndTellsTheOperator) {
  PutUniverse({{}, {2, 3}, {3, -7, 1}, {1, 0, 0, 0, 0, 900}}, {1, 2, 3});
  OpenLog();
  int slices = 0;
  nav_.LoadWarpMap(Files(), console_, [&] { ++slices; });
  console_.CloseLog();
  EXPECT_EQ(slices, 3);
  EXPECT_EQ(nav_.Sectors(), 3);
  EXPECT_EQ(nav_.Warps(2), (WarpSlots{3, -7, 1}));  // kept as read
  EXPECT_EQ(nav_.Warps(3), (WarpSlots{1, 0, 0, 0, 0, 900}));
  EXPECT_EQ(nav_.Warps(4), WarpSlots{});
  const std::string lines =
      "Interlink established with GRAXIAN Navigation system...\n"
      "Sector transit information being downloaded.\n"
      "\n"
      "Transmission complete, ready for warp calculations.\n";
  EXPECT_EQ(navtest::ScreenText(console_).substr(0, lines.size()), lines);
  EXPECT_EQ(Log().find("Interlink"), std::string::npos);
  EXPECT_EQ(Log().find("Transmission"), std::string::npos);
  nav_.PlotCourse(3, 2, settings_, console_);
  EXPECT_EQ(nav_.CourseText(), Joined({3, 1, 2}));
}

TEST_F(WarpMapTest, AUniverseLargerThanTheMapIsRefused) {
  PutUniverse({{}, {2}, {1}}, {1, 2, 2});
  config_.Sectors = 5001;
  std::array<std::uint8_t, host::GameConfigRecord::kSize> c;
  config_.Encode(c);
  navtest::WriteFile(work_ / "tw" / "twcfig.dat", std::string(c.begin(), c.end()));
  OpenLog();
  EXPECT_EQ(navtest::ExitCodeOf([&] { nav_.LoadWarpMap(Files(), console_); }), 1);
  console_.CloseLog();
  EXPECT_NE(Log().find("5001"), std::string::npos);
  EXPECT_NE(Log().find("at most"), std::string::npos);
  EXPECT_EQ(navtest::ScreenText(console_).find("Interlink"), std::string::npos);
  config_.Sectors = 5000;
  EXPECT_EQ(navtest::ExitCodeOf([&] { navigation::CheckUniverseSize(config_, console_); }), -1);
}

}  // namespace
