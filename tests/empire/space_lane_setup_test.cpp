// The space lanes as the programs prepare them, and their three files.
#include "empire/space_lane_setup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/colours.h"
#include "base/text.h"
#include "navigation/space_lanes.h"
#include "navigation_fixture.h"
#include "platform/keyboard.h"
#include "support/lines.h"

namespace {

using empire::CheckSpecialPortFile;
using empire::ComputeSpaceLanes;
using empire::LaneContext;
using empire::LoadSpaceLanes;
using fixture::CrLfText;
using navigation::SpaceLanes;
using navigation::WarpSlots;

class SpaceLanesTest : public navtest::NavigationTest {
 protected:
  // A ring of two-way warps: 1-2-4 and 1-3-4 side by side, then the line 4-5-6-7-8-9-10.
  // The courses between 1 and the ports 5, 8 and 10 run over 1, 2, 4, 6, 7 and 9.
  void SetUp() override { PutUniverse(Ring(), {5, 8, 10}); }
  static std::vector<WarpSlots> Ring() {
    return {{}, {2, 3}, {1, 4}, {1, 4}, {2, 3, 5}, {4, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 10}, {9}};
  }
  LaneContext Context(platform::Keyboard& keyboard) {
    return LaneContext{nav_, lanes_, Files(), settings_, console_, keyboard, work_};
  }
  // Everything the console showed, line by line.
  std::string Shown() { return plain_.Text(); }

  const std::string ringLanes_ = CrLfText({"1", "2", "4", "6", "7", "9"});
  const std::string ringPorts_ = CrLfText({"   5", "   8", "  10"});
  SpaceLanes lanes_;
};

TEST_F(SpaceLanesTest, FirstComputationAsksForTheBoundAndWritesTheThreeFiles) {
  platform::ScriptedKeyboard keys;
  keys.PushBytes("\r");
  settings_.EnablePathCalculations = false;
  OpenLog();
  auto ctx = Context(keys);
  EXPECT_TRUE(LoadSpaceLanes(ctx));
  console_.CloseLog();

  EXPECT_TRUE(settings_.EnablePathCalculations);
  EXPECT_EQ(File("FEDSPACE.DAT"), ringLanes_);
  EXPECT_EQ(File("0&9PORTS.DAT"), ringPorts_);
  EXPECT_EQ(File("MAXHOPS.DAT"), "255\r\n");
  EXPECT_EQ(nav_.MaxCourseLength(), 255);
  EXPECT_EQ(lanes_.SpaceLaneCount(), 6);
  for (int s = 1; s <= 10; ++s)
    EXPECT_EQ(lanes_.IsSpaceLane(s), s == 1 || s == 2 || s == 4 || s == 6 || s == 7 || s == 9) << s;

  const std::string log = Log();
  for (const char* logged :
       {"Finding the major space lanes...", "Writing Port Data File (", "Writing Hops Data File (",
        "5\xAF"
        "6\xAF"
        "7\xAF"
        "8"})
    EXPECT_NE(log.find(logged), std::string::npos) << logged;
  for (const char* screenOnly :
       {"Removing", "Sorting", "Spacelanes Data File", "Maximum Course", "BIGBANG", "Interlink"})
    EXPECT_EQ(log.find(screenOnly), std::string::npos) << screenOnly;
}

// Keys given in advance; the screen as it stood when the first key was asked for.
class WatchingKeyboard : public platform::ScriptedKeyboard {
 public:
  explicit WatchingKeyboard(const foundation::Console& console) : console_(console) {}
  std::string seen;

 protected:
  bool NextKey(platform::KeyEvent& event) override {
    if (seen.empty()) seen = navtest::ScreenText(console_);
    return ScriptedKeyboard::NextKey(event);
  }

