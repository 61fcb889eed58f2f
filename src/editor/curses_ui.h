#pragma once
// The editor's windowing layer on curses: the terminal session, colours, framed windows on
// panels, lists and the menu on the menu library, message and status windows, key input.
#include <curses.h>
#include <panel.h>

#include <csignal>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/form_controller.h"
#include "editor/keys.h"
#include "editor/pick_lists.h"
#include "foundation/settings.h"

namespace editor {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
// An 80 x 24 terminal works too: its 24 rows are the layout's first 24; the notice bar of
// row 25 is left out and field errors take row 24.
inline constexpr int kMinScreenRows = 24;

// Thrown out of key waits when Ctrl-C is typed or a terminating signal arrives; the program
// frame puts the terminal back and then ends the way the signal asks.
struct Interrupted {
  int signal;
};

// SIGINT, SIGTERM, SIGHUP and SIGQUIT only set a flag that the key waits look at.
void InstallSignalHandlers();
int PendingSignal();

enum class Role {
  Desktop,
  Bar,
  BarText,
  Window,
  Title,
  Field,
  FieldCurrent,
  FieldError,
  HelpBox,
  Status,
  Message,
  List,
  ListCurrent,
};

class Terminal {
 public:
  // Starts curses on the process's terminal; nullptr with a reason when that is impossible.
  static std::unique_ptr<Terminal> Open(std::string& error);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int Rows() const { return LINES; }
  // The layout's last row on this terminal: 25, or 24 on an 80 x 24 one.
  int LastRow() const { return LINES < kScreenRows ? kMinScreenRows : kScreenRows; }
  int Columns() const { return COLS; }
  bool Utf8() const { return utf8_; }

  attr_t Style(Role role);
  // Code page 437 text at a window position, in a role's colours.
  void Put(WINDOW* w, int y, int x, std::string_view text, Role role);
  // Fills a window with one character.
  void Fill(WINDOW* w, unsigned char c, Role role);

  // Brings the panels to the screen.
  void Update();
  // The next key, read through w (its cursor is where the terminal cursor shows).
  Key ReadKey(WINDOW* w);
  // Waits up to ms for a key; true when one came (it is consumed).
  bool WaitKey(WINDOW* w, int ms);
  void Beep();
  void ShowCursor(bool insert);
  void HideCursor();
  // Puts the terminal back the way it was (idempotent).
  void Close();

 private:
  Terminal() = default;
  void PutChar(WINDOW* w, unsigned char c, attr_t attr);
  // After a change of the terminal's size: while it is smaller than the layout a plain
  // message stands in for it; once it is large enough everything is painted again.
  void FollowResize();
  bool open_ = false;
  bool utf8_ = false;
  bool colour_ = false;
  int colours_ = 8;
  std::vector<std::pair<int, int>> pairs_;
};

// A framed (or plain) window on its own panel, between 1-based screen corners; closing it
// shows what was under it.
class Window {
 public:
  Window(Terminal& term, int left, int top, int right, int bottom, Role fill, bool frame);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WINDOW* Win() const { return win_; }
  // Text at a 1-based screen position.
  void Put(int column, int row, std::string_view text, Role role);
  // Text centred in the top (or bottom) frame line.
  void FrameText(bool top, std::string_view text, Role role);
  int Left() const { return left_; }
  int Top() const { return top_; }

 private:
  Terminal& term_;
  WINDOW* win_ = nullptr;
  PANEL* panel_ = nullptr;
  int left_, top_, width_, height_;
};

struct ListView {
  std::vector<std::string> entries;
  int column = 0;
  int row = 0;
  std::string title;
  Role normal = Role::List;
  Role current = Role::ListCurrent;
};

// Runs a list until it is chosen, confirmed or left with Esc.
ListModel::Outcome RunList(Terminal& term, const ListView& view, ListModel& model);

// Message windows (timed) and status windows, for loading and saving.
class CursesWindows : public foundation::SettingsWindows {
 public:
  explicit CursesWindows(Terminal& term) : term_(term) {}
  void Message(std::string_view text) override;
  void OpenStatus(std::string_view text) override;
  void CloseStatus() override;
  void OpenStatusAt(std::string_view text, int column, int row);

 private:
  Terminal& term_;
  std::vector<std::unique_ptr<Window>> status_;
};

// Desktop: the background, the title bar and the notice bar.
void DrawDesktop(Terminal& term);

// One settings screen: its window, labels and form, until F10 or Esc.
FormController::Outcome RunScreen(Terminal& term, const ScreenDef& screen,
                                  foundation::EditorSettings& settings);

}  // namespace editor
