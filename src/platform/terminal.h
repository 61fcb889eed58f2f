#pragma once
// Drawing the virtual text screen somewhere real: onto a terminal with cursor positioning,
// or as plain text lines for a pipe. Code page 437 is drawn as UTF-8, or as ASCII
// look-alikes where the terminal cannot show UTF-8.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/output.h"
#include "platform/text_screen.h"

namespace platform {

// One code page 437 character as UTF-8 (0 and 255 as blanks), or as one ASCII character.
std::string_view Cp437ToUtf8(unsigned char c);
char Cp437ToAscii(unsigned char c);
// The code page 437 character of a Unicode character typed on a terminal, among 128 to 254
// (the positions below 32 are control codes in a text file, 26 its end; 127 and 255 are
// no letters); nothing for any other.
std::optional<unsigned char> Cp437FromUnicode(std::uint32_t codePoint);

// SGR sequence for a PC attribute, starting with a reset.
std::string AttributeSgr(std::uint8_t attr);

// Writes to a file descriptor, all of it, retrying on EINTR. A failed write loses its bytes
// and is remembered, nothing more: screen output must not end a run.
class FdOutput : public Output {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}
  void Write(std::string_view bytes) override;
  int Error() const override { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

// Whether descriptor fd is a terminal, and whether the locale's character set is UTF-8
// (the locale is taken from the environment on the first call).
bool IsTerminal(int fd);
// Both descriptors write to the same file (as after "2>&1").
bool SameOpenFile(int a, int b);
bool LocaleIsUtf8();
// The terminal's size in rows and columns; false when fd is no terminal.
bool TerminalSize(int fd, int& rows, int& columns);

class ScreenRenderer : public ScreenObserver {
 public:
  // After each write to the screen.
  virtual void Refresh(const TextScreen& screen) = 0;
  // At the end of the program.
  virtual void Finish(const TextScreen& screen) = 0;
};

struct RenderOptions {
  bool colour = true;
  bool utf8 = true;
};

// Keeps the terminal's top-left 80 x 25 cells equal to the screen, sending only changed
// cells; the terminal is cleared on the first refresh. At the end the terminal cursor stands
// where the screen's cursor stands, in the default colours.
class TerminalRenderer : public ScreenRenderer {
 public:
  TerminalRenderer(Output& out, RenderOptions options, int rows = kScreenRows,
                   int columns = kScreenColumns);
  void Refresh(const TextScreen& screen) override;
  void Finish(const TextScreen& screen) override;
  void Bell() override;
  // A full-width window scrolls on the terminal too, so only the new line is sent.
  void Scrolled(const TextScreen& screen, int left, int top, int right, int bottom) override;

 private:
  // Brings the terminal's cells up to the screen's; the bytes to send.
  std::string Diff(const TextScreen& screen);
  Output& out_;
  RenderOptions options_;
  int rows_, columns_;
  bool started_ = false;
  std::array<Cell, kScreenColumns * kScreenRows> shown_{};
  std::array<std::uint32_t, kScreenRows> seen_{};  // row versions already compared
  std::string pending_;
};

// One line per screen line the cursor leaves (its text up to the last non-blank), in
// colour when asked; at the end the line the cursor stands on, when something was drawn
// on it. A text longer than the screen is wide stays one line, as in the log.
class PlainRenderer : public ScreenRenderer {
 public:
  PlainRenderer(Output& out, RenderOptions options) : out_(out), options_(options) {}
  void SetScreen(const TextScreen* screen) { screen_ = screen; }
  void Refresh(const TextScreen& screen) override;
  void Finish(const TextScreen& screen) override;
  void LineDone(int row, bool wrapped) override;
  void BeforeClear() override;
  void Drawn(int row) override;

 private:
  // The row's text and a line end; a wrapped row whole (its last blanks may be the text's),
  // without one, as the text goes on.
  void Emit(int row, bool wrapped = false);
  Output& out_;
  RenderOptions options_;
  const TextScreen* screen_ = nullptr;
  int lastRow_ = 0;     // the row last seen drawn on
  bool dirty_ = false;  // something drawn since the last line end
  bool open_ = false;   // a wrapped row was written: its line end is still due
};

}  // namespace platform
