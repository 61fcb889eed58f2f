// The command lines of the built programs, run as a sysop's shell or cron runs them: a typo
// is refused before any file is touched, help and version report a failed write, and the
// options -q, -C and --max-course-length do what they say.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/exec.h"
#include "support/universe.h"

namespace {

namespace fs = std::filesystem;
using fixture::ReadBytes;
using fixture::WriteBytes;

enum class Input { DevNull, File, Pipe };

struct Invocation {
  std::string program;
  std::vector<std::string> args = {};
  fs::path cwd = {};  // empty: the module directory
  Input input = Input::DevNull;
  std::string inputText = {};
  bool fullStdout = false;  // standard output on /dev/full
};

struct Result {
  int code = -1;
  std::string out, err;
};

// Runs a built program with a fixed clock and seed; its output goes to files beside `scratch`.
Result Execute(const Invocation& run, const fs::path& scratch) {
  const fs::path outFile = scratch / "out", errFile = scratch / "err", inFile = scratch / "in";
  WriteBytes(inFile, run.inputText);
  using In = fixture::Launch::In;
  const In in = run.input == Input::Pipe   ? In::Pipe
                : run.input == Input::File ? In::File
                                           : In::Null;
  const fixture::Ended ended = fixture::RunBuilt(
      {.dir = run.cwd,
       .program = run.program,
       .args = run.args,
       .env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "GRAXIANS_SEED=7",
               "GRAXIANS_CLOCK=2026-12-18T23:30:00"},
       .in = in,
       .inFile = inFile,
       .input = run.inputText,
       .outTo = run.fullStdout ? fixture::Launch::Out::Full : fixture::Launch::Out::File,
       .out = outFile,
       .err = errFile});
  Result r;
  r.code = ended.code;
  r.out = ReadBytes(outFile);
  r.err = ReadBytes(errFile);
  return r;
}

// Every file and directory below dir: its kind, bytes and modification time.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const auto when = e.last_write_time().time_since_epoch().count();
    out[fs::relative(e.path(), dir).string()] =
        (e.is_regular_file() ? "file " + ReadBytes(e.path()) : "dir") + " @" + std::to_string(when);
  }
  return out;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A module directory `mod` with a 300-sector universe in mod/tw and a settings file that
// logs; `scratch` holds the runs' output.
class CommandLines : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(mod);
    fs::create_directories(scratch);
    ASSERT_EQ(Go({"twgen", {"tw", "--sectors", "300", "--seed", "3", "-q"}}).code, 0);
    WriteBytes(
        mod / "GRAXIANS.INI",
        "\r\n[GLOBAL]\r\nPathToTW=tw\r\n\r\n[LOGGING]\r\nEnableLogging=Y\r\nANSIInLog=N\r\n");
  }
  Result Go(Invocation run) {
    if (run.cwd.empty()) run.cwd = mod;
    return Execute(run, scratch);
  }
  void Install() {
    const Result r = Go({"graxinst", {}});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
  }

  fixture::TempDir root;
  const fs::path mod = root.Path() / "mod";
  const fs::path scratch = root.Path() / "scratch";
};

