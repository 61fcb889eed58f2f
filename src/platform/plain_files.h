#pragma once
// Files that must be plain files: a pipe, a device or a directory standing under such a name
// is neither opened (an open could wait for ever) nor replaced.
#include <cstdio>
#include <filesystem>

namespace platform {

enum class FileKind { Missing, Regular, Other };

// What a file that replaces another keeps of it.
struct FileAccess {
  unsigned permissions = 0;  // the permission bits of the mode
  unsigned owner = 0;
  unsigned group = 0;
};

// What stands under name (symbolic links followed); the access of a regular file into
// `access` when given.
FileKind KindOf(const std::filesystem::path& name, FileAccess* access = nullptr);

// Opens name for reading when it is a regular file; nullptr otherwise.
std::FILE* OpenRegularForReading(const std::filesystem::path& name);

// Opens name for writing at its end (append; created when missing) or emptied, without
// waiting at a pipe, when it is (or becomes) a regular file; nullptr otherwise, with the error
// number in `error`.
std::FILE* OpenRegularForWriting(const std::filesystem::path& name, bool append, int* error);

// Creates (or empties) name for writing with like's permissions and, where the system
// allows, its owner and group, all before the first byte is written; nullptr on failure.
std::FILE* CreateLike(const std::filesystem::path& name, const FileAccess& like);
// Creates (or empties) name for writing, readable and writable by its owner only (mode 0600
// whatever the umask); nullptr on failure.
std::FILE* CreatePrivate(const std::filesystem::path& name);

// Flushes a file's buffer and puts its bytes on the disk; false when either fails.
bool FlushToDisk(std::FILE* file);

}  // namespace platform
