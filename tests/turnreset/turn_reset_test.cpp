/*
 * Runs the turn reset as a whole program on a host universe on disk and checks the trader records,
 * the log, the screen and the exit code. Each test starts from the settings SetUp writes, lets
 * WriteHost put its traders on disk, and reads the results back from the files, not from memory. A
 * trader belongs to the empire when the login name contains "GRAXIAN" in capitals. The later tests
 * turn to what must not happen: writes or a backup without need, and lost work after a failure.
 */
#include "turnreset/turn_reset.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "support/lines.h"
#include "support/run_program.h"
#include "support/universe.h"

namespace {

using fixture::TraderRecord;

// Sets the file's modification time far into the past; a write shows as a new one.
void AgeFile(const std::filesystem::path& p) {
  struct utimbuf t {
    946684800, 946684800
  };  // 2000-01-01
  ::utime(p.c_str(), &t);
}

// Counts whole seconds, so two writes in the same second look alike. This is why AgeFile has to
// set the files back before a run that must leave them alone.
long long ModTime(const std::filesystem::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return static_cast<long long>(st.st_mtime);
}

// The clock and seed are fixed so that the log can be compared text for text. 13:05:45 appears
// there as "01:05:45 PM", while the date in the log comes from the host's game day and not from
// this clock.
fixture::Run RunReset(const fixture::WorkingDir& dir, std::vector<std::string> args = {}) {
  fixture::Start start;
  start.args = std::move(args);
  start.clock = {2026, 12, 22, 13, 5, 45, 0};
  start.seed = 7;
  return fixture::RunProgram(dir.Root(), turnreset::RunTurnReset, start);
}

// The log's lines between the header and the elapsed-time line.
std::vector<std::string> LoggedBody(const fixture::WorkingDir& dir) {
  std::vector<std::string> lines = fixture::Lines(dir.Log());
  // Three header lines and two closing lines make five. A shorter log, as from a run that broke
  // off, gives an empty body; without this check the two iterators below would cross.
  if (lines.size() < 5) return {};
  return std::vector<std::string>(lines.begin() + 3, lines.end() - 2);
}

class TurnReset : public ::testing::Test {
 protected:
  void SetUp() override {
    // Colour is off so that most tests can compare plain log lines. WriteSettings itself adds the
    // line that turns backups off.
    dir.WriteSettings(
        "[LOGGING]\r\nEnableLogging=Y\r\nANSIInLog=N\r\n"
        "[MISCELLANEOUS]\r\nTurnsPerDay=250\r\n");
  }
  // The traders from record 1, written with the rest of the universe.
  void WriteHost(const std::vector<host::UserRecord>& traders) {
    // SetTraders also sets the trader count in the configuration, so both files agree unless a
    // test changes one of them afterwards.
    u.SetTraders(traders);
    u.Write(dir.Game());
  }
  std::string UsersBytes() const { return fixture::ReadBytes(dir.Game() / "TWUSER.DAT"); }
  host::UserRecord User(std::size_t n) const {
    return dir.Record<host::UserRecord>("TWUSER.DAT", n);
  }

