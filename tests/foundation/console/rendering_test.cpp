/*
 * Feeds status texts to a Console and compares the bytes that reach its StringOutput. In plain
 * mode these are finished text lines; in terminal mode they are cursor, colour and scroll
 * sequences, and longer output is replayed through Vt so that its cells can be compared. Where
 * pending text matters, the console is ended, by scope or by Finish(), before the sink is read.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "base/colours.h"
#include "foundation/console.h"
#include "platform/terminal.h"

namespace {

using foundation::Console;
using foundation::ConsoleMode;

const std::string E = "\x1b";

TEST(PlainRendering, OneLinePerFinishedScreenLine) {
  platform::StringOutput sink;
  {
    Console console(sink, {ConsoleMode::Plain, false, true});
    console.WriteStatus("early line", true, false);
    console.ClearScreen();
    console.WriteStatus(base::LightBlue() + base::SeparatorLine, true, false);
    console.WriteStatus("", true, false);
    // Without a line end the text stays pending. ESC[1D steps back over the digit, so 1 is
    // overwritten by 2 and then by 3, and one line ending in 3 comes out.
    console.WriteStatus(base::Green() + "\xAF Counting: 1", false, false);
    console.WriteStatus(E + "[1D2", false, false);  // a counter updated in place
    console.WriteStatus(E + "[1D3", true, false);
    console.WriteStatus("  \xAF last line without end", false, false);
  }  // the console's end writes the pending line
  EXPECT_EQ(sink.Text(), "early line\n" + base::SeparatorLine + "\n\n\xC2\xBB Counting: 3\n" +
                             "  \xC2\xBB last line without end\n");
}

// A pipe or cron gets a status line whole, as the log has it, however wide the screen is.
TEST(PlainRendering, ALineWiderThanTheScreenStaysOneLine) {
  // The prefix is 19 characters and the x's are 61, so the last x is in column 80 and the blank
  // before Blast starts the next screen row, where joining the rows must keep it.
  const std::string wide = "[293] Sector Level " + std::string(61, 'x') + " Blast  ends";
  const std::string full(80, '=');
  const std::string edge = std::string(79, '-') + " y";  // a blank in the 80th column
  platform::StringOutput sink;
  {
    Console console(sink, {ConsoleMode::Plain, false, true});
    console.WriteStatus(wide, true, false);
    console.WriteStatus(full, true, false);
    console.WriteStatus(edge, true, false);
    console.WriteStatus(full, false, false);
  }
  EXPECT_EQ(sink.Text(), wide + "\n" + full + "\n" + edge + "\n" + full + "\n");
}

TEST(PlainRendering, ColourOnlyWhenAskedAndAsciiWithoutUtf8) {
  platform::StringOutput sink;
  // The options are mode, colour and UTF-8. With UTF-8 off 0xAF comes out as >, and grey comes out
  // as the reset ESC[0m instead of a colour of its own.
  Console console(sink, {ConsoleMode::Plain, true, false});
  console.WriteStatus(base::Yellow() + "\xAF Y" + base::Grey() + " g", true, false);
  EXPECT_EQ(sink.Text(), E + "[0;93m> Y" + E + "[0m g\n");
}

TEST(ColourChoice, NoColorAndTheSwitch) {
  using foundation::ColourChoice;
  using foundation::WantColour;
  EXPECT_TRUE(WantColour(ColourChoice::Auto, true, nullptr));
  EXPECT_TRUE(WantColour(ColourChoice::Auto, true, ""));
  EXPECT_FALSE(WantColour(ColourChoice::Auto, true, "1"));
  EXPECT_FALSE(WantColour(ColourChoice::Auto, false, nullptr));
  EXPECT_TRUE(WantColour(ColourChoice::Always, false, "1"));
  EXPECT_FALSE(WantColour(ColourChoice::Never, true, nullptr));
}

TEST(Cp437, MarkerAndBoxCharacters) {
  EXPECT_EQ(platform::Cp437ToUtf8(0xAF), "\xC2\xBB");
  EXPECT_EQ(platform::Cp437ToUtf8(0xC4), "\xE2\x94\x80");
  EXPECT_EQ(platform::Cp437ToUtf8(0x84), "\xC3\xA4");
  EXPECT_EQ(platform::Cp437ToUtf8('A'), "A");
  EXPECT_EQ(platform::Cp437ToUtf8(0), " ");
  EXPECT_EQ(platform::Cp437ToAscii(0xAF), '>');
  EXPECT_EQ(platform::Cp437ToAscii(0xB3), '|');
  EXPECT_EQ(platform::Cp437ToAscii(0x84), 'a');
}

// A minimal VT100 of its own: what a terminal shows after the renderer's bytes (ASCII; cursor
// position, erase display, scroll region, line feed, SGR ignored).
struct Vt {
  explicit Vt(const std::string& bytes, int rows = 25, int columns = 80)
      : rows(rows), columns(columns), cells(rows, std::string(columns, ' ')), bottom(rows) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      char c = bytes[i];
      if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t j = i + 2;
        std::string params;
        while (j < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';')) {
          params += bytes[j++];
        }
        // j stands on the command letter here. If the bytes end inside a sequence, bytes[size()]
        // is the null character, which Command ignores.
        Command(bytes[j], params);
        i = j;
      } else if (c == '\n') {
        if (y == bottom) {
          // The erase shortens the vector by one, so inserting at bottom - 1 puts a blank row at
          // the region's last place. With top 2 and bottom 23, index 1 goes and index 22 becomes
          // blank, while rows 1, 24 and 25 stay.
          cells.erase(cells.begin() + (top - 1));
          cells.insert(cells.begin() + (bottom - 1), std::string(columns, ' '));
        } else if (y < rows) {
          ++y;
        }
      } else if (c == '\r') {
        x = 1;
      } else if (c != '\a') {
        // x may reach columns + 1; text from there on is dropped, not wrapped.
        if (x <= columns) cells[y - 1][x - 1] = c;
        if (x <= columns) ++x;
      }
    }
  }
  void Command(char command, const std::string& params) {
    int a = 0, b = 0;
    // Parameters left out stay 0, which H and r read as their defaults.
    std::sscanf(params.c_str(), "%d;%d", &a, &b);
    if (command == 'H') {
      y = a == 0 ? 1 : a;
      x = b == 0 ? 1 : b;
    } else if (command == 'J') {
      for (auto& row : cells) row.assign(columns, ' ');
    } else if (command == 'r') {
      top = a == 0 ? 1 : a;
      bottom = b == 0 ? rows : b;
      x = y = 1;
    }
  }
  int rows, columns;
  std::vector<std::string> cells;
  int top = 1, bottom;
  int x = 1, y = 1;
};

TEST(TerminalRendering, TerminalShowsTheScreenAfterScrollingAndErasing) {
  platform::StringOutput sink;
  Console console(sink, {ConsoleMode::Terminal, false, false});
  console.ClearScreen();
  console.WriteStatus("BANNER \xAF top", true, false);
  // The banner leaves the cursor on row 2, so the window is rows 2 to 23. After 40 finished lines
  // the cursor is on row 23 and status 39 on row 22, which is cells[21].
  console.ConfineFromCursor(23);
  for (int i = 0; i < 40; ++i) console.WriteStatus("status " + std::to_string(i), true, false);
  console.WriteStatus("count 10", false, false);
  console.WriteStatus(E + "[2D99" + E + "[K", false, false);
  console.FullScreen();
  console.GotoXY(1, 24);
  console.Finish();
  Vt shown(sink.Text());
  for (int row = 1; row <= 25; ++row) {
    std::string want = console.Screen().RowText(row);
    for (char& ch : want) ch = platform::Cp437ToAscii(static_cast<unsigned char>(ch));
    EXPECT_EQ(shown.cells[row - 1], want) << row;
  }
  EXPECT_EQ(shown.cells[0].substr(0, 12), "BANNER > top");
  EXPECT_EQ(shown.cells[21].substr(0, 9), "status 39");
  EXPECT_EQ(shown.cells[22].substr(0, 9), "count 99 ");
  // The cursor ends where the program left it, in the default colours.
  EXPECT_EQ(shown.x, 1);
  EXPECT_EQ(shown.y, 24);
  // Scrolling moved the terminal's region instead of redrawing it: far fewer bytes than
  // 40 redraws of the window.
  EXPECT_LT(sink.Text().size(), 40u * 400u);
  EXPECT_EQ(sink.Text().substr(sink.Text().size() - 4), E + "[0m");
}

TEST(TerminalRendering, SendsOnlyWhatChanged) {
  platform::StringOutput sink;
  Console console(sink, {ConsoleMode::Terminal, true, true});
  console.Write(base::LightRed() + "abc");
  // Forget the first drawing, so that the text below is the bare difference: b in column 2 becomes
  // X, then the cursor is put in column 3.
  sink.Clear();
  console.Write(E + "[1;2H" + base::LightRed() + "X");
  EXPECT_EQ(sink.Text(), E + "[1;2H" + E + "[0;91mX" + E + "[0m" + E + "[1;3H");
}

TEST(TerminalRendering, SmallTerminalIsClipped) {
  platform::StringOutput sink;
  foundation::ConsoleOptions options{ConsoleMode::Terminal, false, false};
  options.rows = 10;
  options.columns = 40;
  Console console(sink, options);
  // The 80 a's fill one row of the console's wider screen. The 40-column terminal shows the first
  // half and keeps row 2 blank; row 20 lies below its 10 rows, so low is not sent.
  console.Write(std::string(80, 'a') + E + "[20;1Hlow");
  EXPECT_EQ(sink.Text().find("low"), std::string::npos);
  Vt shown(sink.Text(), 10, 40);
  EXPECT_EQ(shown.cells[0], std::string(40, 'a'));
  EXPECT_EQ(shown.cells[1], std::string(40, ' '));
}

}  // namespace