// graxunin -h, graxinst --dry-run and graxians foo once ran the real work: now any argument
// that is no option, switch or parameter of the program is refused, and nothing in the module
// directory or the game's directory is read into a change, written or created.
TEST_F(CommandLines, UsageErrorsTouchNothing) {
  Install();
  const auto before = Tree(mod);
  using V = std::vector<std::string>;
  const std::map<std::string, std::vector<V>> cases = {
      {"graxians",
       {{"--bogus"},
        {"-x"},
        {"-"},
        {"-name:value"},
        {"--max-course-length=45"},
        {"-C"},
        {"--quiet=yes"},
        {"/K", "-Q"},
        {"foo"},
        {"-n", "play"},
        {"-qx"},
        {"/X"},
        {"NAME:VALUE"}}},
      {"graxinst",
       {{"-x"},
        {"--max-course-length=0"},
        {"--max-course-length", "256"},
        {"--max-course-length"},
        {"--max-course-length=4O"},
        {"--help=me"}}},
      {"graxunin", {{"-x"}, {"--name:value"}, {"-yes"}, {"--directory="}, {"-n", "help"}}},
      {"graxturn", {{"-n"}, {"--dry-run"}, {"-x"}, {"--name:value"}, {"now"}, {"--", "x"}}},
      {"graxcfg", {{"-x"}, {"--bogus"}, {"-C"}, {"-q"}, {"settings"}}},
      {"twgen", {{"tw", "--bogus"}, {"tw", "-x"}}},
      {"twdump", {{"tw", "-x"}}},
  };
  for (const auto& [program, argLists] : cases) {
    for (const V& args : argLists) {
      std::string where = program;
      for (const std::string& a : args) where += " " + a;
      const Result r = Go({program, args});
      EXPECT_EQ(r.code, 2) << where << "\n" << r.out << r.err;
      EXPECT_EQ(r.out, "") << where;
      EXPECT_TRUE(Contains(r.err, "--help")) << where << "\n" << r.err;
      EXPECT_EQ(Tree(mod), before) << where;
    }
  }

  // Every program words a usage error alike.
  for (const char* program :
       {"graxians", "graxinst", "graxunin", "graxturn", "graxcfg", "twgen", "twdump"}) {
    const std::string name = program;
    EXPECT_EQ(Go({program, {"-x"}}).err,
              name + ": unknown option '-x'\nTry '" + name + " --help' for more information.\n");
  }

  // The DOS way of asking for help.
  for (const char* program : {"graxians", "graxinst", "graxunin", "graxturn", "graxcfg"}) {
    for (const V& args : {V{"/?"}, V{"/K", "/h"}, V{"/H", "foo"}}) {
      const Result r = Go({program, args});
      EXPECT_EQ(r.code, 0) << program << " " << args[0] << r.err;
      EXPECT_EQ(r.out.rfind(std::string("Usage: ") + program, 0), 0u) << program << r.out;
      EXPECT_EQ(Tree(mod), before) << program;
    }
  }

  // A module directory that is not there: said so, and not made.
  const Result missing = Go({"graxturn", {"-C", "nowhere"}});
  EXPECT_EQ(missing.code, 2);
  EXPECT_TRUE(Contains(missing.err, "graxturn: cannot use the module directory 'nowhere'"))
      << missing.err;
  EXPECT_EQ(Tree(mod), before);
}

TEST_F(CommandLines, HelpAndVersionFailWhenStandardOutputCannotTakeThem) {
  const auto before = Tree(mod);
  for (const char* program :
       {"graxians", "graxinst", "graxunin", "graxturn", "graxcfg", "twgen", "twdump"}) {
    for (const char* option : {"--help", "-h", "--version"}) {
      const std::string where = std::string(program) + " " + option;
      const Result shown = Go({program, {option}});
      EXPECT_EQ(shown.code, 0) << where << shown.err;
      EXPECT_FALSE(shown.out.empty()) << where;
      const Result full = Go({program, {option}, {}, Input::DevNull, "", true});
      EXPECT_EQ(full.code, 1) << where;
      EXPECT_TRUE(Contains(full.err, "cannot write to standard output: No space left on device"))
          << where << "\n"
          << full.err;
    }
  }
  EXPECT_EQ(Tree(mod), before);
}

// Help fits an 80-column terminal, and every program lists its exit codes from the one table.
TEST_F(CommandLines, HelpFitsTheScreenAndListsTheExitCodes) {
  const std::map<std::string, std::string> codeLines = {
      {"graxians", "\n  96   the day was played"},
      {"graxinst", "\n  99   too few free records"},
      {"graxunin", "\n  99   the empire was removed, but a module file"},
      {"graxturn", "\n  98   the backup into GRAXBACK"},
      {"graxcfg", "\n  97   another program held the lock"},
      {"graxreport", "\n  3    GRAXHIST.DB is there but damaged"},
  };
  for (const char* program : {"graxians", "graxinst", "graxunin", "graxturn", "graxcfg",
                              "graxreport", "twgen", "twdump"}) {
    const Result help = Go({program, {"--help"}});
    std::size_t start = 0;
    while (start < help.out.size()) {
      const std::size_t end = std::min(help.out.find('\n', start), help.out.size());
      EXPECT_LE(end - start, 80u) << program << ": " << help.out.substr(start, end - start);
      start = end + 1;
    }
    if (const auto c = codeLines.find(program); c != codeLines.end()) {
      EXPECT_TRUE(Contains(help.out, "\nExit codes:\n  0    ")) << help.out;
      EXPECT_TRUE(Contains(help.out, c->second)) << help.out;
    }
  }
}

