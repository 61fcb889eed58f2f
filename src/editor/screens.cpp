/*
 * Builds the tables the editor works from: the menu's entries and, for each settings screen, its
 * window corners and fields. A field ties a label and a row to one EditorSettings member through a
 * getter and a setter, so the form code needs no knowledge of single settings. The label is also
 * the layout: Place reads the input column and width from its brackets once all screens are built.
 * At run time FieldText supplies the text to show, AcceptsChar filters typed characters,
 * CheckField judges the finished text and StoreField writes it back. StoreField does no checking,
 * so CheckField has to come first.
 */
#include "editor/screens.h"

#include <cctype>
#include <stdexcept>

namespace editor {

namespace {

using foundation::EditorSettings;

// Removes spaces only, not tabs; a text of nothing but spaces becomes empty.
std::string TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// T is deduced from the member pointer, so one template serves settings of different integer
// sizes. Both bounds must fit into T, and the label needs enough positions for the largest value.
template <class T>
FieldDef NumberField(std::string label, int row, std::int64_t minimum, std::int64_t maximum,
                     T EditorSettings::*member) {
  FieldDef f;
  f.label = std::move(label);
  f.row = row;
  f.kind = FieldKind::Number;
  f.minimum = minimum;
  f.maximum = maximum;
  // The pointer to member is captured by value, so the functions work on whichever settings object
  // they are given.
  f.get = [member](const EditorSettings& s) {
    return std::to_string(static_cast<long long>(s.*member));
  };
  f.set = [member](EditorSettings& s, std::string_view text) {
    // Checks nothing: other characters are skipped, so "1 20" gives 120, and a text without digits
    // gives 0. The range check of CheckField is what keeps the sum and the cast below within
    // bounds.
    long long v = 0;
    for (char c : text) {
      if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    }
    s.*member = static_cast<T>(v);
  };
  return f;
}

// Leading spaces are kept and trailing ones dropped on the way back, so the padding of a field
// does not get into the settings.
FieldDef StringField(std::string label, int row, FieldKind kind,
                     std::string EditorSettings::*member) {
  FieldDef f;
  f.label = std::move(label);
  f.row = row;
  f.kind = kind;
  f.get = [member](const EditorSettings& s) { return s.*member; };
  f.set = [member](EditorSettings& s, std::string_view text) { s.*member = TrimRight(text); };
  return f;
}

// The setting stays a string, not a bool. The letters are upper case because AcceptsChar looks
// them up that way.
FieldDef YesNo(std::string label, int row, std::string EditorSettings::*member) {
  FieldDef f = StringField(std::move(label), row, FieldKind::Letter, member);
  f.letters = "YN";
  f.moveOnWhenFull = true;
  f.pick = PickKind::YesNo;
  return f;
}

// Column and width from the label's brackets; labels are drawn from labelColumn.
void Place(ScreenDef& screen) {
  // For "Initial Fuel Ore:         [.......]" the brackets are at offsets 26 and 34; with labels
  // drawn from column 23 the first input position is 23 + 26 + 1 = 50 and the width 34 - 26 - 1 =
  // 7.
  for (FieldDef& f : screen.fields) {
    const std::size_t open = f.label.find('[');
    const std::size_t close = f.label.find(']', open);
    if (open == std::string::npos || close == std::string::npos) {
      // A label without brackets is a mistake in the tables below, so it stops the first call of
      // Screens instead of giving a field without a usable width.
      throw std::logic_error("field label without brackets: " + f.label);
    }
    f.column = screen.labelColumn + static_cast<int>(open) + 1;
    f.width = close - open - 1;
  }
}

ScreenDef Global() {
  // The numbers are the window's left, top, right and bottom, then the column the labels start in;
  // column and width of the fields are left to Place.
  ScreenDef s{"[GLOBAL SETTINGS]", 1, 8, 78, 14, 3, {}};
  FieldDef path =
      StringField("Path to TW:      [......................................................]", 10,
                  FieldKind::Text, &EditorSettings::PathToTW);
  path.moveOnWhenFull = true;
  // push_back stores a copy, so the flags have to be set before it.
  s.fields.push_back(path);
  return s;
}

ScreenDef Planets() {
  ScreenDef s{"[PLANETARY SETTINGS]", 20, 3, 60, 22, 23, {}};
  using E = EditorSettings;
  auto& f = s.fields;
  f.push_back(
      NumberField("Initial Fuel Ore:         [.......]", 5, 1, 1000000, &E::InitialPlanetFuelOre));
  f.push_back(
      NumberField("Initial Organics:         [.......]", 6, 1, 1000000, &E::InitialPlanetOrganics));
  f.push_back(NumberField("Initial Equipment:        [.......]", 7, 1, 1000000,
                          &E::InitialPlanetEquipment));
  f.push_back(
      NumberField("Initial Fighters:         [.......]", 8, 1, 1000000, &E::InitialPlanetFighters));
  f.push_back(NumberField("Initial Colonists:        [.......]", 9, 1, 1000000,
                          &E::InitialPlanetColonists));
  // One position is enough for 0 to 6; the extra spaces in the label bring its closing bracket
  // under those of the seven-digit fields.
  f.push_back(
      NumberField("Initial Citadel Level:          [.]", 10, 0, 6, &E::InitialPlanetCitadel));
  f.push_back(NumberField("Initial Citadel Credits:  [.......]", 11, 1, 1000000,
                          &E::InitialCitadelCredits));
  f.push_back(NumberField("Initial Shields:          [.......]", 12, 1, 500000,
                          &E::InitialPlanetShieldLevel));
  f.push_back(
      NumberField("Restock Fuel Ore:         [.......]", 14, 1, 1000000, &E::RestockPlanetFuelOre));
  f.push_back(NumberField("Restock Organics:         [.......]", 15, 1, 1000000,
                          &E::RestockPlanetOrganics));
  f.push_back(NumberField("Restock Equipment:        [.......]", 16, 1, 1000000,
                          &E::RestockPlanetEquipment));
  f.push_back(NumberField("Restock Fighters:         [.......]", 17, 1, 1000000,
                          &E::RestockPlanetFighters));
  f.push_back(NumberField("Restock Colonists:        [.......]", 18, 1, 1000000,
                          &E::RestockPlanetColonists));
  f.push_back(
      NumberField("Restock Shields:          [.......]", 19, 1, 500000, &E::RestockPlanetShields));
  return s;
}

// Home sector, territorial and neutral zone share their layout.
template <class F32, class F8>
ScreenDef Defence(std::string title, int right, const std::string& group, std::int64_t fighterMin,
                  F32 initialFighters, F8 initialArmids, F8 initialLimpets, F32 restockFighters,
                  F8 restockArmids, F8 restockLimpets) {
  ScreenDef s{std::move(title), 17, 8, right, 18, 20, {}};
  // "Initial Home Sector Fighters: [.......]": the brackets of the three-digit fields line up
  // with the fighters' closing bracket.
  const std::string fighters = " Fighters: [.......]";
  const std::string armids = " Armids:       [...]";
  const std::string limpets = " Limpets:      [...]";
  auto& f = s.fields;
  // The initial and restock members share their types, so the compiler would not notice two of
  // them swapped; the order of the arguments is what ties a label to its setting.
  f.push_back(NumberField("Initial " + group + fighters, 10, fighterMin, 1000000, initialFighters));
  f.push_back(NumberField("Initial " + group + armids, 11, 0, 250, initialArmids));
  f.push_back(NumberField("Initial " + group + limpets, 12, 0, 250, initialLimpets));
  f.push_back(NumberField("Restock " + group + fighters, 14, fighterMin, 1000000, restockFighters));
  f.push_back(NumberField("Restock " + group + armids, 15, 0, 250, restockArmids));
  f.push_back(NumberField("Restock " + group + limpets, 16, 0, 250, restockLimpets));
  return s;
}

ScreenDef Attack() {
  ScreenDef s{"[ATTACK SETTINGS]", 20, 8, 60, 19, 23, {}};
  using E = EditorSettings;
  auto& f = s.fields;
  f.push_back(YesNo("Allow Claiming Planets:         [.]", 10, &E::AllowClaimPlanets));
  f.push_back(YesNo("Allow Planet Destruction:       [.]", 11, &E::AllowDestroyPlanets));
  f.push_back(YesNo("Allow Photon Missles:           [.]", 12, &E::AllowPhotons));
  f.push_back(YesNo("Allow Mine Disruptors:          [.]", 13, &E::AllowMineDisruptors));
  f.push_back(YesNo("Allow Port Destruction:         [.]", 14, &E::AllowPortDestruction));
  f.push_back(NumberField("Port Destruction Odds:        [...]", 15, 0, 100, &E::DestroyPortOdds));
  f.push_back(
      NumberField("Finding Cloaked Odds:         [...]", 16, 0, 100, &E::FindCloakedPlayerOdds));
  f.push_back(YesNo("Killed Out for Death Delay:     [.]", 17, &E::UseDeathDelay));
  // Positions 5 and 6 are the two odds fields, the number fields among the Y/N ones. A field added
  // above them shifts these indexes.
  f[5].moveOnWhenFull = true;
  f[6].moveOnWhenFull = true;
  return s;
}

ScreenDef Advancement() {
  ScreenDef s{"[ADVANCEMENT SETTINGS]", 20, 7, 60, 20, 23, {}};
  using E = EditorSettings;
  auto& f = s.fields;
  f.push_back(YesNo("Allow Planet Creation:          [.]", 9, &E::AllowNewPlanets));
  f.push_back(
      NumberField("Planet Creation Odds:         [...]", 10, 1, 100, &E::PlanetCreationOdds));
  f.push_back(YesNo("Allow Territory Expansion:      [.]", 11, &E::AllowTerritoryExpansion));
  f.push_back(YesNo("Allow Citadel Upgrading:        [.]", 12, &E::AllowCitadelUpgrades));
  f.push_back(YesNo("Allow Fighter/Mine Drop:        [.]", 13, &E::AllowFighterMineDrop));
  f.push_back(NumberField("Fighter Drop Odds:            [...]", 14, 1, 100, &E::FighterDropOdds));
  f.push_back(
      NumberField("Max Fighters to Drop:     [.......]", 15, 0, 1000000, &E::MaxFightersToDrop));
  // Not built with YesNo, since it takes other letters and its own pick list.
  FieldDef mode = StringField("Dropped Fighter Mode:           [.]", 16, FieldKind::Letter,
                              &E::DroppedFighterMode);
  mode.letters = "DOT";
  mode.moveOnWhenFull = true;
  mode.pick = PickKind::FighterMode;
  f.push_back(mode);
  f.push_back(NumberField("Mine Drop Odds:               [...]", 17, 1, 100, &E::MineDropOdds));
  f.push_back(NumberField("Max Mines to Drop:            [...]", 18, 0, 250, &E::MaxMinesToDrop));
  return s;
}

ScreenDef Ships() {
  ScreenDef s{"[SHIP SETTINGS]", 20, 9, 60, 14, 23, {}};
  using E = EditorSettings;
  s.fields.push_back(
      NumberField("Initial Ship Class:            [..]", 11, 1, 19, &E::InitialShipClass));
  s.fields.push_back(
      NumberField("Upgraded Ship Class:           [..]", 12, 1, 19, &E::BestShipClass));
  // The list is an addition to typing: the fields stay numbers, so what is in them is still
  // checked against 1 to 19.
  for (FieldDef& f : s.fields) f.pick = PickKind::ShipClass;
  return s;
}

ScreenDef Logging() {
  ScreenDef s{"[LOG FILE SETTINGS]", 20, 9, 60, 14, 23, {}};
  using E = EditorSettings;
  s.fields.push_back(YesNo("Create A Log File:              [.]", 11, &E::EnableLogging));
  s.fields.push_back(YesNo("Use ANSI Color:                 [.]", 12, &E::ANSIInLog));
  return s;
}

ScreenDef Miscellaneous() {
  ScreenDef s{"[MISCELLANEOUS SETTINGS]", 18, 9, 61, 21, 21, {}};
  using E = EditorSettings;
  auto& f = s.fields;
  f.push_back(YesNo("Kill Messages From Others:         [.]", 11, &E::KillMessages));
  // Despite its name AllowAllToPlay is a number from 1 to 6 here, not Y or N.
  f.push_back(NumberField("Max Players to Maintain:           [.]", 12, 1, 6, &E::AllowAllToPlay));
  // back() is the field just added, so this line has to stay directly behind its push_back.
  f.back().pick = PickKind::Players;
  f.push_back(YesNo("Allow Players into FedSpace:       [.]", 13, &E::AllowFedSpace));
  f.push_back(YesNo("Enable Sound Effects:              [.]", 14, &E::EnableSound));
  // Seven positions, enough for the digits 1 to 7 of all weekdays; the Days list turns them into
  // tags and back, so Sunday and Saturday together are "17".
  f.push_back(
      StringField("Days to Run:                 [.......]", 15, FieldKind::Text, &E::DaysToRun));
  f.back().pick = PickKind::Days;
  f.push_back(StringField("Days to Restock:             [.......]", 16, FieldKind::Text,
                          &E::DaysToRestock));
  f.back().pick = PickKind::Days;
  f.push_back(NumberField("Turns Per Day:                 [.....]", 17, 0, 65535, &E::TurnsPerDay));
  f.push_back(YesNo("Enable TimeSlice Releasing:        [.]", 18, &E::EnableTimeSlices));
  f.push_back(YesNo("Enable Path Calculations:          [.]", 19, &E::EnablePathCalculations));
  return s;
}

// The module's own settings, which the original had no field for: one line each, in order;
// the rows and the window follow from how many there are.
ScreenDef Module() {
  ScreenDef s{"[MODULE SETTINGS]", 20, 9, 60, 0, 23, {}};
  using E = EditorSettings;
  auto& f = s.fields;
  f.push_back(
      StringField("Empire Password:          [........]", 0, FieldKind::Text, &E::EmpirePassword));
  f.back().secret = true;
  // The upper bound comes from the settings code; with three positions it can be at most 999.
  f.push_back(NumberField("Backups to Keep:              [...]", 0, 0,
                          foundation::kMostBackupsToKeep, &E::BackupsToKeep));
  // Kept under [LOGGING] in the file; 8 characters, the longest name the daily run takes.
  f.push_back(
      StringField("Bulletin File:            [........]", 0, FieldKind::Text, &E::BulletinFile));
  // The rows given as 0 above are replaced here. Three fields get rows 11, 12 and 13, and the
  // bottom frame goes to row 15, with a blank row between.
  for (std::size_t i = 0; i < f.size(); ++i) f[i].row = 11 + static_cast<int>(i);
  s.bottom = 12 + static_cast<int>(f.size());
  return s;
}

// The order is a contract with MenuEntries: RunEditor opens the screen whose index equals the
// chosen menu position. A new screen needs its entry at the same place, ahead of the save entry,
// and kSaveEntry has to follow.
std::vector<ScreenDef> MakeScreens() {
  using E = EditorSettings;
  std::vector<ScreenDef> screens;
  screens.push_back(Global());
  screens.push_back(Planets());
  // The minimum of 1 applies to both fighter fields of the screen; the neutral zone below passes 0
  // and so may have none.
  screens.push_back(Defence("[HOME SECTOR DEFENSE SETTINGS]", 61, "Home Sector", 1,
                            &E::InitialHomeSectorFighters, &E::InitialHomeSectorArmids,
                            &E::InitialHomeSectorLimpets, &E::RestockHomeSectorFighters,
                            &E::RestockHomeSectorArmids, &E::RestockHomeSectorLimpets));
  screens.push_back(Defence("[TERRITORIAL DEFENSE SETTINGS]", 61, "Territorial", 1,
                            &E::InitialTerritorialFighters, &E::InitialTerritorialArmids,
                            &E::InitialTerritorialLimpets, &E::RestockTerritorialFighters,
                            &E::RestockTerritorialArmids, &E::RestockTerritorialLimpets));
  // "Neutral Zone" is one character longer than the other two group names, hence the right edge at
  // 62 instead of 61.
  screens.push_back(Defence("[NEUTRAL ZONE DEFENSE SETTINGS]", 62, "Neutral Zone", 0,
                            &E::InitialNeutralZoneFighters, &E::InitialNeutralZoneArmids,
                            &E::InitialNeutralZoneLimpets, &E::RestockNeutralZoneFighters,
                            &E::RestockNeutralZoneArmids, &E::RestockNeutralZoneLimpets));
  screens.push_back(Attack());
  screens.push_back(Advancement());
  screens.push_back(Ships());
  screens.push_back(Logging());
  screens.push_back(Miscellaneous());
  screens.push_back(Module());
  // Runs over the finished list, so a screen added above gets its columns and widths without a
  // call of its own.
  for (ScreenDef& s : screens) Place(s);
  return screens;
}

}  // namespace

const std::vector<std::string>& MenuEntries() {
  static const std::vector<std::string> entries = [] {
    std::vector<std::string> e = {"Global Settings",       "Planetary Settings",
                                  "Home Sector Settings",  "Territorial Settings",
                                  "Neutral Zone Settings", "Attack Settings",
                                  "Advancement Settings",  "Ship Class Settings",
                                  "Log File Settings",     "Miscellaneous Settings",
                                  "Module Settings",       "Save Settings & Exit",
                                  "Abort & Exit"};
    // Pads the entries to one width for the list. resize would also cut, so an entry must not
    // exceed 23 characters; the longest now has 22.
    for (std::string& s : e) s.resize(23, ' ');
    return e;
  }();
  return entries;
}

const std::vector<ScreenDef>& Screens() {
  // Built on the first call and kept until the program ends, so callers may hold references to the
  // screens and their fields.
  static const std::vector<ScreenDef> screens = MakeScreens();
  return screens;
}

// With the widest bounds used for the planets, 1 to 1000000, the message has 62 characters and
// fits an 80-column row.
std::string RangeMessage(std::int64_t minimum, std::int64_t maximum) {
  return "Error: Value must be in the range " + std::to_string(minimum) + " to " +
         std::to_string(maximum) + " - Press Any Key";
}

// Judges a single character, not the value it leads to: a number field takes any digit here, and
// its range is left to CheckField.
bool AcceptsChar(const FieldDef& field, char c) {
  // Plain char may be signed; without this the codes from 128 up would compare as negative, and
  // toupper must not be given such values.
  const unsigned char u = static_cast<unsigned char>(c);
  switch (field.kind) {
    case FieldKind::Number:
      return u >= '0' && u <= '9';
    case FieldKind::Letter:
      // Lower case is accepted when its capital is in letters, but c itself is not changed, so the
      // conversion is not done here.
      return u >= 32 && u < 127 &&
             field.letters.find(static_cast<char>(std::toupper(u))) != std::string::npos;
    case FieldKind::Text:
      // Leaves out the control characters, 127 and 255; the rest of the upper half is allowed for
      // code page 437 letters.
      return (u >= 32 && u < 127) || (u >= 128 && u < 255);
  }
  return false;
}

// An empty result means the text is acceptable, otherwise it is the message to show. Letter and
// text fields pass unchecked.
std::optional<std::string> CheckField(const FieldDef& field, std::string_view text) {
  if (field.kind != FieldKind::Number) return std::nullopt;
  std::string digits;
  for (char c : text) {
    // Spaces are dropped wherever they stand, as the setter does too, so both read the same number
    // from a text.
    if (c != ' ') digits.push_back(c);
  }
  // Eighteen digits always fit into 64 bits, so the loop below cannot overflow; a field of spaces
  // counts as invalid, not as 0.
  if (digits.empty() || digits.size() > 18) return std::string(kInvalidValue);
  std::int64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::string(kInvalidValue);
    v = v * 10 + (c - '0');
  }
  if (v < field.minimum || v > field.maximum) return RangeMessage(field.minimum, field.maximum);
  return std::nullopt;
}

// Depends on the width set by Place. A longer value is cut for display only, and the setting keeps
// its full text.
std::string FieldText(const FieldDef& field, const foundation::EditorSettings& settings) {
  return field.get(settings).substr(0, field.width);
}

void StoreField(const FieldDef& field, foundation::EditorSettings& settings,
                std::string_view text) {
  const std::string t = TrimRight(text);
  // Compares with what the field showed, not with the setting, so that passing through a field
  // does not shorten a longer value. A bulletin name "BULLETIN1" shows as "BULLETIN" in eight
  // positions; left unedited, it keeps its ninth character.
  if (t == TrimRight(FieldText(field, settings))) return;
  field.set(settings, t);
}

}  // namespace editor
