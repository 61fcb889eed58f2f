/*
 * Translates PC colour numbers and code page 437 characters into forms a curses terminal can show.
 */
#include "editor/palette.h"

#include "platform/terminal.h"

namespace editor {

CursesColour ToCurses(int pc, int colours) {
  // PC order blue-green-cyan-red... against curses red-green-yellow-blue...
  static constexpr short kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  pc &= 15;
  const short base = kMap[pc & 7];
  if (pc < 8) return {base, false};
  // Light red is 12: 12 & 7 = 4 maps to 1, giving colour 9 here, or 1 in bold below.
  if (colours >= 16) return {static_cast<short>(base + 8), false};
  return {base, true};
}

std::string Cp437Utf8(unsigned char c) {
  return std::string(platform::Cp437ToUtf8(c));
}

}  // namespace editor
