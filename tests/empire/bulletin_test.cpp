// The players' bulletin: one screen of at most 79 columns in both forms, the host's colours in
// the ANSI form and nothing else that steers a terminal, plain ASCII in the text form, only
// what players see of the empire, and names from the players' records that change none of it.
#include "empire/bulletin.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "empire/history.h"
#include "support/temp_dir.h"

namespace {

using empire::DayEvent;
using empire::DayHistory;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t pos = 0, end; (end = text.find("\r\n", pos)) != std::string::npos;
       pos = end + 2) {
    out.push_back(text.substr(pos, end - pos));
  }
  return out;
}

// The ANSI form without its colour sequences: what a reader's screen shows.
std::string Shown(const std::string& ansi) {
  return std::regex_replace(ansi, std::regex("\x1b\\[[0-9;]*m"), "");
}

empire::Standing Standing() {
  empire::Standing s;
  s.territorySectors = 37;
  s.neutralSectors = 4;
  s.homeSector = 612;
  s.planets = 9;
  s.citadelLevels = {0, 0, 0, 0, 0, 2, 7};
  s.fighters = 4321987;
  s.mines = 8765;
  s.tradersAlive = 3;
  return s;
}

// A busy day whose players chose their names: an ESC sequence that clears the screen, other
// control bytes, a 41-byte name, code page 437 letters.
DayHistory HostileDay(int sectors) {
  const std::string clear = "\x1b[2J\x1b[1;1HEvil\x07\x08\x0d\x0a\x1b[5mX\x7f";
  const std::string longest(41, '\xDB');
  DayHistory h;
  h.At(0, "THE GRAXIAN HIGH COUNCIL", 0);
  for (int s = 0; s < sectors; ++s) h.Add(empire::StepEvent("sector_converted", 1000 + s));
  h.Add(empire::StepEvent("planet_created", 1000, "planet", 5, "Secret Base"));
  h.At(2, longest, 4999);
  h.Target("planet", 3, clear);
  h.Add(empire::StepEvent("planet_claimed", 0, "planet", 0, "", 4, clear));
  h.Add(empire::StepEvent("planet_destroyed", 0, "planet", 0, longest, 4, longest));
  h.Target("ship", 9, clear);
  h.Add(empire::StepEvent("ship_destroyed", 0, "ship", 0, "", 4, "Ren\x82"));
  h.Add(empire::StepEvent("trader_destroyed", 0, "trader", 4, clear, 4, clear));
  h.Add(empire::StepEvent("empire_trader_lost", 0, "", 0, "", 4, longest));
  h.Target("port", 2, longest);
  h.Add(empire::StepEvent("port_destroyed", 0, "port"));
  DayEvent battle = empire::StepEvent("battle", 0, "", 0, "", 4, clear);
  battle.amount = 777777;
  h.Add(battle);
  return h;
}

TEST(Bulletin, OneScreenInBothFormsWhateverTheDay) {
  for (int sectors : {0, 1, 30, 400}) {
    SCOPED_TRACE(std::to_string(sectors) + " sectors");
    for (const DayHistory& day : {DayHistory(), HostileDay(sectors)}) {
      const auto lines = empire::ComposeBulletin(day, Standing(), "12/22/26");
      const std::string ansi = empire::BulletinAnsi(lines);
      const std::string text = empire::BulletinText(lines);
      const std::vector<std::string> shown = Lines(Shown(ansi));
      const std::vector<std::string> plain = Lines(text);
      ASSERT_LE(shown.size(), 23u);
      ASSERT_EQ(shown.size(), plain.size());
      for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_LE(shown[i].size(), 79u) << shown[i];
        EXPECT_LE(plain[i].size(), 79u) << plain[i];
        // The ANSI form shows the text form's words, code page 437 in place of ASCII.
        EXPECT_EQ(shown[i].find_last_not_of(' ') == std::string::npos
                      ? 0
                      : shown[i].find_last_not_of(' ') + 1,
                  plain[i].size())
            << shown[i];
        for (unsigned char c : shown[i]) EXPECT_GE(c, 0x20) << shown[i];
        for (unsigned char c : plain[i]) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << plain[i];
      }
      // Nothing but colour sequences, and only the host's colours with a black background.
      std::string rest = ansi;
      for (std::smatch m; std::regex_search(rest, m, std::regex("\x1b\\[([0-9;]*)m"));
           rest = m.suffix()) {
        EXPECT_TRUE(std::regex_match(m[1].str(), std::regex("0(;1)?;3[0-7];40|0"))) << m[1];
      }
      EXPECT_EQ(rest.find('\x1b'), std::string::npos);
      EXPECT_EQ(text.find('\x1b'), std::string::npos);
    }
  }
}