// The DOS switches and the parameters of the uninstaller and the turn reset still run the
// program.
TEST_F(CommandLines, SwitchesAndParametersStillRun) {
  Install();
  // Named from the module directory: the name's 79 characters hold it under any TMPDIR.
  WriteBytes(scratch / "params", "FIRST:1\r\n-SECOND:2\r\n");
  const Result listed = Go({"graxturn", {"@../scratch/params", "/K"}});
  EXPECT_EQ(listed.code, 0) << listed.out << listed.err;
  EXPECT_TRUE(Contains(listed.out, "Resetting GRAXIAN Players Turns...")) << listed.out;

  const Result removed = Go({"graxunin", {"-k", "/NoIdle", "-NAME:VALUE", "OTHER:2"}});
  EXPECT_EQ(removed.code, 0) << removed.out << removed.err;
  EXPECT_FALSE(fs::exists(mod / "GRAXIANS.UI"));
}

// Quiet: nothing on standard output, nothing on standard error when all went well, the log
// as usual; a run that fails puts its screen on standard error.
TEST_F(CommandLines, QuietRunsKeepTheirScreenForAFailure) {
  Install();
  const std::string logBefore = ReadBytes(mod / "GRAXIANS.LOG");
  const Result ok = Go({"graxturn", {"-q"}});
  EXPECT_EQ(ok.code, 0);
  EXPECT_EQ(ok.out, "");
  EXPECT_EQ(ok.err, "");
  const std::string log = ReadBytes(mod / "GRAXIANS.LOG");
  EXPECT_EQ(log.rfind(logBefore, 0), 0u);
  EXPECT_TRUE(Contains(log.substr(logBefore.size()), "Resetting GRAXIAN Players Turns...")) << log;

  const Result refused = Go({"graxinst", {"--quiet"}});  // GRAXIANS.UI is there
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(Contains(refused.err, "Uninstall file: GRAXIANS.UI found.")) << refused.err;
  EXPECT_TRUE(Contains(refused.err, "INSTALLATION UTILITY")) << refused.err;
}

// Through a pipe or from cron an error report also goes to stderr, naming the files as the
// disk spells them (the directory is "tw"), or as the sysop wrote them where there is none.
TEST_F(CommandLines, ErrorReportsGoToStandardErrorWithTheNamesOnDisk) {
  struct Case {
    const char* path;     // PathToTW
    const char* missing;  // removed from the game's directory
    std::string operation;
  };
  const Case cases[] = {
      {"TW", "twcfig.dat", "Opening tw\\TWCFIG.DAT"},
      {"Tw/Elsewhere/", nullptr, "Opening tw/Elsewhere/TWCFIG.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const fs::path dir = root.Path() / ("case-" + std::to_string(&c - cases));
    fs::create_directories(dir);
    fs::copy(mod, dir, fs::copy_options::recursive);
    WriteBytes(dir / "GRAXIANS.INI", std::string("\r\n[GLOBAL]\r\nPathToTW=") + c.path + "\r\n");
    if (c.missing != nullptr) {
      for (const auto& e : fs::directory_iterator(dir / "tw")) {
        std::string name = e.path().filename().string();
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (name == c.missing) fs::remove(e.path());
      }
    }
    const std::string report =
        "**ERROR** [" + std::string(c.missing ? "2] - File not found." : "3] - Path not found.") +
        "\nThis error occurred: " + c.operation + "\n";
    const Result r = Execute({"graxturn", {}, dir}, scratch);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Contains(r.out, report)) << r.out;
    EXPECT_EQ(r.err, report);
  }
}

// A quiet run that fails tells its story on stderr in the order it happened: the settings
// were read before the game's lock was found taken.
TEST_F(CommandLines, QuietFailureKeepsTheOrderOfEvents) {
  Install();
  const fs::path lock = mod / "tw" / "GRAXGAME.LCK";
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const Result r = Go({"graxturn", {"-q"}});
  ::close(fd);
  EXPECT_EQ(r.code, 97);
  EXPECT_EQ(r.out, "");
  const std::size_t settings = r.err.find("Reading GRAXIANS.INI...");
  const std::size_t refused = r.err.find("graxturn: another program of THE GRAXIANS is at work");
  ASSERT_NE(settings, std::string::npos) << r.err;
  ASSERT_NE(refused, std::string::npos) << r.err;
  EXPECT_LT(settings, refused) << r.err;
  EXPECT_EQ(r.err.find("graxturn: another program", refused + 1), std::string::npos) << r.err;
}

// On a terminal a quiet run does not ask: the question would stand on no screen.
TEST_F(CommandLines, QuietRunOnATerminalAsksNothing) {
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(mod.c_str()) != 0) ::_exit(126);
    const std::string program = std::string(GRAX_BIN_DIR) + "/graxinst";
    ::execl(program.c_str(), program.c_str(), "-q", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Read what it shows until it ends; a run that waits for an answer is ended after 20 s.
  std::string shown;
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) {
      char buf[4096];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) shown.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status)) << "still waiting: " << shown;
  EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
  EXPECT_EQ(shown, "");
  EXPECT_EQ(ReadBytes(mod / "MAXHOPS.DAT"), "255\r\n");
}

