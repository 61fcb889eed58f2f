#include "host/host_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/records.h"
#include "platform/dos_files.h"
#include "platform/exit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace host;

namespace {

const std::string kL = "\x1b[0;1;32;40m";  // light green
const std::string kG = "\x1b[0;32;40m";    // green

// Builds the complete expected text, colour codes and CR LF included, so comparisons are exact.
// Without the colours, error 2 while "Opening X" reads "**ERROR** [2] - File not found." and, on
// the next line, "This error occurred: Opening X".
std::string Report(int error, const std::string& text, const std::string& operation) {
  return kL + "**ERROR** " + kG + "[" + kL + std::to_string(error) + kG + "] - " + kL + text +
         "\r\n" + kG + "This error occurred: " + operation + "\r\n";
}

// The exit code the call ends the program with, or -1 when it returns.
int ExitCodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::ProgramExit& e) {
    // Other exception types pass through, so they fail the test instead of being mistaken for an
    // exit code.
    return e.code;
  }
  return -1;
}

// Encodes a record to the exact kSize bytes it takes on disk, so that it can be compared with a
// slice of a file read by Get.
template <class R>
std::string Bytes(const R& rec) {
  std::array<std::uint8_t, R::kSize> b;
  rec.Encode(b);
  return std::string(b.begin(), b.end());
}

// Decodes record n of a raw file image, which starts at byte n * kSize. The caller must pass at
// least (n + 1) * kSize bytes.
template <class R>
R FromBytes(const std::string& bytes, std::size_t n) {
  std::array<std::uint8_t, R::kSize> b;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(n * R::kSize), R::kSize, b.begin());
  return R::Decode(b);
}

// A universe on disk: the host files in a lower-case directory "tw" below the working
// directory, as a sysop's Linux box has them.
class HostFilesTest : public ::testing::Test {
 protected:
  // Each record file gets one record more than the configured count, because record 0 exists but
  // is not one of the counted ones: 3 users need 4 records, numbered 0 to 3. TWSMF.DAT and
  // TWOPENG.DAT are left out on purpose, so OpenAll has to create them.
  void SetUp() override {
    tw_ = work_ / "tw";
    fs::create_directory(tw_);
    // Running values make a dropped or shifted byte visible when the whole encoded record is
    // compared.
    for (std::size_t i = 0; i < config_.U0.size(); ++i) config_.U0[i] = static_cast<uint8_t>(i + 1);
    config_.StartDay = 700;
    config_.Today = 735;
    config_.Users = 3;
    config_.Ships = 4;
    config_.Planets = 2;
    config_.Ports = 1;
    config_.Sectors = 5;
    PutConfig();
    PutRecords("twuser.dat", std::vector<UserRecord>(4));
    PutRecords("twship.dat", std::vector<ShipRecord>(5));
    PutRecords("twplan.dat", std::vector<PlanetRecord>(3));
    PutRecords("twcorp.dat", std::vector<CorpRecord>(51));
    PutRecords("twport.dat", std::vector<PortRecord>(2));
    PutRecords("twsect.dat", std::vector<SectorRecord>(6));
  }
  // Injected faults live in the platform layer and not in this fixture, so one left armed could
  // fail a later test in the same process.
  void TearDown() override { platform::ClearIoFaults(); }

