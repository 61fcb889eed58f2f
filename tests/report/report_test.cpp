// graxreport in-process on a small installed universe with crafted histories.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/output.h"
#include "report/graxreport.h"
#include "season/season_report.h"
#include "support/history.h"
#include "support/report_universe.h"

namespace {

namespace fs = std::filesystem;
using fixture::CraftedDay;
using fixture::CraftedEvent;
using fixture::CraftedHistory;
using fixture::ReadBytes;
using fixture::WriteBytes;

// What one in-process run left behind: its exit code, its two output streams and the page. The
// code starts at -1 and is set from RunReport's return value.
struct Result {
  int code = -1;
  std::string out, err, html;
};

// Runs the report against the directory's root with string outputs and a fixed clock, so the text
// a test compares does not depend on the time it runs. The streams are read after RunReport
// returns, once they are complete.
Result Report(const fixture::WorkingDir& dir, std::vector<std::string> args = {},
              bool utf8 = true) {
  platform::StringOutput out, err;
  platform::FixedClock clock({2027, 1, 2, 10, 0, 0, 0});
  report::ReportContext ctx{dir.Root(), std::move(args), out, err, clock, utf8};
  Result r;
  r.code = report::RunReport(ctx);
  r.out = out.Text();
  r.err = err.Text();
  // Read under the default name whatever the arguments were. With --text or -o the page of this
  // run is not here, so those tests look at r.out or at the file they named.
  r.html = ReadBytes(dir.Root() / "GRAXREPT.HTM");
  return r;
}

// A plain substring test: it says nothing about how often or where the part occurs. Tests that
// care about place narrow the text with Element first.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The values of every `name="..."` attribute, in order.
std::vector<std::string> Attributes(const std::string& html, const std::string& name) {
  std::vector<std::string> out;
  // The leading space makes the name match whole: "points" finds ' points="..."' but not '
  // data-points="..."'. The name goes into the pattern unescaped, so it must hold no regex
  // metacharacters. The value ends at the next double quote.
  const std::regex re(" " + name + "=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator();
       ++it) {
    out.push_back((*it)[1]);
  }
  return out;
}

// The markup of element `id` up to its closing tag `close`.
std::string Element(const std::string& html, const std::string& id, const std::string& close) {
  // The closing quote is part of the search, so "sector-1" does not stop at "sector-10". What is
  // returned starts at the id attribute, not at the "<" of the tag, so a class written before the
  // id is not in it; tests of such classes search the whole page.
  const std::size_t at = html.find("id=\"" + id + "\"");
  // An absent element gives an empty string, in which any EXPECT_FALSE(Has(...)) holds. A negative
  // check therefore needs a positive one on the same element beside it, as the traders table has
  // below.
  if (at == std::string::npos) return "";
  // Ends at the first closing tag after the id, so a nested element of the same kind would cut the
  // result short. Without a closing tag the count wraps to a huge value and substr returns the
  // rest of the page.
  return html.substr(at, html.find(close, at) - at);
}

// Eight days: the territory grows from 2 to 5 sectors, a trader is lost on day 6.
std::vector<CraftedDay> Week() {
  // Season day i + 1 is game day 800 + i. Many expected values below are worked out from these
  // formulas, so a change here has to be carried through the headline, the charts and the period
  // tests.
  std::vector<CraftedDay> days;
  for (int i = 0; i < 8; ++i) {
    CraftedDay d;
    d.gameDay = 800 + i;
    // Integer division raises the territory on every second day: 2, 2, 3, 3, 4, 4, 5, 5.
    d.territory = 2 + i / 2;
    d.neutral = 1;
    // The comparison adds 0 or 1: one planet on days 1 to 4, two on days 5 to 8.
    d.planets = 1 + (i >= 4);
    d.fighters = 1000 * (i + 1);
    d.tradersAlive = i >= 5 ? 1 : 2;
    d.tradersLost = i == 5;
    // True for i = 0, 3 and 6, which gives a kill on days 1, 4 and 7.
    d.shipsDestroyed = i % 3 == 0;
    days.push_back(d);
  }
  return days;
}

// Gives each test its own directory with a freshly written universe but no history. A test that
// wants one calls History(), fills it, and usually resets the pointer before running the report.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture::WriteReportUniverse(dir); }
  // Creates the history with its season on the first call and hands back the same object
  // afterwards, so a transaction begun through it spans later calls. After history.reset() a
  // further call would open the file anew and enter the season again, so tests do all their
  // writing before the reset.
  CraftedHistory& History() {
    if (!history) {
      history = std::make_unique<CraftedHistory>(dir.Root() / "GRAXHIST.DB");
      history->Season(1, 1, 1);
    }
    return *history;
  }
  fixture::WorkingDir dir;
  // Null until History() is called. Declared after dir, so it is destroyed before the directory
  // that holds its file.
  std::unique_ptr<CraftedHistory> history;
};

