/*
 * Checks the colour codes in the host's texts and then the notices built with them, down to the
 * stored bytes. The notice tests share one path: a small universe is changed in memory and written
 * to disk, a notice runs against the open files, and everything is closed and read back, so the
 * checks see what was stored and not what was passed. Status lines are checked through the
 * console's log. Changes to the universe must come before Open, and results are valid only after
 * Finish.
 */
#include "empire/notices.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "foundation/console.h"
#include "host/host_files.h"
#include "host/records.h"
#include "host/stamps.h"
#include "platform/clock.h"
#include "platform/output.h"
#include "support/universe.h"

namespace {

using empire::ClassColour;
using empire::HostColour;
using empire::Notices;

// Letters follow the ANSI order, not the DOS colour number: 4, red, gives ~b, and 11, light cyan,
// gives ~G. Small letters a to h are the dark colours, capitals the bright ones from 8 to 15.
// Backgrounds use i to p in the same order, so 3, cyan, gives ~o.
TEST(HostColourTest, CodesFollowTheColourRules) {
  // A value out of range drops its own half: {20, 3} leaves ~o and {11, 9} leaves ~G. From 128 on,
  // ~8 takes the place of the background: 140 is 128 + 12 and gives ~B~8, whatever the background,
  // while 144 is 128 + 16, past the last colour, and leaves ~8 alone. With 256 or -1 nothing is
  // left, even though background 0 is valid.
  struct Case {
    int fg, bg;
    const char* want;
  } cases[] = {
      {0, 0, "~a~i"}, {7, 3, "~h~o"}, {11, 0, "~G~i"},  {15, 7, "~H~p"},  {11, 9, "~G"},
      {20, 3, "~o"},  {127, 8, ""},   {140, 0, "~B~8"}, {128, 5, "~a~8"}, {143, 9, "~H~8"},
      {144, 2, "~8"}, {255, 0, "~8"}, {256, 0, ""},     {-1, 0, ""},      {4, -1, "~b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostColour(c.fg, c.bg), c.want) << c.fg << "," << c.bg;
  }
}

TEST(HostColourTest, ClassColoursByShipClass) {
  // Indexed by ship class. Entries 1 and 10 are the colours that return below in front of Merchant
  // Cruiser and Havoc GunStar.
  const char* want[] = {"~E~8", "~c~i", "~f~i", "~d~i", "~D~i", "~b~i", "~g~i",
                        "~E~i", "~C~i", "~G~m", "~F~i", "~G~i", "~e~p", "~B~i",
                        "~D~m", "~b~p", "~a~j", "~B~i", "~B~i", "~B~i"};
  for (int k = 0; k < 20; ++k) EXPECT_EQ(ClassColour(k), want[k]) << k;
  // Classes 0 to 19 have a colour. A number outside them, such as one from a damaged record,
  // yields an empty text and no read past the table.
  EXPECT_EQ(ClassColour(20), "");
  EXPECT_EQ(ClassColour(255), "");
  EXPECT_EQ(ClassColour(-1), "");
}

// Ties the tags in the text templates to HostColour with background 0, so the two ways of writing
// a colour cannot drift apart.
TEST(HostColourTest, MarkupTagsAreHostCodes) {
  for (int n : {0, 2, 11, 15, 128, 140, 255}) {
    const std::string tag = "{c" + std::to_string(n) + "}";
    EXPECT_EQ(base::markup::Paint(tag, nullptr, 0, empire::HostTags::Code), HostColour(n, 0)) << n;
  }
  // Tags and arguments are handled in one pass: the two empty braces take Zhessa and 1500 in
  // order, and the number is printed without a thousands separator.
  EXPECT_EQ(empire::HostPaint("{c11}{}{c2} for {c12}{}", std::string_view("Zhessa"), 1500),
            HostColour(11, 0) + "Zhessa" + HostColour(2, 0) + " for " + HostColour(12, 0) + "1500");
}

// Only c0 to c255 are host tags; anything else does not compile.
static_assert(base::markup::Placeholders("{c0}{c255}{}", empire::HostTags::Known) == 1);
// The result is the number of arguments a text needs, not counting tags, so the text above yields
// 1; -1 marks a text that is not allowed. 256 is the first number past the range.
static_assert(base::markup::Placeholders("{c256}", empire::HostTags::Known) == -1);
// Colour names are tags of another set and are refused here.
static_assert(base::markup::Placeholders("{green}", empire::HostTags::Known) == -1);
// The c must be followed by digits and nothing else.
static_assert(base::markup::Placeholders("{c}{c1x}", empire::HostTags::Known) == -1);

// A tilde removes itself and the character after it, whatever that is. In a~~b~ the two tildes
// form one pair, b stays, and the last tilde, with nothing after it, goes too.
TEST(HostColourTest, StripRemovesEveryTildePair) {
  EXPECT_EQ(empire::StripHostColours("~G~iHello"), "Hello");
  EXPECT_EQ(empire::StripHostColours("a~~b~"), "ab");
}

// Host files of a small universe, a console whose log records every status line, and the
// notice layer over them.
class NoticesTest : public ::testing::Test {
 protected:
  // The corporations are chosen for the owner tests: 2 and 5 belong to corporation 3, while 1 and
  // 6 are in others and 3 is in none.
  NoticesTest() : universe(10, 8, 4, 3) {
    // The padded name has the form names take in a fixed-length record.
    universe.Trader(1, "Tarvek   ", "GRAXIAN1", 5);
    universe.Trader(2, "Alice", "alice", 3);
    universe.Trader(3, "Bob", "bob", 0);
    universe.Trader(5, "Carol", "carol", 3);
    universe.Trader(6, "Dave", "dave", 4);
    universe.users[7].Corp = 3;  // a free record of corporation 3 still matches
  }

  void Open() {
    // The order matters: the files must be on disk before HostFiles reads them, the configuration
    // comes before the record files, and Notices is built last because it works on the open files
    // and the console. A failed ASSERT leaves only this helper, not the test that called it.
    universe.Write(dir.Path());
    files.emplace(dir.Path(), dir.Path().string(), screen, clock);
    ASSERT_TRUE(files->ReadConfig());
    files->OpenAll();
    console.OpenLog(dir.Path() / "CAP.LOG", true, "", "");
    notices.emplace(*files, console, clock);
  }

  // Closes everything and reads the files and the status lines back.
  std::string Finish() {
    // The log is closed first, because closing adds the footer that the tests expect at its end.
    // The host files must be closed before the universe is read back, so that the comparison uses
    // finished files.
    console.CloseLog();
    files->CloseAll();
    universe.Read(dir.Path());
    return fixture::ReadBytes(dir.Path() / "CAP.LOG");
  }

  std::vector<host::MessageRecord> MessagesTo(int n) const {
    std::vector<host::MessageRecord> out;
    for (std::size_t i = 1; i < universe.messages.size(); ++i) {
      if (universe.messages[i].ToUser == n) out.push_back(universe.messages[i]);
    }
    return out;
  }

  fixture::TempDir dir;
  fixture::Universe universe;
  platform::StringOutput screen;
  // A fixed 13:07 makes the stamps predictable; the texts show it on the twelve-hour clock as
  // 01:07:00 PM.
  platform::FixedClock clock{platform::DateTime{2026, 3, 4, 13, 7, 0, 0}};
  foundation::Console console;
  // Optional, because both can be built only after the universe has been written, and the table
  // test builds them anew for each case. Notices stands after the files it uses and is therefore
  // destroyed before them.
  std::optional<host::HostFiles> files;
  std::optional<Notices> notices;
};

// Named after the colour numbers: c2 is what HostColour(2, 0) returns. Written out here, so the
// expected texts do not depend on the function under test.
const std::string c2 = "~c~i", c5 = "~f~i", c11 = "~G~i", c12 = "~B~i", c14 = "~D~i", c140 = "~B~8";

TEST_F(NoticesTest, EveryTextAsStored) {
  Open();
  const std::string time = "01:07:00 PM";
  // The date comes from the day kept in the universe's configuration, not from the clock's 4
  // March.
  const std::string date = host::DateStamp(universe.config.Today);
  // The ending shared by many of the texts. Cases that differ from it in colour or wording spell
  // theirs out.
  const std::string at = c2 + " at " + c14 + time + c2 + " on " + c14 + date;
  // Some notices insert the class name with its padding and others without. Both forms occur in
  // the table, so trimming the name everywhere would change stored texts.
  const std::string gunstar = "~F~iHavoc GunStar      ";  // class 10 as stored
  const std::string cruiser = "~c~iMerchant Cruiser";     // class 1 trimmed
  // The escape sequence that the console puts in front of each of these status lines.
  const std::string g = "\x1b[0;32;40m";

  // An absent message or journal text means that no record may be added to that file. An empty
  // status means that the case expects no such line.
  struct Case {
    const char* name;
    std::function<void(Notices&)> run;
    std::string status;  // first status line
    // The sender stored with the message. It is not always 0: the fighter and limpet notices store
    // -2 or -3, depending on the notice.
    int from;
    std::optional<std::string> message;
    std::optional<std::string> journal;
    std::string journalStatus;
  };
  // Alice in the fixture. A positive owner is the number of a single trader, so each case adds at
  // most one message.
  const int O = 2;  // the owner, a trader
  // Texts are compared byte for byte, including blanks on both sides of a colour code. Damage and
  // shields carry thousands separators, as in 1,234,567 and 25,000, but the 4500 fighters lost do
  // not. Trailing blanks in the names passed in, such as those of Tarvek and Zeta in the first
  // case, must be gone from the result.
  std::vector<Case> cases = {
      {"PlanetDestroyed", [&](Notices& x) { x.NotifyPlanetDestroyed(O, "Tarvek  ", "Zeta  "); },
       "      \xAF Sending Message to PREVIOUS Planet Owner... ", 0,
       c11 + "Tarvek" + c140 + " DESTROYED " + c2 + " the planet " + c5 + "Zeta" + c2 +
           " with an " + c12 + "atomic detonator " + c2 + "at " + c14 + time + c2 + " on " + c14 +
           date,
       c11 + "Tarvek" + c140 + " DESTROYED " + c2 + " the planet " + c5 + "Zeta",
       "      \xAF Writing Planet Destroyed Message to Daily Journal... "},
      {"PlanetCaptured", [&](Notices& x) { x.NotifyPlanetCaptured(O, "Tarvek", "Zeta"); },
       "      \xAF Sending Message to PREVIOUS Planet Owner... ", 0,
       c11 + "Tarvek" + c140 + " CAPTURED " + c2 + " the planet " + c5 + "Zeta" + at,
       c11 + "Tarvek" + c140 + " CAPTURED " + c2 + " the planet " + c5 + "Zeta" + at,
       "      \xAF Writing Message to Daily Journal... "},
      {"LimpetActivated", [&](Notices& x) { x.NotifyLimpetActivated(O, 77); },
       "        \xAF Sending Message to Limpet Owner... ", -3,
       c2 + "Limpet mine activated in " + c14 + "77" + at, std::nullopt, ""},
      {"MinesDisrupted", [&](Notices& x) { x.NotifyMinesDisrupted(O, "Tarvek", 12, 77); },
       "      \xAF Sending Mines Disrupted Message to Mine Owner... ", 0,
       c11 + "Tarvek" + c12 + " disrupted " + c14 + "12" + c2 + " of your mines in sector " + c14 +
           "77",
       std::nullopt, ""},
      {"MineDamage", [&](Notices& x) { x.NotifyMineDamage(O, "Tarvek", 10, 77, 1234567); },
       "      \xAF Sending Damage Message to Mine Owner... ", 0,
       c2 + "Your mines in sector " + c14 + "77" + c2 + " did " + c12 + "1,234,567" + c2 +
           " points damage to " + c11 + "Tarvek" + c2 + "'s " + gunstar + at,
       std::nullopt, ""},
      {"MineKill", [&](Notices& x) { x.NotifyMineKill(O, "Tarvek", 10, 77); },
       "      \xAF Sending Ship Destroyed Message to Mine Owner... ", 0,
       c2 + "Your mines in sector " + c14 + "77" + c140 + " DESTROYED " + c11 + "Tarvek" + c2 +
           "'s " + gunstar + at,
       c11 + "Tarvek" + c2 + "'s " + gunstar + c2 + " was " + c140 + "DESTROYED" + c2 +
           " by some mines at " + c14 + time + c2 + " on " + c14 + date,
       "      \xAF Writing Ship Destroyed Message to Daily Journal... "},
      {"QuasarBlastSect",
       [&](Notices& x) {
         // The level decides only the word in brackets: sect here, atmos in the next case. The
         // journal text is the same for both.
         x.NotifyQuasarBlast(O, "Tarvek", "Zeta", 3333, empire::CannonLevel::Sector);
       },
       "      \xAF Sending Quasar Message to Planet Owner... ", 0,
       c2 + "Quasar Cannon on planet " + c5 + "Zeta" + c12 + " blasted " + c11 + "Tarvek" + c2 +
           " for " + c12 + "3,333" + c2 + " points(sect) at " + c14 + time + c2 + " on " + c14 +
           date,
       c11 + "Tarvek" + c2 + " was blasted by a Quasar Cannon!",
       "      \xAF Writing Quasar Message to Daily Journal... "},
      {"QuasarBlastAtmos",
       [&](Notices& x) {
         // A number below 1,000 shows that no separator is added where none is needed.
         x.NotifyQuasarBlast(O, "Tarvek", "Zeta", 5, empire::CannonLevel::Atmosphere);
       },
       "      \xAF Sending Quasar Message to Planet Owner... ", 0,
       c2 + "Quasar Cannon on planet " + c5 + "Zeta" + c12 + " blasted " + c11 + "Tarvek" + c2 +
           " for " + c12 + "5" + c2 + " points(atmos) at " + c14 + time + c2 + " on " + c14 + date,
       c11 + "Tarvek" + c2 + " was blasted by a Quasar Cannon!",
       "      \xAF Writing Quasar Message to Daily Journal... "},
      {"QuasarKill", [&](Notices& x) { x.NotifyQuasarKill(O, "Tarvek", "Zeta", 10); },
       "      \xAF Sending Ship Destroyed Message to Planet Owner... ", 0,
       c2 + "Quasar Cannon on planet " + c5 + "Zeta" + c140 + " DESTROYED " + c11 + "Tarvek" + c2 +
           "'s " + gunstar + at,
       c11 + "Tarvek" + c2 + "'s " + gunstar + c2 + " was " + c140 + "DESTROYED" + c2 +
           " by a Quasar Cannon!",
       "      \xAF Writing Ship Destroyed Message to Daily Journal... "},
      {"FighterDamage", [&](Notices& x) { x.NotifyFighterDamage(O, "Tarvek", 10, 9, 1000); },
       "      \xAF Sending Fighter Attack Message to Fighter Owner... ", -2,
       c2 + "Your fighters in sector " + c14 + "9" + c2 + " did " + c12 + "1,000" + c2 +
           " points damage to " + c11 + "Tarvek" + c2 + "'s " + gunstar + at,
       std::nullopt, ""},
      {"FighterKill", [&](Notices& x) { x.NotifyFighterKill(O, "Tarvek", 10, 9); },
       "      \xAF Sending Ship Destroyed Message to Fighter Owner... ", -3,
       c2 + "Your fighters in sector " + c14 + "9" + c140 + " DESTROYED " + c11 + "Tarvek" + c2 +
           "'s " + gunstar,
       std::nullopt, ""},
      {"FightersLost", [&](Notices& x) { x.NotifyFightersLost(O, "Tarvek", 4500); },
       "      \xAF Sending Fighters Destroyed Message to Fighter Owner... ", -2,
       c11 + "Tarvek" + c140 + " DESTROYED " + c14 + "4500" + c2 + " of your fighters at " + c14 +
           time + c2 + " on " + c14 + date,
       std::nullopt, ""},
      {"ShipDestroyed", [&](Notices& x) { x.NotifyShipDestroyed(O, "Tarvek", "Alice ", 1); },
       "      \xAF Sending Destroyed Ship Message to Ship Owner... ", 0,
       c11 + "Tarvek" + c140 + " DESTROYED" + c2 + " your " + cruiser + at,
       c11 + "Tarvek" + c140 + " DESTROYED " + c11 + "Alice" + c2 + "'s " + cruiser + at,
       "      \xAF Writing Destroyed Ship Message to Daily Journal... "},
      {"AttackerDestroyed",
       [&](Notices& x) { x.NotifyAttackerDestroyed(O, "Tarvek", 10, "Alice", 1); },
       "      \xAF Sending Ship Destroyed Message to Ship Owner... ", 0,
       c11 + "Tarvek" + c2 + "'s ~F~iHavoc GunStar" + c2 + " was " + c140 + "DESTROYED" + c2 +
           " while attacking your " + cruiser + at,
       c11 + "Tarvek" + c2 + "'s ~F~iHavoc GunStar" + c2 + " was " + c140 + "DESTROYED" + c2 +
           " while attacking " + c11 + "Alice" + c2 + "'s " + cruiser,
       "      \xAF Writing Ship Destroyed Message to Daily Journal... "},
      {"PlanetInvaded", [&](Notices& x) { x.NotifyPlanetInvaded(O, "Tarvek", "Zeta"); },
       "      \xAF Sending Planet Attack Message to Planet Owner... ", 0,
       c11 + "Tarvek" + c140 + " invaded " + c5 + "Zeta" + at,
       c11 + "Tarvek" + c140 + " invaded " + c5 + "Zeta",
       "      \xAF Writing Planet Attack Message to Daily Journal... "},
      {"ShieldsDestroyed",
       [&](Notices& x) { x.NotifyShieldsDestroyed(O, "Tarvek", 25000, "Zeta"); },
       "      \xAF Sending Planetary Shields Destroyed Message to Planet Owner... ", 0,
       c11 + "Tarvek" + c140 + " DESTROYED " + c14 + "25,000" + c2 + " shields on " + c5 + "Zeta" +
           at,
       std::nullopt, ""},
      {"PlanetFightersLost",
       [&](Notices& x) { x.NotifyPlanetFightersLost(O, "Tarvek", 999, "Zeta"); },
       "      \xAF Sending Fighters Destroyed Message to Planet Owner... ", 0,
       c11 + "Tarvek" + c140 + " DESTROYED " + c14 + "999" + c2 + " of your fighters on planet " +
           c5 + "Zeta" + at,
       std::nullopt, ""},
      {"PlanetFighterKill", [&](Notices& x) { x.NotifyPlanetFighterKill(O, "Tarvek", 10, "Zeta"); },
       "      \xAF Sending Ship Destroyed Message to Planet Owner... ", 0,
       c2 + "Your fighters on " + c5 + "Zeta" + c140 + " DESTROYED " + c11 + "Tarvek" + c2 +
           "'s ~F~iHavoc GunStar" + at,
       c11 + "Tarvek" + c2 + "'s ~F~iHavoc GunStar" + c2 + " was " + c140 + "DESTROYED" + c2 +
           " by some fighters!",
       "      \xAF Writing Ship Destroyed Message to Daily Journal... "},
      {"SelfDestruct", [&](Notices& x) { x.JournalSelfDestruct("Tarvek "); },
       "      \xAF Writing Self Destruct Message to Daily Journal... ", 0, std::nullopt,
       c11 + "Tarvek" + c2 + " self-destructed at " + c14 + time + c2 + " on " + c14 + date, ""},
      {"PortDestroyed", [&](Notices& x) { x.JournalPortDestroyed("Tarvek", 123); },
       "      \xAF Writing Port Destroyed Message to Daily Journal... ", 0, std::nullopt,
       c11 + "Tarvek" + c140 + " DESTROYED" + c2 + " the Star Port in sector " + c14 + "123" + at,
       ""},
      {"PhotonLaunch", [&](Notices& x) { x.JournalPhotonLaunch("Tarvek"); }, "", 0, std::nullopt,
       c11 + "Tarvek" + c2 + " launched a Photon Missle somewhere at " + c14 + time + c2 + " on " +
           c14 + date,
       ""},
      {"HazardLoss", [&](Notices& x) { x.JournalHazardLoss("Tarvek", 10); },
       "      \xAF Writing Ship Destroyed Message to Daily Journal... ", 0, std::nullopt,
       c11 + "Tarvek" + c2 + "'s " + gunstar + c2 + " was " + c140 + "destroyed" + c2 +
           " by collision with a Navigational Hazzard!",
       ""},
      {"FedAttack", [&](Notices& x) { x.JournalFedAttack("Tarvek"); },
       "      \xAF Writing Ship Attack Message to Daily Journal... ", 0, std::nullopt,
       c11 + "Tarvek" + c2 + " attacked someone in the Federation at " + c14 + time + c2 + " on " +
           c14 + date,
       ""},
      {"Radiation", [&](Notices& x) { x.JournalRadiation("Tarvek", "Alice  "); },
       "      \xAF Writing Radiation Damage Message to Daily Journal... ", 0, std::nullopt,
       c11 + "Tarvek" + c2 + " took radiation damage attacking " + c11 + "Alice", ""},
      {"Retreat", [&](Notices& x) { x.JournalRetreat("Tarvek", "Zeta"); },
       "      \xAF Writing Retreat Message to Daily Journal... ", 0, std::nullopt,
       c11 + "Tarvek" + c2 + " was defeated invading " + c5 + "Zeta", ""},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before each call because the records of earlier cases stay in the files. The count
    // includes the header record, as does the size of the vectors read back below.
    const std::size_t messagesBefore = files->RecordCount(host::HostFile::Messages);
    const std::size_t journalBefore = files->RecordCount(host::HostFile::Journal);
    // A call stores up to two records and prints up to two lines, and the message's line comes
    // before the journal's.
    c.run(*notices);
    const std::string log = Finish();
    // The status lines of this case are the last ones before the footer.
    std::string want;
    if (!c.status.empty()) want += g + c.status + "\r\n";
    if (!c.journalStatus.empty()) want += g + c.journalStatus + "\r\n";
    // The separator line that closing the log leaves as its footer.
    want += base::LightBlue() + base::SeparatorLine + base::Grey() + "\r\n";
    // Must stop the test here: with a shorter log the subtraction below would wrap around, and
    // substr would throw instead of showing the difference.
    ASSERT_GE(log.size(), want.size());
    EXPECT_EQ(log.substr(log.size() - want.size()), want);

    ASSERT_EQ(universe.messages.size(), messagesBefore + (c.message ? 1 : 0));
    if (c.message) {
      // New messages go to the end as long as no slot has been freed, and no case here deletes
      // one, so the last record is the one just sent.
      const host::MessageRecord& m = universe.messages.back();
      EXPECT_EQ(m.Text.Get(), *c.message);
      // This expects the owner as the receiver, which the Journal calls do not have; they skip the
      // block because their message is absent.
      EXPECT_EQ(m.ToUser, O);
      EXPECT_EQ(m.FromUser, c.from);
      EXPECT_EQ(m.Time.Get(), time);
      EXPECT_EQ(m.Date.Get(), date);
    }
    ASSERT_EQ(universe.journal.size(), journalBefore + (c.journal ? 1 : 0));
    if (c.journal) {
      EXPECT_EQ(universe.journal.back().Text.Get(), *c.journal);
      EXPECT_EQ(universe.journal.back().Time.Get(), time);
      EXPECT_EQ(universe.journal.back().Date.Get(), date);
    }
    // Finish closed the files, so the next case needs new objects. The universe is not written
    // again, which is why the records add up from case to case.
    files.reset();
    notices.reset();
    files.emplace(dir.Path(), dir.Path().string(), screen, clock);
    ASSERT_TRUE(files->ReadConfig());
    files->OpenAll();
    notices.emplace(*files, console, clock);
    // Reopened on the same path for the next case. Whatever the log holds before that case does
    // not matter, as only its end is compared.
    console.OpenLog(dir.Path() / "CAP.LOG", false, "", "");
  }
}

// Record 7 has no name, yet a positive owner addresses it directly. Its corporation 3 must not
// bring in the other members, so there is one message besides the header.
TEST_F(NoticesTest, TraderOwnerGetsOneCopy) {
  Open();
  notices->NotifyPlanetInvaded(7, "Tarvek", "Zeta");
  Finish();
  ASSERT_EQ(universe.messages.size(), 2u);
  EXPECT_EQ(universe.messages[1].ToUser, 7);
}

TEST_F(NoticesTest, CorporationOwnerReachesEachMemberAndWritesNoTrader) {
  // A copy from before the call. Comparing it afterwards shows that looking for members leaves the
  // trader records unchanged.
  const auto users = universe.users;
  Open();
  // A corporation is stored as -10 minus its number, so -13 is corporation 3.
  notices->NotifyPlanetInvaded(-13, "Tarvek", "Zeta");
  Finish();
  EXPECT_EQ(universe.users, users);
  std::vector<int> to;
  for (std::size_t i = 1; i < universe.messages.size(); ++i)
    to.push_back(universe.messages[i].ToUser);
  // The members are found in record order. Number 7 is included although the record is free, since
  // only the corporation number is compared.
  EXPECT_EQ(to, (std::vector<int>{2, 5, 7}));
}

TEST_F(NoticesTest, OwnerZeroPrintsTheLineAndStoresNothing) {
  Open();
  // Owner 0 is nobody, so there is no receiver. The line still appears and the journal still gets
  // its entry, because neither depends on the owner.
  notices->NotifyPlanetCaptured(0, "Tarvek", "Zeta");
  const std::string log = Finish();
  EXPECT_NE(log.find("Sending Message to PREVIOUS Planet Owner... "), std::string::npos);
  EXPECT_EQ(universe.messages.size(), 1u);  // the header only
  EXPECT_EQ(universe.journal.size(), 1u);   // the journal entry is public
}

// -10 would be "corporation 0", which is no corporation: Bob (Corp 0) gets nothing.
TEST_F(NoticesTest, OwnerMinusTenReachesNobody) {
  Open();
  // By the same rule -10 would give 0, which is also the value in the records of traders without a
  // corporation. Unless it is excluded, all of them would get the message.
  notices->NotifyPlanetInvaded(-10, "Tarvek", "Zeta");
  Finish();
  EXPECT_EQ(universe.messages.size(), 1u);  // the header only
}

TEST_F(NoticesTest, LongTextsAreCutTo160) {
  Open();
  // Two names of 41 characters push the text just past the limit. Colour codes count as well: up
  // to and including the word at and its blank, it is 162 characters long.
  const std::string name(41, 'N');
  const std::string planet(41, 'P');
  notices->NotifyPlanetDestroyed(2, name, planet);
  Finish();
  const std::string full = c11 + name + c140 + " DESTROYED " + c2 + " the planet " + c5 + planet +
                           c2 + " with an " + c12 + "atomic detonator " + c2 + "at ";
  ASSERT_GT(full.size(), 160u);
  // Two characters are lost, so the stored text ends with the a of at, and the time and date do
  // not appear in it.
  EXPECT_EQ(universe.messages[1].Text.Get(), full.substr(0, 160));
}

TEST_F(NoticesTest, DeleteMessagesToEmptiesOnlyThatTradersSlots) {
  // Builds a complete record with a time and date of its own, so that the log line can be told
  // from one stamped by the clock.
  auto msg = [](int to, int from, std::string_view text) {
    host::MessageRecord m{};
    m.ToUser = static_cast<std::int16_t>(to);
    m.FromUser = static_cast<std::int16_t>(from);
    m.Text.Set(text);
    m.Time.Set("01:02:03 AM");
    m.Date.Set("01/02/03");
    return m;
  };
  // These land in slots 1 to 3 behind the header. The message to trader 2 lies between the two to
  // be deleted, so deleting a whole range would be noticed.
  universe.messages.push_back(msg(3, 0, "~G~iHello"));
  universe.messages.push_back(msg(2, 3, "keep me"));
  universe.messages.push_back(msg(3, -2, "~c~iagain~"));
  Open();
  notices->DeleteMessagesTo(3);
  // Sent after the deletion and in the same session, to show that a freed slot can be used at
  // once. The arguments are sender, receiver and text.
  notices->SendToTrader(0, 6, "new");
  const std::string log = Finish();

  const std::string red = "\x1b[0;31;40m", lred = "\x1b[0;1;31;40m", lgreen = "\x1b[0;1;32;40m";
  // Each deleted message is logged first with its old receiver, sender and stamps, so these must
  // be read before the slot is cleared. The text follows without its colour codes.
  EXPECT_NE(log.find(red + "  \xAF Message To [" + lred + "3" + red + "] From [" + lred + "0" +
                     red + "], Dated [" + lred + "01/02/03" + red + "] at [" + lred +
                     "01:02:03 AM" + red + "] Deleted...\r\n" + lgreen + "Hello\r\n"),
            std::string::npos);
  // The tilde at the end has no partner and is dropped, as in the strip test above.
  EXPECT_NE(log.find(lgreen + "again\r\n"), std::string::npos);

  // The header and three slots, as before: deleting does not shorten the file, and the new message
  // does not lengthen it.
  ASSERT_EQ(universe.messages.size(), 4u);
  // The first deleted slot is reused by the next message.
  EXPECT_EQ(universe.messages[1].ToUser, 6);
  EXPECT_EQ(universe.messages[1].Text.Get(), "new");
  EXPECT_EQ(universe.messages[2].Text.Get(), "keep me");
  // The second freed slot was not needed again and shows what a deletion leaves: receiver 0, which
  // marks it as free, and empty texts.
  const host::MessageRecord& gone = universe.messages[3];
  EXPECT_EQ(gone.ToUser, 0);
  EXPECT_EQ(gone.FromUser, 0);
  EXPECT_TRUE(gone.Text.Empty());
  EXPECT_TRUE(gone.Time.Empty());
  EXPECT_TRUE(gone.Date.Empty());
}

}  // namespace
