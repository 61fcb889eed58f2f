/*
 * Runs the configuration editor's screens on curses: it paints windows, lists and forms and turns
 * terminal input into Key values. A Terminal holds the curses session and has to be opened before
 * a Window is made. RunScreen and RunList share one pattern: paint, Update, wait in ReadKey, and
 * pass the key to a FormController or ListModel until the outcome is no longer Open. Signal
 * handlers only set flags; the waits poll them and throw Interrupted, so that windows are released
 * on the way out. Screen positions count from 1 in Window and from 0 in Terminal's drawing calls.
 */
#include "editor/curses_ui.h"

#include <langinfo.h>
#include <menu.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "editor/palette.h"
#include "platform/terminal.h"

namespace editor {

namespace {

// Storing into such a flag is about all a signal handler may do. g_signal is never set back to 0,
// so once a signal has come, each later wait throws again; g_resized is cleared by FollowResize.
volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_resized = 0;

extern "C" void OnSignal(int sig) {
  g_signal = sig;
}

extern "C" void OnResize(int) {
  g_resized = 1;
}

// The terminal's size as it is now, or false when it cannot be told.
bool WindowSize(int& rows, int& columns) {
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
    return false;
  }
  rows = ws.ws_row;
  columns = ws.ws_col;
  return true;
}

// Writes past both curses and stdio, for text shown while curses is not painting. A write may take
// only part of the text, so the rest is tried again; an error ends it silently.
void WriteRaw(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The terminal's clear-screen sequence without its padding.
std::string ClearScreen() {
  const char* cl = tigetstr("clear");
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
  // capability. The ANSI sequence for home and erase stands in for both.
  if (cl == nullptr || cl == reinterpret_cast<char*>(-1)) return "\x1b[H\x1b[2J";
  std::string out;
  for (const char* p = cl; *p != '\0'; ++p) {
    // Padding looks like $<50> and is an instruction to the library, not text for the terminal.
    // The inner loop stops on the '>' and the outer loop's step passes it.
    if (p[0] == '$' && p[1] == '<') {
      while (*p != '\0' && *p != '>') ++p;
      // Padding without a '>' ends at the terminator; stepping on from there would read past the
      // string.
      if (*p == '\0') break;
      continue;
    }
    out.push_back(*p);
  }
  return out;
}

// The longest a wait blocks before the flags are looked at again. A signal that lands just before
// a wait begins is therefore noticed within about this time.
constexpr int kPollMs = 100;

// Colours for a role, and in `mono` the attributes Style uses instead when it has no colour pair
// to give.
struct RoleStyle {
  int fg, bg;
  attr_t mono;
};

RoleStyle StyleOf(Role role) {
  switch (role) {
    case Role::Desktop:
      return {kCyan, kBlue, A_NORMAL};
    case Role::Bar:
      return {kWhite, kCyan, A_REVERSE};
    case Role::BarText:
      return {kBlack, kCyan, A_REVERSE};
    case Role::Window:
      return {kBlack, kCyan, A_NORMAL};
    case Role::Title:
      return {kYellow, kCyan, A_BOLD};
    case Role::Field:
      return {kBlue, kCyan, A_UNDERLINE};
    case Role::FieldCurrent:
      return {kYellow, kCyan, A_REVERSE};
    case Role::FieldError:
      return {kYellow, kRed, A_REVERSE | A_BOLD};
    case Role::HelpBox:
      return {kBlack, kLightGrey, A_NORMAL};
    case Role::Status:
      return {kBlack, kLightGrey, A_REVERSE};
    case Role::Message:
      return {kWhite, kRed, A_REVERSE | A_BOLD};
    case Role::List:
      return {kBlack, kLightGrey, A_NORMAL};
    case Role::ListCurrent:
      return {kYellow, kBlue, A_REVERSE};
  }
  return {kLightGrey, kBlack, A_NORMAL};
}

// The 80 x 25 layout sits in the top left corner; a window that would leave the terminal is
// moved back into it.
void Clamp(int& first, int& last, int limit) {
  // A window from 70 to 90 on 80 columns becomes 60 to 80 and keeps its width.
  if (last > limit) {
    first -= last - limit;
    last = limit;
  }
  // A window wider than the terminal has been pushed past the left edge by now; it starts at 1 and
  // so shrinks to the limit.
  if (first < 1) first = 1;
  if (last < first) last = first;
}

}  // namespace

// Covers the signals that end the program. The one for a changed window size is set up in
// Terminal::Open.
void InstallSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a wait for a key returns at once
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
}