TEST_F(ReportTest, ACraftedWeekHasEverySectionAndTheHeadlineCountsTheChange) {
  History().Days(Week());
  // Destroys the writer before the report runs, so the report finds a finished file with no other
  // user.
  history.reset();
  const Result r = Report(dir);
  ASSERT_EQ(r.code, 0) << r.err;
  for (const char* id : {"headline", "territory-map", "map-legend", "chart-territory",
                         "chart-planets", "chart-fighters", "chart-traders", "chart-kills",
                         "events-table", "traders-table", "players-table", "settings-table"}) {
    EXPECT_TRUE(Has(r.html, "id=\"" + std::string(id) + "\"")) << id;
  }
  // Day 8 against day 1, seven days before: 5 sectors (+3), 2 planets (+1), 1 trader (-1).
  const std::string headline = Element(r.html, "headline", "</p>");
  EXPECT_TRUE(Has(headline, "Season 1, day 8 (game day 807)")) << headline;
  EXPECT_TRUE(Has(headline, "5 sectors (+3)")) << headline;
  EXPECT_TRUE(Has(headline, "2 planets (+1)")) << headline;
  EXPECT_TRUE(Has(headline, "8,000 fighters (+7,000)")) << headline;
  EXPECT_TRUE(Has(headline, "1 trader (-1)")) << headline;
  EXPECT_TRUE(Has(r.out, "GRAXREPT.HTM")) << r.out;
  // The settings of the season, and the trader's table from the host records.
  EXPECT_TRUE(
      Has(Element(r.html, "settings-table", "</table>"), "<td>DaysToRun</td><td>1234567</td>"));
  const std::string traders = Element(r.html, "traders-table", "</table>");
  EXPECT_TRUE(Has(traders, "<td>Tarvek</td><td>Dal&#39;kesh-1</td>")) << traders;
  // Han is a player, not one of the empire's traders, and belongs in the players table.
  EXPECT_FALSE(Has(traders, "Han"));

  // A shorter period moves the comparison: --days 2 compares day 8 with day 6.
  const Result two = Report(dir, {"--days", "2"});
  // Day 6 is i = 5 with 2 + 5 / 2 = 4 sectors, so 5 sectors on day 8 is a change of +1.
  EXPECT_TRUE(Has(Element(two.html, "headline", "</p>"), "5 sectors (+1)"));
}

