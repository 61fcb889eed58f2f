// The game and the module never at the files together. A "game" here is a process that has a
// host file open, as the game has under DOSBox: a child of the test, or DOSBox itself running
// a DOS program of a few bytes that opens TWUSER.DAT and waits. While one runs, every program
// that writes the game's files refuses with 97 and changes nothing; a game that opens a file
// during a run waits for the run and then reads its finished work.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/safety/game.h"
#include "platform/file_leases.h"
#include "support/opener.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using safety::Game;
using safety::Options;
using safety::Result;
using safety::Why;

constexpr int kRefusedExit = 97;
constexpr int kGaveWayExit = 95;

const char* const kHostFiles[] = {"TWCFIG.DAT", "TWUSER.DAT", "TWSHIP.DAT",
                                  "TWSMF.DAT",  "TWPLAN.DAT", "TWCORP.DAT",
                                  "TWPORT.DAT", "TWSECT.DAT", "TWOPENG.DAT"};

// Every file below `dir` with its bytes and modification time; not the lock files and not
// the runs' output.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.starts_with(".run-") || name.ends_with(".LCK") ||
        name == "read") {
      continue;
    }
    const auto time = fs::last_write_time(e.path()).time_since_epoch().count();
    out[fs::relative(e.path(), dir).string()] =
        std::to_string(time) + ":" + fixture::ReadBytes(e.path());
  }
  return out;
}