  fixture::WorkingDir dir;
  fixture::Universe u = fixture::SmallUniverse();
};

TEST_F(TurnReset, ResetsEmpireTradersByCaseSensitiveLoginText) {
  // The trailing blanks of "Zyrgon   " must not reach the log, which is expected to say
  // "Zyrgon's".
  std::vector<host::UserRecord> traders = {
      TraderRecord("Zyrgon   ", "GRAXIAN1", 500, 3),       // LastOnDay == Today
      TraderRecord("Lowly", "graxian2", 400, 3),           // lower case only: not the empire's
      TraderRecord("Mimic", "xxGRAXIANyy", 499, 0),        // the text after other letters
      TraderRecord("Ghost", "GRAXIAN4", 501, 7),           // death delay: one day ahead
      TraderRecord("Retired", "GRAXIAN5", 200, 9, false),  // not in use, reset all the same
      TraderRecord("Hidden", "GRAX", 300, 1),              // "GRAXIAN" only beyond the length
  };
  traders[5].LoginName.Set("GRAXIAN6");
  // The bytes of "GRAXIAN6" stay in the field while its length says 4. A search through the whole
  // field would find the name; one that respects the length sees "GRAX" and leaves record 6 at 1
  // turn and day 300.
  traders[5].LoginName.length = 4;
  WriteHost(traders);
  std::string before = UsersBytes();

  fixture::Run run = RunReset(dir);
  ASSERT_EQ(run.code, 0);

  // Today is 500, so a reset trader was last on at 499. Day 500 itself still counts as past and is
  // set back; 501 lies ahead, so record 4 gets its turns but keeps its day.
  struct Want {
    std::size_t n;
    std::int16_t turns, lastOn;
  } wants[] = {{1, 250, 499}, {2, 3, 400},   {3, 250, 499},
               {4, 250, 501}, {5, 250, 499}, {6, 1, 300}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.n);
    host::UserRecord rec = User(w.n);
    EXPECT_EQ(rec.Turns, w.turns);
    EXPECT_EQ(rec.LastOnDay, w.lastOn);
  }
  // Nothing but the two fields changes: every other byte of each record stays.
  host::UserRecord first = User(1);
  // The expected record starts from the bytes before the run and gets the two new values, so
  // comparing the encoded forms covers all its other fields as well.
  host::UserRecord expect = fixture::RecordAt<host::UserRecord>(before, 1);
  expect.Turns = 250;
  expect.LastOnDay = 499;
  EXPECT_EQ(fixture::Encode(first), fixture::Encode(expect));
  // Record 2 is no empire trader and must be the same byte for byte. Its offset is twice the
  // record size because the unused record 0 comes first.
  EXPECT_EQ(UsersBytes().substr(2 * host::UserRecord::kSize, host::UserRecord::kSize),
            before.substr(2 * host::UserRecord::kSize, host::UserRecord::kSize));

  std::vector<std::string> want = {
      "\xAF Resetting GRAXIAN Players Turns...",
      "  \xAF Zyrgon's turns left have been reset to 250 for today;",
      "    Last on was also set to 1 day ago, (499)...",
      "  \xAF Mimic's turns left have been reset to 250 for today;",
      "    Last on was also set to 1 day ago, (499)...",
      "  \xAF Ghost's turns left have been reset to 250 for today;",
      "    Player suffered Death Delay, Last on was NOT changed...",
      "  \xAF Retired's turns left have been reset to 250 for today;",
      "    Last on was also set to 1 day ago, (499)...",
      "\xAF Done...",
  };
  EXPECT_EQ(LoggedBody(dir), want);
}

// Nine lines are expected: three of header, four of body, the elapsed time and the closing rule.
// The date follows from game day 500: less 365 it is day 135, and the 120 days of January to April
// leave 15 May.
TEST_F(TurnReset, LogHoldsHeaderBodyElapsedAndFooterInColour) {
  dir.WriteSettings(
      "[LOGGING]\r\nEnableLogging=Y\r\nANSIInLog=Y\r\n[MISCELLANEOUS]\r\n"
      "TurnsPerDay=250\r\n");
  WriteHost({TraderRecord("Zyrgon", "GRAXIAN1", 10, 0)});
  ASSERT_EQ(RunReset(dir).code, 0);

  const std::string sep =
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
  const std::string lb = "\x1b[0;1;34;40m", y = "\x1b[0;1;33;40m", g = "\x1b[0;32;40m",
                    lc = "\x1b[0;1;36;40m", r = "\x1b[0;31;40m", lr = "\x1b[0;1;31;40m",
                    grey = "\x1b[0;37;40m";
  std::vector<std::string> lines = fixture::Lines(dir.Log());
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], lb + sep);
  // Today 500 is host day 135: 15 May of year 1.
  EXPECT_EQ(lines[1], y + "05/15/01" + g + " - " + y + "01:05:45 PM");
  EXPECT_EQ(lines[2], lb + sep);
  EXPECT_EQ(lines[3], g + "\xAF Resetting GRAXIAN Players Turns...");
  EXPECT_EQ(lines[4], g + "  \xAF " + lc + "Zyrgon" + g + "'s turns left have been reset to " + y +
                          "250" + g + " for today;");
  EXPECT_EQ(lines[5], g + "    Last on was also set to " + y + "1 " + g + "day ago, (" + y + "499" +
                          g + ")...");
  EXPECT_EQ(lines[6], g + "\xAF Done...");
  // The measured time differs from run to run, so the text before and after it is checked and the
  // number is not.
  EXPECT_EQ(lines[7].rfind(r + "\xAF Elapsed Time: " + lr, 0), 0u) << lines[7];
  EXPECT_NE(lines[7].find(r + " milliseconds..."), std::string::npos);
  // The last line ends in grey, so that a terminal showing the log is not left in the rule's blue.
  EXPECT_EQ(lines[8], lb + sep + grey);
  EXPECT_EQ(dir.Log().substr(dir.Log().size() - 2), "\r\n");
}

