#include "host/file_image.h"

#include <algorithm>
#include <string>

#include "platform/io_error.h"

namespace host {

bool FileImage::Load(const std::filesystem::path& path) {
  Drop();
  if (!view_.Map(path, kMaxBytes)) return false;
  length_ = view_.SizeWhenMapped();
  return true;
}

void FileImage::ReportLostPagesAs(std::string_view fileName, std::size_t recordSize, int exitCode) {
  // The host report of a record the file does not hold, in the plain text of a screen that
  // has no colour to give.
  const std::string before = "**ERROR** [" + std::to_string(platform::kDiskReadError) + "] - " +
                             std::string(platform::IoErrorText(platform::kDiskReadError)) +
                             "\nThis error occurred: READING Record #";
  view_.OnLostPages(before, ", " + std::string(fileName) + "\n", recordSize, exitCode);
}

void FileImage::Drop() {
  view_.Unmap();
  length_ = 0;
  stale_ = false;
}

void FileImage::Stored(std::int64_t n, std::size_t size) {
  if (!Held() || stale_ || n < 0) return;
  const std::uint64_t end = (static_cast<std::uint64_t>(n) + 1) * size;
  if (end > view_.Room()) {
    Drop();
    return;
  }
  length_ = std::max(length_, end);
}

}  // namespace host
