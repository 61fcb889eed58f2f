// The commented GRAXIANS.INI shipped in examples/: as it stands it must give the programs
// the settings they use without any file (apart from PathToTW), and hold every key in its
// section, in the order the editor writes them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "foundation/settings.h"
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

TEST(SampleSettings, GivesTheBuiltInValuesOnEveryWeekday) {
  TempDir dir;
  dir.Write("GRAXIANS.INI", Sample());
  for (int weekDay = 1; weekDay <= 7; ++weekDay) {
    SCOPED_TRACE("weekday " + std::to_string(weekDay));
    const platform::FixedClock clock = OnWeekDay(weekDay);
    platform::Random random(1);
    NoStatus status;

    foundation::ModuleSettings fromSample;
    ASSERT_TRUE(foundation::ReadSettings(fromSample, dir.Path(), clock, random, status));
    foundation::ModuleSettings builtIn;
    TempDir empty;
    ASSERT_FALSE(foundation::ReadSettings(builtIn, empty.Path(), clock, random, status));

    EXPECT_EQ(fromSample.PathToTW, "/SRV/BBS/TW2002");  // values are read in capitals
    builtIn.PathToTW = fromSample.PathToTW;
    EXPECT_EQ(fromSample, builtIn)
        << "a value in examples/GRAXIANS.INI is not the built-in one of ModuleSettings";
  }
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