TEST_F(TurnReset, TurnsPerDayZeroAndSecondRunGiveTheSameRecords) {
  // Zero is a valid setting and must be stored as 0 turns, not taken for a missing value.
  dir.WriteSettings("[MISCELLANEOUS]\r\nTurnsPerDay=0\r\n[LOGGING]\r\nEnableLogging=N\r\n");
  WriteHost({TraderRecord("A", "GRAXIAN1", 5, 40), TraderRecord("B", "GRAXIAN2", 7, 90)});
  ASSERT_EQ(RunReset(dir).code, 0);
  EXPECT_EQ(User(1).Turns, 0);
  EXPECT_EQ(User(2).Turns, 0);
  std::string once = UsersBytes();
  ASSERT_EQ(RunReset(dir).code, 0);
  // After the first run both traders have day 499, which a second run sets again, so repeating the
  // reset on the same day changes nothing.
  EXPECT_EQ(UsersBytes(), once);
  EXPECT_FALSE(std::filesystem::exists(dir.Root() / "GRAXIANS.LOG"));
}

// With backups on and a game day of 0 to store: a reset with no empire trader writes not a
// byte, and so makes no backup either; one with a trader makes both.
TEST_F(TurnReset, NoEmpireTraderShowsFirstAndLastLineAndWritesNothingNotEvenABackup) {
  // WriteSettings always asks for 0 backups, so the count is raised to 7 through the settings hook
  // of the context.
  const auto withBackups = [this] {
    return fixture::RunProgram(
        dir.Root(),
        [](foundation::EngineContext& ctx) {
          ctx.adjustSettings = [](foundation::ModuleSettings& s) { s.BackupsToKeep = 7; };
          return turnreset::RunTurnReset(ctx);
        },
        fixture::Start{});
  };
  u.config.Today = 0;
  // "Graxian" in mixed case is not an empire login, so neither trader qualifies.
  WriteHost({TraderRecord("Human", "player", 3, 3), TraderRecord("Other", "Graxian", 3, 3)});
  for (const char* f : {"TWUSER.DAT", "TWCFIG.DAT"}) AgeFile(dir.Game() / f);
  const std::vector<std::string> before = fixture::Snapshot(dir.Game());
  ASSERT_EQ(withBackups().code, 0);
  // Compared as a plain truth value, so that a failure does not print whole binary files.
  EXPECT_TRUE(fixture::Snapshot(dir.Game()) == before);
  for (const char* f : {"TWUSER.DAT", "TWCFIG.DAT"}) {
    // Equal bytes would not reveal a file rewritten with the same content; the old time does.
    EXPECT_EQ(ModTime(dir.Game() / f), 946684800) << f;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Root() / "GRAXBACK"));
  std::vector<std::string> want = {"\xAF Resetting GRAXIAN Players Turns...", "\xAF Done..."};
  EXPECT_EQ(LoggedBody(dir), want);

  WriteHost({TraderRecord("Human", "player", 3, 3), TraderRecord("Zyrgon", "GRAXIAN1", 3, 3)});
  ASSERT_EQ(withBackups().code, 0);
  EXPECT_EQ(User(2).Turns, 250);
  // The configuration written above still has day 0. A run that does write stores the start day,
  // 100, in its place.
  EXPECT_EQ(
      fixture::RecordAt<host::GameConfigRecord>(fixture::ReadBytes(dir.Game() / "TWCFIG.DAT"), 0)
          .Today,
      u.config.StartDay);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Root() / "GRAXBACK"),
                          std::filesystem::directory_iterator()),
            1);
}

