/*
 * Checks two halves of trying a run out on copies: the report of what changed between real files
 * and their copies, and the making of a private copy of a directory. The report tests build each
 * file twice in a temporary directory, as before and after, hand the pairs to DescribeChanges and
 * compare its lines word for word. The copy test leaves a history in the middle of a commit, has
 * PrivateCopy make a copy, then reads the copy and the original. Prints of the original, taken
 * before and after, show that neither the copying nor the reading of the copy touched it.
 */
#include "empire/dry_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "empire/backup.h"
#include "empire/history_reader.h"
#include "host/records.h"
#include "support/history.h"
#include "support/universe.h"

namespace {

namespace fs = std::filesystem;
using fixture::EncodeAll;
using fixture::WriteBytes;

// Writes `before` as the real file and `after` as the copy of it ("" and no file: absent).
empire::ComparedFile Pair(const fs::path& dir, std::string_view name, std::size_t recordSize,
                          const std::string* before, const std::string* after) {
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "copy");
  const fs::path real = dir / "real" / std::string(name);
  const fs::path copy = dir / "copy" / std::string(name);
  // A null side only skips the write and removes nothing, so a name can stand for an absent file
  // just once per temporary directory.
  if (before) WriteBytes(real, *before);
  if (after) WriteBytes(copy, *after);
  // A record size of 0 marks a file without records, such as GRAXIANS.UI, which is reported by
  // lines or simply as changed.
  return {{name, real, before != nullptr, recordSize != 0, recordSize}, copy};
}

template <class R>
std::string Bytes(const std::vector<R>& records) {
  return EncodeAll(records);
}

TEST(DescribeChanges, RecordsPerFileAndWhatTheyMean) {
  fixture::TempDir dir;
  std::vector<host::UserRecord> users(4);
  for (auto& u : users) {
    u.InUse = 1;
    u.Name.Set("Trader");
    u.LoginName.Set("T");
  }
  // Record 0 is blanked after the loop, so the traders in use are records 1 to 3. Reported numbers
  // count from 0: changes to users[1] and users[2] come out as "(1-2)".
  users[0] = {};
  auto usersAfter = users;
  usersAfter[1].TimesDestroyed = 1;  // destroyed, still in the game
  usersAfter[2].InUse = 0;           // removed
  std::vector<host::PortRecord> ports(3);
  for (auto& p : ports) p.Active = 1;
  auto portsAfter = ports;
  portsAfter[2].Active = 0;
  // ToUser 0 is a free slot, so slots 1 and 3 start out free.
  std::vector<host::MessageRecord> messages(4);
  messages[0].ToUser = 1;  // the header
  messages[2].ToUser = 3;
  auto messagesAfter = messages;
  messagesAfter[0].Text.Set("header rewritten");
  messagesAfter[1].ToUser = 2;                // sent into a free slot
  messagesAfter[2].ToUser = 0;                // deleted
  // Has to follow the change to slot 1, as it copies that message with its ToUser of 2. Slot 4 is
  // past the old end, hence "1 added (4)", and makes the second message sent.
  messagesAfter.push_back(messagesAfter[1]);  // sent at the end
  std::vector<host::SectorRecord> sectors(4);
  sectors[3].Nebula.Set("Vesta");
  auto sectorsAfter = sectors;
  sectorsAfter[3].Nebula.Set("Orion");
  std::vector<host::PlanetRecord> planets(2);
  planets[1].InUse = 1;
  planets[1].Sector = 5;
  planets[1].Owner = 3;
  auto planetsAfter = planets;
  planetsAfter[1].Owner = -11;  // claimed
  const std::string u0 = Bytes(users), u1 = Bytes(usersAfter);
  const std::string p0 = Bytes(ports), p1 = Bytes(portsAfter);
  const std::string m0 = Bytes(messages), m1 = Bytes(messagesAfter);
  const std::string s0 = Bytes(sectors), s1 = Bytes(sectorsAfter);
  const std::string l0 = Bytes(planets), l1 = Bytes(planetsAfter);
  const std::string shipsAfter = Bytes(std::vector<host::ShipRecord>(3));
  // Two whole records of 110 bytes stay out of five, so records 2 to 4 are the ones cut off.
  const std::string cut = Bytes(std::vector<host::CorpRecord>(5)).substr(0, 110 * 2);
  const std::string corps = Bytes(std::vector<host::CorpRecord>(5));
  const std::string ui0 = "  12Vesta\r\n", ui1 = "  12Vesta\r\n  13Vesta\r\n";
  const std::string hops0 = "45\r\n", hops1 = "44\r\n", state = "12\r\n3\r\n";
  const std::vector<empire::ComparedFile> files = {
      Pair(dir.Path(), "TWUSER.DAT", host::UserRecord::kSize, &u0, &u1),
      Pair(dir.Path(), "TWSHIP.DAT", host::ShipRecord::kSize, nullptr, &shipsAfter),
      Pair(dir.Path(), "TWSMF.DAT", host::MessageRecord::kSize, &m0, &m1),
      Pair(dir.Path(), "TWPLAN.DAT", host::PlanetRecord::kSize, &l0, &l1),
      Pair(dir.Path(), "TWCORP.DAT", host::CorpRecord::kSize, &corps, &cut),
      Pair(dir.Path(), "TWPORT.DAT", host::PortRecord::kSize, &p0, &p1),
      Pair(dir.Path(), "TWSECT.DAT", host::SectorRecord::kSize, &s0, &s1),
      Pair(dir.Path(), "TWOPENG.DAT", host::JournalRecord::kSize, &p0, &p0),
      Pair(dir.Path(), "GRAXIANS.DAT", 0, &state, nullptr),
      Pair(dir.Path(), "GRAXIANS.UI", 0, &ui0, &ui1),
      Pair(dir.Path(), "MAXHOPS.DAT", 0, &hops0, &hops1),
      Pair(dir.Path(), "FEDSPACE.DAT", 0, nullptr, nullptr),
  };
  // Files are told in the order given, the meanings in an order of their own. TWOPENG.DAT, equal
  // on both sides, and FEDSPACE.DAT, absent on both, get no line. The rewritten message header
  // counts among the changed records (0-2) but not as a message sent or deleted.
  EXPECT_EQ(empire::DescribeChanges(files),
            (std::vector<std::string>{
                "  TWUSER.DAT: 2 records changed (1-2)", "  TWSHIP.DAT: created, 3 records",
                "  TWSMF.DAT: 3 records changed (0-2), 1 added (4)",
                "  TWPLAN.DAT: 1 record changed (1)", "  TWCORP.DAT: 3 records cut off (2-4)",
                "  TWPORT.DAT: 1 record changed (2)", "  TWSECT.DAT: 1 record changed (3)",
                "  GRAXIANS.DAT: deleted", "  GRAXIANS.UI: 1 line added", "  MAXHOPS.DAT: changed",
                "  That is:", "    1 sector renamed", "    1 planet claimed",
                "    1 trader destroyed", "    1 trader removed", "    1 port destroyed",
                "    2 messages sent", "    1 message deleted"}));
}