// The headline's change and the events cover the same days played. A period that reaches
// the season's first day has no standing before it: the change then names the days it
// counts.
TEST_F(ReportTest, TheHeadlineAndTheEventsNameTheSamePeriod) {
  // With 8 days played, --days 7 covers days 2 to 8 and is measured from day 1. With --days 8 the
  // period begins on day 1, before which nothing is recorded, so the change still runs from day 1
  // and is worded "over days 2 to 8". With 4 played, --days 30 shrinks to 4 days. With 1 played
  // there is nothing to compare.
  struct Case {
    std::size_t played;
    const char* days;
    const char* change;  // empty: no change is shown
    const char* events;
  } cases[] = {
      {8, "7", "; changes over the last 7 days played.", "Events of the last 7 days played"},
      {8, "1", "; changes over the last 1 day played.", "Events of the last 1 day played"},
      {8, "8", "; changes over days 2 to 8.", "Events of the last 8 days played"},
      {4, "30", "; changes over days 2 to 4.", "Events of the last 4 days played"},
      {2, "7", "; changes over day 2.", "Events of the last 2 days played"},
      {1, "7", "", "Events of the last 1 day played"},
  };
  for (const Case& c : cases) {
    fixture::WorkingDir d;
    fixture::WriteReportUniverse(d);
    {
      // The inner block ends the writer's life before Report opens the file.
      CraftedHistory h(d.Root() / "GRAXHIST.DB");
      h.Season(1, 1, 1);
      std::vector<CraftedDay> days = Week();
      // Keeps the first days of the week, so a shorter season has the same values as the start of
      // the long one.
      days.resize(c.played);
      h.Days(days);
    }
    const std::string what = std::to_string(c.played) + " days, --days " + c.days;
    const Result r = Report(d, {"--days", c.days});
    ASSERT_EQ(r.code, 0) << what << ": " << r.err;
    const std::string headline = Element(r.html, "headline", "</p>");
    // Tests the first character: an empty string in the table means the word "changes" must be
    // missing from the headline altogether.
    if (*c.change != 0) {
      EXPECT_TRUE(Has(headline, c.change)) << what << ": " << headline;
    } else {
      EXPECT_FALSE(Has(headline, "changes")) << what << ": " << headline;
    }
    EXPECT_TRUE(Has(Element(r.html, "events", "</h2>"), c.events)) << what;
    // The text form must name the same period as the page does.
    const Result text = Report(d, {"--days", c.days, "--text"});
    EXPECT_TRUE(Has(text.out, c.events)) << what << ": " << text.out;
  }
}

// A known start (where a simulation began) lets a period that reaches the first day count
// the change made on it.
TEST_F(ReportTest, AKnownStartCountsTheFirstDaysChange) {
  History().Days(Week());
  history.reset();
  season::ReportOptions options;
  options.days = 8;
  // The expected changes follow from a start of 1 sector and no planets: 5 - 1 = +4 and 2 - 0 =
  // +2. Without a start the same period would be measured from day 1 and give +3 and +1.
  options.start = season::Standing{1, 1, 0, 0, 2};
  // Builds the report directly from the world and the history, without RunReport, because the
  // start is handed over in the options.
  const season::Report r = season::BuildReport(
      empire::ReadWorldView(dir.Root()), empire::ReadHistory(dir.Root() / "GRAXHIST.DB"), options);
  EXPECT_TRUE(Has(r.headline, "5 sectors (+4)")) << r.headline;
  EXPECT_TRUE(Has(r.headline, "2 planets (+2)")) << r.headline;
  EXPECT_TRUE(Has(r.headline, "; changes over the last 8 days played.")) << r.headline;
}

