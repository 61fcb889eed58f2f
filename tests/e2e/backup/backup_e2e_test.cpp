// Backups and dry runs of the built programs on a universe from twgen, the module directory
// and the game directory side by side, the way a sysop keeps them: module/GRAXIANS.INI with
// PathToTW=../tw.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/settings.h"
#include "host/records.h"
#include "support/exec.h"
#include "support/settings_file.h"
#include "support/universe.h"

namespace {

namespace fs = std::filesystem;
using fixture::ReadBytes;
using fixture::WriteBytes;

const std::string M = "\xC2\xBB";  // the marker on a UTF-8 terminal
const std::vector<std::string> kHostFiles = {"TWCFIG.DAT", "TWUSER.DAT", "TWSHIP.DAT",
                                             "TWSMF.DAT",  "TWPLAN.DAT", "TWCORP.DAT",
                                             "TWPORT.DAT", "TWSECT.DAT", "TWOPENG.DAT"};
const std::map<std::string, std::size_t> kRecordSize = {
    {"TWCFIG.DAT", 354}, {"TWUSER.DAT", 1426}, {"TWSHIP.DAT", 156},
    {"TWSMF.DAT", 186},  {"TWPLAN.DAT", 172},  {"TWCORP.DAT", 110},
    {"TWPORT.DAT", 120}, {"TWSECT.DAT", 128},  {"TWOPENG.DAT", 182}};
const std::vector<std::string> kModuleFiles = {"GRAXIANS.DAT", "GRAXIANS.UI", "FEDSPACE.DAT",
                                               "0&9PORTS.DAT", "MAXHOPS.DAT", "GRAXHIST.DB"};

// The code starts at -1, so a result that was never filled in does not pass for success.
struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

// Every entry below `dir`: its bytes (files), and its modification time.
struct Entry {
  // The time is kept next to the bytes so that rewriting a file with the same contents also counts
  // as touching it.
  std::string bytes;
  fs::file_time_type mtime;
  bool operator==(const Entry&) const = default;
};
// Keys are paths relative to dir. Directories are entries too: their time changes when a file is
// added or removed, so even a file made and deleted again leaves a trace.
std::map<std::string, Entry> Snapshot(const fs::path& dir) {
  std::map<std::string, Entry> entries;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string bytes = e.is_regular_file() ? ReadBytes(e.path()) : "<dir>";
    entries[fs::relative(e.path(), dir).string()] = {bytes, fs::last_write_time(e.path())};
  }
  return entries;
}

