#include "host/host_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

std::string Report(int error, const std::string& text, const std::string& operation) {
  return kL + "**ERROR** " + kG + "[" + kL + std::to_string(error) + kG + "] - " + kL + text +
         "\r\n" + kG + "This error occurred: " + operation + "\r\n";
}

// The exit code the call ends the program with, or -1 when it returns.
int ExitCodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::ProgramExit& e) {
    return e.code;
  }
  return -1;
}

template <class R>
std::string Bytes(const R& rec) {
  std::array<std::uint8_t, R::kSize> b;
  rec.Encode(b);
  return std::string(b.begin(), b.end());
}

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
  void SetUp() override {
    tw_ = work_ / "tw";
    fs::create_directory(tw_);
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
  void TearDown() override { platform::ClearIoFaults(); }

  void PutConfig() { Put("twcfig.dat", Bytes(config_)); }
  template <class R>
  void PutRecords(const char* name, const std::vector<R>& recs) {
    std::string bytes;
    for (const R& r : recs) bytes += Bytes(r);
    Put(name, bytes);
  }
  void Put(const char* name, const std::string& bytes) {
    std::ofstream(tw_ / name, std::ios::binary) << bytes;
  }
  std::string Get(const char* name) {
    std::ifstream in(tw_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::unique_ptr<HostFiles> Make(const std::string& path = "TW") {
    screen_.Clear();
    return std::make_unique<HostFiles>(work_, path, screen_, clock_);
  }
  // Configuration read and the whole set open.
  std::unique_ptr<HostFiles> Ready() {
    auto files = Make();
    EXPECT_TRUE(files->ReadConfig());
    files->OpenAll();
    return files;
  }

  fixture::TempDir temp_;
  const fs::path& work_ = temp_.Path();
  fs::path tw_;
  GameConfigRecord config_{};
  platform::StringOutput screen_;
  platform::FixedClock clock_{platform::DateTime{2026, 12, 22, 13, 7, 9, 0}};
};

TEST_F(HostFilesTest, DirectoryGetsOneSeparatorAndUpperCasedPathsFindTheFiles) {
  std::string absolute = tw_.string();
  for (char& c : absolute) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string setting;
    std::string directory;
  };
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
  EXPECT_EQ(screen_.Text(), Report(2, "File not found.", "Opening TW\\TWCFIG.DAT"));

  auto nowhere = Make("NOWHERE");
  EXPECT_FALSE(nowhere->ReadConfig());
  EXPECT_EQ(screen_.Text(), Report(3, "Path not found.", "Opening NOWHERE\\TWCFIG.DAT"));

  Put("twcfig.dat", "short");
  auto truncated = Make("TW");
  EXPECT_FALSE(truncated->ReadConfig());
  EXPECT_EQ(screen_.Text(), Report(100, "Disk read error.", "Reading TW\\TWCFIG.DAT"));
}

TEST_F(HostFilesTest, DayZeroIsReplacedByTheStartDayAndWrittenBackOnce) {
  // With a current day the file is left alone: a write attempt would be reported here.
  platform::InjectIoFault(
      {.op = platform::IoOp::Create, .file = "TWCFIG.DAT", .count = -1, .error = 5});
  platform::InjectIoFault({.op = platform::IoOp::Write, .file = "TWCFIG.DAT", .count = -1});
  ASSERT_TRUE(Make()->ReadConfig());
  EXPECT_EQ(screen_.Text(), "");
  platform::ClearIoFaults();

  config_.Today = 0;
  PutConfig();
  Put("twcfig.dat", Get("twcfig.dat") + "trailing");  // the rewrite holds the one record only
  platform::InjectIoFault({.op = platform::IoOp::Write, .file = "TWCFIG.DAT", .skip = 1});
  auto files = Make();
  ASSERT_TRUE(files->ReadConfig());
  EXPECT_EQ(screen_.Text(), "");  // one write, and only one, was made
  EXPECT_EQ(files->Config().Today, 700);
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
  EXPECT_TRUE(files->WriteConfig());
  EXPECT_EQ(screen_.Text(), Report(101, "Disk write error.", "Writing TW\\TWCFIG.DAT"));
  EXPECT_EQ(Get("twcfig.dat"), before);
  screen_.Clear();
  EXPECT_FALSE(files->WriteConfig());
  EXPECT_EQ(screen_.Text(), "");
  EXPECT_EQ(FromBytes<GameConfigRecord>(Get("twcfig.dat"), 0).MaxCorpMembers, 6);
}

TEST_F(HostFilesTest, RecordsAreReadAndWrittenWholeAtTheirNumber) {
  auto files = Ready();
  UserRecord user{};
  user.Name.Set("Rex");
  user.LoginName.Set("REX");
  user.InUse = 1;
  user.U718[100] = 0x5A;
  files->WriteUser(2, user);
  const std::string raw = Get("twuser.dat");
  ASSERT_EQ(raw.size(), 4 * UserRecord::kSize);
  EXPECT_EQ(raw.substr(2 * UserRecord::kSize, UserRecord::kSize), Bytes(user));
  UserRecord back{};
  files->ReadUser(2, back);
  EXPECT_EQ(back, user);

  // Writing past the end grows the file, as DOS does.
  SectorRecord sector{};
  sector.Nebula.Set("Far");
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
  EXPECT_EQ(screen_.Text(), Report(100, "Disk read error.", "READING Record #7, TW\\TWUSER.DAT"));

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
      {[&] { files->ReadShip(5, ship); }, 8, "READING Record #5, TW\\TWSHIP.DAT"},
      {[&] { files->ReadSector(6, sector); }, 7, "READING Record #6, TW\\TWSECT.DAT"},
      {[&] { files->ReadPlanet(3, planet); }, 5, "READING Record #3, TW\\TWPLAN.DAT"},
      {[&] { files->ReadPort(2, port); }, 6, "READING Record #2, TW\\TWPORT.DAT"},
      {[&] { files->ReadCorp(51, corp); }, 2, "READING Record #51, TW\\TWCORP.DAT"},
      {[&] { files->ReadMessage(1, message); }, 4, "READING Record #1, TW\\TWSMF.DAT"},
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
  const Case cases[] = {
      {[&] { files->ReadShip(-1, ship); }, "ReadShip", -1},
      {[&] { files->WriteShip(-40000, ship); }, "WriteShip", -40000},
      {[&] { files->WriteAlien(-2, message); }, "WriteAlien", -2},
  };
  for (const Case& c : cases) {
    screen_.Clear();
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
       "WRITING Record #3, TW\\TWSHIP.DAT"},
      {platform::IoOp::Seek, "TWSHIP.DAT", [&] { files->ReadShip(3, ship); }, 8,
       "SEEKING During READ, Record #3, TW\\TWSHIP.DAT"},
      {platform::IoOp::Seek, "TWSHIP.DAT", [&] { files->WriteShip(3, ship); }, 8,
       "SEEKING During WRITE, Record #3, TW\\TWSHIP.DAT"},
      {platform::IoOp::Write, "TWSMF.DAT", [&] { files->WriteAlien(3, message); }, 4,
       "WRITING TW\\TWSMF.DAT"},
      {platform::IoOp::Seek, "TWSMF.DAT", [&] { files->WriteAlien(3, message); }, 4,
       "SEEKING During WRITE, Record # 3, TW\\TWSMF.DAT"},
      {platform::IoOp::Write, "TWOPENG.DAT", [&] { files->AppendJournal("x"); }, 1,
       "WRITING Record #0, TW\\TWOPENG.DAT"},
      {platform::IoOp::Write, "TWSMF.DAT", [&] { files->AddMessage(message); }, 4,
       "WRITING TW\\TWSMF.DAT"},
      {platform::IoOp::Open, "TWSMF.DAT", [&] { files->FindEmptyMessage(); }, 4,
       "RESETTING TW\\TWSMF.DAT in FindEmptyMessage()"},
      {platform::IoOp::Close, "TWPORT.DAT", [&] { files->ClosePorts(); }, 6,
       "CLOSING TW\\TWPORT.DAT"},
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
    EXPECT_EQ(screen_.Text(), Report(2, "File not found.", "OPENING TW\\" + upper));
    Put(c.file, kept);
  }
  // A closed file cannot be closed again.
  auto files = Make();
  ASSERT_TRUE(files->ReadConfig());
  EXPECT_EQ(ExitCodeOf([&] { files->CloseUsers(); }), 9);
  EXPECT_EQ(screen_.Text(), Report(103, "File not open.", "CLOSING TW\\TWUSER.DAT"));
}