// 0 until one of the handled signals arrives, then the number of the latest one.
int PendingSignal() {
  return g_signal;
}

// Returns null with `error` set when the terminal cannot be used. open_ is still false then, so
// the destructor leaves the terminal alone.
std::unique_ptr<Terminal> Terminal::Open(std::string& error) {
  std::unique_ptr<Terminal> t(new Terminal());
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "needs a terminal for its input and output";
    return nullptr;
  }
  // Our own handler keeps the library from resizing its windows: the layout is kept whole and
  // painted again once the terminal is large enough (see FollowResize).
  struct sigaction sa {};
  sa.sa_handler = OnResize;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // a key's bytes are not cut apart; the wait for a key still ends
  // This has to come before newterm: ncurses installs its own handler for the signal only where
  // the default action is still in place.
  sigaction(SIGWINCH, &sa, nullptr);
  // newterm reports a terminal it cannot use by returning null, where initscr would end the
  // program.
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    const char* term = std::getenv("TERM");
    error = std::string("cannot use the terminal (TERM=") + (term ? term : "") + ")";
    return nullptr;
  }
  t->open_ = true;
  const char* codeset = nl_langinfo(CODESET);
  t->utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  // Raw mode turns Ctrl-C into an ordinary character 3 instead of a signal, so ReadKey, WaitKey
  // and FollowResize each have to look for it.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // Home and End come in either encoding whatever TERM says (tmux and PuTTY send the
  // VT220 ones under an xterm TERM); an unknown sequence would read as Esc and quit a menu.
  for (const char* home : {"\x1b[1~", "\x1b[H", "\x1bOH"}) define_key(home, KEY_HOME);
  for (const char* end : {"\x1b[4~", "\x1b[F", "\x1bOF"}) define_key(end, KEY_END);
  // A lone Esc is told from the start of a key sequence by this pause in milliseconds; the
  // library's usual full second would make Esc feel stuck.
  set_escdelay(100);
  if (has_colors() && start_color() == OK) {
    t->colours_ = COLORS;
    // With fewer than 16 pairs the screens use the monochrome attributes throughout, rather than
    // running out of pairs halfway.
    t->colour_ = COLOR_PAIRS >= 16;
  }
  curs_set(0);
  return t;
}

Terminal::~Terminal() {
  Close();
}

// May be called more than once: open_ is cleared first, so the destructor does nothing after an
// explicit call.
void Terminal::Close() {
  if (!open_) return;
  open_ = false;
  curs_set(1);
  // A terminal with a screen of its own for full-screen programs shows the operator's screen
  // again at endwin; one without it would keep the editor's screen under the prompt, so that
  // one is cleared.
  const char* rmcup = tigetstr("rmcup");
  const bool ownScreen = rmcup != nullptr && rmcup != reinterpret_cast<char*>(-1) && *rmcup != 0;
  endwin();
  // WriteRaw does not go through stdio, so whatever stdio still holds must go out first or it
  // would appear after the clearing.
  std::fflush(stdout);
  if (!ownScreen) WriteRaw(ClearScreen());
}