// With the error code, a directory that does not exist gives an empty set instead of an exception.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.insert(e.path().filename().string());
  return names;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class BackupE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"module", "tw"}) fs::create_directories(base / d);
    for (const char* d : {"tmp", "out"}) fs::create_directories(root.Path() / d);
    ASSERT_EQ(
        Run(Tw(), "twgen", {Tw().string(), "--quiet", "--sectors", "1000", "--seed", "4"}).code, 0);
    WriteSettings([](foundation::EditorSettings&) {});
  }

  fs::path Module() const { return base / "module"; }
  fs::path Tw() const { return base / "tw"; }
  fs::path Tmp() const { return root.Path() / "tmp"; }
  fs::path Backups() const { return Module() / "GRAXBACK"; }

  // GRAXIANS.INI as the editor first writes it (every day a day to run), then `change`.
  template <class F>
  void WriteSettings(F change) {
    foundation::EditorSettings s;
    s.PathToTW = "../tw";
    s.ANSIInLog = "N";
    s.EnableSound = "N";
    change(s);
    fs::remove(Module() / "GRAXIANS.INI");
    ASSERT_TRUE(fixture::WriteSettingsFile(Module(), s));
  }

  // The program from `dir` with no terminal, the seed and a Tuesday fixed, temporary files
  // in tmp/, its output in out/.
  Result Run(const fs::path& dir, const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& moreEnvironment = {}) {
    const fs::path out = root.Path() / "out" / "stdout";
    const fs::path err = root.Path() / "out" / "stderr";
    std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin", "LANG=C.UTF-8", "GRAXIANS_SEED=42",
        "GRAXIANS_CLOCK=2026-12-22T13:07:00", "TMPDIR=" + Tmp().string()};
    environment.insert(environment.end(), moreEnvironment.begin(), moreEnvironment.end());
    Result r;
    r.code = fixture::ExecBuilt(dir, program, args, environment, out, err);
    r.out = ReadBytes(out);
    r.err = ReadBytes(err);
    return r;
  }
  Result Run(const std::string& program, const std::vector<std::string>& args = {}) {
    return Run(Module(), program, args);
  }

  // The host files and the module files a backup holds, by name, as they are now.
  std::map<std::string, std::string> State() const {
    std::map<std::string, std::string> state;
    for (const auto& f : kHostFiles) state["game/" + f] = ReadBytes(Tw() / f);
    for (const auto& f : kModuleFiles) {
      if (fs::exists(Module() / f)) state[f] = ReadBytes(Module() / f);
    }
    return state;
  }
  // What a backup holds to be restored (not the log, which is there to be read).
  static std::map<std::string, std::string> BackupState(const fs::path& backup) {
    std::map<std::string, std::string> state;
    for (const auto& e : fs::recursive_directory_iterator(backup)) {
      const std::string name = fs::relative(e.path(), backup).string();
      if (e.is_regular_file() && name != "RESTORE.TXT" && name != "GRAXIANS.LOG") {
        state[name] = ReadBytes(e.path());
      }
    }
    return state;
  }

  // What RESTORE.TXT tells the sysop, run as he would paste it: by sh, stopping at the first
  // command that fails, from another directory. The exit code of sh.
  int Restore(const fs::path& backup) {
    const std::string notes = (backup / "RESTORE.TXT").string();
    const fs::path log = root.Path() / "out" / "restore";
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(root.Path().c_str()) != 0 || !std::freopen(log.c_str(), "wb", stdout) ||
          ::dup2(1, 2) < 0) {
        ::_exit(126);
      }
      ::execl("/bin/sh", "sh", "-e", notes.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    restoreOutput = ReadBytes(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<std::string> Backed() const {
    std::vector<std::string> names;
    for (const auto& n : Names(Backups())) names.push_back(n);
    return names;
  }

  fixture::TempDir root;
  fs::path base = root.Path();  // where module/ and tw/ are
  std::string restoreOutput;
};

// The same in directories whose names a shell would take apart: a blank, a quote, an "&".
class OddlyNamedBackupE2e : public BackupE2e {
 protected:
  void SetUp() override {
    base = root.Path() / "the sysop's BBS & games";
    BackupE2e::SetUp();
  }
};

std::string BackupLine(const std::string& folder) {
  return M + " Backup saved in GRAXBACK/" + folder + "\n";
}

TEST_F(OddlyNamedBackupE2e, EachWritingRunBacksUpWhatItFindsAndARestoreGivesThatStateBack) {
  const auto fresh = State();
  const Result install = Run("graxinst");
  ASSERT_EQ(install.code, 0) << install.out;
  EXPECT_TRUE(Contains(install.out, BackupLine("2026-12-22T13-07-00-01-graxinst"))) << install.out;
  const fs::path first = Backups() / "2026-12-22T13-07-00-01-graxinst";
  EXPECT_EQ(BackupState(first), fresh);
  const std::string notes = ReadBytes(first / "RESTORE.TXT");
  const std::string game = "'" + base.string().replace(base.string().find('\''), 1, "'\\''");
  EXPECT_TRUE(Contains(notes, "\ncp -p \"$B\"/'game/TWSECT.DAT' " + game + "/tw/TWSECT.DAT'\n"))
      << notes;
  EXPECT_TRUE(Contains(notes, "\n# Not there at the time:\nrm -f " + game +
                                  "/module/GRAXIANS.DAT'\nrm -f " + game +
                                  "/module/GRAXIANS.UI'\n"))
      << notes;
  EXPECT_TRUE(Contains(ReadBytes(Module() / "GRAXIANS.LOG"),
                       "\xAF Backup saved in GRAXBACK/2026-12-22T13-07-00-01-graxinst\r\n"));

  const auto installed = State();
  ASSERT_EQ(Run("graxians").code, 0);
  const fs::path second = Backups() / "2026-12-22T13-07-00-02-graxians";
  EXPECT_EQ(BackupState(second), installed);
  const auto played = State();
  ASSERT_NE(played, installed);

  // Restored, the universe and the module files agree again: the same day plays the same.
  const std::string log = ReadBytes(Module() / "GRAXIANS.LOG");
  ASSERT_EQ(Restore(second), 0) << restoreOutput;
  EXPECT_EQ(restoreOutput, "");
  EXPECT_EQ(State(), installed);
  EXPECT_EQ(ReadBytes(Module() / "GRAXIANS.LOG"), log);
  const Result again = Run("graxians");
  ASSERT_EQ(again.code, 0);
  EXPECT_TRUE(Contains(again.out, BackupLine("2026-12-22T13-07-00-03-graxians")));
  EXPECT_EQ(State(), played);

  ASSERT_EQ(Run("graxturn").code, 0);
  ASSERT_EQ(Run("graxunin").code, 0);
  EXPECT_EQ(
      Names(Backups()),
      (std::set<std::string>{"2026-12-22T13-07-00-01-graxinst", "2026-12-22T13-07-00-02-graxians",
                             "2026-12-22T13-07-00-03-graxians", "2026-12-22T13-07-00-04-graxturn",
                             "2026-12-22T13-07-00-05-graxunin"}));
  // Restoring the backup made before the installation takes the empire out again, the files
  // the empire brought deleted; twice is as good as once.
  ASSERT_EQ(Restore(first), 0) << restoreOutput;
  EXPECT_EQ(State(), fresh);
  ASSERT_EQ(Restore(first), 0) << restoreOutput;
  EXPECT_EQ(State(), fresh);
}

TEST_F(BackupE2e, KeepsTheNewestAndNoneWhenOffOrOnADayOff) {
  WriteSettings([](foundation::EditorSettings& s) { s.BackupsToKeep = 2; });
  ASSERT_EQ(Run("graxinst").code, 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Run("graxturn").code, 0);
  // The installation's backup counts for none while the empire is there.
  const std::set<std::string> kept = {"2026-12-22T13-07-00-01-graxinst",
                                      "2026-12-22T13-07-00-03-graxturn",
                                      "2026-12-22T13-07-00-04-graxturn"};
  EXPECT_EQ(Names(Backups()), kept);

  WriteSettings([](foundation::EditorSettings& s) { s.BackupsToKeep = 0; });
  const Result off = Run("graxturn");
  EXPECT_EQ(off.code, 0);
  EXPECT_FALSE(Contains(off.out, "Backup")) << off.out;

  WriteSettings([](foundation::EditorSettings& s) { s.DaysToRun = "1"; });  // Sundays
  const Result dayOff = Run("graxians");
  EXPECT_EQ(dayOff.code, 0);
  EXPECT_TRUE(Contains(dayOff.out, "Today is not the day to run")) << dayOff.out;
  EXPECT_FALSE(Contains(dayOff.out, "Backup")) << dayOff.out;
  EXPECT_EQ(Names(Backups()), kept);
}

// Nights that stop before they write (no GRAXIANS.DAT, another program at work) make no
// backup, so a week of them rotates none of the good ones out; and once graxunin has run,
// the installation's backup is one like the others.
TEST_F(BackupE2e, OnlyRunsThatGoAheadMakeBackupsAndTheInstallationsStaysUntilTheUninstall) {
  WriteSettings([](foundation::EditorSettings& s) { s.BackupsToKeep = 2; });
  ASSERT_EQ(Run("graxinst").code, 0);
  ASSERT_EQ(Run("graxians").code, 0);
  ASSERT_EQ(Run("graxians").code, 0);
  const std::set<std::string> kept = Names(Backups());
  ASSERT_EQ(kept, (std::set<std::string>{"2026-12-22T13-07-00-01-graxinst",
                                         "2026-12-22T13-07-00-02-graxians",
                                         "2026-12-22T13-07-00-03-graxians"}));

  const std::string state = ReadBytes(Module() / "GRAXIANS.DAT");
  fs::remove(Module() / "GRAXIANS.DAT");
  for (int night = 0; night < 3; ++night) EXPECT_EQ(Run("graxians").code, 1);
  EXPECT_EQ(Names(Backups()), kept);
  WriteBytes(Module() / "GRAXIANS.DAT", state);

  {
    const int lock = ::open((Tw() / "GRAXGAME.LCK").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    for (const char* program : {"graxians", "graxturn", "graxunin"}) {
      EXPECT_EQ(Run(program).code, 97) << program;
    }
    ::close(lock);
  }
  EXPECT_EQ(Names(Backups()), kept);

  ASSERT_EQ(Run("graxunin").code, 0);
  EXPECT_EQ(Names(Backups()), (std::set<std::string>{"2026-12-22T13-07-00-01-graxinst",
                                                     "2026-12-22T13-07-00-03-graxians",
                                                     "2026-12-22T13-07-00-04-graxunin"}));
  ASSERT_EQ(Run("graxinst").code, 0);
  EXPECT_EQ(Names(Backups()), (std::set<std::string>{"2026-12-22T13-07-00-04-graxunin",
                                                     "2026-12-22T13-07-00-05-graxinst"}));
}

// The newest folder of LC_ALL=C ls GRAXBACK: the last line.
std::string NewestListed(const fs::path& dir) {
  std::FILE* ls = ::popen(("LC_ALL=C ls '" + dir.string() + "'").c_str(), "r");
  if (ls == nullptr) return "";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, ls) != nullptr) out += buffer;
  ::pclose(ls);
  if (out.ends_with('\n')) out.pop_back();
  return out.substr(out.rfind('\n') + 1);
}

