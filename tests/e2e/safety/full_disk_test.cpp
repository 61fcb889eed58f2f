// A disk that fills up in the middle of a write (here: a file-size limit, at which the kernel
// ends a write part of the way, as on a full disk). A host file is never left with part of a
// record at its end, and the run ends with that file's code; a log that cannot be written does
// not undo the run's work, but the run says so and does not end with 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/safety/game.h"
#include "host/records.h"

namespace {

namespace fs = std::filesystem;
using safety::Game;
using safety::Options;
using safety::Result;
using safety::Why;

// The size of the largest file below `dir`.
long Largest(const fs::path& dir) {
  long most = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) most = std::max(most, static_cast<long>(e.file_size()));
  }
  return most;
}

// `file` made the largest file of the game by old entries of `recordSize` bytes, so that a
// limit just above it hits the next write to it and nothing else; the limit, half a record
// beyond its end.
long MakeLargest(const Game& game, const fs::path& file, std::size_t recordSize) {
  const long others = Largest(game.Root());
  std::string bytes = fixture::ReadBytes(file);
  while (static_cast<long>(bytes.size()) <= others) bytes += std::string(recordSize, 'x');
  fixture::WriteBytes(file, bytes);
  return static_cast<long>(bytes.size() + recordSize / 2);
}

// graxinst writes its journal entries as the disk fills up: the first one that does not fit
// is cut off again, and the run ends with TWOPENG.DAT's own code.
TEST(FullDisk, ATornJournalEntryIsCutOffAndEndsWith11) {
  Game game;
  const fs::path journal = game.GameDir() / "TWOPENG.DAT";
  Options o;
  o.fileSizeLimit = MakeLargest(game, journal, host::JournalRecord::kSize);
  const auto before = fs::file_size(journal);
  const Result r = safety::Run(game.Module(), "graxinst", o);
  EXPECT_EQ(r.code, 11) << Why(r);
  const std::string report =
      "This error occurred: WRITING Record #" + std::to_string(before / host::JournalRecord::kSize);
  EXPECT_NE(r.out.find(report), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TWOPENG.DAT\n", r.out.find(report)), std::string::npos) << r.out;
  EXPECT_EQ(fs::file_size(journal), before);
}

// The log grows past the limit while graxturn resets the turns: the turns stay reset, and the
// run ends with 96 and a line on stderr instead of 0.
TEST(FullDisk, ALogThatCannotBeWrittenEndsWith96AndTheWorkStands) {
  Game game;
  ASSERT_EQ(safety::Run(game.Module(), "graxinst").code, 0);
  fixture::Universe u = game.Read();
  for (auto& t : u.users) {
    if (t.LoginName.Get().starts_with("GRAXIAN")) t.Turns = 1;
  }
  u.Write(game.GameDir());
  const fs::path log = game.Module() / "GRAXIANS.LOG";
  Options o;
  o.fileSizeLimit = MakeLargest(game, log, 60);
  const Result r = safety::Run(game.Module(), "graxturn", o);
  EXPECT_EQ(r.code, 96) << Why(r);
  EXPECT_EQ(r.err, "graxturn: the work is done and kept; its log could not be written: " +
                       log.string() + ": [101] Disk write error.\n");
  int reset = 0;
  for (const auto& t : game.Read().users) {
    if (t.LoginName.Get().starts_with("GRAXIAN")) reset += t.Turns > 1 ? 1 : 0;
  }
  EXPECT_EQ(reset, 6);
}

}  // namespace