// Makes colour pairs as they are first needed and remembers them in pairs_. Entry n of the list is
// curses pair n + 1, because pair 0 is the terminal's default.
attr_t Terminal::Style(Role role) {
  const RoleStyle s = StyleOf(role);
  if (!colour_) return s.mono;
  const CursesColour fg = ToCurses(s.fg, colours_);
  // Only the low eight colours serve as backgrounds; the mask drops the bright bit.
  const CursesColour bg = ToCurses(s.bg & 7, colours_);
  // The key uses the colours after mapping, so roles that end up alike on this terminal share a
  // pair.
  const std::pair<int, int> key{fg.index, bg.index};
  auto it = std::find(pairs_.begin(), pairs_.end(), key);
  std::size_t n = static_cast<std::size_t>(it - pairs_.begin());
  if (it == pairs_.end()) {
    // With 16 pairs the numbers 1 to 15 can be used. Once 15 are stored, a new combination falls
    // back to the monochrome attributes and those already made go on working.
    if (static_cast<int>(pairs_.size()) + 1 >= COLOR_PAIRS) return s.mono;
    pairs_.push_back(key);
    n = pairs_.size() - 1;
    init_pair(static_cast<short>(n + 1), fg.index, bg.index);
  }
  return static_cast<attr_t>(COLOR_PAIR(static_cast<int>(n + 1))) | (fg.bold ? A_BOLD : 0);
}

void Terminal::PutChar(WINDOW* w, unsigned char c, attr_t attr) {
  wattrset(w, static_cast<int>(attr));
  if (c >= 32 && c < 127) {
    waddch(w, c);
    return;
  }
  if (utf8_) {
    waddstr(w, Cp437Utf8(c).c_str());
    return;
  }
  // The shades become the checkerboard, the middle dot a bullet, the check mark a star and the
  // double angle a '>'. Other bytes show as '?', so that the columns still line up.
  switch (c) {
    case 176:
    case 177:
    case 178:
      waddch(w, ACS_CKBOARD);
      break;
    case 250:
      waddch(w, ACS_BULLET);
      break;
    case 251:
      waddch(w, '*');
      break;
    case 175:
      waddch(w, '>');
      break;
    default:
      waddch(w, '?');
      break;
  }
}

// Here y and x count from 0 inside the window, as curses does; Window::Put converts from screen
// positions.
void Terminal::Put(WINDOW* w, int y, int x, std::string_view text, Role role) {
  const attr_t attr = Style(role);
  wmove(w, y, x);
  for (char c : text) PutChar(w, static_cast<unsigned char>(c), attr);
}

void Terminal::Fill(WINDOW* w, unsigned char c, Role role) {
  const attr_t attr = Style(role);
  int rows, cols;
  getmaxyx(w, rows, cols);
  for (int y = 0; y < rows; ++y) {
    wmove(w, y, 0);
    for (int x = 0; x < cols; ++x) PutChar(w, c, attr);
  }
}

// Drawing only changes windows in memory. This stacks the panels in order and sends all
// differences to the terminal in one go, so callers paint first and update once.
void Terminal::Update() {
  update_panels();
  doupdate();
}

// Returns at once unless the size has changed. While the terminal is too small it stays in here,
// so its callers never go on with a screen that does not fit.
void Terminal::FollowResize() {
  if (g_resized == 0) return;
  for (;;) {
    if (g_signal != 0) throw Interrupted{g_signal};
    int rows = 0, columns = 0;
    if (g_resized != 0) {
      // Cleared before the size is read: a change that comes in between sets the flag again and is
      // handled later instead of being lost.
      g_resized = 0;
      if (!WindowSize(rows, columns)) return;
      if (rows >= kMinScreenRows && columns >= kScreenColumns) {
        if (rows != LINES || columns != COLS) resizeterm(rows, columns);
        DrawDesktop(*this);
        // The desktop went over every window: bring them all back on top of it.
        for (PANEL* p = panel_above(nullptr); p != nullptr; p = panel_above(p)) {
          touchwin(panel_window(p));
        }
        // The terminal may show the plain message or text it has shifted by itself, which curses
        // knows nothing of, so the next update repaints everything.
        clearok(curscr, TRUE);
        Update();
        return;
      }
      // Too small for the screens: say so in plain text until it is large enough again.
      char text[200];
      std::snprintf(text, sizeof text,
                    "The terminal is %d x %d; graxcfg needs at least %d x %d characters.\r\n"
                    "Make it larger to go on (Ctrl-C leaves without saving).\r\n",
                    columns, rows, kScreenColumns, kMinScreenRows);
      WriteRaw(ClearScreen() + text);
    }
    // Keys typed meanwhile are dropped, except Ctrl-C.
    pollfd in{STDIN_FILENO, POLLIN, 0};
    // Waits between looks at the flags. The message is written again only after another size
    // change, not on each turn. A read that fails or finds nothing leaves n at 0 or below, and the
    // loop over the bytes is skipped.
    if (poll(&in, 1, kPollMs) > 0 && (in.revents & POLLIN) != 0) {
      char buf[64];
      const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] == 3) throw Interrupted{SIGINT};
      }
    }
  }
}

