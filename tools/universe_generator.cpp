/*
 * Builds a complete game universe in memory from a set of options and a random source, then writes
 * it out as nine binary record files. ResolveOptions fills in and checks the counts,
 * GenerateUniverse runs a Generator whose steps fill one Universe, and WriteUniverse encodes each
 * record vector into its own file. The steps share the map, the day range, the trader list and the
 * corporation tables, so they must run in order: a later step picks owners and names from what an
 * earlier one stored. They also share one random stream, so adding or removing a draw changes what
 * is generated after it.
 */
#include "tools/universe_generator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <span>
#include <string_view>

#include "empire/nebula_table.h"
#include "host/record_helpers.h"
#include "host/stamps.h"
#include "host/tables.h"
#include "platform/clock.h"

namespace tools {

namespace {

// Corporation numbers run from 1 to this value. The record vector is one longer because index 0 is
// kept, and ResolveOptions uses it as an upper limit for the corporations in use.
constexpr int kCorpRecords = 50;

// Host colour codes: a foreground code followed by the black background code, as the host
// game's own texts write them.
constexpr std::string_view kGreen = "~c~i";
constexpr std::string_view kMagenta = "~f~i";
constexpr std::string_view kLightRed = "~B~i";
constexpr std::string_view kLightCyan = "~G~i";
constexpr std::string_view kYellow = "~D~i";
constexpr std::string_view kBlinkLightRed = "~B~8";

constexpr std::array<std::string_view, 40> kGivenNames = {
    "Ada",   "Bren", "Cato",  "Dara",  "Elin", "Fenn",  "Gale", "Hana", "Ivo",   "Jory",
    "Kael",  "Lira", "Milo",  "Nadia", "Oren", "Pia",   "Quin", "Rhea", "Soren", "Tova",
    "Ulric", "Vera", "Wes",   "Xan",   "Yara", "Zed",   "Aric", "Bela", "Corin", "Dax",
    "Esme",  "Finn", "Greta", "Hugo",  "Isla", "Jonas", "Kira", "Leif", "Mara",  "Nils"};
constexpr std::array<std::string_view, 40> kFamilyNames = {
    "Ashdown", "Blackwood", "Carver", "Dunmore", "Everett", "Farrow",  "Grell", "Hale",
    "Ingram",  "Jessop",    "Keel",   "Lorne",   "Marsh",   "Norcott", "Oakes", "Pryor",
    "Quarry",  "Rook",      "Stroud", "Thane",   "Upton",   "Vance",   "Wren",  "Yates",
    "Zell",    "Ambler",    "Birch",  "Colby",   "Drake",   "Ellery",  "Frost", "Garnet",
    "Holt",    "Ives",      "Kettle", "Lark",    "Moss",    "Nash",    "Orme",  "Penn"};
constexpr std::array<std::string_view, 16> kAdjectives = {
    "Silent", "Crimson", "Iron",    "Lucky", "Distant", "Golden", "Restless", "Wandering",
    "Bold",   "Quiet",   "Scarlet", "Swift", "Hollow",  "Amber",  "Stubborn", "Patient"};
constexpr std::array<std::string_view, 16> kNouns = {
    "Star",    "Comet",   "Hawk",  "Drifter", "Venture", "Arrow", "Lantern", "Falcon",
    "Promise", "Horizon", "Ember", "Tide",    "Anvil",   "Gull",  "Thistle", "Kestrel"};
constexpr std::array<std::string_view, 8> kCorpKinds = {
    "Traders", "Syndicate", "Combine", "Alliance", "Holdings", "Cartel", "Guild", "Consortium"};
constexpr std::array<std::string_view, 20> kSyllables = {
    "Kor", "ath", "Vel", "une", "Tam", "ir",  "Os",   "ara", "Bel", "ion",
    "Dru", "ess", "Sil", "var", "Mon", "eth", "Quel", "os",  "Rho", "dan"};
constexpr std::array<std::string_view, 6> kPlanetSuffixes = {"",    "",    " Prime",
                                                             " II", " IV", " Minor"};
constexpr std::array<std::string_view, 3> kSpecialPortNames = {
    "Homeworld Exchange", "Outer Reach Depot", "Starhaven Dock"};
constexpr std::array<std::string_view, 8> kBeacons = {
    "Keep out - private space", "Welcome, traders",     "Here be pirates", "Trade route ahead",
    "No fighters beyond here",  "Fuel ore next sector", "Turn back",       "Safe harbour"};

// Wraps the random source with the kinds of choice the generator needs. It holds only a reference,
// so the source must outlive it and draws made through either advance the same stream. The methods
// rely on random_(n) giving a number from 0 to n - 1.
class Draw {
 public:
  explicit Draw(platform::Random& random) : random_(random) {}
  int operator()(int n) { return random_(n); }
  // Both ends can be drawn: Between(4, 8) asks for one of five numbers, 0 to 4, and adds 4. hi
  // must not be below lo.
  int Between(int lo, int hi) { return lo + random_(hi - lo + 1); }
  bool Percent(int p) { return random_(100) < p; }
  // The container must not be empty, since there would be no index to draw. The result has the
  // type of c[0], so a pick from a vector is a reference to the element itself and lasts only as
  // long as that element stays in place.
  template <typename C>
  auto Pick(const C& c) -> decltype(c[0]) {
    return c[static_cast<std::size_t>(random_(static_cast<std::int32_t>(c.size())))];
  }
  template <typename T>
  void Shuffle(std::vector<T>& v) {
    // Works from the back: the last unsettled place is swapped with a random place up to and
    // including itself, then left alone. Vectors of no or one element need no draw.
    for (std::size_t i = v.size(); i > 1; --i)
      std::swap(v[i - 1], v[static_cast<std::size_t>(random_(static_cast<std::int32_t>(i)))]);
  }
  // k distinct numbers of 1..n in ascending order.
  std::vector<int> Subset(int n, int k) {
    // Only the first k places of the list are shuffled, so k draws are enough and no number can
    // come twice. With n = 5 and k = 2, draws of 3 and 3 turn 1 2 3 4 5 into 4 2 3 1 5 and then 4
    // 5 3 1 2, which leaves 4 and 5. k must not exceed n.
    std::vector<int> all(static_cast<std::size_t>(n));
    std::iota(all.begin(), all.end(), 1);
    for (int i = 0; i < k; ++i)
      std::swap(all[static_cast<std::size_t>(i)],
                all[static_cast<std::size_t>(i + random_(n - i))]);
    all.resize(static_cast<std::size_t>(k));
    std::sort(all.begin(), all.end());
    return all;
  }
  std::string Letters(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>('A' + random_(26));
    return s;
  }

