/*
 * Holds a set of files under kernel write leases and routes this process's own opens around them.
 * Take publishes its set in `active`, which OpenFile consults: a leased file is answered with a
 * duplicate of the lease's descriptor, anything else with a real open, and a file of the set
 * created that way joins the leases. Files the kernel refuses to lease are compared by device and
 * inode with the descriptors listed in /proc. A SIGIO handler records the time of the first break,
 * which BreakRequested and SinceBreak read until the next Take resets it.
 */
#include "platform/file_leases.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The set held now; OpenFile looks here.
FileLeases* active = nullptr;

// What the SIGIO handler saw: only plain stores, so it stays async-signal-safe.
volatile sig_atomic_t breakSeen = 0;
// Written before `breakSeen` is set, so code that finds the flag set finds the time as well.
std::atomic<std::int64_t> breakSeenAt{0};  // CLOCK_MONOTONIC, nanoseconds
// Set only once sigaction has worked, so a failed attempt is repeated by the next Take.
bool handlerInstalled = false;

// Setting the wall clock does not move this clock, and clock_gettime may be called from a signal
// handler. 2 s and 5 ns give 2,000,000,005.
std::int64_t MonotonicNs() {
  struct timespec t {};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Only the first signal after a Take counts: a second one 3 s later leaves the time alone, so
// SinceBreak measures from the earliest.
void OnLeaseBreak(int) {
  if (breakSeen == 0) {
    breakSeenAt.store(MonotonicNs(), std::memory_order_relaxed);
    breakSeen = 1;
  }
}

// SIGIO ends a process by default: the handler must be in place before the first lease. It
// stays for the life of the process, as a late signal must never end it.
void InstallBreakHandler() {
  if (handlerInstalled) return;
  struct sigaction action {};
  action.sa_handler = OnLeaseBreak;
  // A system call that the signal interrupts is restarted where the system allows it, instead of
  // failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGIO, &action, nullptr) == 0) handlerInstalled = true;
}

std::chrono::milliseconds testBreakTime{-1};

// Picks the process and descriptor entries out of a /proc listing: "412" passes; ".", "self" and
// an empty name do not.
bool AllDigits(const char* s) {
  if (*s == '\0') return false;
  for (; *s != '\0'; ++s) {
    if (*s < '0' || *s > '9') return false;
  }
  return true;
}

std::string CommandOf(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  // False when stat failed: the entry keeps its place, so that indexes still match the caller's
  // list, but matches nothing.
  bool known = false;
};

}  // namespace

FileLeases::~FileLeases() {
  Release();
}

bool FileLeases::Held() const {
  return held_;
}

FileLeases::Result FileLeases::Take(const std::vector<fs::path>& files) {
  if (active != nullptr) active->Release();
  Result result;
  InstallBreakHandler();
  // Cleared before the first lease is taken, so a signal from an earlier set is not counted
  // against this one.
  breakSeen = 0;
  breakSeenAt.store(0, std::memory_order_relaxed);
  active = this;
  held_ = true;
  for (const fs::path& file : files) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) {
      // There is no inode to remember yet, so the file is kept by its normalized name, which Adopt
      // compares.
      if (errno == ENOENT) missing_.push_back(file.lexically_normal());
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;  // the host layer refuses what is no file
    // O_NONBLOCK: a lease someone else holds is reported at once instead of waited for.
    constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    bool writable = true;
    int fd = ::open(file.c_str(), O_RDWR | kFlags);
    // A file that may not be written is still leased through a read-only descriptor; `writable`
    // then keeps DupFor from serving writes with it.
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      writable = false;
      fd = ::open(file.c_str(), O_RDONLY | kFlags);
    }
    if (fd < 0 && errno == EWOULDBLOCK) {
      result.busy = file;
      break;
    }
    if (fd < 0) continue;  // the host layer's own open fails and says why
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      // O_NONBLOCK has been taken off again by now, because the duplicates handed out share the
      // status flags of this open.
      leases_.push_back({fd, st.st_dev, st.st_ino, writable});
      continue;
    }
    // Saved first, since close may change errno.
    const int why = errno;
    ::close(fd);
    // EAGAIN means the file is open elsewhere; other errors mean that no lease can be had, and
    // /proc is searched below.
    if (why == EAGAIN) {
      result.busy = file;
      break;
    }
    if (result.unleased.empty()) result.unleasedErrno = why;
    result.unleased.push_back(file);
  }
  if (result.busy) {
    Release();
    OpenerSearch search = FindOpener({*result.busy});
    if (search.file) result.opener = search.opener;
    return result;
  }
  if (!result.unleased.empty()) {
    OpenerSearch search = FindOpener(result.unleased);
    result.unseenProcesses = search.unseenProcesses;
    result.procReadable = search.procReadable;
    if (search.file) {
      Release();
      result.busy = result.unleased[*search.file];
      result.opener = search.opener;
    }
  }
  return result;
}

void FileLeases::Release() {
  // The lease is given up explicitly because it belongs to the open, which duplicates still in use
  // would keep alive after this close.
  for (const Lease& lease : leases_) {
    ::fcntl(lease.fd, F_SETLEASE, F_UNLCK);
    ::close(lease.fd);
  }
  leases_.clear();
  missing_.clear();
  held_ = false;
  // Releasing a set that is not the active one must leave the active one in place.
  if (active == this) active = nullptr;
}

