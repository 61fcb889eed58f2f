#pragma once
// An exclusive lock held by one run: flock on a lock file, taken without waiting. The kernel
// releases it when the process ends, however it ends, so a killed run leaves no stale lock;
// the file itself stays and is harmless.
#include <filesystem>

namespace platform {

class RunLock {
 public:
  enum class Result { Taken, Busy, Failed };

  RunLock() = default;
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // Opens (creating when missing) `file` and locks it. Busy: another open of the file holds
  // the lock, in this process or another. Failed: the file could not be opened or is no
  // regular file; Error() gives the DOS error number.
  Result Take(const std::filesystem::path& file);
  // The same without making the file: a lock file that is not there is one nobody holds
  // (Taken, with nothing held), so that a program that only reads creates nothing.
  Result TakeIfThere(const std::filesystem::path& file);
  void Release();
  bool Held() const { return fd_ >= 0; }
  int Error() const { return error_; }

 private:
  Result Lock(int fd);

  int fd_ = -1;
  int error_ = 0;
};

}  // namespace platform
