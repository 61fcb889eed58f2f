/*
 * Carries program output to a virtual text screen and from there to the real output.
 * Console::Write feeds each byte to the AnsiInterpreter, which moves the cursor and sets colours
 * on the shared TextScreen, and then asks the renderer, if there is one, to show the new state.
 * Status lines can also go to the run log, and error reports to a second output as plain text. The
 * renderer is chosen once, in the constructor, and after Finish the screen still changes but is no
 * longer drawn.
 */
#include "foundation/console.h"

#include <cstdlib>

#include "platform/terminal.h"

namespace foundation {

namespace {

// Takes the next parameter from the front of the text: a decimal number up to the first
// character that is not part of one; that character and everything before it go.
int NextParameter(std::string& params) {
  std::size_t i = 0;
  int value = 0;
  bool overflow = false;
  while (i < params.size() && params[i] >= '0' && params[i] <= '9') {
    // Stops a long run of digits from overflowing int. A value of 100000 can still grow to 1000009
    // at most; the next digit after a value above 100000 sets the flag, and the result is then
    // 100000.
    if (value > 100000) overflow = true;
    if (!overflow) value = value * 10 + (params[i] - '0');
    ++i;
  }
  if (i < params.size()) {
    // Drops the separator too: "12;40" returns 12 and leaves "40" for the next call.
    params.erase(0, i + 1);
  } else {
    params.clear();
  }
  return overflow ? 100000 : value;
}

// A cursor parameter that is missing or 0 counts as 1.
int OrOne(int n) {
  return n == 0 ? 1 : n;
}

// ANSI colour digit to PC colour number.
constexpr std::uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// The state and the collected parameters live in the object, so a control sequence may be split
// over several writes.
void AnsiInterpreter::Feed(unsigned char c) {
  switch (state_) {
    case 0:
      if (c == 27) {
        state_ = 1;
      } else if (c == 9) {
        // Rounds down to a multiple of 8 and adds 8: column 1 goes to 8, and column 8 goes to 16.
        int target = (screen_.WhereX() & ~7) + 8;
        screen_.GotoXY(target, screen_.WhereY());
      } else if (c == 12) {
        screen_.ClrScr();
      } else if (screen_.ScreenX() == platform::kScreenColumns &&
                 screen_.ScreenY() == platform::kScreenRows) {
        screen_.PutWithoutScroll(c);
      } else {
        screen_.Put(c);
      }
      return;
    case 1:
      if (c == '[') {
        state_ = 2;
        params_.clear();
      } else {
        // An ESC followed by anything but "[" is dropped together with that character, whereas
        // StripAnsi leaves both in its text.
        state_ = 0;
      }
      return;
    default:
      if ((c >= '0' && c <= '9') || c == ';') {
        // Limits the memory a sequence can take. Parameter characters beyond 255 are ignored, but
        // the sequence still runs on to its command byte.
        if (params_.size() < 255) params_ += static_cast<char>(c);
        return;
      }
      Execute(static_cast<char>(c));
      state_ = 0;
      params_.clear();
      return;
  }
}

void AnsiInterpreter::Execute(char command) {
  int x = screen_.WhereX();
  int y = screen_.WhereY();
  switch (command) {
    case 'A': {
      int n = OrOne(NextParameter(params_));
      screen_.GotoXY(x, y - n > 0 ? y - n : 1);
      break;
    }
    case 'B': {
      int n = OrOne(NextParameter(params_));
      screen_.GotoXY(x, y + n > platform::kScreenRows ? platform::kScreenRows : y + n);
      break;
    }
    case 'C': {
      int n = OrOne(NextParameter(params_));
      screen_.GotoXY(x + n > platform::kScreenColumns ? 1 : x + n, y);
      break;
    }
    case 'D': {
      int n = OrOne(NextParameter(params_));
      screen_.GotoXY(x - n > 0 ? x - n : 1, y);
      break;
    }
    case 'H':
    case 'f': {
      // The sequence names the row first and GotoXY takes the column first: "12;40H" goes to
      // column 40 of row 12. Without parameters the target is 1, 1.
      int row = OrOne(NextParameter(params_));
      int column = OrOne(NextParameter(params_));
      if (column > platform::kScreenColumns) column = platform::kScreenColumns;
      if (row > platform::kScreenRows) row = platform::kScreenRows;
      screen_.GotoXY(column, row);
      break;
    }
    case 'J':
      screen_.ClrScr();
      break;
    case 'K':
      screen_.ClrEol();
      break;
    case 's':
      savedX_ = x;
      savedY_ = y;
      break;
    case 'u':
      screen_.GotoXY(savedX_, savedY_);
      break;
    case 'm': {
      // A sequence without parameters means a reset, but the loop below would not run at all on an
      // empty text.
      if (params_.empty()) params_.assign(1, '0');  // assign(): g++ 12 -O2 warns falsely on = "0"
      std::uint8_t attr = screen_.Attribute();
      while (!params_.empty()) {
        int p = NextParameter(params_);
        if (p == 0) {
          attr = platform::kDefaultAttribute;
        } else if (p == 1) {
          attr |= 0x08;
        } else if (p == 5) {
          attr |= 0x80;
        } else if (p == 7) {
          // Swaps the two colours. From 0x1E the bright bit goes first, giving 0x16; foreground 6
          // and background 1 then change places, giving 0x61. Blinking is kept.
          attr &= ~0x08;
          std::uint8_t fg = attr & 0x07;
          std::uint8_t bg = (attr >> 4) & 0x07;
          attr = static_cast<std::uint8_t>((attr & 0x88) | (fg << 4) | bg);
        } else if (p >= 30 && p <= 37) {
          // Replaces only the three colour bits, so brightness, background and blinking stay.
          // Parameter 31 picks entry 1 of the table, which is 4, and turns 0x07 into 0x04.
          attr = static_cast<std::uint8_t>((attr & 0xF8) | kPcColour[p - 30]);
        } else if (p >= 40 && p <= 47) {
          attr = static_cast<std::uint8_t>((attr & 0x8F) | (kPcColour[p - 40] << 4));
        }
      }
      screen_.SetAttribute(attr);
      break;
    }
    default:
      break;  // no command: the sequence is dropped
  }
}

std::string StripAnsi(std::string_view text) {
  // The characters that end a sequence here. A carriage return is among them, so an unfinished
  // sequence removes no more than the text up to and including it; with no such character left,
  // the rest of the text goes.
  static constexpr std::string_view kEnds = "JDCABHmfsuK\r";
  std::string s(text);
  for (;;) {
    std::size_t pos = s.find("\x1b[");
    if (pos == std::string::npos) return s;
    s.erase(pos, 2);
    std::size_t end = s.find_first_of(kEnds, pos);
    if (end == std::string::npos) {
      s.erase(pos);
    } else {
      s.erase(pos, end - pos + 1);
    }
  }
}

bool WantColour(ColourChoice choice, bool terminal, const char* noColour) {
  switch (choice) {
    case ColourChoice::Always:
      return true;
    case ColourChoice::Never:
      return false;
    default:
      return terminal && (noColour == nullptr || *noColour == '\0');
  }
}

Console::Console() = default;

Console::Console(platform::Output& sink, ConsoleOptions options) {
  platform::RenderOptions render{options.colour, options.utf8};
  if (options.mode == ConsoleMode::Terminal) {
    renderer_ =
        std::make_unique<platform::TerminalRenderer>(sink, render, options.rows, options.columns);
  } else if (options.mode == ConsoleMode::Plain) {
    auto plain = std::make_unique<platform::PlainRenderer>(sink, render);
    plain->SetScreen(&screen_);
    renderer_ = std::move(plain);
  }
  if (renderer_) screen_.SetObserver(renderer_.get());
}

Console::~Console() {
  // The renderer and an owned sink still exist while this body runs; members are destroyed after
  // it, the sinks before the renderer.
  Finish();
}

std::unique_ptr<Console> Console::ForStdout(ColourChoice choice) {
  bool terminal = platform::IsTerminal(1);
  bool colour = WantColour(choice, terminal, std::getenv("NO_COLOR"));
  ConsoleOptions options{terminal ? ConsoleMode::Terminal : ConsoleMode::Plain, colour,
                         platform::LocaleIsUtf8()};
  if (terminal) platform::TerminalSize(1, options.rows, options.columns);
  auto sink = std::make_unique<platform::FdOutput>(1);
  auto console = std::make_unique<Console>(*sink, options);
  // The renderer already refers to this sink. Moving the pointer hands over ownership without
  // moving the object, so that reference stays valid.
  console->ownedSink_ = std::move(sink);
  if (!terminal && !platform::SameOpenFile(1, 2)) {
    console->ownedErrorSink_ = std::make_unique<platform::FdOutput>(2);
    console->CopyErrorReportsTo(console->ownedErrorSink_.get());
  }
  return console;
}

void Console::Refresh() {
  if (renderer_ && !finished_) renderer_->Refresh(screen_);
}

void Console::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  for (unsigned char c : bytes) interpreter_.Feed(c);
  Refresh();
  // The marker is looked for in the bytes of this one call, so it must arrive whole in a single
  // write.
  if (errorCopy_ != nullptr && bytes.find("**ERROR**") != std::string_view::npos) {
    std::string plain;
    for (const char c : StripAnsi(bytes)) {
      if (c != '\r') plain += c;
    }
    errorCopy_->Write(plain);
  }
}

void Console::ConsoleWriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void Console::WriteStatus(std::string_view text, bool newline, bool toLog) {
  if (newline) {
    ConsoleWriteLn(text);
  } else {
    ConsoleWrite(text);
  }
  if (toLog) log_.Write(text, newline);
}

void Console::ClearScreen() {
  screen_.ClrScr();
  Refresh();
}

void Console::Window(int left, int top, int right, int bottom) {
  screen_.Window(left, top, right, bottom);
  Refresh();
}

void Console::ConfineFromCursor(int bottom) {
  // A window of a few rows shows nothing of what scrolls through it, and one of a single row
  // not even its last line: that close to the bottom the window stays as it is.
  const int row = screen_.ScreenY();
  // With bottom 23, row 19 leaves exactly 5 rows and is confined; row 20 leaves 4 and changes
  // nothing.
  if (bottom - row + 1 < kMinConfinedRows) return;
  Window(1, row, platform::kScreenColumns, bottom);
}

void Console::GotoXY(int column, int row) {
  screen_.GotoXY(column, row);
  Refresh();
}

void Console::SetTextColour(int colour) {
  // Bit 4 of the colour becomes the attribute's blink bit. Colour 20 is 4 plus blinking: on
  // background 1 the attribute becomes 0x94.
  std::uint8_t blink = (colour & 0x10) != 0 ? 0x80 : 0;
  screen_.SetAttribute(
      static_cast<std::uint8_t>((screen_.Attribute() & 0x70) | (colour & 0x0F) | blink));
}

void Console::Finish() {
  if (finished_) return;
  // Makes a second call do nothing, as when an explicit call is followed by the destructor, and
  // stops Refresh from drawing over the restored terminal.
  finished_ = true;
  if (renderer_) renderer_->Finish(screen_);
}

}  // namespace foundation
