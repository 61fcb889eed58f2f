/*
 * Builds the season report as data and renders it as an HTML page or as text. BuildReport takes
 * the world and the history, picks the period's events, ranks the hurt players, prepares the map
 * and writes the headline into a Report; RenderHtml and RenderText only read that Report, and both
 * draw on the same four table builders. Tables hold cleaned but unescaped text: HtmlTable escapes
 * it, TextTable aligns it. WriteReportFile stands apart and puts a finished page on disk by way of
 * a temporary file.
 */
#include "season/season_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "empire/names.h"
#include "season/charts.h"
#include "season/names.h"

namespace season {

namespace {

// A comma goes before a digit when the digits left are a multiple of three: 1234567 becomes
// 1,234,567, while 999 stays as it is.
std::string Grouped(std::int64_t v) {
  const std::string s = std::to_string(v < 0 ? -v : v);
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i > 0 && (s.size() - i) % 3 == 0) out += ',';
    out += s[i];
  }
  return v < 0 ? "-" + out : out;
}

// Without an earlier value the result is empty, so the headline simply leaves the change out. 15
// before and 12 now gives " (-3)", where the minus comes from Grouped; a rise needs its plus added
// here.
std::string Change(std::int64_t now, const std::optional<std::int64_t>& before) {
  if (!before) return "";
  const std::int64_t d = now - *before;
  return d == 0 ? " (\u00b10)" : d > 0 ? " (+" + Grouped(d) + ")" : " (" + Grouped(d) + ")";
}

std::string Plural(std::int64_t n, std::string_view one, std::string_view many) {
  return Grouped(n) + " " + std::string(n == 1 ? one : many);
}

// The period in the words of --days: days played, which are not calendar days when the
// empire plays on some weekdays only.
std::string PeriodText(std::size_t days) {
  return Plural(static_cast<std::int64_t>(days), "day played", "days played");
}

std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

// The values fill Standing by position, so their order here must follow the order of its fields.
Standing FromDay(const empire::HistoryDay& d) {
  return {d.territorySectors, d.neutralSectors, d.planets, d.fighters, d.tradersAlive};
}

}  // namespace

// The page is written under a temporary name and renamed into place only when complete, so a
// failed write leaves an earlier report as it was. On failure why holds the reason and the
// temporary file is removed if it had been opened.
bool WriteReportFile(const std::filesystem::path& file, std::string_view text, std::string& why) {
  std::error_code ec;
  // Checked because the rename at the end would put a plain file in the place of whatever special
  // file stands there. A name that does not exist yet passes.
  if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
    why = "not a regular file";
    return false;
  }
  std::filesystem::path temp = file;
  // The suffix is added to the full name, GRAXREPT.HTM.new, which keeps the temporary file in the
  // target's directory and the rename within one file system.
  temp += ".new";
  {
    // The stream lives in a block of its own so that the file is closed before it is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      why = "cannot be created";
      return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Buffered bytes are pushed out now, so that a full disk shows in the test below and not in
    // the destructor, where the error would be lost.
    out.flush();
    if (!out) {
      why = "cannot be written (disk full?)";
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    // The message is taken first, as the remove below overwrites ec.
    why = ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

std::string GeneratedAt(const platform::DateTime& at) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", at.year, at.month, at.day, at.hour,
                at.minute, at.second);
  return b;
}

Standing CountStanding(const empire::WorldView& w) {
  Standing s;
  for (std::int32_t i = 1; i <= w.sectorCount; ++i) {
    const bool territory = w.InTerritory(i), zone = w.InNeutralZone(i);
    s.territory += territory;
    s.neutralZone += zone;
    const empire::ViewSector& v = w.sectors[static_cast<std::size_t>(i)];
    // Fighters count only inside the territory or the neutral zone and only when the empire owns
    // them, while the planets below count wherever they lie.
    if ((territory || zone) && v.fighterOwner == empire::Owner::Empire) s.fighters += v.fighters;
  }
  for (const empire::ViewPlanet& p : w.planets) s.planets += p.owner == empire::Owner::Empire;
  // Sector 0 means a trader is out of play, as TradersTable also shows it.
  for (const empire::ViewTrader& t : w.traders) s.tradersAlive += t.sector != 0;
  return s;
}

