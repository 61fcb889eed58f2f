/*
 * Turns keys into edits, field changes and writes to the settings. Each field has its own editor
 * under the same index, loaded from the settings; typed text stays in that editor until Leave
 * checks and stores it. Moving on and accepting both go through Leave, so a refused value holds
 * the cursor on its field. Picked values take a shorter way and are stored at once.
 */
#include "editor/form_controller.h"

#include "platform/country.h"

namespace editor {

FormController::FormController(const ScreenDef& screen, foundation::EditorSettings& settings,
                               FormSurface& surface)
    : screen_(screen), settings_(settings), surface_(surface) {
  for (const FieldDef& f : screen_.fields) editors_.emplace_back(f.width);
}

void FormController::Open() {
  current_ = 0;
  for (std::size_t i = 0; i < editors_.size(); ++i) {
    Reload(i);
    Show(i);
  }
  // Shown a second time so that the current field is the last one drawn.
  if (!editors_.empty()) Show(current_);
}

void FormController::Reload(std::size_t index) {
  editors_[index].Load(FieldText(screen_.fields[index], settings_));
}

void FormController::Show(std::size_t index) {
  surface_.ShowField(index, editors_[index], index == current_);
}

bool FormController::Leave() {
  const FieldEditor& e = editors_[current_];
  // A letter field emptied by the operator would save as "Key=", which reads as false (or,
  // for the fighter mode, drops the key); one of its letters has to be there. A value that
  // was empty in the file may stay so.
  if (Def().kind == FieldKind::Letter && e.Text().empty() && !FieldText(Def(), settings_).empty()) {
    surface_.Beep();
    Show(current_);
    return false;
  }
  // A number from the file too long for its field shows cut (44 as "4"); it is out of range
  // and must not pass for the digits on the screen.
  if (Def().kind == FieldKind::Number && Def().get(settings_).size() > Def().width &&
      e.Text() == FieldText(Def(), settings_)) {
    surface_.FieldError(RangeMessage(Def().minimum, Def().maximum));
    Show(current_);
    return false;
  }
  if (auto error = CheckField(Def(), e.Text())) {
    surface_.FieldError(*error);
    Show(current_);
    return false;
  }
  // Reached only after every check has passed, so a refused text leaves the setting as it was.
  StoreField(Def(), settings_, e.Text());
  return true;
}

void FormController::Move(int delta) {
  if (!Leave()) return;
  const std::size_t n = editors_.size();
  const std::size_t previous = current_;
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: with 3 fields,
  // going back from 0 gives (0 + 3 - 1) % 3 = 2.
  current_ = delta > 0 ? (current_ + 1) % n : (current_ + n - 1) % n;
  // Loading again shows the stored form of the value and resets the cursor and the fresh mark.
  Reload(previous);
  Show(previous);
  Reload(current_);
  Show(current_);
}

void FormController::Type(char c) {
  const FieldDef& def = Def();
  FieldEditor& e = editors_[current_];
  if (!AcceptsChar(def, c)) {
    surface_.Beep();
    return;
  }
  c = platform::UpcaseTableChar(c);
  // Only the editor is emptied; the setting keeps its old value until the field is left. This has
  // to come before e.Type, which clears the fresh mark.
  if (def.eraseOnFirstChar && e.Fresh()) e.Load("");
  if (e.Type(c) == FieldEditor::Result::Refused) {
    surface_.Beep();
    return;
  }
  Show(current_);
  if (def.moveOnWhenFull && e.Full()) Move(+1);
}

void FormController::PickList() {
  const FieldDef& def = Def();
  if (def.pick == PickKind::None) return;
  const PickListDef list = PickListFor(def.pick, def.row);
  std::string value;
  if (list.tagging) {
    // The tags start from the text on the screen, which may not be stored yet. Cancelling returns
    // before anything changes.
    std::vector<bool> tags = DayTags(editors_[current_].Text());
    if (!surface_.PickTags(list, tags)) return;
    value = DaysOfTags(tags);
  } else {
    const int n = surface_.PickOne(list);
    if (n <= 0) return;
    value = PickChoiceText(def.pick, n);
  }
  // Goes straight into the settings without CheckField; the reload then replaces whatever was
  // typed in the field.
  def.set(settings_, value);
  Reload(current_);
  Show(current_);
}

FormController::Outcome FormController::HandleKey(const Key& key) {
  // Must come first, since Def() and editors_[current_] need at least one field.
  if (editors_.empty()) {
    return key.code == KeyCode::Escape   ? Outcome::Escaped
           : key.code == KeyCode::Accept ? Outcome::Accepted
                                         : Outcome::Open;
  }
  FieldEditor& e = editors_[current_];
  switch (key.code) {
    case KeyCode::Down:
    case KeyCode::Tab:
    case KeyCode::Enter:
      Move(+1);
      break;
    case KeyCode::Up:
    case KeyCode::BackTab:
      Move(-1);
      break;
    case KeyCode::Left:
    case KeyCode::Right: {
      const auto r = e.Apply(key.code);
      // Running off either end of the text moves to the neighbouring field, with the same checks
      // as Up and Down.
      if (r == FieldEditor::Result::AtStart) {
        Move(-1);
      } else if (r == FieldEditor::Result::AtEnd) {
        Move(+1);
      } else {
        Show(current_);
      }
      break;
    }
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::Backspace:
    case KeyCode::Delete:
    case KeyCode::Insert:
    case KeyCode::ClearField:
      e.Apply(key.code);
      Show(current_);
      break;
    case KeyCode::Char:
      Type(key.ch);
      break;
    case KeyCode::PickList:
      PickList();
      break;
    case KeyCode::Accept:
      if (Leave()) return Outcome::Accepted;
      break;
    case KeyCode::Escape:
      // Skips Leave, so text typed in the current field is dropped, while values stored earlier
      // stay in the settings.
      return Outcome::Escaped;
    default:
      break;
  }
  return Outcome::Open;
}

}  // namespace editor