TEST_F(HostFilesTest, MissingMessageFileIsCreatedWithItsHeaderAndSlotsAreReused) {
  config_.Today = 366;  // game date 01/01/01: day number 1
  PutConfig();
  auto files = Ready();
  ASSERT_TRUE(fs::exists(tw_ / "TWSMF.DAT"));
  std::string raw = Get("TWSMF.DAT");
  ASSERT_EQ(raw.size(), MessageRecord::kSize);
  MessageRecord header = FromBytes<MessageRecord>(raw, 0);
  EXPECT_EQ(header.Text.Get(), "");
  EXPECT_EQ(header.ToUser, 1);
  EXPECT_EQ(header.FromUser, 0);
  EXPECT_EQ(header.Time.Get(), "01:07:09 PM");
  EXPECT_EQ(header.Date.Get(), "01/01/01");  // the game day's, not the clock's 12/22/26

  EXPECT_EQ(files->FindEmptyMessage(), 0);  // only the header
  MessageRecord note{};
  note.ToUser = 2;
  note.Text.Set("first");
  files->AddMessage(note);  // appended as record 1
  note.Text.Set("second");
  files->AddMessage(note);  // record 2
  EXPECT_EQ(files->FindEmptyMessage(), 0);
  MessageRecord freed{};
  files->WriteAlien(1, freed);
  EXPECT_EQ(files->FindEmptyMessage(), 1);
  note.Text.Set("third");
  files->AddMessage(note);  // reuses record 1
  note.Text.Set("fourth");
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
  std::vector<MessageRecord> existing(3);
  existing[1].ToUser = 2;
  PutRecords("TWSMF.DAT", existing);
  auto again = Ready();
  EXPECT_EQ(Get("TWSMF.DAT").size(), 3 * MessageRecord::kSize);
  EXPECT_EQ(again->FindEmptyMessage(), 2);
}