 private:
  platform::Random& random_;
};

std::string TimeOfDay(Draw& draw) {
  // The date is a fixed filler, as callers use the result as a time alone. Inside braces the three
  // draws are made left to right, so hour, minute and second take their numbers from the stream in
  // that order.
  platform::FixedClock clock({2000, 1, 1, draw(24), draw(60), draw(60), 0});
  return host::TimeStamp(clock);
}

std::string Range(std::string_view what, int lo, int hi) {
  return std::string(what) + " must be " + std::to_string(lo) + " to " + std::to_string(hi);
}

// The trader, ship and planet data the later steps refer to.
struct Trader {
  // Index of the trader's record in Universe::users, from 1 up. It also serves as the owner code
  // on ships, planets, fighters and mines.
  int record = 0;
  int ship = 0;  // 0: destroyed, out of the game
  std::string name;
};

// Holds the state of one generation run. It is good for a single Run, which moves the universe out
// and leaves the name and trader lists filled. The options and the random source are held by
// reference and must outlive it.
class Generator {
 public:
  Generator(const GeneratorOptions& options, platform::Random& random)
      : o_(options), draw_(random), random_(random) {}

  Universe Run() {
    MapOptions mapOptions;
    mapOptions.sectors = o_.sectors;
    mapOptions.nebulae = o_.nebulae;
    u_.map = BuildMap(mapOptions, random_);
    // The start day falls in 9000 to 10999 and today 1 to 60 days later, so at most 11059. Even
    // with the longest permitted absence of 365 days added, a day number stays at 11424 and fits
    // the 16-bit record fields.
    startDay_ = 9000 + draw_(2000);
    today_ = startDay_ + 1 + draw_(60);
    // Config needs the map and both days. Ports writes into the sector records that Sectors has
    // sized, Corporations hands out traders, and Planets and Defences choose owners among traders
    // and corporations, so none of these can move ahead of what it uses.
    Config();
    Sectors();
    Ports();
    Traders();
    Corporations();
    Planets();
    Defences();
    Messages();
    Journal();
    // u_ is a member, so a plain return would copy every record vector; the move hands them over
    // instead.
    return std::move(u_);
  }

 private:
  int Day() { return draw_.Between(startDay_, today_); }

  void Config() {
    auto& c = u_.config;
    c.StartDay = static_cast<std::int16_t>(startDay_);
    c.Today = static_cast<std::int16_t>(today_);
    c.Sectors = static_cast<std::uint16_t>(o_.sectors);
    c.Users = static_cast<std::int16_t>(o_.users);
    c.Ships = static_cast<std::int16_t>(o_.ships);
    c.Ports = static_cast<std::uint16_t>(o_.ports);
    c.Planets = static_cast<std::int16_t>(o_.planets);
    c.DailyTurns = static_cast<std::int16_t>(o_.dailyTurns);
    c.MaxPlanetsPerSector = static_cast<std::uint8_t>(o_.maxPlanetsPerSector);
    c.MaxCorpMembers = static_cast<std::uint8_t>(o_.maxCorpMembers);
    c.DaysOutWhenKilled = static_cast<std::int16_t>(o_.daysOutWhenKilled);
    for (int i = 0; i < 3; ++i)
      c.SpecialPortSectors[static_cast<std::size_t>(i)] =
          static_cast<std::int16_t>(u_.map.specialPorts[static_cast<std::size_t>(i)]);
  }

  void Sectors() {
    u_.sectors.resize(static_cast<std::size_t>(o_.sectors) + 1);
    for (int s = 1; s <= o_.sectors; ++s) {
      auto& rec = u_.sectors[static_cast<std::size_t>(s)];
      rec.Warps = u_.map.warps[static_cast<std::size_t>(s)];
      // A negative entry means the sector lies in no nebula. Otherwise it is an index into the
      // map's nebula list, whose nameIndex in turn selects the name from the table.
      const int nebula = u_.map.nebulaOf[static_cast<std::size_t>(s)];
      if (nebula >= 0)
        rec.Nebula.Set(
            empire::kNebulaNames[u_.map.nebulae[static_cast<std::size_t>(nebula)].nameIndex]);
    }
  }