// Nights of graxturn && graxians, all in one second as a fast machine may make them, then the
// uninstallation. The reset that follows has nobody to reset: it writes nothing, so it makes no
// backup that would rotate out the one from before the installation.
TEST_F(BackupE2e, AfterTheUninstallTheNightlyResetKeepsTheWayBackToTheUniverseAsItWas) {
  const auto fresh = State();
  ASSERT_EQ(Run("graxinst").code, 0);
  for (int night = 0; night < 4; ++night) {
    for (const char* program : {"graxturn", "graxians"}) {
      const Result r = Run(program);
      ASSERT_EQ(r.code, 0) << program << r.out;
      const std::size_t at = r.out.find(M + " Backup saved in GRAXBACK/");
      ASSERT_NE(at, std::string::npos) << r.out;
      const std::size_t name = r.out.find('/', at) + 1;
      // The newest sorts last.
      EXPECT_EQ(NewestListed(Backups()), r.out.substr(name, r.out.find('\n', at) - name))
          << program << " " << night;
    }
  }
  const fs::path installation = Backups() / "2026-12-22T13-07-00-01-graxinst";
  ASSERT_EQ(Names(Backups()).size(), 8u);
  ASSERT_TRUE(fs::exists(installation));
  ASSERT_EQ(Run("graxunin").code, 0);
  const std::set<std::string> kept = Names(Backups());
  ASSERT_TRUE(kept.contains(installation.filename().string()));
  const auto uninstalled = State();

  const Result reset = Run("graxturn");
  EXPECT_EQ(reset.code, 0) << reset.out;
  EXPECT_TRUE(
      Contains(reset.out, "\n" + M + " Resetting GRAXIAN Players Turns...\n" + M + " Done...\n"))
      << reset.out;
  EXPECT_FALSE(Contains(reset.out, "Backup")) << reset.out;
  EXPECT_EQ(Run("graxians").code, 1);  // no GRAXIANS.DAT: no backup either
  EXPECT_EQ(Names(Backups()), kept);
  EXPECT_EQ(State(), uninstalled);

  ASSERT_EQ(Restore(installation), 0) << restoreOutput;
  EXPECT_EQ(State(), fresh);
}