// Covers equal contents and a file absent on both sides; even the "That is:" heading must be left
// out.
TEST(DescribeChanges, NothingWhenNothingChanged) {
  fixture::TempDir dir;
  const std::string same = "12\r\n3\r\n";
  EXPECT_TRUE(empire::DescribeChanges({Pair(dir.Path(), "GRAXIANS.DAT", 0, &same, &same),
                                       Pair(dir.Path(), "TWSMF.DAT", 186, nullptr, nullptr)})
                  .empty());
}

}  // namespace

namespace {

// Bytes and the modification and change times of a file.
std::string Print(const fs::path& file) {
  // The word struct is needed here, because the function stat hides the type of the same name. The
  // change time is printed too, since it moves even when a writer puts the modification time back.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return "missing";
  return fixture::ReadBytes(file) + "|" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + "|" + std::to_string(st.st_ctim.tv_sec) + "." +
         std::to_string(st.st_ctim.tv_nsec);
}

// A history left half written beside a hot journal: the copy is rolled back into the whole
// days, the real file and its journal stay as they are to the byte and the time.
TEST(PrivateCopy, TakesAHotJournalAlongAndLeavesTheRealOne) {
  fixture::TempDir dir;
  const fs::path history = dir.Path() / "GRAXHIST.DB";
  {
    fixture::CraftedHistory crafted(history);
    crafted.Season(1, 7, 3);
    crafted.Days({fixture::Day(801), fixture::Day(802)});
  }
  ASSERT_EQ(fixture::WholeHistory(history), "ok, 2 days, 0 messages");
  fixture::LeaveHotJournal(history);
  const fs::path journal = empire::JournalOf(history);
  ASSERT_GT(fs::file_size(journal), 0u);
  // Taken once the journal exists and before the copy is made; the size check above rules out two
  // prints that match only because both say "missing".
  const std::string file = Print(history), itsJournal = Print(journal);

  std::string why;
  const auto copy = empire::PrivateCopy::Make(dir.Path(), "graxians-test-", why);
  ASSERT_TRUE(copy) << why;
  // Whole at once, for a reader too, which cannot roll a journal back.
  EXPECT_EQ(empire::LastHistoryDay(copy->Module() / "GRAXHIST.DB"), 2);
  EXPECT_EQ(fixture::WholeHistory(copy->Module() / "GRAXHIST.DB"), "ok, 2 days, 0 messages");
  EXPECT_EQ(Print(history), file);
  EXPECT_EQ(Print(journal), itsJournal);
}

}  // namespace
