/*
 * Expands one 64-bit seed into four state words and draws bounded integers from them.
 * RandomFromEnvironment chooses the seed and hands it to the constructor; from then on a draw
 * advances the state through Next, so the results depend on the seed and on the order of the
 * calls.
 */
#include "platform/random.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace platform {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

Random::Random(std::uint64_t seed) : seed_(seed) {
  std::uint64_t x = seed;
  // SplitMix moves x on at each step, so the four words differ even for seed 0. An all-zero state
  // would make Next return 0 for ever.
  for (auto& s : state_) s = SplitMix(x);
}

// xoshiro256**: the same sequence for the same seed on every build.
std::uint64_t Random::Next() {
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

std::int32_t Random::operator()(std::int32_t n) {
  if (n <= 0) return 0;
  const std::uint64_t range = static_cast<std::uint64_t>(n);
  // Rejection keeps the draw exactly uniform.
  const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % range);
  std::uint64_t v;
  // For n = 6, UINT64_MAX % 6 is 3, so limit is UINT64_MAX - 3 and the top four values are drawn
  // again.
  do {
    v = Next();
  } while (v >= limit);
  return static_cast<std::int32_t>(v % range);
}

std::optional<std::uint64_t> ParseSeedValue(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // Parsing must reach the end, or "12x" would pass as 12. A value beyond 64 bits sets ec.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::unique_ptr<Random> RandomFromEnvironment() {
  const char* v = std::getenv("GRAXIANS_SEED");
  if (v == nullptr) {
    std::random_device rd;
    std::uint64_t seed = (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^
                         static_cast<std::uint64_t>(
                             std::chrono::steady_clock::now().time_since_epoch().count());
    return std::make_unique<Random>(seed);
  }
  // A variable that is set but empty counts as unreadable, not as unset.
  auto s = ParseSeedValue(v);
  if (!s) {
    std::fprintf(stderr, "GRAXIANS_SEED: cannot read \"%s\" (expected a whole number)\n", v);
    return nullptr;
  }
  return std::make_unique<Random>(*s);
}

}  // namespace platform
