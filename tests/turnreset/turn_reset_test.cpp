#include "turnreset/turn_reset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/console.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "turnreset/universe_fixture.h"

namespace {

using fixture::Trader;

struct Outcome {
  int code = -1;
  std::string screen;  // plain lines as a pipe gets them
};

Outcome RunReset(fixture::Universe& u, std::vector<std::string> args = {}) {
  platform::StringOutput sink;
  Outcome run;
  {
    foundation::Console console(sink, {foundation::ConsoleMode::Plain, false, true});
    platform::FixedClock clock({2026, 12, 22, 13, 5, 45, 0});
    platform::Random random(7);
    foundation::EngineContext ctx(u.root, std::move(args), clock, random, console);
    run.code = turnreset::RunTurnReset(ctx);
  }
  run.screen = sink.Text();
  return run;
}

// The log's lines between the header and the elapsed-time line.
std::vector<std::string> LoggedBody(const fixture::Universe& u) {
  std::vector<std::string> lines = fixture::Lines(u.Log());
  if (lines.size() < 5) return {};
  return std::vector<std::string>(lines.begin() + 3, lines.end() - 2);
}

class TurnReset : public ::testing::Test {
 protected:
  void SetUp() override {
    u.WriteSettings(
        "[LOGGING]\r\nEnableLogging=Y\r\nANSIInLog=N\r\n"
        "[MISCELLANEOUS]\r\nTurnsPerDay=250\r\n");
  }
  fixture::Universe u;
};

TEST_F(TurnReset, ResetsEmpireTradersByCaseSensitiveLoginText) {
  u.traders = {
      Trader("Zyrgon   ", "GRAXIAN1", 500, 3),       // LastOnDay == Today
      Trader("Lowly", "graxian2", 400, 3),           // lower case only: not the empire's
      Trader("Mimic", "xxGRAXIANyy", 499, 0),        // the text after other letters
      Trader("Ghost", "GRAXIAN4", 501, 7),           // death delay: one day ahead
      Trader("Retired", "GRAXIAN5", 200, 9, false),  // not in use, reset all the same
      Trader("Hidden", "GRAX", 300, 1),              // "GRAXIAN" only beyond the length
  };
  u.traders[5].LoginName.Set("GRAXIAN6");
  u.traders[5].LoginName.length = 4;
  u.WriteHost();
  std::string before = u.UsersBytes();

  Outcome run = RunReset(u);
  ASSERT_EQ(run.code, 0);

  struct Want {
    std::size_t n;
    std::int16_t turns, lastOn;
  } wants[] = {{1, 250, 499}, {2, 3, 400},   {3, 250, 499},
               {4, 250, 501}, {5, 250, 499}, {6, 1, 300}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.n);
    host::UserRecord rec = u.User(w.n);
    EXPECT_EQ(rec.Turns, w.turns);
    EXPECT_EQ(rec.LastOnDay, w.lastOn);
  }
  // Nothing but the two fields changes: every other byte of each record stays.
  host::UserRecord first = u.User(1);
  host::UserRecord expect = fixture::FromBytes<host::UserRecord>(before, 1);
  expect.Turns = 250;
  expect.LastOnDay = 499;
  EXPECT_EQ(fixture::Bytes(first), fixture::Bytes(expect));
  EXPECT_EQ(u.UsersBytes().substr(2 * host::UserRecord::kSize, host::UserRecord::kSize),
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
  EXPECT_EQ(LoggedBody(u), want);
}

TEST_F(TurnReset, LogHoldsHeaderBodyElapsedAndFooterInColour) {
  u.WriteSettings(
      "[LOGGING]\r\nEnableLogging=Y\r\nANSIInLog=Y\r\n[MISCELLANEOUS]\r\n"
      "TurnsPerDay=250\r\n");
  u.traders = {Trader("Zyrgon", "GRAXIAN1", 10, 0)};
  u.WriteHost();
  ASSERT_EQ(RunReset(u).code, 0);

  const std::string sep =
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
  const std::string lb = "\x1b[0;1;34;40m", y = "\x1b[0;1;33;40m", g = "\x1b[0;32;40m",
                    lc = "\x1b[0;1;36;40m", r = "\x1b[0;31;40m", lr = "\x1b[0;1;31;40m",
                    grey = "\x1b[0;37;40m";
  std::vector<std::string> lines = fixture::Lines(u.Log());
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
  EXPECT_EQ(lines[7].rfind(r + "\xAF Elapsed Time: " + lr, 0), 0u) << lines[7];
  EXPECT_NE(lines[7].find(r + " milliseconds..."), std::string::npos);
  EXPECT_EQ(lines[8], lb + sep + grey);
  EXPECT_EQ(u.Log().substr(u.Log().size() - 2), "\r\n");
}

TEST_F(TurnReset, TurnsPerDayZeroAndSecondRunGiveTheSameRecords) {
  u.WriteSettings("[MISCELLANEOUS]\r\nTurnsPerDay=0\r\n[LOGGING]\r\nEnableLogging=N\r\n");
  u.traders = {Trader("A", "GRAXIAN1", 5, 40), Trader("B", "GRAXIAN2", 7, 90)};
  u.WriteHost();
  ASSERT_EQ(RunReset(u).code, 0);
  EXPECT_EQ(u.User(1).Turns, 0);
  EXPECT_EQ(u.User(2).Turns, 0);
  std::string once = u.UsersBytes();
  ASSERT_EQ(RunReset(u).code, 0);
  EXPECT_EQ(u.UsersBytes(), once);
  EXPECT_FALSE(std::filesystem::exists(u.root / "GRAXIANS.LOG"));
}

TEST_F(TurnReset, NoEmpireTraderShowsFirstAndLastLineAndWritesNothing) {
  u.traders = {Trader("Human", "player", 3, 3), Trader("Other", "Graxian", 3, 3)};
  u.WriteHost();
  u.AgeFile(u.Game() / "TWUSER.DAT");
  std::string before = u.UsersBytes();
  ASSERT_EQ(RunReset(u).code, 0);
  EXPECT_EQ(u.UsersBytes(), before);
  EXPECT_EQ(u.ModTime(u.Game() / "TWUSER.DAT"), 946684800);
  std::vector<std::string> want = {"\xAF Resetting GRAXIAN Players Turns...", "\xAF Done..."};
  EXPECT_EQ(LoggedBody(u), want);
}

TEST_F(TurnReset, StopsWithTheFilesCodesAndKeepsEarlierTraders) {
  // The configuration promises three traders, the file holds two: the third read fails.
  u.traders = {Trader("A", "GRAXIAN1", 5, 1), Trader("B", "GRAXIAN2", 5, 1)};
  u.WriteHost();
  u.config.Users = 3;
  fixture::WriteFile(u.Game() / "TWCFIG.DAT", fixture::Bytes(u.config));
  Outcome run = RunReset(u);
  EXPECT_EQ(run.code, 9);
  EXPECT_EQ(u.User(2).Turns, 250);
  EXPECT_NE(run.screen.find("**ERROR** [100] - Disk read error."), std::string::npos) << run.screen;
  // The log of the broken run still ends with its footer, once.
  std::vector<std::string> lines = fixture::Lines(u.Log());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back().find("-=-=-="), 0u);
  EXPECT_EQ(lines[lines.size() - 2].find("-=-=-="), std::string::npos);

  std::filesystem::remove(u.Game() / "TWCFIG.DAT");
  EXPECT_EQ(RunReset(u).code, 1);
}

TEST_F(TurnReset, UnreadableParameterFileStopsWithZeroBeforeTheBanner) {
  u.traders = {Trader("A", "GRAXIAN1", 5, 1)};
  u.WriteHost();
  std::string before = u.UsersBytes();
  Outcome run = RunReset(u, {"@missing.lst"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.screen, "Error opening parameter file: missing.lst.\n");
  EXPECT_EQ(u.UsersBytes(), before);
  EXPECT_FALSE(std::filesystem::exists(u.root / "GRAXIANS.LOG"));
}

}  // namespace
