#pragma once
// A module directory beside a game directory (PathToTW "../game"), with a small generated
// universe, and the built programs run in it the way cron runs them: stdin not a terminal,
// stdout and stderr apart, seed and clock fixed, a watchdog against a run that hangs. A run
// can also be stopped after its n-th write and let go on later, or killed there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/settings.h"
#include "host/records.h"
#include "platform/random.h"
#include "support/exec.h"
#include "support/settings_file.h"
#include "support/universe.h"
#include "tools/universe_generator.h"

namespace safety {

namespace fs = std::filesystem;

inline constexpr unsigned kWatchdog = 120;
inline constexpr std::int16_t kNoCorp = 0;

struct Result {
  int code = -1;   // -1: ended by a signal
  int signal = 0;  // SIGKILL: killed at the write asked for; SIGALRM: it hung
  std::string out;
  std::string err;
};

// GRAXIANS.INI of the tests: every day a run and restock day, no backups, no sound, a log
// without colour codes, few turns so that a day stays short.
inline foundation::EditorSettings Settings(const std::string& pathToTW = "../game") {
  foundation::EditorSettings s;
  s.PathToTW = pathToTW;
  s.ANSIInLog = "N";
  s.EnableSound = "N";
  s.BackupsToKeep = 0;
  s.TurnsPerDay = 20;
  return s;
}

inline void WriteSettings(const fs::path& dir, const foundation::EditorSettings& s) {
  fixture::WriteSettingsFile(dir, s);
}

// The same universe in one directory with its settings (PathToTW empty: the directory
// itself), for the programs run in-process.
inline void WriteUniverseIn(const fs::path& dir) {
  tools::GeneratorOptions options;
  options.sectors = 60;
  tools::ResolveOptions(options);
  platform::Random random(5);
  tools::WriteUniverse(dir, tools::GenerateUniverse(options, random));
  WriteSettings(dir, Settings(""));
  fixture::WriteBytes(dir / "MAXHOPS.DAT", " 45\r\n");
}

class Game {
 public:
  // A 60-sector universe the installer fits into.
  Game() {
    fs::create_directory(Module());
    WriteUniverseIn(GameDir());
    fs::remove(GameDir() / "GRAXIANS.INI");
    fs::remove(GameDir() / "MAXHOPS.DAT");
    WriteSettings(Module(), Settings());
    fixture::WriteBytes(Module() / "MAXHOPS.DAT", " 45\r\n");
  }
  // A copy of `other` as it is now.
  explicit Game(const Game& other) {
    fs::copy(other.root_.Path(), root_.Path(), fs::copy_options::recursive);
  }
  Game& operator=(const Game&) = delete;

  fs::path Root() const { return root_.Path(); }
  fs::path Module() const { return root_.Path() / "module"; }
  fs::path GameDir() const { return root_.Path() / "game"; }

  fixture::Universe Read() const {
    fixture::Universe u(0, 0, 0, 0, 0);
    u.Read(GameDir());
    return u;
  }
  bool Has(std::string_view moduleFile) const { return fs::exists(Module() / moduleFile); }

 private:
  fixture::TempDir root_;
};

struct Options {
  std::vector<std::string> args;
  std::vector<std::string> env;    // NAME=VALUE besides the fixed ones
  bool killable = false;           // the test build of the program
  bool withoutLeaseRight = false;  // CAP_LEASE dropped: root may lease only the files it owns
  unsigned watchdog = kWatchdog;   // seconds before a run that hangs is ended
  // Bytes no file may grow beyond (0: no limit): a disk that fills up at that point, with a
  // write that ends part of the way, as the kernel does it.
  long fileSizeLimit = 0;
};

inline std::vector<std::string> Environment(const Options& o) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "GRAXIANS_SEED=42",
                                  "GRAXIANS_CLOCK=2026-12-22T13:07:00"};
  env.insert(env.end(), o.env.begin(), o.env.end());
  return env;
}

// A run under way: its process and where its output goes.
struct Started {
  pid_t pid = -1;
  fs::path out, err;
};

// Starts `program` in `dir`; its output goes to files ".run-N.out" and ".run-N.err" there.
inline Started Start(const fs::path& dir, const std::string& program, const Options& o = {}) {
  static int runs = 0;
  ++runs;
  Started started;
  started.out = dir / (".run-" + std::to_string(runs) + ".out");
  started.err = dir / (".run-" + std::to_string(runs) + ".err");
  std::vector<std::string> args = o.args;
  // The test build takes the program's name first.
  if (o.killable) args.insert(args.begin(), program);
  fixture::Launch launch{.dir = dir,
                         .program = o.killable ? "killable_programs" : program,
                         .args = args,
                         .env = Environment(o),
                         .out = started.out,
                         .err = started.err,
                         .watchdog = o.watchdog};  // a run that hangs is ended
  launch.beforeExec = [lease = o.withoutLeaseRight, size = o.fileSizeLimit] {
    if (lease && ::prctl(PR_CAPBSET_DROP, CAP_LEASE, 0, 0, 0) != 0) return false;
    if (size > 0) {
      ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead; kept across execve
      const struct rlimit limit = {static_cast<rlim_t>(size), static_cast<rlim_t>(size)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    }
    return true;
  };
  started.pid = fixture::StartBuilt(launch);
  return started;
}

// Waits for a run that stopped itself (SIGSTOP at a write); false when it ended instead.
inline bool WaitStopped(const Started& run) {
  int status = 0;
  return ::waitpid(run.pid, &status, WUNTRACED) == run.pid && WIFSTOPPED(status);
}

inline Result Wait(const Started& run) {
  int status = 0;
  ::waitpid(run.pid, &status, 0);
  Result r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  r.out = fixture::ReadBytes(run.out);
  r.err = fixture::ReadBytes(run.err);
  fs::remove(run.out);
  fs::remove(run.err);
  return r;
}

// Lets a stopped run go on to its end.
inline Result Resume(const Started& run) {
  ::kill(run.pid, SIGCONT);
  return Wait(run);
}

inline Result Run(const fs::path& dir, const std::string& program, const Options& o = {}) {
  return Wait(Start(dir, program, o));
}

// The file operations that write of a whole run of the test build.
inline long WritesOf(const fs::path& dir, const std::string& program) {
  const fs::path count = dir.parent_path() / "writes.txt";
  Options o;
  o.killable = true;
  o.env = {"GRAX_TEST_COUNT_WRITES=" + count.string()};
  Run(dir, program, o);
  const std::string text = fixture::ReadBytes(count);
  fs::remove(count);
  return std::atol(text.c_str());
}

// A run's ending and what it said, for a failed expectation.
inline std::string Why(const Result& r) {
  return "exit " + std::to_string(r.code) + ", signal " + std::to_string(r.signal) + "\n" + r.out +
         r.err;
}

// A suite's two universes, made once: as twgen made it, and the same with the empire installed.
template <class Suite>
class InstalledGameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fresh_ = new Game;
    installed_ = new Game(*fresh_);
    const Result r = safety::Run(installed_->Module(), "graxinst");
    ASSERT_EQ(r.code, 0) << Why(r);
  }
  static void TearDownTestSuite() {
    delete installed_;
    delete fresh_;
  }

  static inline Game* fresh_ = nullptr;
  static inline Game* installed_ = nullptr;
};

}  // namespace safety