TEST(Bulletin, TellsThePlayersNewsAndNoHiddenFigure) {
  const auto lines = empire::ComposeBulletin(HostileDay(3), Standing(), "12/22/26");
  const std::string text = empire::BulletinText(lines);
  for (const char* news :
       {"Galactic News for 12/22/26",
        "Sectors taken by the Empire:", "  Sectors 1000, 1001, 1002\r\n",
        "Planets claimed by the Empire:", "Sector 4999: EvilX, taken from EvilX, by #",
        "Planets destroyed by the Empire:", "Fallen to the Empire:",
        "Sector 4999: Rene's ship EvilX, by #", "EvilX is out of the game",
        "Victories over the Empire:", "Starports destroyed:",
        "The Graxian Empire holds 37 sectors."}) {
    EXPECT_NE(text.find(news), std::string::npos) << news << "\n" << text;
  }
  // The code page 437 letter, in ASCII.
  EXPECT_EQ(text.find('\x82'), std::string::npos);
  // Neither the empire's forces, its planets, its home, its new planets nor a battle's figures.
  for (const char* hidden : {"612", "4321987", "4,321,987", "8765", "777777", "777,777",
                             "Secret Base", "planets: 9", "citadel", "fighters", "mines"}) {
    EXPECT_EQ(text.find(hidden), std::string::npos) << hidden << "\n" << text;
  }
  // A quiet day says so.
  EXPECT_NE(empire::BulletinText(empire::ComposeBulletin(DayHistory(), Standing(), "12/22/26"))
                .find("A quiet day"),
            std::string::npos);
}

TEST(Bulletin, ATooLongDaySaysHowMuchMore) {
  DayHistory h;
  h.At(1, "Zyrgon", 5);
  for (int p = 1; p <= 40; ++p) {
    h.Target("planet", p, "Planet " + std::to_string(p));
    h.Add(empire::StepEvent("planet_claimed", 0, "planet"));
  }
  const std::vector<std::string> plain =
      Lines(empire::BulletinText(empire::ComposeBulletin(h, Standing(), "12/22/26")));
  ASSERT_EQ(plain.size(), 23u);
  // Head 2 lines, 18 of news, this one, the standing and the rule: 41 news lines, 23 unshown.
  EXPECT_EQ(plain[20], "  ... and 23 more lines of news.");
  EXPECT_EQ(plain[21], "  The Graxian Empire holds 37 sectors.");
}

TEST(Bulletin, NamesLoseEscapeSequencesAndControlBytes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\x1b[2JEvil", "Evil"},
      {"A\x1b[1;31;5mB", "AB"},
      {"A\x1b"
       "cB",
       "AB"},             // ESC and one byte
      {"A\x1b[12", "A"},  // a sequence cut off at the end
      {"T\tab\r\nle\x7f\x00d", "Table"},
      {"Caf\x82  ", "Caf\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(empire::ShownName(c.in), c.out) << c.in;
}

TEST(Bulletin, ANameOutsideTheModuleDirectoryIsNoBulletinName) {
  for (const char* ok : {"GRAXNEWS", "NEWS", "B_1-2"}) EXPECT_TRUE(empire::PlainBulletinName(ok));
  for (const char* bad : {"", "../NEWS", "/ETC/X", "A/B", "C:NEWS", "NEWS.ANS", "..", "TOOLONGNAME",
                          "A\\B", "NE WS"}) {
    EXPECT_FALSE(empire::PlainBulletinName(bad)) << bad;
  }
}

TEST(Bulletin, BothFilesAreWrittenWhole) {
  fixture::TempDir dir;
  const auto lines = empire::ComposeBulletin(HostileDay(2), Standing(), "12/22/26");
  ASSERT_EQ(empire::WriteBulletin(dir.Path(), "NEWS", lines), "");
  EXPECT_EQ(fixture::ReadBytes(dir.Path() / "NEWS.ANS"), empire::BulletinAnsi(lines));
  EXPECT_EQ(fixture::ReadBytes(dir.Path() / "NEWS.TXT"), empire::BulletinText(lines));
}

}  // namespace