  void Ports() {
    u_.ports.resize(static_cast<std::size_t>(o_.ports) + 1);
    std::vector<int> others;
    for (int s = 1; s <= o_.sectors; ++s)
      if (!u_.map.IsSpecialPort(s)) others.push_back(s);
    // Shuffling and then taking the first portSectors - 3 entries picks sectors without repeats.
    // The three special ports are put in separately, so they get a port whatever the draw; with
    // 500 port sectors, 497 come from this list.
    draw_.Shuffle(others);
    std::vector<int> withPort(u_.map.specialPorts.begin(), u_.map.specialPorts.end());
    withPort.insert(withPort.end(), others.begin(), others.begin() + (o_.portSectors - 3));
    // A second shuffle spreads the special ports over the record numbers; without it they would
    // hold records 1 to 3.
    draw_.Shuffle(withPort);
    std::set<std::string> used;
    for (std::size_t i = 0; i < withPort.size(); ++i) {
      const int record = static_cast<int>(i) + 1;
      const int sector = withPort[i];
      auto& port = u_.ports[static_cast<std::size_t>(record)];
      // The position of the sector in the map's special port list decides which fixed name it
      // gets, so kSpecialPortNames must keep the same order and length as that list.
      const auto special =
          std::find(u_.map.specialPorts.begin(), u_.map.specialPorts.end(), sector);
      if (special != u_.map.specialPorts.end()) {
        port.Name.Set(
            kSpecialPortNames[static_cast<std::size_t>(special - u_.map.specialPorts.begin())]);
      } else {
        std::string name;
        do {
          name = std::string(draw_.Pick(kSyllables)) + std::string(draw_.Pick(kSyllables));
          // The syllables carry their own capitals, so the joined name is lowered first and then
          // given one capital: ath and Kor make athKor, athkor and finally Athkor. The casts to
          // unsigned char are there because tolower and toupper are undefined for negative values.
          for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
          name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
          name += draw_.Pick(
              std::array<std::string_view, 4>{" Station", " Outpost", " Port", " Market"});
          // A name already in use gets the port's record number, so a repeated Korath Port at
          // record 57 becomes Korath Port 57. The loop draws afresh if even that is taken.
          if (used.count(name)) name += " " + std::to_string(record);
        } while (used.count(name));
        used.insert(name);
        port.Name.Set(name);
      }
      port.Active = 1;
      // The sector refers to its port by record number. Port records beyond the last one used here
      // are not touched and stay as they were constructed.
      u_.sectors[static_cast<std::size_t>(sector)].Port = static_cast<std::int16_t>(record);
    }
  }

  // There are only 1600 pairs of given and family name, so repeats are expected in larger games. A
  // repeat gets the number of names taken so far, such as Ada Hale 12, and since that count grows
  // with each name returned, a number is not handed out twice.
  std::string UniqueTraderName() {
    for (;;) {
      std::string name =
          std::string(draw_.Pick(kGivenNames)) + " " + std::string(draw_.Pick(kFamilyNames));
      if (names_.count(name)) name += " " + std::to_string(names_.size());
      if (names_.insert(name).second) return name;
    }
  }

  int SectorForShip() {
    // Three ships in ten are placed in the core sectors on purpose. The rest may land in any
    // sector, the core included, so the real share there is a little higher.
    return draw_.Percent(30) ? draw_.Between(1, kCoreSectors) : draw_.Between(1, o_.sectors);
  }

