// One run at a time: while a program is at work (held here at one of its writes), a second one
// in the same module directory, or in another module directory on the same game, stops at once
// with exit code 97 and a line on stderr, and writes nothing; the first then ends as if alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/safety/game.h"
#include "host/record_helpers.h"

namespace {

namespace fs = std::filesystem;
using safety::Game;
using safety::Options;
using safety::Result;
using safety::Why;

constexpr int kLockedExit = 97;

// Every file below `dir` with its bytes and modification time; not the lock files, which a
// refused program may have made for its own directory. The game's files are held under lease
// by the program at work, and opening one would have it give them up: of those the size and
// the times of the last change, which any write moves on.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.starts_with(".run-") || name.ends_with(".LCK")) continue;
    const std::string key = fs::relative(e.path(), dir).string();
    if (name.starts_with("TW")) {
      struct stat st {};
      ::stat(e.path().c_str(), &st);
      out[key] = std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_nsec) + ":" +
                 std::to_string(st.st_mtim.tv_sec) + ":" + std::to_string(st.st_ctim.tv_nsec);
      continue;
    }
    const auto time = fs::last_write_time(e.path()).time_since_epoch().count();
    out[key] = std::to_string(time) + ":" + fixture::ReadBytes(e.path());
  }
  return out;
}

Options StopAfter(long writes) {
  Options o;
  o.killable = true;
  o.env = {"GRAX_TEST_STOP_AFTER_WRITES=" + std::to_string(writes)};
  return o;
}

int Councils(const fixture::Universe& u) {
  int n = 0;
  for (const auto& c : u.corps) n += c.Name.Get() == "THE GRAXIAN HIGH COUNCIL" ? 1 : 0;
  return n;
}

int EmpireTraders(const fixture::Universe& u) {
  int n = 0;
  for (const auto& t : u.users) n += t.LoginName.Get().starts_with("GRAXIAN") ? 1 : 0;
  return n;
}

class OneRunAtATime : public safety::InstalledGameTest<OneRunAtATime> {
 protected:
  // `first` stopped after `writes` of its writes in game's module directory, then `second`
  // (in `secondDir`, by default the same): the second is refused and changes no file, the
  // first ends with 0.
  void Refused(const Game& game, const std::string& first, long writes, const std::string& second,
               const fs::path& secondDir, const std::string& holder) {
    SCOPED_TRACE(first + " at work, " + second + " started");
    const safety::Started run = safety::Start(game.Module(), first, StopAfter(writes));
    ASSERT_TRUE(safety::WaitStopped(run)) << Why(safety::Wait(run));
    const auto files = Files(game.Root());
    if (first == "graxinst" && writes < 5) {
      EXPECT_FALSE(game.Has("GRAXIANS.UI"));  // held before its uninstall file exists
    }
    const Result refused = safety::Run(secondDir, second);
    EXPECT_EQ(refused.code, kLockedExit) << Why(refused);
    // At most the line of the settings it read to find the game: no banner, no work.
    EXPECT_EQ(refused.out.find("THE GRAXIANS  v2.0."), std::string::npos) << refused.out;
    EXPECT_EQ(refused.err,
              second + ": another program of THE GRAXIANS is at work on " + holder + " (it holds " +
                  (game.Root() /
                   (holder == "the game's files" ? "game/GRAXGAME.LCK" : "module/GRAXIANS.LCK"))
                      .string() +
                  "); nothing was done, try again when it has ended\n");
    EXPECT_EQ(Files(game.Root()), files);
    const Result ended = safety::Resume(run);
    EXPECT_EQ(ended.code, 0) << Why(ended);
  }
};

// Two installers a moment apart planted two councils and twelve traders: the first is held
// here once it has written the lanes, before GRAXIANS.UI exists.
TEST_F(OneRunAtATime, ASecondInstallerIsRefused) {
  Game game(*fresh_);
  Refused(game, "graxinst", 3, "graxinst", game.Module(), "this module directory");
  const fixture::Universe u = game.Read();
  EXPECT_EQ(Councils(u), 1);
  EXPECT_EQ(EmpireTraders(u), 6);
}

