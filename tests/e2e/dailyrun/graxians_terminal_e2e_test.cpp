// graxians on a real 80 x 25 terminal (tmux) when the space lanes must be found again and the
// operator is asked for the maximum course length: what the screen shows before and after the
// answer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/settings.h"
#include "support/exec.h"
#include "support/lines.h"
#include "support/settings_file.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using fixture::Quote;

const std::string M = "\xC2\xBB";  // the marker on a UTF-8 terminal

int RunBuilt(const fs::path& dir, const std::string& program,
             const std::vector<std::string>& args) {
  return fixture::ExecBuilt(
      dir, program, args, {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "GRAXIANS_SEED=42"}, dir / ".out");
}

// The row (from 0) of the first screen line that starts with `text`; -1 when none does.
int RowOf(const std::vector<std::string>& rows, const std::string& text) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].rfind(text, 0) == 0) return static_cast<int>(i);
  }
  return -1;
}

TEST(GraxiansTerminalE2e, TheCourseLengthQuestionAndTheDayAfterItStayOnTheScreen) {
  if (!fixture::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  fixture::TempDir temp;
  const fs::path dir = temp.Path();
  ASSERT_EQ(RunBuilt(dir, "twgen", {"tw", "--sectors", "2000", "--seed", "11", "--quiet"}), 0);
  // Every day a run day, and backups kept: the backup's line comes before the question.
  foundation::EditorSettings settings;
  settings.PathToTW = "tw";
  settings.EnableSound = "N";
  ASSERT_TRUE(fixture::WriteSettingsFile(dir, settings));
  ASSERT_EQ(RunBuilt(dir, "graxinst", {"--max-course-length", "45", "-q"}), 0);
  fs::remove(dir / "FEDSPACE.DAT");
  fs::remove(dir / "MAXHOPS.DAT");

  fixture::Tmux t;
  const std::string command = "cd " + Quote(dir.string()) + " && GRAXIANS_SEED=42 " +
                              Quote(std::string(GRAX_BIN_DIR) + "/graxians") +
                              "; echo rc=$?; sleep 120";
  ASSERT_TRUE(t.Start("sh -c " + Quote(command)));

  const std::string prompt = "Maximum Course Length (ENTER = 255):";
  ASSERT_TRUE(t.WaitFor(prompt)) << t.Screen();
  {
    const std::vector<std::string> rows = fixture::Lines(t.Screen());
    const int note = RowOf(rows, "Setting this value larger than 45 will *EXPONENTIALLY*");
    const int last = RowOf(rows, "calculation time...");
    ASSERT_GE(note, 0) << t.Screen();
    EXPECT_EQ(last, note + 1) << t.Screen();
    EXPECT_GT(RowOf(rows, prompt), last) << t.Screen();
    EXPECT_GE(RowOf(rows, "                              THE GRAXIANS  v2.0."), 0) << t.Screen();
  }

  t.Type("45");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("rc=", true, std::chrono::seconds(240))) << t.Screen();
  const std::string screen = t.Screen();
  const std::vector<std::string> rows = fixture::Lines(screen);
  // The banner stayed while the lanes and the day scrolled below it, to the day's last line.
  EXPECT_EQ(RowOf(rows, "-=-=-=-=-=-"), 0) << screen;
  EXPECT_EQ(RowOf(rows, "                              THE GRAXIANS  v2.0."), 1) << screen;
  const int elapsed = RowOf(rows, M + " Elapsed Time: ");
  ASSERT_GT(elapsed, 0) << screen;
  EXPECT_GT(elapsed, RowOf(rows, M + " Finished...")) << screen;
  EXPECT_GT(RowOf(rows, M + " Finished..."), 5) << screen;
  // The shell's line comes below the last status line, on a line of its own.
  const int rc = RowOf(rows, "rc=");
  EXPECT_EQ(rows[static_cast<std::size_t>(rc)], "rc=0") << screen;
  EXPECT_GT(rc, elapsed) << screen;
  EXPECT_EQ(fixture::ReadBytes(dir / "MAXHOPS.DAT"), " 45\r\n");
  const std::string log = fixture::ReadBytes(dir / "GRAXIANS.LOG");
  EXPECT_NE(log.find("\xAF Finished..."), std::string::npos);
}

}  // namespace
