#pragma once
// A screen's form: the cursor moving through the fields in order and around, the field rules,
// the checks when a field is left, the pick lists, and the settings the fields write back.
#include <cstddef>
#include <string_view>
#include <vector>

#include "editor/field_editor.h"
#include "editor/keys.h"
#include "editor/screens.h"

namespace editor {

// What the form needs of the screen.
class FormSurface {
 public:
  virtual ~FormSurface() = default;
  virtual void ShowField(std::size_t index, const FieldEditor& field, bool current) = 0;
  virtual void Beep() = 0;
  // A field error in the message row; returns after a key.
  virtual void FieldError(std::string_view message) = 0;
  // Single choice: the entry's number, 0 for Esc.
  virtual int PickOne(const PickListDef& list) = 0;
  // Tagging: true when confirmed; tags holds the tags to start with and gets the result.
  virtual bool PickTags(const PickListDef& list, std::vector<bool>& tags) = 0;
};

class FormController {
 public:
  enum class Outcome { Open, Accepted, Escaped };

  FormController(const ScreenDef& screen, foundation::EditorSettings& settings,
                 FormSurface& surface);

  // Shows every field's value and puts the cursor on field 1.
  void Open();
  Outcome HandleKey(const Key& key);

  std::size_t Current() const { return current_; }
  const FieldEditor& Field(std::size_t index) const { return editors_.at(index); }

 private:
  const FieldDef& Def() const { return screen_.fields[current_]; }
  // Checks and writes back the current field; false (message shown) when it is refused.
  bool Leave();
  void Move(int delta);
  void Type(char c);
  void PickList();
  void Reload(std::size_t index);
  void Show(std::size_t index);

  const ScreenDef& screen_;
  foundation::EditorSettings& settings_;
  FormSurface& surface_;
  std::vector<FieldEditor> editors_;
  std::size_t current_ = 0;
};

}  // namespace editor