  void Traders() {
    u_.users.resize(static_cast<std::size_t>(o_.users) + 1);
    u_.ships.resize(static_cast<std::size_t>(o_.ships) + 1);
    // The numbers come back ascending, so traders_ is ordered by record number. The records
    // between them stay unused.
    const auto userNumbers = draw_.Subset(o_.users, o_.traders);
    // One trader in twenty has lately been destroyed and waits outside the game.
    std::vector<char> destroyed(userNumbers.size(), 0);
    int inSpace = 0;
    for (auto& d : destroyed) {
      // Who is destroyed is settled before any ship is given out, because the number of survivors
      // decides how many ship records to draw.
      d = draw_.Percent(5);
      inSpace += !d;
    }
    const auto shipNumbers = draw_.Subset(o_.ships, inSpace);
    // Ship classes 1 to 19 in turn, starting at a random class, so that all of them occur.
    int shipClass = draw_.Between(1, 19);
    std::size_t nextShip = 0;
    // The whole list is built before any user record is filled, since a destroyed trader's killer
    // may be anyone in it, also a trader with a higher record number. nextShip moves on only for
    // survivors, which matches the inSpace numbers drawn above.
    for (std::size_t i = 0; i < userNumbers.size(); ++i) {
      Trader t;
      t.record = userNumbers[i];
      t.name = UniqueTraderName();
      if (!destroyed[i]) t.ship = shipNumbers[nextShip++];
      traders_.push_back(t);
    }
    for (const Trader& t : traders_) {
      auto& user = u_.users[static_cast<std::size_t>(t.record)];
      user.Name.Set(t.name);
      std::string login = t.name;
      for (char& c : login) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      user.LoginName.Set(login);
      user.InUse = 1;
      user.Alignment = draw_.Between(-2000, 2000);
      user.Experience = draw_(5000);
      user.TimesDestroyed = static_cast<std::uint8_t>(draw_(3));
      user.U1363 = static_cast<double>(draw_.Between(1000, 500000));
      user.U1420 = host::Real48::FromDouble(static_cast<double>(draw_.Between(0, 200000)));
      user.U1397 = user.U1398 = user.U1399 = 1;
      if (t.ship == 0) {
        // The last day on lies ahead of today by the length of the absence: with today at 10000
        // and an absence of 1 day it becomes 10001.
        user.LastOnDay = static_cast<std::int16_t>(today_ + o_.daysOutWhenKilled);
        // By another trader, a navigation hazard (0) or his own self-destruct (-2).
        const int by = draw_.Percent(70) ? draw_.Pick(traders_).record : draw_.Percent(50) ? 0 : -2;
        // The random pick can hit the victim himself; that case is turned into the self-destruct
        // code.
        user.KilledBy = static_cast<std::int16_t>(by == t.record ? -2 : by);
        user.TimesDestroyed = static_cast<std::uint8_t>(user.TimesDestroyed + 1);
        user.Turns = 0;
        // A destroyed trader gets no sector, ship or explored sectors, and does not use up a ship
        // class in the rotation.
        continue;
      }
      user.LastOnDay = static_cast<std::int16_t>(Day());
      user.Turns = static_cast<std::int16_t>(draw_(o_.dailyTurns + 1));
      const int sector = SectorForShip();
      user.Sector = static_cast<std::int16_t>(sector);
      user.U1408 = user.Sector;
      user.Ship = static_cast<std::int16_t>(t.ship);
      for (int s = 1; s <= kCoreSectors; ++s) host::MarkExplored(s, user, o_.sectors);
      host::MarkExplored(sector, user, o_.sectors);
      // Up to a tenth of the sectors are marked on top of the core and the current sector: 0 to
      // 100 draws for 1000 sectors. The draws may repeat or hit sectors already marked, so the
      // number is an upper limit.
      const int explored = draw_(o_.sectors / 10 + 1);
      for (int k = 0; k < explored; ++k)
        host::MarkExplored(draw_.Between(1, o_.sectors), user, o_.sectors);

      auto& ship = u_.ships[static_cast<std::size_t>(t.ship)];
      MakeShip(ship, shipClass, t.record, sector);
      // Steps through 1 to 19 without reaching 0: class 18 gives 19, and class 19 gives 1.
      shipClass = shipClass % 19 + 1;
    }
    // Limpet mines stuck to a few hulls, placed by other traders.
    for (const Trader& t : traders_)
      if (t.ship != 0 && traders_.size() > 1 && draw_.Percent(8)) {
        const Trader& by = draw_.Pick(traders_);
        // A trader who draws himself is left without a limpet, so somewhat fewer than 8 in 100
        // ships carry one.
        if (by.record != t.record)
          u_.ships[static_cast<std::size_t>(t.ship)].LimpetOwner =
              static_cast<std::int16_t>(by.record);
      }
  }

  // Fills a ship record from its class entry. Capacities are copied or used as the upper limit of
  // a draw, and the + 1 in those draws lets a ship have the full maximum. The table is indexed by
  // the class number itself, so shipClass must be a valid index.
  void MakeShip(host::ShipRecord& ship, int shipClass, int owner, int sector) {
    const host::ShipClassEntry& c = host::ShipClassTable()[static_cast<std::size_t>(shipClass)];
    ship.Name.Set("The " + std::string(draw_.Pick(kAdjectives)) + " " +
                  std::string(draw_.Pick(kNouns)));
    ship.Registered.Set(host::DateStamp(static_cast<std::int16_t>(Day())) + " " + TimeOfDay(draw_));
    if (draw_.Percent(50)) ship.Password.Set(draw_.Letters(draw_.Between(4, 8)));
    ship.InUse = 1;
    ship.Shields = draw_(c.MaxShields + 1);
    ship.Fighters = draw_(c.MaxFighters + 1);
    ship.Holds = c.MaxHolds;
    ship.U98 = c.MaxHolds;
    ship.Sector = static_cast<std::int16_t>(sector);
    ship.Owner = static_cast<std::int16_t>(owner);
    ship.ShipClass = static_cast<std::uint8_t>(shipClass);
    ship.U113 = 6;
    ship.U114 = c.C17;
    ship.U115 = 5;
    ship.Cloak = draw_.Percent(10) ? 1 : 0;
    ship.Scanner = c.C16 != 0 ? host::kHolographicScanner
                              : static_cast<std::uint8_t>(draw_(2));  // none or density
    ship.U118 = static_cast<std::uint8_t>(c.C14 & 0xFF);
    // The mask keeps the class limit within 0 to 255, so the drawn count fits the one-byte field.
    ship.ArmidMines = static_cast<std::uint8_t>(draw_((c.MaxArmidMines & 0xFF) + 1));
    ship.U120 = 10;
    ship.Kills = static_cast<std::int16_t>(draw_(15));
    ship.U129 = c.C12;
    ship.PhotonMissiles = c.C19;
    ship.U132 = 5;
    ship.Corbomite = static_cast<std::int16_t>(draw_(1001));
    ship.MineDisruptors = static_cast<std::int16_t>(draw_(6));
    ship.U139 = 1;
    ship.U140 = c.C18;
  }

