/*
 * Turns the events of one day into coloured lines and writes them as two files. ComposeBulletin
 * sorts the events into sections, limits the number of lines and passes each line through Fit.
 * BulletinAnsi and BulletinText then render the same lines, one with colour codes and one in
 * ASCII. WriteBulletin sends both texts through WriteNews, which renames a finished file over the
 * old one. Names out of the events pass through ShownName before they become pieces, so the width
 * counts rely on bytes that show. WriteBulletin does not check its name: the caller asks
 * PlainBulletinName first.
 */
#include "empire/bulletin.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/colours.h"
#include "empire/history.h"
#include "empire/names.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "platform/terminal.h"

namespace empire {

namespace {

// The host's notice colours.
constexpr int kText = 2;      // green
constexpr int kName = 11;     // light cyan: traders
constexpr int kPlanet = 5;    // magenta
constexpr int kNumber = 14;   // yellow
constexpr int kAlarm = 12;    // light red
constexpr int kHeading = 15;  // white
constexpr int kRule = 1;      // blue

// One byte per column, so the rule fills the line exactly and Fit leaves it whole.
const std::string kRuleText(kBulletinColumns, '\xC4');

BulletinPiece P(int colour, std::string text) {
  return {colour, std::move(text)};
}

std::string Sector(std::int32_t n) {
  return std::to_string(n);
}

// Bytes stand for columns here: code page 437 has one byte per character, and ShownName has taken
// the control bytes out of the names.
int Width(const BulletinLine& line) {
  int n = 0;
  for (const BulletinPiece& p : line) n += static_cast<int>(p.text.size());
  return n;
}

// Cut to the bulletin's width.
BulletinLine Fit(BulletinLine line) {
  // With pieces of 70, 20 and 5 characters the first leaves room for 9, the second is cut to 9 and
  // the third is dropped.
  int room = kBulletinColumns;
  BulletinLine out;
  for (BulletinPiece& p : line) {
    if (room <= 0) break;
    if (static_cast<int>(p.text.size()) > room) p.text.resize(static_cast<std::size_t>(room));
    room -= static_cast<int>(p.text.size());
    // An empty piece would only add a colour code with nothing to colour.
    if (!p.text.empty()) out.push_back(std::move(p));
  }
  return out;
}

// One section: a heading and its items, in the order they happened.
struct Section {
  std::string heading;
  std::vector<BulletinLine> items;
};

// The sectors taken, as many to a line as fit.
std::vector<BulletinLine> SectorLines(const std::vector<std::int32_t>& sectors) {
  std::vector<BulletinLine> out;
  BulletinLine line{P(kText, sectors.size() == 1 ? "  Sector" : "  Sectors")};
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    // The comma is part of the number's own text, so it is counted in the width and cannot begin a
    // line.
    std::string number = Sector(sectors[i]) + (i + 1 < sectors.size() ? "," : "");
    // The 1 is the blank before the number. After "  Sectors" (9 columns), eleven numbers like
    // "1234," take 6 columns each and reach 75; a twelfth would reach 81, so it starts the next
    // line.
    if (Width(line) + 1 + static_cast<int>(number.size()) > kBulletinColumns) {
      out.push_back(line);
      line = {P(kText, "         ")};  // under the first number
    }
    line.push_back(P(kNumber, " " + number));
  }
  // The line in hand has not been stored yet. The caller passes at least one sector, so it holds a
  // number.
  out.push_back(line);
  return out;
}

std::string Owner(const DayEvent& e) {
  return ShownName(e.playerName);
}

}  // namespace

std::string ShownName(std::string_view cp437) {
  std::string out;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(cp437[i]);
    if (c == 0x1B) {
      // ESC [ parameters final: the whole sequence goes; ESC and one byte otherwise.
      if (i + 1 < cp437.size() && cp437[i + 1] == '[') {
        // Goes past ESC and "[" to the first parameter. In ESC [ 3 1 m the scan stops on "m", and
        // the outer loop's own step then passes it. A sequence without a final byte takes the rest
        // of the name with it.
        i += 2;
        while (i < cp437.size() && !(cp437[i] >= 0x40 && cp437[i] <= 0x7E)) ++i;
      } else {
        // An ESC as the last byte moves i beyond the end, which simply ends the loop.
        ++i;
      }
      continue;
    }
    // 0xFF is a blank in code page 437 that the trimming below, which looks for ' ', would not
    // catch.
    if (c < 0x20 || c == 0x7F || c == 0xFF) continue;
    out.push_back(static_cast<char>(c));
  }
  // A name of blanks alone finds no last character and becomes empty. ComposeBulletin relies on
  // that: an empty owner drops the words around it.
  std::size_t end = out.find_last_not_of(' ');
  out.erase(end == std::string::npos ? 0 : end + 1);
  return out;
}

