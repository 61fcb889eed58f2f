#pragma once
// Player notices (messages in TWSMF.DAT) and daily journal entries (TWOPENG.DAT): the host
// game's colour codes, delivery to a trader, a corporation or an owner code, the fixed set of
// event texts, and the deletion of a trader's messages.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/markup.h"

namespace host {
class HostFiles;
}  // namespace host
namespace foundation {
class Console;
}  // namespace foundation
namespace platform {
class Clock;
}  // namespace platform

namespace empire {

class DayHistory;

// Stored message and journal texts are cut to this many characters.
inline constexpr std::size_t kNoticeLength = 160;

// Host colour codes for text-mode foreground fg (0..255) and background bg.
std::string HostColour(int fg, int bg);
// The colour written in front of the name of ship class k; empty for 20 and above.
std::string ClassColour(int shipClass);
// HostColour(n, 0).
inline std::string HostC(int n) {
  return HostColour(n, 0);
}
// Host colour markup: "{c11}" stands for HostC(11) (0 to 255); "{}" and "{{" as on the screen
// (base/markup.h), checked when compiled the same way.
struct HostTags {
  static constexpr bool Known(std::string_view name) {
    if (name.size() < 2 || name.size() > 4 || name[0] != 'c') return false;
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    return n <= 255;
  }
  static std::string Code(std::string_view name);
};
template <class... Args>
using HostMarkup = base::TaggedMarkup<HostTags, std::type_identity_t<Args>...>;
template <class... Args>
std::string HostPaint(HostMarkup<Args...> format, const Args&... args) {
  return base::PaintTagged<HostTags, Args...>(format, args...);
}

// The text with every colour code (a tilde and the character after it) removed.
std::string StripHostColours(std::string_view text);

// Which Quasar cannon fired.
enum class CannonLevel { Sector, Atmosphere };

// A notice to an owner code of 0 or below goes out through the corporation loop (owner 0
// reaches nobody). The notices only read trader records; a caller that must continue with
// its trader as stored after such a notice reads him again itself.
inline bool ReachesCorporation(std::int32_t owner) {
  return owner <= 0;
}

// The notice layer of one program.
class Notices {
 public:
  Notices(host::HostFiles& files, foundation::Console& console, const platform::Clock& clock);

  // Called once per record in the loops over host records.
  void SetTimeSlice(std::function<void()> releaseTimeSlice);
  // Where each notice and journal entry also goes as an event of the day; none when null.
  void SetHistory(DayHistory* history) { history_ = history; }

  // Delivery.
  void SendToTrader(std::int32_t from, std::int32_t to, std::string_view text);
  void SendToCorporation(std::int32_t from, std::int32_t owner, std::string_view text);
  void SendToOwner(std::int32_t from, std::int32_t owner, std::string_view text);
  // A journal entry with the current stamps (cut to 160 characters).
  void Journal(std::string_view text);

  // Notices to owners. `owner` is the owner code that receives the notice. Names are taken with
  // trailing blanks removed; `shipClass` is the acting trader's ship class, `victimClass` the
  // victim's.
  void NotifyPlanetDestroyed(std::int32_t owner, std::string_view actorName,
                             std::string_view planet);
  void NotifyPlanetCaptured(std::int32_t owner, std::string_view actorName,
                            std::string_view planet);
  void NotifyLimpetActivated(std::int32_t owner, std::int32_t sector);
  void NotifyMinesDisrupted(std::int32_t owner, std::string_view actorName, std::int32_t count,
                            std::int32_t sector);
  void NotifyMineDamage(std::int32_t owner, std::string_view actorName, int shipClass,
                        std::int32_t sector, std::int32_t amount);
  void NotifyMineKill(std::int32_t owner, std::string_view actorName, int shipClass,
                      std::int32_t sector);
  void NotifyQuasarBlast(std::int32_t owner, std::string_view actorName, std::string_view planet,
                         std::int32_t amount, CannonLevel level);
  void NotifyQuasarKill(std::int32_t owner, std::string_view actorName, std::string_view planet,
                        int shipClass);
  void NotifyFighterDamage(std::int32_t owner, std::string_view actorName, int shipClass,
                           std::int32_t sector, std::int32_t amount);
  void NotifyFighterKill(std::int32_t owner, std::string_view actorName, int shipClass,
                         std::int32_t sector);
  void NotifyFightersLost(std::int32_t owner, std::string_view actorName, std::int32_t count);
  void NotifyShipDestroyed(std::int32_t owner, std::string_view actorName,
                           std::string_view victimName, int victimClass);
  void NotifyAttackerDestroyed(std::int32_t owner, std::string_view actorName, int shipClass,
                               std::string_view victimName, int victimClass);
  void NotifyPlanetInvaded(std::int32_t owner, std::string_view actorName, std::string_view planet);
  void NotifyShieldsDestroyed(std::int32_t owner, std::string_view actorName, std::int32_t amount,
                              std::string_view planet);
  void NotifyPlanetFightersLost(std::int32_t owner, std::string_view actorName, std::int32_t amount,
                                std::string_view planet);
  void NotifyPlanetFighterKill(std::int32_t owner, std::string_view actorName, int shipClass,
                               std::string_view planet);

  // Journal entries only.
  void JournalSelfDestruct(std::string_view actorName);
  void JournalPortDestroyed(std::string_view actorName, std::int32_t sector);
  void JournalPhotonLaunch(std::string_view actorName);
  void JournalHazardLoss(std::string_view actorName, int shipClass);
  void JournalFedAttack(std::string_view actorName);
  void JournalRadiation(std::string_view actorName, std::string_view victimName);
  void JournalRetreat(std::string_view actorName, std::string_view planet);

  // The name of the trader or corporation of an owner code; empty for one that names none.
  std::string OwnerName(std::int32_t owner);

  // Empties every message addressed to trader n, with its two screen lines each.
  void DeleteMessagesTo(std::int32_t n);

 private:
  void Status(std::string_view text);
  void Notice(std::string_view status, std::int32_t from, std::int32_t owner,
              std::string_view text);
  void JournalEntry(std::string_view status, std::string_view text);
  std::string AtStamp() const;  // " at " c14 TIME c2 " on " c14 DATE
  std::string Stamps() const;   // c2 + AtStamp()
  std::string Time() const;
  std::string Date() const;
  // The day's event of a notice: `owner` is the player's owner code it concerns.
  void Record(std::string_view kind, std::int32_t owner, std::string_view victimType,
              std::string_view victimName, std::int64_t amount, std::int32_t sector = 0);
  host::HostFiles& files_;
  foundation::Console& console_;
  const platform::Clock& clock_;
  std::function<void()> slice_;
  DayHistory* history_ = nullptr;
};

}  // namespace empire
