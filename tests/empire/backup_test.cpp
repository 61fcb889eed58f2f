#include "empire/backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "empire/history_schema.h"
#include "platform/dos_files.h"
#include "support/history.h"
#include "support/universe.h"

namespace {

namespace fs = std::filesystem;
using fixture::ReadBytes;
using fixture::WriteBytes;

// The default time of Make, so two calls without a time of their own compete for the same folder
// name.
const platform::DateTime kAt{2026, 12, 22, 13, 7, 0, 0};

// Lists one level only, directories included. The set makes comparisons independent of the order
// in which the directory is read.
std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class Backup : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Dir() / "tw");
    WriteBytes(Dir() / "GRAXIANS.DAT", "12\r\n3\r\n");
    WriteBytes(Dir() / "FEDSPACE.DAT", "1\r\n2\r\n");
    WriteBytes(Dir() / "maxhops.dat", "45\r\n");  // found in any case, kept in its own
    // Present but left out of the backup: the first test expects it neither in the folder nor in
    // the notes.
    WriteBytes(Dir() / "GRAXIANS.INI", "[GLOBAL]\r\nPathToTW=tw\r\n");
    fs::create_directory(Dir() / "GRAXIANS.UI");  // not a file: neither copied nor listed
    WriteBytes(Dir() / "tw" / "TWCFIG.DAT", std::string(354, 'c'));
    // Lower case on purpose: the file must be found under another case, while its copy and its
    // line in the notes keep this spelling.
    WriteBytes(Dir() / "tw" / "twuser.dat", std::string(1426 * 3, 'u'));
    WriteBytes(Dir() / "tw" / "TWSECT.DAT", std::string(128 * 5, 's'));
  }
  // Injected faults live outside the fixture, so one that is left over would strike in the next
  // test.
  void TearDown() override { platform::ClearIoFaults(); }
  const fs::path& Dir() const { return dir.Path(); }
  empire::BackupResult Make(int keep, platform::DateTime at = kAt) {
    // The game path is given as a DOS user might write it, in capitals and with a trailing
    // backslash, while the directory on disk is "tw".
    return empire::MakeBackup(Dir(), "TW\\", "graxinst", at, keep);
  }

  fixture::TempDir dir;
};