// Items keep the order of the events within their section, while the sections themselves come in a
// fixed order. An event of a kind not named below is left out.
std::vector<BulletinLine> ComposeBulletin(const DayHistory& day, const Standing& standing,
                                          std::string_view date) {
  std::vector<std::int32_t> sectors;
  Section claimed{"Planets claimed by the Empire", {}};
  Section destroyed{"Planets destroyed by the Empire", {}};
  Section fallen{"Fallen to the Empire", {}};
  Section victories{"Victories over the Empire", {}};
  Section ports{"Starports destroyed", {}};
  for (const DayEvent& e : day.Events()) {
    const std::string trader = ShownName(e.traderName);
    const std::string victim = ShownName(e.victimName);
    const std::string owner = Owner(e);
    // Where first: a long name is what the width cuts.
    BulletinLine l{P(kText, "  Sector "), P(kNumber, Sector(e.sector)), P(kText, ": ")};
    // Only the number is kept, so that many conversions share a few lines instead of taking one
    // each.
    if (e.kind == "sector_converted") {
      sectors.push_back(e.sector);
    } else if (e.kind == "planet_claimed" || e.kind == "planet_destroyed") {
      l.push_back(P(kPlanet, victim));
      if (!owner.empty()) {
        l.push_back(P(kText, e.kind == "planet_claimed" ? ", taken from " : " of "));
        l.push_back(P(kName, owner));
      }
      l.push_back(P(kText, ", by "));
      l.push_back(P(kName, trader));
      (e.kind == "planet_claimed" ? claimed : destroyed).items.push_back(std::move(l));
    } else if (e.kind == "ship_destroyed") {
      if (!owner.empty()) l.push_back(P(kName, owner + "'s "));
      l.push_back(P(kText, "ship "));
      l.push_back(P(kNumber, victim));
      l.push_back(P(kText, ", by "));
      l.push_back(P(kName, trader));
      fallen.items.push_back(std::move(l));
    } else if (e.kind == "trader_destroyed") {
      l.push_back(P(kName, victim));
      l.push_back(P(kAlarm, " is out of the game"));
      l.push_back(P(kText, ", beaten by "));
      l.push_back(P(kName, trader));
      fallen.items.push_back(std::move(l));
    } else if (e.kind == "empire_trader_lost") {
      // Sector 0 stands for no place to show, so the "Sector 0: " already built is replaced by a
      // plain indent.
      if (e.sector == 0) l = {P(kText, "  ")};
      l.push_back(P(kName, trader));
      l.push_back(P(kAlarm, " DESTROYED"));
      // For this kind the owner is the one who beat the empire's trader; without a name the line
      // ends at "DESTROYED".
      if (!owner.empty()) {
        l.push_back(P(kText, " by "));
        l.push_back(P(kName, owner));
      }
      victories.items.push_back(std::move(l));
    } else if (e.kind == "port_destroyed") {
      l.push_back(P(kText, "Starport "));
      l.push_back(P(kNumber, victim));
      l.push_back(P(kText, ", by "));
      l.push_back(P(kName, trader));
      ports.items.push_back(std::move(l));
    }
  }
  std::vector<Section> sections;
  if (!sectors.empty()) sections.push_back({"Sectors taken by the Empire", SectorLines(sectors)});
  for (Section* s : {&claimed, &destroyed, &fallen, &victories, &ports}) {
    // Empty sections are skipped, so no heading stands without items and a day without any leaves
    // the news empty for the "quiet day" line.
    if (!s->items.empty()) sections.push_back(std::move(*s));
  }

  std::vector<BulletinLine> lines;
  lines.push_back({P(kNumber, "  THE GRAXIAN EMPIRE"), P(kText, "  \xAF  "),
                   P(kHeading, "Galactic News for "), P(kNumber, std::string(date))});
  lines.push_back({P(kRule, kRuleText)});
  const BulletinLine holds{P(kText, "  The "), P(kNumber, std::string(kEmpireName)),
                           P(kText, " holds "),
                           P(kNumber, std::to_string(standing.territorySectors)),
                           P(kText, standing.territorySectors == 1 ? " sector." : " sectors.")};
  const BulletinLine rule{P(kRule, kRuleText)};
  // What is left for the news between the head and the two closing lines.
  const int room = kBulletinLines - static_cast<int>(lines.size()) - 2;
  std::vector<BulletinLine> news;
  for (const Section& s : sections) {
    news.push_back({P(kHeading, s.heading + ":")});
    for (const BulletinLine& l : s.items) news.push_back(l);
  }
  if (news.empty()) news.push_back({P(kText, "  A quiet day in the Graxian Empire.")});
  // The room is 23 - 2 - 2 = 19 lines. With 25 lines of news, 18 stay and the 19th announces the
  // other 25 - 18 = 7. Headings count as lines too, and the closing lines keep their place.
  if (static_cast<int>(news.size()) > room) {
    const int left = static_cast<int>(news.size()) - (room - 1);
    news.resize(static_cast<std::size_t>(room - 1));
    news.push_back({P(kText, "  ... and "), P(kNumber, std::to_string(left)),
                    P(kText, " more lines of news.")});
  }
  for (BulletinLine& l : news) lines.push_back(std::move(l));
  lines.push_back(holds);
  lines.push_back(rule);
  // Done last, over all lines, since the pieces with names are joined above without regard to
  // length.
  for (BulletinLine& l : lines) l = Fit(std::move(l));
  return lines;
}

