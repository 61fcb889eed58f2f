/*
 * Builds the list that belongs to a kind of field, tracks the cursor and tags while a list is
 * open, and turns a choice back into field text. PickChoiceText counts entries from 1 but
 * ListModel::Current from 0, so one has to be added in between. Day lists use DayTags and
 * DaysOfTags instead, which convert between digits and tags. The entries in PickListFor and the
 * numbers tested in PickChoiceText describe the same lists and must change together.
 */
#include "editor/pick_lists.h"

#include "host/tables.h"

namespace editor {

namespace {

constexpr int kListColumn = 63;
constexpr std::size_t kShipNameWidth = 19;

const std::vector<std::string>& DayEntries() {
  static const std::vector<std::string> days = {"Sunday   ", "Monday   ", "Tuesday  ", "Wednesday",
                                                "Thursday ", "Friday   ", "Saturday "};
  return days;
}

std::vector<std::string> ShipClassEntries() {
  std::vector<std::string> names;
  // Name 0 is left out, so entry n of the list is class n and PickChoiceText can return the number
  // itself.
  for (int n = 1; n <= 19; ++n) {
    std::string name(host::kShipClassNames[static_cast<std::size_t>(n)]);
    name.resize(kShipNameWidth, ' ');
    names.push_back(name);
  }
  return names;
}

}  // namespace

PickListDef PickListFor(PickKind kind, int fieldRow) {
  PickListDef def;
  // The default place is beside the field; the ship and day lists override both values and ignore
  // fieldRow.
  def.column = kListColumn;
  def.row = fieldRow;
  switch (kind) {
    case PickKind::None:
      break;
    case PickKind::YesNo:
      def.entries = {"YES ", "NO  "};
      break;
    case PickKind::FighterMode:
      def.entries = {"Defensive  ", "Charge Toll", "Offensive  "};
      break;
    case PickKind::Players:
      def.entries = {"1", "2", "3", "4", "5", "6"};
      break;
    case PickKind::ShipClass:
      def.entries = ShipClassEntries();
      def.column = 55;
      def.row = 3;
      def.title = "SHIP CLASSES";
      break;
    case PickKind::Days:
      def.entries = DayEntries();
      def.column = 64;
      def.row = 5;
      def.tagging = true;
      def.hint = " Use the [SPACEBAR] to tag the days in the list. ";
      def.hintColumn = 11;
      def.hintRow = 5;
      break;
  }
  return def;
}

std::string PickChoiceText(PickKind kind, int n) {
  switch (kind) {
    case PickKind::YesNo:
      if (n == 1) return "Y";
      if (n == 2) return "N";
      break;
    case PickKind::FighterMode:
      // The letters follow the order of the list entries: n = 2 is "Charge Toll" and gives "T".
      if (n >= 1 && n <= 3) return std::string(1, "DTO"[n - 1]);
      break;
    case PickKind::Players:
      if (n >= 1 && n <= 6) return std::to_string(n);
      break;
    case PickKind::ShipClass:
      if (n >= 1 && n <= 19) return std::to_string(n);
      break;
    default:
      break;
  }
  return "";
}

std::vector<bool> DayTags(std::string_view days) {
  std::vector<bool> tags(7, false);
  for (char c : days) {
    // Order, repeats and other characters do not matter: "7x11" tags positions 6 and 0, and
    // DaysOfTags turns that into "17".
    if (c >= '1' && c <= '7') tags[static_cast<std::size_t>(c - '1')] = true;
  }
  return tags;
}

std::string DaysOfTags(const std::vector<bool>& tags) {
  std::string days;
  for (std::size_t i = 0; i < tags.size() && i < 7; ++i) {
    if (tags[i]) days.push_back(static_cast<char>('1' + i));
  }
  return days;
}

ListModel::ListModel(std::size_t count, bool tagging, std::size_t start)
    : current_(count == 0 || start >= count ? 0 : start), tagging_(tagging), tags_(count, false) {}

void ListModel::SetTags(std::vector<bool> tags) {
  // Count() is the size of tags_, so a vector of another length must not change it.
  tags.resize(tags_.size(), false);
  tags_ = std::move(tags);
}

ListModel::Outcome ListModel::HandleKey(const Key& key) {
  const std::size_t n = tags_.size();
  // An empty list would make the remainders below divide by zero; it can only be cancelled.
  if (n == 0) return key.code == KeyCode::Escape ? Outcome::Cancelled : Outcome::Open;
  switch (key.code) {
    case KeyCode::Up:
    case KeyCode::Left:
    case KeyCode::BackTab:
      // Adding n first keeps the unsigned value from going below zero: from 0 of 7, (0 + 7 - 1) %
      // 7 = 6.
      current_ = (current_ + n - 1) % n;
      break;
    case KeyCode::Down:
    case KeyCode::Right:
    case KeyCode::Tab:
      current_ = (current_ + 1) % n;
      break;
    case KeyCode::Home:
    case KeyCode::PageUp:
      current_ = 0;
      break;
    case KeyCode::End:
    case KeyCode::PageDown:
      current_ = n - 1;
      break;
    case KeyCode::Enter:
    case KeyCode::Accept:
      // Confirmed means the result is in Tags(), Chosen that it is in Current().
      return tagging_ ? Outcome::Confirmed : Outcome::Chosen;
    case KeyCode::Escape:
      return Outcome::Cancelled;
    case KeyCode::Char:
      if (tagging_ && key.ch == ' ') tags_[current_] = !tags_[current_];
      break;
    default:
      break;
  }
  return Outcome::Open;
}

}  // namespace editor