// What twdump shows on a terminal, with NO_COLOR set or not.
std::string DumpOnATerminal(const fs::path& dir, bool noColour) {
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return "forkpty failed";
  if (pid == 0) {
    if (noColour) {
      ::setenv("NO_COLOR", "1", 1);
    } else {
      ::unsetenv("NO_COLOR");
    }
    const std::string program = std::string(GRAX_BIN_DIR) + "/twdump";
    ::execl(program.c_str(), program.c_str(), dir.c_str(), "journal", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string shown;
  for (;;) {
    char buf[4096];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;  // EIO once the program has ended
    shown.append(buf, static_cast<std::size_t>(n));
  }
  ::close(master);
  ::waitpid(pid, nullptr, 0);
  return shown;
}

// twdump colours the journal's texts on a terminal, unless NO_COLOR says no.
TEST_F(CommandLines, TwdumpHonoursNoColor) {
  const std::string coloured = DumpOnATerminal(mod / "tw", false);
  const std::string plain = DumpOnATerminal(mod / "tw", true);
  EXPECT_TRUE(Contains(coloured, "\x1b[0;96m")) << coloured;
  EXPECT_TRUE(Contains(plain, "#0 ")) << plain;
  EXPECT_FALSE(Contains(plain, "\x1b[")) << plain;
}

// -C names the module directory as make -C does; a relative one is taken from where the
// program is started, and PathToTW from the module directory.
TEST_F(CommandLines, DirectoryOptionNamesTheModuleDirectory) {
  const fs::path elsewhere = root.Path() / "elsewhere";
  fs::create_directories(elsewhere);
  const Result installed = Go({"graxinst", {"-C", mod.string()}, elsewhere});
  ASSERT_EQ(installed.code, 0) << installed.out << installed.err;
  EXPECT_TRUE(fs::exists(mod / "GRAXIANS.UI"));
  EXPECT_TRUE(fs::exists(mod / "GRAXIANS.DAT"));

  const Result reset = Go({"graxturn", {"--directory=../mod"}, elsewhere});
  EXPECT_EQ(reset.code, 0) << reset.out << reset.err;
  const Result quiet = Go({"graxturn", {"-qC", "../mod"}, elsewhere});
  EXPECT_EQ(quiet.code, 0) << quiet.out << quiet.err;
  EXPECT_EQ(quiet.out, "");
  const Result removed = Go({"graxunin", {"-C../mod"}, elsewhere});
  EXPECT_EQ(removed.code, 0) << removed.out << removed.err;
  EXPECT_FALSE(fs::exists(mod / "GRAXIANS.UI"));
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

// The maximum course length without a terminal: the option, else a line on a file or pipe
// given as standard input, else 255.
TEST_F(CommandLines, MaximumCourseLengthFromTheOptionOrTheInput) {
  struct Case {
    const char* name;
    Input input;
    std::string text;
    std::vector<std::string> args;
    std::string shown;  // the answer as the screen shows it
    std::string maxHops;
  };
  const Case cases[] = {
      {"no input", Input::DevNull, "", {}, "", "255"},
      {"a file", Input::File, "45\n", {}, "45", " 45"},
      {"a pipe", Input::Pipe, "45\r\n", {}, "45", " 45"},
      {"a line without its end", Input::Pipe, "60", {}, "60", " 60"},
      {"an empty pipe", Input::Pipe, "", {}, "", "255"},
      {"an empty line", Input::Pipe, "\n45\n", {}, "", "255"},
      {"too long a course", Input::File, "300\n", {}, "300", "255"},
      {"the option", Input::DevNull, "", {"--max-course-length", "30"}, "30", " 30"},
      {"the option before the input", Input::Pipe, "45\n", {"--max-course-length=30"}, "30", " 30"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = root.Path() / ("case" + std::to_string(++n));
    fs::create_directories(dir);
    fs::copy(mod, dir, fs::copy_options::recursive);
    const Result r = Execute({"graxinst", c.args, dir, c.input, c.text}, scratch);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(ReadBytes(dir / "MAXHOPS.DAT"), c.maxHops + "\r\n");
    EXPECT_TRUE(Contains(r.out, "\nMaximum Course Length (ENTER = 255):" +
                                    (c.shown.empty() ? "" : " " + c.shown) + "\n"))
        << r.out;
  }
}

}  // namespace
