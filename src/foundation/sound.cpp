/*
 * Plays numbered sound effects on the speaker by running short scripts of tones, sweeps and
 * pauses. PlayEffect builds a Player for one pitch, and the tones of a script are scaled by that
 * pitch before they reach the speaker. A tone is not ended by its delay, so the scripts and
 * PlayEffect silence the speaker themselves.
 */
#include "foundation/sound.h"

#include "platform/random.h"
#include "platform/speaker.h"

namespace foundation {

namespace {

class Player {
 public:
  Player(platform::Speaker& speaker, platform::Random& random, std::int8_t pitch)
      : speaker_(speaker), random_(random), m_(pitch + 1) {}

  // Base frequency f at the pitch; 18 Hz or less leaves the speaker as it was.
  void Tone(int f) {
    // The cast keeps the low 16 bits: f 7000 at pitch 9 gives 70000, which wraps to 4464 and
    // sounds at 2232 Hz.
    auto product = static_cast<std::uint16_t>(f * m_);
    std::uint16_t hz = product / 2;
    if (hz > 18) speaker_.Sound(hz);
  }
  void For(int f, int ms) {
    Tone(f);
    speaker_.Delay(ms);
  }
  void Silence(int ms) {
    speaker_.NoSound();
    speaker_.Delay(ms);
  }
  // Both ends are played, and no delay separates the steps of 1 in f.
  void Sweep(int from, int to) {
    if (from <= to) {
      for (int f = from; f <= to; ++f) Tone(f);
    } else {
      for (int f = from; f >= to; --f) Tone(f);
    }
  }
  int Random(int k) { return random_(k); }

  void Effect(int effect) {
    switch (effect) {
      case 0:
        for (int i = 0; i < 2; ++i) {
          For(1000, 300);
          For(500, 300);
        }
        break;
      case 1:
        for (int k = 17; k >= 0; --k) {
          Sweep(500, 700);
          Silence(30 * k);
        }
        break;
      case 2:
        for (int k = 20; k >= 1; --k) {
          For(500, 40);
          Silence(5 * k);
        }
        break;
      case 3:
        for (int i = 0; i < 60; ++i) {
          for (int t = 0; t < 8; ++t) For(Random(1000) + 2500, 5);
        }
        break;
      case 4:
        for (int k = 50; k >= 1; --k) {
          // The last note, base 30, comes to 15 Hz at pitch 0, so Tone skips it and the speaker
          // stays silent.
          For(30 * k, 100);
          Silence(50);
        }
        break;
      case 5:
        Sweep(200, 2300);
        Silence(100);
        break;
      case 6:
        for (int i = 0; i < 10; ++i) {
          For(600, 100);
          Silence(Random(200) + 30);
        }
        break;
      case 7:
        for (int k = 1; k <= 10; ++k) {
          int b = 25 * k + 250;
          for (int j = 1; j <= 3; ++j) {
            for (int i = 1; i <= 30 - 2 * j; ++i) For(i + b + 2 * j, 2);
            // A plain delay, not Silence, so the last tone of the group is not cut off here.
            speaker_.Delay(5);
            b += 30;
          }
          speaker_.NoSound();
        }
        break;
      case 8:
        Sweep(1, 7000);
        Sweep(7000, 1);
        break;
      default:
        break;
    }
  }

 private:
  platform::Speaker& speaker_;
  platform::Random& random_;
  int m_;
};

}  // namespace

void PlayEffect(platform::Speaker& speaker, platform::Random& random, std::uint8_t effect,
                std::int8_t pitch, std::uint16_t count) {
  Player player(speaker, random, pitch);
  int times = count == 0 ? 1 : count;
  for (int i = 0; i < times; ++i) {
    player.Effect(effect);
    // Effects 0, 3 and 8 can end with a tone still on, so the silence belongs inside the loop.
    speaker.NoSound();
  }
}

}  // namespace foundation
