#pragma once
// The season report: what a sysop wants to see of the empire at a glance, built from the
// universe as it is now and the history of the season, and written as one self-contained
// HTML page (inline SVG, no script) or as plain text for a terminal.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "empire/history_reader.h"
#include "empire/world_view.h"
#include "platform/clock.h"
#include "season/territory_map.h"

namespace season {

// The empire's standing on one day (of the history, or counted in the universe now).
struct Standing {
  std::int64_t territory = 0, neutralZone = 0, planets = 0, fighters = 0, tradersAlive = 0;
};

struct ReportOptions {
  int days = 7;             // the period: the last N days of the history
  bool simulated = false;   // a what-if run: players did not move
  std::string generatedAt;  // wall clock, YYYY-MM-DD HH:MM:SS
  // The standing before the history's first day, when it is known (a simulation's starting
  // point); without it a period that reaches that day can count no change made on it.
  std::optional<Standing> start;
};

// Writes a page under a temporary name and renames it into place: a browser that opens the
// report meanwhile sees the old one or the new one, never half of one. False with the reason
// in `why`; a directory, pipe or device of that name is left alone.
bool WriteReportFile(const std::filesystem::path& file, std::string_view text, std::string& why);

// The page's "written" stamp: YYYY-MM-DD HH:MM:SS.
std::string GeneratedAt(const platform::DateTime& at);

// The standing as the universe holds it now, counted as the history counts a day's.
Standing CountStanding(const empire::WorldView& world);

struct PlayerHurt {
  std::int64_t player = 0;
  std::string name;  // clean UTF-8
  int events = 0, ships = 0, traders = 0, planets = 0;
  std::int64_t fightersLost = 0;
};

struct Report {
  ReportOptions options;
  empire::WorldView world;
  empire::History history;
  TerritoryMap map;
  std::vector<empire::HistoryEvent> periodEvents;  // newest first
  std::vector<PlayerHurt> hurt;                    // most hurt first
  Standing now;
  std::optional<Standing> before;  // at the start of the period, or after its first day
  std::size_t periodDays = 0;
  std::string headline;  // one line, UTF-8
};

// Reads nothing: everything comes in. The map is laid out.
Report BuildReport(empire::WorldView world, empire::History history, const ReportOptions& options);

std::string RenderHtml(const Report& report);
// The headline and the tables; ASCII only unless utf8.
std::string RenderText(const Report& report, bool utf8);

// How the report names an event kind ("sector converted").
std::string KindLabel(std::string_view kind);

}  // namespace season
