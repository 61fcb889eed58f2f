/*
 * Turns the cells of a TextScreen into bytes for an Output, in one of two ways. TerminalRenderer
 * keeps in shown_ a copy of what the terminal displays and sends only the differences, so each
 * change to the terminal must be mirrored there. PlainRenderer sends nothing on a refresh: the
 * screen's observer calls make it write a row when the cursor leaves it, before a clear and at the
 * end. Both translate characters through the two tables and colours through AttributeSgr. The free
 * functions tell a caller what a descriptor and the environment offer.
 */
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Indexed by the character code, so the order of the entries is the mapping itself.
// Cp437FromUnicode also searches it in the other direction.
constexpr const char* kUtf8[256] = {
    " ",
    "\xE2\x98\xBA",
    "\xE2\x98\xBB",
    "\xE2\x99\xA5",
    "\xE2\x99\xA6",
    "\xE2\x99\xA3",
    "\xE2\x99\xA0",
    "\xE2\x80\xA2",
    "\xE2\x97\x98",
    "\xE2\x97\x8B",
    "\xE2\x97\x99",
    "\xE2\x99\x82",
    "\xE2\x99\x80",
    "\xE2\x99\xAA",
    "\xE2\x99\xAB",
    "\xE2\x98\xBC",
    "\xE2\x96\xBA",
    "\xE2\x97\x84",
    "\xE2\x86\x95",
    "\xE2\x80\xBC",
    "\xC2\xB6",
    "\xC2\xA7",
    "\xE2\x96\xAC",
    "\xE2\x86\xA8",
    "\xE2\x86\x91",
    "\xE2\x86\x93",
    "\xE2\x86\x92",
    "\xE2\x86\x90",
    "\xE2\x88\x9F",
    "\xE2\x86\x94",
    "\xE2\x96\xB2",
    "\xE2\x96\xBC",
    " ",
    "!",
    "\"",
    "#",
    "$",
    "%",
    "&",
    "'",
    "(",
    ")",
    "*",
    "+",
    ",",
    "-",
    ".",
    "/",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    ":",
    ";",
    "<",
    "=",
    ">",
    "?",
    "@",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "[",
    "\\",
    "]",
    "^",
    "_",
    "`",
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
    "{",
    "|",
    "}",
    "~",
    "\xE2\x8C\x82",
    "\xC3\x87",
    "\xC3\xBC",
    "\xC3\xA9",
    "\xC3\xA2",
    "\xC3\xA4",
    "\xC3\xA0",
    "\xC3\xA5",
    "\xC3\xA7",
    "\xC3\xAA",
    "\xC3\xAB",
    "\xC3\xA8",
    "\xC3\xAF",
    "\xC3\xAE",
    "\xC3\xAC",
    "\xC3\x84",
    "\xC3\x85",
    "\xC3\x89",
    "\xC3\xA6",
    "\xC3\x86",
    "\xC3\xB4",
    "\xC3\xB6",
    "\xC3\xB2",
    "\xC3\xBB",
    "\xC3\xB9",
    "\xC3\xBF",
    "\xC3\x96",
    "\xC3\x9C",
    "\xC2\xA2",
    "\xC2\xA3",
    "\xC2\xA5",
    "\xE2\x82\xA7",
    "\xC6\x92",
    "\xC3\xA1",
    "\xC3\xAD",
    "\xC3\xB3",
    "\xC3\xBA",
    "\xC3\xB1",
    "\xC3\x91",
    "\xC2\xAA",
    "\xC2\xBA",
    "\xC2\xBF",
    "\xE2\x8C\x90",
    "\xC2\xAC",
    "\xC2\xBD",
    "\xC2\xBC",
    "\xC2\xA1",
    "\xC2\xAB",
    "\xC2\xBB",
    "\xE2\x96\x91",
    "\xE2\x96\x92",
    "\xE2\x96\x93",
    "\xE2\x94\x82",
    "\xE2\x94\xA4",
    "\xE2\x95\xA1",
    "\xE2\x95\xA2",
    "\xE2\x95\x96",
    "\xE2\x95\x95",
    "\xE2\x95\xA3",
    "\xE2\x95\x91",
    "\xE2\x95\x97",
    "\xE2\x95\x9D",
    "\xE2\x95\x9C",
    "\xE2\x95\x9B",
    "\xE2\x94\x90",
    "\xE2\x94\x94",
    "\xE2\x94\xB4",
    "\xE2\x94\xAC",
    "\xE2\x94\x9C",
    "\xE2\x94\x80",
    "\xE2\x94\xBC",
    "\xE2\x95\x9E",
    "\xE2\x95\x9F",
    "\xE2\x95\x9A",
    "\xE2\x95\x94",
    "\xE2\x95\xA9",
    "\xE2\x95\xA6",
    "\xE2\x95\xA0",
    "\xE2\x95\x90",
    "\xE2\x95\xAC",
    "\xE2\x95\xA7",
    "\xE2\x95\xA8",
    "\xE2\x95\xA4",
    "\xE2\x95\xA5",
    "\xE2\x95\x99",
    "\xE2\x95\x98",
    "\xE2\x95\x92",
    "\xE2\x95\x93",
    "\xE2\x95\xAB",
    "\xE2\x95\xAA",
    "\xE2\x94\x98",
    "\xE2\x94\x8C",
    "\xE2\x96\x88",
    "\xE2\x96\x84",
    "\xE2\x96\x8C",
    "\xE2\x96\x90",
    "\xE2\x96\x80",
    "\xCE\xB1",
    "\xC3\x9F",
    "\xCE\x93",
    "\xCF\x80",
    "\xCE\xA3",
    "\xCF\x83",
    "\xC2\xB5",
    "\xCF\x84",
    "\xCE\xA6",
    "\xCE\x98",
    "\xCE\xA9",
    "\xCE\xB4",
    "\xE2\x88\x9E",
    "\xCF\x86",
    "\xCE\xB5",
    "\xE2\x88\xA9",
    "\xE2\x89\xA1",
    "\xC2\xB1",
    "\xE2\x89\xA5",
    "\xE2\x89\xA4",
    "\xE2\x8C\xA0",
    "\xE2\x8C\xA1",
    "\xC3\xB7",
    "\xE2\x89\x88",
    "\xC2\xB0",
    "\xE2\x88\x99",
    "\xC2\xB7",
    "\xE2\x88\x9A",
    "\xE2\x81\xBF",
    "\xC2\xB2",
    "\xE2\x96\xA0",
    " ",
};