// Returns only for a key that has a meaning here; others are dropped and the wait goes on. Ctrl-C
// or a signal leaves by throwing Interrupted, so callers need no key value for it.
Key Terminal::ReadKey(WINDOW* w) {
  keypad(w, TRUE);
  wtimeout(w, kPollMs);
  for (;;) {
    if (g_signal != 0) throw Interrupted{g_signal};
    FollowResize();
    wint_t ch = 0;
    const int r = wget_wch(w, &ch);
    // No key within the poll time, or an interrupted wait; going round again checks both flags.
    if (r == ERR) continue;
    if (r == KEY_CODE_YES) {
      switch (ch) {
        case KEY_UP:
          return Key::Of(KeyCode::Up);
        case KEY_DOWN:
          return Key::Of(KeyCode::Down);
        case KEY_LEFT:
          return Key::Of(KeyCode::Left);
        case KEY_RIGHT:
          return Key::Of(KeyCode::Right);
        // Terminals report Home and End under several names, such as VT220's Find and Select or
        // the corners of the keypad.
        case KEY_HOME:
        case KEY_FIND:
        case KEY_A1:
          return Key::Of(KeyCode::Home);
        case KEY_END:
        case KEY_SELECT:
        case KEY_C1:
          return Key::Of(KeyCode::End);
        case KEY_PPAGE:
          return Key::Of(KeyCode::PageUp);
        case KEY_NPAGE:
          return Key::Of(KeyCode::PageDown);
        case KEY_BTAB:
          return Key::Of(KeyCode::BackTab);
        case KEY_ENTER:
          return Key::Of(KeyCode::Enter);
        case KEY_BACKSPACE:
          return Key::Of(KeyCode::Backspace);
        case KEY_DC:
          return Key::Of(KeyCode::Delete);
        case KEY_IC:
          return Key::Of(KeyCode::Insert);
        // Queued by the library when FollowResize calls resizeterm, so it is not a key someone
        // pressed.
        case KEY_RESIZE:
          // The windows keep their places; paint the whole screen again.
          clearok(curscr, TRUE);
          Update();
          continue;
        default:
          if (ch == static_cast<wint_t>(KEY_F(2))) return Key::Of(KeyCode::PickList);
          if (ch == static_cast<wint_t>(KEY_F(10))) return Key::Of(KeyCode::Accept);
          continue;  // keys without a meaning here
      }
    }
    switch (ch) {
      // The control keys from here on double the function and cursor keys, for terminals that do
      // not pass those on.
      case 3:  // Ctrl-C: raw mode delivers it as a character
        throw Interrupted{SIGINT};
      case 27:
        return Key::Of(KeyCode::Escape);
      case '\t':
        return Key::Of(KeyCode::Tab);
      case '\r':
      case '\n':
        return Key::Of(KeyCode::Enter);
      case 8:
      case 127:
        return Key::Of(KeyCode::Backspace);
      case 1:  // Ctrl-A
        return Key::Of(KeyCode::Home);
      case 5:  // Ctrl-E
        return Key::Of(KeyCode::End);
      case 4:  // Ctrl-D
        return Key::Of(KeyCode::Delete);
      case 16:  // Ctrl-P: pick list
        return Key::Of(KeyCode::PickList);
      case 24:  // Ctrl-X: accept
        return Key::Of(KeyCode::Accept);
      case 21:  // Ctrl-U: clear the field
        return Key::Of(KeyCode::ClearField);
      case 22:  // Ctrl-V: insert/overwrite
        return Key::Of(KeyCode::Insert);
      default:
        if (ch >= 32 && ch < 127) return Key::Char(static_cast<char>(ch));
        // A character the code page holds is typed as its code-page byte; other characters
        // have no place in these fields.
        return Key::Char(static_cast<char>(platform::Cp437FromUnicode(ch).value_or(0x7f)));
    }
  }
}