TEST_F(Backup, CopiesTheFilesARunMayChangeAndSaysWhereEachGoesBack) {
  WriteBytes(Dir() / "GRAXIANS.LOG", "the runs so far\r\n");
  const empire::BackupResult r = Make(7);
  ASSERT_EQ(r.error, 0) << r.operation;
  EXPECT_EQ(r.folder, fs::path("GRAXBACK/2026-12-22T13-07-00-01-graxinst"));
  EXPECT_EQ(Entries(Dir() / "GRAXBACK"), (std::set<std::string>{r.folder.filename().string()}));
  const fs::path b = Dir() / r.folder;
  EXPECT_EQ(Entries(b), (std::set<std::string>{"FEDSPACE.DAT", "GRAXIANS.DAT", "GRAXIANS.LOG",
                                               "RESTORE.TXT", "game", "maxhops.dat"}));
  EXPECT_EQ(Entries(b / "game"), (std::set<std::string>{"TWCFIG.DAT", "TWSECT.DAT", "twuser.dat"}));
  for (const char* f : {"tw/TWCFIG.DAT", "tw/twuser.dat", "tw/TWSECT.DAT"}) {
    const fs::path copy = b / "game" / fs::path(f).filename();
    EXPECT_EQ(ReadBytes(copy), ReadBytes(Dir() / f)) << f;
    EXPECT_EQ(fs::last_write_time(copy), fs::last_write_time(Dir() / f)) << f;
  }
  EXPECT_EQ(ReadBytes(b / "maxhops.dat"), "45\r\n");
  EXPECT_EQ(ReadBytes(b / "GRAXIANS.DAT"), "12\r\n3\r\n");
  EXPECT_EQ(ReadBytes(b / "GRAXIANS.LOG"), "the runs so far\r\n");

  // Commands for a shell, every path quoted; the rest are comments.
  const std::string notes = ReadBytes(b / "RESTORE.TXT");
  const std::string d = Dir().string();
  EXPECT_EQ(notes.rfind("# Backup made by graxinst on 2026-12-22 13:07:00", 0), 0u) << notes;
  for (const std::string& line : {"B='" + (Dir() / r.folder).string() + "'\n",
                                  "cp -p \"$B\"/'game/twuser.dat' '" + d + "/tw/twuser.dat'\n",
                                  "cp -p \"$B\"/'maxhops.dat' '" + d + "/maxhops.dat'\n",
                                  "cp -p \"$B\"/'GRAXIANS.DAT' '" + d + "/GRAXIANS.DAT'\n"}) {
    EXPECT_NE(notes.find("\n" + line), std::string::npos) << line << notes;
  }
  const std::string missing = notes.substr(notes.find("# Not there at the time:"));
  for (const char* f : {"/tw/TWSHIP.DAT", "/tw/TWSMF.DAT", "/tw/TWOPENG.DAT", "/0&9PORTS.DAT"}) {
    EXPECT_NE(missing.find("\nrm -f '" + d + f + "'\n"), std::string::npos) << f << notes;
  }
  // The log is there to be read: a restore keeps the record of the runs since.
  EXPECT_NE(notes.find("\n# Kept to be read, not copied back (the record of the runs up to this "
                       "one): GRAXIANS.LOG\n"),
            std::string::npos)
      << notes;
  EXPECT_EQ(notes.find("cp -p \"$B\"/'GRAXIANS.LOG'"), std::string::npos) << notes;
  EXPECT_EQ(notes.find("GRAXIANS.UI"), std::string::npos) << notes;
  EXPECT_EQ(notes.find("GRAXIANS.INI"), std::string::npos) << notes;
  for (std::size_t pos = 0, end; (end = notes.find('\n', pos)) != std::string::npos;
       pos = end + 1) {
    const std::string line = notes.substr(pos, end - pos);
    EXPECT_TRUE(line.empty() || line.starts_with("# ") || line == "#" || line.starts_with("B='") ||
                line.starts_with("cp -p \"$B\"/'") || line.starts_with("rm -f '"))
        << line;
  }
}

TEST(BackupNames, ParseWhatTheyMakeAndWhatOlderVersionsMadeAndNothingElse) {
  EXPECT_EQ(empire::BackupFolderName(kAt, 1, "graxians"), "2026-12-22T13-07-00-01-graxians");
  EXPECT_EQ(empire::BackupFolderName({2027, 1, 2, 3, 4, 5, 0}, 12, "graxunin"),
            "2027-01-02T03-04-05-12-graxunin");
  const std::vector<std::pair<std::string, int>> cases = {
      {"2026-12-22T13-07-00-01-graxians", 1},
      {"2026-12-22T13-07-00-02-graxturn", 2},
      {"2026-12-22T13-07-00-10-g", 10},
      {"2026-12-22T13-07-00-graxians", 1},  // older names: none for the first of a second
      {"2026-12-22T13-07-00-2-graxturn", 2},
      {"2026-12-22T13-07-00", 0},
      {"2026-12-22T13-07-00-", 0},
      {"2026-12-22T13-07-00-7", 0},
      {"2026-12-22T13-07-00-07-", 0},
      {"2026-12-22 13-07-00-01-graxians", 0},
      {"2026-12-2xT13-07-00-01-graxians", 0},
      {"2026-12-22T13-07-00-9999999-g", 0},
      {"my-old-backup", 0},
      {"", 0}};
  for (const auto& [name, sequence] : cases) {
    const auto stamp = empire::ParseBackupFolderName(name);
    EXPECT_EQ(stamp ? stamp->sequence : 0, sequence) << name;
  }
}

