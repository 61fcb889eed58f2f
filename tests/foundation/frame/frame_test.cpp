/*
 * Runs the engine program frame end to end: a fixture builds a small game directory,
 * RunEngineFrame runs a body lambda against it, and the tests compare the exit code, the terminal
 * output, the cursor and the log file. Run copies what the console holds into an Outcome while the
 * console still exists, and the log is read back from disk afterwards. The log file outlives a
 * single Run, so a test that calls Run repeatedly sees the lines accumulate. The tests of exit
 * handlers, log texts and the sound switch work directly on those parts, without the fixture.
 */
#include "foundation/frame.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/colours.h"
#include "foundation/banner.h"
#include "platform/exit.h"
#include "platform/speaker.h"
#include "support/lines.h"
#include "support/universe.h"

namespace {

using foundation::EngineContext;
using foundation::EngineProgram;

// The second RunAll must add nothing, so handlers are used up as they run. "b" is appended before
// the throw, and the "a" after it shows that the exception neither leaves RunAll nor stops the
// handlers still waiting.
TEST(ExitHandlers, RunOnceInReverseOrderEvenWhenOneThrows) {
  foundation::ExitHandlers handlers;
  std::string order;
  handlers.Install([&] { order += "a"; });
  handlers.Install([&] {
    order += "b";
    throw std::runtime_error("x");
  });
  handlers.Install([&] { order += "c"; });
  handlers.RunAll();
  handlers.RunAll();
  EXPECT_EQ(order, "cba");
}

// code starts at -1, which no test expects, so a result that was never assigned cannot pass for a
// normal end.
struct Outcome {
  int code = -1;
  std::string terminal;  // what the terminal received
  std::string screenRow24;
  int cursorX = 0, cursorY = 0;
};

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    // ANSIInLog=N keeps colour sequences out of the log, so tests can compare whole lines such as
    // "working".
    dir.WriteSettings("[LOGGING]\r\nEnableLogging=Y\r\nANSIInLog=N\r\n");
    u.SetTraders({fixture::TraderRecord("A", "GRAXIAN1", 1, 1)});
    u.Write(dir.Game());
  }

  // The inner scope destroys the context and the console before sink is read, so terminal includes
  // anything they send on their way out. Cursor and row have to be taken inside that scope.
  Outcome Run(const EngineProgram& program, const std::function<void(EngineContext&)>& body) {
    platform::StringOutput sink;
    Outcome out;
    {
      foundation::Console console(sink, {foundation::ConsoleMode::Terminal, true, true});
      // A fixed time makes the log header repeatable. Only the time of day shows there: the date
      // comes from the game's day number, 500 in the fixture, not from 2026.
      platform::FixedClock clock({2026, 12, 22, 0, 15, 0, 0});
      platform::Random random(3);
      EngineContext ctx(dir.Root(), {}, clock, random, console);
      out.code = foundation::RunEngineFrame(program, ctx, body);
      out.cursorX = console.Screen().WhereX();
      out.cursorY = console.Screen().WhereY();
      out.screenRow24 = console.Screen().RowText(24);
    }
    out.terminal = sink.Text();
    return out;
  }

  int Footers() const {
    int n = 0;
    // Only whole lines equal to the separator count. A log of one run has three of them, so 3 - 2
    // = 1; the result makes sense for a log holding a single run, since each appended run brings
    // its own header.
    for (const std::string& line : fixture::Lines(dir.Log())) n += line == base::SeparatorLine;
    return n - 2;  // the header has two separators
  }

  fixture::WorkingDir dir;
  fixture::Universe u = fixture::SmallUniverse();
};

// A stop from a few calls down, with objects to unwind on the way.
void Innermost(int code) {
  platform::EndProgram(code);
}
void Inner(int code) {
  std::vector<std::string> held(3, "x");
  Innermost(code);
}
void Deep(int code) {
  std::string held = "y";
  Inner(code);
}