// Waits for a key for roughly `ms` milliseconds and uses the key up; false means the time ran out.
// Time is counted in polls, not by a clock, so an interrupted poll or a resize counts as a whole
// step.
bool Terminal::WaitKey(WINDOW* w, int ms) {
  keypad(w, TRUE);
  wtimeout(w, kPollMs);
  for (int waited = 0; waited < ms; waited += kPollMs) {
    if (g_signal != 0) throw Interrupted{g_signal};
    FollowResize();
    wint_t ch = 0;
    const int r = wget_wch(w, &ch);
    if (r == ERR) continue;
    if (r == OK && ch == 3) throw Interrupted{SIGINT};
    if (r == KEY_CODE_YES && ch == static_cast<wint_t>(KEY_RESIZE)) continue;
    return true;
  }
  return false;
}

void Terminal::Beep() {
  beep();
}

// The normal cursor stands for inserting and the very visible one for overwriting, where the
// terminal has both.
void Terminal::ShowCursor(bool insert) {
  curs_set(insert ? 1 : 2);
}

void Terminal::HideCursor() {
  curs_set(0);
}

// The four edges are screen positions counted from 1, and both ends belong to the window: columns
// 10 to 19 are 10 wide. newwin counts from 0, hence the minus 1. The new panel goes on top of the
// others.
Window::Window(Terminal& term, int left, int top, int right, int bottom, Role fill, bool frame)
    : term_(term) {
  Clamp(left, right, std::max(1, COLS));
  Clamp(top, bottom, std::max(1, LINES));
  left_ = left;
  top_ = top;
  width_ = right - left + 1;
  height_ = bottom - top + 1;
  win_ = newwin(height_, width_, top - 1, left - 1);
  if (win_ == nullptr) throw std::runtime_error("not enough memory for a window");
  const attr_t attr = term_.Style(fill);
  // The background is set before the erase, which fills the window with it.
  wbkgdset(win_, static_cast<chtype>(' ') | attr);
  werase(win_);
  if (frame) {
    wattrset(win_, static_cast<int>(attr));
    box(win_, 0, 0);
  }
  panel_ = new_panel(win_);
}

Window::~Window() {
  // The panel refers to the window, so it goes first. update_panels then brings back what lay
  // underneath, and it becomes visible with the next Update.
  if (panel_ != nullptr) del_panel(panel_);
  if (win_ != nullptr) delwin(win_);
  update_panels();
}

// Takes screen positions, not positions inside the window: with left_ at 10, column 12 is written
// at x 2.
void Window::Put(int column, int row, std::string_view text, Role role) {
  term_.Put(win_, row - top_, column - left_, text, role);
}

void Window::FrameText(bool top, std::string_view text, Role role) {
  // Centres the text on the frame line; a text longer than the window starts at its left edge.
  const int x = std::max(0, (width_ - static_cast<int>(text.size())) / 2);
  term_.Put(win_, top ? 0 : height_ - 1, x, text, role);
}