// One byte for each code, so a row keeps its width in ASCII; codes without a look-alike become
// '?'.
constexpr char kAscii[256] = {
    ' ', '?',  '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?',  '?', '?',
    '!', '?',  '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', ' ', '!', '"', '#',  '$', '%',
    '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/', '0', '1', '2', '3', '4', '5', '6',  '7', '8',
    '9', ':',  ';', '<', '=', '>', '?', '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I',  'J', 'K',
    'L', 'M',  'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', '\\', ']', '^',
    '_', '`',  'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',  'p', 'q',
    'r', 's',  't', 'u', 'v', 'w', 'x', 'y', 'z', '{', '|', '}', '~', '?', 'C', 'u', 'e',  'a', 'a',
    'a', 'a',  'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A', 'E', '?', '?', 'o', 'o', 'o',  'u', 'u',
    'y', 'O',  'U', '?', '?', '?', '?', '?', 'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o', '?',  '?', '?',
    '1', '1',  '?', '<', '>', '#', '#', '#', '|', '+', '+', '+', '+', '+', '+', '|', '+',  '+', '+',
    '+', '+',  '+', '+', '+', '+', '-', '+', '+', '+', '+', '+', '+', '+', '+', '-', '+',  '+', '+',
    '+', '+',  '+', '+', '+', '+', '+', '+', '+', '+', '#', '#', '#', '#', '#', '?', '?',  '?', '?',
    '?', '?',  '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?',  '?', '?',
    '?', '?',  '?', '?', '?', 'n', '2', '?', ' ',
};

// PC colour number to ANSI colour digit.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Row first, as the terminal wants it, while TextScreen::At takes the column first. Both count
// from 1.
std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

std::string_view Cp437ToUtf8(unsigned char c) {
  return kUtf8[c];
}
char Cp437ToAscii(unsigned char c) {
  return kAscii[c];
}

// Encodes the code point as UTF-8 and looks for the same bytes in kUtf8. For 0xE9 the two bytes
// are 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9, which stand at entry 130, so 130 is returned.
std::optional<unsigned char> Cp437FromUnicode(std::uint32_t cp) {
  // Surrogates and values above 0x10FFFF have no UTF-8 form; ASCII lies outside the range
  // searched.
  if (cp < 0x80 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  std::string utf8;
  if (cp < 0x800) {
    utf8 = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
  } else if (cp < 0x10000) {
    utf8 = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
  } else {
    utf8 = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
  }
  for (int c = 128; c <= 254; ++c) {
    if (utf8 == kUtf8[c]) return static_cast<unsigned char>(c);
  }
  return std::nullopt;
}

// Light grey on black is the terminal's own default, so the screen reads well on light and
// dark terminals alike; a black background is always the terminal's background.
std::string AttributeSgr(std::uint8_t attr) {
  // The leading 0 resets everything, so a sequence never depends on the one before. Attribute 0x1E
  // has foreground 6, the bright bit and background 1, giving 0, 90 + 3 and 40 + 4:
  // "\x1b[0;93;44m". Attribute 0x07 gives the bare reset "\x1b[0m".
  std::string s = "\x1b[0";
  int fg = attr & 0x07;
  bool bright = (attr & 0x08) != 0;
  int bg = (attr >> 4) & 0x07;
  if (bright) {
    s += ";" + std::to_string(90 + kAnsi[fg]);
  } else if (fg != 7) {
    s += ";" + std::to_string(30 + kAnsi[fg]);
  }
  if (bg != 0) s += ";" + std::to_string(40 + kAnsi[bg]);
  if ((attr & 0x80) != 0) s += ";5";
  s += "m";
  return s;
}

void FdOutput::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // The first error is kept; later failures do not replace it.
      if (error_ == 0) error_ = errno;
      return;
    }
    // write may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