// The game's files as they are now.
std::map<std::string, std::string> HostBytes(const Game& game) {
  std::map<std::string, std::string> out;
  for (const char* name : kHostFiles) out[name] = fixture::ReadBytes(game.GameDir() / name);
  return out;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string Refusal(const std::string& program, const std::string& file, pid_t pid,
                    const std::string& command = "tw2002") {
  return program + ": " + file + " is open in " + command + " (pid " + std::to_string(pid) +
         "): is the game running?\n";
}

class TheGameAtTheFiles : public safety::InstalledGameTest<TheGameAtTheFiles> {};

TEST_F(TheGameAtTheFiles, EveryWritingProgramRefusesWhileTheGameHasAFileOpen) {
  struct Case {
    const char* program;
    const char* file;
    bool installed;
    int flags;
  };
  for (const Case& c : {Case{"graxinst", "TWCFIG.DAT", false, O_RDWR},
                        Case{"graxunin", "TWOPENG.DAT", true, O_RDONLY},
                        Case{"graxturn", "TWSHIP.DAT", true, O_RDWR},
                        Case{"graxians", "TWUSER.DAT", true, O_RDWR}}) {
    SCOPED_TRACE(std::string(c.program) + " while the game has " + c.file + " open");
    Game game(c.installed ? *installed_ : *fresh_);
    fixture::Opener tw(game.GameDir() / c.file, c.flags, game.Root() / "read");
    ASSERT_TRUE(tw.Opened(10s));
    const auto before = Files(game.Root());
    const Result r = safety::Run(game.Module(), c.program);
    EXPECT_EQ(r.code, kRefusedExit) << Why(r);
    EXPECT_EQ(r.err, Refusal(c.program, c.file, tw.Pid()));
    EXPECT_EQ(r.out.find("THE GRAXIANS  v2.0."), std::string::npos) << r.out;
    EXPECT_EQ(Files(game.Root()), before);
  }
}

// A day off and a dry run write nothing of the game's: the game may be on meanwhile.
TEST_F(TheGameAtTheFiles, ADayOffAndADryRunLeaveARunningGameAlone) {
  Game game(*installed_);
  fixture::Opener tw(game.GameDir() / "TWUSER.DAT", O_RDWR, game.Root() / "read");
  ASSERT_TRUE(tw.Opened(10s));
  Options dry;
  dry.args = {"--dry-run"};
  const Result preview = safety::Run(game.Module(), "graxians", dry);
  EXPECT_EQ(preview.code, 0) << Why(preview);
  EXPECT_NE(preview.out.find("Dry run: graxians worked on a copy"), std::string::npos);

  foundation::EditorSettings settings = safety::Settings();
  settings.DaysToRun = "1";  // the fixed clock's 2026-12-22 is a Tuesday
  safety::WriteSettings(game.Module(), settings);
  const auto before = HostBytes(game);
  const Result off = safety::Run(game.Module(), "graxians");
  EXPECT_EQ(off.code, 0) << Why(off);
  EXPECT_NE(off.out.find("Today is not the day to run"), std::string::npos) << off.out;
  EXPECT_EQ(HostBytes(game), before);
}

// The game started while a day is written: its open waits until the run has finished the day
// and given the files back, and it reads the day whole, byte for byte what an undisturbed run
// of the same draws leaves.
TEST_F(TheGameAtTheFiles, AGameStartedDuringTheDayWaitsAndReadsTheWholeDay) {
  Game undisturbed(*installed_);
  Options plain;
  plain.killable = true;
  const Result alone = safety::Run(undisturbed.Module(), "graxians", plain);
  ASSERT_EQ(alone.code, 0) << Why(alone);
  const long writes = safety::WritesOf(Game(*installed_).Module(), "graxians");
  ASSERT_GT(writes, 20);

  Game game(*installed_);
  Options held;
  held.killable = true;
  held.env = {"GRAX_TEST_STOP_AFTER_WRITES=" + std::to_string(writes / 2)};
  const safety::Started run = safety::Start(game.Module(), "graxians", held);
  ASSERT_TRUE(safety::WaitStopped(run));
  fixture::Opener tw(game.GameDir() / "TWUSER.DAT", O_RDONLY, game.Root() / "read");
  EXPECT_FALSE(tw.Opened(500ms)) << "the game's open went through while the run was held";
  const Result ended = safety::Resume(run);
  EXPECT_EQ(ended.code, 0) << Why(ended);
  ASSERT_TRUE(tw.Opened(10s));
  EXPECT_EQ(tw.Read(), fixture::ReadBytes(game.GameDir() / "TWUSER.DAT"));
  EXPECT_EQ(HostBytes(game), HostBytes(undisturbed));
  EXPECT_EQ(Count(fixture::ReadBytes(game.Module() / "GRAXIANS.LOG"),
                  "The game asked for its files during the run; it has them now"),
            1);
}

// A game kept waiting too long (here the run counts a break time of nothing) gets its files
// between two traders: the run ends with 95, the game reads whole records, and the next run
// plays the traders that did not play once the game is down again.
TEST_F(TheGameAtTheFiles, AGameKeptWaitingGetsTheFilesBetweenTwoTraders) {
  Game undisturbed(*installed_);
  const Result alone = safety::Run(undisturbed.Module(), "graxians");
  ASSERT_EQ(alone.code, 0) << Why(alone);
  const int traders = Count(alone.out, "begins his rounds");
  ASSERT_GT(traders, 1);

  Game game(*installed_);
  Options held;
  held.killable = true;
  held.env = {"GRAX_TEST_STOP_AFTER_WRITES=1", "GRAX_TEST_LEASE_BREAK_MS=0"};
  const safety::Started run = safety::Start(game.Module(), "graxians", held);
  ASSERT_TRUE(safety::WaitStopped(run));
  auto tw = std::make_unique<fixture::Opener>(game.GameDir() / "TWSECT.DAT", O_RDWR,
                                              game.Root() / "read");
  EXPECT_FALSE(tw->Opened(300ms));
  const Result stopped = safety::Resume(run);
  EXPECT_EQ(stopped.code, kGaveWayExit) << Why(stopped);
  ASSERT_TRUE(tw->Opened(10s));
  EXPECT_EQ(tw->Read(), fixture::ReadBytes(game.GameDir() / "TWSECT.DAT"));
  // Held at its first write, in the upkeep: no trader played.
  EXPECT_EQ(Count(stopped.out, "begins his rounds"), 0) << stopped.out;
  EXPECT_EQ(Count(stopped.out, "Finished..."), 0);
  EXPECT_NE(fixture::ReadBytes(game.Module() / "GRAXIANS.LOG")
                .find("The game asked for its files: the day stops here, between two traders; "
                      "the next run carries on."),
            std::string::npos);

  tw.reset();  // the game is down again
  const Result next = safety::Run(game.Module(), "graxians");
  EXPECT_EQ(next.code, 0) << Why(next);
  EXPECT_EQ(Count(next.out, "begins his rounds"), traders) << next.out;
}

// The installer and the uninstaller cannot stop half-way without leaving the empire half
// there: however long the game has waited, they finish first, and the game reads all of it.
TEST_F(TheGameAtTheFiles, TheInstallerAndTheUninstallerFinishBeforeTheGameGetsItsFiles) {
  struct Case {
    const char* program;
    bool installed;
    int councils, traders;  // of the empire, once the program has ended
  };
  for (const Case& c : {Case{"graxinst", false, 1, 6}, Case{"graxunin", true, 0, 0}}) {
    SCOPED_TRACE(c.program);
    Game game(c.installed ? *installed_ : *fresh_);
    Options held;
    held.killable = true;
    held.env = {"GRAX_TEST_STOP_AFTER_WRITES=5", "GRAX_TEST_LEASE_BREAK_MS=0"};
    const safety::Started run = safety::Start(game.Module(), c.program, held);
    ASSERT_TRUE(safety::WaitStopped(run));
    fixture::Opener tw(game.GameDir() / "TWUSER.DAT", O_RDONLY, game.Root() / "read");
    EXPECT_FALSE(tw.Opened(300ms));
    const Result ended = safety::Resume(run);
    EXPECT_EQ(ended.code, 0) << Why(ended);
    ASSERT_TRUE(tw.Opened(10s));
    EXPECT_EQ(tw.Read(), fixture::ReadBytes(game.GameDir() / "TWUSER.DAT"));
    const fixture::Universe u = game.Read();
    int councils = 0, traders = 0;
    for (const auto& corp : u.corps) councils += corp.Name.Get() == "THE GRAXIAN HIGH COUNCIL";
    for (const auto& t : u.users) traders += t.LoginName.Get().starts_with("GRAXIAN");
    EXPECT_EQ(councils, c.councils);
    EXPECT_EQ(traders, c.traders);
    EXPECT_EQ(Count(fixture::ReadBytes(game.Module() / "GRAXIANS.LOG"),
                    "The game asked for its files during the run; it has them now"),
              1);
  }
}

// Root without CAP_LEASE may lease only its own files: the game's belong to another user
// here, so the check looks in /proc, says so once in the log, and still sees a game.
TEST_F(TheGameAtTheFiles, WithoutLeasesTheFilesAreCheckedInProc) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the game's files to another owner";
  Game game(*installed_);
  for (const char* name : kHostFiles) {
    ASSERT_EQ(::chown((game.GameDir() / name).c_str(), 65534, 65534), 0) << name;
  }
  Options noLeases;
  noLeases.withoutLeaseRight = true;
  const Result r = safety::Run(game.Module(), "graxturn", noLeases);
  ASSERT_EQ(r.code, 0) << Why(r);
  EXPECT_EQ(Count(fixture::ReadBytes(game.Module() / "GRAXIANS.LOG"),
                  "TWCFIG.DAT could not be leased (not their owner): the game's files were "
                  "checked in /proc only, and a game started during the run will not wait for "
                  "it."),
            1);

  fixture::Opener tw(game.GameDir() / "TWPLAN.DAT", O_RDWR, game.Root() / "read");
  ASSERT_TRUE(tw.Opened(10s));
  const auto before = Files(game.Root());
  const Result refused = safety::Run(game.Module(), "graxturn", noLeases);
  EXPECT_EQ(refused.code, kRefusedExit) << Why(refused);
  EXPECT_EQ(refused.err, Refusal("graxturn", "TWPLAN.DAT", tw.Pid()));
  EXPECT_EQ(Files(game.Root()), before);
}

