// graxreport on damaged files: a played universe and its history damaged at random (seeded),
// the report ends with 0 (a page), 1 (the game's files) or 3 (the history), says which file,
// writes nothing else and never faults.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dailyrun/day.h"
#include "foundation/settings.h"
#include "install/installer.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "report/graxreport.h"
#include "support/run_program.h"
#include "support/settings_file.h"
#include "tools/universe_generator.h"

namespace {

namespace fs = std::filesystem;
using fixture::ReadBytes;
using fixture::WriteBytes;

// GRAXHIST.DB stands three times, so 3 of the 12 equally likely draws hit the history and the
// other 9 hit one data file each.
const char* const kFiles[] = {"TWCFIG.DAT",   "TWSECT.DAT",  "TWPLAN.DAT",  "TWUSER.DAT",
                              "TWSHIP.DAT",   "TWPORT.DAT",  "TWCORP.DAT",  "GRAXIANS.DAT",
                              "FEDSPACE.DAT", "GRAXHIST.DB", "GRAXHIST.DB", "GRAXHIST.DB"};

// Applies one of three kinds of damage, all drawn from `random`, so the same seed and bytes give
// the same result. An added or reordered draw changes what every later round damages. An empty
// file is left alone, as the modulo below would divide by zero.
void Damage(const fs::path& file, platform::Random& random) {
  std::string bytes = ReadBytes(file);
  if (bytes.empty()) return;
  switch (random(3)) {
    case 0:  // cut short
      // The new length is below the old one, so at least one byte goes and the file may end up
      // empty.
      bytes.resize(static_cast<std::size_t>(random(static_cast<std::int32_t>(bytes.size()))));
      break;
    case 1:  // page headers and the file header of a database, record starts elsewhere
      for (int i = 0; i < 6; ++i) {
        // Picks a 4096-byte page and one of its first 110 bytes. With 8192 bytes the page is 0 to
        // 2; page 2 with offset 50 gives 8242, which the modulo wraps to 50, inside the file.
        const std::size_t at =
            (static_cast<std::size_t>(random(static_cast<std::int32_t>(bytes.size() / 4096 + 1))) *
                 4096 +
             static_cast<std::size_t>(random(110))) %
            bytes.size();
        // The mask is 1 to 255, never 0, so each pass changes its byte, though a later pass on the
        // same byte can undo it.
        bytes[at] = static_cast<char>(bytes[at] ^ (1 + random(255)));
      }
      break;
    default: {  // bytes flipped anywhere
      const int n = 1 + random(60);
      for (int i = 0; i < n; ++i) {
        bytes[static_cast<std::size_t>(random(static_cast<std::int32_t>(bytes.size())))] ^=
            static_cast<char>(1 << random(8));
      }
    }
  }
  WriteBytes(file, bytes);
}

TEST(DamagedReport, EndsWithItsCodesAndChangesNothing) {
  tools::GeneratorOptions options;
  options.sectors = 120;
  ASSERT_FALSE(tools::ResolveOptions(options).has_value());
  platform::Random generator(3);
  fixture::TempDir played;
  ASSERT_FALSE(
      tools::WriteUniverse(played.Path(), tools::GenerateUniverse(options, generator)).has_value());
  WriteBytes(played.Path() / "MAXHOPS.DAT", " 45\r\n");
  ASSERT_EQ(fixture::RunProgram(played.Path(), fixture::TestSettings(), install::RunInstaller).code,
            0);
  foundation::EditorSettings s;
  s.ANSIInLog = "N";
  s.EnableSound = "N";
  s.BackupsToKeep = 0;
  s.TurnsPerDay = 40;
  // Three days are played on the sound installation so that the history holds something to damage.
  for (int day = 0; day < 3; ++day) {
    fixture::WriteSettingsFile(played.Path(), s);
    ASSERT_EQ(fixture::RunProgram(played.Path(), fixture::TestSettings(), dailyrun::RunDailyRun,
                                  static_cast<std::uint64_t>(day))
                  .code,
              0);
  }
  fs::remove(played.Path() / "GRAXIANS.INI");  // the game's files are the module directory's

  std::map<int, int> seen;
  for (std::uint64_t round = 0; round < 80; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fixture::TempDir dir;
    fs::copy(played.Path(), dir.Path(), fs::copy_options::recursive);
    // Seeded by the round, so the number in a failure's trace is enough to repeat its damage.
    platform::Random random(round);
    const int damaged = 1 + random(2);
    for (int i = 0; i < damaged; ++i) {
      // Both draws may name the same file; the second then works on bytes already damaged.
      Damage(dir.Path() / kFiles[random(static_cast<std::int32_t>(std::size(kFiles)))], random);
    }
    // Taken after the damage and before the report, so a difference later can only come from the
    // report.
    std::map<fs::path, std::string> before;
    for (const auto& e : fs::directory_iterator(dir.Path())) before[e.path()] = ReadBytes(e.path());

    platform::StringOutput out, err;
    platform::FixedClock clock({2027, 1, 2, 10, 0, 0, 0});
    report::ReportContext ctx{dir.Path(), {}, out, err, clock, true};
    const int code = report::RunReport(ctx);
    ++seen[code];
    ASSERT_TRUE(code == 0 || code == report::kWorldExit || code == report::kHistoryExit)
        << code << ": " << err.Text();
    const fs::path page = dir.Path() / "GRAXREPT.HTM";
    if (code == 0) {
      EXPECT_TRUE(ReadBytes(page).ends_with("</html>\n"));
      // The page is the one file the report may add; it has to go before the directory is
      // compared.
      fs::remove(page);
    } else {
      EXPECT_FALSE(fs::exists(page));
      EXPECT_TRUE(err.Text().starts_with("graxreport: ")) << err.Text();
      EXPECT_NE(err.Text().find(code == report::kHistoryExit ? "GRAXHIST.DB" : ".DAT"),
                std::string::npos)
          << err.Text();
    }
    std::map<fs::path, std::string> after;
    for (const auto& e : fs::directory_iterator(dir.Path())) after[e.path()] = ReadBytes(e.path());
    // Comparing whole maps also catches files added or removed.
    EXPECT_TRUE(after == before);
  }
  // The damage was found in both kinds of file, and much of it still gives a page.
  EXPECT_GT(seen[0], 10);
  EXPECT_GT(seen[report::kWorldExit], 0);
  // A code that never came up reads as 0 here and fails the check.
  EXPECT_GT(seen[report::kHistoryExit], 0);
}

}  // namespace
