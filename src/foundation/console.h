#pragma once
// The engine programs' console: texts with ANSI colour sequences go through the interpreter
// onto a virtual 80 x 25 text screen, which is drawn on the real terminal (or written as
// plain lines when there is none); status lines may also go to the run log.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/colours.h"
#include "base/markup.h"
#include "foundation/run_log.h"
#include "platform/output.h"
#include "platform/text_screen.h"

namespace platform {
class ScreenRenderer;
}

namespace foundation {

// The ANSI interpreter: one character at a time, driving a text screen.
class AnsiInterpreter {
 public:
  explicit AnsiInterpreter(platform::TextScreen& screen) : screen_(screen) {}
  void Feed(unsigned char c);
  int State() const { return state_; }

 private:
  void Execute(char command);
  platform::TextScreen& screen_;
  int state_ = 0;  // 0 normal, 1 after ESC, 2 inside a control sequence
  std::string params_;
  // Nothing saved yet: 0, 0 lies outside every window, so a restore leaves the cursor.
  int savedX_ = 0, savedY_ = 0;
};

// The text with every control sequence removed; a lone ESC not followed by "[" stays.
std::string StripAnsi(std::string_view text);

enum class ColourChoice { Auto, Always, Never };

// Auto: colour on a terminal unless NO_COLOR is set to something non-empty.
bool WantColour(ColourChoice choice, bool terminal, const char* noColour);

enum class ConsoleMode {
  Screen,    // the virtual screen only (tests, programs without a screen)
  Terminal,  // drawn on a terminal with cursor positioning
  Plain,     // one plain text line per finished screen line (pipes, cron)
};

struct ConsoleOptions {
  ConsoleMode mode = ConsoleMode::Screen;
  bool colour = false;               // SGR colours in the rendering
  bool utf8 = true;                  // code page 437 drawn as UTF-8, else as ASCII look-alikes
  int rows = platform::kScreenRows;  // the terminal's size (Terminal mode)
  int columns = platform::kScreenColumns;
};

class Console : public platform::Output {
 public:
  // Screen only.
  Console();
  // Rendered onto `sink`, which must outlive the console.
  Console(platform::Output& sink, ConsoleOptions options);
  ~Console() override;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // For the process's stdout: Terminal when it is a terminal, Plain otherwise; colour by
  // `choice` (Auto: a terminal and NO_COLOR unset or empty); UTF-8 by the locale. Plain, the
  // error reports go to stderr too, unless it is the same file.
  static std::unique_ptr<Console> ForStdout(ColourChoice choice);

  // ConsoleWrite: every byte through the interpreter.
  void Write(std::string_view bytes) override;
  // An error report (a text holding "**ERROR**") written to the console goes to `sink` as
  // well, as plain lines; nullptr: nowhere else.
  void CopyErrorReportsTo(platform::Output* sink) { errorCopy_ = sink; }
  void ConsoleWrite(std::string_view text) { Write(text); }
  void ConsoleWriteLn(std::string_view text);

  // The status-line writer: the screen, and the log when toLog and the log is open.
  void WriteStatus(std::string_view text, bool newline, bool toLog);
  // Status lines in colour markup (base/markup.h): on the screen and in the log; on the screen
  // only; and the start of a line that a later call ends, on both.
  template <class... Args>
  void Status(base::Markup<Args...> format, const Args&... args) {
    WriteStatus(base::Paint(format, args...), true, true);
  }
  template <class... Args>
  void ScreenStatus(base::Markup<Args...> format, const Args&... args) {
    WriteStatus(base::Paint(format, args...), true, false);
  }
  template <class... Args>
  void StatusPart(base::Markup<Args...> format, const Args&... args) {
    WriteStatus(base::Paint(format, args...), false, true);
  }

  // The run log of this program.
  RunLog& Log() { return log_; }
  void WriteLog(std::string_view text, bool newline) { log_.Write(text, newline); }
  bool OpenLog(const std::filesystem::path& path, bool startNew, std::string_view dateText,
               std::string_view timeText) {
    return log_.Open(path, startNew, dateText, timeText);
  }
  void CloseLog() { log_.Close(); }
  bool LogOpen() const { return log_.IsOpen(); }

  // Screen control.
  platform::TextScreen& Screen() { return screen_; }
  const platform::TextScreen& Screen() const { return screen_; }
  void ClearScreen();
  // Window in screen coordinates; scrolling stays inside it.
  void Window(int left, int top, int right, int bottom);
  // The full width from the cursor's row down to row `bottom`; the window and the cursor stay
  // as they are when that leaves fewer than kMinConfinedRows rows.
  static constexpr int kMinConfinedRows = 5;
  void ConfineFromCursor(int bottom = 23);
  void FullScreen() { Window(1, 1, platform::kScreenColumns, platform::kScreenRows); }
  void GotoXY(int column, int row);
  void SetTextColour(int colour);  // foreground 0..15 (16..31 blinking), background kept

  // Puts the real terminal back: colours reset, cursor below the last line, pending plain
  // line written. Idempotent; the frame calls it as an exit handler.
  void Finish();

 private:
  void Refresh();

  platform::TextScreen screen_;
  AnsiInterpreter interpreter_{screen_};
  RunLog log_;
  std::unique_ptr<platform::ScreenRenderer> renderer_;
  std::unique_ptr<platform::Output> ownedSink_;
  std::unique_ptr<platform::Output> ownedErrorSink_;
  platform::Output* errorCopy_ = nullptr;
  bool finished_ = false;
};

}  // namespace foundation