namespace {

// The menu library's objects for one list, released however the list ends.
struct MenuObjects {
  // The menu items keep pointers into these strings, so the strings must live as long as the
  // items.
  std::vector<std::string> names;
  std::vector<ITEM*> items;
  MENU* menu = nullptr;
  WINDOW* sub = nullptr;
  ~MenuObjects() {
    // The menu goes before its items, because an item still connected to a menu cannot be freed.
    if (menu != nullptr) {
      unpost_menu(menu);
      free_menu(menu);
    }
    for (ITEM* i : items) {
      if (i != nullptr) free_item(i);
    }
    if (sub != nullptr) delwin(sub);
  }
};

}  // namespace

// The library only paints the list. The model decides what is current, what is tagged and when the
// list ends, so each turn copies its state to the menu before painting and passes the next key
// back to it.
ListModel::Outcome RunList(Terminal& term, const ListView& view, ListModel& model) {
  MenuObjects m;
  for (const std::string& e : view.entries) {
    std::string shown;
    for (char c : e)
      shown += term.Utf8() ? Cp437Utf8(static_cast<unsigned char>(c)) : std::string(1, c);
    m.names.push_back(shown);
  }
  // Made only once all the names are stored: a growing vector moves its strings, and pointers
  // taken earlier could be left dangling.
  for (const std::string& n : m.names) m.items.push_back(new_item(n.c_str(), ""));
  // The menu library finds the end of the list by this null.
  m.items.push_back(nullptr);
  m.menu = new_menu(m.items.data());
  if (m.menu == nullptr) throw std::runtime_error("not enough memory for a list");
  const int n = static_cast<int>(view.entries.size());
  // As many rows as entries, in one column, so the list never scrolls. The tag marks below rely on
  // it, since entry i is drawn in row i.
  set_menu_format(m.menu, n, 1);
  menu_opts_off(m.menu, O_SHOWDESC);
  // The tags are not the library's selected items (those take the highlight of the current
  // entry, and its mark shows beside an untagged current one): the mark column stays blank
  // and the tag marks are drawn into it below.
  set_menu_mark(m.menu, " ");
  set_menu_fore(m.menu, term.Style(view.current));
  set_menu_back(m.menu, term.Style(view.normal));
  set_menu_grey(m.menu, term.Style(view.normal));
  int rows = 0, cols = 0;
  scale_menu(m.menu, &rows, &cols);
  // Widened where the title would not fit on the frame.
  cols = std::max(cols, static_cast<int>(view.title.size()) + 2);
  // The frame adds one cell on each side: 20 inner columns make a window 22 wide, and the inner
  // window starts at 1, 1.
  Window win(term, view.column, view.row, view.column + cols + 1, view.row + rows + 1, view.normal,
             true);
  m.sub = derwin(win.Win(), rows, cols, 1, 1);
  set_menu_win(m.menu, win.Win());
  set_menu_sub(m.menu, m.sub);
  post_menu(m.menu);
  if (!view.title.empty()) win.FrameText(true, view.title, view.normal);
  term.HideCursor();
  for (;;) {
    // Set on each turn, because HandleKey moves the model's current entry and not the menu's.
    set_current_item(m.menu, m.items[model.Current()]);
    if (model.Tagging()) {
      for (std::size_t i = 0; i < model.Count(); ++i) {
        const Role role = i == model.Current() ? view.current : view.normal;
        term.Put(m.sub, static_cast<int>(i), 0, model.Tags()[i] ? "\xFB" : " ", role);
      }
      // Marks written into the list's inner window reach the screen only through its frame.
      wsyncup(m.sub);
    }
    term.Update();
    const ListModel::Outcome out = model.HandleKey(term.ReadKey(win.Win()));
    if (out != ListModel::Outcome::Open) return out;
  }
}

