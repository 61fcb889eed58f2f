/*
 * Keeps a whole file in one heap buffer and serves records as pointers into it. Load replaces
 * whatever was held, Store mirrors later writes, and Reserve grows the buffer for both. A pointer
 * from Record is good only until the next Load, Drop or growing Store.
 */
#include "host/file_copy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace host {

bool FileCopy::Load(const std::filesystem::path& path) {
  Drop();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxBytes) return false;
  const auto n = static_cast<std::size_t>(size);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  // An empty file also counts as held: Reserve(0) still allocates, and reading 0 bytes matches n.
  const bool whole = Reserve(n) && std::fread(bytes_.get(), 1, n, in) == n;
  std::fclose(in);
  if (!whole) {
    Drop();
    return false;
  }
  size_ = n;
  held_ = true;
  return true;
}

void FileCopy::Drop() {
  bytes_.reset();
  size_ = 0;
  capacity_ = 0;
  held_ = false;
  stale_ = false;
}

const std::uint8_t* FileCopy::Record(std::int64_t n, std::size_t size) const {
  if (!held_ || n < 0) return nullptr;
  const auto first = static_cast<std::uint64_t>(n) * size;
  if (first + size > size_) return nullptr;
  return bytes_.get() + first;
}

bool FileCopy::Store(std::int64_t n, std::span<const std::uint8_t> record) {
  // A stale copy ignores the write but still returns true, as it remains held.
  if (!held_ || stale_) return held_;
  const std::uint64_t first = static_cast<std::uint64_t>(n) * record.size();
  const std::uint64_t end = first + record.size();
  if (end > kMaxBytes) {
    Drop();
    return false;
  }
  if (end > size_) {
    if (!Reserve(static_cast<std::size_t>(end))) {
      Drop();
      return false;
    }
    // Grown memory is uninitialised: with 100 bytes held, storing 40-byte record 3 zeroes bytes
    // 100 to 159, then fills 120 to 159.
    std::memset(bytes_.get() + size_, 0, static_cast<std::size_t>(end) - size_);
    size_ = static_cast<std::size_t>(end);
  }
  std::memcpy(bytes_.get() + first, record.data(), record.size());
  return true;
}

bool FileCopy::Reserve(std::size_t size) {
  if (size <= capacity_ && bytes_) return true;
  // Appends (messages, records past the end) grow the buffer by half again, not per record.
  const std::size_t capacity = std::max(size, capacity_ + capacity_ / 2);
  // Capacity 1000 asked for 1010 becomes 1500.
  std::unique_ptr<std::uint8_t[]> grown(new (std::nothrow) std::uint8_t[capacity]);
  if (!grown) return false;
  if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
  bytes_ = std::move(grown);
  capacity_ = capacity;
  return true;
}

}  // namespace host
