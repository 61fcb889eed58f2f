#pragma once
// A PC-style 80 x 25 colour text screen kept in memory: cells of (character, attribute), a
// text window with its own cursor coordinates, and a current attribute. Whatever draws the
// screen somewhere real watches it through ScreenObserver.
#include <array>
#include <cstdint>
#include <string>

namespace platform {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// Attribute byte: bits 0-2 foreground, bit 3 intensity, bits 4-6 background, bit 7 blink.
inline constexpr std::uint8_t kDefaultAttribute = 0x07;

struct Cell {
  unsigned char ch = ' ';
  std::uint8_t attr = kDefaultAttribute;
  bool operator==(const Cell&) const = default;
};

class TextScreen;

class ScreenObserver {
 public:
  virtual ~ScreenObserver() = default;
  // The cursor is about to leave screen row `row` (1..25) by a line feed, or by a wrap
  // (`wrapped`) when the row is full and the text goes on.
  virtual void LineDone(int /*row*/, bool /*wrapped*/) {}
  // The window is about to be cleared.
  virtual void BeforeClear() {}
  // The window (screen coordinates) is about to scroll up by one line.
  virtual void Scrolled(const TextScreen& /*screen*/, int /*left*/, int /*top*/, int /*right*/,
                        int /*bottom*/) {}
  // A character was drawn on screen row `row`.
  virtual void Drawn(int /*row*/) {}
  virtual void Bell() {}
};

class TextScreen {
 public:
  TextScreen();

  // Window corners in screen coordinates (1-based, inclusive). Invalid corners are ignored;
  // the cursor goes to the window's top left.
  void Window(int left, int top, int right, int bottom);
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }

  // Cursor in window coordinates; a position outside the window leaves it where it is.
  void GotoXY(int column, int row);
  int WhereX() const { return x_; }
  int WhereY() const { return y_; }
  // Cursor in screen coordinates.
  int ScreenX() const { return left_ + x_ - 1; }
  int ScreenY() const { return top_ + y_ - 1; }

  std::uint8_t Attribute() const { return attr_; }
  void SetAttribute(std::uint8_t attr) { attr_ = attr; }

  void ClrScr();  // clears the window, cursor to its top left
  void ClrEol();  // clears from the cursor to the window's right edge

  // One character in the current attribute: CR to column 1, LF one row down (scrolling the
  // window at its bottom), BS one column left, BEL rings; anything else is drawn and the
  // cursor advances, wrapping at the right edge and scrolling at the bottom.
  void Put(unsigned char c);
  // Put at the bottom-right corner of the full screen without scrolling it away.
  void PutWithoutScroll(unsigned char c);

  const Cell& At(int column, int row) const;  // screen coordinates, 1-based
  // Characters of screen row `row` between columns left..right.
  std::string RowText(int row, int left = 1, int right = kScreenColumns) const;

  void SetObserver(ScreenObserver* observer) { observer_ = observer; }

  // Goes up whenever a cell of screen row `row` changes.
  std::uint32_t RowVersion(int row) const {
    return row >= 1 && row <= kScreenRows ? rowVersion_[row - 1] : 0;
  }

 private:
  void LineFeed(bool wrapped = false);
  void ScrollUp();
  void ClearRect(int left, int top, int right, int bottom);

  void Touch(int top, int bottom) {
    for (int r = top; r <= bottom; ++r) ++rowVersion_[r - 1];
  }

  std::array<Cell, kScreenColumns * kScreenRows> cells_{};
  std::array<std::uint32_t, kScreenRows> rowVersion_{};
  int left_ = 1, top_ = 1, right_ = kScreenColumns, bottom_ = kScreenRows;
  int x_ = 1, y_ = 1;
  std::uint8_t attr_ = kDefaultAttribute;
  ScreenObserver* observer_ = nullptr;
};

}  // namespace platform
