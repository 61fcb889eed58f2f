#pragma once
// A process that opens a file and keeps it open, as the game does while it runs: a child of
// the test, named "tw2002", killed when the object goes. Its open may have to wait (for a
// lease the run holds); Opened says whether it has returned, and Read gives what the child
// read from the file right after it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace fixture {

class Opener {
 public:
  // `flags` as for open(2); the bytes read go to `copy`.
  Opener(const std::filesystem::path& file, int flags, const std::filesystem::path& copy)
      : copy_(copy) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      ::prctl(PR_SET_NAME, "tw2002");
      const int fd = ::open(file.c_str(), flags);
      if (fd < 0 || out < 0) ::_exit(1);
      char buffer[65536];
      off_t at = 0;
      for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, at)) > 0; at += n) {
        if (::write(out, buffer, static_cast<std::size_t>(n)) != n) ::_exit(1);
      }
      ::close(out);
      const char done = 'o';
      if (::write(fds[1], &done, 1) != 1) ::_exit(1);
      for (;;) ::pause();
    }
    if (out >= 0) ::close(out);
    ::close(fds[1]);
    ready_ = fds[0];
  }
  ~Opener() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (ready_ >= 0) ::close(ready_);
  }
  Opener(const Opener&) = delete;
  Opener& operator=(const Opener&) = delete;

  pid_t Pid() const { return pid_; }

  // Whether the open (and the read after it) has returned within `wait`.
  bool Opened(std::chrono::milliseconds wait) {
    if (opened_) return true;
    if (ready_ < 0) return false;
    struct pollfd p = {ready_, POLLIN, 0};
    char c = 0;
    opened_ = ::poll(&p, 1, static_cast<int>(wait.count())) == 1 && ::read(ready_, &c, 1) == 1;
    return opened_;
  }
  std::string Read() const { return ReadBytes(copy_); }

 private:
  std::filesystem::path copy_;
  pid_t pid_ = -1;
  int ready_ = -1;
  bool opened_ = false;
};

}  // namespace fixture
