// Runs the built graxturn on crafted universes, as cron or a shell pipe runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/exec.h"
#include "support/lines.h"
#include "support/universe.h"

namespace {

namespace fs = std::filesystem;
using fixture::TraderRecord;

// What one run leaves behind: its exit code and the text of both output streams. The code starts
// at -1, which no test here expects, so an unfilled result cannot pass for a success.
struct Result {
  int code = -1;
  std::string out, err;
};

// graxturn in `dir` with exactly the environment given (plus PATH). With closedPipe its
// standard output is a pipe that nobody reads any more.
Result RunGraxturn(const fs::path& dir, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env, bool closedPipe = false) {
  // Both capture files lie beside `dir`, named after it, and are deleted once read. A test that
  // looks at the run's directory therefore does not find them there.
  fs::path outFile = dir.parent_path() / (dir.filename().string() + ".out");
  fs::path errFile = dir.parent_path() / (dir.filename().string() + ".err");
  std::vector<std::string> envStrings = {"PATH=/usr/bin:/bin"};
  for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
  const fixture::Ended ended = fixture::RunBuilt(
      {.dir = dir,
       .program = "graxturn",
       .args = args,
       .env = envStrings,
       .in = fixture::Launch::In::Inherit,
       .outTo = closedPipe ? fixture::Launch::Out::ClosedPipe : fixture::Launch::Out::File,
       .out = outFile,
       .err = errFile});
  Result r;
  r.code = ended.code;
  r.out = fixture::ReadBytes(outFile);
  r.err = fixture::ReadBytes(errFile);
  fs::remove(outFile);
  fs::remove(errFile);
  return r;
}

// The tests copy this map before they change a variable, so one test's setting does not reach
// another.
const std::map<std::string, std::string> kEnv = {
    {"LANG", "C.UTF-8"}, {"GRAXIANS_CLOCK", "2026-12-22T21:30:05"}, {"GRAXIANS_SEED", "5"}};

class Graxturn : public ::testing::Test {
 protected:
  void SetUp() override {
    // 77 differs from the turns the traders start with (3, 5 and 0), so finding it in a record
    // proves that the reset wrote it.
    dir.WriteSettings(
        "[LOGGING]\r\nEnableLogging=Y\r\nANSIInLog=N\r\n[MISCELLANEOUS]\r\nTurnsPerDay=77\r\n");
    // The last two arguments are the day last on and the turns left. The first name ends in a
    // space to show that messages trim it; the second login has no digit after it, so that trader
    // must be passed over; the third was last on in 503, later than the game's day 500.
    u.SetTraders({TraderRecord("Zyrgon ", "GRAXIAN1", 500, 3),
                  TraderRecord("Player", "graxian", 10, 5),
                  TraderRecord("Ghost", "GRAXIAN2", 503, 0)});
    u.Write(dir.Game());
  }
  std::string UsersBytes() const { return fixture::ReadBytes(dir.Game() / "TWUSER.DAT"); }
  // Reads the trader from the game directory, where the run changed it; `u` keeps the values from
  // before. Records count from 1, so 1 is Zyrgon and 3 is Ghost.
  host::UserRecord User(std::size_t n) const {
    return dir.Record<host::UserRecord>("TWUSER.DAT", n);
  }

  fixture::WorkingDir dir;
  fixture::Universe u = fixture::SmallUniverse();
};

const std::string kSep =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

TEST_F(Graxturn, PipeGetsPlainLinesAndTheLogTheRun) {
  Result r = RunGraxturn(dir.Root(), {"/NOIDLE", "LEVEL:3"}, kEnv);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> lines = fixture::Lines(r.out);
  ASSERT_EQ(lines.size(), 14u) << r.out;
  EXPECT_EQ(lines[0], "\xC2\xBB  Reading GRAXIANS.INI...");
  EXPECT_EQ(lines[1], kSep);
  EXPECT_EQ(lines[2], std::string(30, ' ') + "THE GRAXIANS  v2.0.");
  EXPECT_EQ(lines[5], kSep);
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], "\xC2\xBB Resetting GRAXIAN Players Turns...");
  EXPECT_EQ(lines[8], "  \xC2\xBB Zyrgon's turns left have been reset to 77 for today;");
  EXPECT_EQ(lines[9], "    Last on was also set to 1 day ago, (499)...");
  // The game's day is 500, so one day ago gives 499.
  EXPECT_EQ(lines[10], "  \xC2\xBB Ghost's turns left have been reset to 77 for today;");
  EXPECT_EQ(lines[11], "    Player suffered Death Delay, Last on was NOT changed...");
  EXPECT_EQ(lines[12], "\xC2\xBB Done...");
  // `rfind` from position 0 tests for a prefix, which leaves the measured time free to vary.
  EXPECT_EQ(lines[13].rfind("\xC2\xBB Elapsed Time: ", 0), 0u);
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);

  std::vector<std::string> log = fixture::Lines(dir.Log());
  // Three header lines, six lines of work, the elapsed time and a closing separator make eleven.
  ASSERT_EQ(log.size(), 11u);
  EXPECT_EQ(log[0], kSep);
  // The time is that of GRAXIANS_CLOCK, 21:30:05 on a 12-hour clock, but the date is not the
  // clock's.
  EXPECT_EQ(log[1], "05/15/01 - 09:30:05 PM");
  EXPECT_EQ(log[2], kSep);
  for (int i = 3; i <= 8; ++i) {
    std::string screen = lines[i + 4];
    std::string cp437 = screen;
    // The screen's two-byte UTF-8 mark is the single byte AF in the log. Each pass removes one
    // mark and puts in nothing that matches again, so the loop ends.
    for (std::size_t p; (p = cp437.find("\xC2\xBB")) != std::string::npos;)
      cp437.replace(p, 2, "\xAF");
    EXPECT_EQ(log[i], cp437);
  }
  EXPECT_EQ(log[9].rfind("\xAF Elapsed Time: ", 0), 0u);
  EXPECT_NE(log[9].find(" milliseconds..."), std::string::npos);
  EXPECT_EQ(log[10], kSep);

  EXPECT_EQ(User(1).Turns, 77);
  EXPECT_EQ(User(2).Turns, 5);
  EXPECT_EQ(User(3).LastOnDay, 503);
}

