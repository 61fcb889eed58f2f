/*
 * Feeds keys to the form controller of the editor without a terminal and checks what comes of
 * them. A Form ties one screen to fresh settings and a fake surface; each key goes through
 * HandleKey, and its effect is read from the settings, from the recorded texts, beeps and errors,
 * and from the outcome of the last key. Typed text stays in its field until that is left or
 * accepted, so the text shown and the settings can differ. The constructor opens the form, so a
 * test that changes settings opens it again before sending keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/form_controller.h"
#include "editor/screens.h"

namespace editor {
namespace {

// The values are indexes into Screens(), so their order has to follow the order of the screens
// there; a value out of place would run its tests on another screen.
enum Screen {
  kGlobal,
  kPlanets,
  kHome,
  kTerritorial,
  kNeutral,
  kAttack,
  kAdvancement,
  kShips,
  kLog,
  kMisc
};

// Records what the form shows and answers the pick lists from a script.
class FakeSurface : public FormSurface {
 public:
  // The list grows as fields are shown, so after Open its size is the number of fields (14 for the
  // planets). A text may be an edit that the settings do not have yet.
  void ShowField(std::size_t index, const FieldEditor& field, bool current) override {
    if (shown.size() <= index) shown.resize(index + 1);
    shown[index] = field.Text();
    if (current) currentShown = index;
  }
  void Beep() override { ++beeps; }
  void FieldError(std::string_view message) override { errors.emplace_back(message); }
  // Answers count from 1: in a list of YES and NO, 2 gives "N". 0 stands for Esc and leaves the
  // field as it was.
  int PickOne(const PickListDef& list) override {
    lists.push_back(list);
    return pickAnswer;
  }
  // The tags arrive preset from the field, and startTags keeps them for the test. They are
  // overwritten only on confirmation; false tells the controller to keep the value.
  bool PickTags(const PickListDef& list, std::vector<bool>& tags) override {
    lists.push_back(list);
    startTags = tags;
    if (!confirmTags) return false;
    tags = answerTags;
    return true;
  }

  std::vector<std::string> shown;
  std::size_t currentShown = 99;
  int beeps = 0;
  std::vector<std::string> errors;
  std::vector<PickListDef> lists;
  int pickAnswer = 0;
  bool confirmTags = false;
  std::vector<bool> startTags, answerTags;
};

// The controller goes on using the settings and surface of this object, so they must be declared
// before it (members are initialised in that order), and a copied Form would still work on the
// original's members.
struct Form {
  explicit Form(Screen s) : screen(Screens().at(s)), form(screen, settings, surface) {
    form.Open();
  }
  void Keys(std::initializer_list<KeyCode> codes) {
    for (KeyCode c : codes) last = form.HandleKey(Key::Of(c));
  }
  void Type(std::string_view text) {
    for (char c : text) last = form.HandleKey(Key::Char(c));
  }
  // Clears the current field and types text into it.
  void Enter(std::string_view text) {
    // A field that moves on when full can be left by the last character typed, so the current
    // field may be another one afterwards.
    Keys({KeyCode::ClearField});
    Type(text);
  }
  // Down wraps from the last field to the first, so lower fields are reached too. The field has to
  // exist and each one on the way must let itself be left, or the loop never ends.
  void GoTo(std::size_t field) {
    while (form.Current() != field) Keys({KeyCode::Down});
  }

  foundation::EditorSettings settings;
  FakeSurface surface;
  const ScreenDef& screen;
  FormController form;
  FormController::Outcome last = FormController::Outcome::Open;
};

TEST(Form, OpensOnFieldOneShowingEveryValue) {
  Form f(kPlanets);
  EXPECT_EQ(f.form.Current(), 0u);
  EXPECT_EQ(f.surface.currentShown, 0u);
  ASSERT_EQ(f.surface.shown.size(), 14u);
  EXPECT_EQ(f.surface.shown[0], "1000000");
  EXPECT_EQ(f.surface.shown[5], "6");
  EXPECT_EQ(f.surface.shown[13], "5000");
}

TEST(Form, UpFromFirstAndDownFromLastWrapOnEveryScreen) {
  for (std::size_t s = 0; s < Screens().size(); ++s) {
    Form f(static_cast<Screen>(s));
    const std::size_t last = f.screen.fields.size() - 1;
    f.Keys({KeyCode::Up});
    EXPECT_EQ(f.form.Current(), last) << f.screen.title;
    f.Keys({KeyCode::Down});
    EXPECT_EQ(f.form.Current(), 0u) << f.screen.title;
    f.Keys({KeyCode::BackTab});
    EXPECT_EQ(f.form.Current(), last) << f.screen.title;
    f.Keys({KeyCode::Tab});
    EXPECT_EQ(f.form.Current(), 0u) << f.screen.title;
    EXPECT_TRUE(f.surface.errors.empty()) << f.screen.title;
  }
}

TEST(Form, EnterAndRightMoveOnLeftAtTheStartMovesBack) {
  Form f(kAttack);
  f.Keys({KeyCode::Enter});
  EXPECT_EQ(f.form.Current(), 1u);
  f.Keys({KeyCode::Right});  // one-letter field: the cursor cannot go further
  EXPECT_EQ(f.form.Current(), 2u);
  f.Keys({KeyCode::Left});
  EXPECT_EQ(f.form.Current(), 1u);
  f.GoTo(5);  // "10" in the odds field: Right walks to the end of the text first
  // Two steps take the cursor from before the "1" to behind the "0"; only the third leaves the
  // field.
  f.Keys({KeyCode::Right, KeyCode::Right});
  EXPECT_EQ(f.form.Current(), 5u);
  f.Keys({KeyCode::Right});
  EXPECT_EQ(f.form.Current(), 6u);
}

TEST(Form, ZeroPlanetCreationOddsIsRefusedWithTheRange) {
  Form f(kAdvancement);
  f.GoTo(1);
  f.Enter("0");
  f.Keys({KeyCode::Down});
  ASSERT_EQ(f.surface.errors.size(), 1u);
  EXPECT_EQ(f.surface.errors[0], "Error: Value must be in the range 1 to 100 - Press Any Key");
  EXPECT_EQ(f.form.Current(), 1u);
  // A typed value reaches the settings only when its field is left or accepted, so the refused 0
  // leaves the default of 15 there.
  EXPECT_EQ(f.settings.PlanetCreationOdds, 15);
  f.Keys({KeyCode::Accept});  // F10 is refused the same way
  EXPECT_EQ(f.last, FormController::Outcome::Open);
  EXPECT_EQ(f.surface.errors.size(), 2u);
  f.Enter("40");
  f.Keys({KeyCode::Down});
  EXPECT_EQ(f.form.Current(), 2u);
  EXPECT_EQ(f.settings.PlanetCreationOdds, 40);
}

TEST(Form, EmptyNumberIsAnInvalidValue) {
  Form f(kMisc);
  f.GoTo(6);
  f.Keys({KeyCode::ClearField, KeyCode::Up});
  ASSERT_EQ(f.surface.errors.size(), 1u);
  // An empty field is not read as 0, which the range of this field (0 to 65535) would allow.
  EXPECT_EQ(f.surface.errors[0], "Invalid Value Entered - Press Any Key");
  EXPECT_EQ(f.form.Current(), 6u);
}

// Both ends of each kind of range, through the field that carries it.
TEST(Form, RangesAcceptTheirEndsAndRefuseBeyond) {
  struct Case {
    Screen screen;
    std::size_t field;
    std::int64_t min, max;
  };
  const Case cases[] = {
      {kPlanets, 0, 1, 1000000},
      {kPlanets, 5, 0, 6},
      {kPlanets, 7, 1, 500000},
      {kPlanets, 13, 1, 500000},
      {kHome, 0, 1, 1000000},
      {kHome, 1, 0, 250},
      {kTerritorial, 3, 1, 1000000},
      {kNeutral, 0, 0, 1000000},
      {kNeutral, 3, 0, 1000000},
      {kNeutral, 5, 0, 250},
      {kAttack, 5, 0, 100},
      {kAttack, 6, 0, 100},
      {kAdvancement, 6, 0, 1000000},
      {kAdvancement, 9, 0, 250},
      {kShips, 0, 1, 19},
      {kShips, 1, 1, 19},
      {kMisc, 1, 1, 6},
      {kMisc, 6, 0, 65535},
  };
  for (const Case& c : cases) {
    Form f(c.screen);
    f.GoTo(c.field);
    const std::string where = f.screen.title + " field " + std::to_string(c.field + 1);
    const std::string range = RangeMessage(c.min, c.max);
    const std::size_t width = f.screen.fields[c.field].width;
    for (std::int64_t bad : {c.min - 1, c.max + 1}) {
      const std::string text = std::to_string(bad);
      // A negative number or one wider than the field cannot be typed: for 0 to 250, -1 is passed
      // over and 251 is tried.
      if (bad < 0 || text.size() > width) continue;
      f.Enter(text);
      // A field that moves on when full has already been checked at its last digit (101 in the
      // odds). Down then repeats the error, which is why only the last one is compared.
      if (f.form.Current() == c.field) f.Keys({KeyCode::Down});
      EXPECT_EQ(f.form.Current(), c.field) << where << " took " << bad;
      ASSERT_FALSE(f.surface.errors.empty()) << where;
      EXPECT_EQ(f.surface.errors.back(), range) << where;
    }
    for (std::int64_t good : {c.min, c.max}) {
      f.GoTo(c.field);
      f.Enter(std::to_string(good));
      if (f.form.Current() == c.field) f.Keys({KeyCode::Down});
      EXPECT_NE(f.form.Current(), c.field) << where << " refused " << good;
      EXPECT_EQ(FieldText(f.screen.fields[c.field], f.settings), std::to_string(good)) << where;
    }
  }
}

// A letter outside the field's set beeps and changes nothing. An allowed one is stored in upper
// case, fills the one-letter field and so moves on, which is why "n" and "y" land in two different
// fields.
TEST(Form, LetterFieldsTakeOnlyTheirLettersAndMoveOn) {
  Form f(kAttack);
  f.Type("x");
  EXPECT_EQ(f.surface.beeps, 1);
  EXPECT_EQ(f.surface.shown[0], "Y");
  EXPECT_EQ(f.form.Current(), 0u);
  f.Type("n");
  EXPECT_EQ(f.settings.AllowClaimPlanets, "N");
  EXPECT_EQ(f.form.Current(), 1u);
  f.Type("y");
  EXPECT_EQ(f.settings.AllowDestroyPlanets, "Y");
  EXPECT_EQ(f.form.Current(), 2u);

  Form a(kAdvancement);
  a.GoTo(7);
  a.Type("y");  // not a fighter mode
  EXPECT_EQ(a.surface.beeps, 1);
  EXPECT_EQ(a.settings.DroppedFighterMode, "O");
  a.Type("t");
  EXPECT_EQ(a.settings.DroppedFighterMode, "T");
  EXPECT_EQ(a.form.Current(), 8u);
}

TEST(Form, EmptiedLetterFieldCannotBeLeft) {
  for (KeyCode erase : {KeyCode::ClearField, KeyCode::Delete}) {
    Form f(kAttack);
    f.Keys({erase});
    EXPECT_EQ(f.surface.shown[0], "");
    for (KeyCode leave : {KeyCode::Down, KeyCode::Up, KeyCode::Accept}) {
      f.Keys({leave});
      EXPECT_EQ(f.form.Current(), 0u);
      EXPECT_EQ(f.last, FormController::Outcome::Open);
    }
    // One beep for each of the three refused keys; the erasing itself makes none, and the settings
    // keep the old letter until a new one is typed.
    EXPECT_EQ(f.surface.beeps, 3);
    EXPECT_EQ(f.settings.AllowClaimPlanets, "Y");
    f.Type("n");
    EXPECT_EQ(f.settings.AllowClaimPlanets, "N");
    EXPECT_EQ(f.form.Current(), 1u);
  }

  Form m(kAdvancement);
  m.GoTo(7);
  // The first Backspace finds nothing before the cursor, which starts at the left. End brings it
  // behind the letter, so the second one empties the field and Down is refused.
  m.Keys({KeyCode::Backspace, KeyCode::End, KeyCode::Backspace, KeyCode::Down});
  EXPECT_EQ(m.form.Current(), 7u);
  EXPECT_EQ(m.settings.DroppedFighterMode, "O");

  // Empty in the file: the field may be passed through untouched.
  Form e(kAttack);
  e.settings.AllowClaimPlanets = "";
  e.form.Open();
  e.Keys({KeyCode::Down});
  EXPECT_EQ(e.form.Current(), 1u);
  EXPECT_EQ(e.surface.beeps, 0);
}

TEST(Form, NumberTooLongForItsFieldIsRefusedUntilCorrected) {
  Form f(kPlanets);
  f.settings.InitialPlanetCitadel = 44;  // 300 in the file, low 8 bits
  f.form.Open();
  f.GoTo(4);
  f.Keys({KeyCode::Down});
  EXPECT_EQ(f.form.Current(), 5u);
  // Only the first digit of 44 is shown, but the range check still sees the whole number: a 4
  // would lie within 0 to 6 and be let through.
  EXPECT_EQ(f.surface.shown[5], "4");
  f.Keys({KeyCode::Down});
  ASSERT_EQ(f.surface.errors.size(), 1u);
  EXPECT_EQ(f.surface.errors[0], RangeMessage(0, 6));
  EXPECT_EQ(f.form.Current(), 5u);
  f.Keys({KeyCode::Accept});
  EXPECT_EQ(f.last, FormController::Outcome::Open);
  f.Type("3");
  f.Keys({KeyCode::Accept});
  EXPECT_EQ(f.last, FormController::Outcome::Accepted);
  EXPECT_EQ(f.settings.InitialPlanetCitadel, 3);
}

TEST(Form, NumberFieldsRefuseOtherCharacters) {
  Form f(kPlanets);
  f.Enter("12a");
  EXPECT_EQ(f.surface.beeps, 1);
  EXPECT_EQ(f.surface.shown[0], "12");
}

// The same three digits leave the odds field of the attack screen, and are stored, without a
// further key, while Planet Creation Odds waits for one.
TEST(Form, FullOddsFieldsMoveOnOtherNumbersStay) {
  Form f(kAttack);
  f.GoTo(5);
  f.Enter("100");
  EXPECT_EQ(f.form.Current(), 6u);
  EXPECT_EQ(f.settings.DestroyPortOdds, 100);

  Form a(kAdvancement);
  a.GoTo(1);
  a.Enter("100");
  EXPECT_EQ(a.form.Current(), 1u);
}

TEST(Form, PathIsErasedByTheFirstCharacterAndMovesOnWhenFull) {
  Form f(kGlobal);
  f.settings.PathToTW = "C:\\TW";
  f.form.Open();
  f.Type("/srv/tw");
  EXPECT_EQ(f.surface.shown[0], "/SRV/TW");
  f.Keys({KeyCode::Accept});
  EXPECT_EQ(f.last, FormController::Outcome::Accepted);
  EXPECT_EQ(f.settings.PathToTW, "/SRV/TW");

  Form g(kGlobal);
  g.settings.PathToTW = "OLD";
  g.form.Open();
  g.Keys({KeyCode::End});  // not the first key any more: typing appends
  g.Type("X");
  EXPECT_EQ(g.surface.shown[0], "OLDX");
  g.Keys({KeyCode::Escape});
  EXPECT_EQ(g.settings.PathToTW, "OLD");

  Form h(kGlobal);
  h.Type(std::string(54, 'a'));
  EXPECT_EQ(h.settings.PathToTW, std::string(54, 'A'));  // left (to itself) when full
}

TEST(Form, AcceptKeepsTheEditEscapeDropsOnlyTheCurrentOne) {
  Form f(kPlanets);
  f.Enter("500");
  f.Keys({KeyCode::Down});
  f.Enter("600");
  f.Keys({KeyCode::Escape});
  EXPECT_EQ(f.last, FormController::Outcome::Escaped);
  // Down had already stored the 500; Escape finds only the 600 still in its field, so the organics
  // stay at their default.
  EXPECT_EQ(f.settings.InitialPlanetFuelOre, 500);
  EXPECT_EQ(f.settings.InitialPlanetOrganics, 1000000);

  Form g(kPlanets);
  g.Keys({KeyCode::Down});
  g.Enter("600");
  g.Keys({KeyCode::Accept});
  EXPECT_EQ(g.last, FormController::Outcome::Accepted);
  EXPECT_EQ(g.settings.InitialPlanetOrganics, 600);
}

TEST(Form, UntouchedFieldsKeepValuesTheFieldCannotHold) {
  Form f(kAdvancement);
  f.settings.DroppedFighterMode = "OFFENSIVE";
  Form g(kGlobal);
  // 71 characters against a field that shows 54: writing the shown text back on Accept would
  // shorten the path, so a field that was not edited must not be written.
  const std::string longPath = "/" + std::string(70, 'P');
  g.settings.PathToTW = longPath;
  g.form.Open();
  EXPECT_EQ(g.surface.shown[0].size(), 54u);
  g.Keys({KeyCode::Accept});
  EXPECT_EQ(g.settings.PathToTW, longPath);

  f.form.Open();
  f.GoTo(7);
  f.Keys({KeyCode::Down, KeyCode::Accept});
  EXPECT_EQ(f.settings.DroppedFighterMode, "OFFENSIVE");
}

TEST(Form, PickListsOpenBesideTheFieldAndFillIt) {
  struct Case {
    Screen screen;
    std::size_t field;
    int answer;
    std::size_t entries;
    int column, row;
    std::string title, value;
  };
  // Answer 2 means "N" in a yes/no list and "T" in the fighter modes; in the numbered lists the
  // value is the answer itself, so 19 gives "19". The field stays current after a pick, while
  // typing the same letter would move on.
  const Case cases[] = {
      {kAttack, 7, 2, 2, 63, 17, "", "N"},
      {kAdvancement, 7, 1, 3, 63, 16, "", "D"},
      {kAdvancement, 7, 2, 3, 63, 16, "", "T"},
      {kMisc, 1, 3, 6, 63, 12, "", "3"},
      {kShips, 1, 19, 19, 55, 3, "SHIP CLASSES", "19"},
      {kLog, 0, 2, 2, 63, 11, "", "N"},
  };
  for (const Case& c : cases) {
    Form f(c.screen);
    f.GoTo(c.field);
    f.surface.pickAnswer = c.answer;
    f.Keys({KeyCode::PickList});
    const std::string where = f.screen.title + " field " + std::to_string(c.field + 1);
    ASSERT_EQ(f.surface.lists.size(), 1u) << where;
    const PickListDef& l = f.surface.lists[0];
    EXPECT_EQ(l.entries.size(), c.entries) << where;
    EXPECT_EQ(l.column, c.column) << where;
    EXPECT_EQ(l.row, c.row) << where;
    EXPECT_EQ(l.title, c.title) << where;
    EXPECT_EQ(FieldText(f.screen.fields[c.field], f.settings), c.value) << where;
    EXPECT_EQ(f.surface.shown[c.field], c.value) << where;
    EXPECT_EQ(f.form.Current(), c.field) << where;
  }
}

TEST(Form, PickListEntriesAreTheFixedTexts) {
  // Entries are padded with spaces to one width per list, 4, 11 and 19 characters, and the padding
  // is compared too.
  EXPECT_EQ(PickListFor(PickKind::YesNo, 10).entries, (std::vector<std::string>{"YES ", "NO  "}));
  EXPECT_EQ(PickListFor(PickKind::FighterMode, 16).entries,
            (std::vector<std::string>{"Defensive  ", "Charge Toll", "Offensive  "}));
  const auto ships = PickListFor(PickKind::ShipClass, 11).entries;
  ASSERT_EQ(ships.size(), 19u);
  EXPECT_EQ(ships[0], "Merchant Cruiser   ");
  EXPECT_EQ(ships[12], "T'Khasi Orion      ");
  EXPECT_EQ(ships[18], "Dreadnought        ");
}

TEST(Form, EscapeInAListAndTheKeyOnFieldsWithoutOne) {
  Form f(kAttack);
  f.GoTo(7);
  f.surface.pickAnswer = 0;
  f.Keys({KeyCode::PickList});
  EXPECT_EQ(f.surface.lists.size(), 1u);
  EXPECT_EQ(f.settings.UseDeathDelay, "Y");
  f.GoTo(6);  // Finding Cloaked Odds
  f.Keys({KeyCode::PickList});
  EXPECT_EQ(f.surface.lists.size(), 1u);
  EXPECT_EQ(f.form.Current(), 6u);

  for (Screen s : {kGlobal, kPlanets, kHome, kTerritorial, kNeutral}) {
    Form g(s);
    for (std::size_t i = 0; i < g.screen.fields.size(); ++i) {
      g.Keys({KeyCode::PickList, KeyCode::Down});
    }
    EXPECT_TRUE(g.surface.lists.empty()) << g.screen.title;
  }
}

TEST(Form, DayTaggingStartsFromTheFieldAndGivesDigitsInOrder) {
  Form f(kMisc);
  f.settings.DaysToRun = "246";
  f.form.Open();
  f.GoTo(4);
  f.surface.confirmTags = false;
  f.Keys({KeyCode::PickList});
  ASSERT_EQ(f.surface.lists.size(), 1u);
  const PickListDef& l = f.surface.lists[0];
  EXPECT_TRUE(l.tagging);
  EXPECT_EQ(l.column, 64);
  EXPECT_EQ(l.row, 5);
  EXPECT_EQ(l.entries[3], "Wednesday");
  EXPECT_EQ(l.hint, " Use the [SPACEBAR] to tag the days in the list. ");
  // Digit d belongs to tag d-1, with Sunday as 1: "246" presets tags 1, 3 and 5, and entry 3,
  // Wednesday, is digit 4.
  EXPECT_EQ(f.surface.startTags, (std::vector<bool>{false, true, false, true, false, true, false}));
  EXPECT_EQ(f.settings.DaysToRun, "246");  // Esc keeps the value

  f.surface.confirmTags = true;
  f.surface.answerTags = {true, false, false, false, false, false, true};
  f.Keys({KeyCode::PickList});
  // A confirmed list writes the settings at once, without the field being left; tags 0 and 6 give
  // the digits 1 and 7.
  EXPECT_EQ(f.settings.DaysToRun, "17");
  // Confirming with no day tagged is a valid answer too and empties the value.
  f.surface.answerTags.assign(7, false);
  f.Keys({KeyCode::Down, KeyCode::PickList});
  EXPECT_EQ(f.settings.DaysToRestock, "");
}

TEST(Form, DaysCanBeTypedByHand) {
  Form f(kMisc);
  f.GoTo(4);
  f.Enter("r");
  f.Keys({KeyCode::Down});
  EXPECT_EQ(f.settings.DaysToRun, "R");
}

// The first character typed into a field just entered replaces its value, as the examples
// of "0" into Planet Creation Odds and "R" into Days to Run assume.
TEST(Form, FirstCharacterReplacesTheValue) {
  Form odds(kAdvancement);
  odds.GoTo(1);  // 15
  odds.Type("0");
  EXPECT_EQ(odds.surface.shown[1], "0");
  odds.Keys({KeyCode::Down});
  ASSERT_EQ(odds.surface.errors.size(), 1u);
  EXPECT_EQ(odds.surface.errors[0], RangeMessage(1, 100));
  EXPECT_EQ(odds.settings.PlanetCreationOdds, 15);

  Form misc(kMisc);
  misc.GoTo(6);  // Turns Per Day, 250
  misc.Type("9");
  misc.Keys({KeyCode::Down});
  EXPECT_EQ(misc.settings.TurnsPerDay, 9);
  // Down had moved on to field 7, so three Ups reach field 4. Its seven digits fill it, and the
  // letter finds room only because they are wiped first.
  misc.Keys({KeyCode::Up, KeyCode::Up, KeyCode::Up});  // Days to Run, full with 1234567
  misc.Type("r");
  misc.Keys({KeyCode::Down});
  EXPECT_EQ(misc.surface.beeps, 0);
  EXPECT_EQ(misc.settings.DaysToRun, "R");

  // Entered again, the field is replaced again; a refused character does not count.
  Form again(kPlanets);
  again.Type("5");
  again.Keys({KeyCode::Down, KeyCode::Up});
  again.Type("x7");
  EXPECT_EQ(again.surface.beeps, 1);
  EXPECT_EQ(again.surface.shown[0], "7");
}

// After an editing key in the field, typing goes in at the cursor.
TEST(Form, AfterAnEditingKeyTypingGoesInAtTheCursor) {
  struct Case {
    std::vector<KeyCode> keys;
    std::string shown;  // "15" with "2" typed after the keys
  };
  // Home leaves the cursor where it was, yet ends the replacing, so "2" goes before "15". Right
  // puts it after the "1" (125), Delete takes the "1" away (25), and Insert lets "2" overwrite it
  // (25).
  const Case cases[] = {
      {{KeyCode::Home}, "215"},
      {{KeyCode::End}, "152"},
      {{KeyCode::Right}, "125"},
      {{KeyCode::End, KeyCode::Left}, "125"},
      {{KeyCode::Delete}, "25"},
      {{KeyCode::Backspace}, "215"},  // nothing before the cursor to take
      {{KeyCode::Insert}, "25"},      // overwriting
  };
  for (const Case& c : cases) {
    Form f(kAdvancement);
    f.GoTo(1);
    for (KeyCode k : c.keys) f.Keys({k});
    f.Type("2");
    EXPECT_EQ(f.surface.shown[1], c.shown) << c.shown;
    EXPECT_EQ(f.form.Current(), 1u) << c.shown;
  }
}

// Code page characters typed on the terminal: stored as their bytes, upper-cased by the
// code page's rule; in text fields only.
TEST(Form, CodePageCharactersInTextFields) {
  Form g(kGlobal);
  g.Type("/tw/\x84\x94\xE1");  // a-umlaut, o-umlaut, sharp s
  g.Type("\x7F");              // what a character outside the code page arrives as
  EXPECT_EQ(g.surface.beeps, 1);
  g.Keys({KeyCode::Accept});
  // The code page has capitals for 0x84 and 0x94 at 0x8E and 0x99; 0xE1 has none and stays as
  // typed.
  EXPECT_EQ(g.settings.PathToTW, "/TW/\x8E\x99\xE1");

  Form a(kAttack);
  a.Type("\x84");
  EXPECT_EQ(a.surface.beeps, 1);
  EXPECT_EQ(a.settings.AllowClaimPlanets, "Y");
}

}  // namespace
}  // namespace editor