// --- The sysop's real case: the game under DOSBox ---------------------------------------

// A DOS program that opens C:\TWUSER.DAT for reading and writing (INT 21h, AH 3Dh) and then
// waits for ever (HLT in a loop); it ends with code 1 when the open fails.
std::string HoldProgram() {
  const std::string code = {
      '\xB4', '\x3D',          // mov ah, 3Dh
      '\xB0', '\x02',          // mov al, 2
      '\xBA', '\x14', '\x01',  // mov dx, name (0114h)
      '\xCD', '\x21',          // int 21h
      '\x72', '\x04',          // jc fail
      '\xFB',                  // sti
      '\xF4',                  // wait: hlt
      '\xEB', '\xFD',          // jmp wait
      '\xB8', '\x01', '\x4C',  // fail: mov ax, 4C01h
      '\xCD', '\x21',          // int 21h
  };
  return code + std::string("C:\\TWUSER.DAT") + '\0';
}

constexpr const char* kDosboxConfig =
    "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n"
    "[render]\nframeskip=10\n"
    "[cpu]\ncore=normal\ncycles=fixed 1000\n"
    "[mixer]\nnosound=true\n"
    "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
    "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\nmididevice=none\n"
    "[dos]\nxms=false\nems=false\numb=false\n"
    "[serial]\nserial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n";

