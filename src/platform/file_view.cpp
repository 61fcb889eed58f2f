#include "platform/file_view.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/file_leases.h"

namespace platform {

namespace {

// What the SIGBUS handler knows of one reporting view. The handler may only read memory and
// make async-signal-safe calls, so everything it says is here in fixed buffers before the
// view's base is published.
constexpr std::size_t kSlots = 32;
constexpr std::size_t kTextRoom = 512;

struct Slot {
  std::atomic<std::uintptr_t> base{0};  // 0: free
  std::uintptr_t end = 0;
  std::size_t recordSize = 1;
  int exitCode = 0;
  char before[kTextRoom] = {};
  std::size_t beforeLength = 0;
  char after[kTextRoom] = {};
  std::size_t afterLength = 0;
};

Slot slots[kSlots];
int reporting = 0;
struct sigaction previous {};

void WriteAll(const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(STDERR_FILENO, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void OnSigbus(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  // Only a fault of this process names an address; a SIGBUS sent by someone does not.
  if (info != nullptr && info->si_code > 0) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (const Slot& slot : slots) {
      const std::uintptr_t base = slot.base.load(std::memory_order_acquire);
      if (base == 0 || at < base || at >= slot.end) continue;
      std::uint64_t record = (at - base) / slot.recordSize;
      char digits[24];
      std::size_t first = sizeof digits;
      do {
        digits[--first] = static_cast<char>('0' + record % 10);
        record /= 10;
      } while (record != 0);
      WriteAll(slot.before, slot.beforeLength);
      WriteAll(digits + first, sizeof digits - first);
      WriteAll(slot.after, slot.afterLength);
      ::_exit(slot.exitCode);
    }
  }
  // Not a page of a reporting view: the disposition from before takes it, a fault when it
  // comes again on return, a sent signal raised anew.
  ::sigaction(SIGBUS, &previous, nullptr);
  if (info == nullptr || info->si_code <= 0) ::raise(signal);
  errno = savedErrno;
}

std::size_t CopyCut(char* to, std::string_view text) {
  const std::size_t n = std::min(text.size(), kTextRoom);
  std::copy_n(text.data(), n, to);
  return n;
}

}  // namespace

int ReportingViews() {
  return reporting;
}

FileView::~FileView() {
  Unmap();
}

FileView::FileView(FileView&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      room_(std::exchange(other.room_, 0)),
      before_(std::move(other.before_)),
      after_(std::move(other.after_)),
      recordSize_(std::exchange(other.recordSize_, 0)),
      exitCode_(std::exchange(other.exitCode_, 0)) {}

FileView& FileView::operator=(FileView&& other) noexcept {
  if (this != &other) {
    Unmap();
    // The handler's slot is found by the mapping's address, which moves along.
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    room_ = std::exchange(other.room_, 0);
    before_ = std::move(other.before_);
    after_ = std::move(other.after_);
    recordSize_ = std::exchange(other.recordSize_, 0);
    exitCode_ = std::exchange(other.exitCode_, 0);
  }
  return *this;
}

void FileView::OnLostPages(std::string_view before, std::string_view after, std::size_t recordSize,
                           int exitCode) {
  Deregister();
  before_ = before;
  after_ = after;
  recordSize_ = recordSize;
  exitCode_ = exitCode;
  Register();
}

void FileView::Register() {
  if (data_ == nullptr || recordSize_ == 0) return;
  for (Slot& slot : slots) {
    if (slot.base.load(std::memory_order_relaxed) != 0) continue;
    const auto base = reinterpret_cast<std::uintptr_t>(data_);
    slot.end = base + room_;
    slot.recordSize = recordSize_;
    slot.exitCode = exitCode_;
    slot.beforeLength = CopyCut(slot.before, before_);
    slot.afterLength = CopyCut(slot.after, after_);
    slot.base.store(base, std::memory_order_release);
    if (reporting++ == 0) {
      struct sigaction action {};
      action.sa_sigaction = OnSigbus;
      action.sa_flags = SA_SIGINFO;
      sigemptyset(&action.sa_mask);
      ::sigaction(SIGBUS, &action, &previous);
    }
    return;
  }
  // Every slot taken: this view's lost pages end the process unreported, as without a report.
}

void FileView::Deregister() {
  if (data_ == nullptr) return;
  const auto base = reinterpret_cast<std::uintptr_t>(data_);
  for (Slot& slot : slots) {
    if (slot.base.load(std::memory_order_relaxed) != base) continue;
    slot.base.store(0, std::memory_order_release);
    if (--reporting == 0) ::sigaction(SIGBUS, &previous, nullptr);
    return;
  }
}

bool FileView::Map(const std::filesystem::path& path, std::uint64_t room) {
  Unmap();
  const int fd = OpenFile(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const auto size = regular ? static_cast<std::uint64_t>(st.st_size) : 0;
  if (!regular || size > room) {
    ::close(fd);
    return false;
  }
  // A mapping of no bytes is refused; room for one page stands in for an empty file.
  const std::uint64_t length = room > 0 ? room : 1;
  void* p = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);  // the mapping keeps the file
  if (p == MAP_FAILED) return false;
  data_ = static_cast<std::uint8_t*>(p);
  size_ = size;
  room_ = length;
  Register();
  return true;
}

void FileView::Unmap() {
  if (data_ != nullptr) {
    Deregister();
    ::munmap(data_, static_cast<std::size_t>(room_));
  }
  data_ = nullptr;
  size_ = 0;
  room_ = 0;
}

}  // namespace platform
