/*
 * Turns game events into coloured texts, stores them as messages to traders and as daily journal
 * entries, and blanks a trader's messages on demand. An event method first hands its facts to
 * Record for the day's history, then builds its text with HostPaint and passes it to Notice,
 * JournalEntry or both. Notice shows a status line and goes through SendToOwner to SendToTrader,
 * while JournalEntry ends in Journal. The history is optional: while its pointer is null, events
 * and counters are skipped and delivery goes on without them.
 */
#include "empire/notices.h"

#include <array>
#include <utility>

#include "base/colours.h"
#include "base/text.h"
#include "empire/history.h"
#include "foundation/console.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/records.h"
#include "host/stamps.h"
#include "host/tables.h"

namespace empire {

namespace {

// The position is the colour number, so the order must not change: 11 gives "~G" and 12 gives
// "~B".
constexpr std::array<const char*, 16> kForeground = {
    "~a", "~e", "~c", "~g", "~b", "~f", "~d", "~h", "~A", "~E", "~C", "~G", "~B", "~F", "~D", "~H"};
constexpr std::array<const char*, 8> kBackground = {"~i", "~m", "~k", "~o", "~j", "~n", "~l", "~p"};

using base::TrimRight;

// The stored name of ship class k (19 characters, blank padded); empty outside the table.
std::string StoredClass(int k) {
  // A class number outside the table yields an empty string here, so callers can join the result
  // into a text without a test of their own.
  const auto name = host::StoredClassNameAt(k);
  return name ? std::string(*name) : std::string();
}

// For texts where something follows the ship's name closely; StoredClass keeps the padding, which
// then shows as a gap and also counts towards kNoticeLength.
std::string TrimmedClass(int k) {
  return TrimRight(StoredClass(k));
}

std::string Amount(std::int32_t n) {
  return base::GroupThousands(std::to_string(n));
}

}  // namespace

// Relies on HostTags::Known having accepted the name: one letter, then one to three digits with a
// value up to 255. Nothing is checked again here, so another character would give a wrong number.
// "c140" is read as 1, 14, 140 and becomes HostColour(140, 0).
std::string HostTags::Code(std::string_view name) {
  int n = 0;
  for (char c : name.substr(1)) n = n * 10 + (c - '0');
  return HostColour(n, 0);
}

// The foreground number selects one of four ranges, and a number outside 0 to 255 gives an empty
// string. HostColour(11, 0) is "~G~i", while HostColour(140, 0) is "~B~8". Each code takes two
// characters of the stored text, so colours use up part of the 160 that a notice may have.
std::string HostColour(int fg, int bg) {
  std::string out;
  const bool hasBg = bg >= 0 && bg <= 7;
  if (fg >= 0 && fg <= 15) {
    out = kForeground[static_cast<std::size_t>(fg)];
    if (hasBg) out += kBackground[static_cast<std::size_t>(bg)];
  } else if (fg >= 16 && fg <= 127) {
    // From 16 to 127 no foreground code is written, so the text keeps the one before it; with a
    // background outside 0 to 7 the result is empty.
    if (hasBg) out = kBackground[static_cast<std::size_t>(bg)];
  } else if (fg >= 128 && fg <= 143) {
    // Numbers from 128 repeat the sixteen foregrounds, with "~8" in place of a background code.
    // The background argument has no effect here: 140 - 128 = 12 selects "~B".
    out = kForeground[static_cast<std::size_t>(fg - 128)];
    out += "~8";
  } else if (fg >= 144 && fg <= 255) {
    out = "~8";
  }
  return out;
}

// Looks up the pair of the class and lets HostColour write the codes. Class 9 has {11, 1} and
// gives "~G~m"; class 0 has {137, 0} and gives "~E~8", its background being ignored.
std::string ClassColour(int shipClass) {
  struct Pair {
    int fg, bg;
  };
  static constexpr std::array<Pair, 20> kColours = {
      {{137, 0}, {2, 0},  {5, 0}, {6, 0},  {14, 0}, {4, 0}, {3, 0}, {9, 0},  {10, 0}, {11, 1},
       {13, 0},  {11, 0}, {1, 7}, {12, 0}, {14, 1}, {4, 7}, {0, 4}, {12, 0}, {12, 0}, {12, 0}}};
  // The test is made on the signed value, before the cast: a negative class turned into size_t
  // would become a huge index.
  if (shipClass < 0 || shipClass >= static_cast<int>(kColours.size())) return {};
  const Pair p = kColours[static_cast<std::size_t>(shipClass)];
  return HostColour(p.fg, p.bg);
}

// Used before a stored text goes to the screen, since the console has its own colour markup.
// "~G~iBob" becomes "Bob".
std::string StripHostColours(std::string_view text) {
  std::string out(text);
  for (std::size_t pos = out.find('~'); pos != std::string::npos; pos = out.find('~')) {
    // A tilde at the very end has no partner, so only one character is removed; this can occur
    // when a text was cut to kNoticeLength in the middle of a code. Each pass removes at least one
    // character, so the loop ends.
    out.erase(pos, pos + 1 < out.size() ? 2 : 1);
  }
  return out;
}

// The three references are kept, not copied, so the files, console and clock must outlive this
// object. The time slice function and the history start out empty, and the code works without
// either.
Notices::Notices(host::HostFiles& files, foundation::Console& console, const platform::Clock& clock)
    : files_(files), console_(console), clock_(clock) {}

// Passing an empty function turns the calls off again, because both loops test slice_ before they
// call it.
void Notices::SetTimeSlice(std::function<void()> releaseTimeSlice) {
  slice_ = std::move(releaseTimeSlice);
}

// The clock is read anew at each call, so two stamps made for one event may differ; a method that
// needs the same time in two texts must build the stamp once.
std::string Notices::Time() const {
  return host::TimeStamp(clock_);
}

// The day comes from Today in the host's configuration and not from the clock, so it changes when
// that field changes.
std::string Notices::Date() const {
  return host::DateStamp(files_.Config().Today);
}

// Starts without a colour code and so takes on the colour of the text before it; use it after text
// that is already in c2.
std::string Notices::AtStamp() const {
  return HostPaint(" at {c14}{}{c2} on {c14}{}", Time(), Date());
}

// For use after a name or number in another colour: the leading c2 keeps that colour from running
// on into " at ".
std::string Notices::Stamps() const {
  return HostPaint("{c2}{}", AtStamp());
}

// A positive code is a trader's record number, and the check against Users prevents a read beyond
// the last trader. Zero and negative codes go to the corporation lookup, and a code without a
// corporation gives an empty name.
std::string Notices::OwnerName(std::int32_t owner) {
  if (owner > 0) {
    if (owner > files_.Config().Users) return {};
    host::UserRecord trader{};
    files_.ReadUser(owner, trader);
    return TrimRight(trader.Name.Get());
  }
  if (const auto corp = host::CorpOfOwner(static_cast<std::int16_t>(owner))) {
    host::CorpRecord record{};
    files_.ReadCorp(*corp, record);
    return TrimRight(record.Name.Get());
  }
  return {};
}

// Does not take the acting trader's name: the event describes the owner concerned and the thing
// hit. Callers without an owner pass 0.
void Notices::Record(std::string_view kind, std::int32_t owner, std::string_view victimType,
                     std::string_view victimName, std::int64_t amount, std::int32_t sector) {
  // Returning first also saves the record read in OwnerName when no history is kept.
  if (history_ == nullptr) return;
  DayEvent e;
  e.kind = kind;
  e.sector = sector;
  e.victimType = victimType;
  e.victimName = TrimRight(victimName);
  // Only a trader has a player number. For a corporation the number is 0 and playerName alone
  // tells which one it is.
  e.player = owner > 0 ? owner : 0;
  e.playerName = OwnerName(owner);
  e.amount = amount;
  history_->Add(std::move(e));
}

// The text is passed as an argument and not as the format, so braces within it are not taken for
// markup.
void Notices::Status(std::string_view text) {
  console_.Status("{green}{}", text);
}

// Every message created here is stored by this method, so the cut and the count are applied in one
// place. The record numbers are narrowed to 16 bits, and `to` is not checked, so the caller must
// pass an existing trader.
void Notices::SendToTrader(std::int32_t from, std::int32_t to, std::string_view text) {
  host::MessageRecord rec{};
  rec.ToUser = static_cast<std::int16_t>(to);
  rec.FromUser = static_cast<std::int16_t>(from);
  rec.Time.Set(Time());
  rec.Date.Set(Date());
  rec.Text.Set(text.substr(0, kNoticeLength));
  files_.AddMessage(rec);
  // Counts stored messages, not events: a notice to a corporation with three members adds three.
  if (history_ != nullptr) history_->CountMessage();
}

// Reads all traders from 1 to Users and sends one message to each member, so its cost grows with
// the number of traders and not with the size of the corporation.
void Notices::SendToCorporation(std::int32_t from, std::int32_t owner, std::string_view text) {
  host::UserRecord trader{};
  for (std::int32_t i = 1; i <= files_.Config().Users; ++i) {
    if (slice_) slice_();
    files_.ReadUser(i, trader);
    // Corp 0 is no corporation: an owner field holding -10 (no code the host game writes)
    // must not reach every trader outside a corporation.
    if (trader.Corp != 0 && host::CorpOwnerCode(trader.Corp) == owner) {
      SendToTrader(from, i, text);
    }
  }
}

// The sign of the code decides: 7 gives one message to trader 7, while a negative code goes to
// every member of the matching corporation.
void Notices::SendToOwner(std::int32_t from, std::int32_t owner, std::string_view text) {
  if (ReachesCorporation(owner)) {
    SendToCorporation(from, owner, text);  // owner 0 matches nobody
  } else {
    SendToTrader(from, owner, text);
  }
}

// Public, and usable without an event: it raises the day's count of journal entries but does not
// call Record.
void Notices::Journal(std::string_view text) {
  files_.AppendJournal(text.substr(0, kNoticeLength));
  if (history_ != nullptr) history_->CountJournalEntry();
}

// The status line comes first, so that it is on screen while a corporation's loop runs through the
// trader records.
void Notices::Notice(std::string_view status, std::int32_t from, std::int32_t owner,
                     std::string_view text) {
  Status(status);
  SendToOwner(from, owner, text);
}

// An empty status writes the entry without a screen line; JournalPhotonLaunch uses this.
void Notices::JournalEntry(std::string_view status, std::string_view text) {
  if (!status.empty()) Status(status);
  Journal(text);
}

// --- Notices to owners ----------------------------------------------------------------------

void Notices::NotifyPlanetDestroyed(std::int32_t owner, std::string_view actorName,
                                    std::string_view planet) {
  Record("planet_destroyed", owner, "planet", planet, 0);
  const std::string a = TrimRight(actorName), p = TrimRight(planet);
  // The blank after \xAF is needed: a hex escape takes in every hex digit that follows, so a
  // letter such as D or A right behind it would become part of the number.
  Notice("      \xAF Sending Message to PREVIOUS Planet Owner... ", 0, owner,
         HostPaint("{c11}{}{c140} DESTROYED {c2} the planet {c5}{}{c2} with an {c12}atomic "
                   "detonator {c2}at {c14}{}{c2} on {c14}{}",
                   a, p, Time(), Date()));
  JournalEntry("      \xAF Writing Planet Destroyed Message to Daily Journal... ",
               HostPaint("{c11}{}{c140} DESTROYED {c2} the planet {c5}{}", a, p));
}

void Notices::NotifyPlanetCaptured(std::int32_t owner, std::string_view actorName,
                                   std::string_view planet) {
  Record("planet_claimed", owner, "planet", planet, 0);
  // Built once and used twice, so owner and journal get the same text with the same time.
  const std::string text = HostPaint("{c11}{}{c140} CAPTURED {c2} the planet {c5}{}{}",
                                     TrimRight(actorName), TrimRight(planet), Stamps());
  Notice("      \xAF Sending Message to PREVIOUS Planet Owner... ", 0, owner, text);
  JournalEntry("      \xAF Writing Message to Daily Journal... ", text);
}

void Notices::NotifyLimpetActivated(std::int32_t owner, std::int32_t sector) {
  Record("other", owner, "", "", 0, sector);
  // The sender is -3 here and in NotifyFighterKill, -2 in NotifyFighterDamage and
  // NotifyFightersLost, and 0 in the other notices. It is stored as FromUser, which
  // DeleteMessagesTo prints.
  Notice("        \xAF Sending Message to Limpet Owner... ", -3, owner,
         HostPaint("{c2}Limpet mine activated in {c14}{}{}", sector, Stamps()));
}

void Notices::NotifyMinesDisrupted(std::int32_t owner, std::string_view actorName,
                                   std::int32_t count, std::int32_t sector) {
  Record("battle", owner, "", "", count, sector);
  Notice("      \xAF Sending Mines Disrupted Message to Mine Owner... ", 0, owner,
         HostPaint("{c11}{}{c12} disrupted {c14}{}{c2} of your mines in sector {c14}{}",
                   TrimRight(actorName), count, sector));
}

void Notices::NotifyMineDamage(std::int32_t owner, std::string_view actorName, int shipClass,
                               std::int32_t sector, std::int32_t amount) {
  Record("battle", owner, "", "", amount, sector);
  // The class name keeps its padding here, so a name of 9 letters is followed by 10 blanks before
  // the stamp.
  Notice("      \xAF Sending Damage Message to Mine Owner... ", 0, owner,
         HostPaint("{c2}Your mines in sector {c14}{}{c2} did {c12}{}{c2} points damage to "
                   "{c11}{}{c2}'s {}{}{}",
                   sector, Amount(amount), TrimRight(actorName), ClassColour(shipClass),
                   StoredClass(shipClass), Stamps()));
}

void Notices::NotifyMineKill(std::int32_t owner, std::string_view actorName, int shipClass,
                             std::int32_t sector) {
  // The owner passed on is the one whose mines did the killing; the trader who was lost appears
  // only in the two texts.
  Record("empire_trader_lost", owner, "", "", 0, sector);
  const std::string a = TrimRight(actorName);
  const std::string ship = ClassColour(shipClass) + StoredClass(shipClass);
  Notice("      \xAF Sending Ship Destroyed Message to Mine Owner... ", 0, owner,
         HostPaint("{c2}Your mines in sector {c14}{}{c140} DESTROYED {c11}{}{c2}'s {}{}", sector, a,
                   ship, Stamps()));
  // Ends in c2 and therefore takes AtStamp, while the owner's text ends in the ship's colour and
  // takes Stamps.
  JournalEntry("      \xAF Writing Ship Destroyed Message to Daily Journal... ",
               HostPaint("{c11}{}{c2}'s {}{c2} was {c140}DESTROYED{c2} by some mines{}", a, ship,
                         AtStamp()));
}

void Notices::NotifyQuasarBlast(std::int32_t owner, std::string_view actorName,
                                std::string_view planet, std::int32_t amount, CannonLevel level) {
  Record("battle", owner, "planet", planet, amount);
  const std::string a = TrimRight(actorName);
  Notice("      \xAF Sending Quasar Message to Planet Owner... ", 0, owner,
         HostPaint("{c2}Quasar Cannon on planet {c5}{}{c12} blasted {c11}{}{c2} for {c12}{}{c2} "
                   "points({}) at {c14}{}{c2} on {c14}{}",
                   TrimRight(planet), a, Amount(amount),
                   level == CannonLevel::Sector ? "sect" : "atmos", Time(), Date()));
  // The journal gives only the name of the trader hit; planet, damage and cannon level go to the
  // owner's message alone.
  JournalEntry("      \xAF Writing Quasar Message to Daily Journal... ",
               HostPaint("{c11}{}{c2} was blasted by a Quasar Cannon!", a));
}

void Notices::NotifyQuasarKill(std::int32_t owner, std::string_view actorName,
                               std::string_view planet, int shipClass) {
  Record("empire_trader_lost", owner, "planet", planet, 0);
  const std::string a = TrimRight(actorName);
  const std::string ship = ClassColour(shipClass) + StoredClass(shipClass);
  Notice("      \xAF Sending Ship Destroyed Message to Planet Owner... ", 0, owner,
         HostPaint("{c2}Quasar Cannon on planet {c5}{}{c140} DESTROYED {c11}{}{c2}'s {}{}",
                   TrimRight(planet), a, ship, Stamps()));
  JournalEntry(
      "      \xAF Writing Ship Destroyed Message to Daily Journal... ",
      HostPaint("{c11}{}{c2}'s {}{c2} was {c140}DESTROYED{c2} by a Quasar Cannon!", a, ship));
}

void Notices::NotifyFighterDamage(std::int32_t owner, std::string_view actorName, int shipClass,
                                  std::int32_t sector, std::int32_t amount) {
  Record("battle", owner, "", "", amount, sector);
  Notice("      \xAF Sending Fighter Attack Message to Fighter Owner... ", -2, owner,
         HostPaint("{c2}Your fighters in sector {c14}{}{c2} did {c12}{}{c2} points damage to "
                   "{c11}{}{c2}'s {}{}{}",
                   sector, Amount(amount), TrimRight(actorName), ClassColour(shipClass),
                   StoredClass(shipClass), Stamps()));
}

void Notices::NotifyFighterKill(std::int32_t owner, std::string_view actorName, int shipClass,
                                std::int32_t sector) {
  Record("empire_trader_lost", owner, "", "", 0, sector);
  // The text carries no stamp and there is no journal entry; time and date are still stored in
  // their own fields of the message record.
  Notice("      \xAF Sending Ship Destroyed Message to Fighter Owner... ", -3, owner,
         HostPaint("{c2}Your fighters in sector {c14}{}{c140} DESTROYED {c11}{}{c2}'s {}{}", sector,
                   TrimRight(actorName), ClassColour(shipClass), StoredClass(shipClass)));
}

void Notices::NotifyFightersLost(std::int32_t owner, std::string_view actorName,
                                 std::int32_t count) {
  Record("battle", owner, "", "", count);
  Notice("      \xAF Sending Fighters Destroyed Message to Fighter Owner... ", -2, owner,
         HostPaint("{c11}{}{c140} DESTROYED {c14}{}{c2} of your fighters{}", TrimRight(actorName),
                   count, AtStamp()));
}

void Notices::NotifyShipDestroyed(std::int32_t owner, std::string_view actorName,
                                  std::string_view victimName, int victimClass) {
  // The victim's name is left empty in the event because the owner code already identifies him;
  // victimName is used for the journal text only.
  Record("ship_destroyed", owner, "ship", "", 0);
  const std::string a = TrimRight(actorName);
  const std::string victimShip = ClassColour(victimClass) + TrimmedClass(victimClass);
  Notice("      \xAF Sending Destroyed Ship Message to Ship Owner... ", 0, owner,
         HostPaint("{c11}{}{c140} DESTROYED{c2} your {}{}", a, victimShip, Stamps()));
  JournalEntry("      \xAF Writing Destroyed Ship Message to Daily Journal... ",
               HostPaint("{c11}{}{c140} DESTROYED {c11}{}{c2}'s {}{}", a, TrimRight(victimName),
                         victimShip, Stamps()));
}

void Notices::NotifyAttackerDestroyed(std::int32_t owner, std::string_view actorName, int shipClass,
                                      std::string_view victimName, int victimClass) {
  // Here the acting trader is the one who loses his ship, so `owner` is the defender who survived
  // and gets the message.
  Record("empire_trader_lost", owner, "ship", "", 0);
  const std::string a = TrimRight(actorName);
  const std::string ship = ClassColour(shipClass) + TrimmedClass(shipClass);
  const std::string victimShip = ClassColour(victimClass) + TrimmedClass(victimClass);
  Notice("      \xAF Sending Ship Destroyed Message to Ship Owner... ", 0, owner,
         HostPaint("{c11}{}{c2}'s {}{c2} was {c140}DESTROYED{c2} while attacking your {}{}", a,
                   ship, victimShip, Stamps()));
  JournalEntry("      \xAF Writing Ship Destroyed Message to Daily Journal... ",
               HostPaint("{c11}{}{c2}'s {}{c2} was {c140}DESTROYED{c2} while attacking "
                         "{c11}{}{c2}'s {}",
                         a, ship, TrimRight(victimName), victimShip));
}

void Notices::NotifyPlanetInvaded(std::int32_t owner, std::string_view actorName,
                                  std::string_view planet) {
  Record("other", owner, "planet", planet, 0);
  // The shared part has no stamp, so that the owner's copy can add one and the journal can do
  // without.
  const std::string head =
      HostPaint("{c11}{}{c140} invaded {c5}{}", TrimRight(actorName), TrimRight(planet));
  Notice("      \xAF Sending Planet Attack Message to Planet Owner... ", 0, owner, head + Stamps());
  JournalEntry("      \xAF Writing Planet Attack Message to Daily Journal... ", head);
}

void Notices::NotifyShieldsDestroyed(std::int32_t owner, std::string_view actorName,
                                     std::int32_t amount, std::string_view planet) {
  Record("battle", owner, "planet", planet, amount);
  Notice("      \xAF Sending Planetary Shields Destroyed Message to Planet Owner... ", 0, owner,
         HostPaint("{c11}{}{c140} DESTROYED {c14}{}{c2} shields on {c5}{}{}", TrimRight(actorName),
                   Amount(amount), TrimRight(planet), Stamps()));
}

void Notices::NotifyPlanetFightersLost(std::int32_t owner, std::string_view actorName,
                                       std::int32_t amount, std::string_view planet) {
  Record("battle", owner, "planet", planet, amount);
  Notice("      \xAF Sending Fighters Destroyed Message to Planet Owner... ", 0, owner,
         HostPaint("{c11}{}{c140} DESTROYED {c14}{}{c2} of your fighters on planet {c5}{}{}",
                   TrimRight(actorName), Amount(amount), TrimRight(planet), Stamps()));
}

void Notices::NotifyPlanetFighterKill(std::int32_t owner, std::string_view actorName, int shipClass,
                                      std::string_view planet) {
  Record("empire_trader_lost", owner, "planet", planet, 0);
  const std::string a = TrimRight(actorName);
  const std::string ship = ClassColour(shipClass) + TrimmedClass(shipClass);
  Notice("      \xAF Sending Ship Destroyed Message to Planet Owner... ", 0, owner,
         HostPaint("{c2}Your fighters on {c5}{}{c140} DESTROYED {c11}{}{c2}'s {}{}",
                   TrimRight(planet), a, ship, Stamps()));
  JournalEntry(
      "      \xAF Writing Ship Destroyed Message to Daily Journal... ",
      HostPaint("{c11}{}{c2}'s {}{c2} was {c140}DESTROYED{c2} by some fighters!", a, ship));
}

// --- Journal entries only -------------------------------------------------------------------

void Notices::JournalSelfDestruct(std::string_view actorName) {
  Record("other", 0, "", "", 0);
  JournalEntry("      \xAF Writing Self Destruct Message to Daily Journal... ",
               HostPaint("{c11}{}{c2} self-destructed{}", TrimRight(actorName), AtStamp()));
}

void Notices::JournalPortDestroyed(std::string_view actorName, std::int32_t sector) {
  // Owner 0 stands for no player, so the sector is what places this event.
  Record("port_destroyed", 0, "port", "", 0, sector);
  JournalEntry("      \xAF Writing Port Destroyed Message to Daily Journal... ",
               HostPaint("{c11}{}{c140} DESTROYED{c2} the Star Port in sector {c14}{}{}",
                         TrimRight(actorName), sector, Stamps()));
}

void Notices::JournalPhotonLaunch(std::string_view actorName) {
  Record("other", 0, "", "", 0);
  JournalEntry({}, HostPaint("{c11}{}{c2} launched a Photon Missle somewhere{}",
                             TrimRight(actorName), AtStamp()));
}

void Notices::JournalHazardLoss(std::string_view actorName, int shipClass) {
  Record("empire_trader_lost", 0, "", "", 0);
  JournalEntry("      \xAF Writing Ship Destroyed Message to Daily Journal... ",
               HostPaint("{c11}{}{c2}'s {}{}{c2} was {c140}destroyed{c2} by collision with a "
                         "Navigational Hazzard!",
                         TrimRight(actorName), ClassColour(shipClass), StoredClass(shipClass)));
}

void Notices::JournalFedAttack(std::string_view actorName) {
  Record("other", 0, "ship", "", 0);
  JournalEntry("      \xAF Writing Ship Attack Message to Daily Journal... ",
               HostPaint("{c11}{}{c2} attacked someone in the Federation{}", TrimRight(actorName),
                         AtStamp()));
}

void Notices::JournalRadiation(std::string_view actorName, std::string_view victimName) {
  Record("battle", 0, "ship", "", 0);
  JournalEntry("      \xAF Writing Radiation Damage Message to Daily Journal... ",
               HostPaint("{c11}{}{c2} took radiation damage attacking {c11}{}",
                         TrimRight(actorName), TrimRight(victimName)));
}

void Notices::JournalRetreat(std::string_view actorName, std::string_view planet) {
  Record("other", 0, "planet", planet, 0);
  JournalEntry("      \xAF Writing Retreat Message to Daily Journal... ",
               HostPaint("{c11}{}{c2} was defeated invading {c5}{}", TrimRight(actorName),
                         TrimRight(planet)));
}

// --- Deleting messages ----------------------------------------------------------------------

void Notices::DeleteMessagesTo(std::int32_t n) {
  // Blanks records in place and never removes one, so the numbers of the other messages stay
  // valid.
  const std::int32_t count = files_.RecordCount(host::HostFile::Messages);
  // Record 0 is never touched, so a file with fewer than two records holds nothing to do. With a
  // count of 5 the loop visits 1 to 4.
  if (count < 2) return;
  host::MessageRecord rec{};
  host::MessageRecord peek{};
  for (std::int32_t i = 1; i < count; ++i) {
    if (slice_) slice_();
    // Only the addressee is read at first; the whole record is fetched just for a match, which
    // spares most of the reading when few messages belong to n.
    files_.ReadFields<&host::MessageRecord::ToUser>(i, peek);
    if (peek.ToUser != n) continue;
    files_.ReadMessage(i, rec);
    // Both screen lines must come before the fields are cleared, as they print from the same
    // record.
    console_.Status(
        "{red}  \xAF Message To [{lightred}{}{red}] From [{lightred}{}{red}], Dated "
        "[{lightred}{}{red}] at [{lightred}{}{red}] Deleted...",
        rec.ToUser, rec.FromUser, rec.Date.Get(), rec.Time.Get());
    console_.Status("{lightgreen}{}", StripHostColours(rec.Text.Get()));
    rec.FromUser = 0;
    // An emptied record is addressed to 0, so a later call for the same trader passes over it.
    rec.ToUser = 0;
    rec.Text.Clear();
    rec.Time.Clear();
    rec.Date.Clear();
    files_.WriteAlien(i, rec);
  }
}

}  // namespace empire
