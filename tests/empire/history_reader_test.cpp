// The report's reader of GRAXHIST.DB on crafted files.
#include "empire/history_reader.h"

#include <gtest/gtest.h>

#include "support/history.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Sets only the game day and the territory; the other fields keep the defaults of CraftedDay, so a
// test names just the values it checks.
fixture::CraftedDay Day(std::int64_t gameDay, std::int64_t territory = 0) {
  fixture::CraftedDay d;
  d.gameDay = gameDay;
  d.territory = territory;
  return d;
}

// The index counts days from zero across both seasons of a file: with 700, 701, 800, 801 and 802
// written, 4 means day 802 although its season has only three days.
fixture::CraftedEvent Event(int dayIndex, std::string kind) {
  fixture::CraftedEvent e;
  e.dayIndex = dayIndex;
  e.kind = std::move(kind);
  return e;
}

TEST(HistoryReader, ReadsTheLatestSeasonAndTheDaysAfterOne) {
  fixture::TempDir dir;
  const fs::path file = dir.Path() / "GRAXHIST.DB";
  {
    // The inner block ends the writer's life before the file is read.
    fixture::CraftedHistory h(file);
    h.Season(1, 5, 2);
    h.Days({Day(700), Day(701)});
    h.Events({Event(0, "battle")});
    h.Season(2, 9, 3, "TurnsPerDay=50\n");
    h.Days({Day(800, 4), Day(801), Day(802)});
    h.Events({Event(4, "planet_claimed")});
    h.Gap("2026-12-04T00:00:00", "GRAXHIST.DB.1");
  }
  const empire::History all = empire::ReadHistory(file);
  ASSERT_TRUE(all.hasSeason);
  EXPECT_EQ(all.season.season, 2);
  EXPECT_EQ(all.season.homeSector, 9);
  EXPECT_EQ(all.season.settings, "TurnsPerDay=50\n");
  ASSERT_EQ(all.days.size(), 3u);
  EXPECT_EQ(all.days[0].gameDay, 800);
  EXPECT_EQ(all.days[0].territorySectors, 4);
  ASSERT_EQ(all.events.size(), 1u);  // the battle was season 1's
  EXPECT_EQ(all.events[0].kind, "planet_claimed");
  EXPECT_EQ(all.gaps.size(), 1u);

  // The second argument is the stored day number, not the game day. Passing that of game day 800
  // leaves out 800 itself and returns 801 and 802.
  const empire::History later = empire::ReadHistory(file, all.days[0].day);
  ASSERT_EQ(later.days.size(), 2u);
  EXPECT_EQ(later.days[0].gameDay, 801);
  EXPECT_EQ(empire::LastHistoryDay(file), all.days.back().day);
}

TEST(HistoryReader, MissingEmptyAndForeignFiles) {
  fixture::TempDir dir;
  const fs::path file = dir.Path() / "GRAXHIST.DB";
  // A missing file is an ordinary answer, not an error: exists is false and the last day is 0.
  EXPECT_FALSE(empire::ReadHistory(file).exists);
  EXPECT_EQ(empire::LastHistoryDay(file), 0);
  fixture::WriteBytes(file, "");
  const empire::History empty = empire::ReadHistory(file);
  EXPECT_TRUE(empty.exists);
  EXPECT_FALSE(empty.hasSeason);
  // Only the schema: a history without a season.
  fs::remove(file);
  { fixture::CraftedHistory h(file); }
  EXPECT_FALSE(empire::ReadHistory(file).hasSeason);
  // A newer file with a column of its own still reads.
  {
    fixture::CraftedHistory h(file);
    h.Exec("ALTER TABLE days ADD COLUMN weather TEXT NOT NULL DEFAULT ''");
    h.Season(1, 1, 1);
    h.Days({Day(10)});
  }
  EXPECT_EQ(empire::ReadHistory(file).days.size(), 1u);
  // Another program's database, and bytes that are none.
  fs::remove(file);
  {
    fixture::CraftedHistory h(file);
    // Without its days table the file is still valid SQLite, but it is not a history, so the
    // reader must throw instead of reporting no days.
    h.Exec("DROP TABLE days");
  }
  EXPECT_THROW(empire::ReadHistory(file), empire::HistoryError);
  fixture::WriteBytes(file, std::string(3000, '\x55'));
  try {
    empire::ReadHistory(file);
    ADD_FAILURE() << "read garbage";
  } catch (const empire::HistoryError& e) {
    // The message has to name the file, so that whoever sees the error knows which one to look at.
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

TEST(HistoryReader, AFileNameWithUriCharactersIsTheFileItNames) {
  fixture::TempDir dir;
  // In an SQLite URI an unescaped ? starts the parameters, # starts the fragment and %20 becomes a
  // blank, so a path pasted in raw would open some other file.
  const fs::path sub = dir.Path() / "a?b#c%20d";
  fs::create_directory(sub);
  {
    fixture::CraftedHistory h(sub / "GRAXHIST.DB");
    h.Season(1, 1, 1);
    h.Days({Day(1), Day(2)});
  }
  EXPECT_EQ(empire::ReadHistory(sub / "GRAXHIST.DB").days.size(), 2u);
}

}  // namespace
