#include "platform/plain_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_error.h"

namespace platform {

namespace {

// Every open here passes O_NONBLOCK, without which the open of a pipe waits for its other
// end. The descriptor is kept only for a regular file, blocking again as streams expect;
// otherwise it is closed, with EACCES in errno.
bool KeepIfRegular(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EACCES;
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return true;
}

}  // namespace

FileKind KindOf(const std::filesystem::path& name, FileAccess* access) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return FileKind::Missing;
  if (!S_ISREG(st.st_mode)) return FileKind::Other;
  if (access != nullptr) {
    access->permissions = static_cast<unsigned>(st.st_mode & 07777);
    access->owner = static_cast<unsigned>(st.st_uid);
    access->group = static_cast<unsigned>(st.st_gid);
  }
  return FileKind::Regular;
}

std::FILE* OpenRegularForReading(const std::filesystem::path& name) {
  // Without O_NONBLOCK the open of a pipe waits for a writer.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!KeepIfRegular(fd)) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) ::close(fd);
  return f;
}

std::FILE* OpenRegularForWriting(const std::filesystem::path& name, bool append, int* error) {
  const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  const int fd = ::open(name.c_str(), flags, 0666);
  if (fd < 0) {
    // ENXIO: a pipe that nobody reads.
    *error = errno == ENXIO ? kAccessDenied : DosErrorFromErrno(errno, IoOp::Create);
    return nullptr;
  }
  if (!KeepIfRegular(fd)) {
    *error = kAccessDenied;
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, append ? "ab" : "wb");
  if (f == nullptr) {
    *error = DosErrorFromErrno(errno, IoOp::Create);
    ::close(fd);
  }
  return f;
}

std::FILE* CreateLike(const std::filesystem::path& name, const FileAccess& like) {
  // Owner-only until the old access is in place: the file may hold a password.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  if (!KeepIfRegular(fd)) return nullptr;
  // Another owner is for root only, and a group only for its members; failing both, the
  // file stays the creator's. The mode comes after: a change of owner clears set-id bits.
  if (::fchown(fd, static_cast<uid_t>(like.owner), static_cast<gid_t>(like.group)) != 0) {
    const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(like.group));
    static_cast<void>(groupOnly);
  }
  // A file that was already there (and not ours to change) keeps its own mode.
  const int moded = ::fchmod(fd, static_cast<mode_t>(like.permissions));
  static_cast<void>(moded);
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) ::close(fd);
  return f;
}

std::FILE* CreatePrivate(const std::filesystem::path& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  if (!KeepIfRegular(fd)) return nullptr;
  // A file of that name that was already there keeps no wider mode.
  const int moded = ::fchmod(fd, 0600);
  static_cast<void>(moded);
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) ::close(fd);
  return f;
}

bool FlushToDisk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  while (::fsync(::fileno(file)) != 0) {
    if (errno == EINTR) continue;
    return errno == EINVAL || errno == EROFS;  // a device or pipe has nothing to put on a disk
  }
  return true;
}

}  // namespace platform
