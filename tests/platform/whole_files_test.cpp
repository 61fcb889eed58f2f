// Files a reader must never see half written, and the lock that keeps two runs apart.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "platform/run_lock.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Each test works alone in its directory, so Entries() shows exactly what a write left behind,
// temporary files included.
class WholeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so the template has to be a writable string.
    std::string tmpl = (fs::temp_directory_path() / "grax-whole-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // A fault still set when a test ends early must not reach the next one.
    ClearIoFaults();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Put(const fs::path& rel, std::string_view bytes) {
    std::ofstream(dir_ / rel, std::ios::binary) << bytes;
  }
  std::string Get(const fs::path& rel) {
    std::ifstream in(dir_ / rel, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::size_t Entries() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }
  fs::path dir_;
};

TEST_F(WholeFiles, ReplaceTheFileOfAnyCaseAndKeepItsMode) {
  Put("fedspace.dat", "old\r\n");
  // Mode 0600 is narrower than a new file usually gets, so a replacement that lost the old mode
  // would show.
  fs::permissions(dir_ / "fedspace.dat", fs::perms(0600));
  IoOp step = IoOp::Open;
  // The name differs in case from the file on disk; the one entry counted below proves that no
  // second file was made.
  ASSERT_EQ(WriteWholeDosFile(dir_, "FEDSPACE.DAT", "1\r\n2\r\n", &step), 0);
  EXPECT_EQ(Get("fedspace.dat"), "1\r\n2\r\n");
  EXPECT_EQ(fs::status(dir_ / "fedspace.dat").permissions() & fs::perms::mask, fs::perms(0600));
  EXPECT_EQ(Entries(), 1u);
  ASSERT_EQ(WriteWholeDosFile(dir_, "NEW.DAT", ""), 0);
  EXPECT_TRUE(fs::exists(dir_ / "NEW.DAT"));
  EXPECT_EQ(WriteWholeDosFile(dir_, "NO/SUCH.DAT", "x", &step), kPathNotFound);
  EXPECT_EQ(step, IoOp::Create);
}

TEST_F(WholeFiles, AFailedStepLeavesTheOldFileAndNoNewOne) {
  // Open is left out because `step` starts with it: a call that reported no step cannot pass.
  for (const IoOp op : {IoOp::Create, IoOp::Write, IoOp::Sync, IoOp::Close, IoOp::Rename}) {
    SCOPED_TRACE(static_cast<int>(op));
    Put("GRAXIANS.DAT", "10\r\n2\r\n");
    InjectIoFault({op, "GRAXIANS.DAT", 0, 1, kDiskWriteError});
    IoOp step = IoOp::Open;
    EXPECT_EQ(WriteWholeDosFile(dir_, "GRAXIANS.DAT", "11\r\n3\r\n", &step), kDiskWriteError);
    ClearIoFaults();
    EXPECT_EQ(step, op);
    EXPECT_EQ(Get("GRAXIANS.DAT"), "10\r\n2\r\n");
    EXPECT_EQ(Entries(), 1u);
  }
}

// A replacement written line by line is under its own name until it is committed.
TEST_F(WholeFiles, AReplacementIsInPlaceOnlyOnceCommitted) {
  Put("GRAXIANS.DAT", "old");
  TextFile file;
  ASSERT_EQ(file.CreateReplacement(dir_, "GRAXIANS.DAT"), 0);
  ASSERT_EQ(file.WriteLine("10"), 0);
  EXPECT_EQ(Get("GRAXIANS.DAT"), "old");
  // The line is readable through another stream while `file` is still open, so WriteLine does not
  // hold it back until Commit.
  EXPECT_EQ(Get("GRAXIANS.DAT.NEW"), "10\r\n");
  ASSERT_EQ(file.WriteLine("2"), 0);
  ASSERT_EQ(file.Commit(), 0);
  EXPECT_EQ(Get("GRAXIANS.DAT"), "10\r\n2\r\n");
  EXPECT_EQ(Entries(), 1u);

  ASSERT_EQ(file.CreateReplacement(dir_, "GRAXIANS.DAT"), 0);
  file.WriteLine("99");
  file.Discard();
  EXPECT_EQ(Get("GRAXIANS.DAT"), "10\r\n2\r\n");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(WholeFiles, ALockIsHeldByOneOpenAndGoesWithItsProcess) {
  const fs::path file = dir_ / "GRAXIANS.LCK";
  RunLock first;
  ASSERT_EQ(first.Take(file), RunLock::Result::Taken);
  RunLock second;
  // Both locks are in this process, so the lock must belong to the open and not to the process.
  EXPECT_EQ(second.Take(file), RunLock::Result::Busy);
  first.Release();
  EXPECT_EQ(second.Take(file), RunLock::Result::Taken);
  // The lock must be free before the fork, or the child's own Take fails and it exits with 1.
  second.Release();

  // A holder killed outright leaves the lock free.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    RunLock held;
    if (held.Take(file) != RunLock::Result::Taken) ::_exit(1);
    if (::write(ready[1], "x", 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  // Blocks until the child's byte arrives, which it sends only after taking the lock; the Busy
  // check cannot run too early.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(first.Take(file), RunLock::Result::Busy);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // waitpid has returned, so the child's descriptors are closed and its lock is gone.
  EXPECT_EQ(first.Take(file), RunLock::Result::Taken);
  ::close(ready[0]);
  ::close(ready[1]);

  fs::create_directory(dir_ / "DIR.LCK");
  // A lock that cannot be opened is Failed with an error code, distinct from Busy.
  EXPECT_EQ(second.Take(dir_ / "DIR.LCK"), RunLock::Result::Failed);
  EXPECT_EQ(second.Error(), kAccessDenied);
  EXPECT_EQ(second.Take(dir_ / "missing" / "X.LCK"), RunLock::Result::Failed);
  EXPECT_EQ(second.Error(), kFileNotFound);
}

}  // namespace
