// The history never holds a day the host files do not: graxians killed after each of its last
// writes (the history's and the bulletin's among them) and at a sample of the earlier ones, and
// whenever GRAXHIST.DB holds the day afterwards, the game's files are those of the whole day.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

#include "e2e/safety/game.h"

namespace {

namespace fs = std::filesystem;
using safety::Game;

// The game's files, by name.
std::map<std::string, std::string> HostFiles(const Game& game) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(game.GameDir())) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("TW")) files[name] = fixture::ReadBytes(e.path());
  }
  return files;
}

// Days in the history, as the next run finds them (a journal left by the kill rolled back).
int Days(const Game& game) {
  sqlite3* db = nullptr;
  int days = -1;
  if (sqlite3_open_v2((game.Module() / "GRAXHIST.DB").c_str(), &db, SQLITE_OPEN_READWRITE,
                      nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM days", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      days = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return days;
}

TEST(HistoryKills, TheHistoryNeverHoldsADayTheHostFilesDoNot) {
  Game installed;
  ASSERT_EQ(safety::Run(installed.Module(), "graxinst").code, 0);
  ASSERT_EQ(Days(installed), 0);

  Game whole(installed);
  ASSERT_EQ(safety::Run(whole.Module(), "graxians").code, 0);
  ASSERT_EQ(Days(whole), 1);
  const auto played = HostFiles(whole);

  const long writes = [&] {
    Game probe(installed);
    return safety::WritesOf(probe.Module(), "graxians");
  }();
  ASSERT_GT(writes, 40);
  std::vector<long> points;
  for (long n = 1; n < writes - 40; n += (writes - 40) / 20 + 1) points.push_back(n);
  for (long n = writes - 40; n <= writes; ++n) points.push_back(n);

  int withDay = 0, withoutDay = 0;
  for (const long n : points) {
    SCOPED_TRACE("killed after write " + std::to_string(n) + " of " + std::to_string(writes));
    Game game(installed);
    safety::Options kill;
    kill.killable = true;
    kill.env = {"GRAX_TEST_KILL_AFTER_WRITES=" + std::to_string(n)};
    const safety::Result r = safety::Run(game.Module(), "graxians", kill);
    ASSERT_EQ(r.signal, SIGKILL) << r.out << r.err;
    const int days = Days(game);
    ASSERT_GE(days, 0);
    ASSERT_LE(days, 1);
    if (days == 1) {
      ++withDay;
      EXPECT_TRUE(HostFiles(game) == played);
    } else {
      ++withoutDay;
    }
  }
  // Kills fell on both sides of the history's commit.
  EXPECT_GT(withDay, 0);
  EXPECT_GT(withoutDay, 0);
}

}  // namespace
