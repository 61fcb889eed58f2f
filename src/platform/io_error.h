#pragma once
// DOS and run-time error numbers for file operations, and the one place where the host
// system's errors are mapped onto them.
#include <string_view>

namespace platform {

inline constexpr int kInvalidFunction = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kDiskReadError = 100;
inline constexpr int kDiskWriteError = 101;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kWriteProtected = 150;
inline constexpr int kSeekError = 156;

// What was being done when the error arose; the same errno means different things.
enum class IoOp { Open, Create, Read, Write, Seek, Size, Close, Delete, Rename, Sync };

// The DOS / run-time number for an errno raised by `op`. Never 0.
int DosErrorFromErrno(int err, IoOp op);

// The report text for an error number; "Unknown." for numbers without one.
std::string_view IoErrorText(int error);

}  // namespace platform