namespace {

// Builds "name (type number)" from the parts present: the name Rex, type ship and victim 12 give
// "Rex (ship 12)", and without the name "(ship 12)". The number needs a type to be shown.
std::string Victim(const empire::HistoryEvent& e) {
  if (e.victimType.empty() && e.victimName.empty()) return "";
  std::string s = CleanUtf8(e.victimName);
  if (!e.victimType.empty()) {
    s += (s.empty() ? "" : " ") + std::string("(") + CleanUtf8(e.victimType);
    if (e.victim != 0) s += " " + std::to_string(e.victim);
    s += ")";
  }
  return s;
}

// A table both forms share: headers, rows of clean UTF-8 cells, right-aligned columns.
struct Table {
  std::string id;
  std::vector<std::string> headers;
  // One flag per header. Both renderers index this by a cell's column, so no row may have more
  // cells than there are headers.
  std::vector<bool> numeric;
  std::vector<std::vector<std::string>> rows;
  std::string empty;  // what an empty table says
};

Table EventsTable(const Report& r) {
  Table t{"events-table",
          {"Game day", "What", "Sector", "Empire trader", "Victim", "Player", "Amount"},
          {true, false, true, false, false, false, true},
          {},
          "No events in this period."};
  // Events carry the history's day key, while the reader wants the game day, so the one is looked
  // up by the other. BuildReport lets in only events of days in the history, so the lookup finds
  // its day.
  std::map<std::int64_t, std::int64_t> gameDay;
  for (const empire::HistoryDay& d : r.history.days) gameDay[d.day] = d.gameDay;
  for (const empire::HistoryEvent& e : r.periodEvents) {
    // A sector or an amount of 0 means there is none, and its cell stays blank.
    t.rows.push_back({std::to_string(gameDay[e.day]), KindLabel(e.kind),
                      e.sector ? std::to_string(e.sector) : "", CleanUtf8(e.traderName), Victim(e),
                      CleanUtf8(e.playerName), e.amount ? Grouped(e.amount) : ""});
  }
  return t;
}

Table TradersTable(const Report& r) {
  Table t{"traders-table",
          {"Trader", "Ship", "Class", "Sector", "Kills", "Times destroyed"},
          {false, false, false, true, true, true},
          {},
          "The empire has no traders."};
  for (const empire::ViewTrader& v : r.world.traders) {
    // These names come from host records in code page 437, unlike the history's texts, which are
    // UTF-8 and go through CleanUtf8.
    t.rows.push_back({NameFromCp437(v.name), NameFromCp437(v.ship), NameFromCp437(v.shipClass),
                      v.sector ? std::to_string(v.sector) : "out of play", std::to_string(v.kills),
                      std::to_string(v.timesDestroyed)});
  }
  return t;
}

Table HurtTable(const Report& r) {
  Table t{"players-table",
          {"Player", "Ships destroyed", "Traders destroyed", "Planets lost", "Battles",
           "Fighters lost"},
          {false, true, true, true, true, true},
          {},
          "The empire has hurt no player this season."};
  for (const PlayerHurt& p : r.hurt) {
    // The name was cleaned when BuildReport collected the player. The fifth cell is what remains
    // of the events: 9 of them with 2 ships, 1 trader and 1 planet leave 5.
    t.rows.push_back(
        {p.name, std::to_string(p.ships), std::to_string(p.traders), std::to_string(p.planets),
         std::to_string(p.events - p.ships - p.traders - p.planets), Grouped(p.fightersLost)});
  }
  return t;
}

// Splits the stored settings text into lines and each line at its first '=', so a value may
// contain '=' itself. A line without one becomes a setting with an empty value, and blank lines
// are skipped.
Table SettingsTable(const Report& r) {
  Table t{"settings-table",
          {"Setting", "Value"},
          {false, false},
          {},
          "The history holds no settings for this season."};
  const std::string& s = r.history.season.settings;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t end = s.find('\n', i);
    // The last line may lack its newline; end is then the text's size, and i = end + 1 ends the
    // loop.
    if (end == std::string::npos) end = s.size();
    std::string line = s.substr(i, end - i);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Moves on before the blank line test, whose continue would otherwise repeat the same line for
    // ever.
    i = end + 1;
    if (line.empty()) continue;
    const std::size_t eq = line.find('=');
    t.rows.push_back({CleanUtf8(line.substr(0, eq)),
                      eq == std::string::npos ? "" : CleanUtf8(line.substr(eq + 1))});
  }
  return t;
}

// Headers and cells are escaped here and nowhere earlier, so a table builder must not escape them
// itself. An empty table becomes a paragraph under the same id, so links and scripts find the
// element either way.
std::string HtmlTable(const Table& t) {
  if (t.rows.empty())
    return "<p class=\"empty\" id=\"" + t.id + "\">" + EscapeXml(t.empty) + "</p>\n";
  std::string h = "<table id=\"" + t.id + "\"><thead><tr>";
  for (std::size_t c = 0; c < t.headers.size(); ++c) {
    h += std::string(t.numeric[c] ? "<th class=\"num\">" : "<th>") + EscapeXml(t.headers[c]) +
         "</th>";
  }
  h += "</tr></thead><tbody>\n";
  for (const auto& row : t.rows) {
    h += "<tr>";
    for (std::size_t c = 0; c < row.size(); ++c) {
      h += std::string(t.numeric[c] ? "<td class=\"num\">" : "<td>") + EscapeXml(row[c]) + "</td>";
    }
    h += "</tr>\n";
  }
  return h + "</tbody></table>\n";
}

