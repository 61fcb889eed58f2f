#pragma once
// Files that must be this process's alone while it works on them, held with the kernel's
// write leases. A lease is granted only while no other descriptor of the file is open, in any
// process; once held, any later open of the file (by another process, and by this one) waits
// in the kernel until the lease is released or the system's lease-break time has passed, and
// the holder is told by SIGIO.
//
// Two consequences shape the interface. This process must never open a leased file a second
// time, or it waits on itself: while leases are held, every open of a file goes through
// OpenFile, which hands out another descriptor of the lease's own open instead. And a file
// the kernel will not lease (one of another owner without CAP_LEASE, a file system without
// leases such as NFS) can only be checked by looking for its openers in /proc, which sees
// what is open at that moment and nothing later.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A process that has a file open.
struct FileOpener {
  int pid = 0;
  std::string command;  // its name (/proc/PID/comm); empty when it could not be read
};

// open(2) with O_CLOEXEC, except for a file this process holds a lease on: that gets a new
// descriptor of the lease's open (O_TRUNC honoured), because a second open would break the
// lease. A file of the held set that this open creates is leased at once. -1 and errno on
// failure.
int OpenFile(const std::filesystem::path& path, int flags, mode_t mode = 0);

class FileLeases {
 public:
  struct Result {
    // The first file (in the order given) that another process has open, and that process
    // when it could be found. Nothing is held then.
    std::optional<std::filesystem::path> busy;
    std::optional<FileOpener> opener;
    // Files that could not be leased and were looked for in /proc instead, with the errno of
    // the first refusal.
    std::vector<std::filesystem::path> unleased;
    int unleasedErrno = 0;
    // Processes whose open files /proc would not show (another user's, without privilege),
    // and whether /proc could be read at all; only meaningful when something was unleased.
    int unseenProcesses = 0;
    bool procReadable = true;
  };

  FileLeases() = default;
  ~FileLeases();
  FileLeases(const FileLeases&) = delete;
  FileLeases& operator=(const FileLeases&) = delete;

  // Leases every file of `files` that exists and is a regular file, checking the ones that
  // cannot be leased through /proc. A file that does not exist yet is leased as soon as this
  // process creates it through OpenFile. At most one set is held at a time: a set held
  // already is released first.
  Result Take(const std::vector<std::filesystem::path>& files);
  // Gives every lease back; what was written is in the page cache, so the next opener reads it.
  void Release();
  bool Held() const;

  // Another process has opened a leased file and waits for it.
  bool BreakRequested() const;
  // How long ago this process learnt of it (zero before).
  std::chrono::milliseconds SinceBreak() const;

 private:
  struct Lease {
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    bool writable = false;
  };
  friend int OpenFile(const std::filesystem::path&, int, mode_t);
  // A descriptor of the lease on `path` (-1 and errno when it cannot be had), or nothing when
  // `path` is not leased.
  std::optional<int> DupFor(const std::filesystem::path& path, int flags) const;
  void Adopt(const std::filesystem::path& path, int fd);

  std::vector<Lease> leases_;
  std::vector<std::filesystem::path> missing_;  // leased once this process creates them
  bool held_ = false;
};

// Looks through /proc for a process other than this one that has one of `files` open (the
// same device and inode). The index of that file and the process, or nothing.
struct OpenerSearch {
  std::optional<std::size_t> file;
  FileOpener opener;
  int unseenProcesses = 0;
  bool procReadable = true;
};
OpenerSearch FindOpener(const std::vector<std::filesystem::path>& files);

// The time the kernel lets a lease holder take before an opener gets the file anyway
// (/proc/sys/fs/lease-break-time; 45 seconds when it cannot be read).
std::chrono::milliseconds LeaseBreakTime();
// Test seam: the break time this process counts with instead of the system's (a negative
// value: the system's again). The kernel's own wait is not changed.
void SetLeaseBreakTimeForTests(std::chrono::milliseconds time);

}  // namespace platform
