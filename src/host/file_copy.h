#pragma once
// The bytes of one open host file, held in memory so that records are read without a system
// call each. The file set keeps the copy equal to the file: every successful write is stored
// here too, and a failed one makes the copy stale until it is loaded again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace host {

class FileCopy {
 public:
  // Larger than any host file can be (32767 records of the largest type); a file above it is
  // not held.
  static constexpr std::uint64_t kMaxBytes = std::uint64_t{256} << 20;

  // Loads the file as it is now. False, and nothing held, when it is not a regular file, is
  // larger than kMaxBytes or cannot be read whole.
  bool Load(const std::filesystem::path& path);
  void Drop();
  bool Held() const { return held_; }
  // A write to the file failed part of the way, or before it: what the file holds is known
  // again only after the next Load.
  void MarkStale() { stale_ = held_; }
  bool Stale() const { return stale_; }

  // Record n of `size` bytes, or nullptr when the file does not hold all of it.
  const std::uint8_t* Record(std::int64_t n, std::size_t size) const;
  // Whole records of `size` bytes.
  std::int64_t Records(std::size_t size) const { return static_cast<std::int64_t>(size_ / size); }
  std::size_t Bytes() const { return size_; }

  // Record n was written to the file with these bytes. A write past the end leaves zeros
  // between the old end and the record, as the file does. False when the copy had to be
  // dropped because the file outgrew kMaxBytes.
  bool Store(std::int64_t n, std::span<const std::uint8_t> record);

 private:
  bool Reserve(std::size_t size);

  // Not value-initialised: a load writes every byte.
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool held_ = false;
  bool stale_ = false;
};

}  // namespace host