// A reader that went away (a pager quit, a closed event log) must not kill the run halfway
// through the trader file.
TEST_F(Graxturn, OutputToAClosedPipeDoesNotStopTheRun) {
  Result r = RunGraxturn(dir.Root(), {}, kEnv, true);
  EXPECT_EQ(r.code, 0) << "ended by signal or code " << r.code;
  EXPECT_EQ(User(1).Turns, 77);
  // Ghost is the last trader in the file, so his new turns show that the run got to its end.
  EXPECT_EQ(User(3).Turns, 77);
  std::vector<std::string> log = fixture::Lines(dir.Log());
  ASSERT_EQ(log.size(), 11u);
  EXPECT_EQ(log[8], "\xAF Done...");
}

TEST_F(Graxturn, ColourAndCharacterSetOfThePipe) {
  std::map<std::string, std::string> env = kEnv;
  Result always = RunGraxturn(dir.Root(), {"--color=always"}, env);
  ASSERT_EQ(always.code, 0);
  EXPECT_NE(always.out.find("\x1b[0;92m"), std::string::npos);  // light green title

  env["NO_COLOR"] = "1";
  Result noColour = RunGraxturn(dir.Root(), {}, env);
  EXPECT_EQ(noColour.out.find('\x1b'), std::string::npos);

  // NO_COLOR goes again, so that LANG is the one difference from `kEnv`.
  env.erase("NO_COLOR");
  env["LANG"] = "C";
  Result ascii = RunGraxturn(dir.Root(), {}, env);
  EXPECT_NE(ascii.out.find("> Done..."), std::string::npos);
  EXPECT_EQ(ascii.out.find("\xC2\xBB"), std::string::npos);
}

TEST_F(Graxturn, UnreadableSeedOrClockStopsBeforeAnyFile) {
  std::string users = UsersBytes();
  for (auto [key, value] :
       {std::pair{"GRAXIANS_SEED", "12x"}, std::pair{"GRAXIANS_CLOCK", "2026-02-30T00:00:00"}}) {
    // A fresh copy each time keeps the other variable valid, so the error must name the one under
    // test.
    std::map<std::string, std::string> env = kEnv;
    env[key] = value;
    Result r = RunGraxturn(dir.Root(), {}, env);
    EXPECT_EQ(r.code, 1) << key;
    // Not even the line about reading GRAXIANS.INI may appear.
    EXPECT_EQ(r.out, "") << key;
    EXPECT_NE(r.err.find(key), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(dir.Root() / "GRAXIANS.LOG"));
  EXPECT_EQ(UsersBytes(), users);
}

TEST_F(Graxturn, HelpAndVersionComeFirst) {
  std::map<std::string, std::string> env = kEnv;
  // This seed would end a normal run with code 1, so a 0 below shows that the option is answered
  // before the seed is checked.
  env["GRAXIANS_SEED"] = "not a number";
  Result help = RunGraxturn(dir.Root(), {"--help"}, env);
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("Usage: graxturn", 0), 0u);
  EXPECT_EQ(help.err, "");
  Result version = RunGraxturn(dir.Root(), {"--version"}, env);
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("graxturn (graxians) ", 0), 0u);
  EXPECT_FALSE(fs::exists(dir.Root() / "GRAXIANS.LOG"));
}

TEST_F(Graxturn, ExitCodesOfMissingFiles) {
  fs::remove(dir.Game() / "TWUSER.DAT");
  Result users = RunGraxturn(dir.Root(), {}, kEnv);
  EXPECT_EQ(users.code, 9);
  EXPECT_NE(users.out.find("This error occurred: OPENING "), std::string::npos) << users.out;
  // The log of the stopped run is complete, footer included.
  std::vector<std::string> log = fixture::Lines(dir.Log());
  // Three header lines and the closing separator; the error itself went to standard output.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[3], kSep);

  // TWUSER.DAT is still missing here, yet the code changes from 9 to 1: the configuration file is
  // missed first.
  fs::remove(dir.Game() / "TWCFIG.DAT");
  EXPECT_EQ(RunGraxturn(dir.Root(), {}, kEnv).code, 1);
  // Nothing done for want of the parameter file is a failure, on stderr also under -q.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"@nowhere.txt"}, std::vector<std::string>{"-q", "@nowhere.txt"}}) {
    // Both host files are gone by now, and still the parameter file is the one complaint, so it is
    // opened before them.
    Result param = RunGraxturn(dir.Root(), args, kEnv);
    EXPECT_EQ(param.code, 1);
    EXPECT_EQ(param.out, "");
    EXPECT_EQ(param.err, "Error opening parameter file: nowhere.txt.\n");
  }
}

}  // namespace