// DOSBox without a display or sound, running HOLD.COM on the game's directory as drive C:;
// killed when the object goes, however the test ends.
class Dosbox {
 public:
  Dosbox(const fs::path& gameDir, const fs::path& home) {
    fs::create_directories(home);
    fixture::WriteBytes(home / "HOLD.COM", HoldProgram());
    fixture::WriteBytes(home / "dosbox.conf", kDosboxConfig);
    std::vector<std::string> args = {"/usr/bin/dosbox",
                                     "-conf",
                                     (home / "dosbox.conf").string(),
                                     "-c",
                                     "mount c \"" + gameDir.string() + "\"",
                                     "-c",
                                     "mount d \"" + home.string() + "\"",
                                     "-c",
                                     "d:\\HOLD.COM"};
    std::vector<std::string> env = {"HOME=" + home.string(), "SDL_VIDEODRIVER=dummy",
                                    "SDL_AUDIODRIVER=dummy", "PATH=/usr/bin:/bin"};
    std::vector<char*> argv, envp;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    const std::string log = (home / "dosbox.out").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      const int in = ::open("/dev/null", O_RDONLY);
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) {
        ::_exit(126);
      }
      ::alarm(safety::kWatchdog);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~Dosbox() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Dosbox(const Dosbox&) = delete;
  Dosbox& operator=(const Dosbox&) = delete;

  pid_t Pid() const { return pid_; }
  // Whether DOSBox has `file` open within `wait` (false too when it ended).
  bool Holds(const fs::path& file, std::chrono::seconds wait) const {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < until) {
      const platform::OpenerSearch found = platform::FindOpener({file});
      if (found.file && found.opener.pid == pid_) return true;
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
};

TEST_F(TheGameAtTheFiles, TheGameUnderDosboxKeepsTheEmpireOut) {
  if (::access("/usr/bin/dosbox", X_OK) != 0) {
    GTEST_SKIP() << "dosbox is not installed (scripts/install-deps.sh installs it)";
  }
  Game game(*installed_);
  const fs::path home = game.Root() / "dosbox";
  Dosbox dosbox(game.GameDir(), home);
  ASSERT_TRUE(dosbox.Holds(game.GameDir() / "TWUSER.DAT", 60s))
      << fixture::ReadBytes(home / "dosbox.out");
  const auto before = Files(game.GameDir());
  for (const char* program : {"graxians", "graxturn"}) {
    const Result r = safety::Run(game.Module(), program);
    EXPECT_EQ(r.code, kRefusedExit) << Why(r);
    EXPECT_EQ(r.err, Refusal(program, "TWUSER.DAT", dosbox.Pid(), "dosbox"));
  }
  EXPECT_EQ(Files(game.GameDir()), before);
}

}  // namespace
