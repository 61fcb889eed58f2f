/*
 * Edits one field's text, a character or a key at a time. The width caps the text, and the cursor
 * stays between 0 and the text's length. Type and Apply clear the fresh mark even for input they
 * refuse; only Load sets it again, and Load leaves the insert switch alone.
 */
#include "editor/field_editor.h"

namespace editor {

void FieldEditor::Load(std::string_view text) {
  text_ = std::string(text.substr(0, width_));
  cursor_ = 0;
  fresh_ = true;
}

FieldEditor::Result FieldEditor::Type(char c) {
  fresh_ = false;
  if (width_ == 1) {
    text_.assign(1, c);
    cursor_ = 1;
    return Result::Done;
  }
  // Overwriting works in a full field too; at the end of the text it falls through to the insert.
  if (!inserting_ && cursor_ < text_.size()) {
    text_[cursor_++] = c;
    return Result::Done;
  }
  if (Full()) return Result::Refused;
  text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(cursor_), c);
  ++cursor_;
  return Result::Done;
}

FieldEditor::Result FieldEditor::Apply(KeyCode key) {
  fresh_ = false;
  switch (key) {
    case KeyCode::Home:
      cursor_ = 0;
      return Result::Done;
    case KeyCode::End:
      cursor_ = text_.size();
      return Result::Done;
    case KeyCode::Left:
      if (cursor_ == 0) return Result::AtStart;
      --cursor_;
      return Result::Done;
    case KeyCode::Right:
      // With width 3 and "abc", Right stops at cursor 2, while End goes to 3.
      if (cursor_ >= text_.size() || cursor_ + 1 >= width_) return Result::AtEnd;
      ++cursor_;
      return Result::Done;
    case KeyCode::Backspace:
      if (cursor_ == 0) return Result::Refused;
      text_.erase(--cursor_, 1);
      return Result::Done;
    case KeyCode::Delete:
      if (cursor_ >= text_.size()) return Result::Refused;
      text_.erase(cursor_, 1);
      return Result::Done;
    case KeyCode::Insert:
      inserting_ = !inserting_;
      return Result::Done;
    case KeyCode::ClearField:
      text_.clear();
      cursor_ = 0;
      return Result::Done;
    default:
      return Result::Refused;
  }
}

}  // namespace editor
