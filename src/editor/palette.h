#pragma once
// PC text colours and characters on a curses terminal.
#include <string>

namespace editor {

// PC colour numbers.
enum PcColour {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

struct CursesColour {
  short index;  // curses colour number
  bool bold;    // the bright half of the PC colours on a terminal with only eight
};

// A PC colour on a terminal with `colours` colours: eight-colour terminals show the bright
// colours as the dark ones in bold.
CursesColour ToCurses(int pc, int colours);

// How a code page 437 character is drawn: its UTF-8 form on a UTF-8 terminal; otherwise the
// character itself when it is plain ASCII, or an empty string (the caller uses a line-drawing
// stand-in or a plain substitute).
std::string Cp437Utf8(unsigned char c);

}  // namespace editor