  void Corporations() {
    // Sized before the early return, so the file has its full number of records even in a game
    // without corporations.
    u_.corps.resize(kCorpRecords + 1);
    if (o_.corps == 0) return;
    const auto numbers = draw_.Subset(kCorpRecords, o_.corps);
    // These are indexes into traders_, not user record numbers. Everything before next has been
    // handed out, which keeps a trader from joining two corporations.
    std::vector<std::size_t> free(traders_.size());
    std::iota(free.begin(), free.end(), std::size_t{0});
    draw_.Shuffle(free);
    std::set<std::string> used;
    std::size_t next = 0;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      const int c = numbers[k];
      // Every corporation has a chief executive; the others take members while traders last.
      const int wanted = draw_.Between(std::min(2, o_.maxCorpMembers), o_.maxCorpMembers);
      // One trader is held back for each corporation still to come. With 4 traders and 3
      // corporations the first may take 2, as 4 and 3 exceed the 2 held back, and the others get 1
      // each. As there are never more corporations than traders, members is not empty when its
      // front becomes the chief executive.
      const std::size_t leftForOthers = numbers.size() - k - 1;
      std::vector<std::size_t> members;
      for (int m = 0; m < wanted && free.size() - next > leftForOthers; ++m)
        members.push_back(free[next++]);
      auto& corp = u_.corps[static_cast<std::size_t>(c)];
      std::string name;
      // There are 2048 possible names for at most 50 corporations, so drawing again on a repeat
      // soon finds a free one.
      do {
        name = "The " + std::string(draw_.Pick(kAdjectives)) + " " +
               std::string(draw_.Pick(kNouns)) + " " + std::string(draw_.Pick(kCorpKinds));
      } while (!used.insert(name).second);
      corp.Name.Set(name);
      corp.CeoName.Set(traders_[members.front()].name);
      corp.Created.Set(host::DateStamp(static_cast<std::int16_t>(Day())));
      corp.Password.Set(draw_.Letters(draw_.Between(4, 8)));
      for (std::size_t m : members) {
        u_.users[static_cast<std::size_t>(traders_[m].record)].Corp = static_cast<std::uint8_t>(c);
        corpOf_[traders_[m].record] = c;
      }
      corpNumbers_.push_back(c);
    }
  }

  // An owner code for something a player put down: mostly its trader, sometimes his
  // corporation.
  std::int16_t PlayerOwner(const Trader& t) {
    // corpOf_ is keyed by user record number. A trader without a corporation signs for himself,
    // and then no percentage is drawn.
    const auto c = corpOf_.find(t.record);
    if (c != corpOf_.end() && draw_.Percent(40)) return host::CorpOwnerCode(c->second);
    return static_cast<std::int16_t>(t.record);
  }

  // Decides where planets may stand: outside the core, not at a special port and not in a nebula
  // the map keeps free. A sector in no nebula passes the last test.
  bool PlanetAllowed(int s) const {
    if (s <= kCoreSectors || u_.map.IsSpecialPort(s)) return false;
    const int n = u_.map.nebulaOf[static_cast<std::size_t>(s)];
    return n < 0 || !u_.map.nebulae[static_cast<std::size_t>(n)].keptFree;
  }

  void Planets() {
    u_.planets.resize(static_cast<std::size_t>(o_.planets) + 1);
    std::vector<int> perSector(static_cast<std::size_t>(o_.sectors) + 1, 0);
    std::vector<int> allowed;
    for (int s = 1; s <= o_.sectors; ++s)
      if (PlanetAllowed(s)) allowed.push_back(s);
    std::vector<int> sectors;
    // One planet in each nebula that is not kept free, so the installer has some to refuse.
    for (const NebulaPlan& plan : u_.map.nebulae) {
      // The nebula planets count towards planetsInUse, so with few planets asked for the later
      // nebulae go without.
      if (plan.keptFree || static_cast<int>(sectors.size()) >= o_.planetsInUse) continue;
      std::vector<int> inside;
      for (int s : plan.sectors)
        if (PlanetAllowed(s)) inside.push_back(s);
      if (inside.empty()) continue;
      const int s = draw_.Pick(inside);
      sectors.push_back(s);
      ++perSector[static_cast<std::size_t>(s)];
    }
    while (static_cast<int>(sectors.size()) < o_.planetsInUse) {
      int s = draw_.Pick(allowed);
      // When the drawn sector is full, the list of allowed sectors is walked from its start to the
      // first one with room. The walk ends only if there is such a sector, which rests on the
      // limit ResolveOptions sets for planetsInUse.
      for (std::size_t k = 0; perSector[static_cast<std::size_t>(s)] >= o_.maxPlanetsPerSector; ++k)
        s = allowed[k % allowed.size()];
      sectors.push_back(s);
      ++perSector[static_cast<std::size_t>(s)];
    }
    // The record numbers are ascending and paired with sectors by position, so the planets placed
    // in nebulae get the lowest numbers in use.
    const auto numbers = draw_.Subset(o_.planets, o_.planetsInUse);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      auto& p = u_.planets[static_cast<std::size_t>(numbers[i])];
      // Types and citadel levels in turn, so every type meets every level.
      const int type = static_cast<int>(i % host::kPlanetTypeCount);
      // The level rises by one after each full round of types and starts again at 0 after the
      // highest. The first kPlanetTypeCount planets are therefore all level 0, and the next round
      // is level 1.
      const int level =
          static_cast<int>((i / host::kPlanetTypeCount) % (host::kMaxCitadelLevel + 1));
      MakePlanet(p, type, level, sectors[i]);
    }
  }