std::string BulletinAnsi(const std::vector<BulletinLine>& lines) {
  std::string out;
  for (const BulletinLine& line : lines) {
    for (const BulletinPiece& p : line) out += base::ColourCode(p.colour, 0) + p.text;
    // The reset keeps the last colour from running on into the next line or the menu that follows.
    out += "\x1b[0m\r\n";
  }
  return out;
}

std::string BulletinText(const std::vector<BulletinLine>& lines) {
  std::string out;
  for (const BulletinLine& line : lines) {
    std::string text;
    for (const BulletinPiece& p : line) {
      for (unsigned char c : p.text) {
        // One byte gives one character, so the text lines are no wider than the coloured ones.
        text.push_back(c < 0x80 ? static_cast<char>(c) : platform::Cp437ToAscii(c));
      }
    }
    std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    out += text + "\r\n";
  }
  return out;
}

// Without dots, slashes or colons the name cannot become a path, and with the three-letter suffix
// it stays within 8.3. The ranges are spelled out so that the locale has no say in what a letter
// is.
bool PlainBulletinName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

namespace {

// The file written whole under a name of its own, then put in place of the old one: a reader
// sees yesterday's news or today's. Not forced onto the disk: the next day writes it anew,
// and a power cut can cost no more than the day's news.
int WriteNews(const std::filesystem::path& workDir, const std::string& file,
              const std::string& text) {
  const std::string fresh = file + std::string(platform::kNewFileSuffix);
  const std::filesystem::path path = platform::ResolveDosPath(workDir, fresh).path;
  // An injected fault returns before the file is opened, so yesterday's news stays as it is.
  int error = platform::InjectedIoFault(platform::IoOp::Write, path);
  if (error != 0) return error;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return platform::DosErrorFromErrno(errno, platform::IoOp::Create);
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Kept before fclose, which may set errno itself. If fwrite took everything, the buffered bytes
  // can still fail at fclose, and then the later errno is the one to report.
  const int writeErrno = errno;
  const bool closed = std::fclose(f) == 0;
  platform::CountWrite();
  if (!written || !closed) {
    error = platform::DosErrorFromErrno(written ? errno : writeErrno, platform::IoOp::Write);
    // Only the file under the fresh name is removed; the old bulletin has not been touched at this
    // point.
    std::remove(path.c_str());
    return error;
  }
  error = platform::RenameDosFile(workDir, fresh, file);
  if (error != 0) std::remove(path.c_str());
  return error;
}

}  // namespace

std::string WriteBulletin(const std::filesystem::path& workDir, std::string_view name,
                          const std::vector<BulletinLine>& lines) {
  // The .ANS file goes first and a failure ends the loop, so the .TXT file then remains the one of
  // an earlier day. The returned text names the file that failed.
  for (const auto& [suffix, text] :
       {std::pair{".ANS", BulletinAnsi(lines)}, std::pair{".TXT", BulletinText(lines)}}) {
    const std::string file = std::string(name) + suffix;
    if (const int error = WriteNews(workDir, file, text); error != 0) {
      return file + " (" + std::string(platform::IoErrorText(error)) + ")";
    }
  }
  return {};
}

}  // namespace empire
