/*
 * Keeps the cells in one row-by-row array in screen coordinates, while the cursor x_, y_ counts
 * within the window. Put stores a character and advances; at the window's edge LineFeed moves down
 * or ScrollUp shifts the rows. Cell changes raise the row versions through Touch, which lets a
 * renderer skip unchanged rows.
 */
#include "platform/text_screen.h"

namespace platform {

TextScreen::TextScreen() = default;

void TextScreen::Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
      top > bottom) {
    return;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  x_ = 1;
  y_ = 1;
}

void TextScreen::GotoXY(int column, int row) {
  // In a window from column 10 to 20, column 11 is the last accepted.
  if (column < 1 || row < 1 || column > right_ - left_ + 1 || row > bottom_ - top_ + 1) return;
  x_ = column;
  y_ = row;
}

void TextScreen::ClearRect(int left, int top, int right, int bottom) {
  Touch(top, bottom);
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) cells_[(r - 1) * kScreenColumns + (c - 1)] = {' ', attr_};
  }
}

void TextScreen::ClrScr() {
  if (observer_ != nullptr) observer_->BeforeClear();
  ClearRect(left_, top_, right_, bottom_);
  x_ = 1;
  y_ = 1;
}

void TextScreen::ClrEol() {
  int from = ScreenX();
  if (from > right_) return;
  ClearRect(from, ScreenY(), right_, ScreenY());
}

void TextScreen::ScrollUp() {
  // Told before the cells move, so the observer can still read the old rows.
  if (observer_ != nullptr) observer_->Scrolled(*this, left_, top_, right_, bottom_);
  Touch(top_, bottom_);
  for (int r = top_; r < bottom_; ++r) {
    for (int c = left_; c <= right_; ++c) {
      cells_[(r - 1) * kScreenColumns + (c - 1)] = cells_[r * kScreenColumns + (c - 1)];
    }
  }
  ClearRect(left_, bottom_, right_, bottom_);
}

void TextScreen::LineFeed(bool wrapped) {
  // Called before y_ changes, so ScreenY() is the row being left.
  if (observer_ != nullptr) observer_->LineDone(ScreenY(), wrapped);
  if (y_ < bottom_ - top_ + 1) {
    ++y_;
  } else {
    ScrollUp();
  }
}

void TextScreen::Put(unsigned char c) {
  switch (c) {
    case '\r':
      x_ = 1;
      return;
    case '\n':
      LineFeed();
      return;
    case 8:
      // Moves only; the character stays in its cell.
      if (x_ > 1) --x_;
      return;
    case 7:
      if (observer_ != nullptr) observer_->Bell();
      return;
    default:
      break;
  }
  int width = right_ - left_ + 1;
  if (x_ > width) {  // left standing past the edge by a write without scrolling
    x_ = 1;
    LineFeed(true);
  }
  cells_[(ScreenY() - 1) * kScreenColumns + (ScreenX() - 1)] = {c, attr_};
  Touch(ScreenY(), ScreenY());
  if (observer_ != nullptr) observer_->Drawn(ScreenY());
  // The wrap happens at once, so a character in the bottom-right cell already scrolls the window.
  if (++x_ > width) {
    x_ = 1;
    LineFeed(true);
  }
}

void TextScreen::PutWithoutScroll(unsigned char c) {
  // Only column 80 of row 25 is special. There x_ is left past the edge, and the scroll waits for
  // the next drawn character.
  if (c == '\r' || c == '\n' || c == 8 || c == 7 || ScreenX() != kScreenColumns ||
      ScreenY() != kScreenRows) {
    Put(c);
    return;
  }
  cells_[(ScreenY() - 1) * kScreenColumns + (ScreenX() - 1)] = {c, attr_};
  Touch(ScreenY(), ScreenY());
  if (observer_ != nullptr) observer_->Drawn(ScreenY());
  ++x_;  // one past the right edge; the next character wraps
}

const Cell& TextScreen::At(int column, int row) const {
  // Positions outside the screen read the nearest edge cell.
  if (column < 1) column = 1;
  if (column > kScreenColumns) column = kScreenColumns;
  if (row < 1) row = 1;
  if (row > kScreenRows) row = kScreenRows;
  return cells_[(row - 1) * kScreenColumns + (column - 1)];
}

std::string TextScreen::RowText(int row, int left, int right) const {
  std::string s;
  for (int c = left; c <= right; ++c) s += static_cast<char>(At(c, row).ch);
  return s;
}

}  // namespace platform