// First measures each column over header and rows, then prints header, rule and rows through one
// lambda, so they cannot get out of line. Widths are in code points, not bytes, or a name with
// accents would push its row out of step.
std::string TextTable(const std::string& title, const Table& t) {
  std::string out = "\n" + title + "\n";
  if (t.rows.empty()) return out + "  " + t.empty + "\n";
  std::vector<std::size_t> width(t.headers.size());
  for (std::size_t c = 0; c < t.headers.size(); ++c) width[c] = Width(t.headers[c]);
  for (const auto& row : t.rows) {
    for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], Width(row[c]));
  }
  auto line = [&](const std::vector<std::string>& cells) {
    std::string l = " ";
    for (std::size_t c = 0; c < cells.size(); ++c) {
      // width[c] is the largest width in the column, so this subtraction of unsigned numbers
      // cannot go below zero.
      const std::string pad(width[c] - Width(cells[c]), ' ');
      // Numbers are padded on the left, text on the right; the last column gets no padding, as
      // nothing follows it.
      l += " " + (t.numeric[c] ? pad + cells[c] : cells[c] + (c + 1 < cells.size() ? pad : ""));
    }
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return l + "\n";
  };
  out += line(t.headers);
  std::vector<std::string> rule;
  // The rule is an ordinary row of dashes as wide as each column.
  for (const std::size_t w : width) rule.push_back(std::string(w, '-'));
  out += line(rule);
  for (const auto& row : t.rows) out += line(row);
  return out;
}

// --- the map ------------------------------------------------------------------------------

struct MarkStyle {
  Mark mark;
  const char* cls;
  const char* label;
};
// One entry for each mark. The order here is the order in a sector's tooltip, below its circle and
// in the legend. A new mark needs an entry, as the array is sized by kMarkCount and a missing one
// would have null strings, and a colour for its class in kStyle.
constexpr MarkStyle kMarks[kMarkCount] = {
    {Mark::Converted, "mark-converted", "sector converted"},
    {Mark::PlanetCreated, "mark-created", "planet created"},
    {Mark::PlanetClaimed, "mark-claimed", "planet claimed"},
    {Mark::PlanetDestroyed, "mark-planet-destroyed", "planet destroyed"},
    {Mark::PortDestroyed, "mark-port-destroyed", "port destroyed"},
    {Mark::Battle, "mark-battle", "battle"},
};

// These are class names that kStyle colours by, so a change here needs the same change there.
const char* RoleClass(SectorRole r) {
  switch (r) {
    case SectorRole::Home:
      return "home";
    case SectorRole::Territory:
      return "territory";
    case SectorRole::NeutralZone:
      return "neutral";
    case SectorRole::Near:
      break;
  }
  return "near";
}

const char* RoleText(SectorRole r) {
  switch (r) {
    case SectorRole::Home:
      return "the empire's home sector";
    case SectorRole::Territory:
      return "Graxian Empire";
    case SectorRole::NeutralZone:
      return "Graxian Neutral Zone";
    case SectorRole::Near:
      break;
  }
  return "near the territory";
}