// A refused installation leaves the log as it was and adds its own lines; one that goes ahead
// starts a new log, and the old one is in its backup.
TEST_F(BackupE2e, TheInstallersLogReplacesTheOldOneOnlyWhenItInstalls) {
  const std::string old = "a night of long ago\r\n";
  WriteBytes(Module() / "GRAXIANS.LOG", old);
  ASSERT_EQ(Run("graxinst").code, 0);
  const std::string installed = ReadBytes(Module() / "GRAXIANS.LOG");
  EXPECT_FALSE(Contains(installed, old)) << installed;
  EXPECT_TRUE(Contains(installed, "\xAF Backup saved in GRAXBACK/2026-12-22T13-07-00-01-graxinst"));
  EXPECT_TRUE(Contains(installed, "\xAF INSTALATION COMPLETE..."));
  EXPECT_EQ(ReadBytes(Backups() / "2026-12-22T13-07-00-01-graxinst" / "GRAXIANS.LOG"), old);

  // Installed already; then GRAXIANS.UI gone but the empire still in the game's files.
  std::string log = installed;
  for (const std::string& refusal : {std::string("GRAXIANS.UI found.  Use GRAXUNIN.EXE to remove"),
                                     std::string("The game's files already hold THE GRAXIANS:")}) {
    if (!refusal.starts_with("GRAXIANS.UI")) fs::remove(Module() / "GRAXIANS.UI");
    const Result r = Run("graxinst");
    EXPECT_EQ(r.code, 1) << r.out;
    const std::string now = ReadBytes(Module() / "GRAXIANS.LOG");
    EXPECT_TRUE(now.starts_with(log)) << refusal;
    EXPECT_TRUE(Contains(now.substr(log.size()), refusal + "\r\n")) << now;
    log = now;
  }
  EXPECT_EQ(Names(Backups()), (std::set<std::string>{"2026-12-22T13-07-00-01-graxinst"}));
}

