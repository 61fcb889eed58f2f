/*
 * Sounds tones through a console descriptor with the KIOCSOUND request. OpenConsoleSpeaker probes
 * the candidates in turn and wraps the first that accepts the request.
 */
#include "platform/speaker.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace platform {

namespace {

// KIOCSOUND takes a timer period, not a frequency: 440 Hz becomes 1193180 / 440 = 2711.
constexpr unsigned long kPitClock = 1193180;

class ConsoleSpeaker : public Speaker {
 public:
  ConsoleSpeaker(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~ConsoleSpeaker() override {
    // The tone must stop while fd_ is still open.
    NoSound();
    if (owned_) ::close(fd_);
  }
  void Sound(std::uint16_t hz) override {
    // Guards the division below; a tone already sounding goes on.
    if (hz == 0) return;
    ::ioctl(fd_, KIOCSOUND, static_cast<unsigned long>(kPitClock / hz));
  }
  void NoSound() override { ::ioctl(fd_, KIOCSOUND, 0UL); }
  void Delay(int ms) override {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

 private:
  int fd_;
  bool owned_;
};

// Whether the speaker can be switched through fd (a virtual console we may use).
bool CanSound(int fd) {
  // Period 0 means silence, so the probe makes no noise.
  return ::ioctl(fd, KIOCSOUND, 0UL) == 0;
}

}  // namespace

std::unique_ptr<Speaker> OpenConsoleSpeaker() {
  int fd = ::open("/dev/console", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    if (CanSound(fd)) return std::make_unique<ConsoleSpeaker>(fd, true);
    ::close(fd);
  }
  // The standard descriptors are borrowed, hence owned is false and they stay open.
  for (int tty : {1, 0, 2}) {
    if (::isatty(tty) == 1 && CanSound(tty)) return std::make_unique<ConsoleSpeaker>(tty, false);
  }
  return std::make_unique<SilentSpeaker>();
}

}  // namespace platform
