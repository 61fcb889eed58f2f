/*
 * Checks twdump and its text renderer from the outside, by exit code and by the text that reaches
 * the two outputs. The Dump fixture builds a universe in memory with known values and writes it to
 * a temporary directory; Run then calls the command in process on that directory. GoogleTest makes
 * a new fixture for each test, so a test may cut or patch the files on disk without touching the
 * next one. The expected strings are the contract: a change in wording, spacing or colour order in
 * the tool shows up here.
 */
#include "tools/twdump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/codec.h"
#include "support/temp_dir.h"
#include "tools/host_text.h"
#include "tools/universe_generator.h"

namespace tools {
namespace {

using fixture::TempDir;

// Neighbouring codes collapse into one escape: "~G~i" gives a single sequence before "Hello". The
// closing reset appears where a colour was set, so "plain" stays bare. An unknown code such as
// "~z" is dropped but the blanks around it stay, which leaves two in a row. A raw escape byte in
// the input turns into the arrow U+2190, so record text cannot send control sequences to the
// terminal.
TEST(HostText, CodesBecomeColoursOrVanishAndCodePage437BecomesUtf8) {
  const struct {
    std::string in;
    std::string plain;
    std::string coloured;
  } cases[] = {
      {"~G~iHello ~c~iworld", "Hello world", "\x1b[0;96mHello \x1b[0;32mworld\x1b[0m"},
      {"~B~8DESTROYED", "DESTROYED", "\x1b[0;91;5mDESTROYED\x1b[0m"},
      {"plain", "plain", "plain"},
      {"odd ~z code~", "odd  code", "odd  code"},
      {"\xAF marker \x1b[2J", "\xC2\xBB marker \xE2\x86\x90[2J", "\xC2\xBB marker \xE2\x86\x90[2J"},
      {"~h~igrey", "grey", "grey"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HostText(c.in, false), c.plain) << c.in;
    EXPECT_EQ(HostText(c.in, true), c.coloured) << c.in;
  }
}

// A tiny universe with records whose values are known.
class Dump : public ::testing::Test {
 protected:
  void SetUp() override {
    Universe u;
    u.config.Sectors = 3;
    u.config.Users = 2;
    // Four ships are configured while the file gets records 0 and 1. The gap is deliberate: the
    // range test expects the records that exist, and the summary test expects a remark on the
    // short file.
    u.config.Ships = 4;
    u.config.Planets = 1;
    u.config.Ports = 1;
    u.config.Today = 9000;
    u.config.SpecialPortSectors = {3, 3, 3};
    u.users.resize(3);
    u.users[1].Name.Set("Ada Test");
    u.users[1].LoginName.Set("ADA TEST");
    u.users[1].InUse = 1;
    u.users[1].Sector = 2;
    u.users[1].Ship = 1;
    // Sectors count from the top bit of the byte: 0xE0 is 11100000, so the three highest bits
    // stand for sectors 1 to 3, which the dump joins to "3: 1-3".
    u.users[1].ExploredSectors[0] = 0xE0;  // sectors 1, 2, 3
    // InUse is set here although the record must be shown as free, so the missing login name has
    // to decide and not the flag.
    u.users[2].Name.Set("Gone");           // no login name: free
    u.users[2].InUse = 1;
    u.ships.resize(2);
    u.ships[1].Name.Set("The Quiet Gull");
    u.ships[1].InUse = 1;
    u.ships[1].Sector = 2;
    u.ships[1].Owner = 1;
    u.ships[1].ShipClass = 2;
    u.ships[1].U104 = 7;
    u.sectors.resize(4);
    u.sectors[2].Nebula.Set("Andromeda");
    u.sectors[2].Warps = {1, 3, 0, 0, 0, 0};
    u.sectors[2].Fighters = 77;
    // A negative owner is a corporation, offset by ten: -13 is shown as corporation 3. The ship
    // below has owner 1, a positive number, which is shown as a trader.
    u.sectors[2].FighterOwner = -13;
    u.sectors[2].FighterMode = 1;
    // Together with sector 2 this gives the summary two nebulae of one sector each, and this is
    // the name it must mark with an asterisk.
    u.sectors[3].Nebula.Set("Graxian Empire");
    u.planets.resize(2);
    u.ports.resize(2);
    u.corps.resize(51);
    host::MessageRecord header;
    header.ToUser = 1;
    host::MessageRecord m;
    m.Text.Set("~G~iHello ~c~iworld \xAF");
    m.ToUser = 1;
    m.Time.Set("01:07:00 PM");
    m.Date.Set("01/02/03");
    // Record 0 is the header, record 1 a real message and record 2 an empty one, which counts as
    // free because its ToUser is 0. The journal below has no header, so its first entry is number
    // 0.
    u.messages = {header, m, host::MessageRecord{}};
    host::JournalRecord j;
    j.Text.Set("~B~iNews~c~i of the day");
    j.Time.Set("12:00:00 PM");
    j.Date.Set("01/02/03");
    u.journal = {j};
    // An empty optional means success. A fatal failure in SetUp makes GoogleTest skip the test
    // body, so no test runs on half-written files.
    ASSERT_EQ(WriteUniverse(dir_.Path(), u), std::nullopt);
  }