// Device and inode together identify a file. When either descriptor cannot be examined the answer
// is false.
bool SameOpenFile(int a, int b) {
  struct stat sa, sb;
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool LocaleIsUtf8() {
  // The character set the C library would choose from the environment, without switching
  // the process's locale.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    // The first variable that is set and not empty decides alone: with LC_ALL=C and
    // LANG=en_US.UTF-8 the answer is false.
    if (v == nullptr || *v == '\0') continue;
    std::string s(v);
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
  }
  return false;
}

bool TerminalSize(int fd, int& rows, int& columns) {
  winsize ws{};
  // A terminal may report 0 for a size it does not know; that counts as failure too, and rows and
  // columns keep their values.
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  columns = ws.ws_col;
  return true;
}

TerminalRenderer::TerminalRenderer(Output& out, RenderOptions options, int rows, int columns)
    : out_(out),
      options_(options),
      rows_(rows < kScreenRows ? rows : kScreenRows),
      columns_(columns < kScreenColumns ? columns : kScreenColumns) {}

// What the terminal shows for a cell: a blank on the black background looks the same in any
// foreground colour.
Cell Visible(Cell cell, bool colour) {
  // Cells that look alike are made equal here, so that Diff does not send them again. Without
  // colour every attribute becomes the default, and Diff then emits no colour changes. A blank
  // with background or blink bits (0xF0) keeps its attribute when colour is on.
  if (cell.ch == 0 || cell.ch == 255) cell.ch = ' ';
  if (!colour || (cell.ch == ' ' && (cell.attr & 0xF0) == 0)) cell.attr = kDefaultAttribute;
  return cell;
}

// shown_ and seen_ are updated while the bytes are built, so the caller must write the result:
// dropped bytes would leave the terminal different from shown_ with nothing to correct it.
std::string TerminalRenderer::Diff(const TextScreen& screen) {
  std::string s;
  // On the first call all rows are compared, whatever their versions.
  bool fresh = !started_;
  if (!started_) {
    started_ = true;
    s += "\x1b[0m\x1b[H\x1b[2J";
    shown_.fill(Cell{' ', kDefaultAttribute});
  }
  // Holds because the clearing sequence resets the colours and each Diff ends by restoring them.
  int sgr = kDefaultAttribute;
  int atRow = 0, atColumn = 0;  // where the terminal's cursor stands after our last glyph
  for (int r = 1; r <= rows_; ++r) {
    if (screen.RowVersion(r) == seen_[r - 1] && !fresh) continue;
    seen_[r - 1] = screen.RowVersion(r);
    for (int c = 1; c <= columns_; ++c) {
      Cell cell = Visible(screen.At(c, r), options_.colour);
      Cell& old = shown_[(r - 1) * kScreenColumns + (c - 1)];
      if (cell == old) continue;
      // Suppose the last glyph went to column 10 of row 5, so atColumn is 11. If column 14 is the
      // next to change, three spaces do the work of the seven bytes of "\x1b[5;14H".
      if (atRow != r || atColumn != c) {
        // A short gap of plain blanks is cheaper to write again than to jump over.
        bool blanks = atRow == r && c > atColumn && c - atColumn <= 8 && (sgr & 0xF0) == 0;
        // Spaces overwrite what they pass, so each cell in the gap must already show as a plain
        // blank.
        for (int g = atColumn; blanks && g < c; ++g) {
          blanks = shown_[(r - 1) * kScreenColumns + (g - 1)] == Cell{' ', kDefaultAttribute};
        }
        if (blanks) {
          s.append(static_cast<std::size_t>(c - atColumn), ' ');
        } else {
          s += CursorTo(r, c);
        }
      }
      // A plain blank looks the same in any colour without background or blink.
      bool plainBlank = cell.ch == ' ' && cell.attr == kDefaultAttribute && (sgr & 0xF0) == 0;
      // Skipping the change for a plain blank lets coloured words with blanks between them share
      // one sequence.
      if (cell.attr != sgr && !plainBlank) {
        s += AttributeSgr(cell.attr);
        sgr = cell.attr;
      }
      if (options_.utf8) {
        s += Cp437ToUtf8(cell.ch);
      } else {
        s += Cp437ToAscii(cell.ch);
      }
      old = cell;
      atRow = r;
      // After the last column this matches no cell, and the next row is addressed afresh, so
      // nothing depends on how the terminal wraps.
      atColumn = c + 1;
    }
  }
  // The next Diff, and the blank line that Scrolled brings in, count on default colours.
  if (sgr != kDefaultAttribute) s += "\x1b[0m";
  return s;
}

