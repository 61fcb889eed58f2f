/*
 * Pins down how settings files are parsed and written at the lowest level: IniFile finds a
 * section, then a key, and gives the value in upper case, and IniWriter produces the lines. A
 * table of LookupCase rows drives one parameterised test, each row being a small file, the
 * question asked of it and the expected answer. An IniFile keeps its reading position, so the
 * order of the find calls matters. The conversions from text to flags and numbers are tested apart
 * from any file.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

#include "base/text.h"
#include "foundation/settings.h"
#include "support/temp_dir.h"

namespace {

using fixture::TempDir;

using foundation::IniFile;

// what serves as the failure text and, through CaseName, as the test name, so two rows must still
// differ once punctuation and blanks have become underscores.
struct LookupCase {
  const char* what;
  std::string file;
  const char* section;
  const char* key;
  std::string expected;
};

// A case is shown by its words (in the test list too), not as its bytes.
void PrintTo(const LookupCase& c, std::ostream* os) {
  *os << c.what;
}

class IniLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookup, FindsTheValueTheFileGives) {
  const LookupCase& c = GetParam();
  TempDir dir;
  dir.Write("T.INI", c.file);
  IniFile ini;
  ASSERT_TRUE(ini.IniOpen(dir.Path() / "T.INI"));
  EXPECT_EQ(ini.IniGetValue(c.section, c.key), c.expected) << c.what;
}

// Longer than the 255 characters kept of a line: "P=" takes two of them, so 253 of the 300 come
// back.
const std::string kLong300(300, 'x');

// The case's words as its test name ("plain key" is "plain_key"), not its bytes.
std::string CaseName(const ::testing::TestParamInfo<LookupCase>& info) {
  std::string name;
  for (const char c : std::string_view(info.param.what)) {
    // GoogleTest accepts only letters, digits and underscores in these names. The cast is needed
    // because isalnum is undefined for negative char values.
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

// The section only sets the starting point: from its first header the search runs on to the end of
// the file, across later headers. The first line that contains the key anywhere decides the
// result, even if it has no = and so gives an empty value; just comments and header lines are
// passed over. Several keys sharing a part of their name therefore depend on their order in the
// file.
INSTANTIATE_TEST_SUITE_P(
    Quirks, IniLookup,
    ::testing::Values(
        LookupCase{"plain key", "[MISC]\r\nTurnsPerDay=250\r\n", "MISC", "TurnsPerDay", "250"},
        LookupCase{"section and key ignore case", "[misc]\r\nturnsperday=7\r\n", "MISC",
                   "TurnsPerDay", "7"},
        LookupCase{"search runs past its own section into a later one",
                   "[A]\r\nX=1\r\n[B]\r\nTurnsPerDay=9\r\n", "A", "TurnsPerDay", "9"},
        LookupCase{"a key only in an earlier section is not found",
                   "[B]\r\nTurnsPerDay=9\r\n[A]\r\nX=1\r\n", "A", "TurnsPerDay", ""},
        LookupCase{"the key matches anywhere in a line",
                   "[MISC]\r\nMaxTurnsPerDayLimit=33\r\nTurnsPerDay=5\r\n", "MISC", "TurnsPerDay",
                   "33"},
        LookupCase{"comments are skipped", "[MISC]\r\n;TurnsPerDay=1\r\nTurnsPerDay=2\r\n", "MISC",
                   "TurnsPerDay", "2"},
        LookupCase{"a line with the key but no = ends the search with an empty value",
                   "[MISC]\r\nTurnsPerDay\r\nTurnsPerDay=2\r\n", "MISC", "TurnsPerDay", ""},
        LookupCase{"a value with brackets makes the line a header",
                   "[GLOBAL]\r\nPathToTW=C:\\[TW]\\\r\n", "GLOBAL", "PathToTW", ""},
        LookupCase{"a blank before the bracket does not name the section",
                   " [GLOBAL]\r\nPathToTW=C:\\TW\r\n", "GLOBAL", "PathToTW", ""},
        LookupCase{"a blank inside the bracket does not name the section",
                   "[ GLOBAL]\r\nPathToTW=C:\\TW\r\n", "GLOBAL", "PathToTW", ""},
        LookupCase{"no header at all: not even GLOBAL is found", "PathToTW=C:\\TW\r\n", "GLOBAL",
                   "PathToTW", ""},
        LookupCase{"a missing section", "[A]\r\nK=1\r\n", "B", "K", ""},
        LookupCase{"the first header of a name counts", "[A]\r\nK=1\r\n[A]\r\nK=2\r\n", "A", "K",
                   "1"},
        LookupCase{"values come back upper-cased", "[G]\r\nP=/home/Sysop/tw\r\n", "G", "P",
                   "/HOME/SYSOP/TW"},
        LookupCase{"upper-casing goes through the table above 127", "[G]\r\nP=\x84x\r\n", "G", "P",
                   "\x8EX"},
        LookupCase{"only the space is a blank", "[G]\r\nP= \tab \t \r\n", "G", "P", "\tAB \t"},
        LookupCase{"the value starts after the first =", "[G]\r\nP = a=b\r\n", "G", "P", "A=B"},
        LookupCase{"LF line ends too", "[G]\nP=1\n", "G", "P", "1"},
        LookupCase{"the last line needs no line end", "[G]\r\nP=1", "G", "P", "1"},
        LookupCase{"a DOS end-of-file mark ends the file", "[G]\r\nP=Y\x1a\r\nQ=1\r\n", "G", "Q",
                   ""},
        LookupCase{"a line is cut at 255 characters", "[G]\r\nP=" + kLong300 + "\r\n", "G", "P",
                   std::string(253, 'X')},
        LookupCase{"a key beyond the 255th character is not seen",
                   "[G]\r\n" + std::string(255, ' ') + "P=1\r\n", "G", "P", ""}),
    CaseName);

TEST(IniFile, UnopenedOrMissingFileGivesEmptyValues) {
  TempDir dir;
  IniFile ini;
  EXPECT_EQ(ini.IniGetValue("G", "P"), "");
  EXPECT_FALSE(ini.IniOpen(dir.Path() / "NONE.INI"));
  EXPECT_EQ(ini.IniGetValue("G", "P"), "");
  // A directory of that name opens but cannot be read.
  std::filesystem::create_directory(dir.Path() / "DIR.INI");
  EXPECT_FALSE(ini.IniOpen(dir.Path() / "DIR.INI"));
  EXPECT_FALSE(ini.IsOpen());
}

TEST(IniFile, FindKeyStateAndClose) {
  TempDir dir;
  dir.Write("T.INI", "[G]\r\nP=abc\r\n");
  IniFile ini;
  ASSERT_TRUE(ini.IniOpen(dir.Path() / "T.INI"));
  // The name held before any search and again after IniClose. It is only a starting value: a file
  // without a header still gives nothing for GLOBAL.
  EXPECT_EQ(ini.Section(), "GLOBAL");
  ASSERT_TRUE(ini.IniFindSection("g"));
  // Section and Key return the text that was asked for, here "g" for the header [G], whereas Value
  // comes from the file in upper case.
  EXPECT_EQ(ini.Section(), "g");
  ASSERT_TRUE(ini.IniFindKey("p"));
  EXPECT_EQ(ini.Key(), "p");
  EXPECT_EQ(ini.Value(), "ABC");
  // The search goes on after the line found last and does not start over at the section.
  EXPECT_FALSE(ini.IniFindKey("p"));  // end of file
  ini.IniClose();
  EXPECT_FALSE(ini.IsOpen());
  EXPECT_EQ(ini.Section(), "GLOBAL");
  EXPECT_EQ(ini.Value(), "");
}

// A value counts as true only if the whole text, in any case, is one of a fixed set of words.
// "YESS", a leading blank and the number 2 all give false, and so does an empty value.
TEST(IniEncodings, Booleans) {
  for (const char* v : {"TRUE", "true", "Yes", "y", "1", "On", "oN"}) {
    EXPECT_TRUE(foundation::IniParseBool(v)) << v;
  }
  for (const char* v : {"", "T", "no", "N", "0", "2", "YESS", " Y", "OFF", "FALSE"}) {
    EXPECT_FALSE(foundation::IniParseBool(v)) << v;
  }
}

// Blanks are dropped everywhere, even between digits, so " 1 2 " gives 12. Any other stray
// character makes the whole number 0: "12a" does not give 12.
TEST(IniEncodings, Numbers) {
  EXPECT_EQ(base::TextToLong(" 1 2 "), 12);
  EXPECT_EQ(base::TextToLong("-250"), -250);
  EXPECT_EQ(base::TextToLong("12a"), 0);
  EXPECT_EQ(base::TextToLong(""), 0);
  EXPECT_EQ(base::TextToLong("1000000"), 1000000);
}

// Blanks vanish from a key altogether, but a value loses them only at its ends, so "  12 3  " is
// written as "12 3". A section name keeps its inner blank, and the empty line comes before the
// first section too.
TEST(IniWriter, LinesSectionsAndBlanks) {
  TempDir dir;
  foundation::IniWriter w;
  ASSERT_TRUE(w.IniCreate(dir.Path() / "W.INI"));
  EXPECT_TRUE(w.IniWriteSection("HOME SECTOR"));
  EXPECT_TRUE(w.IniWriteKey("Initial Fighters", "  12 3  "));
  EXPECT_TRUE(w.IniWriteKey("Empty", ""));
  EXPECT_TRUE(w.IniClose());
  EXPECT_EQ(dir.Read("W.INI"), "\r\n[HOME SECTOR]\r\nInitialFighters=12 3\r\nEmpty=\r\n");
}

// After a failed IniCreate the writer may still be called, and every later step reports false as
// well, so the failure also shows at IniClose.
TEST(IniWriter, CreateFailsInMissingDirectory) {
  TempDir dir;
  foundation::IniWriter w;
  EXPECT_FALSE(w.IniCreate(dir.Path() / "nope" / "W.INI"));
  EXPECT_FALSE(w.IniWriteKey("A", "1"));
  EXPECT_FALSE(w.IniClose());
}

}  // namespace