// A run killed while it makes its backup leaves no folder under a backup's name: the next
// one removes what it left, and it never counts toward BackupsToKeep.
TEST_F(BackupE2e, ABackupCutShortIsNeverTakenForOne) {
  WriteSettings([](foundation::EditorSettings& s) { s.BackupsToKeep = 2; });
  ASSERT_EQ(Run("graxinst").code, 0);
  ASSERT_EQ(Run("graxturn").code, 0);
  // One write a host or module file copied, then the turn reset's own: past the backup.
  for (int writes = 1; writes <= 14; ++writes) {
    SCOPED_TRACE(writes);
    const Result killed = Run(Module(), "killable_programs", {"graxturn"},
                              {"GRAX_TEST_KILL_AFTER_WRITES=" + std::to_string(writes)});
    EXPECT_EQ(killed.code, -1);
    int unfinished = 0;
    for (const std::string& name : Names(Backups())) {
      if (name.starts_with("unfinished-")) {
        ++unfinished;
      } else {
        EXPECT_TRUE(fs::exists(Backups() / name / "RESTORE.TXT")) << name;
      }
    }
    EXPECT_LE(unfinished, 1);
  }
  ASSERT_EQ(Run("graxturn").code, 0);
  const std::set<std::string> names = Names(Backups());
  EXPECT_EQ(names.size(), 3u);
  EXPECT_TRUE(names.contains("2026-12-22T13-07-00-01-graxinst"));
  // The killed runs wrote nothing but their backups: each whole one holds the files as now.
  for (const std::string& name : names) {
    EXPECT_FALSE(name.starts_with("unfinished-")) << name;
    if (name.ends_with("graxinst")) continue;
    const auto held = BackupState(Backups() / name);
    for (const auto& [file, bytes] : State()) {
      EXPECT_TRUE(held.contains(file) && held.at(file) == bytes) << name << " " << file;
    }
  }
}

// A game day of 0 is stored only after the backup, which holds the configuration as found;
// a day off stores nothing.
TEST_F(BackupE2e, ADayOfZeroIsWrittenBackAfterTheBackup) {
  ASSERT_EQ(Run("graxinst").code, 0);
  std::string config = ReadBytes(Tw() / "TWCFIG.DAT");
  fixture::Universe u(1, 1, 1, 1);
  u.Read(Tw());
  const std::int16_t startDay = u.config.StartDay;
  u.config.Today = 0;
  WriteBytes(Tw() / "TWCFIG.DAT", fixture::Encode(u.config));
  const std::string dayZero = ReadBytes(Tw() / "TWCFIG.DAT");

  WriteSettings([](foundation::EditorSettings& s) { s.DaysToRun = "1"; });  // Sundays
  ASSERT_EQ(Run("graxians").code, 0);
  EXPECT_EQ(ReadBytes(Tw() / "TWCFIG.DAT"), dayZero);

  WriteSettings([](foundation::EditorSettings&) {});
  ASSERT_EQ(Run("graxturn").code, 0);
  EXPECT_EQ(ReadBytes(Backups() / "2026-12-22T13-07-00-02-graxturn" / "game" / "TWCFIG.DAT"),
            dayZero);
  u.Read(Tw());
  EXPECT_EQ(u.config.Today, startDay);
}

