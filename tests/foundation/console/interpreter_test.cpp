/*
 * Checks how colour numbers become escape text, how the console turns that text into cells,
 * attributes and cursor moves, and how it strips the sequences again. Most tests write a string to
 * a Console and read the outcome back from its TextScreen; the colour codes and StripAnsi are
 * compared as text alone. Table cases start from a fresh console, while longer tests carry one
 * console from step to step, so the order of their writes matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/colours.h"
#include "foundation/console.h"
#include "platform/text_screen.h"

namespace {

using foundation::Console;
using platform::TextScreen;

const std::string E = "\x1b";

// The foreground number is split up: 16 adds 5 for blink, 8 adds 1 for intensity, and the low
// three bits pick the colour, with blue 1 as 34 and red 4 as 31. So 20 = 16 + 4 gives 0;5;31.
TEST(Colours, CodesFollowTheTables) {
  struct Case {
    int fg, bg;
    std::string code;
  } cases[] = {
      {0, 0, E + "[0;30;40m"},    {1, 0, E + "[0;34;40m"},      {9, 0, E + "[0;1;34;40m"},
      {20, 0, E + "[0;5;31;40m"}, {31, 7, E + "[0;1;5;37;47m"}, {6, 1, E + "[0;33;44m"},
      {3, 4, E + "[0;36;41m"},    {14, 6, E + "[0;1;33;43m"},
  };
  for (const Case& c : cases) EXPECT_EQ(base::ColourCode(c.fg, c.bg), c.code) << c.fg;
  EXPECT_EQ(base::ColourCode(31, 7).size(), 14u);
  EXPECT_EQ(base::BlinkLightBlue(), base::ColourCode(25, 0));
  EXPECT_EQ(base::BlinkLightRed(), E + "[0;1;5;31;40m");
  EXPECT_EQ(base::DarkGrey(), E + "[0;1;30;40m");
  EXPECT_EQ(base::SeparatorLine.size(), 79u);
  EXPECT_EQ(base::SeparatorLine.substr(0, 4), "-=-=");
  EXPECT_EQ(base::SeparatorLine.back(), '-');
}

// The attribute after writing `text` onto a light grey screen.
std::uint8_t AttributeAfter(const std::string& text, std::uint8_t start = 0x07) {
  Console console;
  console.Screen().SetAttribute(start);
  console.Write(text);
  return console.Screen().Attribute();
}

// The attribute byte holds blink in 0x80, background in 0x70, intensity in 0x08 and foreground in
// 0x07. Reversing 0x9E cuts the foreground 14 to 6, swaps it with background 1 and keeps blink,
// giving 0xE1. In the last case the 0 discards 44, 1 and 35, so 36 alone leaves 0x03.
TEST(AnsiInterpreter, AttributeRules) {
  struct Case {
    const char* what;
    std::string text;
    std::uint8_t start, attr;
  } cases[] = {
      {"1;30 is dark grey", E + "[1;30m", 0x07, 0x08},
      {"1 then 30 is dark grey", E + "[1m" + E + "[30m", 0x07, 0x08},
      {"0 resets", E + "[0m", 0x9E, 0x07},
      {"empty resets", E + "[m", 0x9E, 0x07},
      {"43 brown background", E + "[43m", 0x07, 0x67},
      {"7 drops intensity then swaps, blink kept", E + "[7m", 0x9E, 0xE1},
      {"yellow on blue reversed is blue on brown", E + "[1;33;44m" + E + "[7m", 0x07, 0x61},
      {"5 blinks", E + "[5m", 0x07, 0x87},
      {"colours keep intensity", E + "[1;31m" + E + "[32m", 0x07, 0x0A},
      {"unknown parameters ignored", E + "[2;39;49;48m", 0x1E, 0x1E},
      {"non-command drops the sequence", E + "[5X", 0x07, 0x07},
      {"left to right", E + "[44;1;35;0;36m", 0x07, 0x03},
  };
  for (const Case& c : cases) EXPECT_EQ(AttributeAfter(c.text, c.start), c.attr) << c.what;
}

struct Pos {
  int x, y;
};

Pos CursorAfter(const std::string& text) {
  Console console;
  console.Write(text);
  return {console.Screen().WhereX(), console.Screen().WhereY()};
}

// Sequences name the row first, Pos the column: ESC[10;75H is {75, 10}. Sideways moves that
// overshoot land in column 1, as 75 + 10 = 85 does, while vertical moves and H stop at the edge.
// Tab stops are the multiples of 8.
TEST(AnsiInterpreter, CursorCommands) {
  const std::string at75 = E + "[10;75H";
  struct Case {
    const char* what;
    std::string text;
    Pos want;
  } cases[] = {
      {"C beyond 80 goes to column 1", at75 + E + "[10C", {1, 10}},
      {"C within the line", at75 + E + "[3C", {78, 10}},
      {"C without a number moves one", at75 + E + "[C", {76, 10}},
      {"D below 1 goes to column 1", E + "[10;5H" + E + "[10D", {1, 10}},
      {"D by zero moves one", E + "[10;5H" + E + "[0D", {4, 10}},
      {"A above the top goes to row 1", E + "[3;4H" + E + "[9A", {4, 1}},
      {"B below the bottom goes to row 25", E + "[3;4H" + E + "[30B", {4, 25}},
      {"H beyond the screen clamps", E + "[99;99H", {80, 25}},
      {"f is H, zeros are ones", E + "[0;0f", {1, 1}},
      {"H with the row only", E + "[7H", {1, 7}},
      {"s and u", E + "[5;6H" + E + "[s" + E + "[20;30H" + E + "[u", {6, 5}},
      {"u before any s leaves the cursor", E + "[5;6H" + E + "[u", {6, 5}},
      {"TAB from column 1 to 8", "\t", {8, 1}},
      {"TAB from column 8 to 16", "1234567\t", {16, 1}},
      {"TAB at column 80 stays", E + "[1;80H\t", {80, 1}},
      {"FF clears and homes", "abc\x0c", {1, 1}},
      {"lone ESC eats the next character", E + "(B", {2, 1}},
      {"CR LF", "ab\r\ncd", {3, 2}},
      {"BS", "abc\b", {3, 1}},
  };
  for (const Case& c : cases) {
    Pos p = CursorAfter(c.text);
    EXPECT_EQ(p.x, c.want.x) << c.what;
    EXPECT_EQ(p.y, c.want.y) << c.what;
  }
}

TEST(AnsiInterpreter, MalformedSequencesNeverStopOutput) {
  Console console;
  console.Write(E + "[5Xok " + E + "(B " + E + "[1;" + E + "[31mred");
  // ESC[5X vanishes; ESC ( is dropped, the B written; ESC[1; ends at the second ESC, which
  // drops that sequence and its own "[31m" is then plain text.
  EXPECT_EQ(console.Screen().RowText(1, 1, 15), "ok B [31mred   ");
  // The first cell holds the o after ESC[5X; had the 5 been applied, it would blink as 0x87.
  EXPECT_EQ(console.Screen().At(1, 1).attr, 0x07);

  // An overlong parameter text is cut, not overflowed.
  Console big;
  // Cutting the stored parameters must not end the sequence early, or leftover digits would be
  // printed and X would not stand in column 1.
  big.Write(E + "[" + std::string(1000, '1') + ";32mX");
  EXPECT_EQ(big.Screen().At(1, 1).ch, 'X');
}

// Both J forms also bring the cursor back from column 6 to 1; K clears from the cursor to the end
// of the line and leaves the cursor in place.
TEST(AnsiInterpreter, EraseCommands) {
  for (const std::string& clear : {E + "[2J", E + "[J"}) {
    Console console;
    console.Write("hello\r\nworld" + clear);
    EXPECT_EQ(console.Screen().RowText(1, 1, 5), "     ");
    EXPECT_EQ(console.Screen().RowText(2, 1, 5), "     ");
    EXPECT_EQ(console.Screen().WhereX(), 1);
  }
  Console console;
  console.Write("abcdefgh" + E + "[1;4H" + E + "[K");
  EXPECT_EQ(console.Screen().RowText(1, 1, 8), "abc     ");
  EXPECT_EQ(console.Screen().WhereX(), 4);
}

TEST(AnsiInterpreter, TextIsDrawnInTheCurrentAttribute) {
  Console console;
  console.Write(base::Yellow() + "Y" + base::ColourCode(4, 1) + "R");
  EXPECT_EQ(console.Screen().At(1, 1).ch, 'Y');
  EXPECT_EQ(console.Screen().At(1, 1).attr, 0x0E);
  EXPECT_EQ(console.Screen().At(2, 1).attr, 0x14);
  console.Write("\xAF");
  EXPECT_EQ(console.Screen().At(3, 1).ch, 0xAF);
}

// 80 x 25 = 2000, and i / 80 gives the rows the letters A to Y. The wrap after column 80 waits for
// the next character; if it came at once, the last Y would already scroll the row of A away.
TEST(TextScreen, FullScreenOf2000CharactersDoesNotScroll) {
  Console console;
  std::string text;
  for (int i = 0; i < 2000; ++i) text += static_cast<char>('A' + (i / 80) % 26);
  console.Write(text);
  const TextScreen& s = console.Screen();
  EXPECT_EQ(s.RowText(1), std::string(80, 'A'));
  EXPECT_EQ(s.RowText(25), std::string(80, 'Y'));
  EXPECT_EQ(s.At(80, 25).ch, 'Y');
  // The next character wraps and scrolls the first line away.
  console.Write("z");
  EXPECT_EQ(s.RowText(1), std::string(80, 'B'));
  EXPECT_EQ(s.At(1, 25).ch, 'z');
}

// Too near the bottom for a window of its own the window stays as it was: a line written
// afterwards is still there to be seen.
TEST(TextScreen, ConfiningNearTheBottomKeepsTheNextLinesInSight) {
  struct Case {
    int top, bottom;  // the window before
    int row;          // the cursor's screen row
    int wantTop, wantBottom;
  };
  const Case cases[] = {
      {1, 25, 19, 19, 23},  // five rows left: confined
      {1, 25, 20, 1, 25},   // four: the full screen stays
      {1, 25, 25, 1, 25},   // below the bottom row
      {7, 23, 23, 7, 23},   // already below the banner, scrolled to its last row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Console console;
    console.Window(1, c.top, 80, c.bottom);
    console.GotoXY(1, c.row - c.top + 1);
    console.ConfineFromCursor(23);
    const TextScreen& s = console.Screen();
    EXPECT_EQ(s.WindowTop(), c.wantTop);
    EXPECT_EQ(s.WindowBottom(), c.wantBottom);
    EXPECT_EQ(s.ScreenY(), c.row);
    // The line end is part of the check: on the last row it scrolls, and in a window only one row
    // high the text would vanish at once.
    console.Write("seen\r\n");
    int shown = 0;
    for (int row = 1; row <= 25; ++row) shown += s.RowText(row, 1, 4) == "seen";
    EXPECT_EQ(shown, 1);
  }
}

TEST(TextScreen, WrapsAtTheRightEdgeAndScrollsInsideItsWindow) {
  Console console;
  console.Write("BANNER\r\n");
  console.ConfineFromCursor(23);  // rows 2..23
  EXPECT_EQ(console.Screen().WindowTop(), 2);
  for (int i = 0; i < 30; ++i) console.Write("line " + std::to_string(i) + "\r\n");
  const TextScreen& s = console.Screen();
  EXPECT_EQ(s.RowText(1, 1, 6), "BANNER");
  EXPECT_EQ(s.RowText(22, 1, 7), "line 29");
  EXPECT_EQ(s.RowText(23, 1, 7), "       ");
  EXPECT_EQ(s.RowText(24, 1, 7), "       ");  // rows 24 and 25 are left alone
  EXPECT_EQ(s.WhereY(), 22);

  // A long line wraps onto the next row at column 80.
  console.FullScreen();
  console.ClearScreen();
  console.Write(std::string(85, 'x'));
  EXPECT_EQ(s.RowText(2, 1, 6), "xxxxx ");
  EXPECT_EQ(s.WhereX(), 6);
  EXPECT_EQ(s.WhereY(), 2);

  // Window coordinates: a position outside the window leaves the cursor.
  console.Window(10, 5, 30, 10);
  // Positions count from the window's corner: column 10 + 4 - 1 = 13, row 5 + 3 - 1 = 7.
  console.Write(E + "[3;4H");
  EXPECT_EQ(s.ScreenX(), 13);
  EXPECT_EQ(s.ScreenY(), 7);
  console.Write(E + "[99;99H");  // clamped to 80,25: outside this window
  EXPECT_EQ(s.WhereX(), 4);
  EXPECT_EQ(s.WhereY(), 3);
}

// The rules differ from the console's. Only ESC [ opens a sequence here, so ESC ( stays in the
// text. A sequence runs through an end character such as m, J, K or CR, or to the end of the text,
// so ESC[5X swallows words that the console would print.
TEST(StripAnsi, RemovesEverySequence) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {E + "[0;1;33;40mHello " + E + "[0;32;40mworld", "Hello world"},
      {"abc " + E + "[12", "abc "},
      {E + "(B" + E + "[2Jx", E + "(Bx"},
      {"a" + E + "[1;2\rb", "ab"},
      {E + "[5Xtext" + E + "[K!", "!"},  // X is no end character: everything up to K goes
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(foundation::StripAnsi(c.in), c.out) << c.in;
}

}  // namespace

namespace {

// Any bytes, also texts taken from damaged host records, keep the cursor on the screen.
TEST(AnsiInterpreter, AnyBytesKeepTheCursorInsideTheWindow) {
  // The fixed seed replays the same bytes on each run. The upper bits are returned because the low
  // bits of such a generator repeat quickly.
  std::uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<unsigned>(state >> 33);
  };
  // About three in four draws come from here, so that real commands form often. The blank before
  // the a also ends the \x07 escape, which would otherwise take the a as a hex digit.
  const std::string alphabet = "\x1b[;0123456789ABCDHJKfmsuX\t\r\n\x0c\x08\x07 a\xAF";
  for (int round = 0; round < 300; ++round) {
    Console console;
    if (round % 2 == 1) console.Window(3, 4, 70, 20);
    std::string text;
    for (int i = 0; i < 400; ++i) {
      text +=
          (next() % 4 == 0) ? static_cast<char>(next() % 256) : alphabet[next() % alphabet.size()];
    }
    console.Write(text);
    const platform::TextScreen& s = console.Screen();
    int width = s.WindowRight() - s.WindowLeft() + 1;
    int height = s.WindowBottom() - s.WindowTop() + 1;
    ASSERT_GE(s.WhereX(), 1);
    // One past the width is valid: after filling the last column the cursor waits there for the
    // next character, at 69 in the 68-column window of the odd rounds.
    ASSERT_LE(s.WhereX(), width + 1);
    ASSERT_GE(s.WhereY(), 1);
    ASSERT_LE(s.WhereY(), height);
  }
}

}  // namespace