  // Runs twdump on the fixture's directory, which goes in front of `args` as the first argument.
  // Both outputs are cleared first, so a test can call this repeatedly and compare the whole text
  // each time. `terminal` tells the command whether to act as if its output were a terminal.
  int Run(std::vector<std::string> args, bool terminal = false) {
    out_.Clear();
    err_.Clear();
    args.insert(args.begin(), dir_.Path().string());
    return RunTwdump(args, out_, err_, terminal);
  }

  TempDir dir_;
  platform::StringOutput out_, err_;
};

TEST_F(Dump, OneRecordShowsEveryFieldWithItsMeaning) {
  ASSERT_EQ(Run({"sector", "2"}), 0) << err_.Text();
  const std::string& t = out_.Text();
  // Searching backwards from position 0 can match at the very start and nowhere else, so this is a
  // test for the first line.
  EXPECT_EQ(t.rfind("sector 2\n", 0), 0u) << t;
  for (const char* line : {"  Nebula: \"Andromeda\"\n", "  Warps: 1 3 0 0 0 0\n",
                           "  Fighters: 77\n", "  FighterOwner: -13 (corporation 3)\n",
                           "  FighterMode: 1 (Charging Toll)\n", "  U122: all zero (6 bytes)\n"})
    EXPECT_NE(t.find(line), std::string::npos) << line << t;

  ASSERT_EQ(Run({"ship", "1"}), 0);
  EXPECT_NE(out_.Text().find("  ShipClass: 2 (Scout Marauder)\n"), std::string::npos)
      << out_.Text();
  EXPECT_NE(out_.Text().find("  U104: 7\n"), std::string::npos);
  EXPECT_NE(out_.Text().find("  Owner: 1 (trader)\n"), std::string::npos);
  ASSERT_EQ(Run({"user", "1"}), 0);
  EXPECT_NE(out_.Text().find("  ExploredSectors: 3: 1-3\n"), std::string::npos) << out_.Text();
}

TEST_F(Dump, RangesShowRecordsInUseUnlessAllIsAsked) {
  ASSERT_EQ(Run({"users", "--fields", "name,Sector"}), 0);
  EXPECT_EQ(out_.Text(), "user 1\n  Name: \"Ada Test\"\n  Sector: 2\n");
  // An open range runs up to the last configured record. Field names are matched without regard to
  // case: "name" selects Name.
  ASSERT_EQ(Run({"user", "1-", "--all", "--fields=name"}), 0);
  EXPECT_EQ(out_.Text(), "user 1\n  Name: \"Ada Test\"\nuser 2 (free)\n  Name: \"Gone\"\n");
  // A record asked for by its own number is shown even when free, without --all; ranges leave free
  // records out.
  ASSERT_EQ(Run({"user", "2", "--fields", "InUse"}), 0);
  EXPECT_EQ(out_.Text(), "user 2 (free)\n  InUse: 1\n");
  ASSERT_EQ(Run({"planets"}), 0);
  EXPECT_EQ(out_.Text(), "no planet records in use in 1-1\n");
  // A file shorter than the configuration says: what is there.
  ASSERT_EQ(Run({"ship", "--fields", "name"}), 0);
  EXPECT_EQ(out_.Text(), "ship 1\n  Name: \"The Quiet Gull\"\n");
  // An emptied journal is not an error: the command still ends with 0 and says that nothing is in
  // use.
  std::filesystem::resize_file(dir_.Path() / "TWOPENG.DAT", 0);
  ASSERT_EQ(Run({"journal"}), 0);
  EXPECT_EQ(out_.Text(), "no journal records in use\n");
}

TEST_F(Dump, MessagesAndJournalShowTheirTextsInColourOnlyOnATerminal) {
  ASSERT_EQ(Run({"messages"}), 0);
  EXPECT_EQ(out_.Text(), "#1 to 1 from 0, 01/02/03 01:07:00 PM: Hello world \xC2\xBB\n");
  ASSERT_EQ(Run({"messages"}, true), 0);
  EXPECT_EQ(
      out_.Text(),
      "#1 to 1 from 0, 01/02/03 01:07:00 PM: \x1b[0;96mHello \x1b[0;32mworld \xC2\xBB\x1b[0m\n");
  // An explicit --colour beats the terminal flag in both directions: "never" here on a terminal,
  // "always" below without one.
  ASSERT_EQ(Run({"messages", "--colour", "never"}, true), 0);
  EXPECT_EQ(out_.Text().find('\x1b'), std::string::npos);
  ASSERT_EQ(Run({"journal", "--colour=always"}), 0);
  EXPECT_EQ(out_.Text(), "#0 01/02/03 12:00:00 PM: \x1b[0;91mNews\x1b[0;32m of the day\x1b[0m\n");
  ASSERT_EQ(Run({"message", "0-2", "--all", "--fields", "ToUser"}), 0);
  EXPECT_EQ(out_.Text(),
            "message 0\n  ToUser: 1\nmessage 1\n  ToUser: 1\nmessage 2 (free)\n  ToUser: 0\n");
}

TEST_F(Dump, SummaryCountsRecordsAndNebulae) {
  ASSERT_EQ(Run({}), 0) << err_.Text();
  const std::string& t = out_.Text();
  EXPECT_NE(t.find("  traders: 1 in use, 1 free of 2 records\n"), std::string::npos) << t;
  // Free ships are counted against the configuration, not the file: 4 configured less 1 in use
  // makes 3, though the file ends after record 1.
  EXPECT_NE(t.find("  ships: 1 in use, 3 free of 4 records (the file holds only 1)\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("  nebulae 2: Andromeda (1) Graxian Empire (1)*\n  * not a name the installer "
                   "looks for\n"),
            std::string::npos)
      << t;
}

TEST_F(Dump, ChangesSinceAnOlderCopySayWhatTheEmpireDid) {
  fixture::TempDir old;  // a second directory of its own, beside the test's
  std::filesystem::copy(dir_.Path(), old.Path(), std::filesystem::copy_options::recursive);
  ASSERT_EQ(Run({"--changes-since", old.Path().string()}), 0) << err_.Text();
  EXPECT_EQ(out_.Text(), "Nothing changed.\n");

  // Sector 2 joins the territory (its name is the first field: a length, then the text) and a
  // journal entry is appended.
  std::string sectors = fixture::ReadBytes(dir_.Path() / "TWSECT.DAT");
  const std::string name = "Graxian Empire";
  sectors[2 * host::SectorRecord::kSize] = static_cast<char>(name.size());
  // Swaps 14 bytes for 14 bytes, so the file keeps its size and no later record moves. The new
  // name is longer than "Andromeda" and covers it completely.
  sectors.replace(2 * host::SectorRecord::kSize + 1, name.size(), name);
  fixture::WriteBytes(dir_.Path() / "TWSECT.DAT", sectors);
  const std::string journal = fixture::ReadBytes(dir_.Path() / "TWOPENG.DAT");
  // Writing the one-record journal twice over leaves record 0 as it was and appends an equal
  // record 1, hence "1 record added (1)".
  fixture::WriteBytes(dir_.Path() / "TWOPENG.DAT", journal + journal);

  ASSERT_EQ(Run({"--changes-since", old.Path().string()}), 0) << err_.Text();
  EXPECT_EQ(out_.Text(),
            "  TWSECT.DAT: 1 record changed (2)\n"
            "  TWOPENG.DAT: 1 record added (1)\n"
            "  That is:\n"
            "    1 sector converted to Graxian Empire\n"
            "    1 journal entry written\n");
  // A comparison covers the whole universe, so naming a record type with it is a usage mistake and
  // ends with 2.
  EXPECT_EQ(Run({"sector", "--changes-since", old.Path().string()}), 2);
}

// Code 1 stands for data that is not there, code 2 for a command line that makes no sense.
TEST_F(Dump, MistakesAreReported) {
  const struct {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{"user", "9"}, 1, "TWUSER.DAT holds records 0 to 2; there is no record 9"},
      {{"user", "--fields", "bogus"}, 2, "user has no field bogus"},
      {{"starbase"}, 2, "unknown record type starbase"},
      {{"user", "3-1"}, 2, "not a record number or range: 3-1"},
      {{"user", "--colour", "sometimes"}, 2, "--colour needs auto, always or never"},
      {{"--frobnicate"},
       2,
       "twdump: unknown option '--frobnicate'\nTry 'twdump --help' for more information.\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), c.code) << c.says;
    EXPECT_NE(err_.Text().find(c.says), std::string::npos) << err_.Text();
    // A refused command must leave standard output empty, so that a script reading it never takes
    // a message for data.
    EXPECT_TRUE(out_.Text().empty());
  }
  // Called directly with its own outputs, because Run would put the fixture's existing directory
  // in front.
  platform::StringOutput out, err;
  EXPECT_EQ(RunTwdump({(dir_.Path() / "nothing").string(), "user"}, out, err, false), 1);
  EXPECT_NE(err.Text().find("TWUSER.DAT: no such file"), std::string::npos) << err.Text();
}

}  // namespace
}  // namespace tools
