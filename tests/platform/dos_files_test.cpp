/*
 * Exercises the DOS-style file layer on real files in a temporary directory: name lookup that
 * ignores case, fixed-size record files, text files, injected faults and the mapping of system
 * errors to DOS numbers. The tests lay files down with Put, work on them through the layer, then
 * check the raw bytes with Get, so the disk is judged independently of the code under test. File
 * operations report 0 or a DOS error number. Steps that later ones depend on use ASSERT, which
 * ends the test at once.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/io_error.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

class DosFilesTest : public ::testing::Test {
 protected:
  // Faults are set through free functions, not on a file object, so one left behind by a test that
  // stopped early would hit the next test.
  void TearDown() override { ClearIoFaults(); }
  // The name is used in exactly the case written, bypassing the DOS lookup, so tests can plant
  // lower-case files.
  void Put(const fs::path& rel, std::string_view bytes) {
    fs::create_directories((dir_ / rel).parent_path());
    fixture::WriteBytes(dir_ / rel, bytes);
  }
  std::string Get(const fs::path& rel) { return fixture::ReadBytes(dir_ / rel); }
  fixture::TempDir temp_;
  // Initialised from temp_, so it must stay declared after it: members are initialised in
  // declaration order.
  const fs::path& dir_ = temp_.Path();
};

TEST_F(DosFilesTest, UpperCasedPathsFindLowerCaseEntries) {
  Put("home/sysop/tw/twuser.dat", "x");
  struct Case {
    std::string name;
    int error;
    fs::path expected;
  };
  // Found components take their case from the disk. A missing last component comes back
  // upper-cased with kFileNotFound; a missing directory, or a file used as one, gives
  // kPathNotFound with the remainder still appended.
  const Case cases[] = {
      {"HOME/SYSOP/TW/TWUSER.DAT", 0, "home/sysop/tw/twuser.dat"},
      {"HOME\\SYSOP\\TW\\TWUSER.DAT", 0, "home/sysop/tw/twuser.dat"},
      {"home/Sysop\\tw\\\\twUser.dat", 0, "home/sysop/tw/twuser.dat"},
      {"HOME/SYSOP/TW/twship.dat", kFileNotFound, "home/sysop/tw/TWSHIP.DAT"},
      {"HOME/NOBODY/TW/TWUSER.DAT", kPathNotFound, "home/NOBODY/TW/TWUSER.DAT"},
      {"HOME/SYSOP/TW/TWUSER.DAT/X", kPathNotFound, "home/sysop/tw/twuser.dat/X"},
  };
  for (const Case& c : cases) {
    DosPath p = ResolveDosPath(dir_, c.name);
    EXPECT_EQ(p.error, c.error) << c.name;
    EXPECT_EQ(p.path, dir_ / c.expected) << c.name;
  }
  // An absolute name upper-cased as a whole still finds every component, from the root.
  std::string upper = (dir_ / "home/sysop/tw/twuser.dat").string();
  // toupper is undefined for negative values other than EOF, which a plain char may hold, hence
  // the cast.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The base directory does not exist, so a match proves that an absolute name ignores it.
  EXPECT_EQ(ResolveDosPath("/nonexistent", upper).path, dir_ / "home/sysop/tw/twuser.dat");
}

TEST_F(DosFilesTest, ExactNameWinsAndCaseTwinsResolveTheSameWay) {
  // The three directories can coexist only on a case-sensitive file system. In byte order TW comes
  // before Tw, and Tw before tw, because capitals have the lower codes.
  Put("tw/A.DAT", "lower");
  Put("TW/A.DAT", "upper");
  Put("Tw/A.DAT", "mixed");
  EXPECT_EQ(ResolveDosPath(dir_, "tw/a.dat").path, dir_ / "tw/A.DAT");
  EXPECT_EQ(ResolveDosPath(dir_, "Tw/A.DAT").path, dir_ / "Tw/A.DAT");
  // No exact entry: the byte-wise smallest twin, every time.
  EXPECT_EQ(ResolveDosPath(dir_, "tW/A.DAT").path, dir_ / "TW/A.DAT");
}

TEST_F(DosFilesTest, RecordsRoundTripAndReadingPastTheEndIsError100) {
  RecordFile f(4);
  ASSERT_EQ(f.Create(dir_, "recs.dat"), 0);
  EXPECT_EQ(f.Path(), dir_ / "RECS.DAT");  // created files get the upper-case name
  const std::array<std::uint8_t, 4> a{1, 2, 3, 4}, b{5, 6, 7, 8};
  // Writing record 2 of an empty file puts bytes 8 to 11 down first, leaving a gap. After record 0
  // is filled the size is 12 bytes, or 3 records, though record 1 was never written.
  ASSERT_EQ(f.Seek(2), 0);
  ASSERT_EQ(f.Write(b), 0);
  ASSERT_EQ(f.Seek(0), 0);
  ASSERT_EQ(f.Write(a), 0);
  std::int64_t records = -1;
  ASSERT_EQ(f.Size(records), 0);
  EXPECT_EQ(records, 3);
  std::array<std::uint8_t, 4> got{};
  ASSERT_EQ(f.Seek(2), 0);
  ASSERT_EQ(f.Read(got), 0);
  EXPECT_EQ(got, b);
  // The position counts records, not bytes: reading record 2 leaves it at 3, the end of the file.
  EXPECT_EQ(f.Position(), 3);
  EXPECT_EQ(f.Read(got), kDiskReadError);
  // A trailing partial record is not a record.
  ASSERT_EQ(f.Close(), 0);
  Put("RECS.DAT", Get("RECS.DAT") + "xy");
  ASSERT_EQ(f.Open(dir_, "recs.dat"), 0);
  ASSERT_EQ(f.Size(records), 0);
  EXPECT_EQ(records, 3);
  // Record 3 would start at byte 12, where 2 of its 4 bytes exist; such a short read is an error
  // too.
  ASSERT_EQ(f.Seek(3), 0);
  EXPECT_EQ(f.Read(got), kDiskReadError);
  // Reopen starts again at record 0.
  ASSERT_EQ(f.Reopen(), 0);
  ASSERT_EQ(f.Read(got), 0);
  EXPECT_EQ(got, a);
}

TEST_F(DosFilesTest, OpenModesAndClosedFiles) {
  RecordFile f(2);
  EXPECT_EQ(f.Open(dir_, "MISSING.DAT"), kFileNotFound);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(fs::exists(dir_ / "MISSING.DAT"));
  EXPECT_EQ(f.Open(dir_, "NODIR/MISSING.DAT"), kPathNotFound);
  std::array<std::uint8_t, 2> rec{};
  EXPECT_EQ(f.Read(rec), kFileNotOpen);
  EXPECT_EQ(f.Write(rec), kFileNotOpen);
  EXPECT_EQ(f.Close(), kFileNotOpen);

  Put("KEEP.DAT", "abcdef");
  ASSERT_EQ(f.OpenOrCreate(dir_, "keep.dat"), 0);
  ASSERT_EQ(f.Write(std::array<std::uint8_t, 2>{'X', 'Y'}), 0);
  EXPECT_EQ(Get("KEEP.DAT"), "XYcdef");  // nothing truncated
  // Truncate cuts at the current position. One 2-byte record has been written, so 6 bytes become
  // 2.
  ASSERT_EQ(f.Truncate(), 0);
  EXPECT_EQ(Get("KEEP.DAT"), "XY");
  ASSERT_EQ(f.Create(dir_, "keep.dat"), 0);
  EXPECT_EQ(Get("KEEP.DAT"), "");
  EXPECT_FALSE(fs::exists(dir_ / "keep.dat"));
}

TEST_F(DosFilesTest, ReadOnlyFileIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores file modes";
  Put("RO.DAT", "ab");
  // Reading is still permitted; Open fails because it wants write access as well.
  fs::permissions(dir_ / "RO.DAT", fs::perms::owner_read);
  RecordFile f(2);
  EXPECT_EQ(f.Open(dir_, "RO.DAT"), kAccessDenied);
}

TEST_F(DosFilesTest, FullDiskWriteIsError101) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  RecordFile f(4);
  ASSERT_EQ(f.Open(dir_, "/dev/full"), 0);
  EXPECT_EQ(f.Write(std::array<std::uint8_t, 4>{1, 2, 3, 4}), kDiskWriteError);
  // A module text file is a plain file or none.
  TextFile t;
  EXPECT_EQ(t.OpenAppend(dir_, "/DEV/FULL"), kAccessDenied);
}

// A file that may grow no further: the kernel takes part of a write, then refuses the rest,
// as a disk that fills up does. A record or a line cut short at the end of the file is taken
// back; the file ends as it did before the write.
TEST_F(DosFilesTest, AWriteCutShortAtTheEndIsTakenBack) {
  const std::string tenRecords(40, 'r');
  Put("REC.DAT", tenRecords);
  Put("TEXT.UI", "  12Vesta\r\n");
  RecordFile records(4);
  ASSERT_EQ(records.Open(dir_, "REC.DAT"), 0);
  TextFile text;
  ASSERT_EQ(text.OpenAppend(dir_, "TEXT.UI"), 0);

  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // By default SIGXFSZ kills the process. Ignored, it lets the write fail with an error that the
  // layer can report.
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  small.rlim_cur = 42;  // half a record beyond REC.DAT, a few bytes beyond TEXT.UI
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ASSERT_EQ(records.Seek(10), 0);
  // Record 10 starts at byte 40, so 2 of its 4 bytes fit under the limit. The result is compared
  // after the limit is restored, since the limit covers the whole process, including files the
  // test runner writes.
  const int appended = records.Write(std::array<std::uint8_t, 4>{1, 2, 3, 4});
  ASSERT_EQ(records.Seek(3), 0);
  // Record 3 covers bytes 12 to 15, well below the limit, so this write must succeed and leave the
  // length at 40.
  const int inPlace = records.Write(std::array<std::uint8_t, 4>{'a', 'b', 'c', 'd'});
  // TEXT.UI holds 11 bytes and the line needs 42 with its CR LF, so at most 31 of them fit.
  const int line = text.WriteLine(std::string(40, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldSignal);

  EXPECT_EQ(appended, kDiskWriteError);
  EXPECT_EQ(inPlace, 0);
  EXPECT_EQ(line, kDiskWriteError);
  EXPECT_EQ(Get("REC.DAT"), std::string(12, 'r') + "abcd" + std::string(24, 'r'));
  EXPECT_EQ(Get("TEXT.UI"), "  12Vesta\r\n");
}

TEST_F(DosFilesTest, InjectedFaultsHitTheNamedFileAfterSkipping) {
  RecordFile a(1), b(1);
  ASSERT_EQ(a.Create(dir_, "A.DAT"), 0);
  ASSERT_EQ(b.Create(dir_, "B.DAT"), 0);
  // Only writes to B.DAT use up the skip: its first passes, its second fails, and the write to
  // A.DAT in between does not count. The file name matches regardless of case.
  InjectIoFault({.op = IoOp::Write, .file = "b.dat", .skip = 1, .count = 1, .error = 101});
  const std::array<std::uint8_t, 1> x{'x'};
  EXPECT_EQ(a.Write(x), 0);
  EXPECT_EQ(b.Write(x), 0);
  EXPECT_EQ(a.Write(x), 0);
  EXPECT_EQ(b.Write(x), 101);
  EXPECT_EQ(b.Write(x), 0);  // one failure only
  EXPECT_EQ(Get("B.DAT"), "xx");
  // A count of -1 is not used up by failures: both opens below fail, and Reopen counts as an open.
  InjectIoFault({.op = IoOp::Open, .file = "", .skip = 0, .count = -1, .error = 4});
  EXPECT_EQ(a.Reopen(), 4);
  EXPECT_EQ(b.Open(dir_, "B.DAT"), 4);
  ClearIoFaults();
  EXPECT_EQ(b.Open(dir_, "B.DAT"), 0);
}

TEST_F(DosFilesTest, TextFilesWriteCrLfAndReadAnyLineEnd) {
  TextFile t;
  ASSERT_EQ(t.Create(dir_, "notes.txt"), 0);
  ASSERT_EQ(t.WriteLine("one"), 0);
  ASSERT_EQ(t.Write("tw"), 0);
  ASSERT_EQ(t.WriteLine("o"), 0);
  ASSERT_EQ(t.Close(), 0);
  EXPECT_EQ(Get("NOTES.TXT"), "one\r\ntwo\r\n");
  ASSERT_EQ(t.OpenAppend(dir_, "Notes.Txt"), 0);
  ASSERT_EQ(t.WriteLine(""), 0);
  ASSERT_EQ(t.Close(), 0);
  EXPECT_EQ(Get("NOTES.TXT"), "one\r\ntwo\r\n\r\n");
  EXPECT_EQ(t.OpenAppend(dir_, "OTHER.TXT"), kFileNotFound);
  EXPECT_FALSE(fs::exists(dir_ / "OTHER.TXT"));

  // CR LF is one line end, and a lone CR or LF is one as well. The 0x1A byte ends the text, yet
  // the unfinished line before it is still returned. The hex escape stops at the "i"; a following
  // letter from a to f would be absorbed into it.
  Put("MIXED.TXT", std::string("a\r\nb\nc\rd\r\n\r\ne\x1Aignored\r\n"));
  ASSERT_EQ(t.OpenRead(dir_, "mixed.txt"), 0);
  std::vector<std::string> lines;
  for (std::string line; t.ReadLine(line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  EXPECT_EQ(t.Write("x"), 105);
  EXPECT_EQ(t.OpenRead(dir_, "NONE.TXT"), kFileNotFound);
}

TEST_F(DosFilesTest, ExistsDeleteAndRenameResolveNames) {
  Put("graxians.ini", "k");
  EXPECT_TRUE(DosFileExists(dir_, "GRAXIANS.INI"));
  EXPECT_FALSE(DosFileExists(dir_, "GRAXIANS.DAT"));
  fs::create_directory(dir_ / "sub");
  // A directory does not count as an existing file.
  EXPECT_FALSE(DosFileExists(dir_, "SUB"));
  EXPECT_EQ(RenameDosFile(dir_, "GRAXIANS.INI", "GRAXIANS.001"), 0);
  EXPECT_EQ(Get("GRAXIANS.001"), "k");
  Put("graxians.002", "old");
  EXPECT_EQ(RenameDosFile(dir_, "GRAXIANS.001", "GRAXIANS.002"), 0);  // replaces the twin
  // The content moves under the existing lower-case name; no second, upper-case entry appears.
  EXPECT_EQ(Get("graxians.002"), "k");
  EXPECT_FALSE(fs::exists(dir_ / "GRAXIANS.002"));
  EXPECT_EQ(RenameDosFile(dir_, "GRAXIANS.001", "X"), kFileNotFound);
  EXPECT_EQ(DeleteDosFile(dir_, "Graxians.002"), 0);
  EXPECT_FALSE(fs::exists(dir_ / "graxians.002"));
  EXPECT_EQ(DeleteDosFile(dir_, "GRAXIANS.002"), kFileNotFound);
  EXPECT_EQ(DeleteDosFile(dir_, "SUB"), kAccessDenied);
}

TEST(IoError, MapsSystemErrorsOntoDosNumbers) {
  struct Case {
    int err;
    IoOp op;
    int dos;
  };
  // The operation matters as well as the errno: ENOSPC is 101 on a write but 5 on a create, and
  // EIO is 100 on a read but 101 on a close.
  const Case cases[] = {
      {ENOENT, IoOp::Open, 2},    {ENOTDIR, IoOp::Open, 3}, {EMFILE, IoOp::Open, 4},
      {ENFILE, IoOp::Create, 4},  {EACCES, IoOp::Open, 5},  {EISDIR, IoOp::Open, 5},
      {EBADF, IoOp::Read, 6},     {EIO, IoOp::Read, 100},   {ENOSPC, IoOp::Write, 101},
      {EDQUOT, IoOp::Write, 101}, {EIO, IoOp::Close, 101},  {EROFS, IoOp::Create, 150},
      {ENOSPC, IoOp::Create, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.err, c.op), c.dos) << c.err;
  }
  EXPECT_EQ(IoErrorText(2), "File not found.");
  EXPECT_EQ(IoErrorText(100), "Disk read error.");
  EXPECT_EQ(IoErrorText(101), "Disk write error.");
  EXPECT_EQ(IoErrorText(216), "General Protection fault.");
  EXPECT_EQ(IoErrorText(7), "Unknown.");
  EXPECT_EQ(IoErrorText(0), "Unknown.");
}

}  // namespace
