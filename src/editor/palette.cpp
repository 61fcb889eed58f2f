#include "editor/palette.h"

namespace editor {

CursesColour ToCurses(int pc, int colours) {
  // PC order blue-green-cyan-red... against curses red-green-yellow-blue...
  static constexpr short kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  pc &= 15;
  const short base = kMap[pc & 7];
  if (pc < 8) return {base, false};
  if (colours >= 16) return {static_cast<short>(base + 8), false};
  return {base, true};
}

std::string Cp437Utf8(unsigned char c) {
  if (c >= 32 && c < 127) return std::string(1, static_cast<char>(c));
  switch (c) {
    case 175:
      return "\u00BB";  // »
    case 176:
      return "\u2591";
    case 177:
      return "\u2592";
    case 178:
      return "\u2593";  // ▓
    case 219:
      return "\u2588";
    case 250:
      return "\u00B7";  // ·
    case 251:
      return "\u221A";  // √
    case 254:
      return "\u25A0";
    default:
      return "?";
  }
}

}  // namespace editor
