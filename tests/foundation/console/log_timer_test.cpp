#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/colours.h"
#include "foundation/console.h"
#include "foundation/run_log.h"
#include "foundation/timer.h"
#include "platform/io_error.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using fixture::ReadBytes;
using fixture::TempDir;

const std::string kSep = base::SeparatorLine;

TEST(RunLog, PlainLogHasNoEscapeAndAppendsWholeSections) {
  TempDir dir;
  fs::path log = dir.Path() / "GRAXIANS.LOG";
  for (int run = 0; run < 2; ++run) {
    foundation::Console console;
    // Set before OpenLog, because opening the log already writes the header lines, and these carry
    // colours unless the switch is off.
    console.Log().SetANSIInLog(false);
    ASSERT_TRUE(console.OpenLog(log, false, "12/22/26", "01:05:45 PM"));
    // The last two arguments say whether the line ends here and whether the text goes to the log
    // as well. This piece ends no line, so the next one continues it, and "screen only" must not
    // appear in the file.
    console.WriteStatus(base::Green() + "\xAF Step " + base::Yellow() + "one", false, true);
    console.WriteStatus(base::Green() + " and more", true, true);
    console.WriteStatus("screen only", true, false);
    console.CloseLog();
    console.CloseLog();  // a second close writes nothing
  }
  std::string section = kSep + "\r\n12/22/26 - 01:05:45 PM\r\n" + kSep + "\r\n" +
                        "\xAF Step one and more\r\n" + kSep + "\r\n";
  EXPECT_EQ(ReadBytes(log), section + section);
  EXPECT_EQ(ReadBytes(log).find('\x1b'), std::string::npos);
}

TEST(RunLog, StartNewReplacesAndColourLogKeepsSequences) {
  TempDir dir;
  fs::path log = dir.Path() / "GRAXIANS.LOG";
  { std::ofstream(log) << "old run\r\n"; }
  foundation::RunLog runLog;
  ASSERT_TRUE(runLog.Open(log, true, "01/02/03", "12:00:00 PM"));
  runLog.Write(base::Red() + "x", true);
  runLog.Close();
  std::string lb = base::LightBlue();
  EXPECT_EQ(ReadBytes(log), lb + kSep + "\r\n" + base::Yellow() + "01/02/03" + base::Green() +
                                " - " + base::Yellow() + "12:00:00 PM\r\n" + lb + kSep + "\r\n" +
                                base::Red() + "x\r\n" + lb + kSep + base::Grey() + "\r\n");
}

TEST(RunLog, LogThatCannotBeCreatedChangesNothingElse) {
  TempDir dir;
  // Even root cannot create a file below a plain file.
  std::ofstream(dir.Path() / "file") << "x";
  platform::StringOutput sink;
  // The options are the mode, then colour, then UTF-8.
  foundation::Console console(sink, {foundation::ConsoleMode::Plain, false, true});
  EXPECT_FALSE(console.OpenLog(dir.Path() / "file" / "GRAXIANS.LOG", false, "a", "b"));
  EXPECT_FALSE(console.LogOpen());
  console.WriteStatus("still shown", true, true);
  // Closing a log that never opened must do nothing.
  console.CloseLog();
  console.Finish();
  EXPECT_EQ(sink.Text(), "still shown\n");
  EXPECT_EQ(ReadBytes(dir.Path() / "file"), "x");
}

// A log that cannot be written never stops the run, and its first failure is kept for the
// run's end: a pipe or a device of its name is not opened (a pipe would hold the run at the
// open), and a write that fails part of the way (a file that may grow no further) counts.
TEST(RunLog, FailuresAreKeptNotFatal) {
  TempDir dir;
  const fs::path pipe = dir.Path() / "GRAXIANS.LOG";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const fs::path& name : {pipe, fs::path("/dev/null")}) {
    foundation::RunLog runLog;
    EXPECT_FALSE(runLog.Open(name, false, "a", "b")) << name;
    EXPECT_EQ(runLog.Failure(), platform::kAccessDenied) << name;
  }

  const fs::path file = dir.Path() / "FULL.LOG";
  foundation::RunLog runLog;
  ASSERT_TRUE(runLog.Open(file, true, "a", "b"));
  runLog.Write("fits", true);
  EXPECT_EQ(runLog.Failure(), 0);
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  runLog.Write(std::string(10000, 'x'), true);
  runLog.Write("after", true);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldSignal);
  runLog.Close();
  EXPECT_FALSE(runLog.IsOpen());
  EXPECT_EQ(runLog.Failure(), platform::kDiskWriteError);
}

TEST(Timer, ElapsedMsSubtractsTheOverheadAndSurvivesTheWrap) {
  std::uint64_t now = 0;
  // Each reading is 5 counts after the one before, so two readings in a row differ by 5, and
  // InitTimer takes that as the overhead.
  foundation::Timer timer([&now] { return now += 5; });
  timer.InitTimer();
  EXPECT_EQ(timer.TimerOverhead(), 5);
  // 1193182 counts make one second, and the extra 5 are taken off again as overhead. In the wrap
  // case below, 0x105 - 0xFFFFFF00 is 517 in 32-bit unsigned arithmetic, less 5 is 512.
  EXPECT_NEAR(timer.ElapsedMs(1000, 1000 + 1193182 + 5), 1000.0, 0.001);
  // Just before and just after the 32-bit count wraps.
  EXPECT_NEAR(timer.ElapsedMs(0xFFFFFF00u, 0x00000100u + 5), 1000.0 * 512 / foundation::kTimerHz,
              1e-6);
  // Back-to-back readings give no negative time.
  EXPECT_NEAR(timer.ElapsedMs(7, 12), 0.0, 1e-9);
  // Two hours in full-width counts are two hours, where the 32-bit reading wraps.
  std::uint64_t twoHours = static_cast<std::uint64_t>(7200 * foundation::kTimerHz);
  // A 32-bit count wraps about once an hour, so two hours need the 64-bit version.
  EXPECT_NEAR(timer.ElapsedMs64(100, 100 + twoHours + 5), 7200000.0, 1.0);
}

TEST(Timer, MonotonicClockCountsForward) {
  foundation::Timer timer;
  timer.InitTimer();
  EXPECT_GE(timer.TimerOverhead(), 0);
  EXPECT_LT(timer.TimerOverhead(), 32767);
  std::uint64_t a = timer.ReadTimer64();
  ::usleep(20000);
  double ms = timer.ElapsedMs64(a, timer.ReadTimer64());
  // The sleep lasts 20 ms or longer. The lower bound leaves 1 ms for rounding and overhead, and
  // the upper one is wide enough for a busy machine.
  EXPECT_GE(ms, 19.0);
  EXPECT_LT(ms, 5000.0);
}

TEST(Timer, ClosingLine) {
  std::string r = base::Red(), lr = base::LightRed();
  // The value is rounded to two decimals and gets a comma after each group of three digits.
  EXPECT_EQ(foundation::ElapsedTimeLine(12345.674),
            r + "\xAF Elapsed Time: " + lr + "12,345.67" + r + " milliseconds...");
  EXPECT_EQ(foundation::ElapsedTimeLine(3.5),
            r + "\xAF Elapsed Time: " + lr + "3.50" + r + " milliseconds...");
  EXPECT_EQ(foundation::ElapsedTimeLine(1234567.891),
            r + "\xAF Elapsed Time: " + lr + "1,234,567.89" + r + " milliseconds...");
}

}  // namespace
