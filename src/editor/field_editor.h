#pragma once
// One input field's text while it is being edited: a fixed number of positions, a cursor and
// the insert/overwrite switch.
#include <cstddef>
#include <string>
#include <string_view>

#include "editor/keys.h"

namespace editor {

class FieldEditor {
 public:
  enum class Result { Done, Refused, AtStart, AtEnd };

  explicit FieldEditor(std::size_t width = 1) : width_(width == 0 ? 1 : width) {}

  // New contents (cut to the width), cursor on the first position, nothing typed yet.
  void Load(std::string_view text);

  const std::string& Text() const { return text_; }
  std::size_t Width() const { return width_; }
  std::size_t Cursor() const { return cursor_; }
  bool Inserting() const { return inserting_; }
  bool Full() const { return text_.size() == width_; }
  // No key has reached the field since Load.
  bool Fresh() const { return fresh_; }

  // Puts c at the cursor (inserting or overwriting). A one-position field takes c in place of
  // what it held. Refused when the field has no room.
  Result Type(char c);

  // Home, End, Left, Right, Backspace, Delete, Insert, ClearField. Left on the first position
  // gives AtStart, Right after the last character AtEnd; other keys are Refused.
  Result Apply(KeyCode key);

 private:
  std::size_t width_;
  std::string text_;
  std::size_t cursor_ = 0;
  bool inserting_ = true;
  bool fresh_ = true;
};

}  // namespace editor