// An uninstaller beside an installer took the module files and left the empire.
TEST_F(OneRunAtATime, NoUninstallerWhileTheInstallerWorks) {
  Game game(*fresh_);
  Refused(game, "graxinst", 20, "graxunin", game.Module(), "this module directory");
  EXPECT_TRUE(game.Has("GRAXIANS.DAT"));
  EXPECT_TRUE(game.Has("GRAXIANS.UI"));
  EXPECT_EQ(Councils(game.Read()), 1);
}

// A turn reset beside an uninstaller brought a deleted trader back.
TEST_F(OneRunAtATime, NoTurnResetWhileTheUninstallerWorks) {
  Game game(*installed_);
  Refused(game, "graxunin", 10, "graxturn", game.Module(), "this module directory");
  EXPECT_EQ(EmpireTraders(game.Read()), 0);
}

// Two module directories on one game: the lock beside the host files keeps them apart.
TEST_F(OneRunAtATime, AnotherModuleDirectoryOnTheSameGameIsRefused) {
  Game game(*installed_);
  const fs::path other = game.Root() / "other";
  fs::create_directory(other);
  safety::WriteSettings(other, safety::Settings("../game"));
  for (const char* second : {"graxturn", "graxinst"}) {
    Refused(game, "graxians", 5, second, other, "the game's files");
  }
}

// A dry run reads the real files to copy them: while another program is at work on them it is
// refused as that program's second would be, and the program at work never hears of it (a
// copy's open would have looked like the game's).
TEST_F(OneRunAtATime, ADryRunLeavesAProgramAtWorkAlone) {
  Game game(*installed_);
  const safety::Started turn = safety::Start(game.Module(), "graxturn", StopAfter(1));
  ASSERT_TRUE(safety::WaitStopped(turn));
  Options dry;
  dry.args = {"--dry-run"};
  const Result r = safety::Run(game.Module(), "graxians", dry);
  EXPECT_EQ(r.code, kLockedExit) << Why(r);
  EXPECT_EQ(r.err,
            "graxians: another program of THE GRAXIANS is at work on the game's files (it "
            "holds " +
                (game.GameDir() / "GRAXGAME.LCK").string() +
                "); nothing was done, try again when it has ended\n");
  EXPECT_EQ(safety::Resume(turn).code, 0);
  EXPECT_EQ(fixture::ReadBytes(game.Module() / "GRAXIANS.LOG").find("asked for its files"),
            std::string::npos);
  const Result after = safety::Run(game.Module(), "graxians", dry);
  EXPECT_EQ(after.code, 0) << Why(after);
  EXPECT_NE(after.out.find("Dry run: graxians worked on a copy"), std::string::npos) << after.out;
}

// A lock file that cannot be made is no licence to run unlocked, and no other program at
// work either: it ends with the code of a file that cannot be opened in its directory (99 for
// the module's, 1 for the game's as for TWCFIG.DAT) and names the file and the error.
TEST_F(OneRunAtATime, ALockThatCannotBeMadeStopsTheProgram) {
  Game game(*installed_);
  const struct {
    const char* lock;
    const char* where;
    int code;
  } cases[] = {{"module/GRAXIANS.LCK", "this module directory", 99},
               {"game/GRAXGAME.LCK", "the game's files", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lock);
    const fs::path lock = game.Root() / c.lock;
    fs::remove(lock);
    fs::create_directory(lock);
    const auto files = Files(game.Root());
    const Result r = safety::Run(game.Module(), "graxturn");
    EXPECT_EQ(r.code, c.code) << Why(r);
    EXPECT_EQ(r.err, "graxturn: cannot make the lock file of " + std::string(c.where) + ": " +
                         lock.string() + ": [5] File access denied. Nothing was done\n");
    EXPECT_EQ(Files(game.Root()), files);
    fs::remove(lock);
  }
}

}  // namespace
