#pragma once
// The settings groups: their windows, labels and fields, each field bound to one setting of
// the editor's copy.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/pick_lists.h"
#include "foundation/settings.h"

namespace editor {

enum class FieldKind { Number, Letter, Text };

struct FieldDef {
  std::string label;  // the whole label, the field's positions shown as dots in brackets
  int row = 0;        // 1-based screen row
  int column = 0;     // 1-based screen column of the field's first position
  std::size_t width = 0;
  FieldKind kind = FieldKind::Text;
  std::int64_t minimum = 0;  // number fields
  std::int64_t maximum = 0;
  std::string letters;  // letter fields: the accepted capitals
  // The first character typed into a field the cursor has just entered replaces its value.
  bool eraseOnFirstChar = true;
  bool moveOnWhenFull = false;
  // Shown as "*" for each character (the empire's password).
  bool secret = false;
  PickKind pick = PickKind::None;
  std::function<std::string(const foundation::EditorSettings&)> get;
  std::function<void(foundation::EditorSettings&, std::string_view)> set;
};

struct ScreenDef {
  std::string title;
  int left = 0, top = 0, right = 0, bottom = 0;  // window corners, 1-based
  int labelColumn = 0;
  std::vector<FieldDef> fields;
};

// The menu entries, in order, each padded to 23 characters; the first eleven open the
// screens of the same number.
const std::vector<std::string>& MenuEntries();
inline constexpr std::size_t kSaveEntry = 11;
inline constexpr std::size_t kAbortEntry = 12;

// The screens, in menu order: the original's ten, then the module's own settings.
const std::vector<ScreenDef>& Screens();

inline constexpr std::string_view kInvalidValue = "Invalid Value Entered - Press Any Key";
// "Error: Value must be in the range <min> to <max> - Press Any Key"
std::string RangeMessage(std::int64_t minimum, std::int64_t maximum);

// Whether the field takes the typed code page 437 character (before upper-casing): text
// fields take every character from 32 to 254 but 127.
bool AcceptsChar(const FieldDef& field, char c);

// The message a field's text is refused with, or nothing when it may be left.
std::optional<std::string> CheckField(const FieldDef& field, std::string_view text);

// What the field shows for the bound setting (cut to the field's width).
std::string FieldText(const FieldDef& field, const foundation::EditorSettings& settings);

// Writes a checked text back into the setting. A text equal to what the field shows is not
// written, so values longer than the field, or not in its letters, stay as read.
void StoreField(const FieldDef& field, foundation::EditorSettings& settings, std::string_view text);

}  // namespace editor
