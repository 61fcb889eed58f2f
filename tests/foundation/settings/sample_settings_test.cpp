// The commented GRAXIANS.INI shipped in examples/: as it stands it is the file the editor
// writes for a new installation (apart from PathToTW), with every key in its section in the
// editor's order, and its comment on TurnsPerDay counts the warps right.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "foundation/settings.h"
#include "host/tables.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "support/temp_dir.h"

namespace {

using fixture::TempDir;

class NoStatus : public foundation::SettingsStatus {
 public:
  void Line(std::string_view) override {}
};

class NoWindows : public foundation::SettingsWindows {
 public:
  void Message(std::string_view) override {}
  void OpenStatus(std::string_view) override {}
  void CloseStatus() override {}
};

std::string Sample() {
  std::ifstream in(std::string(GRAX_SOURCE_DIR) + "/examples/GRAXIANS.INI", std::ios::binary);
  EXPECT_TRUE(in.good()) << "examples/GRAXIANS.INI is missing";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// (section, key) of every key line, comments and blank lines left out.
std::vector<std::pair<std::string, std::string>> Keys(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::string section;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
    } else if (const auto eq = line.find('='); eq != std::string::npos) {
      keys.emplace_back(section, line.substr(0, eq));
    } else {
      ADD_FAILURE() << "a line that is neither comment, header nor key: " << line;
    }
  }
  return keys;
}

// 2026-12-20 is a Sunday; weekday n (1 = Sunday) is 2026-12-(19 + n).
platform::FixedClock OnWeekDay(int weekDay) {
  platform::DateTime d;
  d.year = 2026;
  d.month = 12;
  d.day = 19 + weekDay;
  d.hour = 4;
  return platform::FixedClock(d);
}

TEST(SampleSettings, IsWhatTheEditorWritesForANewFile) {
  TempDir dir;
  dir.Write("GRAXIANS.INI", Sample());
  NoWindows windows;
  foundation::EditorSettings fromSample;
  fromSample.TurnsPerDay = 0;  // a value the sample must set
  ASSERT_TRUE(foundation::LoadSettings(fromSample, dir.Path(), windows));
  foundation::EditorSettings fresh;
  fresh.PathToTW = fromSample.PathToTW;
  EXPECT_EQ(fromSample.PathToTW, "/SRV/BBS/TW2002");  // values are read in capitals
  // Compared as the editor writes them (the fighter mode reads as written, "OFFENSIVE", and
  // is written from its first letter), so that a difference shows as a line.
  TempDir a, b;
  ASSERT_TRUE(foundation::SaveSettings(fromSample, a.Path(), windows));
  ASSERT_TRUE(foundation::SaveSettings(fresh, b.Path(), windows));
  EXPECT_EQ(a.Read("GRAXIANS.INI"), b.Read("GRAXIANS.INI"))
      << "a value in examples/GRAXIANS.INI is not the one graxcfg writes into a new file";
}

// The built-in values stay those of the original, also where the sample differs.
TEST(SampleSettings, LeavesTheBuiltInValuesAlone) {
  const platform::FixedClock clock = OnWeekDay(6);
  platform::Random random(1);
  NoStatus status;
  foundation::ModuleSettings builtIn;
  TempDir empty;
  ASSERT_FALSE(foundation::ReadSettings(builtIn, empty.Path(), clock, random, status));
  EXPECT_EQ(builtIn.TurnsPerDay, 100);
  EXPECT_EQ(builtIn.PlanetCreationOdds, 18);
  EXPECT_TRUE(builtIn.RunToday);  // a Friday
}

// The comment on TurnsPerDay counts the hunt's warps by the ship table: turns div the best
// class's turns per warp, less six kept for the way home.
TEST(SampleSettings, SaysHowManyWarpsTheTurnsGive) {
  const foundation::EditorSettings fresh;
  const int cost = host::ShipClassOrPod(fresh.BestShipClass).TurnsPerWarp;
  const std::string text = Sample();
  const std::size_t from = text.find("; Turns each empire trader gets per day");
  const std::size_t to = text.find("\nTurnsPerDay=");
  ASSERT_LT(from, to);
  const std::string comment = text.substr(from, to - from);
  EXPECT_NE(comment.find("BestShipClass " + std::to_string(fresh.BestShipClass) + " costs " +
                         std::to_string(cost) + "\n; turns a warp"),
            std::string::npos)
      << comment;
  const int turns = fresh.TurnsPerDay;
  const std::string sum = std::to_string(turns) + " turns give " + std::to_string(turns) + " div " +
                          std::to_string(cost) + " - 6 = " + std::to_string(turns / cost - 6) +
                          " warps";
  EXPECT_NE(comment.find(sum), std::string::npos) << comment;
  EXPECT_NE(comment.find("100 give none"), std::string::npos) << comment;
  EXPECT_LE(100 / cost - 6, 0);
}

TEST(SampleSettings, HoldsEveryKeyInTheEditorsOrder) {
  TempDir dir;
  NoWindows windows;
  ASSERT_TRUE(foundation::SaveSettings(foundation::EditorSettings{}, dir.Path(), windows));
  const auto written = Keys(dir.Read("GRAXIANS.INI"));
  ASSERT_GT(written.size(), 60u);
  EXPECT_EQ(Keys(Sample()), written);
}

}  // namespace