TEST_F(ReportTest, TheMapHoldsExactlyTheNeighbourhoodItsWarpsAndItsMarks) {
  History().Days(Week());
  // The events marked 7 fall within the last three days and the one marked 0 does not. The port at
  // sector 8 separates the two places an event can show: it is listed in the table although its
  // sector is not drawn.
  History().Events({
      {7, "battle", "Tarvek", 5, "ship", "Swift", 2, "Han", 300},
      {7, "planet_claimed", "Tarvek", 2, "planet", "Graxia Prime", 2, "Han", 0},
      {7, "port_destroyed", "Tarvek", 8, "port", "Far Port", 0, "", 0},  // off the map
      {0, "sector_converted", "", 3, "", "", 0, "", 0},                  // before the period
  });
  history.reset();
  const Result r = Report(dir, {"--days", "3"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> sectors = Attributes(r.html, "data-sector");
  // Comparing the whole list also fixes the order and rules out a sector drawn twice.
  EXPECT_EQ(sectors, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));

  std::map<std::string, std::string> warps;  // "from-to" -> class
  // Depends on the page writing class, data-from and data-to in this order directly after the tag
  // name.
  const std::regex warp("<line class=\"([^\"]*)\" data-from=\"(\\d+)\" data-to=\"(\\d+)\"");
  for (auto it = std::sregex_iterator(r.html.begin(), r.html.end(), warp);
       it != std::sregex_iterator(); ++it) {
    warps[(*it)[2].str() + "-" + (*it)[3].str()] = (*it)[1];
  }
  // Must come before the lookups below: operator[] on a map adds an empty entry for a key that is
  // missing, which would change the size.
  EXPECT_EQ(warps.size(), 7u);  // 1-2 1-3 2-3 3-4 4-5 5-7 and 6>2
  EXPECT_EQ(warps["1-2"], "warp two-way");
  EXPECT_EQ(warps["6-2"], "warp one-way");
  EXPECT_EQ(warps["5-7"], "warp two-way lane");
  // Sector 8 is off the map, so no line may lead to it. count() looks without adding an entry.
  EXPECT_EQ(warps.count("7-8"), 0u);

  const std::string s2 = Element(r.html, "sector-2", "</g>");
  const std::string s5 = Element(r.html, "sector-5", "</g>");
  const std::string s7 = Element(r.html, "sector-7", "</g>");
  EXPECT_TRUE(Has(s2, "planet-empire"));
  EXPECT_TRUE(Has(s2, "mark-claimed"));
  EXPECT_TRUE(Has(s5, "planet-player"));
  EXPECT_TRUE(Has(s5, "mark-battle"));
  EXPECT_TRUE(Has(s5, "on a space lane"));
  EXPECT_TRUE(Has(s7, "planet-none"));
  EXPECT_TRUE(Has(r.html, "class=\"sector home\" id=\"sector-1\""));
  EXPECT_TRUE(Has(r.html, "class=\"sector territory\" id=\"sector-3\""));
  EXPECT_TRUE(Has(r.html, "class=\"sector neutral\" id=\"sector-4\""));
  EXPECT_TRUE(Has(r.html, "class=\"sector near lane\" id=\"sector-7\""));
  // The conversion of sector 3 lies before the period, so it leaves no mark, though the sector
  // itself is drawn as territory.
  EXPECT_FALSE(Has(Element(r.html, "sector-3", "</g>"), "mark-converted"));

  // The period's events newest first; the player hurt most counted over the season.
  const std::string events = Element(r.html, "events-table", "</table>");
  // Both events fall on the same day. The port was entered after the battle, so newest first puts
  // it earlier in the table.
  EXPECT_LT(events.find("port destroyed"), events.find("battle"));
  EXPECT_EQ(events.find("sector converted"), std::string::npos);
  EXPECT_TRUE(Has(Element(r.html, "players-table", "</table>"), "<td>Han</td>"));
}

TEST_F(ReportTest, TheChartsSeriesAreTheHistorysDays) {
  History().Days(Week());
  history.reset();
  const Result r = Report(dir);
  // Looks for the series inside one chart's markup, so a series of the same name elsewhere on the
  // page cannot answer for it. A series that is not found gives "missing", which then shows in the
  // failed comparison.
  auto values = [&](const std::string& chart, const std::string& series) {
    const std::string svg = Element(r.html, chart, "</svg>");
    const std::regex re("data-name=\"" + series + "\" data-values=\"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(svg, m, re) ? m[1].str() : "missing";
  };
  EXPECT_EQ(values("chart-territory", "territory"), "2,2,3,3,4,4,5,5");
  EXPECT_EQ(values("chart-territory", "neutral zone"), "1,1,1,1,1,1,1,1");
  EXPECT_EQ(values("chart-planets", "planets"), "1,1,1,1,2,2,2,2");
  // The series carry bare numbers, since commas separate the values; the headline writes the same
  // 8000 as "8,000".
  EXPECT_EQ(values("chart-fighters", "fighters"), "1000,2000,3000,4000,5000,6000,7000,8000");
  EXPECT_EQ(values("chart-traders", "traders"), "2,2,2,2,2,1,1,1");
  EXPECT_EQ(values("chart-kills", "kills"), "1,0,0,1,0,0,1,0");
  EXPECT_EQ(values("chart-kills", "losses"), "0,0,0,0,0,1,0,0");
  // The day axis is the game day.
  EXPECT_TRUE(Has(Element(r.html, "chart-territory", "</svg>"), ">807</text>"));
}

TEST_F(ReportTest, ASeasonWithAGapSaysSoAndBreaksTheLines) {
  History().Days(Week());
  // Falls between the third and the fourth crafted day, and names the file that the page's note
  // must mention.
  History().Gap("2026-12-03T12:00:00", "GRAXHIST.DB.2026-12-03");
  history.reset();
  const Result r = Report(dir);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r.html, "class=\"note gap-note\""));
  EXPECT_TRUE(Has(r.html, "GRAXHIST.DB.2026-12-03"));
  const std::string chart = Element(r.html, "chart-planets", "</svg>");
  EXPECT_TRUE(Has(chart, "class=\"gap\""));
  // Each unbroken stretch of the planets line has its own points list, so one gap makes two.
  EXPECT_EQ(Attributes(chart, "points").size(), 2u);  // days 1-3 and 4-8
}