TEST_F(HostFilesTest, MissingJournalIsCreatedEmptyAndEntriesAreAppended) {
  auto files = Ready();
  ASSERT_TRUE(fs::exists(tw_ / "TWOPENG.DAT"));
  EXPECT_EQ(Get("TWOPENG.DAT"), "");
  EXPECT_EQ(files->RecordCount(HostFile::Journal), 0);
  files->AppendJournal("Graxians sighted");
  files->AppendJournal(std::string(170, 'x'));
  const std::string raw = Get("TWOPENG.DAT");
  ASSERT_EQ(raw.size(), 2 * JournalRecord::kSize);
  JournalRecord first = FromBytes<JournalRecord>(raw, 0);
  EXPECT_EQ(first.Text.Get(), "Graxians sighted");
  EXPECT_EQ(first.Time.Get(), "01:07:09 PM");
  EXPECT_EQ(first.Date.Get(), "01/05/02");  // game day 735 is day number 370
  EXPECT_EQ(FromBytes<JournalRecord>(raw, 1).Text.Get(), std::string(160, 'x'));
}

TEST_F(HostFilesTest, FreeRecordSearchesSkipRecordsInUse) {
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
  EXPECT_EQ(slices, 3);
  EXPECT_EQ(files->CountFreeShips(), 1);
  EXPECT_EQ(files->FindFreeTrader(), 2);
  EXPECT_EQ(files->CountFreeTraders(), 1);
  EXPECT_EQ(files->FindFreePlanet(), 1);
  EXPECT_EQ(files->CountFreePlanets(), 2);
  slices = 0;
  EXPECT_EQ(files->FindFreeCorp(), 0);  // all 50 in use
  EXPECT_EQ(files->CountFreeCorps(), 0);
  EXPECT_EQ(slices, 100);

  ships[3].Sector = 1;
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
  corp.Name.Set("THE GRAXIAN HIGH COUNCIL");
  files->DeleteCorp(50, corp);
  EXPECT_EQ(corp.Created.Get(), "        ");
  EXPECT_EQ(Get("twcorp.dat").substr(50 * CorpRecord::kSize, CorpRecord::kSize), Bytes(corp));
}

}  // namespace