  // Changes to config_ reach HostFiles only through this call, and it must come before ReadConfig.
  void PutConfig() { Put("twcfig.dat", Bytes(config_)); }
  template <class R>
  void PutRecords(const char* name, const std::vector<R>& recs) {
    std::string bytes;
    for (const R& r : recs) bytes += Bytes(r);
    Put(name, bytes);
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
  // are on disk before the next line runs.
  void Put(const char* name, const std::string& bytes) {
    std::ofstream(tw_ / name, std::ios::binary) << bytes;
  }
  // A missing file gives an empty string, so tests that depend on the file existing check that
  // separately.
  std::string Get(const char* name) {
    std::ifstream in(tw_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Builds the object without reading or opening anything. The screen is cleared first, so a
  // following text check sees only what this object reports.
  std::unique_ptr<HostFiles> Make(const std::string& path = "TW") {
    screen_.Clear();
    return std::make_unique<HostFiles>(work_, path, screen_, clock_);
  }
  // Configuration read and the whole set open.
  std::unique_ptr<HostFiles> Ready() {
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    auto files = Make();
    EXPECT_TRUE(files->ReadConfig());
    files->OpenAll();
    return files;
  }

  fixture::TempDir temp_;
  // Refers into temp_, so temp_ has to stay declared above it: members are initialised in
  // declaration order.
  const fs::path& work_ = temp_.Path();
  fs::path tw_;
  GameConfigRecord config_{};
  platform::StringOutput screen_;
  // The time prints as 01:07:09 PM. The date is far from the game dates used below, so a stamp
  // taken from the wrong source shows up.
  platform::FixedClock clock_{platform::DateTime{2026, 12, 22, 13, 7, 9, 0}};
};

TEST_F(HostFilesTest, DirectoryGetsOneSeparatorAndUpperCasedPathsFindTheFiles) {
  std::string absolute = tw_.string();
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which a path with non-ASCII bytes can contain.
  for (char& c : absolute) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string setting;
    std::string directory;
  };
  // A separator already at the end is kept as it is. A missing one becomes a slash if the setting
  // contains a slash, otherwise a backslash: "TW" gives "TW\", while "./TW" gives "./TW/".
  const Case cases[] = {
      {"TW", "TW\\"},         {"TW\\", "TW\\"},           {"tw/", "tw/"},
      {"./TW", "./TW/"},      {absolute, absolute + "/"}, {absolute + "\\", absolute + "\\"},
      {".\\TW\\", ".\\TW\\"},
  };
  for (const Case& c : cases) {
    auto files = Make(c.setting);
    EXPECT_EQ(files->Directory(), c.directory);
    ASSERT_TRUE(files->ReadConfig()) << c.setting << screen_.Text();
    EXPECT_EQ(files->Config().Users, 3);
    // Compares all encoded bytes, so fields without a check of their own are covered too.
    EXPECT_EQ(Bytes(files->Config()), Bytes(config_));
    files->OpenAll();
    EXPECT_TRUE(files->IsOpen(HostFile::Sectors));
    files->CloseAll();
    EXPECT_FALSE(files->IsOpen(HostFile::Sectors));
  }
  EXPECT_EQ(screen_.Text(), "");
}

TEST_F(HostFilesTest, MissingConfigIsReportedAndReadConfigFails) {
  fs::remove(tw_ / "twcfig.dat");
  auto files = Make("TW");
  EXPECT_FALSE(files->ReadConfig());
  EXPECT_EQ(screen_.Text(), Report(2, "File not found.", "Opening tw\\TWCFIG.DAT"));

  auto nowhere = Make("NOWHERE");
  EXPECT_FALSE(nowhere->ReadConfig());
  EXPECT_EQ(screen_.Text(), Report(3, "Path not found.", "Opening NOWHERE\\TWCFIG.DAT"));

  Put("twcfig.dat", "short");
  auto truncated = Make("TW");
  EXPECT_FALSE(truncated->ReadConfig());
  EXPECT_EQ(screen_.Text(), Report(100, "Disk read error.", "Reading tw\\twcfig.dat"));
}

TEST_F(HostFilesTest, DayZeroIsReplacedByTheStartDayAndWrittenBackOnce) {
  // With a current day the file is left alone: a write attempt would be reported here.
  platform::InjectIoFault(
      {.op = platform::IoOp::Create, .file = "TWCFIG.DAT", .count = -1, .error = 5});
  platform::InjectIoFault({.op = platform::IoOp::Write, .file = "TWCFIG.DAT", .count = -1});
  auto current = Make();
  ASSERT_TRUE(current->ReadConfig());
  EXPECT_TRUE(current->WriteFilledInDay());
  EXPECT_EQ(screen_.Text(), "");
  platform::ClearIoFaults();

  config_.Today = 0;
  PutConfig();
  Put("twcfig.dat", Get("twcfig.dat") + "trailing");  // the rewrite holds the one record only
  const std::string asFound = Get("twcfig.dat");
  auto files = Make();
  ASSERT_TRUE(files->ReadConfig());
  EXPECT_EQ(files->Config().Today, 700);
  // Reading writes nothing: the program stores the day once it may write.
  EXPECT_EQ(Get("twcfig.dat"), asFound);
  platform::InjectIoFault({.op = platform::IoOp::Write, .file = "TWCFIG.DAT", .skip = 1});
  EXPECT_TRUE(files->WriteFilledInDay());
  EXPECT_TRUE(files->WriteFilledInDay());
  EXPECT_EQ(screen_.Text(), "");  // one write, and only one, was made
  GameConfigRecord expected = config_;
  expected.Today = 700;
  EXPECT_EQ(Get("twcfig.dat"), Bytes(expected));
}

TEST_F(HostFilesTest, FailedConfigWriteKeepsTheOldFile) {
  auto files = Make();
  ASSERT_TRUE(files->ReadConfig());
  const std::string before = Get("twcfig.dat");
  files->Config().MaxCorpMembers = 6;
  platform::InjectIoFault({.op = platform::IoOp::Write, .file = "TWCFIG.DAT"});
  EXPECT_FALSE(files->WriteConfig());
  EXPECT_EQ(screen_.Text(), Report(101, "Disk write error.", "Writing tw\\twcfig.dat"));
  EXPECT_EQ(Get("twcfig.dat"), before);
  screen_.Clear();
  EXPECT_TRUE(files->WriteConfig());
  EXPECT_EQ(screen_.Text(), "");
  EXPECT_EQ(FromBytes<GameConfigRecord>(Get("twcfig.dat"), 0).MaxCorpMembers, 6);
}

TEST_F(HostFilesTest, RecordsAreReadAndWrittenWholeAtTheirNumber) {
  auto files = Ready();
  UserRecord user{};
  user.Name.Set("Rex");
  user.LoginName.Set("REX");
  user.InUse = 1;
  // A byte deep inside U718 shows that the write carries the whole record and not just the fields
  // set by name.
  user.U718[100] = 0x5A;
  files->WriteUser(2, user);
  const std::string raw = Get("twuser.dat");
  ASSERT_EQ(raw.size(), 4 * UserRecord::kSize);
  // Record numbers count from 0 in the file, so record 2 starts after two whole records.
  EXPECT_EQ(raw.substr(2 * UserRecord::kSize, UserRecord::kSize), Bytes(user));
  UserRecord back{};
  files->ReadUser(2, back);
  EXPECT_EQ(back, user);

  // Writing past the end grows the file, as DOS does.
  SectorRecord sector{};
  sector.Nebula.Set("Far");
  // The file holds records 0 to 5. Writing number 9 must extend it to ten records, with the new
  // one readable at its own number.
  files->WriteSector(9, sector);
  EXPECT_EQ(Get("twsect.dat").size(), 10 * SectorRecord::kSize);
  SectorRecord sback{};
  files->ReadSector(9, sback);
  EXPECT_EQ(sback.Nebula.Get(), "Far");
  EXPECT_EQ(screen_.Text(), "");
}

TEST_F(HostFilesTest, ReadingPastTheEndReportsError100AndEndsWithTheFileCode) {
  auto files = Ready();
  UserRecord user{};
  EXPECT_EQ(ExitCodeOf([&] { files->ReadUser(7, user); }), 9);
  EXPECT_EQ(screen_.Text(), Report(100, "Disk read error.", "READING Record #7, tw\\twuser.dat"));

  struct Case {
    std::function<void()> call;
    int code;
    std::string operation;
  };
  ShipRecord ship{};
  PlanetRecord planet{};
  CorpRecord corp{};
  PortRecord port{};
  SectorRecord sector{};
  MessageRecord message{};
  const Case cases[] = {
      {[&] { files->ReadShip(5, ship); }, 8, "READING Record #5, tw\\twship.dat"},
      {[&] { files->ReadSector(6, sector); }, 7, "READING Record #6, tw\\twsect.dat"},
      {[&] { files->ReadPlanet(3, planet); }, 5, "READING Record #3, tw\\twplan.dat"},
      {[&] { files->ReadPort(2, port); }, 6, "READING Record #2, tw\\twport.dat"},
      {[&] { files->ReadCorp(51, corp); }, 2, "READING Record #51, tw\\twcorp.dat"},
      {[&] { files->ReadMessage(1, message); }, 4, "READING Record #1, tw\\TWSMF.DAT"},
  };
  for (const Case& c : cases) {
    screen_.Clear();
    EXPECT_EQ(ExitCodeOf(c.call), c.code) << c.operation;
    EXPECT_EQ(screen_.Text(), Report(100, "Disk read error.", c.operation));
  }
}

TEST_F(HostFilesTest, NegativeNumbersEndTheRunBeforeTheFileIsTouched) {
  auto files = Make();
  ASSERT_TRUE(files->ReadConfig());  // nothing opened: any file access would fail with 103
  ShipRecord ship{};
  MessageRecord message{};
  struct Case {
    std::function<void()> call;
    std::string name;
    std::int32_t n;
  };
  // The report gives the name of the called method and the number unchanged. -40000 lies outside
  // the 16-bit range, so narrowing it on the way would alter the text.
  const Case cases[] = {
      {[&] { files->ReadShip(-1, ship); }, "ReadShip", -1},
      {[&] { files->WriteShip(-40000, ship); }, "WriteShip", -40000},
      {[&] { files->WriteAlien(-2, message); }, "WriteAlien", -2},
  };
  for (const Case& c : cases) {
    screen_.Clear();
    // The exit code is 1 for ships and messages alike, unlike read errors, where each file has its
    // own.
    EXPECT_EQ(ExitCodeOf(c.call), 1);
    EXPECT_EQ(screen_.Text(), kL + "**ERROR** \r\n" + kG + "Negative Record Number passed to " +
                                  c.name + "() - Record #" + kL + std::to_string(c.n) + "\r\n");
  }
}

TEST_F(HostFilesTest, WriteFailuresNameTheOperation) {
  auto files = Ready();
  struct Case {
    platform::IoOp op;
    const char* file;
    std::function<void()> call;
    int code;
    std::string operation;
  };
  ShipRecord ship{};
  MessageRecord message{};
  const Case cases[] = {
      {platform::IoOp::Write, "TWSHIP.DAT", [&] { files->WriteShip(3, ship); }, 8,
       "WRITING Record #3, tw\\twship.dat"},
      {platform::IoOp::Seek, "TWSHIP.DAT", [&] { files->ReadShip(3, ship); }, 8,
       "SEEKING During READ, Record #3, tw\\twship.dat"},
      {platform::IoOp::Seek, "TWSHIP.DAT", [&] { files->WriteShip(3, ship); }, 8,
       "SEEKING During WRITE, Record #3, tw\\twship.dat"},
      {platform::IoOp::Write, "TWSMF.DAT", [&] { files->WriteAlien(3, message); }, 4,
       "WRITING tw\\TWSMF.DAT"},
      {platform::IoOp::Seek, "TWSMF.DAT", [&] { files->WriteAlien(3, message); }, 4,
       "SEEKING During WRITE, Record # 3, tw\\TWSMF.DAT"},
      {platform::IoOp::Write, "TWOPENG.DAT", [&] { files->AppendJournal("x"); }, 11,
       "WRITING Record #0, tw\\TWOPENG.DAT"},
      {platform::IoOp::Write, "TWSMF.DAT", [&] { files->AddMessage(message); }, 4,
       "WRITING tw\\TWSMF.DAT"},
      {platform::IoOp::Open, "TWSMF.DAT", [&] { files->FindEmptyMessage(); }, 4,
       "RESETTING tw\\TWSMF.DAT in FindEmptyMessage()"},
      {platform::IoOp::Close, "TWPORT.DAT", [&] { files->ClosePorts(); }, 6,
       "CLOSING tw\\twport.dat"},
  };
  for (const Case& c : cases) {
    screen_.Clear();
    platform::InjectIoFault({.op = c.op, .file = c.file, .error = 101});
    EXPECT_EQ(ExitCodeOf(c.call), c.code) << c.operation;
    EXPECT_EQ(screen_.Text(), Report(101, "Disk write error.", c.operation));
    platform::ClearIoFaults();
  }
  // A size that cannot be taken ends the run with the error number and no report.
  screen_.Clear();
  platform::InjectIoFault({.op = platform::IoOp::Size, .file = "TWOPENG.DAT", .error = 6});
  EXPECT_EQ(ExitCodeOf([&] { files->AppendJournal("x"); }), 6);
  EXPECT_EQ(screen_.Text(), "");
}

TEST_F(HostFilesTest, MissingKeptOpenFilesEndTheRunWithTheirCodes) {
  struct Case {
    const char* file;
    int code;
  };
  const Case cases[] = {{"twuser.dat", 9}, {"twship.dat", 8}, {"twplan.dat", 5},
                        {"twcorp.dat", 2}, {"twport.dat", 6}, {"twsect.dat", 7}};
  for (const Case& c : cases) {
    const std::string kept = Get(c.file);
    fs::remove(tw_ / c.file);
    auto files = Make();
    ASSERT_TRUE(files->ReadConfig());
    EXPECT_EQ(ExitCodeOf([&] { files->OpenAll(); }), c.code) << c.file;
    std::string upper = c.file;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(screen_.Text(), Report(2, "File not found.", "OPENING tw\\" + upper));
    Put(c.file, kept);
  }
  // A closed file cannot be closed again.
  auto files = Make();
  ASSERT_TRUE(files->ReadConfig());
  EXPECT_EQ(ExitCodeOf([&] { files->CloseUsers(); }), 9);
  EXPECT_EQ(screen_.Text(), Report(103, "File not open.", "CLOSING tw\\twuser.dat"));
}

TEST_F(HostFilesTest, MissingMessageFileIsCreatedWithItsHeaderAndSlotsAreReused) {
  config_.Today = 366;  // game date 01/01/01: day number 1
  PutConfig();
  auto files = Ready();
  // A file that HostFiles creates itself gets the upper-case name, unlike the lower-case ones the
  // fixture writes, so Get must use that spelling on a case-sensitive file system.
  ASSERT_TRUE(fs::exists(tw_ / "TWSMF.DAT"));
  std::string raw = Get("TWSMF.DAT");
  ASSERT_EQ(raw.size(), MessageRecord::kSize);
  MessageRecord header = FromBytes<MessageRecord>(raw, 0);
  EXPECT_EQ(header.Text.Get(), "");
  EXPECT_EQ(header.ToUser, 1);
  EXPECT_EQ(header.FromUser, 0);
  // The header mixes two sources: the time comes from the clock, the date from Today in the
  // configuration.
  EXPECT_EQ(header.Time.Get(), "01:07:09 PM");
  EXPECT_EQ(header.Date.Get(), "01/01/01");  // the game day's, not the clock's 12/22/26

  // 0 can mean "none free" because record 0 is the header and is not handed out as a slot.
  EXPECT_EQ(files->FindEmptyMessage(), 0);  // only the header
  MessageRecord note{};
  note.ToUser = 2;
  note.Text.Set("first");
  files->AddMessage(note);  // appended as record 1
  note.Text.Set("second");
  files->AddMessage(note);  // record 2
  EXPECT_EQ(files->FindEmptyMessage(), 0);
  MessageRecord freed{};
  // Writing an all-zero message over record 1 is what frees it; the file keeps its length.
  files->WriteAlien(1, freed);
  EXPECT_EQ(files->FindEmptyMessage(), 1);
  note.Text.Set("third");
  files->AddMessage(note);  // reuses record 1
  note.Text.Set("fourth");
  // Record 1 is taken again by now, so with no gap left the message goes to the end, giving four
  // records with the header.
  files->AddMessage(note);  // appended as record 3
  raw = Get("TWSMF.DAT");
  ASSERT_EQ(raw.size(), 4 * MessageRecord::kSize);
  EXPECT_EQ(FromBytes<MessageRecord>(raw, 0), header);
  EXPECT_EQ(FromBytes<MessageRecord>(raw, 1).Text.Get(), "third");
  EXPECT_EQ(FromBytes<MessageRecord>(raw, 2).Text.Get(), "second");
  EXPECT_EQ(FromBytes<MessageRecord>(raw, 3).Text.Get(), "fourth");
  EXPECT_EQ(screen_.Text(), "");

  // An existing file is used as it is, and its header is never taken for a free slot.
  files->CloseAll();
  // Record 0 is all zero here and looks just like a free slot, record 1 is in use and record 2 is
  // free. The answer must therefore be 2 and not 0.
  std::vector<MessageRecord> existing(3);
  existing[1].ToUser = 2;
  PutRecords("TWSMF.DAT", existing);
  auto again = Ready();
  EXPECT_EQ(Get("TWSMF.DAT").size(), 3 * MessageRecord::kSize);
  EXPECT_EQ(again->FindEmptyMessage(), 2);
}

// A disk that fills up part of the way through a record: an appended record is cut off
// again, so the game never reads a torn tail as a record; a record written in place keeps the
// file's length. Each ends the run with its file's code.
TEST_F(HostFilesTest, ATornWriteLeavesOnlyWholeRecords) {
  auto files = Ready();
  files->AppendJournal("kept");
  ShipRecord ship{};
  ship.Fighters = 77;
  MessageRecord message{};
  message.ToUser = 2;
  const struct {
    const char* file;
    std::function<void()> call;
    int code;
  } cases[] = {
      {"TWOPENG.DAT", [&] { files->AppendJournal("torn"); }, 11},
      {"TWSMF.DAT", [&] { files->AddMessage(message); }, 4},
      {"TWSHIP.DAT", [&] { files->WriteShip(2, ship); }, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string before = Get(c.file);
    platform::InjectIoFault({.op = platform::IoOp::Write, .file = c.file, .written = 100});
    EXPECT_EQ(ExitCodeOf(c.call), c.code);
    platform::ClearIoFaults();
    const std::string after = Get(c.file);
    EXPECT_EQ(after.size(), before.size());
    // Only the record written in place took the bytes that reached the disk.
    if (std::string(c.file) != "TWSHIP.DAT") {
      EXPECT_EQ(after, before);
    }
  }
}

TEST_F(HostFilesTest, MissingJournalIsCreatedEmptyAndEntriesAreAppended) {
  auto files = Ready();
  ASSERT_TRUE(fs::exists(tw_ / "TWOPENG.DAT"));
  EXPECT_EQ(Get("TWOPENG.DAT"), "");
  // The journal starts without a header, so its first entry becomes record 0.
  EXPECT_EQ(files->RecordCount(HostFile::Journal), 0);
  files->AppendJournal("Graxians sighted");
  // Text holds at most 160 characters, so the last 10 of these 170 are cut off.
  files->AppendJournal(std::string(170, 'x'));
  const std::string raw = Get("TWOPENG.DAT");
  ASSERT_EQ(raw.size(), 2 * JournalRecord::kSize);
  JournalRecord first = FromBytes<JournalRecord>(raw, 0);
  EXPECT_EQ(first.Text.Get(), "Graxians sighted");
  EXPECT_EQ(first.Time.Get(), "01:07:09 PM");
  // The day number is Today less 365: 735 - 365 = 370. Year 01 takes 365 of those days, which
  // leaves day 5 of year 02.
  EXPECT_EQ(first.Date.Get(), "01/05/02");  // game day 735 is day number 370
  EXPECT_EQ(FromBytes<JournalRecord>(raw, 1).Text.Get(), std::string(160, 'x'));
}

TEST_F(HostFilesTest, FreeRecordSearchesSkipRecordsInUse) {
  // Every record is marked in use, record 0 included, and then a single one is freed, so both the
  // search and the count have one right answer.
  std::vector<ShipRecord> ships(5);
  for (auto& s : ships) {
    s.InUse = 1;
    s.Sector = 3;
  }
  ships[3].Sector = 0;  // in use but nowhere: free
  PutRecords("twship.dat", ships);
  std::vector<UserRecord> users(4);
  for (auto& u : users) {
    u.InUse = 1;
    u.Name.Set("N");
    u.LoginName.Set("L");
  }
  // This trader still has InUse set and a name, so the empty login name alone must make the record
  // free.
  users[2].LoginName.Set("");  // no login name: free
  PutRecords("twuser.dat", users);
  std::vector<CorpRecord> corps(51);
  for (auto& c : corps) {
    c.Name.Set("C");
    c.CeoName.Set("E");
  }
  PutRecords("twcorp.dat", corps);

  auto files = Ready();
  int slices = 0;
  files->SetTimeSlice([&] { ++slices; });
  EXPECT_EQ(files->FindFreeShip(), 3);
  // The time slice runs once per record looked at. The search starts at 1 and stops at the hit, so
  // records 1, 2 and 3 give three calls.
  EXPECT_EQ(slices, 3);
  EXPECT_EQ(files->CountFreeShips(), 1);
  EXPECT_EQ(files->FindFreeTrader(), 2);
  EXPECT_EQ(files->CountFreeTraders(), 1);
  // The planet file is still the blank one from SetUp, so both configured planets are free and the
  // search returns the lower number.
  EXPECT_EQ(files->FindFreePlanet(), 1);
  EXPECT_EQ(files->CountFreePlanets(), 2);
  slices = 0;
  EXPECT_EQ(files->FindFreeCorp(), 0);  // all 50 in use
  EXPECT_EQ(files->CountFreeCorps(), 0);
  // A search without a hit and a count each visit all 50 corporations, which makes 100 calls.
  EXPECT_EQ(slices, 100);

  ships[3].Sector = 1;
  // Writing through the object must update what the searches see: ship 3 now has a sector, so no
  // free ship is left.
  for (std::int32_t n = 1; n <= 4; ++n) files->WriteShip(n, ships[static_cast<std::size_t>(n)]);
  EXPECT_EQ(files->FindFreeShip(), 0);
  EXPECT_EQ(files->CountFreeShips(), 0);
}

TEST_F(HostFilesTest, DeletionsWriteTheEmptiedRecord) {
  auto files = Ready();
  ShipRecord ship{};
  ship.Name.Set("Raider");
  ship.InUse = 1;
  ship.Sector = 4;
  ship.U144[2] = 9;
  // The delete empties the caller's record as well as the one on disk, and the two must match byte
  // for byte.
  files->DeleteShip(2, ship);
  EXPECT_EQ(ship.Name.length, 0);
  EXPECT_EQ(ship.Name.chars[0], 'R');  // old characters stay behind the length byte
  EXPECT_EQ(ship.Sector, 0);
  EXPECT_EQ(ship.U144[2], 0);
  EXPECT_EQ(Get("twship.dat").substr(2 * ShipRecord::kSize, ShipRecord::kSize), Bytes(ship));

  UserRecord user{};
  user.Name.Set("Rex");
  user.InUse = 1;
  user.LastOnDay = 800;
  files->DeleteTrader(1, user);
  EXPECT_EQ(user.LastOnDay, 700);  // the game's start day
  EXPECT_EQ(user.InUse, 0);
  EXPECT_EQ(Get("twuser.dat").substr(UserRecord::kSize, UserRecord::kSize), Bytes(user));

  PlanetRecord planet{};
  planet.InUse = 1;
  planet.Sector = 3;
  files->DeletePlanet(2, planet);
  EXPECT_EQ(planet.Sector, 0);
  EXPECT_EQ(Get("twplan.dat").substr(2 * PlanetRecord::kSize, PlanetRecord::kSize), Bytes(planet));

  CorpRecord corp{};
  // Corporation 50 is the last one in the file and is emptied like any other.
  corp.Name.Set("THE GRAXIAN HIGH COUNCIL");
  files->DeleteCorp(50, corp);
  // The creation date becomes eight spaces and not an empty string, so a byte comparison tells the
  // two apart.
  EXPECT_EQ(corp.Created.Get(), "        ");
  EXPECT_EQ(Get("twcorp.dat").substr(50 * CorpRecord::kSize, CorpRecord::kSize), Bytes(corp));
}

}  // namespace

namespace {

// Every read returns what the file holds at that moment: records written, records past the
// old end (zeros, as the file has them), a partial record at the end (a read error).
TEST_F(HostFilesTest, ReadsReturnTheFilesCurrentBytes) {
  Put("twship.dat", Get("twship.dat") + "partial");
  auto files = Ready();
  ShipRecord ship{};
  ship.Name.Set("Kestrel");
  ship.U144 = {1, 2, 3, 4, 5, 6, 7, 8};
  files->WriteShip(2, ship);
  files->WriteShip(8, ship);  // past the end and past the partial record
  const std::string raw = Get("twship.dat");
  ASSERT_EQ(raw.size(), 9 * ShipRecord::kSize);
  for (std::int32_t n = 0; n <= 8; ++n) {
    ShipRecord back{};
    files->ReadShip(n, back);
    EXPECT_EQ(Bytes(back), raw.substr(n * ShipRecord::kSize, ShipRecord::kSize)) << n;
  }
  EXPECT_EQ(files->RecordCount(HostFile::Ships), 9);

  // A partial record at the end is not read, and reading it is the file's read error.
  Put("twplan.dat", Get("twplan.dat") + "xy");
  files->CloseAll();
  files->OpenAll();
  EXPECT_EQ(files->RecordCount(HostFile::Planets), 3);
  PlanetRecord planet{};
  EXPECT_EQ(ExitCodeOf([&] { files->ReadPlanet(3, planet); }), 5);
  EXPECT_EQ(screen_.Text(), Report(100, "Disk read error.", "READING Record #3, tw\\twplan.dat"));

  // Messages and journal entries appended are counted and read back.
  MessageRecord note{};
  note.ToUser = 3;
  note.Text.Set("hello");
  files->AddMessage(note);
  files->AddMessage(note);
  EXPECT_EQ(files->RecordCount(HostFile::Messages), 3);
  MessageRecord back{};
  files->ReadMessage(2, back);
  EXPECT_EQ(back.Text.Get(), "hello");
  files->AppendJournal("one");
  files->AppendJournal("two");
  EXPECT_EQ(files->RecordCount(HostFile::Journal), 2);
}

// A write that fails may have changed the file part of the way: the next read takes the
// file's bytes, not what was held before.
TEST_F(HostFilesTest, AfterAFailedWriteReadsTakeTheFileAsItIsThen) {
  auto files = Ready();
  ShipRecord ship{};
  ship.Name.Set("Before");
  files->WriteShip(2, ship);
  ship.Name.Set("After");
  platform::InjectIoFault({.op = platform::IoOp::Write, .file = "TWSHIP.DAT"});
  EXPECT_EQ(ExitCodeOf([&] { files->WriteShip(2, ship); }), 8);
  std::string raw = Get("twship.dat");  // what a write cut short leaves behind
  raw.replace(2 * ShipRecord::kSize, ShipRecord::kSize, Bytes(ship).substr(0, 50));
  raw.resize(2 * ShipRecord::kSize + 50);
  Put("twship.dat", raw);
  ShipRecord back{};
  files->ReadShip(1, back);
  EXPECT_EQ(Bytes(back), raw.substr(ShipRecord::kSize, ShipRecord::kSize));
  EXPECT_EQ(files->RecordCount(HostFile::Ships), 2);
  screen_.Clear();
  EXPECT_EQ(ExitCodeOf([&] { files->ReadShip(2, back); }), 8);
  EXPECT_EQ(screen_.Text(), Report(100, "Disk read error.", "READING Record #2, tw\\twship.dat"));
}

// Reads, counts and writes served from memory fail where the file's would: the fault seam
// counts them as it counts file operations.
TEST_F(HostFilesTest, FaultsHitHeldFilesAsTheyHitTheFile) {
  auto files = Ready();
  UserRecord user{};
  platform::InjectIoFault({.op = platform::IoOp::Read, .file = "TWUSER.DAT", .skip = 2});
  files->ReadUser(1, user);
  files->ReadUser(2, user);
  EXPECT_EQ(ExitCodeOf([&] { files->ReadUser(3, user); }), 9);
  EXPECT_EQ(screen_.Text(), Report(101, "Disk write error.", "READING Record #3, tw\\twuser.dat"));
  files->ReadUser(3, user);  // one failure only

  platform::InjectIoFault({.op = platform::IoOp::Size, .file = "TWSMF.DAT", .error = 6});
  EXPECT_EQ(ExitCodeOf([&] { files->RecordCount(HostFile::Messages); }), 6);
  platform::InjectIoFault({.op = platform::IoOp::Open, .file = "TWSMF.DAT", .error = 5});
  EXPECT_EQ(ExitCodeOf([&] { files->FindEmptyMessage(); }), 4);
  MessageRecord message{};
  EXPECT_EQ(ExitCodeOf([&] { files->ReadMessage(0, message); }), 4);  // the reset closed it
  screen_.Clear();
  files->CloseUsers();
  EXPECT_EQ(ExitCodeOf([&] { files->ReadUser(1, user); }), 9);
  EXPECT_EQ(screen_.Text(),
            Report(103, "File not open.", "SEEKING During READ, Record #1, tw\\twuser.dat"));
}

// A host file that is not a regular file is read record by record, as it always was.
TEST_F(HostFilesTest, AFileThatIsNotRegularIsReadFromTheFile) {
  if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  fs::remove(tw_ / "twship.dat");
  // The device has no end and no useful size, so the file cannot be loaded whole and each record
  // must be fetched when asked for.
  fs::create_symlink("/dev/zero", tw_ / "twship.dat");
  auto files = Ready();
  ShipRecord ship{};
  ship.Name.Set("x");
  files->ReadShip(1000, ship);  // /dev/zero has every record
  EXPECT_EQ(Bytes(ship), std::string(ShipRecord::kSize, '\0'));
  // Every record there reads as sector 0, so the list has to be bounded by the four configured
  // ships and not by the end of the file.
  EXPECT_EQ(files->ShipsInSector(0), (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(screen_.Text(), "");
}

// A write far past the end (a damaged record number) makes the file larger than any host
// file: it is read from the file from then on, and nothing read before changes.
TEST_F(HostFilesTest, AFileThatOutgrowsAnyHostFileIsReadFromTheFile) {
  auto files = Ready();
  ShipRecord ship{};
  ship.Name.Set("Far");
  ship.Sector = 3;
  const std::int32_t far = 2'000'000;  // 312 MB, written sparse
  files->WriteShip(far, ship);
  // An ordinary record is written after the file has grown, to show that low numbers still work
  // once the file is no longer held in memory.
  files->WriteShip(1, ship);
  ShipRecord back{};
  files->ReadShip(far, back);
  EXPECT_EQ(back, ship);
  files->ReadShip(1, back);
  EXPECT_EQ(back, ship);
  // The neighbour lies in the gap that the far write skipped, and a gap in a file reads as zeros.
  files->ReadShip(far - 1, back);
  EXPECT_EQ(Bytes(back), std::string(ShipRecord::kSize, '\0'));
  EXPECT_EQ(files->RecordCount(HostFile::Ships), far + 1);
  // The far record also has sector 3 but lies beyond the four configured ships, so only ship 1 is
  // listed.
  EXPECT_EQ(files->ShipsInSector(3), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(screen_.Text(), "");
}

TEST_F(HostFilesTest, ForEachVisitsTheConfiguredRecordsAndSeesWhatTheVisitWrites) {
  std::vector<PlanetRecord> planets(3);
  planets[1].Fighters = 10;
  planets[2].Fighters = 20;
  PutRecords("twplan.dat", planets);
  auto files = Ready();
  int slices = 0;
  files->SetTimeSlice([&] { ++slices; });
  std::vector<std::int32_t> seen;
  std::vector<std::int32_t> fighters;
  // This visitor returns nothing, so the sweep runs through all configured records and gives 0.
  EXPECT_EQ(files->ForEach<PlanetRecord>([&](std::int32_t n, PlanetRecord& p) {
    seen.push_back(n);
    fighters.push_back(p.Fighters);
    if (n == 1) {
      p.Fighters = 99;
      // Stores the changed copy of planet 1 as planet 2. The second visit must then see 99 and not
      // the 20 put on disk, so records may not be fetched ahead.
      files->Write(2, p);  // the next visit reads the record as written
    }
  }),
            0);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(fighters, (std::vector<std::int32_t>{10, 99}));
  EXPECT_EQ(slices, 2);

  slices = 0;
  // A visitor that returns true stops the sweep, and ForEach gives that record's number. Records 1
  // to 7 were visited, hence seven time slices.
  EXPECT_EQ(files->ForEach<CorpRecord>([](std::int32_t n, const CorpRecord&) { return n == 7; }),
            7);
  EXPECT_EQ(slices, 7);
  // Messages: every record after the header that the file holds.
  MessageRecord note{};
  note.ToUser = 2;
  files->AddMessage(note);
  files->AddMessage(note);
  seen.clear();
  files->ForEach<MessageRecord>([&](std::int32_t n, const MessageRecord&) { seen.push_back(n); });
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2}));
}

// The sector and pilot indexes answer what a sweep of the file finds, after any writes.
TEST_F(HostFilesTest, IndexesFollowEveryWrite) {
  config_.Ships = 6;
  config_.Planets = 5;
  config_.Users = 4;
  PutConfig();
  std::vector<ShipRecord> ships(7);
  // Indexed by record number. The values include a shared sector, a negative one and a very large
  // one, and the lookups must cope with all of them.
  const std::int16_t shipSectors[] = {0, 3, 3, 0, -2, 30000, 3};
  for (std::size_t i = 0; i < ships.size(); ++i) ships[i].Sector = shipSectors[i];
  PutRecords("twship.dat", ships);
  std::vector<PlanetRecord> planets(4);  // records 4 and 5 are missing from the file
  planets[1].Sector = 2;
  planets[3].Sector = 2;
  PutRecords("twplan.dat", planets);
  std::vector<UserRecord> users(5);
  users[1].Ship = 3;
  users[2].Ship = 6;
  users[3].Ship = 3;  // two traders name the same ship
  PutRecords("twuser.dat", users);
  auto files = Ready();

  // Lists come back in ascending record order.
  EXPECT_EQ(files->ShipsInSector(3), (std::vector<std::int32_t>{1, 2, 6}));
  EXPECT_EQ(files->ShipsInSector(-2), (std::vector<std::int32_t>{4}));
  EXPECT_EQ(files->ShipsInSector(30000), (std::vector<std::int32_t>{5}));
  EXPECT_EQ(files->ShipsInSector(0), (std::vector<std::int32_t>{3}));  // record 0 is no ship
  // 70000 does not fit a 16-bit sector value, so it must give an empty list and not wrap round to
  // another sector.
  EXPECT_EQ(files->ShipsInSector(70000), (std::vector<std::int32_t>{}));
  EXPECT_EQ(files->PlanetsInSector(2), (std::vector<std::int32_t>{1, 3}));
  // PilotOf gives the lowest trader number flying the ship, and the second argument resumes the
  // search behind a given trader. Ship 3 has traders 1 and 3, so starting after 1 gives 3. Ship 6
  // has only trader 2, so starting after 2 gives 0, for none.
  EXPECT_EQ(files->PilotOf(3), 1);
  EXPECT_EQ(files->PilotOf(3, 1), 3);
  EXPECT_EQ(files->PilotOf(6, 2), 0);
  EXPECT_EQ(files->PilotOf(5), 0);

  ShipRecord ship{};
  files->ReadShip(2, ship);
  ship.Sector = -2;
  // Moves ship 2 from one list to another: it must leave sector 3 and take its place before ship 4
  // in sector -2.
  files->WriteShip(2, ship);
  // The record passed in is still that of ship 2, but the number decides: ship 6 is the one
  // emptied, and it moves to sector 0.
  files->DeleteShip(6, ship);
  EXPECT_EQ(files->ShipsInSector(3), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(files->ShipsInSector(-2), (std::vector<std::int32_t>{2, 4}));
  EXPECT_EQ(files->ShipsInSector(0), (std::vector<std::int32_t>{3, 6}));
  ship.Sector = 3;
  files->WriteShip(7, ship);  // beyond the configured ships: not indexed
  EXPECT_EQ(files->ShipsInSector(3), (std::vector<std::int32_t>{1}));

  // A write past the end of the file brings the records between into it, all zero.
  PlanetRecord planet{};
  planet.Sector = 2;
  // The file ended at planet 3, so this write also creates planet 4. That one appears under sector
  // 0, where it was not listed while it lay past the end.
  files->WritePlanet(5, planet);
  EXPECT_EQ(files->PlanetsInSector(2), (std::vector<std::int32_t>{1, 3, 5}));
  EXPECT_EQ(files->PlanetsInSector(0), (std::vector<std::int32_t>{2, 4}));

  UserRecord user{};
  files->ReadUser(1, user);
  user.Ship = 5;
  files->WriteUser(1, user);
  // The emptied record names ship 0, so trader 3 leaves ship 3. Trader 1 has already moved to ship
  // 5, which leaves ship 3 without a pilot.
  files->DeleteTrader(3, user);
  EXPECT_EQ(files->PilotOf(3), 0);
  EXPECT_EQ(files->PilotOf(5), 1);
  EXPECT_EQ(files->PilotOf(0), 3);  // the deleted trader, then trader 4
  EXPECT_EQ(files->PilotOf(0, 3), 4);
}

// Random writes, deletions and damaged values: the indexes agree with a sweep of the file.
TEST_F(HostFilesTest, IndexesAgreeWithASweepAfterRandomWrites) {
  config_.Ships = 40;
  config_.Planets = 40;
  PutConfig();
  PutRecords("twship.dat", std::vector<ShipRecord>(41));
  PutRecords("twplan.dat", std::vector<PlanetRecord>(41));
  auto files = Ready();
  // The fixed seed repeats the same sequence on each run with the same standard library, so a
  // failing step can be reproduced.
  std::mt19937 gen(5);
  std::uniform_int_distribution<int> record(1, 40), sector(-3, 8), action(0, 9);
  // Starts with 0 because blank and deleted records have that sector, even if it is not drawn.
  std::set<std::int16_t> values = {0};
  for (int step = 0; step < 400; ++step) {
    const auto n = record(gen);
    // About one value in ten is 32767, the top of the 16-bit range. The rest fall in -3 to 8, few
    // enough that many records share a sector and the lists keep changing.
    const auto s = static_cast<std::int16_t>(action(gen) == 0 ? 32767 : sector(gen));
    values.insert(s);
    if (step % 2 == 0) {
      ShipRecord ship{};
      files->ReadShip(n, ship);
      ship.Sector = s;
      // Roughly one ship step in ten deletes instead of writing, so the drawn sector must be
      // dropped and the ship listed under 0.
      if (action(gen) == 0) {
        files->DeleteShip(n, ship);
      } else {
        files->WriteShip(n, ship);
      }
    } else {
      PlanetRecord planet{};
      files->ReadPlanet(n, planet);
      planet.Sector = s;
      files->WritePlanet(n, planet);
    }
    // Compares after steps 49, 99 and so on up to 399, eight times in all, so an index error soon
    // shows without a full sweep at each step.
    if (step % 50 != 49) continue;
    const std::string shipBytes = Get("twship.dat");
    const std::string planetBytes = Get("twplan.dat");
    for (std::int16_t v : values) {
      std::vector<std::int32_t> wantShips, wantPlanets;
      // The expected lists are built from the raw file bytes, independently of the object.
      // Counting k upwards also makes the comparison check the ascending order.
      for (std::int32_t k = 1; k <= 40; ++k) {
        if (FromBytes<ShipRecord>(shipBytes, k).Sector == v) wantShips.push_back(k);
        if (FromBytes<PlanetRecord>(planetBytes, k).Sector == v) wantPlanets.push_back(k);
      }
      ASSERT_EQ(files->ShipsInSector(v), wantShips) << "step " << step << " sector " << v;
      ASSERT_EQ(files->PlanetsInSector(v), wantPlanets) << "step " << step << " sector " << v;
    }
  }
}

}  // namespace
