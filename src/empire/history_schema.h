#pragma once
// GRAXHIST.DB, the empire's history: one row per day graxians plays and one per event of that
// day, grouped in seasons (each graxinst starts the next). graxians writes it; graxreport and
// the sysop's sqlite3 only read it. Names are the records' CP437 bytes as UTF-8, trailing
// blanks removed; control bytes are kept as they were, so whoever shows a name strips them.
#include <string_view>

namespace empire {

inline constexpr std::string_view kHistoryFile = "GRAXHIST.DB";

// PRAGMA user_version of a file made by this program. A newer program opens an older file
// and brings it up to this version; an older program refuses a newer file.
inline constexpr int kHistorySchemaVersion = 1;

inline constexpr std::string_view kHistorySchema = R"sql(
CREATE TABLE IF NOT EXISTS seasons (
  season       INTEGER PRIMARY KEY,   -- 1, 2, ...
  started_at   TEXT NOT NULL,         -- wall clock, YYYY-MM-DDTHH:MM:SS
  game_day     INTEGER NOT NULL,      -- the game's Today when it started
  home_sector  INTEGER NOT NULL,
  corporation  INTEGER NOT NULL,      -- the empire's corporation record
  settings     TEXT NOT NULL          -- KEY=VALUE lines in force, EmpirePassword left out
);
CREATE TABLE IF NOT EXISTS days (
  day               INTEGER PRIMARY KEY,  -- in the order the days were played
  season            INTEGER NOT NULL REFERENCES seasons(season),
  run_at            TEXT NOT NULL,        -- wall clock of the run
  game_day          INTEGER NOT NULL,     -- the game's Today
  -- the empire's standing after the day
  territory_sectors INTEGER NOT NULL,
  neutral_sectors   INTEGER NOT NULL,
  home_sector       INTEGER NOT NULL,
  planets           INTEGER NOT NULL,
  citadel_levels    TEXT NOT NULL,        -- empire planets per citadel level 0..6: "n0,n1,...,n6"
  fighters          INTEGER NOT NULL,     -- deployed in the territory and the neutral zone
  mines             INTEGER NOT NULL,     -- armid and limpet mines there
  traders_alive     INTEGER NOT NULL,
  traders_lost      INTEGER NOT NULL,     -- empire traders destroyed this day
  -- the day's counts
  sectors_converted INTEGER NOT NULL,
  planets_created   INTEGER NOT NULL,
  planets_claimed   INTEGER NOT NULL,
  planets_destroyed INTEGER NOT NULL,
  ships_destroyed   INTEGER NOT NULL,
  traders_destroyed INTEGER NOT NULL,     -- players' traders sent out of the game
  ports_destroyed   INTEGER NOT NULL,
  messages          INTEGER NOT NULL,
  journal_entries   INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS events (
  event        INTEGER PRIMARY KEY,   -- in the order they happened
  day          INTEGER NOT NULL REFERENCES days(day),
  season       INTEGER NOT NULL,
  kind         TEXT NOT NULL,         -- one of kEventKinds
  trader       INTEGER NOT NULL,      -- the empire trader's record; 0 for the upkeep
  trader_name  TEXT NOT NULL,
  sector       INTEGER NOT NULL,      -- 0 when not known
  victim_type  TEXT NOT NULL,         -- 'trader', 'ship', 'planet', 'port' or ''
  victim       INTEGER NOT NULL,      -- the victim's record number; 0 for none
  victim_name  TEXT NOT NULL,
  player       INTEGER NOT NULL,      -- the player's trader record hurt (a pilot, an owner); 0 none
  player_name  TEXT NOT NULL,
  amount       INTEGER NOT NULL       -- fighters, damage, mines, ...; 0 when none
);
CREATE INDEX IF NOT EXISTS events_by_day ON events(day);
CREATE TABLE IF NOT EXISTS gaps (
  gap          INTEGER PRIMARY KEY,
  season       INTEGER NOT NULL,
  found_at     TEXT NOT NULL,         -- wall clock when the damaged file was found
  set_aside    TEXT NOT NULL,         -- the name the damaged file was given
  reason       TEXT NOT NULL
);
)sql";

// The kinds of event. A battle is any exchange of fire that destroyed nothing whole:
// fighters lost, mine or Quasar damage, shields destroyed.
inline constexpr std::string_view kEventKinds[] = {
    "sector_converted",
    "planet_created",
    "planet_claimed",
    "planet_destroyed",
    "ship_destroyed",
    "trader_destroyed",
    "empire_trader_lost",
    "port_destroyed",
    "battle",
    "other",
};

}  // namespace empire