// A night of graxturn and graxians in one second, and more: ls (byte order) lists them as
// they were made, past the ninth.
TEST(BackupNames, ThoseOfOneSecondSortAsTheyWereMade) {
  std::vector<std::string> made;
  for (int sequence = 1; sequence <= 12; ++sequence) {
    made.push_back(empire::BackupFolderName(kAt, sequence, sequence % 2 ? "graxturn" : "graxians"));
  }
  made.push_back(empire::BackupFolderName({2026, 12, 22, 13, 7, 1, 0}, 1, "graxturn"));
  std::vector<std::string> listed = made;
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, made);
}

// Folders named the old way are backups all the same: they count, and go oldest first.
TEST_F(Backup, OlderNamesRotateWithTheNewOnes) {
  for (const char* old : {"2026-12-21T04-30-00-graxturn", "2026-12-21T04-30-00-2-graxians",
                          "2026-12-22T13-07-00-graxturn"}) {
    fs::create_directories(Dir() / "GRAXBACK" / old);
  }
  fs::remove(Dir() / "GRAXIANS.UI");
  ASSERT_EQ(empire::MakeBackup(Dir(), "TW\\", "graxians", kAt, 4).error, 0);
  ASSERT_EQ(empire::MakeBackup(Dir(), "TW\\", "graxturn", kAt, 4).error, 0);
  EXPECT_EQ(Entries(Dir() / "GRAXBACK"),
            (std::set<std::string>{"2026-12-21T04-30-00-2-graxians", "2026-12-22T13-07-00-graxturn",
                                   "2026-12-22T13-07-00-02-graxians",
                                   "2026-12-22T13-07-00-03-graxturn"}));
  ASSERT_EQ(empire::MakeBackup(Dir(), "TW\\", "graxians", kAt, 2).error, 0);
  EXPECT_EQ(Entries(Dir() / "GRAXBACK"),
            (std::set<std::string>{"2026-12-22T13-07-00-03-graxturn",
                                   "2026-12-22T13-07-00-04-graxians"}));
}

TEST_F(Backup, RunsInOneSecondAreNumberedAndOnlyTheNewestAreKept) {
  fs::create_directories(Dir() / "GRAXBACK" / "my-old-backup");
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Make(3).error, 0);
  EXPECT_EQ(
      Entries(Dir() / "GRAXBACK"),
      (std::set<std::string>{"2026-12-22T13-07-00-03-graxinst", "2026-12-22T13-07-00-04-graxinst",
                             "2026-12-22T13-07-00-05-graxinst", "my-old-backup"}));
  // A clock set back: the new backup sorts first but is the one that stays.
  const empire::BackupResult back = Make(2, {2026, 1, 1, 0, 0, 0, 0});
  ASSERT_EQ(back.error, 0);
  EXPECT_EQ(Entries(Dir() / "GRAXBACK"),
            (std::set<std::string>{"2026-01-01T00-00-00-01-graxinst",
                                   "2026-12-22T13-07-00-05-graxinst", "my-old-backup"}));
  ASSERT_EQ(Make(1).error, 0);
  EXPECT_EQ(Entries(Dir() / "GRAXBACK"),
            (std::set<std::string>{"2026-12-22T13-07-00-06-graxinst", "my-old-backup"}));
}

