#include "platform/country.h"

namespace platform {

namespace {

// Characters 128 to 255 as the country case-mapping routine returns them for code page 437:
// accented small letters with a capital of their own map to it, the others to the plain
// capital letter; everything from 0xA6 on is left alone.
constexpr std::array<std::uint8_t, 38> kUpper128 = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80,  // 80-87
    0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F,  // 88-8F
    0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55,  // 90-97
    0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 98-9F
    0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,              // A0-A5
};

CountryInfo MakeStandIn() {
  CountryInfo info;
  info.dateOrder = kMonthDayYear;
  info.dateSeparator = '/';
  info.timeSeparator = ':';
  info.decimalSeparator = '.';
  info.thousandsSeparator = ',';
  for (int c = 0; c < 256; ++c) {
    std::uint8_t u = static_cast<std::uint8_t>(c);
    if (c >= 'a' && c <= 'z') u = static_cast<std::uint8_t>(c - 'a' + 'A');
    if (c >= 0x80 && c < 0x80 + static_cast<int>(kUpper128.size())) u = kUpper128[c - 0x80];
    info.upcase[c] = u;
  }
  return info;
}

}  // namespace

const CountryInfo& Country() {
  static const CountryInfo info = MakeStandIn();
  return info;
}

char UpcaseTableChar(char c) {
  return static_cast<char>(Country().upcase[static_cast<std::uint8_t>(c)]);
}

std::string UpcaseText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpcaseTableChar(c);
  return out;
}

}  // namespace platform
