#pragma once
// Keys as the forms and lists see them, independent of the terminal layer.

namespace editor {

enum class KeyCode {
  None,
  Char,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Tab,
  BackTab,
  Enter,
  Escape,
  Backspace,
  Delete,
  Insert,
  ClearField,
  PickList,  // F2
  Accept,    // F10
};

struct Key {
  KeyCode code = KeyCode::None;
  char ch = 0;  // for KeyCode::Char: a code page 437 character

  static constexpr Key Of(KeyCode c) { return Key{c, 0}; }
  static constexpr Key Char(char c) { return Key{KeyCode::Char, c}; }
};

}  // namespace editor