TEST_F(ReportTest, NoHistoryGivesAPageThatSaysSo) {
  // No file at all, then a file with its season but no day.
  for (const bool file : {false, true}) {
    if (file) {
      History();
      history.reset();
    }
    const Result r = Report(dir);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string note = Element(r.html, "no-history", "</p>");
    EXPECT_TRUE(Has(note, file ? "holds no day" : "GRAXHIST.DB is not there")) << note;
    EXPECT_FALSE(Has(r.html, "id=\"chart-territory\""));
    // The map and the traders come from the universe itself.
    EXPECT_EQ(Attributes(r.html, "data-sector").size(), 7u);
    // With no day recorded the headline still gives a count, taken from the universe's current
    // state.
    EXPECT_TRUE(Has(Element(r.html, "headline", "</p>"), "3 sectors"));
  }
}

// A missing empire is a state the report describes, not an error: the run ends with 0 and writes a
// page, unlike the damaged files further down.
TEST_F(ReportTest, AUniverseWithoutTheEmpireHasNoMap) {
  fs::remove(dir.Root() / "GRAXIANS.DAT");
  const Result r = Report(dir);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(Element(r.html, "headline", "</p>"), "not installed"));
  EXPECT_FALSE(Has(r.html, "id=\"territory-map\""));
  EXPECT_TRUE(Attributes(r.html, "data-sector").empty());
}

TEST_F(ReportTest, ItChangesNoFileButItsReport) {
  History().Days(Week());
  history.reset();
  std::map<fs::path, std::pair<std::string, fs::file_time_type>> before;
  // Maps each file to its bytes and its write time. Comparing two such maps catches changed
  // content, a rewrite with the same content, and files added or removed, such as one left beside
  // the history.
  auto snapshot = [&] {
    std::map<fs::path, std::pair<std::string, fs::file_time_type>> s;
    for (const auto& e : fs::recursive_directory_iterator(dir.Root())) {
      if (e.is_regular_file() && e.path().filename() != "GRAXREPT.HTM") {
        s[e.path()] = {ReadBytes(e.path()), fs::last_write_time(e.path())};
      }
    }
    return s;
  };
  // Taken after the writer is gone, so that whatever closing the history does to the files is not
  // blamed on the report.
  before = snapshot();
  ASSERT_EQ(Report(dir).code, 0);
  EXPECT_TRUE(snapshot() == before);
}

// A daily run writing its day holds the history's write lock until it commits; the report
// reads the days committed before.
TEST_F(ReportTest, ItReadsWhileARunWritesItsDay) {
  History().Days(Week());
  // BEGIN IMMEDIATE takes the write lock at once instead of at the first write. The history is
  // deliberately not reset here: its open transaction plays the run in progress.
  History().Exec("BEGIN IMMEDIATE");
  CraftedDay next;
  next.gameDay = 808;
  // Written inside the open transaction, so day 9 exists for this connection alone until the
  // COMMIT below.
  History().Days({next});
  const Result r = Report(dir);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(Element(r.html, "headline", "</p>"), "day 8 (game day 807)"));
  History().Exec("COMMIT");  // the run's commit was not held up by the report
  EXPECT_TRUE(Has(Element(Report(dir).html, "headline", "</p>"), "day 9 (game day 808)"));
}

