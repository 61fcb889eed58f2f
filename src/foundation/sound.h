#pragma once
// The nine sound effects of the daily run.
#include <cstdint>

namespace platform {
class Random;
class Speaker;
}  // namespace platform

namespace foundation {

// Plays effect 0..8 `count` times (at least once) at `pitch` (the speaker sounds
// (f x (pitch + 1)) div 2 of each base tone f, the product taken in 16 bits) and leaves the
// speaker silent. Tones of 18 Hz or less leave the speaker as it was. An effect above 8
// only silences the speaker, `count` times.
void PlayEffect(platform::Speaker& speaker, platform::Random& random, std::uint8_t effect,
                std::int8_t pitch, std::uint16_t count);

}  // namespace foundation
