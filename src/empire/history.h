#pragma once
// The empire's history: the day's events collected while the day plays (from the notices and
// the upkeep's own steps), the standing read from the host files after the day, and GRAXHIST.DB,
// which gets one transaction per day. A history that cannot be written never stops the day;
// its caller reports the failure and ends with its own code.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "empire/state_file.h"

namespace host {
class HostFiles;
}  // namespace host
namespace platform {
struct DateTime;
}  // namespace platform

namespace empire {

// One thing that happened. Names are CP437 bytes as the records hold them, trailing blanks
// removed; the database stores them as UTF-8.
struct DayEvent {
  std::string_view kind;    // one of kEventKinds
  std::int32_t trader = 0;  // the empire trader's record; 0 for the upkeep
  std::string traderName;
  std::int32_t sector = 0;      // 0 when not known
  std::string_view victimType;  // "trader", "ship", "planet", "port" or empty
  std::int32_t victim = 0;
  std::string victimName;
  std::int32_t player = 0;  // the player's trader hurt or involved; 0 none
  std::string playerName;   // his name, or his corporation's
  std::int64_t amount = 0;

  bool operator==(const DayEvent&) const = default;
};

// An event of one of the day's own steps: what, where, to whom.
DayEvent StepEvent(std::string_view kind, std::int32_t sector, std::string_view victimType = {},
                   std::int32_t victim = 0, std::string_view victimName = {},
                   std::int32_t player = 0, std::string_view playerName = {});

// The day's events as they happen. The day's steps say who acts where (At) and what the next
// notices are about (Target); each notice then adds its event with what it knows.
class DayHistory {
 public:
  // The empire trader who acts from now on (0 and the council's name in the upkeep) and the
  // sector he is in. Forgets the target.
  void At(std::int32_t trader, std::string_view name, std::int32_t sector);
  // The ship, planet or port the following notices are about, while their kind matches.
  void Target(std::string_view type, std::int32_t record, std::string_view name);
  // Adds an event; the actor, the sector (when 0) and the victim's record (when the target
  // is of the event's victim type) come from the scene.
  void Add(DayEvent event);
  void CountMessage() { ++messages_; }
  void CountJournalEntry() { ++journal_; }

  const std::vector<DayEvent>& Events() const { return events_; }
  int Messages() const { return messages_; }
  int JournalEntries() const { return journal_; }
  int Count(std::string_view kind) const;
  // The empire traders the day has acted for, each once, ascending.
  std::vector<std::int32_t> Traders() const;

 private:
  std::int32_t trader_ = 0;
  std::string traderName_;
  std::int32_t sector_ = 0;
  std::string targetType_;
  std::int32_t target_ = 0;
  std::string targetName_;
  std::vector<DayEvent> events_;
  std::vector<std::int32_t> traders_;
  int messages_ = 0;
  int journal_ = 0;
};

// The empire as the host files hold it after the day.
struct Standing {
  std::int32_t territorySectors = 0;
  std::int32_t neutralSectors = 0;
  std::int32_t homeSector = 0;
  std::int32_t planets = 0;
  std::array<std::int32_t, 7> citadelLevels{};  // planets per shown level 0..6
  std::int64_t fighters = 0;                    // in the territory and the neutral zone
  std::int64_t mines = 0;                       // armid and limpet mines there
  std::int32_t tradersAlive = 0;

  bool operator==(const Standing&) const = default;
};

// Reads every sector and planet record once, and the records of `traders`, the empire traders
// the day played (their logins are checked again).
Standing ReadStanding(host::HostFiles& files, const EmpireState& empire,
                      const std::vector<std::int32_t>& traders);

// What a season starts with.
struct SeasonStart {
  std::string startedAt;  // YYYY-MM-DDTHH:MM:SS
  std::int32_t gameDay = 0;
  std::int32_t homeSector = 0;
  std::int32_t corporation = 0;
  std::string settings;  // KEY=VALUE lines, EmpirePassword left out
};

// The settings lines of GRAXIANS.INI in workDir as a season keeps them: every KEY=VALUE line,
// the password's left out; empty when the file cannot be read.
std::string SeasonSettings(const std::filesystem::path& workDir);

std::string HistoryTime(const platform::DateTime& at);

// How a write of the history went. `failure` is empty when the day (or season) was written;
// `setAside` names the damaged file put aside, when one was.
struct HistoryResult {
  std::string failure;
  std::string setAside;
  bool Written() const { return failure.empty(); }
};

// How long a write waits for a reader (the sysop's sqlite3, a report) to let go.
inline constexpr int kHistoryBusyMilliseconds = 3000;

// One day, played at `now`, in one transaction. A file with no season yet gets `season`.
HistoryResult RecordDay(const std::filesystem::path& workDir, const platform::DateTime& now,
                        std::int32_t gameDay, const Standing& standing, const DayHistory& day,
                        const SeasonStart& season);

// The next season (the highest so far + 1, or 1) in its own transaction.
HistoryResult StartSeason(const std::filesystem::path& workDir, const platform::DateTime& now,
                          const SeasonStart& season);

// Names as the database keeps them: code page 437 as UTF-8, control bytes as they were.
std::string HistoryText(std::string_view cp437);

// The name a damaged GRAXHIST.DB found at `at` is given in workDir: GRAXHIST-YYYY-MM-DD.DB,
// with -2, -3, ... when that is taken.
std::string SetAsideName(const std::filesystem::path& workDir, const platform::DateTime& at);

// Opens the history `file` for writing and closes it again: SQLite rolls a hot journal beside
// it back, which a reader cannot do. False when the file could not be opened or read.
bool SettleHistory(const std::filesystem::path& file);

}  // namespace empire
