#pragma once
// A read-only view of a file's bytes in memory, through the system's page cache: a write to
// the file, by any handle, is in the view as soon as the write returns, so reads from the view
// need no system call and always see the file's current bytes.
//
// The view is only good while the file is not cut shorter by someone else: the bytes past a
// new, shorter end are gone, and touching them ends the process. The host files are the
// module's alone while it runs.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace platform {

class FileView {
 public:
  FileView() = default;
  ~FileView();
  FileView(FileView&& other) noexcept;
  FileView& operator=(FileView&& other) noexcept;
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;

  // Maps the regular file at `path` with room for it to grow to `room` bytes (at least its
  // size now). False, and nothing mapped, when it is not a regular file, is larger than
  // `room`, or cannot be mapped.
  bool Map(const std::filesystem::path& path, std::uint64_t room);
  void Unmap();
  bool Mapped() const { return data_ != nullptr; }

  // The file's size when it was mapped, and the room; bytes from the size up to the room are
  // there once the file has grown over them.
  std::uint64_t SizeWhenMapped() const { return size_; }
  std::uint64_t Room() const { return room_; }
  const std::uint8_t* Data() const { return data_; }

 private:
  std::uint8_t* data_ = nullptr;
  std::uint64_t size_ = 0;
  std::uint64_t room_ = 0;
};

}  // namespace platform