TEST_F(ReportTest, DamagedFilesEndWithAClearError) {
  // Each case damages a good universe in one way. The run must end with the given code and have
  // the given text in its error output.
  struct Case {
    const char* what;
    std::function<void(const fixture::WorkingDir&)> damage;
    int code;
    const char* names;
  };
  const std::vector<Case> cases = {
      {"history not a database",
       [](const auto& d) { WriteBytes(d.Root() / "GRAXHIST.DB", std::string(4096, 'x')); },
       report::kHistoryExit, "GRAXHIST.DB"},
      {"history of another program",
       [](const auto& d) {
         // A readable database whose seasons table has the wrong shape. It gets past the point
         // where the first case, a file of plain x bytes, already fails, and so needs an error of
         // its own.
         CraftedHistory h(d.Root() / "OTHER.DB");
         h.Exec("DROP TABLE seasons; CREATE TABLE seasons (x)");
         fs::rename(d.Root() / "OTHER.DB", d.Root() / "GRAXHIST.DB");
       },
       report::kHistoryExit, "not a history"},
      {"history a directory", [](const auto& d) { fs::create_directory(d.Root() / "GRAXHIST.DB"); },
       report::kHistoryExit, "not a regular file"},
      {"sector file cut short",
       [](const auto& d) {
         // Cut on a record boundary: five whole records remain, so the length is still a multiple
         // of the record size. The loss shows when the file is compared with the number of sectors
         // expected.
         fs::resize_file(d.Game() / "TWSECT.DAT", host::SectorRecord::kSize * 5);
       },
       report::kWorldExit, "TWSECT.DAT"},
      {"configuration missing", [](const auto& d) { fs::remove(d.Game() / "TWCFIG.DAT"); },
       report::kWorldExit, "TWCFIG.DAT"},
      {"no sectors",
       [](const auto& d) {
         std::string cfg = ReadBytes(d.Game() / "TWCFIG.DAT");
         // The sector count sits in these two bytes, so both are cleared to make it 0.
         cfg[124] = cfg[125] = 0;
         WriteBytes(d.Game() / "TWCFIG.DAT", cfg);
       },
       report::kWorldExit, "0 sectors"},
  };
  for (const Case& c : cases) {
    fixture::WorkingDir d;
    fixture::WriteReportUniverse(d);
    c.damage(d);
    const Result r = Report(d);
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
    EXPECT_TRUE(Has(r.err, c.names)) << c.what << ": " << r.err;
    // A failed run must not leave a page behind that could be taken for a report.
    EXPECT_FALSE(fs::exists(d.Root() / "GRAXREPT.HTM")) << c.what;
  }
}

// A file that is not there is named as PathToTW spells it where the disk has no such
// directory, and as the disk spells it where it has.
TEST_F(ReportTest, AMissingGameFileIsNamedAsWrittenAndAsOnDisk) {
  // In "GAME/Season2" the first part exists on disk as "game" and is named so, while the second
  // does not exist and keeps its spelling. Backslashes in the setting come out as forward slashes.
  struct Case {
    const char* pathToTW;
    const char* named;  // below the module directory
  } cases[] = {
      {"nowhere", "nowhere/TWCFIG.DAT: missing"},
      {"GAME/Season2", "game/Season2/TWCFIG.DAT: missing"},
      {"game\\old\\tw", "game/old/tw/TWCFIG.DAT: missing"},
  };
  for (const Case& c : cases) {
    fixture::WorkingDir d;
    fixture::WriteReportUniverse(d);
    // Written after the universe, so this is the setting the run reads.
    WriteBytes(d.Root() / "GRAXIANS.INI",
               "[GLOBAL]\r\nPathToTW=" + std::string(c.pathToTW) + "\r\n");
    const Result r = Report(d);
    EXPECT_EQ(r.code, report::kWorldExit) << c.pathToTW;
    EXPECT_TRUE(Has(r.err, (d.Root() / c.named).string())) << c.pathToTW << ": " << r.err;
  }
}

