#pragma once
// A read-only view of a file's bytes in memory, through the system's page cache: a write to
// the file, by any handle, is in the view as soon as the write returns, so reads from the view
// need no system call and always see the file's current bytes.
//
// The view is only good while the file is not cut shorter by someone else: the pages past a
// new, shorter end are gone, and touching them raises SIGBUS. A view told what to say about
// that (OnLostPages) turns the signal into a report and an exit code: while such a view is
// mapped a SIGBUS handler is in place that writes the report to standard error and ends the
// process at once. The host files are the module's alone while it runs; this is for the day
// the game is started by mistake.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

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

  // When a page the file lost is touched: `before`, the number of the record of `recordSize`
  // bytes that was being read, `after` go to standard error and the process ends with
  // `exitCode`, skipping every exit handler. Kept over later maps of the view. Texts longer
  // than the handler's room are cut.
  void OnLostPages(std::string_view before, std::string_view after, std::size_t recordSize,
                   int exitCode);

 private:
  void Register();
  void Deregister();

  std::uint8_t* data_ = nullptr;
  std::uint64_t size_ = 0;
  std::uint64_t room_ = 0;
  // What OnLostPages said; recordSize_ 0: nothing.
  std::string before_;
  std::string after_;
  std::size_t recordSize_ = 0;
  int exitCode_ = 0;
};

// Views whose lost pages are reported now, and whether the SIGBUS handler is in place (for
// tests: it is there exactly while one is).
int ReportingViews();

}  // namespace platform