TEST_F(Backup, AFailedBackupLeavesNothingBehindAndKeepsTheOldOnes) {
  ASSERT_EQ(Make(1).error, 0);
  // A copy that fails: one of the small files, or the largest (copied beside the others).
  for (const char* file : {"TWSECT.DAT", "twuser.dat"}) {
    platform::InjectIoFault({platform::IoOp::Write, file, 0, 1, platform::kDiskWriteError});
    const empire::BackupResult r = Make(1);
    EXPECT_EQ(r.error, platform::kDiskWriteError);
    EXPECT_EQ(r.operation, "copying " + (Dir() / "tw" / file).string() + " to " +
                               (Dir() / "GRAXBACK" / "unfinished-2026-12-22T13-07-00-02-graxinst" /
                                "game" / file)
                                   .string());
    EXPECT_EQ(Entries(Dir() / "GRAXBACK"),
              (std::set<std::string>{"2026-12-22T13-07-00-01-graxinst"}));
  }
  // The same when the copies cannot be put on the disk (at once, or file by file), the folder
  // not renamed, or its new name not put on the disk.
  const std::string building = "unfinished-2026-12-22T13-07-00-02-graxinst";
  for (const std::vector<platform::IoFault>& faults : std::vector<std::vector<platform::IoFault>>{
           {{platform::IoOp::Sync, building}, {platform::IoOp::Sync, "RESTORE.TXT"}},
           {{platform::IoOp::Sync, building, 0, 2}},
           {{platform::IoOp::Rename, building}},
           {{platform::IoOp::Sync, "GRAXBACK"}}}) {
    platform::ClearIoFaults();
    for (const platform::IoFault& fault : faults) platform::InjectIoFault(fault);
    EXPECT_EQ(Make(1).error, platform::kDiskWriteError) << faults.back().file;
    EXPECT_EQ(Entries(Dir() / "GRAXBACK"),
              (std::set<std::string>{"2026-12-22T13-07-00-01-graxinst"}));
  }
  platform::ClearIoFaults();

  fs::remove_all(Dir() / "GRAXBACK");
  WriteBytes(Dir() / "GRAXBACK", "a file in the way");
  const empire::BackupResult blocked = Make(1);
  EXPECT_NE(blocked.error, 0);
  EXPECT_EQ(blocked.operation, "creating " + (Dir() / "GRAXBACK").string());
}

// What a killed run left (a folder still under its working name, copies cut short, no
// RESTORE.TXT) is removed by the next backup and never counts as one.
TEST_F(Backup, AnUnfinishedBackupIsRemovedAndNeverCounts) {
  ASSERT_EQ(Make(2).error, 0);
  const fs::path left = Dir() / "GRAXBACK" / "unfinished-2026-12-22T13-07-00-02-graxians";
  fs::create_directories(left / "game");
  WriteBytes(left / "game" / "TWUSER.DAT", "cut sh");
  fs::create_directories(Dir() / "GRAXBACK" / "unfinished-business");  // not one of ours
  ASSERT_EQ(Make(2).error, 0);
  EXPECT_EQ(Entries(Dir() / "GRAXBACK"),
            (std::set<std::string>{"2026-12-22T13-07-00-01-graxinst",
                                   "2026-12-22T13-07-00-02-graxinst", "unfinished-business"}));
}

// The installer's newest backup is the universe without the empire: it stays, and counts for
// none, while the empire is installed; once the uninstaller has removed it, it rotates.
TEST_F(Backup, TheInstallersBackupStaysWhileTheEmpireIsInstalled) {
  fs::remove(Dir() / "GRAXIANS.UI");
  ASSERT_EQ(empire::MakeBackup(Dir(), "TW\\", "graxinst", kAt, 2).error, 0);  // an older one
  ASSERT_EQ(empire::MakeBackup(Dir(), "TW\\", "graxinst", kAt, 2).error, 0);
  WriteBytes(Dir() / "GRAXIANS.UI", "1 Old Nebula\r\n");
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(empire::MakeBackup(Dir(), "TW\\", "graxians", kAt, 2).error, 0);
  }
  EXPECT_EQ(
      Entries(Dir() / "GRAXBACK"),
      (std::set<std::string>{"2026-12-22T13-07-00-02-graxinst", "2026-12-22T13-07-00-05-graxians",
                             "2026-12-22T13-07-00-06-graxians"}));
  fs::remove(Dir() / "GRAXIANS.UI");
  ASSERT_EQ(empire::MakeBackup(Dir(), "TW\\", "graxturn", kAt, 2).error, 0);
  EXPECT_EQ(Entries(Dir() / "GRAXBACK"),
            (std::set<std::string>{"2026-12-22T13-07-00-06-graxians",
                                   "2026-12-22T13-07-00-07-graxturn"}));
}

}  // namespace