TEST_F(BackupE2e, AFailedBackupStopsTheRunBeforeAnythingIsWritten) {
  // Runs a program whose backup cannot be made and checks that it stops with code 98 and leaves
  // both directories as they were.
  const auto check = [&](const std::string& program) {
    // The run's lock files, made once and left in place, hold nothing.
    for (const fs::path& lock : {Tw() / "GRAXGAME.LCK", Module() / "GRAXIANS.LCK"}) {
      // Made before the snapshots, because a lock file created by the run would itself count as a
      // change.
      WriteBytes(lock, "");
    }
    const auto tw = Snapshot(Tw());
    auto module = Snapshot(Module());
    const Result r = Run(program);
    EXPECT_EQ(r.code, 98) << program << r.out;
    EXPECT_TRUE(Contains(r.out, "This error occurred: creating " + Backups().string() + "\n"))
        << r.out;
    EXPECT_TRUE(Contains(r.out, M + " Unable to back up the game's files into GRAXBACK.  "
                                    "Unable to continue...\n"))
        << r.out;
    EXPECT_EQ(Snapshot(Tw()), tw) << program;
    auto after = Snapshot(Module());
    // The log is the one file the failed run may write, so it is taken out of both sides.
    for (auto* m : {&module, &after}) m->erase("GRAXIANS.LOG");
    EXPECT_EQ(after, module) << program;
  };
  // A plain file in the folder's place makes creating it fail for any user, which removed
  // permissions would not do for root.
  WriteBytes(Backups(), "a file where the folder should be");
  check("graxinst");
  EXPECT_FALSE(fs::exists(Module() / "GRAXIANS.UI"));

  fs::remove(Backups());
  // The other three programs are tested on an installed empire, so the obstacle is lifted for one
  // real installation and then put back.
  ASSERT_EQ(Run("graxinst").code, 0);
  fs::remove_all(Backups());
  WriteBytes(Backups(), "in the way again");
  for (const char* program : {"graxians", "graxturn", "graxunin"}) check(program);
}

// The lines of an output without the elapsed time and the blank lines at its end.
std::string WithoutTimes(const std::string& text) {
  std::string out;
  for (std::size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1) {
    const std::string line = text.substr(pos, end - pos + 1);
    if (!line.starts_with(M + " Elapsed Time: ")) out += line;
  }
  while (out.ends_with("\n\n")) out.pop_back();
  return out;
}

// The dry run's lines per host file, as the real run's changes give them.
std::vector<std::string> ExpectedFileLines(const std::map<std::string, std::string>& before,
                                           const std::map<std::string, std::string>& after) {
  std::vector<std::string> lines;
  for (const auto& name : kHostFiles) {
    const std::string& b = before.at("game/" + name);
    const std::string& a = after.at("game/" + name);
    const std::size_t size = kRecordSize.at(name);
    int changed = 0;
    int added = 0;
    for (std::size_t i = 0; i * size < std::max(a.size(), b.size()); ++i) {
      const std::string rb = i * size < b.size() ? b.substr(i * size, size) : "";
      const std::string ra = i * size < a.size() ? a.substr(i * size, size) : "";
      if (rb == ra) continue;
      (rb.empty() ? added : changed) += 1;
    }
    if (changed > 0) {
      lines.push_back("  " + name + ": " + std::to_string(changed) +
                      (changed == 1 ? " record" : " records") + " changed (");
    } else if (added > 0) {
      lines.push_back("  " + name + ": " + std::to_string(added) +
                      (added == 1 ? " record" : " records") + " added (");
    }
  }
  for (const auto& name : kModuleFiles) {
    const bool was = before.contains(name);
    const bool is = after.contains(name);
    if (!was && is) lines.push_back("  " + name + ": created");
    if (was && !is) lines.push_back("  " + name + ": deleted");
    if (was && is && before.at(name) != after.at(name)) lines.push_back("  " + name + ": ");
  }
  return lines;
}