TEST_F(Frame, StopFromDeepInsideWritesTheFooterOnceAndRestoresTheTerminal) {
  EngineProgram program;
  program.name = "test";
  Outcome out = Run(program, [](EngineContext& ctx) {
    ctx.console.WriteStatus("working", true, true);
    // The code 42 has to come out through three calls as the return value of RunEngineFrame, so
    // the stop ends the body and not the test process.
    Deep(42);
  });
  EXPECT_EQ(out.code, 42);
  EXPECT_EQ(Footers(), 1);
  std::vector<std::string> lines = fixture::Lines(dir.Log());
  // Separator, date and time, separator, "working", separator.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "05/15/01 - 00:15:00 AM");
  EXPECT_EQ(lines[3], "working");
  EXPECT_EQ(lines[4], base::SeparatorLine);
  // No closing line after a stop; the terminal gets its default colours back at the end.
  EXPECT_EQ(dir.Log().find("Elapsed"), std::string::npos);
  EXPECT_EQ(out.terminal.substr(out.terminal.size() - 4), "\x1b[0m");
}

TEST_F(Frame, RunTimeFailureEndsWithItsCodeAndTheFooter) {
  EngineProgram program;
  program.name = "test";
  // An exception leaving the body goes no further than RunEngineFrame, which turns it into an exit
  // code and still writes the footer.
  Outcome out = Run(program, [](EngineContext&) { throw std::runtime_error("boom"); });
  EXPECT_EQ(out.code, foundation::kRuntimeFailureExit);
  EXPECT_EQ(Footers(), 1);
}

TEST_F(Frame, NormalEndShowsElapsedTimeClosesLogAndPutsCursorOnLine24) {
  EngineProgram program;
  program.name = "test";
  program.subtitle = true;
  // Declared outside the body because the "release" handler writes to it after the body has
  // returned; a local of the body would be gone by then.
  std::vector<std::string> order;
  Outcome out = Run(program, [&](EngineContext& ctx) {
    order.push_back("body");
    // An exit handler the body installs runs once the body is done.
    ctx.exitHandlers.Install([&] { order.push_back("release"); });
    EXPECT_TRUE(ctx.console.LogOpen());
    EXPECT_EQ(ctx.Files().Config().Today, 500);
    EXPECT_FALSE(ctx.settings.ANSIInLog);
  });
  EXPECT_EQ(out.code, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"body", "release"}));
  std::vector<std::string> lines = fixture::Lines(dir.Log());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "05/15/01 - 00:15:00 AM");
  // rfind with position 0 can match only at the start of the line, which makes this a prefix test
  // and leaves the elapsed figure open.
  EXPECT_EQ(lines[3].rfind("\xAF Elapsed Time: ", 0), 0u);
  EXPECT_EQ(Footers(), 1);
  EXPECT_EQ(out.cursorX, 1);
  EXPECT_EQ(out.cursorY, 24);
  // The banner went to the screen with its subtitle, never to the log.
  EXPECT_NE(out.terminal.find("THE GRAXIANS  v2.0.  INSTALLATION UTILITY"), std::string::npos);
  EXPECT_EQ(dir.Log().find("GRAXIANS  v2.0"), std::string::npos);

  // The others append; the installer's run replaces the log only once it starts it anew, and
  // appends its lines when it ends before (a refusal).
  program.startNewLog = false;
  // The first run left five lines and this one appends five of its own.
  Run(program, [](EngineContext&) {});
  EXPECT_EQ(fixture::Lines(dir.Log()).size(), 10u);
  program.startNewLog = true;
  // startNewLog alone removes nothing: this run stops before StartNew is called, so its five lines
  // join the ten. Its message is the fourth line of the third block, index 10 + 3 = 13.
  Run(program, [](EngineContext& ctx) {
    ctx.console.Status("{green}\xAF Refused");
    platform::EndProgram(1);
  });
  lines = fixture::Lines(dir.Log());
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[13], "\xAF Refused");
  Run(program, [](EngineContext& ctx) {
    ctx.console.Status("{green}\xAF Before");
    // StartNew drops the fifteen older lines but keeps what this run has logged so far. Three
    // header lines, "Before", "After", the elapsed time and the footer make seven.
    ctx.console.Log().StartNew();
    ctx.console.Status("{green}\xAF After");
  });
  lines = fixture::Lines(dir.Log());
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[3], "\xAF Before");
  EXPECT_EQ(lines[4], "\xAF After");
  EXPECT_EQ(Footers(), 1);
}