 private:
  const foundation::Console& console_;
};

TEST_F(SpaceLanesTest, ThePromptAndItsAnswers) {
  // The explanation above the prompt, and the prompt on row 17.
  {
    WatchingKeyboard keys(console_);
    keys.PushBytes("\r");
    auto ctx = Context(keys);
    ComputeSpaceLanes(ctx);
    const std::string screen = keys.seen;
    std::size_t row17 = 0;
    for (int row = 1; row < 17; ++row) row17 = screen.find('\n', row17) + 1;
    EXPECT_EQ(screen.substr(row17, screen.find('\n', row17) - row17),
              "Maximum Course Length (ENTER = 255):")
        << screen;
    EXPECT_NE(
        screen.find("If you do not remember, just enter 255 and it will be calcuated with 255\n"
                    "as the maximum course length.\n\nNOTE:\n"
                    "Setting this value larger than 45 will *EXPONENTIALLY* increase warp\n"
                    "calculation time...\n"),
        std::string::npos)
        << screen;
    EXPECT_NE(Shown().find("Maximum Course Length (ENTER = 255):"), std::string::npos);
  }
  struct Case {
    const char* typed;  // nullptr: a keyboard that is not a terminal
    std::string maxHops;
    bool allFound;
  };
  const Case cases[] = {
      {"\r", "255", true},      {"300\r", "255", true}, {"-3\r", "255", true},
      {"0\r", "255", true},     {"abc\r", "255", true}, {"45\r", " 45", true},
      {"48\b\r", "  4", false},  // 5 to 10 is five hops
      {"", "255", true},         // input ended
      {nullptr, "255", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "no terminal");
    std::filesystem::remove(work_ / "MAXHOPS.DAT");
    bool result;
    if (c.typed) {
      platform::ScriptedKeyboard keys;
      keys.PushBytes(c.typed);
      auto ctx = Context(keys);
      result = ComputeSpaceLanes(ctx);
    } else {
      const int fd = ::open("/dev/null", O_RDONLY);
      ASSERT_GE(fd, 0);
      platform::TerminalKeyboard keys(fd);
      auto ctx = Context(keys);
      result = ComputeSpaceLanes(ctx);
      ::close(fd);
    }
    EXPECT_EQ(File("MAXHOPS.DAT"), c.maxHops + "\r\n");
    EXPECT_EQ(result, c.allFound);
  }
}

TEST_F(SpaceLanesTest, AnExistingMaxHopsFileSetsTheBoundAndIsKept) {
  struct Case {
    std::string content;
    int bound;
  };
  const Case cases[] = {{"  3\r\n", 3}, {"45", 45},     {"300\r\n", 255},
                        {"0\r\n", 255}, {"x\r\n", 255}, {"", 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    dir_.Write("MAXHOPS.DAT", c.content);
    platform::ScriptedKeyboard keys;
    keys.PushBytes("7\r");  // must not be read
    auto ctx = Context(keys);
    // Within 3 hops the two courses between 5 and 10 (five hops) are missing.
    EXPECT_EQ(ComputeSpaceLanes(ctx), c.bound != 3);
    EXPECT_EQ(nav_.MaxCourseLength(), c.bound);
    EXPECT_TRUE(keys.KeyPressed());
    EXPECT_EQ(File("MAXHOPS.DAT"), c.content);
    EXPECT_EQ(File("FEDSPACE.DAT"),
              c.bound == 3 ? CrLfText({"1", "2", "4", "6", "7", "9"}) : ringLanes_);
  }
}

TEST_F(SpaceLanesTest, PortFileCheck) {
  platform::ScriptedKeyboard keys;
  dir_.Write("MAXHOPS.DAT", "255\r\n");
  auto ctx = Context(keys);
  const std::string stale = CrLfText({"3"});

  // Written by hand without the blanks: accepted, nothing recomputed.
  dir_.Write("FEDSPACE.DAT", stale);
  dir_.Write("0&9PORTS.DAT", "5\r\n8\r\n10\r\n");
  ASSERT_TRUE(LoadSpaceLanes(ctx));
  EXPECT_TRUE(CheckSpecialPortFile(ctx));
  EXPECT_EQ(File("FEDSPACE.DAT"), stale);
  EXPECT_TRUE(lanes_.IsSpaceLane(3));

  // The ports moved: both files replaced and the new lanes in force.
  dir_.Write("0&9PORTS.DAT", ringPorts_.substr(0, 12) + "   9\r\n");
  EXPECT_TRUE(CheckSpecialPortFile(ctx));
  EXPECT_EQ(File("FEDSPACE.DAT"), ringLanes_);
  EXPECT_EQ(File("0&9PORTS.DAT"), ringPorts_);
  EXPECT_FALSE(lanes_.IsSpaceLane(3));
  EXPECT_TRUE(lanes_.IsSpaceLane(9));

  // No port file: the error report, then the lanes are computed again.
  dir_.Write("FEDSPACE.DAT", stale);
  std::filesystem::remove(work_ / "0&9PORTS.DAT");
  plain_.Clear();
  EXPECT_TRUE(CheckSpecialPortFile(ctx));
  EXPECT_EQ(Shown().rfind("**ERROR** [2] - File not found.\n"
                          "This error occurred: opening 0&9PORTS.DAT\n",
                          0),
            0u)
      << Shown();
  EXPECT_EQ(File("FEDSPACE.DAT"), ringLanes_);
  EXPECT_EQ(File("0&9PORTS.DAT"), ringPorts_);
}

TEST_F(SpaceLanesTest, EveryLaneOfALongFileIsKept) {
  std::vector<WarpSlots> map = Ring();
  map.resize(1401);
  PutUniverse(map, {5, 8, 10});
  std::vector<std::string> lines = {" 7 ", ""};
  for (int s = 1001; s <= 1400; ++s) lines.push_back(std::to_string(s));
  dir_.Write("FEDSPACE.DAT", CrLfText(lines));
  platform::ScriptedKeyboard keys;
  auto ctx = Context(keys);
  ASSERT_TRUE(LoadSpaceLanes(ctx));
  EXPECT_EQ(lanes_.SpaceLaneCount(), 401);
  EXPECT_TRUE(lanes_.IsSpaceLane(7));
  EXPECT_TRUE(lanes_.IsSpaceLane(1400));
  EXPECT_FALSE(lanes_.IsSpaceLane(1401));
  EXPECT_FALSE(lanes_.IsSpaceLane(0));
  EXPECT_FALSE(std::filesystem::exists(work_ / "MAXHOPS.DAT"));  // nothing was computed
}

TEST_F(SpaceLanesTest, LanesOfLongCoursesComeFromTheCourseNotItsText) {
  // 1 - 1000 - 1001 - ... - 1120 both ways in a universe of 5000 sectors; the port 1120 lies
  // 121 hops away, far past what 255 characters of course text can name.
  std::vector<WarpSlots> map(5001);
  map[1] = {2, 3, 1000};
  map[2] = {1};
  map[3] = {1};
  map[1000] = {1, 1001};
  for (int s = 1001; s < 1120; ++s)
    map[static_cast<std::size_t>(s)] = {static_cast<std::int16_t>(s - 1),
                                        static_cast<std::int16_t>(s + 1)};
  map[1120] = {1119};
  PutUniverse(map, {1120, 2, 3});
  dir_.Write("MAXHOPS.DAT", "255\r\n");
  platform::ScriptedKeyboard keys;
  auto ctx = Context(keys);
  EXPECT_TRUE(ComputeSpaceLanes(ctx));
  std::vector<std::string> want = {"1"};
  for (int s = 1000; s <= 1119; ++s) want.push_back(std::to_string(s));
  EXPECT_EQ(File("FEDSPACE.DAT"), CrLfText(want));
}

TEST_F(SpaceLanesTest, APortOutsideTheUniverseFindsNoCourse) {
  // Literally every empty slot would count as a warp to sector 0.
  for (std::int16_t bad : {std::int16_t{0}, std::int16_t{11}, std::int16_t{-4}}) {
    SCOPED_TRACE(bad);
    files_.reset();
    PutUniverse(Ring(), {5, bad, 10});
    dir_.Write("MAXHOPS.DAT", "255\r\n");
    platform::ScriptedKeyboard keys;
    auto ctx = Context(keys);
    EXPECT_FALSE(ComputeSpaceLanes(ctx));
    // The courses between 1, 5 and 10.
    EXPECT_EQ(File("FEDSPACE.DAT"), CrLfText({"1", "2", "4", "6", "7", "8", "9"}));
    EXPECT_EQ(File("0&9PORTS.DAT"), CrLfText({"   5", base::IntToText(bad, 4), "  10"}));
  }
}

TEST_F(SpaceLanesTest, AFileThatCannotBeCreatedStopsTheProgram) {
  for (const char* name : {"FEDSPACE.DAT", "0&9PORTS.DAT", "MAXHOPS.DAT"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove(work_ / "MAXHOPS.DAT");
    platform::InjectIoFault({platform::IoOp::Create, name, 0, 1, platform::kAccessDenied});
    platform::ScriptedKeyboard keys;
    auto ctx = Context(keys);
    plain_.Clear();
    EXPECT_EQ(navtest::ExitCodeOf([&] { ComputeSpaceLanes(ctx); }), 99);
    const std::string tail = "**ERROR** [5] - File access denied.\nThis error occurred: creating " +
                             std::string(name) + "\nUnable to continue...\n";
    EXPECT_EQ(Shown().substr(Shown().size() - std::min(Shown().size(), tail.size())), tail)
        << Shown();
    platform::ClearIoFaults();
  }
}

// A lane file that is there but lists no sectors of this universe (cut short, emptied by a
// failed write, edited by hand) is not trusted: the lanes are computed again.
TEST_F(SpaceLanesTest, ADamagedLaneFileIsComputedAgain) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"blank lines only", "\r\n  \r\n"},
      {"not a number", CrLfText({"1", "2", "abc", "6"})},
      {"zero", CrLfText({"1", "0"})},
      {"negative", CrLfText({"-5", "2"})},
      {"outside the universe", CrLfText({"1", "2", "11"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("FEDSPACE.DAT", c.text);
    dir_.Write("MAXHOPS.DAT", " 45\r\n");
    platform::ScriptedKeyboard keys;
    auto ctx = Context(keys);
    plain_.Clear();
    ASSERT_TRUE(LoadSpaceLanes(ctx));
    EXPECT_EQ(File("FEDSPACE.DAT"), ringLanes_);
    EXPECT_EQ(lanes_.SpaceLaneCount(), 6);
    const std::string shown = Shown();
    const std::size_t damaged =
        shown.find("FEDSPACE.DAT does not list sectors of this universe, it is made again...\n");
    EXPECT_NE(damaged, std::string::npos) << shown;
    EXPECT_GT(shown.find("Finding the major space lanes..."), damaged);
  }
  // Sectors of the universe, in any order, with blank lines between them, are kept.
  dir_.Write("FEDSPACE.DAT", CrLfText({"9", "", " 3"}));
  platform::ScriptedKeyboard keys;
  auto ctx = Context(keys);
  ASSERT_TRUE(LoadSpaceLanes(ctx));
  EXPECT_EQ(File("FEDSPACE.DAT"), CrLfText({"9", "", " 3"}));
  EXPECT_EQ(lanes_.SpaceLaneCount(), 2);
}

// A lane file is written whole under a temporary name: a write, flush or rename that fails
// stops the program with the report, and the file a later run reads is the old one or none,
// never part of one.
TEST_F(SpaceLanesTest, AFileThatCannotBeWrittenStopsTheProgramAndLeavesTheOldOne) {
  const struct {
    platform::IoOp op;
    const char* operation;
  } steps[] = {
      {platform::IoOp::Write, "writing FEDSPACE.DAT"},
      {platform::IoOp::Sync, "writing FEDSPACE.DAT"},
      {platform::IoOp::Close, "writing FEDSPACE.DAT"},
      {platform::IoOp::Rename, "renaming FEDSPACE.DAT.NEW to FEDSPACE.DAT"},
  };
  const std::string old = CrLfText({"3", "6"});
  for (const auto& step : steps) {
    SCOPED_TRACE(step.operation);
    dir_.Write("FEDSPACE.DAT", old);
    dir_.Write("MAXHOPS.DAT", " 45\r\n");
    platform::InjectIoFault({step.op, "FEDSPACE.DAT", 0, 1, platform::kDiskWriteError});
    platform::ScriptedKeyboard keys;
    auto ctx = Context(keys);
    plain_.Clear();
    EXPECT_EQ(navtest::ExitCodeOf([&] { ComputeSpaceLanes(ctx); }), 99);
    platform::ClearIoFaults();
    EXPECT_NE(Shown().find("**ERROR** [101] - Disk write error.\nThis error occurred: " +
                           std::string(step.operation) + "\nUnable to continue...\n"),
              std::string::npos)
        << Shown();
    EXPECT_EQ(File("FEDSPACE.DAT"), old);
    EXPECT_FALSE(std::filesystem::exists(work_ / "FEDSPACE.DAT.NEW"));
  }
}

}  // namespace
