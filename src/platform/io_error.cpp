/*
 * Turns a failed system call into a DOS or run-time error number, and such a number into its
 * report text. The two functions share no state and are tied only by the numbers: a code the first
 * one returns needs a case in the second, or it is reported as "Unknown.".
 */
#include "platform/io_error.h"

#include <cerrno>

namespace platform {

// Works in two stages: an errno with a meaning of its own decides the number in the first switch,
// whatever `op` is; the rest leave it by `break` and are judged by `op`. ENOSPC from a write has
// no case, so it becomes 101, while EIO becomes 100 from a read and 156 from a seek.
int DosErrorFromErrno(int err, IoOp op) {
  switch (err) {
    // The system gives ENOENT for a missing directory as well as a missing file, so both come out
    // as 2 here.
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case EBUSY:
      return kAccessDenied;
    case EROFS:
      return kWriteProtected;
    case EBADF:
      return kInvalidHandle;
    // These have a fixed meaning only for a seek; EINVAL from a read goes on to the second switch
    // and gives 100.
    case EINVAL:
    case ESPIPE:
    case EOVERFLOW:
      if (op == IoOp::Seek) return kSeekError;
      break;
    case EXDEV:
      // The number whose text below is "Cannot rename across drives."; io_error.h has no constant
      // for it.
      return 17;
    case ENOTEMPTY:
      return kAccessDenied;
    default:
      break;
  }
  switch (op) {
    case IoOp::Read:
      return kDiskReadError;
    case IoOp::Write:
    case IoOp::Close:  // a close flushes: ENOSPC, EDQUOT and EIO mean the data did not land
    case IoOp::Sync:
      return kDiskWriteError;
    case IoOp::Seek:
      return kSeekError;
    // Listed without a `default`, so that a compiler checking enum switches can point out a new
    // IoOp.
    case IoOp::Open:
    case IoOp::Create:
    case IoOp::Size:
    case IoOp::Delete:
    case IoOp::Rename:
      break;
  }
  // The catch-all that keeps the result from being 0, which callers take for success: EIO from an
  // open ends here as 5.
  return kAccessDenied;
}

// Each text is a string literal, so the returned view stays valid for the whole run.
std::string_view IoErrorText(int error) {
  switch (error) {
    case 1:
      return "Invalid function number.";
    case 2:
      return "File not found.";
    case 3:
      return "Path not found.";
    case 4:
      return "Too many open files.";
    case 5:
      return "File access denied.";
    case 6:
      return "Invalid file handle.";
    case 12:
      return "Invalid file access code.";
    case 15:
      return "Invalid drive number.";
    case 16:
      return "Cannot remove current directory.";
    case 17:
      return "Cannot rename across drives.";
    case 18:
      return "No more files.";
    case 100:
      return "Disk read error.";
    case 101:
      return "Disk write error.";
    case 102:
      return "File not assigned.";
    case 103:
      return "File not open.";
    case 104:
      return "File not open for input.";
    case 105:
      return "File not open for output.";
    case 106:
      return "Invalid numeric format.";
    case 150:
      return "Disk is write-protected.";
    case 151:
      return "Bad drive request struct length.";
    case 152:
      return "Drive not ready.";
    case 154:
      return "CRC error in data.";
    case 156:
      return "Disk seek error.";
    case 157:
      return "Unknown media type.";
    case 158:
      return "Sector Not Found.";
    case 159:
      return "Printer out of paper.";
    case 160:
      return "Device write fault.";
    case 161:
      return "Device read fault.";
    case 162:
      return "Hardware failure.";
    case 200:
      return "Division by zero.";
    case 201:
      return "Range check error.";
    case 202:
      return "Stack overflow error.";
    case 203:
      return "Heap overflow error.";
    case 204:
      return "Invalid pointer operation.";
    case 205:
      return "Floating point overflow.";
    case 206:
      return "Floating point underflow.";
    case 207:
      return "Invalid floating point operation.";
    case 208:
      return "Overlay manager not installed.";
    case 209:
      return "Overlay file read error.";
    case 210:
      return "Object not initialized.";
    case 211:
      return "Call to abstract method.";
    case 212:
      return "Stream registration error.";
    case 213:
      return "Collection index out of range.";
    case 214:
      return "Collection overflow error.";
    case 215:
      return "Arithmetic overflow error.";
    case 216:
      return "General Protection fault.";
    // Also reached by 0, which has no text of its own.
    default:
      return "Unknown.";
  }
}

}  // namespace platform