bool FileLeases::BreakRequested() const {
  if (breakSeen == 0 || leases_.empty()) return false;
  // A signal someone sent is no break: a lease being broken no longer reads as a write lease.
  for (const Lease& lease : leases_) {
    // While a break is pending the kernel reports the type the lease must drop to: F_RDLCK for a
    // reader, F_UNLCK for a writer.
    if (::fcntl(lease.fd, F_GETLEASE) != F_WRLCK) return true;
  }
  return false;
}

std::chrono::milliseconds FileLeases::SinceBreak() const {
  if (breakSeen == 0) return std::chrono::milliseconds(0);
  const std::int64_t ns = MonotonicNs() - breakSeenAt.load(std::memory_order_relaxed);
  return std::chrono::milliseconds(ns / 1'000'000);
}

std::optional<int> FileLeases::DupFor(const fs::path& path, int flags) const {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  for (const Lease& lease : leases_) {
    // Matching by device and inode finds the lease under any path to the file, hard and symbolic
    // links included. The stat above opens nothing, so it breaks no lease.
    if (lease.dev != st.st_dev || lease.ino != st.st_ino) continue;
    // A write through a read-only lease is for the kernel to refuse, as the open would.
    if ((flags & O_ACCMODE) != O_RDONLY && !lease.writable) return std::nullopt;
    if ((flags & O_CREAT) && (flags & O_EXCL)) {
      errno = EEXIST;
      return -1;
    }
    // The descriptors share one open and its status flags: appending would change them all.
    if (flags & O_APPEND) {
      errno = EINVAL;
      return -1;
    }
    const int fd = ::fcntl(lease.fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return -1;
    if ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0) {
      const int why = errno;
      ::close(fd);
      errno = why;
      return -1;
    }
    return fd;
  }
  return std::nullopt;
}

void FileLeases::Adopt(const fs::path& path, int fd) {
  const fs::path name = path.lexically_normal();
  for (auto it = missing_.begin(); it != missing_.end(); ++it) {
    if (*it != name) continue;
    // Removed before the lease is tried: a refusal is not retried, and the file is then opened
    // like one outside the set.
    missing_.erase(it);
    struct stat st;
    if (::fstat(fd, &st) != 0) return;
    // The lease set keeps its own duplicate, so the lease outlasts the caller's close of `fd`.
    const int lease = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lease < 0) return;
    if (::fcntl(lease, F_SETLEASE, F_WRLCK) != 0) {
      ::close(lease);
      return;
    }
    const int mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    leases_.push_back({lease, st.st_dev, st.st_ino, mode != O_RDONLY});
    return;
  }
}

int OpenFile(const fs::path& path, int flags, mode_t mode) {
  FileLeases* leases = active;
  if (leases == nullptr) return ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (std::optional<int> fd = leases->DupFor(path, flags)) return *fd;
  struct stat st;
  // Asked before the open, because afterwards a file just created looks like one that was there.
  const bool existed = ::stat(path.c_str(), &st) == 0;
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd >= 0 && !existed && (flags & O_CREAT)) leases->Adopt(path, fd);
  return fd;
}

OpenerSearch FindOpener(const std::vector<fs::path>& files) {
  OpenerSearch search;
  std::vector<FileId> ids(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    struct stat st;
    if (::stat(files[i].c_str(), &st) == 0) ids[i] = {st.st_dev, st.st_ino, true};
  }
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) {
    search.procReadable = false;
    return search;
  }
  const int self = static_cast<int>(::getpid());
  while (const dirent* entry = ::readdir(proc)) {
    if (!AllDigits(entry->d_name)) continue;
    const int pid = std::atoi(entry->d_name);
    if (pid == self) continue;
    const std::string fdDir = "/proc/" + std::string(entry->d_name) + "/fd";
    const int dirFd = ::open(fdDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
      if (errno == EACCES || errno == EPERM) ++search.unseenProcesses;
      continue;  // otherwise it has ended meanwhile
    }
    DIR* fds = ::fdopendir(dirFd);
    if (fds == nullptr) {
      ::close(dirFd);
      continue;
    }
    while (const dirent* fd = ::readdir(fds)) {
      if (!AllDigits(fd->d_name)) continue;
      struct stat st;
      // Without AT_SYMLINK_NOFOLLOW this follows the /proc link to the open file itself, giving
      // its device and inode.
      if (::fstatat(dirFd, fd->d_name, &st, 0) != 0) continue;
      for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!ids[i].known || ids[i].dev != st.st_dev || ids[i].ino != st.st_ino) continue;
        // The first file of the list is named, whoever else holds others.
        if (!search.file || i < *search.file) {
          search.file = i;
          search.opener = {pid, CommandOf(pid)};
        }
      }
    }
    ::closedir(fds);
    // No later process can improve on index 0. With a match at index 2 the search goes on, as
    // another process may hold file 0 or 1.
    if (search.file == std::size_t{0}) break;
  }
  ::closedir(proc);
  return search;
}

std::chrono::milliseconds LeaseBreakTime() {
  if (testBreakTime.count() >= 0) return testBreakTime;
  std::ifstream in("/proc/sys/fs/lease-break-time");
  long seconds = 0;
  // A value of 0 in the file is kept; only an unreadable or negative one becomes 45.
  if (!(in >> seconds) || seconds < 0) seconds = 45;
  return std::chrono::seconds(seconds);
}

void SetLeaseBreakTimeForTests(std::chrono::milliseconds time) {
  testBreakTime = time;
}

}  // namespace platform