  void MakePlanet(host::PlanetRecord& p, int type, int level, int sector) {
    std::string name = std::string(draw_.Pick(kSyllables)) + std::string(draw_.Pick(kSyllables));
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    p.Name.Set(name + std::string(draw_.Pick(kPlanetSuffixes)));
    if (!traders_.empty()) {
      const Trader& creator = draw_.Pick(traders_);
      p.CreatorName.Set(creator.name);
      const int roll = draw_(100);
      // Of 100 rolls, 0 to 54 give the planet to its creator, 55 to 84 to a random corporation,
      // and the rest to nobody. Without corporations the middle range falls through as well, so 45
      // in 100 are abandoned instead of 15.
      if (roll < 55) {
        p.Owner = static_cast<std::int16_t>(creator.record);
      } else if (roll < 85 && !corpNumbers_.empty()) {
        p.Owner = host::CorpOwnerCode(draw_.Pick(corpNumbers_));
      }  // else abandoned: nobody's
    } else {
      p.CreatorName.Set("Unknown");
    }
    p.CreatedDay = static_cast<std::int16_t>(Day());
    // Drawn from the creation day onwards, so a planet is never updated before it was made.
    p.UpdatedDay = static_cast<std::int16_t>(draw_.Between(p.CreatedDay, today_));
    p.OreColonists = draw_(4000);
    p.OrgColonists = draw_(4000);
    p.EquipColonists = draw_(4000);
    p.FuelOre = draw_(20000);
    p.Organics = draw_(20000);
    p.Equipment = draw_(20000);
    p.PlanetType = static_cast<std::uint8_t>(type);
    p.Fighters = draw_(5000);
    p.CitadelLevel = static_cast<std::uint8_t>(level);
    p.Sector = static_cast<std::int16_t>(sector);
    p.InUse = 1;
    // Each feature is filled in only from a certain citadel level on; below it the field is left
    // as constructed. A new feature should be tied to the level in the same way, so the records
    // stay consistent.
    if (level >= 3) p.MilitaryReaction = static_cast<std::uint8_t>(draw_(101));
    if (level >= 4 && draw_.Percent(70)) {
      p.QCannonAtmosphere = static_cast<std::uint8_t>(draw_.Between(5, 100));
      p.QCannonSector = static_cast<std::uint8_t>(draw_.Between(5, 100));
    }
    if (level >= 6) p.Shields = static_cast<std::int16_t>(draw_.Between(1, 1000));
    if (level >= 2) p.CitadelCredits = static_cast<double>(draw_(1000000));
    if (level >= 1 && level <= 6 && draw_.Percent(25)) {
      // A quarter of the planets at these levels are given days left to wait. The number is at
      // least 1 and at most the days listed for this type and level, and it is skipped when there
      // is no such entry.
      const auto need = host::CitadelRequirementAt(type, level);
      if (need) p.CitadelDaysLeft = static_cast<std::int16_t>(draw_.Between(1, need->Days));
    }
    p.Interdictor = level == host::kMaxCitadelLevel ? 1 : 0;
  }

  // Fighters and mines of players, beacons and navigation hazards, outside sectors 1 to 10
  // and the special port sectors.
  void Defences() {
    for (int s = kCoreSectors + 1; s <= o_.sectors; ++s) {
      if (u_.map.IsSpecialPort(s)) continue;
      auto& rec = u_.sectors[static_cast<std::size_t>(s)];
      // The test for traders comes first because an owner must be picked, and Pick cannot work on
      // an empty list. Beacons and hazards below have no owner and appear in a game without
      // traders too.
      if (!traders_.empty() && draw_.Percent(6)) {
        rec.Fighters = draw_.Between(1, 5000);
        rec.FighterOwner = PlayerOwner(draw_.Pick(traders_));
        rec.FighterMode = static_cast<std::uint8_t>(draw_(host::kFighterModeCount));
      }
      if (!traders_.empty() && draw_.Percent(3)) {
        // At least one armid mine is laid, while the limpet count may be 0, so a mined sector has
        // mines for its owner code to refer to.
        rec.ArmidMines = static_cast<std::uint8_t>(draw_.Between(1, 250));
        rec.LimpetMines = static_cast<std::uint8_t>(draw_(50));
        // A non-zero fighter owner means fighters were placed in this sector just above. Half the
        // time the mines then share that owner; otherwise an owner is drawn independently, and may
        // differ.
        rec.MineOwner = rec.FighterOwner != 0 && draw_.Percent(50)
                            ? rec.FighterOwner
                            : PlayerOwner(draw_.Pick(traders_));
      }
      if (draw_.Percent(2)) rec.Beacon.Set(draw_.Pick(kBeacons));
      if (draw_.Percent(2)) rec.NavHazard = static_cast<std::uint8_t>(draw_.Between(1, 40));
    }
  }

  // Starts with its own colour code, so it can follow text in any colour.
  std::string Stamp(std::string_view time, std::string_view date) {
    return std::string(kGreen) + " at " + std::string(kYellow) + std::string(time) +
           std::string(kGreen) + " on " + std::string(kYellow) + std::string(date);
  }