// Shows a centred box until a key is pressed or the time is up. On 80 columns a text of 18
// characters makes a box 20 wide that starts at column 31.
void CursesWindows::Message(std::string_view text) {
  term_.Beep();
  const int width = static_cast<int>(text.size()) + 2;
  const int left = std::max(1, (kScreenColumns - width) / 2 + 1);
  Window w(term_, left, 11, left + width - 1, 13, Role::Message, true);
  w.Put(left + 1, 12, text, Role::Message);
  term_.HideCursor();
  term_.Update();
  // 4900 milliseconds, which WaitKey counts as 49 polls. The key that ends the wait is not passed
  // on.
  term_.WaitKey(w.Win(), 5000 - 100);
}

// Status boxes form a stack: each stays open until CloseStatus, which removes the one opened last.
void CursesWindows::OpenStatusAt(std::string_view text, int column, int row) {
  const int width = static_cast<int>(text.size()) + 2;
  auto w = std::make_unique<Window>(term_, column, row, column + width - 1, row + 2, Role::HelpBox,
                                    true);
  w->Put(column + 1, row + 1, text, Role::HelpBox);
  status_.push_back(std::move(w));
  term_.Update();
}

void CursesWindows::OpenStatus(std::string_view text) {
  const int width = static_cast<int>(text.size()) + 2;
  OpenStatusAt(text, std::max(1, (kScreenColumns - width) / 2 + 1), 11);
}

void CursesWindows::CloseStatus() {
  // Closing with no box open does nothing.
  if (status_.empty()) return;
  status_.pop_back();
  term_.Update();
}

// Paints on stdscr, which lies beneath all panels. Windows that are open must be marked as changed
// afterwards, as FollowResize does, or the desktop would show over them.
void DrawDesktop(Terminal& term) {
  WINDOW* s = stdscr;
  const attr_t desk = term.Style(Role::Desktop);
  // Row 25 only where the terminal has it.
  const int rows = term.LastRow();
  for (int y = 0; y < rows; ++y) {
    wmove(s, y, 0);
    for (int x = 0; x < kScreenColumns; ++x) {
      term.Put(s, y, x, (y == 0 || y == kScreenRows - 1) ? " " : "\xB2",
               (y == 0 || y == kScreenRows - 1) ? Role::Bar : Role::Desktop);
    }
  }
  (void)desk;
  auto centred = [&](int y, std::string_view text) {
    const int x = std::max(0, (kScreenColumns - static_cast<int>(text.size())) / 2);
    term.Put(s, y, x, text, Role::BarText);
  };
  centred(0, "THE GRAXIANS CONFIGURATION UTILITY");
  // On a shorter terminal the line with the key help is left out, because its row does not exist
  // there.
  if (rows == kScreenRows) {
    centred(kScreenRows - 1,
            "Arrows/Tab move  Enter choose  F2/Ctrl-P lists  F10/Ctrl-X accept  Esc back");
  }
  // stdscr has no panel, so it is queued by hand before Update sends the screen.
  wnoutrefresh(s);
  term.Update();
}

namespace {

// The side of a form that FormController draws through. It holds references only, so the terminal,
// window and screen must outlive it. ShowField notes where the cursor belongs, and PlaceCursor
// puts it there once the painting is done.
class CursesForm : public FormSurface {
 public:
  CursesForm(Terminal& term, Window& win, const ScreenDef& screen)
      : term_(term), win_(win), screen_(screen) {}

  void ShowField(std::size_t index, const FieldEditor& field, bool current) override {
    const FieldDef& def = screen_.fields[index];
    // A secret shows one star for each character, so its length can be seen but not its text.
    std::string shown = def.secret ? std::string(field.Text().size(), '*') : field.Text();
    // Brings the text to exactly the field's width: a shorter one is filled with middle dots, a
    // longer one is cut.
    shown.resize(def.width, '\xFA');
    win_.Put(def.column, def.row, shown, current ? Role::FieldCurrent : Role::Field);
    if (current) {
      cursorRow_ = def.row;
      // Behind the last character of a full field the cursor stays on the last cell: at width 8,
      // position 8 is shown at 7.
      cursorColumn_ = def.column + static_cast<int>(std::min(field.Cursor(), def.width - 1));
      insert_ = field.Inserting();
    }
  }