void TerminalRenderer::Refresh(const TextScreen& screen) {
  std::string s = Diff(screen);
  // ScreenX() can be 81 after PutWithoutScroll, and the terminal may be smaller than the screen.
  int x = screen.ScreenX() > columns_ ? columns_ : screen.ScreenX();
  int y = screen.ScreenY() > rows_ ? rows_ : screen.ScreenY();
  s += CursorTo(y, x);
  s += pending_;
  pending_.clear();
  out_.Write(s);
}

void TerminalRenderer::Scrolled(const TextScreen& screen, int left, int top, int right,
                                int bottom) {
  // Terminal margins set here bound rows only, so a narrower window cannot be scrolled this way; a
  // region also needs two rows. Returning leaves the work to the next Diff.
  if (left != 1 || right != kScreenColumns || bottom > rows_ || top >= bottom) return;
  // The screen calls this before moving its cells, so the terminal must first show the rows as
  // they are now; the scroll then carries them along.
  std::string s = Diff(screen);
  // Scroll the same region of the terminal: a line feed on its bottom margin.
  s += "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
  // The final "\x1b[r" gives the margins back to the whole terminal. It also moves the cursor,
  // which does no harm because Diff and Refresh address it absolutely.
  s += CursorTo(bottom, 1) + "\n\x1b[r";
  // Repeats the scroll in shown_: each row takes the one below it, and the bottom row becomes
  // blank.
  for (int r = top; r < bottom; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      shown_[(r - 1) * kScreenColumns + (c - 1)] = shown_[r * kScreenColumns + (c - 1)];
    }
  }
  for (int c = 1; c <= kScreenColumns; ++c) {
    shown_[(bottom - 1) * kScreenColumns + (c - 1)] = Cell{' ', kDefaultAttribute};
  }
  out_.Write(s);
  // The screen touches the rows it scrolls, so they are compared again on the next diff.
}

void TerminalRenderer::Finish(const TextScreen& screen) {
  if (!started_) return;  // nothing was ever drawn: leave the terminal alone
  Refresh(screen);
  out_.Write("\x1b[0m");
}

// Held back until the next Refresh, so it sounds after the cells drawn before it are sent.
void TerminalRenderer::Bell() {
  pending_ += '\a';
}

void PlainRenderer::Refresh(const TextScreen&) {}

void PlainRenderer::Drawn(int row) {
  dirty_ = true;
  lastRow_ = row;
}

// Emits even when nothing was drawn, so that empty lines survive in the output.
void PlainRenderer::LineDone(int row, bool wrapped) {
  Emit(row, wrapped);
  dirty_ = false;
}

void PlainRenderer::BeforeClear() {
  // The row last drawn on is used, since the cursor may have moved elsewhere.
  if (dirty_) Emit(lastRow_);
  // Row 0 is no screen row, so Emit writes just the line end still due after a wrapped row. An
  // Emit on the line before has already cleared open_.
  if (open_) Emit(0);
  dirty_ = false;
}

void PlainRenderer::Finish(const TextScreen& screen) {
  if (dirty_) Emit(screen.ScreenY());
  if (open_) Emit(0);
  dirty_ = false;
}

void PlainRenderer::Emit(int row, bool wrapped) {
  std::string s;
  if (screen_ != nullptr && row >= 1 && row <= kScreenRows) {
    int last = kScreenColumns;
    // Trailing blanks are dropped, except that in colour a blank with a background is visible and
    // stops the trimming.
    while (!wrapped && last >= 1 && screen_->At(last, row).ch == ' ' &&
           (!options_.colour || ((screen_->At(last, row).attr >> 4) & 0x07) == 0)) {
      --last;
    }
    // Each row starts from the default colours, because the one before ended with a reset if it
    // had changed them.
    int sgr = kDefaultAttribute;
    for (int c = 1; c <= last; ++c) {
      const Cell& cell = screen_->At(c, row);
      if (options_.colour && cell.attr != sgr) {
        s += AttributeSgr(cell.attr);
        sgr = cell.attr;
      }
      if (options_.utf8) {
        s += Cp437ToUtf8(cell.ch);
      } else {
        s += Cp437ToAscii(cell.ch);
      }
    }
    if (options_.colour && sgr != kDefaultAttribute) s += "\x1b[0m";
  }
  if (!wrapped) s += '\n';
  open_ = wrapped;
  out_.Write(s);
}

}  // namespace platform