  void Messages() {
    // Record 0 is not a message to a player but the header, dated on the start day. The vector
    // therefore ends up with one record more than the number of messages asked for.
    host::MessageRecord header;
    header.ToUser = 1;
    header.Time.Set(TimeOfDay(draw_));
    header.Date.Set(host::DateStamp(static_cast<std::int16_t>(startDay_)));
    u_.messages.push_back(header);
    for (int i = 0; i < o_.messages; ++i) {
      host::MessageRecord m;
      // A read and deleted message leaves its record free (all zero) for the next one.
      if (draw_.Percent(10)) {
        // A free record still counts as one of the messages asked for, so the file length does not
        // depend on these draws.
        u_.messages.push_back(m);
        continue;
      }
      // Both picks need at least one trader, which ResolveOptions makes sure of by refusing
      // messages without traders. They are independent, so sender and receiver can be the same.
      const Trader& to = draw_.Pick(traders_);
      const Trader& from = draw_.Pick(traders_);
      // Drawn once and used both in the text and in the record's fields, so the two agree.
      const std::string time = TimeOfDay(draw_);
      const std::string date = host::DateStamp(static_cast<std::int16_t>(Day()));
      std::string text;
      switch (draw_(3)) {
        case 0:
          // Only this kind of message sets a sender. The two reports below name the other trader
          // in the text and leave FromUser as constructed.
          m.FromUser = static_cast<std::int16_t>(from.record);
          text = std::string(kLightCyan) + from.name + std::string(kGreen) +
                 " says: meet me in sector " + std::string(kYellow) +
                 std::to_string(draw_.Between(1, o_.sectors));
          break;
        case 1:
          text = std::string(kGreen) + "Your fighters in sector " + std::string(kYellow) +
                 std::to_string(draw_.Between(1, o_.sectors)) + std::string(kGreen) +
                 " were attacked by " + std::string(kLightCyan) + from.name + Stamp(time, date);
          break;
        default:
          text = std::string(kLightCyan) + from.name + std::string(kBlinkLightRed) + " DESTROYED " +
                 std::string(kYellow) + std::to_string(draw_.Between(1, 500)) +
                 std::string(kGreen) + " of your fighters" + Stamp(time, date);
          break;
      }
      m.Text.Set(text);
      m.ToUser = static_cast<std::int16_t>(to.record);
      m.Time.Set(time);
      m.Date.Set(date);
      u_.messages.push_back(m);
    }
  }

  void Journal() {
    for (int i = 0; i < o_.journal; ++i) {
      host::JournalRecord j;
      // Picked before the kind of entry is known, so the port trade entry uses up this draw
      // without showing the name.
      const std::string who =
          traders_.empty() ? std::string("A stranger") : draw_.Pick(traders_).name;
      std::string text;
      switch (draw_(4)) {
        case 0:
          text = std::string(kLightCyan) + who + std::string(kGreen) + " was " +
                 std::string(kBlinkLightRed) + "DESTROYED" + std::string(kGreen) + " in sector " +
                 std::string(kYellow) + std::to_string(draw_.Between(1, o_.sectors));
          break;
        case 1:
          text = std::string(kLightCyan) + who + std::string(kGreen) + " founded the planet " +
                 std::string(kMagenta) + std::string(draw_.Pick(kSyllables)) + "ara";
          break;
        case 2:
          // The escape ends at the space that follows it; a hexadecimal digit in that place would
          // be read as part of the escape.
          text = std::string(kLightRed) + "\xAF " + std::string(kGreen) + "Port trade is up " +
                 std::string(kYellow) + std::to_string(draw_.Between(1, 40)) + "%" +
                 std::string(kGreen) + " today";
          break;
        default:
          text = std::string(kLightCyan) + who + std::string(kGreen) + " joined a corporation";
          break;
      }
      j.Text.Set(text);
      j.Time.Set(TimeOfDay(draw_));
      j.Date.Set(host::DateStamp(static_cast<std::int16_t>(Day())));
      u_.journal.push_back(j);
    }
  }

  const GeneratorOptions& o_;
  Draw draw_;
  platform::Random& random_;
  Universe u_;
  int startDay_ = 0;
  int today_ = 0;
  std::set<std::string> names_;
  // Complete once the first loop of Traders is done and not changed afterwards, so references from
  // Pick and the indexes kept by Corporations stay valid.
  std::vector<Trader> traders_;
  std::map<int, int> corpOf_;
  // The corporation numbers in use, in ascending order, for picking a planet's owner. Empty when
  // the game has no corporations.
  std::vector<int> corpNumbers_;
};

template <typename R>
void AppendRecords(std::vector<std::uint8_t>& out, const std::vector<R>& records) {
  const std::size_t at = out.size();
  // Grown once for all records, after which each one encodes itself into its own slot of R::kSize
  // bytes. Record i starts i * R::kSize bytes after the old end, so in a file a record is found by
  // its number alone.
  out.resize(at + records.size() * R::kSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    records[i].Encode(std::span<std::uint8_t, R::kSize>(out.data() + at + i * R::kSize, R::kSize));
}

template <typename R>
std::optional<std::string> WriteFile(const std::filesystem::path& dir, std::string_view name,
                                     const std::vector<R>& records) {
  std::vector<std::uint8_t> bytes;
  AppendRecords(bytes, records);
  const auto path = dir / std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  // Closing here flushes the buffer while the result can still be checked. Left to the destructor,
  // a write that fails at the flush, as on a full disk, would go unnoticed.
  if (out) out.close();
  if (!out) return "cannot write " + path.string() + ": " + std::strerror(errno);
  return std::nullopt;
}

}  // namespace

