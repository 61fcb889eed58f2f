#pragma once
// The PC speaker: a tone of a given frequency until told otherwise, silence, and waits.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Sound(std::uint16_t hz) = 0;
  virtual void NoSound() = 0;
  virtual void Delay(int ms) = 0;
};

// Plays nothing and does not wait.
class SilentSpeaker : public Speaker {
 public:
  void Sound(std::uint16_t) override {}
  void NoSound() override {}
  void Delay(int) override {}
};

// Remembers what it was asked: "T<hz>", "S" (silence), "W<ms>".
class RecordingSpeaker : public Speaker {
 public:
  void Sound(std::uint16_t hz) override { events.push_back("T" + std::to_string(hz)); }
  void NoSound() override { events.push_back("S"); }
  void Delay(int ms) override { events.push_back("W" + std::to_string(ms)); }
  std::vector<std::string> events;
};

// The Linux console speaker (KIOCSOUND on /dev/console, or on the terminal when that is a
// virtual console). Where the process may not sound it, a SilentSpeaker.
std::unique_ptr<Speaker> OpenConsoleSpeaker();

}  // namespace platform
