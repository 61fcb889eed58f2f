// graxians killed in the middle of the history's commit leaves GRAXHIST.DB half written beside
// a hot journal. A dry run then leaves both as they are; the next run's backup, restored, gives
// the history back as the kill left it: the days whole, the broken-off one rolled back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "e2e/safety/game.h"
#include "support/history.h"

namespace {

namespace fs = std::filesystem;
using safety::Game;

// Bytes and the modification and change times of a file.
std::string Print(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return "missing";
  return fixture::ReadBytes(file) + "|" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + "|" + std::to_string(st.st_ctim.tv_sec) + "." +
         std::to_string(st.st_ctim.tv_nsec);
}

std::uintmax_t SizeOf(const fs::path& file) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  return ec ? 0 : size;
}

TEST(HotJournal, ADryRunLeavesItAndABackupRestoredGivesTheWholeDaysBack) {
  Game installed;
  ASSERT_EQ(safety::Run(installed.Module(), "graxinst").code, 0);
  ASSERT_EQ(safety::Run(installed.Module(), "graxians").code, 0);
  const fs::path history = installed.Module() / "GRAXHIST.DB";
  const fs::path journal = history.string() + "-journal";
  ASSERT_EQ(fixture::WholeHistory(history).substr(0, 10), "ok, 1 days");

  const long writes = [&] {
    Game probe(installed);
    return safety::WritesOf(probe.Module(), "graxians");
  }();
  // The last writes of the run are the history's commit: a kill there leaves a hot journal.
  std::unique_ptr<Game> killed;
  for (long n = writes; n > writes - 40 && !killed; --n) {
    auto game = std::make_unique<Game>(installed);
    safety::Options kill;
    kill.killable = true;
    kill.env = {"GRAX_TEST_KILL_AFTER_WRITES=" + std::to_string(n)};
    ASSERT_EQ(safety::Run(game->Module(), "graxians", kill).signal, SIGKILL);
    if (SizeOf(game->Module() / "GRAXHIST.DB-journal") > 0) killed = std::move(game);
  }
  ASSERT_TRUE(killed) << "no kill left a hot journal";
  const fs::path file = killed->Module() / "GRAXHIST.DB";
  const fs::path itsJournal = file.string() + "-journal";
  const std::string fileBefore = Print(file), journalBefore = Print(itsJournal);

  safety::Options dry;
  dry.args = {"--dry-run"};
  const safety::Result preview = safety::Run(killed->Module(), "graxians", dry);
  EXPECT_EQ(preview.code, 0) << preview.out << preview.err;
  EXPECT_EQ(Print(file), fileBefore);
  EXPECT_EQ(Print(itsJournal), journalBefore);

  foundation::EditorSettings backups = safety::Settings();
  backups.BackupsToKeep = 1;
  safety::WriteSettings(killed->Module(), backups);
  const safety::Result next = safety::Run(killed->Module(), "graxians");
  ASSERT_EQ(next.code, 0) << next.out << next.err;
  EXPECT_EQ(fixture::WholeHistory(file).substr(0, 10), "ok, 2 days");
  fs::path backup;
  for (const auto& e : fs::directory_iterator(killed->Module() / "GRAXBACK")) {
    if (e.path().filename().string().ends_with("-graxians")) backup = e.path();
  }
  ASSERT_FALSE(backup.empty());
  const std::string notes = (backup / "RESTORE.TXT").string();
  ASSERT_EQ(std::system(("sh -e '" + notes + "' >/dev/null 2>&1").c_str()), 0);
  EXPECT_EQ(fixture::WholeHistory(file).substr(0, 10), "ok, 1 days");
}

}  // namespace