// The configuration is needed before the log is opened, so this failure leaves no log file behind
// and never reaches the body.
TEST_F(Frame, MissingConfigurationEndsWithOneBeforeTheLog) {
  std::filesystem::remove(dir.Game() / "TWCFIG.DAT");
  EngineProgram program;
  program.name = "test";
  bool ran = false;
  Outcome out = Run(program, [&](EngineContext&) { ran = true; });
  EXPECT_EQ(out.code, 1);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(std::filesystem::exists(dir.Root() / "GRAXIANS.LOG"));
}

TEST_F(Frame, MissingSettingsKeepBuiltInValuesAndDailyRunDays) {
  std::filesystem::remove(dir.Root() / "GRAXIANS.INI");
  u.config.Users = 1;
  EngineProgram program;
  program.name = "test";
  program.dailyRun = true;
  program.cursorToLine24 = false;
  // Both variables start with values other than the expected ones, so the checks after the second
  // run pass only if the body really copied the settings.
  bool runToday = true;
  std::uint16_t turns = 0;
  Outcome out = Run(program, [&](EngineContext& ctx) {
    runToday = ctx.settings.RunToday;
    turns = ctx.settings.TurnsPerDay;
  });
  EXPECT_EQ(out.code, 1);  // PathToTW is empty without the file: no configuration
  // With a configuration in the working directory itself the run goes on.
  fixture::WriteBytes(dir.Root() / "TWCFIG.DAT", fixture::Encode(u.config));
  out = Run(program, [&](EngineContext& ctx) {
    runToday = ctx.settings.RunToday;
    turns = ctx.settings.TurnsPerDay;
  });
  EXPECT_EQ(out.code, 0);
  EXPECT_FALSE(runToday);  // 22 December 2026 is a Tuesday
  EXPECT_EQ(turns, 100);
  EXPECT_NE(out.terminal.find("Error reading"), std::string::npos);
  EXPECT_NE(out.cursorY, 24);
}

TEST(LogTexts, DateAndTwelveHourTime) {
  // Both results fit a count with day 0 on 1 January 2000: the year 2000 takes 366 of the 500
  // days, and 134 days after 1 January 2001 is 15 May.
  EXPECT_EQ(foundation::LogDateText(500), "05/15/01");
  EXPECT_EQ(foundation::LogDateText(10000), "05/19/27");
  // Hour 0 stays "00" and does not become 12, hour 12 stays 12 with PM, and later hours lose
  // twelve, so 23 gives 11.
  struct Case {
    int h, m, s;
    const char* text;
  } cases[] = {{13, 5, 45, "01:05:45 PM"},
               {0, 15, 0, "00:15:00 AM"},
               {12, 0, 0, "12:00:00 PM"},
               {23, 59, 59, "11:59:59 PM"},
               {9, 7, 3, "09:07:03 AM"}};
  for (const Case& c : cases) {
    EXPECT_EQ(foundation::LogTimeText({2026, 1, 1, c.h, c.m, c.s, 0}), c.text);
  }
}

}  // namespace

namespace {

// The speaker stays attached throughout, so the silence of the first call comes from the flag,
// which PlayEffect looks at on each call. The path "/nonexistent" shows that no game directory is
// needed for this.
TEST(EngineContextSound, PlaysOnlyWithEnableSound) {
  foundation::Console console;
  platform::FixedClock clock({2026, 1, 1, 0, 0, 0, 0});
  platform::Random random(1);
  foundation::EngineContext ctx("/nonexistent", {}, clock, random, console);
  platform::RecordingSpeaker speaker;
  ctx.SetSpeaker(&speaker);
  ctx.settings.EnableSound = false;
  ctx.PlayEffect(8, 1, 4);
  EXPECT_TRUE(speaker.events.empty());
  ctx.settings.EnableSound = true;
  ctx.PlayEffect(0, 1, 1);
  EXPECT_EQ(speaker.events.size(), 9u);
}

}  // namespace
