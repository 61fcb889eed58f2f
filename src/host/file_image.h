#pragma once
// The bytes of one open host file as memory, so that a record is read without a system call.
// The image is the file's own pages (platform::FileView), so what the file set writes to the
// file is in it as soon as the write returns; the image only follows the file's length, which
// the set's writes can grow. A write that fails leaves the length unknown until the file is
// mapped again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/file_view.h"

namespace host {

class FileImage {
 public:
  // Larger than any host file can be (32767 records of the largest type): the room every
  // image has to grow in. A file above it is not held.
  static constexpr std::uint64_t kMaxBytes = std::uint64_t{256} << 20;

  // Holds the file as it is now. False, and nothing held, when it is not a regular file, is
  // larger than kMaxBytes or cannot be mapped.
  bool Load(const std::filesystem::path& path);
  // Held pages the file loses to another program (cut shorter while held) end the process
  // with the report a read of the lost record gets, naming `fileName`, and `exitCode`.
  void ReportLostPagesAs(std::string_view fileName, std::size_t recordSize, int exitCode);
  void Drop();
  bool Held() const { return view_.Mapped(); }
  // A write to the file failed part of the way, or before it: what the file holds is known
  // again only after the next Load.
  void MarkStale() { stale_ = Held(); }
  bool Stale() const { return stale_; }

  // Record n of `size` bytes, or nullptr when the file does not hold all of it.
  const std::uint8_t* Record(std::int64_t n, std::size_t size) const {
    if (!Held() || n < 0) return nullptr;
    const auto first = static_cast<std::uint64_t>(n) * size;
    return first + size > length_ ? nullptr : view_.Data() + first;
  }
  // Whole records of `size` bytes.
  std::int64_t Records(std::size_t size) const { return static_cast<std::int64_t>(length_ / size); }

  // Record n was written to the file: a write past the end made the file longer (with zeros
  // between the old end and the record). Beyond kMaxBytes the file is no longer held.
  void Stored(std::int64_t n, std::size_t size);

 private:
  platform::FileView view_;
  std::uint64_t length_ = 0;
  bool stale_ = false;
};

}  // namespace host
