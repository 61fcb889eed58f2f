#include "host/codec.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "host/records.h"

namespace host {
namespace {

using Bytes6 = std::array<std::uint8_t, 6>;

TEST(Real48, KnownValuesBothWays) {
  struct Case {
    double value;
    Bytes6 bytes;
  };
  const Case cases[] = {
      {100000.0, {0x91, 0x00, 0x00, 0x00, 0x50, 0x43}}, {1.3, {0x81, 0x66, 0x66, 0x66, 0x66, 0x26}},
      {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},      {0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {-2.0, {0x82, 0x00, 0x00, 0x00, 0x00, 0x80}},     {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Real48::FromDouble(c.value).bytes, c.bytes) << c.value;
    EXPECT_EQ(Real48{c.bytes}.ToDouble(), Real48::FromDouble(c.value).ToDouble()) << c.value;
  }
  const Real48 hundredThousand{{0x91, 0x00, 0x00, 0x00, 0x50, 0x43}};
  EXPECT_EQ(hundredThousand.ToDouble(), 100000.0);
  // 1.3 is the nearest 6-byte value, within half a unit of the 39-bit fraction.
  const Real48 oneThree{{0x81, 0x66, 0x66, 0x66, 0x66, 0x26}};
  EXPECT_NEAR(oneThree.ToDouble(), 1.3, std::ldexp(1.0, -40));
}

TEST(Real48, RoundsHalfToEvenFraction) {
  const double unit = std::ldexp(1.0, -39);  // one step of the fraction at exponent 0
  // Exactly half way between fraction 0 and 1: stays 0; between 1 and 2: goes to 2.
  EXPECT_EQ(Real48::FromDouble(1.0 + unit / 2).bytes[1], 0);
  EXPECT_EQ(Real48::FromDouble(1.0 + 3 * unit / 2).bytes[1], 2);
  // Just above half rounds up.
  EXPECT_EQ(Real48::FromDouble(1.0 + unit / 2 + unit / 8).bytes[1], 1);
  // A carry out of the fraction raises the exponent.
  EXPECT_EQ(Real48::FromDouble(2.0 - unit / 4).bytes, (Bytes6{0x82, 0, 0, 0, 0, 0}));
}

TEST(Real48, ValuesOutsideTheFormatAreDefined) {
  EXPECT_EQ(Real48::FromDouble(std::nan("")).bytes, Bytes6{});
  EXPECT_EQ(Real48::FromDouble(1e300).bytes, (Bytes6{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
  EXPECT_EQ(Real48::FromDouble(-HUGE_VAL).bytes, (Bytes6{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Real48::FromDouble(1e-300).bytes, Bytes6{});
  // Exponent byte 0 is the value 0 whatever the other bytes hold.
  const Real48 zeroExponent{{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}};
  EXPECT_EQ(zeroExponent.ToDouble(), 0.0);
}

TEST(Real48, RandomValuesSurviveWithinHalfAUnit) {
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> mant(-2.0, 2.0);
  std::uniform_int_distribution<int> exp(-100, 100);
  for (int i = 0; i < 5000; ++i) {
    const double x = std::ldexp(mant(gen), exp(gen));
    if (x == 0.0) continue;
    const double back = Real48::FromDouble(x).ToDouble();
    EXPECT_LE(std::fabs(back - x), std::fabs(x) * std::ldexp(1.0, -40)) << x;
    // A value that is already a 6-byte value converts to the same bytes.
    EXPECT_EQ(Real48::FromDouble(back), Real48::FromDouble(x));
  }
}

TEST(PString, ReadsSetsAndKeepsOldCharacters) {
  PString<5> s;
  s.Set("HELLO WORLD");  // cut to 5
  EXPECT_EQ(s.length, 5);
  EXPECT_EQ(s.Get(), "HELLO");
  s.Set("AB");
  EXPECT_EQ(s.Get(), "AB");
  EXPECT_EQ(std::string(s.chars.data(), 5), "ABLLO");  // old bytes stay behind
  s.Clear();
  EXPECT_TRUE(s.Empty());
  EXPECT_EQ(s.Get(), "");
  EXPECT_EQ(std::string(s.chars.data(), 5), "ABLLO");
  s.length = 200;  // a damaged length byte reads as the capacity
  EXPECT_EQ(s.Get(), "ABLLO");
  // A view of its own characters.
  s.Set("ABCDE");
  s.Set(std::string_view(s.chars.data() + 1, 3));
  EXPECT_EQ(s.Get(), "BCD");
  // Code page 437 bytes pass through.
  s.Set("\xAF\x84");
  EXPECT_EQ(s.Get(), "\xAF\x84");
}

TEST(Codec, DoublesKeepEveryBitPattern) {
  // Signalling and quiet NaNs with payloads, negative zero, infinities, denormals.
  const std::uint64_t patterns[] = {
      0x7FF0000000000001ull, 0x7FF4000000000123ull, 0xFFF8DEADBEEF0001ull, 0x8000000000000000ull,
      0x7FF0000000000000ull, 0x0000000000000001ull, 0x411E848000000000ull};
  for (std::uint64_t bits : patterns) {
    std::array<std::uint8_t, PlanetRecord::kSize> raw{};
    for (int i = 0; i < 8; ++i) raw[130 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    const PlanetRecord p = PlanetRecord::Decode(raw);
    const PlanetRecord copy = p;  // copies travel through the struct unchanged too
    std::array<std::uint8_t, PlanetRecord::kSize> out{};
    copy.Encode(out);
    EXPECT_EQ(out, raw) << std::hex << bits;
    EXPECT_EQ(copy, p);  // equality is by bytes, so a NaN record equals its copy
  }
}

}  // namespace
}  // namespace host