// Draws the map from positions already set by LayOut. The warps come first because SVG paints in
// document order: the circles then cover the line ends that run to their centres.
std::string MapSvg(const TerritoryMap& map) {
  std::string s = "<svg id=\"territory-map\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                  Num(map.width) + "\" height=\"" + Num(map.height) + "\" viewBox=\"0 0 " +
                  Num(map.width) + " " + Num(map.height) +
                  "\" role=\"img\" aria-label=\"Territory map\">\n<title>Territory map</title>\n"
                  "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
                  "markerUnits=\"userSpaceOnUse\" markerWidth=\"9\" markerHeight=\"9\" "
                  "orient=\"auto\"><path d=\"M0,0L10,5L0,10z\" "
                  "fill=\"#6b7280\"/></marker></defs>\n<g class=\"warps\">\n";
  for (const MapWarp& w : map.warps) {
    // Both ends of a warp must be among the map's sectors, as the results of Find are used
    // directly.
    const MapSector* a = map.Find(w.from);
    const MapSector* b = map.Find(w.to);
    double x1 = a->x, y1 = a->y, x2 = b->x, y2 = b->y;
    if (!w.twoWay) {
      // The arrow ends at the circle it points to.
      const double dx = x2 - x1, dy = y2 - y1, len = std::max(1.0, std::hypot(dx, dy));
      // Pulls the end back along the line by the radius and one unit more. From (0,0) to (30,40)
      // the length is 50, so x2 moves back by 0.6 and y2 by 0.8 of that distance. The length
      // counts as at least 1, which avoids dividing by zero.
      x2 -= dx / len * (kSectorRadius + 1);
      y2 -= dy / len * (kSectorRadius + 1);
    }
    s += "<line class=\"warp" + std::string(w.twoWay ? " two-way" : " one-way") +
         (w.lane ? " lane" : "") + "\" data-from=\"" + std::to_string(w.from) + "\" data-to=\"" +
         std::to_string(w.to) + "\" x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) +
         "\" y2=\"" + Num(y2) + "\"" + (w.twoWay ? "" : " marker-end=\"url(#arrow)\"") + "/>\n";
  }
  s += "</g>\n<g class=\"sectors\">\n";
  for (const MapSector& m : map.sectors) {
    // The tooltip puts in words what the circle's colour, dots and diamonds show, built up from
    // the parts that apply.
    std::string title = "Sector " + std::to_string(m.sector) + ": " + RoleText(m.role);
    if (m.lane) title += ", on a space lane";
    if (m.port) title += ", a port";
    if (m.empirePlanets) title += ", " + Plural(m.empirePlanets, "empire planet", "empire planets");
    if (m.playerPlanets)
      title += ", " + Plural(m.playerPlanets, "players' planet", "players' planets");
    if (m.unownedPlanets)
      title += ", " + Plural(m.unownedPlanets, "planet of no one", "planets of no one");
    for (const MarkStyle& k : kMarks) {
      if (m.marks.contains(k.mark)) title += std::string("; ") + k.label;
    }
    s += "<g class=\"sector " + std::string(RoleClass(m.role)) + (m.lane ? " lane" : "") +
         "\" id=\"sector-" + std::to_string(m.sector) + "\" data-sector=\"" +
         std::to_string(m.sector) + "\"><title>" + EscapeXml(title) + "</title>";
    s += "<circle class=\"disc\" cx=\"" + Num(m.x) + "\" cy=\"" + Num(m.y) + "\" r=\"" +
         Num(kSectorRadius) + "\"/>";
    s += "<text x=\"" + Num(m.x) + "\" y=\"" + Num(m.y + 3.8) + "\">" + std::to_string(m.sector) +
         "</text>";
    // Planets above the circle, one dot per owner with the count beside it when more.
    const std::pair<int, const char*> planets[] = {{m.empirePlanets, "planet-empire"},
                                                   {m.playerPlanets, "planet-player"},
                                                   {m.unownedPlanets, "planet-none"}};
    // The first owner present takes the left place, 11 units left of the centre, and each further
    // one stands 11 to the right. An owner without planets takes no place.
    double px = m.x - 11;
    for (const auto& [count, cls] : planets) {
      if (count == 0) continue;
      s += "<circle class=\"planet " + std::string(cls) + "\" cx=\"" + Num(px) + "\" cy=\"" +
           Num(m.y - kSectorRadius - 2) + "\" r=\"5\"/>";
      // A lone dot already says one, so the number is written only from two up.
      if (count > 1) {
        s += "<text class=\"planet-count\" x=\"" + Num(px) + "\" y=\"" +
             Num(m.y - kSectorRadius + 0.7) + "\">" + std::to_string(count) + "</text>";
      }
      px += 11;
    }
    // The period's events below it.
    std::vector<const MarkStyle*> marks;
    for (const MarkStyle& k : kMarks) {
      if (m.marks.contains(k.mark)) marks.push_back(&k);
    }
    // Centres the row of marks, spaced 9 apart, under the sector: one stands at m.x, two at 4.5 to
    // either side, three at -9, 0 and +9.
    double mx = m.x - 4.5 * static_cast<double>(marks.size()) + 4.5;
    for (const MarkStyle* k : marks) {
      const double my = m.y + kSectorRadius + 3;
      // A diamond reaching 4 units each way from its centre, so neighbours 9 apart keep a gap of
      // 1.
      s += "<path class=\"mark " + std::string(k->cls) + "\" d=\"M" + Num(mx) + "," + Num(my - 4) +
           "L" + Num(mx + 4) + "," + Num(my) + "L" + Num(mx) + "," + Num(my + 4) + "L" +
           Num(mx - 4) + "," + Num(my) + "z\"/>";
      mx += 9;
    }
    s += "</g>\n";
  }
  return s + "</g>\n</svg>\n";
}

// Draws samples with the same classes as the map, so a colour changed in kStyle changes in both.
// The fixed height of 110 has room for four rows of five; more entries than that need a taller
// picture.
std::string LegendSvg() {
  struct Item {
    std::string shape, label;
  };
  const std::vector<Item> items = {
      {"<circle class=\"sw home\" cx=\"10\" cy=\"10\" r=\"8\"/>", "home sector"},
      {"<circle class=\"sw territory\" cx=\"10\" cy=\"10\" r=\"8\"/>", "Graxian Empire"},
      {"<circle class=\"sw neutral\" cx=\"10\" cy=\"10\" r=\"8\"/>", "neutral zone"},
      {"<circle class=\"sw near\" cx=\"10\" cy=\"10\" r=\"8\"/>", "within two warps"},
      {"<circle class=\"sw near lane\" cx=\"10\" cy=\"10\" r=\"8\"/>", "on a space lane"},
      {"<line class=\"warp two-way\" x1=\"0\" y1=\"10\" x2=\"20\" y2=\"10\"/>", "two-way warp"},
      {"<line class=\"warp one-way\" x1=\"0\" y1=\"10\" x2=\"19\" y2=\"10\" "
       "marker-end=\"url(#arrow)\"/>",
       "one-way warp"},
      {"<line class=\"warp two-way lane\" x1=\"0\" y1=\"10\" x2=\"20\" y2=\"10\"/>", "space lane"},
      {"<circle class=\"planet planet-empire\" cx=\"10\" cy=\"10\" r=\"5\"/>", "empire planet"},
      {"<circle class=\"planet planet-player\" cx=\"10\" cy=\"10\" r=\"5\"/>", "players' planet"},
      {"<circle class=\"planet planet-none\" cx=\"10\" cy=\"10\" r=\"5\"/>", "planet of no one"},
  };
  std::string s =
      "<svg id=\"map-legend\" xmlns=\"http://www.w3.org/2000/svg\" width=\"760\" height=\"110\" "
      "viewBox=\"0 0 760 110\" role=\"img\" aria-label=\"Legend\"><title>Legend</title>";
  // A marker of its own, since ids must be unique in the page and the map's drawing already uses
  // arrow.
  s += "<defs><marker id=\"arrow-legend\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
       "markerUnits=\"userSpaceOnUse\" "
       "markerWidth=\"9\" markerHeight=\"9\" orient=\"auto\"><path d=\"M0,0L10,5L0,10z\" "
       "fill=\"#6b7280\"/></marker></defs>";
  std::size_t i = 0;
  auto place = [&](const std::string& shape, const std::string& label) {
    // Five to a row, 150 apart across and 27 down: the 17th entry has i = 16 and lands in the
    // fourth row at x = 158, y = 83.
    const double x = 8 + 150 * static_cast<double>(i % 5), y = 2 + 27 * static_cast<double>(i / 5);
    std::string sh = shape;
    // The sample is written with the map's marker and pointed at the legend's here; 11 is the
    // length of "url(#arrow)".
    if (const auto at = sh.find("url(#arrow)"); at != std::string::npos)
      sh.replace(at, 11, "url(#arrow-legend)");
    s += "<g transform=\"translate(" + Num(x) + "," + Num(y) + ")\">" + sh +
         "<text class=\"legend\" x=\"28\" y=\"14\">" + EscapeXml(label) + "</text></g>";
    ++i;
  };
  for (const Item& it : items) place(it.shape, it.label);
  // Taken from kMarks, so the legend lists the marks the map can draw, in the same order.
  for (const MarkStyle& k : kMarks) {
    place("<path class=\"mark " + std::string(k.cls) + "\" d=\"M10,5L15,10L10,15L5,10z\"/>",
          k.label);
  }
  return s + "</svg>\n";
}

