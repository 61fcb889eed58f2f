#pragma once
// Pick lists: their entries and positions, what a choice puts into a field, the day tagging
// and the list behaviour shared by the menu and the lists.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/keys.h"

namespace editor {

enum class PickKind { None, YesNo, FighterMode, Players, ShipClass, Days };

struct PickListDef {
  std::vector<std::string> entries;  // code page 437 text, fixed width
  int column = 0;                    // top left corner of the frame, 1-based
  int row = 0;
  std::string title;  // empty: none
  bool tagging = false;
  // Tagging lists show a hint window first.
  std::string hint;
  int hintColumn = 0;
  int hintRow = 0;
};

// The list a field of that kind offers, opened for a field in fieldRow. Empty entries for
// PickKind::None.
PickListDef PickListFor(PickKind kind, int fieldRow);

// The field text entry n (1-based) of a single-choice list gives; empty when n is out of
// range or the kind has no single-choice list.
std::string PickChoiceText(PickKind kind, int n);

// Day tagging: tag n-1 is weekday n (1 = Sunday); a day is tagged when its digit occurs in
// the text. Back to text: the digits of the tagged days in ascending order.
std::vector<bool> DayTags(std::string_view days);
std::string DaysOfTags(const std::vector<bool>& tags);

// Moving through a list, choosing, tagging. Up and Down wrap around.
class ListModel {
 public:
  enum class Outcome { Open, Chosen, Confirmed, Cancelled };

  ListModel(std::size_t count, bool tagging, std::size_t start = 0);

  Outcome HandleKey(const Key& key);

  std::size_t Current() const { return current_; }
  std::size_t Count() const { return tags_.size(); }
  bool Tagging() const { return tagging_; }
  const std::vector<bool>& Tags() const { return tags_; }
  void SetTags(std::vector<bool> tags);

 private:
  std::size_t current_ = 0;
  bool tagging_;
  std::vector<bool> tags_;
};

}  // namespace editor
