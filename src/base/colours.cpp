/*
 * Turns PC colour numbers into ANSI escape sequences; the named helpers are fixed calls of
 * ColourCode on background 0.
 */
#include "base/colours.h"

namespace base {

namespace {

// PC colour number (0..7) to ANSI colour digit.
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

std::string ColourCode(int fg, int bg) {
  // The second modulo keeps a negative number inside the tables: -1 becomes 31.
  fg = ((fg % 32) + 32) % 32;
  bg = ((bg % 8) + 8) % 8;
  // The leading 0 resets earlier attributes, so bold or blink does not carry over from the
  // previous colour.
  std::string s = "\x1b[0;";
  static constexpr const char* kIntensity[4] = {"", "1;", "5;", "1;5;"};
  // 25 splits into intensity 3 ("1;5;") and hue 1 (digit 4), giving ESC "[0;1;5;34;40m" on
  // background 0.
  s += kIntensity[fg / 8];
  s += '3';
  s += kAnsiDigit[fg % 8];
  s += ";4";
  s += kAnsiDigit[bg];
  s += 'm';
  return s;
}

std::string Green() {
  return ColourCode(2, 0);
}
std::string Red() {
  return ColourCode(4, 0);
}
std::string Magenta() {
  return ColourCode(5, 0);
}
std::string Grey() {
  return ColourCode(7, 0);
}
std::string DarkGrey() {
  return ColourCode(8, 0);
}
std::string LightBlue() {
  return ColourCode(9, 0);
}
std::string BlinkLightBlue() {
  return ColourCode(25, 0);
}
std::string LightGreen() {
  return ColourCode(10, 0);
}
std::string LightCyan() {
  return ColourCode(11, 0);
}
std::string LightRed() {
  return ColourCode(12, 0);
}
std::string BlinkLightRed() {
  return ColourCode(28, 0);
}
std::string LightMagenta() {
  return ColourCode(13, 0);
}
std::string Yellow() {
  return ColourCode(14, 0);
}
std::string White() {
  return ColourCode(15, 0);
}

}  // namespace base