TEST_F(ReportTest, CommandLines) {
  // Arguments that cannot be used end with 2, a directory that is not there with 1. The values 0
  // and 367 lie just outside the accepted range, and --days is tried both with a separate value
  // and with "=".
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  const std::vector<Case> cases = {
      {{"--days", "0"}, 2, "1 to 366"},      {{"--days=367"}, 2, "1 to 366"},
      {{"--days", "x"}, 2, "not 'x'"},       {{"--days"}, 2, "needs a number"},
      {{"-o"}, 2, "needs a file"},           {{"--bogus"}, 2, "unknown option '--bogus'"},
      {{"extra"}, 2, "unexpected argument"}, {{"-C", "nowhere"}, 1, "no such directory"},
  };
  for (const Case& c : cases) {
    const Result r = Report(dir, c.args);
    // Labels a failure with the first argument, so each case needs at least one.
    EXPECT_EQ(r.code, c.code) << c.args[0];
    EXPECT_TRUE(Has(r.err, c.says)) << r.err;
  }
  const Result help = Report(dir, {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(Has(help.out, "--text"));
  // -o names the file; - is standard output.
  EXPECT_EQ(Report(dir, {"-o", "week.htm"}).code, 0);
  // A relative name given to -o ends up in the module directory, beside where the default page
  // would be.
  EXPECT_TRUE(Has(ReadBytes(dir.Root() / "week.htm"), "<!DOCTYPE html>"));
  EXPECT_TRUE(Has(Report(dir, {"-o", "-"}).out, "<!DOCTYPE html>"));
}

TEST_F(ReportTest, TheTextFormHasTheHeadlineAndTables) {
  History().Days(Week());
  // The star in the ship's name is outside ASCII, which makes the two rounds below differ: it is
  // kept with UTF-8 output and replaced by "?" without.
  History().Events({{7, "ship_destroyed", "Tarvek", 5, "ship", "Swift \xE2\x98\x85", 2, "Han", 0}});
  history.reset();
  for (const bool utf8 : {true, false}) {
    const Result r = Report(dir, {"--text"}, utf8);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "Season 1, day 8 (game day 807)"));
    EXPECT_TRUE(Has(r.out, "The empire's traders"));
    EXPECT_TRUE(Has(r.out, "Tarvek"));
    EXPECT_TRUE(Has(r.out, utf8 ? "Swift \xE2\x98\x85" : "Swift ?"));
    if (!utf8) {
      // The cast matters: where char is signed, bytes from 0x80 up are negative and would pass the
      // comparison without it.
      EXPECT_TRUE(std::all_of(r.out.begin(), r.out.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    }
    // The text form goes to standard output and leaves no page file.
    EXPECT_FALSE(fs::exists(dir.Root() / "GRAXREPT.HTM"));
  }
}

// Names with markup, scripts and escape sequences, in the host records and in the history.
TEST_F(ReportTest, HostileNamesAreShownAsText) {
  fixture::ReportNames names;
  names.empireTrader = "<script>alert(1)</script>";
  names.empireShip = "\"><svg onload=alert(2)>";
  names.planet = "\x1b[2J<b>x</b>";
  names.corp = "</title><img src=x onerror=alert(3)>";
  // Writes the universe again over the one from SetUp, this time with the names above, before the
  // history is created.
  fixture::WriteReportUniverse(dir, names);
  History().Days(Week());
  // The player's name is split into two literals because a hex escape takes in all hex digits that
  // follow: joined, the "e" of "evil" would become part of the last escape.
  History().Events({{7, "ship_destroyed", "\x1b[31m<i>red</i>", 5, "ship'", "<iframe src=x>", 2,
                     "\xE2\x80\xAE"
                     "evil\x07</td><td>",
                     0}});
  history.reset();
  const Result r = Report(dir);
  ASSERT_EQ(r.code, 0) << r.err;
  // None of these may reach the page as written: neither the opening of a tag that came from a
  // name, nor a control character.
  for (const char* made : {"<script", "<svg onload", "<b>", "<img", "<i>", "<iframe", "</td><td>x",
                           "\x1b", "\x07", "\xE2\x80\xAE"}) {
    EXPECT_FALSE(Has(r.html, made)) << made;
  }
  EXPECT_TRUE(Has(r.html, "&lt;script&gt;alert(1)&lt;/script&gt;"));
  EXPECT_TRUE(Has(r.html, "&quot;&gt;&lt;svg onload=alert(2)&gt;"));
  // The escape byte is dropped while the rest of the sequence stays as ordinary text, and the
  // markup after it is shown escaped.
  EXPECT_TRUE(Has(r.html, "[31m&lt;i&gt;red&lt;/i&gt;"));
  EXPECT_TRUE(Has(r.html, "&lt;/title&gt;&lt;img src=x onerror=alert(3)&gt;"));
  const Result text = Report(dir, {"--text"});
  EXPECT_FALSE(Has(text.out, "\x1b"));
  // Plain text needs no HTML escaping, so the name appears as it is stored; control characters are
  // still removed, since a terminal would act on them.
  EXPECT_TRUE(Has(text.out, "<script>alert(1)</script>"));
}

}  // namespace
