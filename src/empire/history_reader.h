#pragma once
// Reading GRAXHIST.DB for a report: one season's days, events and gaps, read-only and in one
// short read transaction, so that a daily run writing meanwhile is never held up for long.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace empire {

struct HistorySeason {
  std::int64_t season = 0;
  std::string startedAt;
  std::int64_t gameDay = 0;
  std::int64_t homeSector = 0;
  std::int64_t corporation = 0;
  std::string settings;  // KEY=VALUE lines
};

struct HistoryDay {
  std::int64_t day = 0;
  std::string runAt;
  std::int64_t gameDay = 0;
  std::int64_t territorySectors = 0, neutralSectors = 0, homeSector = 0;
  std::int64_t planets = 0;
  std::string citadelLevels;
  std::int64_t fighters = 0, mines = 0;
  std::int64_t tradersAlive = 0, tradersLost = 0;
  std::int64_t sectorsConverted = 0, planetsCreated = 0, planetsClaimed = 0;
  std::int64_t planetsDestroyed = 0, shipsDestroyed = 0, tradersDestroyed = 0;
  std::int64_t portsDestroyed = 0, messages = 0, journalEntries = 0;
};

struct HistoryEvent {
  std::int64_t event = 0;
  std::int64_t day = 0;
  std::string kind;
  std::int64_t trader = 0;
  std::string traderName;
  std::int64_t sector = 0;
  std::string victimType;
  std::int64_t victim = 0;
  std::string victimName;
  std::int64_t player = 0;
  std::string playerName;
  std::int64_t amount = 0;
};

struct HistoryGap {
  std::string foundAt;
  std::string setAside;
  std::string reason;
};

struct History {
  bool exists = false;  // the file was there (it may still hold no season)
  bool hasSeason = false;
  HistorySeason season;
  std::vector<HistoryDay> days;  // in the order they were played
  std::vector<HistoryEvent> events;
  std::vector<HistoryGap> gaps;
};

// A file that is there but cannot be read as a history: damaged, not a database, not ours.
struct HistoryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The latest season of `file` (no file: exists false), with its days after `afterDay`.
// Throws HistoryError.
History ReadHistory(const std::filesystem::path& file, std::int64_t afterDay = 0);

// The number of the last day `file` holds, 0 when none or no readable file.
std::int64_t LastHistoryDay(const std::filesystem::path& file);

}  // namespace empire
