/*
 * Both ways of taking the lock drop whatever is held, open the file without blocking and pass the
 * descriptor to Lock, which either stores it in fd_ or closes it. So fd_ is 0 or more exactly
 * while this object holds a lock.
 */
#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_error.h"

namespace platform {

RunLock::~RunLock() {
  Release();
}

RunLock::Result RunLock::Take(const std::filesystem::path& file) {
  Release();
  error_ = 0;
  // O_NONBLOCK: a pipe standing under the name must not hold the run at the open.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    error_ = DosErrorFromErrno(errno, IoOp::Create);
    return Result::Failed;
  }
  return Lock(fd);
}

RunLock::Result RunLock::TakeIfThere(const std::filesystem::path& file) {
  Release();
  error_ = 0;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // Held() stays false after this Taken, as no descriptor is kept.
  if (fd < 0 && errno == ENOENT) return Result::Taken;
  if (fd < 0) {
    error_ = DosErrorFromErrno(errno, IoOp::Open);
    return Result::Failed;
  }
  return Lock(fd);
}

RunLock::Result RunLock::Lock(int fd) {
  struct stat st;
  // The open descriptor is examined, not the name, so the file checked is the one locked.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error_ = kAccessDenied;
    return Result::Failed;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // close may overwrite errno, so it is saved first.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Result::Busy;
    error_ = DosErrorFromErrno(err, IoOp::Open);
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Taken;
}

void RunLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the only open of the file releases the lock
  fd_ = -1;
}

}  // namespace platform
