// graxians --simulate on the demo's universe (twgen, 1000 sectors, graxinst), run as a
// sysop would: the real files stay as they were and a seed repeats the simulation exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "host/records.h"
#include "support/exec.h"
#include "support/temp_dir.h"
#include "support/universe.h"

namespace {

namespace fs = std::filesystem;
using fixture::ReadBytes;

struct Result {
  int code = -1;
  std::string out;
};

Result RunIn(const fs::path& dir, const std::string& program, const std::vector<std::string>& args,
             const std::string& seed = "5") {
  const fs::path outFile = dir.parent_path() / (dir.filename().string() + ".out");
  Result r;
  r.code = fixture::ExecBuilt(dir, program, args,
                              {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "GRAXIANS_SEED=" + seed,
                               "GRAXIANS_CLOCK=2027-01-01T03:00:00"},
                              outFile);
  r.out = ReadBytes(outFile);
  fs::remove(outFile);
  return r;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every file below dir: its bytes and its modification time; and every directory's entries.
using Snapshot = std::map<fs::path, std::pair<std::string, fs::file_time_type>>;
Snapshot Take(const fs::path& dir) {
  Snapshot s;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    s[e.path()] = {e.is_regular_file() ? ReadBytes(e.path()) : std::string("<dir>"),
                   fs::last_write_time(e.path())};
  }
  return s;
}

class SimulateE2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    installed_ = new fixture::TempDir;
    const fs::path root = installed_->Path() / "module";
    fs::create_directory(root);
    ASSERT_EQ(RunIn(root, "twgen", {"tw", "--sectors", "1000", "--seed", "7", "--quiet"}).code, 0);
    fs::copy_file(fs::path(GRAX_SOURCE_DIR) / "scripts/demo-GRAXIANS.INI", root / "GRAXIANS.INI");
    ASSERT_EQ(RunIn(root, "graxinst", {}).code, 0);
  }
  static void TearDownTestSuite() { delete installed_; }
  void SetUp() override {
    fs::copy(installed_->Path() / "module", Dir(), fs::copy_options::recursive);
  }
  fs::path Dir() const { return dir.Path() / "module"; }
  std::int16_t Today() const {
    return fixture::RecordAt<host::GameConfigRecord>(ReadBytes(Dir() / "tw/TWCFIG.DAT"), 0).Today;
  }

  static fixture::TempDir* installed_;
  fixture::TempDir dir;
};

fixture::TempDir* SimulateE2e::installed_ = nullptr;

TEST_F(SimulateE2e, ItTouchesNoRealFileAndRepeatsUnderASeed) {
  const std::int16_t today = Today();
  const Snapshot before = Take(Dir());
  const Result first = RunIn(Dir(), "graxians", {"--simulate", "5", "-o", "../first.htm"});
  ASSERT_EQ(first.code, 0) << first.out;
  EXPECT_TRUE(Take(Dir()) == before);
  // The game day moved on between the days: four times for five days.
  EXPECT_TRUE(Has(first.out, "After 5 simulated days (game day " + std::to_string(today + 4) + ")"))
      << first.out;
  EXPECT_TRUE(Has(first.out, "The players did not move."));
  const std::string page = ReadBytes(dir.Path() / "first.htm");
  EXPECT_TRUE(Has(page, "id=\"simulated\""));
  EXPECT_TRUE(Has(page, "id=\"territory-map\""));

  const Result again = RunIn(Dir(), "graxians", {"--simulate", "5", "-o", "../again.htm"});
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(ReadBytes(dir.Path() / "again.htm"), page);
  EXPECT_EQ(std::regex_replace(again.out, std::regex("again.htm"), "first.htm"), first.out);

  // The default report lands in the module directory, and nothing else changes there.
  ASSERT_EQ(RunIn(Dir(), "graxians", {"--simulate", "1"}).code, 0);
  Snapshot after = Take(Dir());
  ASSERT_EQ(after.erase(Dir() / "GRAXSIM.HTM"), 1u);
  EXPECT_TRUE(after == before);
}

// A month of what-if on the demo universe: the report holds the thirty simulated days and
// none of the days the real history had before.
TEST_F(SimulateE2e, ThirtyDaysEndWithTheReportOfThirtyDays) {
  ASSERT_EQ(RunIn(Dir(), "graxians", {"-q"}).code, 0);  // one real day in GRAXHIST.DB
  const std::int16_t today = Today();
  const Result r = RunIn(Dir(), "graxians", {"--simulate", "30"});
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "After 30 simulated days (game day " + std::to_string(today + 29) + ")"))
      << r.out;
  const std::string page = ReadBytes(Dir() / "GRAXSIM.HTM");
  std::smatch days;
  ASSERT_TRUE(std::regex_search(page, days,
                                std::regex("data-name=\"territory\" data-values=\"([^\"]*)\"")));
  const std::string values = days[1];
  EXPECT_EQ(std::count(values.begin(), values.end(), ',') + 1, 30) << values;
  // The day axis runs over the simulated game days.
  EXPECT_TRUE(Has(page, ">" + std::to_string(today) + "</text>"));
  // The change counts from where the simulation began, over the same days as the events.
  EXPECT_TRUE(Has(r.out, "; changes over the last 30 days played.")) << r.out;
  EXPECT_TRUE(Has(page, "Events of the last 30 days played"));
}

TEST_F(SimulateE2e, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const std::vector<Case> cases = {
      {{"--simulate", "0"}, "1 to 366"},
      {{"--simulate=367"}, "1 to 366"},
      {{"--simulate"}, "needs a number"},
      {{"-o", "x.htm"}, "goes with --simulate"},
      {{"--simulate", "2", "-n"}, "cannot go together"},
      {{"--simulate", "2", "-o"}, "needs FILE"},
  };
  const Snapshot before = Take(Dir());
  for (const Case& c : cases) {
    const Result r = RunIn(Dir(), "graxians", c.args);
    EXPECT_EQ(r.code, 2) << c.args[0];
    EXPECT_TRUE(Has(r.out, c.says)) << r.out;
  }
  EXPECT_TRUE(Take(Dir()) == before);
  const Result help = RunIn(Dir(), "graxians", {"--help"});
  EXPECT_TRUE(Has(help.out, "--simulate=DAYS"));
  EXPECT_TRUE(Has(help.out, "-o FILE, --output=FILE"));
}

}  // namespace
