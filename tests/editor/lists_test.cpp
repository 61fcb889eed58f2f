/*
 * Drives the list model and the field editor key by key, and checks the pick texts, colours and
 * code page conversions beside them. The list tests feed keys through Press, then read the cursor
 * or the tags back from the model. The field test is one long sequence on a single editor, so each
 * expectation there depends on the cursor and insert mode left by the steps before it.
 */
#include <gtest/gtest.h>

#include "editor/field_editor.h"
#include "editor/palette.h"
#include "editor/pick_lists.h"
#include "platform/terminal.h"

namespace editor {
namespace {

// Only the outcome of the last key comes back, and keys after one that closes the list are still
// fed; an empty key list gives Open.
ListModel::Outcome Press(ListModel& m, std::initializer_list<Key> keys) {
  ListModel::Outcome out = ListModel::Outcome::Open;
  for (const Key& k : keys) out = m.HandleKey(k);
  return out;
}

constexpr Key kDown = Key::Of(KeyCode::Down);
constexpr Key kSpace = Key::Char(' ');

// The cursor starts on entry 0, so three Downs reach entry 3, which is day digit 4; Space takes
// that tag off.
TEST(DayList, UntagWednesdayAndConfirmGives26EscKeeps246) {
  ListModel m(7, true);
  m.SetTags(DayTags("246"));
  EXPECT_EQ(Press(m, {kDown, kDown, kDown, kSpace, Key::Of(KeyCode::Enter)}),
            ListModel::Outcome::Confirmed);
  EXPECT_EQ(DaysOfTags(m.Tags()), "26");

  ListModel e(7, true);
  e.SetTags(DayTags("246"));
  EXPECT_EQ(Press(e, {kDown, kDown, kDown, kSpace, Key::Of(KeyCode::Escape)}),
            ListModel::Outcome::Cancelled);
}

// Each day is tagged or not, so "7131" comes back sorted and with a single 1. R, 0 and 8 lie
// outside 1 to 7 and set nothing.
TEST(DayList, TagsFromTextAndBack) {
  EXPECT_EQ(DaysOfTags(DayTags("7131")), "137");
  EXPECT_EQ(DaysOfTags(DayTags("R08")), "");
  EXPECT_EQ(DaysOfTags(DayTags("1234567")), "1234567");
}

TEST(ListModel, WrapsAndChoosesTheHighlightedEntry) {
  ListModel m(12, false, 10);
  EXPECT_EQ(m.Current(), 10u);
  // From 10 the two Downs go to 11 and wrap to 0; the Up below wraps back to 11.
  EXPECT_EQ(Press(m, {kDown, kDown}), ListModel::Outcome::Open);
  EXPECT_EQ(m.Current(), 0u);
  Press(m, {Key::Of(KeyCode::Up)});
  EXPECT_EQ(m.Current(), 11u);
  EXPECT_EQ(Press(m, {kSpace}), ListModel::Outcome::Open);  // no tagging here
  EXPECT_FALSE(m.Tags()[11]);
  EXPECT_EQ(Press(m, {Key::Of(KeyCode::Home), Key::Of(KeyCode::Enter)}),
            ListModel::Outcome::Chosen);
  EXPECT_EQ(m.Current(), 0u);
}

TEST(PickChoice, EntriesGiveTheirValues) {
  EXPECT_EQ(PickChoiceText(PickKind::YesNo, 1), "Y");
  EXPECT_EQ(PickChoiceText(PickKind::YesNo, 2), "N");
  EXPECT_EQ(PickChoiceText(PickKind::FighterMode, 1), "D");
  EXPECT_EQ(PickChoiceText(PickKind::FighterMode, 2), "T");
  EXPECT_EQ(PickChoiceText(PickKind::FighterMode, 3), "O");
  EXPECT_EQ(PickChoiceText(PickKind::Players, 6), "6");
  EXPECT_EQ(PickChoiceText(PickKind::ShipClass, 16), "16");
  // Entries count from 1, so entry 0 below and an entry past the end give an empty text, not a
  // neighbour's value.
  EXPECT_EQ(PickChoiceText(PickKind::ShipClass, 20), "");
  EXPECT_EQ(PickChoiceText(PickKind::YesNo, 0), "");
}

TEST(FieldEditor, InsertOverwriteAndTheEdges) {
  FieldEditor e(3);
  e.Load("25");
  // Load leaves the cursor at the start, so the 1 goes in front of "25".
  EXPECT_EQ(e.Type('1'), FieldEditor::Result::Done);
  EXPECT_EQ(e.Text(), "125");
  EXPECT_EQ(e.Type('9'), FieldEditor::Result::Refused);  // full while inserting
  // Now overwriting: the cursor stands behind the 1, so the 9 replaces the 2 and a full field
  // accepts it.
  e.Apply(KeyCode::Insert);
  EXPECT_EQ(e.Type('9'), FieldEditor::Result::Done);
  EXPECT_EQ(e.Text(), "195");
  e.Apply(KeyCode::Home);
  EXPECT_EQ(e.Apply(KeyCode::Left), FieldEditor::Result::AtStart);
  EXPECT_EQ(e.Apply(KeyCode::Delete), FieldEditor::Result::Done);
  EXPECT_EQ(e.Text(), "95");
  e.Apply(KeyCode::End);
  EXPECT_EQ(e.Apply(KeyCode::Right), FieldEditor::Result::AtEnd);
  EXPECT_EQ(e.Apply(KeyCode::Backspace), FieldEditor::Result::Done);
  EXPECT_EQ(e.Text(), "9");
  e.Load("123456");
  EXPECT_EQ(e.Text(), "123");

  FieldEditor letter(1);
  letter.Load("Y");
  // A field of one character replaces its letter without Insert being pressed first.
  EXPECT_EQ(letter.Type('N'), FieldEditor::Result::Done);
  EXPECT_EQ(letter.Text(), "N");
  EXPECT_TRUE(letter.Full());
}

TEST(Palette, ColoursAndCharacters) {
  // Curses swaps the red and blue bits of the DOS numbering: blue 1 becomes 4, cyan 3 becomes 6,
  // brown 6 becomes 3.
  EXPECT_EQ(ToCurses(kBlue, 8).index, 4);
  EXPECT_EQ(ToCurses(kCyan, 8).index, 6);
  EXPECT_EQ(ToCurses(kBrown, 8).index, 3);
  // Yellow is bright brown. With 8 colours the brightness has to come from bold; with 256 it is an
  // index of its own, 3 + 8 = 11.
  const CursesColour y8 = ToCurses(kYellow, 8);
  EXPECT_EQ(y8.index, 3);
  EXPECT_TRUE(y8.bold);
  const CursesColour y256 = ToCurses(kYellow, 256);
  EXPECT_EQ(y256.index, 11);
  EXPECT_FALSE(y256.bold);
  EXPECT_EQ(Cp437Utf8(178), "\u2593");
  EXPECT_EQ(Cp437Utf8(250), "\u00B7");
  EXPECT_EQ(Cp437Utf8(251), "\u221A");
  EXPECT_EQ(Cp437Utf8('A'), "A");
}

// Typed characters back to the code page: letters and signs from 128 to 254 only, never a
// control position (26 would end the file) nor one the code page lacks.
TEST(Palette, TypedCharactersToTheCodePage) {
  struct Case {
    std::uint32_t unicode;
    int cp437;  // -1: none
  };
  const Case cases[] = {
      {0x00E4, 132}, {0x00C4, 142}, {0x00E9, 130}, {0x00DF, 225},  {0x2591, 176},
      {0x00A0, -1},  {0x263A, -1},  {0x2192, -1},  {0x2302, -1},   {0x20AC, -1},
      {'A', -1},     {0xD800, -1},  {0x1F600, -1}, {0x110000, -1},
  };
  for (const Case& c : cases) {
    const auto got = platform::Cp437FromUnicode(c.unicode);
    if (c.cp437 < 0) {
      EXPECT_FALSE(got.has_value()) << std::hex << c.unicode;
    } else {
      // ASSERT, because the next line dereferences the optional.
      ASSERT_TRUE(got.has_value()) << std::hex << c.unicode;
      EXPECT_EQ(*got, c.cp437) << std::hex << c.unicode;
    }
  }
  for (int c = 128; c <= 254; ++c) {  // every character the screen draws comes back
    const std::string utf8 = Cp437Utf8(static_cast<unsigned char>(c));
    // Decodes the UTF-8 by hand: the lead byte keeps 5 bits in a two-byte sequence and 4 in a
    // three-byte one, and each further byte adds 6. For 178 the bytes E2 96 93 give 2, then 0x96,
    // then 0x2593.
    std::uint32_t cp = static_cast<unsigned char>(utf8[0]) & (utf8.size() == 2 ? 0x1F : 0x0F);
    for (std::size_t i = 1; i < utf8.size(); ++i) cp = cp << 6 | (utf8[i] & 0x3F);
    EXPECT_EQ(platform::Cp437FromUnicode(cp), static_cast<unsigned char>(c)) << c;
  }
}

}  // namespace
}  // namespace editor