// Works from top to bottom, as later defaults and limits build on values settled earlier. 1000
// sectors give 200 users, 60 traders, 250 ships, 300 planets, 553 ports, 500 port sectors, 10
// corporations and 120 messages. It stops at the first value out of range, with the options before
// it already filled in.
std::optional<std::string> ResolveOptions(GeneratorOptions& o) {
  if (o.sectors < kMinSectors || o.sectors > kMaxSectors)
    return Range("--sectors", kMinSectors, kMaxSectors);
  const int n = o.sectors;
  // Any negative value counts as not set, which is why many of the checks below test only the
  // upper limit.
  auto pick = [](int& v, int dflt) {
    if (v < 0) v = dflt;
  };
  pick(o.nebulae, DefaultNebulaCount(n));
  if (o.nebulae > static_cast<int>(empire::kNebulaCount))
    return Range("--nebulae", 0, static_cast<int>(empire::kNebulaCount));
  pick(o.users, std::clamp(n / 5, 20, 2000));
  if (o.users < 1 || o.users > 32767) return Range("--users", 1, 32767);
  pick(o.traders, o.users * 3 / 10);
  if (o.traders > o.users) return Range("--traders", 0, o.users);
  pick(o.ships, std::min(32767, o.users + o.users / 4));
  // Every trader may turn out to have a ship, so there must be at least as many ship records as
  // traders, and one even when there are none. The upper limit keeps the numbers within the 16-bit
  // fields.
  if (o.ships < std::max(1, o.traders) || o.ships > 32767)
    return Range("--ships", std::max(1, o.traders), 32767);
  pick(o.planets, std::clamp(n * 3 / 10, 20, 4000));
  if (o.planets < 1 || o.planets > 32767) return Range("--planets", 1, 32767);
  if (o.maxPlanetsPerSector < 1 || o.maxPlanetsPerSector > 255)
    return Range("--max-planets-per-sector", 1, 255);
  // Kept-free nebulae take at most two fifths of the sectors outside the core and the special
  // ports; half of those sectors is a safe room for planets.
  const int planetRoom = std::min(o.planets, (n - kCoreSectors - 3) / 2 * o.maxPlanetsPerSector);
  pick(o.planetsInUse, std::min(o.planets / 2, planetRoom));
  if (o.planetsInUse > planetRoom) return Range("--planets-used", 0, planetRoom);
  pick(o.ports, std::min(32767, n * 11 / 20 + 3));
  if (o.ports < 3 || o.ports > 32767) return Range("--ports", 3, 32767);
  pick(o.portSectors, std::min(std::max(3, n / 2), o.ports));
  if (o.portSectors < 3 || o.portSectors > std::min(o.ports, n))
    return Range("--port-sectors", 3, std::min(o.ports, n));
  if (o.maxCorpMembers < 1 || o.maxCorpMembers > 255) return Range("--max-corp-members", 1, 255);
  // The lower bound gives a small game one corporation: 4 traders divided by 6 is 0, raised to 1.
  // Without traders it stays 0, since a corporation needs a chief executive.
  pick(o.corps, std::clamp(o.traders / 6, o.traders > 0 ? 1 : 0, 40));
  if (o.corps > std::min(kCorpRecords, o.traders))
    return Range("--corps", 0, std::min(kCorpRecords, o.traders));
  pick(o.messages, o.traders > 0 ? std::min(20000, o.traders * 2) : 0);
  if (o.messages > 0 && o.traders == 0) return std::string("--messages needs traders");
  // One less than the other limits because the header is added, which brings the file to at most
  // 32767 records.
  if (o.messages > 32766) return Range("--messages", 0, 32766);
  pick(o.journal, 30);
  if (o.journal > 100000) return Range("--journal", 0, 100000);
  if (o.dailyTurns < 1 || o.dailyTurns > 32767) return Range("--daily-turns", 1, 32767);
  if (o.daysOutWhenKilled < 0 || o.daysOutWhenKilled > 365) return Range("--days-out", 0, 365);
  return std::nullopt;
}

Universe GenerateUniverse(const GeneratorOptions& options, platform::Random& random) {
  return Generator(options, random).Run();
}

std::optional<std::string> WriteUniverse(const std::filesystem::path& dir, const Universe& u) {
  std::error_code ec;
  // Makes missing parent directories too, and an existing directory is not an error. The error
  // code overload reports failure as text here instead of throwing.
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot create " + dir.string() + ": " + ec.message();
  std::optional<std::string> error;
  auto write = [&](std::string_view name, const auto& records) {
    // After the first failure the remaining files are skipped and that first error is the one
    // returned. Files written before it stay in place, so a failed call can leave an incomplete
    // set.
    if (!error) error = WriteFile(dir, name, records);
  };
  // The single configuration record is wrapped in a vector so that it goes through the same path
  // as the others.
  write("TWCFIG.DAT", std::vector<host::GameConfigRecord>{u.config});
  write("TWUSER.DAT", u.users);
  write("TWSHIP.DAT", u.ships);
  write("TWSECT.DAT", u.sectors);
  write("TWPLAN.DAT", u.planets);
  write("TWPORT.DAT", u.ports);
  write("TWCORP.DAT", u.corps);
  write("TWSMF.DAT", u.messages);
  write("TWOPENG.DAT", u.journal);
  return error;
}

}  // namespace tools