namespace {

// A run killed in the history's commit leaves GRAXHIST.DB half written beside a hot journal:
// before the backup that is then made, or after it, before the backup is restored. Either way
// the restored history holds the three whole days it held, and no journal rolls it elsewhere.
TEST_F(Backup, TheHistoryComesBackWholeWhereverARunWasKilledInItsCommit) {
  struct Case {
    const char* name;
    bool hotAtBackup, hotAtRestore;
  };
  for (const Case c : {Case{"hot at the backup", true, false},
                       Case{"hot at the restore", false, true}, Case{"both", true, true}}) {
    SCOPED_TRACE(c.name);
    const fs::path history = Dir() / "GRAXHIST.DB";
    fs::remove(history);
    fs::remove(empire::JournalOf(history));
    fs::remove_all(Dir() / "GRAXBACK");
    {
      fixture::CraftedHistory crafted(history);
      crafted.Season(1, 7, 3);
      crafted.Days({fixture::Day(801), fixture::Day(802), fixture::Day(803)});
    }
    const std::string whole = fixture::WholeHistory(history);
    ASSERT_EQ(whole, "ok, 3 days, 0 messages");
    if (c.hotAtBackup) {
      const std::string before = ReadBytes(history);
      fixture::LeaveHotJournal(history);
      ASSERT_NE(ReadBytes(history), before);  // pages of the unfinished commit in the file
      ASSERT_GT(fs::file_size(empire::JournalOf(history)), 0u);
    }
    const empire::BackupResult r = Make(7);
    ASSERT_EQ(r.error, 0) << r.operation;

    // The runs since: days written, perhaps one killed in its commit again.
    ASSERT_EQ(fixture::WholeHistory(history), whole);
    {
      fixture::CraftedHistory later(history);
      later.Exec(
          "INSERT INTO days SELECT day + 10, season, run_at, game_day, territory_sectors, "
          "neutral_sectors, home_sector, planets, citadel_levels, fighters, mines, "
          "traders_alive, traders_lost, sectors_converted, planets_created, "
          "planets_claimed, planets_destroyed, ships_destroyed, traders_destroyed, "
          "ports_destroyed, 5, journal_entries FROM days");
    }
    if (c.hotAtRestore) {
      fixture::LeaveHotJournal(history);
      ASSERT_GT(fs::file_size(empire::JournalOf(history)), 0u);
    }

    const std::string notes = (Dir() / r.folder / "RESTORE.TXT").string();
    ASSERT_EQ(std::system(("sh -e '" + notes + "' >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(fixture::WholeHistory(history), whole);
  }
}

// A history that was not there goes, and a journal beside it with it.
TEST_F(Backup, AHistoryThatWasNotThereGoesWithItsJournal) {
  const empire::BackupResult r = Make(7);
  ASSERT_EQ(r.error, 0) << r.operation;
  const fs::path history = Dir() / "GRAXHIST.DB";
  {
    fixture::CraftedHistory crafted(history);
    crafted.Season(1, 7, 3);
    crafted.Days({fixture::Day(801)});
  }
  fixture::LeaveHotJournal(history);
  const std::string notes = (Dir() / r.folder / "RESTORE.TXT").string();
  ASSERT_EQ(std::system(("sh -e '" + notes + "' >/dev/null 2>&1").c_str()), 0);
  EXPECT_FALSE(fs::exists(history));
  EXPECT_FALSE(fs::exists(empire::JournalOf(history)));
}

}  // namespace