TEST_F(BackupE2e, DryRunsTouchNothingAndForetellTheRealRun) {
  struct Step {
    std::string program;
    std::vector<std::string> dryArgs;
    std::vector<std::string> words;
  };
  // The order is part of the test: graxians needs the empire that the real graxinst run left, and
  // graxunin removes it again.
  const std::vector<Step> steps = {
      {"graxinst",
       {"--dry-run"},
       {"    6 traders created", "    6 ships created", "    4 planets created",
        "    1 corporation created", "    2 journal entries written"}},
      {"graxians", {"-n"}, {"  That is:"}},
      {"graxunin",
       {"-C", "module", "--dry-run"},
       {"    6 traders removed", "    1 corporation removed"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.program);
    const auto module = Snapshot(Module());
    const auto tw = Snapshot(Tw());
    const auto before = State();
    // With -C the program starts in the root and has to find the module directory from the
    // argument; otherwise it starts inside it.
    const fs::path from = step.dryArgs[0] == "-C" ? root.Path() : Module();
    const Result dry = Run(from, step.program, step.dryArgs);
    EXPECT_EQ(Snapshot(Module()), module);
    EXPECT_EQ(Snapshot(Tw()), tw);
    // The copy the dry run worked on must be gone from the temporary directory.
    EXPECT_TRUE(Names(Tmp()).empty());

    // Runs after the checks above, because it changes the files they compare.
    const Result real = Run(step.program);
    EXPECT_EQ(dry.code, real.code);
    ASSERT_EQ(real.code, 0) << real.out;
    // The program itself said on the copy what it says on the real files, but for the backup.
    const std::size_t summary = dry.out.find("\n" + M + " Dry run: " + step.program +
                                             " worked on a copy; the real files were not "
                                             "touched.\n" +
                                             M + " It ended with exit code 0 and would change:\n");
    // Must stop the test here, since the position is used to cut the text below.
    ASSERT_NE(summary, std::string::npos) << dry.out;
    std::string realOut = real.out;
    const std::size_t backup = realOut.find(M + " Backup saved in ");
    ASSERT_NE(backup, std::string::npos);
    // Takes out the whole backup line with its line break, because the dry run prints none.
    realOut.erase(backup, realOut.find('\n', backup) + 1 - backup);
    EXPECT_EQ(WithoutTimes(dry.out.substr(0, summary + 1)), WithoutTimes(realOut));

    const std::string told = dry.out.substr(summary);
    std::vector<std::string> lines;
    for (std::size_t pos = 0, end; (end = told.find('\n', pos)) != std::string::npos;
         pos = end + 1) {
      const std::string line = told.substr(pos, end - pos);
      // Lines about files are indented by two blanks and the totals by four, so this keeps the
      // file lines and drops the one heading with the same indent.
      if (line.starts_with("  ") && !line.starts_with("    ") && line != "  That is:") {
        lines.push_back(line);
      }
    }
    // State is read after the real run here, so the dry run's forecast is measured against what
    // really happened.
    const std::vector<std::string> expected = ExpectedFileLines(before, State());
    ASSERT_EQ(lines.size(), expected.size()) << told;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(lines[i].starts_with(expected[i])) << lines[i] << " / " << expected[i];
    }
    for (const std::string& w : step.words) EXPECT_TRUE(Contains(told, w + "\n")) << w << told;
    if (step.program == "graxinst") {
      // The sizes are placeholders; the universe is then read from the game directory.
      fixture::Universe u(1, 1, 1, 1);
      u.Read(Tw());
      // The number of converted sectors depends on the generated universe, so it is counted in the
      // real result instead of being fixed here.
      const auto empire = std::count_if(u.sectors.begin(), u.sectors.end(), [](const auto& s) {
        return s.Nebula.Get() == "Graxian Empire";
      });
      EXPECT_TRUE(Contains(
          told, "    " + std::to_string(empire) + " sectors converted to Graxian Empire\n"))
          << told;
    }
  }
}

TEST_F(BackupE2e, ADryRunEndsAsTheRealRunAndOnlyWhereThereIsOne) {
  const auto module = Snapshot(Module());
  const Result dry = Run("graxunin", {"--dry-run"});  // nothing installed: no GRAXIANS.DAT
  // The exit code of the run on the copy is passed on, so a script sees the failure that the real
  // run would give.
  EXPECT_EQ(dry.code, 1);
  EXPECT_TRUE(Contains(dry.out, "It ended with exit code 1 and would change no file.\n"))
      << dry.out;
  EXPECT_EQ(Snapshot(Module()), module);

  EXPECT_TRUE(Contains(Run("graxinst", {"--help"}).out, "  -n, --dry-run "));
  // Two programs have no dry run, and graxinst takes the option without a value. All four calls
  // end with code 2 as usage errors and point to the help.
  for (const auto& [program, args] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"graxturn", {"--dry-run"}},
           {"graxturn", {"-n"}},
           {"graxcfg", {"--dry-run"}},
           {"graxinst", {"--dry-run=yes"}}}) {
    const Result r = Run(program, args);
    EXPECT_EQ(r.code, 2) << program << " " << args[0] << r.out << r.err;
    EXPECT_TRUE(Contains(r.err, "--help")) << r.err;
  }
  EXPECT_FALSE(Contains(Run("graxturn", {"--help"}).out, "dry-run"));
  EXPECT_EQ(Snapshot(Module()), module);
  // The real run fails with the same code as the dry run above. It comes last so that it cannot
  // disturb the snapshot comparisons.
  EXPECT_EQ(Run("graxunin").code, 1);
}

}  // namespace