  void Beep() override { term_.Beep(); }

  // Covers the bottom row until a key is pressed. That key is swallowed, and the bar goes away
  // when the window is destroyed on return.
  void FieldError(std::string_view message) override {
    term_.Beep();
    term_.HideCursor();
    const int row = term_.LastRow();
    Window bar(term_, 1, row, kScreenColumns, row, Role::FieldError, false);
    const int x = std::max(1, (kScreenColumns - static_cast<int>(message.size())) / 2 + 1);
    bar.Put(x, row, message, Role::FieldError);
    term_.Update();
    term_.ReadKey(bar.Win());
  }

  int PickOne(const PickListDef& list) override {
    ListView view{list.entries, list.column, list.row, list.title, Role::List, Role::ListCurrent};
    ListModel model(list.entries.size(), false);
    const auto out = RunList(term_, view, model);
    // Counts from 1 so that 0 can mean nothing was chosen: the entry with index 2 comes back as 3.
    return out == ListModel::Outcome::Chosen ? static_cast<int>(model.Current()) + 1 : 0;
  }

  bool PickTags(const PickListDef& list, std::vector<bool>& tags) override {
    CursesWindows hint(term_);
    hint.OpenStatusAt(list.hint, list.hintColumn, list.hintRow);
    ListView view{list.entries, list.column, list.row, list.title, Role::List, Role::ListCurrent};
    ListModel model(list.entries.size(), true);
    model.SetTags(tags);
    const auto out = RunList(term_, view, model);
    hint.CloseStatus();
    // `tags` is assigned only after a confirmed choice; leaving the list in another way keeps the
    // caller's tags as they were.
    if (out != ListModel::Outcome::Confirmed) return false;
    tags = model.Tags();
    return true;
  }

  // Called after painting, since writing a field also moves the window's cursor. ReadKey then
  // waits on the same window, which leaves the cursor visible at this spot.
  void PlaceCursor() {
    wmove(win_.Win(), cursorRow_ - win_.Top(), cursorColumn_ - win_.Left());
    term_.ShowCursor(insert_);
  }

 private:
  Terminal& term_;
  Window& win_;
  const ScreenDef& screen_;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool insert_ = true;
};

// The label with its field positions as middle dots.
std::string LabelText(const std::string& label) {
  std::string out = label;
  const std::size_t open = out.find('[');
  const std::size_t close = out.find(']', open);
  // Only dots between the first pair of brackets mark field positions: in "No. [...]" the dot
  // after "No" stays a full stop.
  for (std::size_t i = open + 1; i < close && i < out.size(); ++i) {
    if (out[i] == '.') out[i] = '\xFA';
  }
  return out;
}

}  // namespace

// Runs one form until the controller reports something other than Open, and returns that outcome.
// An Interrupted thrown by ReadKey passes through, and the window is closed on the way.
FormController::Outcome RunScreen(Terminal& term, const ScreenDef& screen,
                                  foundation::EditorSettings& settings) {
  Window w(term, screen.left, screen.top, screen.right, screen.bottom, Role::Window, true);
  w.FrameText(true, screen.title, Role::Title);
  w.FrameText(false, "[F2 - PickList]", Role::Title);
  for (const FieldDef& f : screen.fields) {
    w.Put(screen.labelColumn, f.row, LabelText(f.label), Role::Window);
  }
  CursesForm surface(term, w, screen);
  // Declared after the window and the surface it draws on, so that it is destroyed before them.
  FormController form(screen, settings, surface);
  form.Open();
  for (;;) {
    surface.PlaceCursor();
    term.Update();
    const Key key = term.ReadKey(w.Win());
    const FormController::Outcome out = form.HandleKey(key);
    if (out != FormController::Outcome::Open) {
      term.HideCursor();
      return out;
    }
  }
}

}  // namespace editor