// The traders are found before the first write: a trader file shorter than the configuration
// says stops the run with nothing written. A write that fails keeps the traders before it.
TEST_F(TurnReset, StopsWithTheFilesCodesAndKeepsEarlierTraders) {
  WriteHost({TraderRecord("A", "GRAXIAN1", 5, 1), TraderRecord("B", "GRAXIAN2", 5, 1)});
  const std::string before = UsersBytes();
  // The configuration now promises record 3 while the file ends after record 2. Trader A would
  // qualify, so unchanged bytes prove that the search finished before any write.
  u.config.Users = 3;
  fixture::WriteBytes(dir.Game() / "TWCFIG.DAT", fixture::Encode(u.config));
  fixture::Run run = RunReset(dir);
  EXPECT_EQ(run.code, 9);
  EXPECT_EQ(UsersBytes(), before);
  EXPECT_NE(run.screen.find("**ERROR** [100] - Disk read error."), std::string::npos) << run.screen;
  // The log of the broken run still ends with its footer, once: the header's two rules and
  // the footer's.
  std::vector<std::string> lines = fixture::Lines(dir.Log());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back().find("-=-=-="), 0u);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("-=-=-="); }),
            3);

  u.config.Users = 2;
  fixture::WriteBytes(dir.Game() / "TWCFIG.DAT", fixture::Encode(u.config));
  // The fault lets the write for A through and strikes the one for B, as the turns checked below
  // show: 250 and 1.
  platform::InjectIoFault({platform::IoOp::Write, "TWUSER.DAT", 1});
  run = RunReset(dir);
  // Cleared before the next run, which has to fail because of the missing configuration and not
  // because of this fault.
  platform::ClearIoFaults();
  EXPECT_EQ(run.code, 9);
  EXPECT_EQ(User(1).Turns, 250);
  EXPECT_EQ(User(2).Turns, 1);
  EXPECT_NE(run.screen.find("**ERROR** [101] - Disk write error."), std::string::npos)
      << run.screen;

  std::filesystem::remove(dir.Game() / "TWCFIG.DAT");
  EXPECT_EQ(RunReset(dir).code, 1);
}

TEST_F(TurnReset, UnreadableParameterFileStopsWithOneBeforeTheBanner) {
  WriteHost({TraderRecord("A", "GRAXIAN1", 5, 1)});
  std::string before = UsersBytes();
  fixture::Start start;
  start.args = {"@missing.lst"};
  platform::StringOutput errors;
  fixture::Run run = fixture::RunProgram(
      dir.Root(),
      [&errors](foundation::EngineContext& ctx) {
        // The message goes to the context's error output and not to the screen, so the test puts
        // its own in place to read it.
        ctx.errors = &errors;
        return turnreset::RunTurnReset(ctx);
      },
      start);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(errors.Text(), "Error opening parameter file: missing.lst.\n");
  EXPECT_EQ(run.screen, "");
  EXPECT_EQ(UsersBytes(), before);
  // SetUp turns logging on, so a missing log shows that the run stopped before opening it.
  EXPECT_FALSE(std::filesystem::exists(dir.Root() / "GRAXIANS.LOG"));
}

}  // namespace