// The style sheet goes into the page itself, which therefore loads nothing. Its selectors are the
// classes written by MapSvg, LegendSvg, HtmlTable and ChartSvg, so renaming one means changing
// both sides. For rules of equal weight the later one wins: white text for home and territory has
// to stay below the dark .sector text.
constexpr const char* kStyle = R"css(
body{font-family:"DejaVu Sans",Verdana,sans-serif;margin:0;padding:24px 32px;color:#111827;background:#f9fafb}
h1{margin:0 0 4px;font-size:26px;letter-spacing:.04em;color:#7f1d1d}
h2{font-size:19px;margin:28px 0 10px;border-bottom:2px solid #e5e7eb;padding-bottom:4px}
.headline{font-size:18px;margin:6px 0;max-width:70em}
.meta,.empty{color:#4b5563;font-size:14px}
.note{background:#fef3c7;border-left:4px solid #f59e0b;padding:8px 12px;max-width:60em}
.map-box{overflow:auto;background:#fff;border:1px solid #e5e7eb;border-radius:6px;padding:8px;max-width:100%}
.charts{display:flex;flex-wrap:wrap;gap:16px}
.chart{width:440px;height:220px;background:#fff;border:1px solid #e5e7eb;border-radius:6px}
table{border-collapse:collapse;font-size:14px;background:#fff;margin-bottom:8px}
th,td{border:1px solid #e5e7eb;padding:4px 8px;text-align:left;vertical-align:top}
th{background:#f3f4f6}
.num{text-align:right;font-variant-numeric:tabular-nums}
svg text{font-family:"DejaVu Sans",Verdana,sans-serif}
.disc{stroke:#374151;stroke-width:1.2}
.sector text{font-size:10.5px;text-anchor:middle;font-weight:bold;fill:#111827}
.home .disc,.sw.home{fill:#7f1d1d}
.territory .disc,.sw.territory{fill:#ef4444}
.neutral .disc,.sw.neutral{fill:#fbbf24}
.near .disc,.sw.near{fill:#e5e7eb}
.sw{stroke:#374151;stroke-width:1.2}
.home text,.territory text{fill:#fff}
.sector text.planet-count{font-size:7.5px;fill:#fff;font-weight:bold}
.lane .disc,.sw.lane{stroke:#2563eb;stroke-width:3}
.warp{stroke:#9ca3af;stroke-width:1.4}
.warp.one-way{stroke:#6b7280;stroke-dasharray:4 2}
.warp.lane{stroke:#2563eb;stroke-width:3}
.planet{stroke:#111827;stroke-width:.8}
.planet-empire{fill:#16a34a}.planet-player{fill:#2563eb}.planet-none{fill:#9ca3af}
.mark{stroke:#fff;stroke-width:.8}
.mark-converted{fill:#7c3aed}.mark-created{fill:#16a34a}.mark-claimed{fill:#0891b2}
.mark-planet-destroyed{fill:#111827}.mark-port-destroyed{fill:#a16207}.mark-battle{fill:#e11d48}
.legend{font-size:12px;fill:#111827}
.chart-title{font-size:14px;font-weight:bold;fill:#111827}
.tick{font-size:11px;fill:#4b5563}
.axis-label{font-size:11px;fill:#4b5563}
.axis{stroke:#374151;stroke-width:1}
.grid{stroke:#e5e7eb;stroke-width:1}
.gap{stroke:#b91c1c;stroke-width:1.5;stroke-dasharray:5 3}
@media print{body{background:#fff;padding:0}.map-box{overflow:visible;border:none}}
)css";

}  // namespace

// A kind the table does not know is shown cleaned but otherwise as stored, so a history with newer
// kinds still gives a readable report.
std::string KindLabel(std::string_view kind) {
  static const std::map<std::string_view, std::string_view> labels = {
      {"sector_converted", "sector converted"},
      {"planet_created", "planet created"},
      {"planet_claimed", "planet claimed"},
      {"planet_destroyed", "planet destroyed"},
      {"ship_destroyed", "ship destroyed"},
      {"trader_destroyed", "trader destroyed"},
      {"empire_trader_lost", "empire trader lost"},
      {"port_destroyed", "port destroyed"},
      {"battle", "battle"},
      {"other", "other"}};
  const auto it = labels.find(kind);
  return it == labels.end() ? CleanUtf8(kind) : std::string(it->second);
}

// Does the computing for both output forms. The order matters: the period decides which events are
// kept, those events go into the map's marks, and the headline comes last because it needs the
// standing now and before.
Report BuildReport(empire::WorldView world, empire::History history, const ReportOptions& options) {
  Report r;
  r.options = options;
  r.world = std::move(world);
  r.history = std::move(history);
  // Bound to the report's own copy after the move; the parameter no longer holds the days.
  const std::vector<empire::HistoryDay>& days = r.history.days;
  // At least one day is asked for and no more than the history has: 7 asked with 3 recorded gives
  // 3, and an empty history gives 0.
  const std::size_t period =
      std::min<std::size_t>(days.size(), static_cast<std::size_t>(std::max(1, options.days)));
  // Without history the number asked for is kept, so headings still name a period instead of "0
  // days".
  r.periodDays = days.empty() ? static_cast<std::size_t>(std::max(1, options.days)) : period;
  std::set<std::int64_t> inPeriod;
  // The period is the last records, not a span of dates. Since period is at most the number of
  // days, the subtraction cannot wrap around.
  for (std::size_t i = days.size() - period; i < days.size(); ++i) inPeriod.insert(days[i].day);
  // Read backwards, because the tables promise the newest event first and the history is taken to
  // run from old to new.
  for (auto it = r.history.events.rbegin(); it != r.history.events.rend(); ++it) {
    if (inPeriod.contains(it->day)) r.periodEvents.push_back(*it);
  }
  std::map<std::int64_t, PlayerHurt> hurt;
  for (const empire::HistoryEvent& e : r.history.events) {
    // Counted over all events of the history, not only the period's. Player 0 stands for no
    // player, and converting a sector or creating a planet hurts no one.
    if (e.player == 0 || e.kind == "sector_converted" || e.kind == "planet_created") continue;
    PlayerHurt& p = hurt[e.player];
    p.player = e.player;
    // Keeps the first name that is not empty after cleaning, so an event without one does not
    // leave the player nameless.
    if (p.name.empty()) p.name = CleanUtf8(e.playerName);
    ++p.events;
    p.ships += e.kind == "ship_destroyed";
    p.traders += e.kind == "trader_destroyed";
    p.planets += e.kind == "planet_claimed" || e.kind == "planet_destroyed";
    // The amount is read as fighters for battles only; other kinds are left out of the sum.
    if (e.kind == "battle") p.fightersLost += e.amount;
  }
  for (auto& [n, p] : hurt) r.hurt.push_back(p);
  // Most events first, and the lower player number first among equals, which gives the same list
  // on each run. Cutting to ten has to wait until after the sort.
  std::stable_sort(r.hurt.begin(), r.hurt.end(), [](const PlayerHurt& a, const PlayerHurt& b) {
    return a.events != b.events ? a.events > b.events : a.player < b.player;
  });
  if (r.hurt.size() > 10) r.hurt.resize(10);

  // The map takes its marks from periodEvents, so those must be complete here; LayOut then works
  // on the finished map.
  r.map = BuildMap(r.world, r.periodEvents);
  LayOut(r.map);

  // With history, the standing is that of the last recorded day, so the headline matches the end
  // of the charts; the live world is counted only when there are no days.
  r.now = days.empty() ? CountStanding(r.world) : FromDay(days.back());
  // The change over the period is counted from the end of the day before it. A period
  // that begins with the history's first day has no such day unless the start is known;
  // then the change can only count from the end of that first day, and says so.
  const std::size_t first = days.size() - period;
  std::string changeSpan;
  // With 10 days and a period of 7, first is 3 and the comparison is with days[2], the end of the
  // third day.
  if (first > 0) {
    r.before = FromDay(days[first - 1]);
  } else if (!days.empty() && options.start) {
    r.before = options.start;
  } else if (days.size() > 1) {
    // With 5 days and a period of 7, first is 0: the change counts from the end of day 1 and the
    // span reads "days 2 to 5". A single day without a known start leaves before unset, and no
    // change is shown.
    r.before = FromDay(days.front());
    changeSpan = days.size() == 2 ? "day 2" : "days 2 to " + std::to_string(days.size());
  }
  // Still empty when the comparison covers the full period, which is then named by its number of
  // days.
  if (r.before && changeSpan.empty()) changeSpan = "the last " + PeriodText(period);
  // Picks one field of the earlier standing by member pointer, or nothing when there is none,
  // which makes Change return an empty string.
  auto was = [&](std::int64_t Standing::*field) -> std::optional<std::int64_t> {
    if (!r.before) return std::nullopt;
    return (*r.before).*field;
  };
  // Only when there is no history either. An empire that is gone but left recorded days still gets
  // the full headline from them.
  if (!r.world.installed && days.empty()) {
    r.headline = "THE GRAXIANS are not installed in this universe.";
    return r;
  }
  std::string h;
  // A simulation is named by the days asked for, a real season by its number and the count of
  // recorded days; with no history only the game day is known.
  if (options.simulated) {
    h = "After " + Plural(options.days, "simulated day", "simulated days") + " (game day " +
        std::to_string(days.empty() ? r.world.today : days.back().gameDay) + "): ";
  } else if (!days.empty()) {
    h = "Season " + std::to_string(r.history.season.season) + ", day " +
        std::to_string(days.size()) + " (game day " + std::to_string(days.back().gameDay) + "): ";
  } else {
    h = "Game day " + std::to_string(r.world.today) + ": ";
  }
  const Standing& n = r.now;
  h += "the empire holds " + Plural(n.territory, "sector", "sectors") +
       Change(n.territory, was(&Standing::territory)) + " and a neutral zone of " +
       Grouped(n.neutralZone) + Change(n.neutralZone, was(&Standing::neutralZone)) + ", " +
       Plural(n.planets, "planet", "planets") + Change(n.planets, was(&Standing::planets)) + ", " +
       Plural(n.fighters, "fighter", "fighters") + Change(n.fighters, was(&Standing::fighters)) +
       " and " + Plural(n.tradersAlive, "trader", "traders") +
       Change(n.tradersAlive, was(&Standing::tradersAlive));
  // With exactly one recorded day and no known start neither branch applies, and the headline ends
  // after the numbers.
  if (r.before) {
    h += "; changes over " + changeSpan;
  } else if (days.empty()) {
    h += "; no history yet";
  }
  r.headline = h + ".";
  return r;
}

// Assembles the page from top to bottom as one string. The style and the drawings are written
// inline, so the file can be moved or mailed alone. Text from the game or the history is cleaned
// when it is picked up and escaped as it enters the markup.
std::string RenderHtml(const Report& r) {
  std::string h =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>THE GRAXIANS: season report</title>\n<style>";
  h += kStyle;
  h += "</style>\n</head>\n<body>\n<header>\n<h1>THE GRAXIANS</h1>\n";
  h += "<p class=\"headline\" id=\"headline\">" + EscapeXml(r.headline) + "</p>\n";
  // Built as plain text and escaped once as a whole below, so the corporation's name must not be
  // escaped here.
  std::string meta = "A universe of " + Grouped(r.world.sectorCount) + " sectors, game day " +
                     std::to_string(r.world.today);
  if (r.world.installed) {
    meta += "; home sector " + std::to_string(r.world.homeSector) + ", corporation " +
            std::to_string(r.world.corp);
    if (!r.world.corpName.empty()) meta += " (" + NameFromCp437(r.world.corpName) + ")";
  }
  if (!r.options.generatedAt.empty()) meta += ". Written " + r.options.generatedAt;
  h += "<p class=\"meta\">" + EscapeXml(meta) + ".</p>\n</header>\n";
  if (r.options.simulated) {
    h += "<p class=\"note\" id=\"simulated\">A simulation: THE GRAXIANS played these days on a "
         "private copy of the game. The players did not move; the real files were not "
         "touched.</p>\n";
  }
  // Tells a missing history from one that exists but has no day yet; both leave the charts out
  // further down.
  if (!r.history.exists || r.history.days.empty()) {
    h += "<p class=\"note\" id=\"no-history\">" +
         std::string(!r.history.exists ? "There is no history yet: GRAXHIST.DB is not there. "
                                       : "The history holds no day yet. ") +
         "graxians adds to it every day it plays; the charts and events appear after the "
         "first day.</p>\n";
  }
  // One note for each time a damaged history was set aside, shown even when the gap has no line in
  // the charts.
  for (const empire::HistoryGap& g : r.history.gaps) {
    h += "<p class=\"note gap-note\">History lost: on " + EscapeXml(CleanUtf8(g.foundAt)) +
         " the damaged history was set aside as " + EscapeXml(CleanUtf8(g.setAside)) + " (" +
         EscapeXml(CleanUtf8(g.reason)) + "); the days before it are not in these charts.</p>\n";
  }

  h += "<section id=\"map\">\n<h2>Territory map</h2>\n";
  // Without an installed empire the section keeps its heading and says why there is no map.
  if (!r.world.installed) {
    h += "<p class=\"empty\">THE GRAXIANS are not installed in this universe: there is no "
         "territory to draw.</p>\n";
  } else {
    h += "<p class=\"meta\">" +
         Plural(static_cast<std::int64_t>(r.map.sectors.size()), "sector", "sectors") + " and " +
         Plural(static_cast<std::int64_t>(r.map.warps.size()), "warp", "warps") +
         ": the territory, the neutral zone, the home sector and every sector within " +
         (r.map.rings == 1 ? std::string("one warp") : std::to_string(r.map.rings) + " warps") +
         " of them. Marks below a sector: the events of the last " + PeriodText(r.periodDays) +
         ".</p>\n";
    h += "<div class=\"map-box\">\n" + MapSvg(r.map) + "</div>\n" + LegendSvg();
  }
  h += "</section>\n";

  // The charts cover every recorded day, not just the period of the headline.
  if (!r.history.days.empty()) {
    const auto& days = r.history.days;
    // Days and gaps are the same for all charts, so they are worked out once and copied into each.
    Chart base;
    for (const empire::HistoryDay& d : days) base.days.push_back(d.gameDay);
    for (const empire::HistoryGap& g : r.history.gaps) {
      for (std::size_t i = 1; i < days.size(); ++i) {
        // Marks the first day run at or after the loss whose predecessor ran before it. A gap
        // found before the first recorded day matches no pair, so it has its note above but no
        // line.
        if (days[i - 1].runAt < g.foundAt && days[i].runAt >= g.foundAt) {
          base.gapsBefore.push_back(static_cast<std::int64_t>(i));
        }
      }
    }
    // The member pointer selects which number of a day to plot; values come out in the order of
    // base.days, as ChartSvg matches them by index.
    auto series = [&](std::string name, std::string colour, std::int64_t empire::HistoryDay::*f,
                      bool bars = false) {
      Series s{std::move(name), std::move(colour), {}, bars};
      for (const empire::HistoryDay& d : days) s.values.push_back(d.*f);
      return s;
    };
    std::vector<Chart> charts;
    auto add = [&](std::string id, std::string title, std::vector<Series> s) {
      Chart c = base;
      c.id = std::move(id);
      c.title = std::move(title);
      c.series = std::move(s);
      charts.push_back(std::move(c));
    };
    add("chart-territory", "Territory sectors",
        {series("territory", "#ef4444", &empire::HistoryDay::territorySectors),
         series("neutral zone", "#f59e0b", &empire::HistoryDay::neutralSectors)});
    add("chart-planets", "Empire planets",
        {series("planets", "#16a34a", &empire::HistoryDay::planets)});
    add("chart-fighters", "Deployed fighters",
        {series("fighters", "#7c3aed", &empire::HistoryDay::fighters)});
    add("chart-traders", "Empire traders alive",
        {series("traders", "#2563eb", &empire::HistoryDay::tradersAlive)});
    // Filled by hand because a kill count is the sum of two fields, which a single member pointer
    // cannot name. Kills and losses are bars, so they stand side by side within a day.
    Series kills{"kills", "#16a34a", {}, true};
    for (const empire::HistoryDay& d : days)
      kills.values.push_back(d.shipsDestroyed + d.tradersDestroyed);
    add("chart-kills", "Kills and losses per day",
        {kills, series("losses", "#e11d48", &empire::HistoryDay::tradersLost, true)});
    h += "<section id=\"charts\">\n<h2>The season</h2>\n<div class=\"charts\">\n";
    for (const Chart& c : charts) h += ChartSvg(c);
    h +=
        "</div>\n<p class=\"meta\">Kills: players' ships and traders the empire destroyed; losses: "
        "empire traders destroyed.</p>\n</section>\n";
  }

  // The tables follow whatever the history holds; an empty one shows its own sentence instead.
  h += "<section id=\"events\">\n<h2>Events of the last " + PeriodText(r.periodDays) +
       ", newest first</h2>\n" + HtmlTable(EventsTable(r)) + "</section>\n";
  h += "<section id=\"traders\">\n<h2>The empire's traders</h2>\n" + HtmlTable(TradersTable(r)) +
       "</section>\n";
  h += "<section id=\"players\">\n<h2>The players the empire hurt most</h2>\n" +
       HtmlTable(HurtTable(r)) + "</section>\n";
  h += "<section id=\"settings\">\n<h2>The settings of the season</h2>\n" +
       HtmlTable(SettingsTable(r)) + "</section>\n";
  h += "</body>\n</html>\n";
  return h;
}

// The short form: the same headline, notes and tables as the page, with the map reduced to its
// counts and the charts left out.
std::string RenderText(const Report& r, bool utf8) {
  std::string t = "THE GRAXIANS\n" + r.headline + "\n";
  if (r.options.simulated) t += "A simulation on a private copy: the players did not move.\n";
  if (!r.history.exists) {
    t += "There is no history yet: GRAXHIST.DB is not there.\n";
  } else if (r.history.days.empty()) {
    t += "The history holds no day yet.\n";
  }
  for (const empire::HistoryGap& g : r.history.gaps) {
    t += "History lost on " + CleanUtf8(g.foundAt) + ": set aside as " + CleanUtf8(g.setAside) +
         ".\n";
  }
  // The size of the map means something only when there is an empire to draw it around.
  if (r.world.installed) {
    t += "Map: " + Plural(static_cast<std::int64_t>(r.map.sectors.size()), "sector", "sectors") +
         ", " + Plural(static_cast<std::int64_t>(r.map.warps.size()), "warp", "warps") + "\n";
  }
  t += TextTable("Events of the last " + PeriodText(r.periodDays) + ", newest first",
                 EventsTable(r));
  t += TextTable("The empire's traders", TradersTable(r));
  t += TextTable("The players the empire hurt most", HurtTable(r));
  t += TextTable("The settings of the season", SettingsTable(r));
  // Converted at the very end, after alignment. ToAscii puts out one character for each code
  // point, the unit TextTable measured in, so the columns keep their places.
  return utf8 ? t : ToAscii(t);
}

}  // namespace season
