#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

// The one random source of a program: Random(n) is uniform over 0..n-1.
class Random {
 public:
  explicit Random(std::uint64_t seed);
  // 0 when n <= 0.
  std::int32_t operator()(std::int32_t n);
  std::uint64_t Seed() const { return seed_; }

 private:
  std::uint64_t Next();
  std::uint64_t seed_;
  std::uint64_t state_[4];
};

// A decimal unsigned 64-bit number; nullopt otherwise.
std::optional<std::uint64_t> ParseSeedValue(std::string_view text);

// GRAXIANS_SEED when set, else a fresh seed. An unreadable value is reported on stderr and
// yields nullptr.
std::unique_ptr<Random> RandomFromEnvironment();

}  // namespace platform
