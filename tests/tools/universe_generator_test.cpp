/*
 * Generates whole universes from fixed seeds and checks them as data: file sizes, repeatable
 * bytes, agreement between records, and room for the empire's installer. Resolved fills in the
 * options that depend on the sector count, Make turns them and a seed into a Universe, and most
 * tests look at that structure in memory, while two write it out and read the bytes back. The
 * parameterized suites repeat their checks for several sizes and seeds. Record numbers start at 1
 * in most lists, so record 0 is a blank slot and sizes are one more than the counts.
 */
#include "tools/universe_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <span>

#include "empire/nebula_table.h"
#include "host/record_helpers.h"
#include "host/tables.h"
#include "lanes.h"
#include "support/temp_dir.h"
#include "support/universe.h"

namespace tools {
namespace {

using fixture::ReadBytes;
using fixture::TempDir;

// ResolveOptions works in place, so the result also holds the counts that were not set, such as
// users and ships. EXPECT is used because the ASSERT macros cannot stand in a function that
// returns a value; after a failure the options are still returned.
GeneratorOptions Resolved(int sectors) {
  GeneratorOptions o;
  o.sectors = sectors;
  EXPECT_EQ(ResolveOptions(o), std::nullopt);
  return o;
}

// A new random source for each call makes the result depend on the options and the seed alone, not
// on earlier calls.
Universe Make(const GeneratorOptions& o, std::uint64_t seed) {
  platform::Random random(seed);
  return GenerateUniverse(o, random);
}

// Checks the encoded form, that is, the bytes a file would hold, so a field needs no check of its
// own. R has to offer kSize and Encode.
template <typename R>
bool AllZero(const R& r) {
  std::array<std::uint8_t, R::kSize> bytes{};
  r.Encode(bytes);
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

TEST(Generator, FileSizesMatchTheCountsInTheConfiguration) {
  TempDir dir;
  const GeneratorOptions o = Resolved(1000);
  ASSERT_EQ(WriteUniverse(dir.Path(), Make(o, 3)), std::nullopt);
  // The counts are read back from the written file, so the sizes below are held against what a
  // reader of the files would see.
  const auto cfgBytes = ReadBytes(dir.Path() / "TWCFIG.DAT");
  ASSERT_EQ(cfgBytes.size(), host::GameConfigRecord::kSize);
  const auto cfg = fixture::RecordAt<host::GameConfigRecord>(cfgBytes, 0);
  EXPECT_EQ(cfg.Sectors, 1000);
  EXPECT_EQ(cfg.Users, o.users);
  EXPECT_EQ(cfg.Ships, o.ships);
  EXPECT_EQ(cfg.Planets, o.planets);
  EXPECT_EQ(cfg.Ports, o.ports);
  // Most files have one record more than their count: 1000 sectors give 1001 records. Corporations
  // have a fixed 51, slot 0 and numbers 1 to 50; messages have a header in front; the journal has
  // no extra record.
  const struct {
    const char* file;
    std::size_t records;
    std::size_t size;
  } files[] = {
      {"TWUSER.DAT", std::size_t(cfg.Users) + 1, host::UserRecord::kSize},
      {"TWSHIP.DAT", std::size_t(cfg.Ships) + 1, host::ShipRecord::kSize},
      {"TWSECT.DAT", std::size_t(cfg.Sectors) + 1, host::SectorRecord::kSize},
      {"TWPLAN.DAT", std::size_t(cfg.Planets) + 1, host::PlanetRecord::kSize},
      {"TWPORT.DAT", std::size_t(cfg.Ports) + 1, host::PortRecord::kSize},
      {"TWCORP.DAT", 51, host::CorpRecord::kSize},
      {"TWSMF.DAT", std::size_t(o.messages) + 1, host::MessageRecord::kSize},
      {"TWOPENG.DAT", std::size_t(o.journal), host::JournalRecord::kSize},
  };
  for (const auto& f : files)
    EXPECT_EQ(ReadBytes(dir.Path() / f.file).size(), f.records * f.size) << f.file;
}

TEST(Generator, SameOptionsAndSeedGiveTheSameBytes) {
  TempDir dir;
  GeneratorOptions o = Resolved(1000);
  // The subdirectories are not created here, so WriteUniverse has to make them.
  ASSERT_EQ(WriteUniverse(dir.Path() / "a", Make(o, 42)), std::nullopt);
  ASSERT_EQ(WriteUniverse(dir.Path() / "b", Make(o, 42)), std::nullopt);
  ASSERT_EQ(WriteUniverse(dir.Path() / "c", Make(o, 43)), std::nullopt);
  for (const char* f : {"TWCFIG.DAT", "TWUSER.DAT", "TWSHIP.DAT", "TWSECT.DAT", "TWPLAN.DAT",
                        "TWPORT.DAT", "TWCORP.DAT", "TWSMF.DAT", "TWOPENG.DAT"}) {
    const auto a = ReadBytes(dir.Path() / "a" / f);
    // Without this check two empty results would pass as equal.
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_EQ(a, ReadBytes(dir.Path() / "b" / f)) << f;
  }
  EXPECT_NE(ReadBytes(dir.Path() / "a" / "TWSECT.DAT"), ReadBytes(dir.Path() / "c" / "TWSECT.DAT"));
}

// The pair is the sector count and the seed.
class Consistency : public ::testing::TestWithParam<std::pair<int, std::uint64_t>> {};

// The order matters: the corporations in use are collected first, because validOwner looks them up
// for ships, planets, fighters and mines. The members found among the traders are then compared
// with the corporations. ASSERT guards those values that are used as an index right afterwards.
TEST_P(Consistency, RecordsAgreeWithEachOtherAndStayInRange) {
  const auto [sectors, seed] = GetParam();
  const GeneratorOptions o = Resolved(sectors);
  const Universe u = Make(o, seed);
  const auto& cfg = u.config;
  EXPECT_GT(cfg.Today, cfg.StartDay);
  EXPECT_EQ(cfg.DailyTurns, o.dailyTurns);
  EXPECT_EQ(cfg.MaxCorpMembers, o.maxCorpMembers);
  EXPECT_EQ(cfg.MaxPlanetsPerSector, o.maxPlanetsPerSector);
  EXPECT_EQ(cfg.DaysOutWhenKilled, o.daysOutWhenKilled);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(cfg.SpecialPortSectors[std::size_t(i)], u.map.specialPorts[std::size_t(i)]);
  // Record numbers begin at 1, and 0 in a reference means none, so slot 0 must stay blank.
  EXPECT_TRUE(AllZero(u.users[0]) && AllZero(u.ships[0]) && AllZero(u.sectors[0]) &&
              AllZero(u.planets[0]) && AllZero(u.ports[0]) && AllZero(u.corps[0]));

  // Corporations.
  std::set<int> corps;
  for (int c = 1; c <= 50; ++c) {
    const auto& rec = u.corps[std::size_t(c)];
    if (host::CorpInUse(rec)) {
      corps.insert(c);
      EXPECT_EQ(rec.Created.Get().size(), 8u);
    } else {
      // A free record must be blank throughout, not just marked as free.
      EXPECT_TRUE(AllZero(rec)) << "corp " << c;
    }
  }
  EXPECT_EQ(static_cast<int>(corps.size()), o.corps);
  // One signed number names three kinds of owner: 0 is nobody, a positive number a trader, a
  // negative one a corporation. The trader number is compared with the count before it is used as
  // an index. A negative number that maps to no corporation, or to one not in use, is refused.
  auto validOwner = [&](std::int16_t owner, bool nobodyAllowed) {
    if (owner == 0) return nobodyAllowed;
    if (owner > 0) return owner <= cfg.Users && host::TraderInUse(u.users[std::size_t(owner)]);
    const auto c = host::CorpOfOwner(owner);
    return c && corps.count(*c) > 0;
  };

  // Traders and their ships.
  int traders = 0, ships = 0;
  std::set<int> classes;
  std::map<int, std::vector<std::string>> members;
  for (int n = 1; n <= cfg.Users; ++n) {
    const auto& user = u.users[std::size_t(n)];
    if (!host::TraderInUse(user)) {
      EXPECT_TRUE(AllZero(user)) << "user " << n;
      continue;
    }
    ++traders;
    // The turn reset finds the empire's traders by this text in the login name, so an ordinary
    // trader must not have it.
    EXPECT_EQ(user.LoginName.Get().find("GRAXIAN"), std::string::npos);
    if (user.Corp != 0) {
      EXPECT_TRUE(corps.count(user.Corp)) << "user " << n;
      // Names are collected, not numbers, because a corporation stores its chief executive by
      // name.
      members[user.Corp].push_back(user.Name.Get());
    }
    // Ship 0 marks a destroyed trader: no sector, and a last day still ahead of today. The checks
    // on the ship would make no sense here, so the loop goes on.
    if (user.Ship == 0) {
      EXPECT_EQ(user.Sector, 0) << "a destroyed trader is out of space";
      EXPECT_GT(user.LastOnDay, cfg.Today);
      continue;
    }
    ASSERT_GE(user.Ship, 1);
    ASSERT_LE(user.Ship, cfg.Ships);
    const auto& ship = u.ships[std::size_t(user.Ship)];
    EXPECT_TRUE(host::ShipInUse(ship)) << "user " << n;
    // The place is stored twice, in the trader and in the ship, and so is the link between them:
    // the trader names the ship and the ship its owner. Both pairs must agree.
    EXPECT_EQ(ship.Sector, user.Sector);
    EXPECT_GE(user.Sector, 1);
    EXPECT_LE(user.Sector, sectors);
    EXPECT_EQ(ship.Owner, n);
    EXPECT_TRUE(host::IsExplored(user.Sector, user, sectors));
    EXPECT_GE(ship.ShipClass, 1);
    EXPECT_LE(ship.ShipClass, 19);
    classes.insert(ship.ShipClass);
    // The limits depend on the class, so the range check on ShipClass comes first.
    const auto& entry = host::ShipClassTable()[ship.ShipClass];
    EXPECT_LE(ship.Fighters, entry.MaxFighters);
    EXPECT_LE(ship.Shields, entry.MaxShields);
    EXPECT_LE(ship.Scanner, 2);
    EXPECT_TRUE(validOwner(ship.LimpetOwner, true));
  }
  // Destroyed traders count too, since they still occupy a record.
  EXPECT_EQ(traders, o.traders);
  for (int n = 1; n <= cfg.Ships; ++n) {
    const auto& ship = u.ships[std::size_t(n)];
    if (host::ShipInUse(ship))
      ++ships;
    else {
      EXPECT_TRUE(AllZero(ship)) << "ship " << n;
    }
  }
  // Destroyed traders have no ship, so there may be fewer ships than traders. The next check asks
  // for at least 80 percent in whole numbers: 40 traders need 32 ships.
  EXPECT_LE(ships, traders);
  EXPECT_GE(ships * 10, traders * 8) << "most traders are in space";
  // With fewer than 19 ships not all classes can occur.
  if (ships >= 19) {
    EXPECT_EQ(classes.size(), 19u) << "every class 1 to 19 occurs";
  }
  for (int c : corps) {
    // A corporation without members gets an empty list from this access, which the size check then
    // reports.
    const auto& list = members[c];
    EXPECT_GE(list.size(), 1u);
    EXPECT_LE(list.size(), std::size_t(cfg.MaxCorpMembers));
    EXPECT_NE(std::find(list.begin(), list.end(), u.corps[std::size_t(c)].CeoName.Get()),
              list.end())
        << "the chief executive is a member";
  }

  // Planets.
  std::vector<int> perSector(std::size_t(sectors) + 1, 0);
  std::set<std::pair<int, int>> typeLevels;
  int planets = 0, cannons = 0;
  for (int n = 1; n <= cfg.Planets; ++n) {
    const auto& p = u.planets[std::size_t(n)];
    if (!host::PlanetInUse(p)) {
      EXPECT_TRUE(AllZero(p)) << "planet " << n;
      continue;
    }
    ++planets;
    // No planet may lie in sectors 1 to 10.
    ASSERT_GE(p.Sector, 11);
    ASSERT_LE(p.Sector, sectors);
    EXPECT_FALSE(u.map.IsSpecialPort(p.Sector));
    // A negative index means that the sector lies in no nebula. A nebula kept free must have no
    // planets, or the installer could not use it.
    const int nebula = u.map.nebulaOf[std::size_t(p.Sector)];
    if (nebula >= 0) {
      EXPECT_FALSE(u.map.nebulae[std::size_t(nebula)].keptFree);
    }
    ++perSector[std::size_t(p.Sector)];
    EXPECT_LE(p.PlanetType, 6);
    EXPECT_LE(p.CitadelLevel, 7);
    typeLevels.insert({p.PlanetType, p.CitadelLevel});
    // The interdictor is present at level 7 and at no other level.
    EXPECT_EQ(p.Interdictor, p.CitadelLevel == 7 ? 1 : 0);
    EXPECT_LE(p.QCannonSector, 100);
    EXPECT_LE(p.QCannonAtmosphere, 100);
    EXPECT_LE(p.MilitaryReaction, 100);
    cannons += p.QCannonSector > 0;
    // The days must run in order: created, updated, today.
    EXPECT_LE(p.CreatedDay, p.UpdatedDay);
    EXPECT_LE(p.UpdatedDay, cfg.Today);
    EXPECT_TRUE(validOwner(p.Owner, true)) << "planet " << n;
  }
  EXPECT_EQ(planets, o.planetsInUse);
  EXPECT_LE(*std::max_element(perSector.begin(), perSector.end()), cfg.MaxPlanetsPerSector);
  // Seven types, 0 to 6, with eight levels, 0 to 7, make 56 pairs, so fewer planets cannot cover
  // them all.
  if (planets >= 56) {
    EXPECT_EQ(typeLevels.size(), 56u) << "every type with every citadel level";
  }
  if (planets >= 56) {
    EXPECT_GT(cannons, 0);
  }

  // Sectors and ports.
  int portSectors = 0, beacons = 0, fighters = 0, mines = 0;
  std::set<int> portsUsed;
  for (int s = 1; s <= sectors; ++s) {
    const auto& rec = u.sectors[std::size_t(s)];
    // The sector record must repeat the warps of the map it was built from; the nebula name is
    // likewise looked up through the map.
    EXPECT_EQ(rec.Warps, u.map.warps[std::size_t(s)]);
    const int nebula = u.map.nebulaOf[std::size_t(s)];
    if (nebula < 0) {
      EXPECT_TRUE(rec.Nebula.Empty());
    } else
      EXPECT_EQ(rec.Nebula.Get(),
                empire::kNebulaNames[u.map.nebulae[std::size_t(nebula)].nameIndex]);
    if (rec.Port != 0) {
      ++portSectors;
      ASSERT_GE(rec.Port, 1);
      ASSERT_LE(rec.Port, static_cast<int>(cfg.Ports));
      EXPECT_TRUE(host::PortActive(u.ports[std::size_t(rec.Port)]));
      // insert reports false when the port was seen before, that is, when two sectors claim it.
      EXPECT_TRUE(portsUsed.insert(rec.Port).second) << "one sector per port";
    }
    if (u.map.IsSpecialPort(s)) {
      EXPECT_NE(rec.Port, 0);
    }
    beacons += !rec.Beacon.Empty();
    // Nobody is not accepted as owner once there are fighters; the same holds for mines, whose two
    // kinds share one owner field.
    if (rec.Fighters > 0) {
      ++fighters;
      EXPECT_TRUE(validOwner(rec.FighterOwner, false)) << "sector " << s;
      EXPECT_LE(rec.FighterMode, 2);
    }
    if (rec.ArmidMines + rec.LimpetMines > 0) {
      ++mines;
      EXPECT_TRUE(validOwner(rec.MineOwner, false)) << "sector " << s;
    }
    EXPECT_LE(rec.NavHazard, 100);
  }
  EXPECT_EQ(portSectors, o.portSectors);
  // A port that no sector refers to must be a blank record.
  for (int n = 1; n <= static_cast<int>(cfg.Ports); ++n)
    if (!portsUsed.count(n)) {
      EXPECT_TRUE(AllZero(u.ports[std::size_t(n)])) << "port " << n;
    }
  // Small universes may have none of these, so their presence is asked for from 1000 sectors on.
  if (sectors >= 1000) {
    EXPECT_GT(beacons, 0);
    EXPECT_GT(fighters, 0);
    EXPECT_GT(mines, 0);
  }

  // Messages: the header first, then messages to traders or free slots.
  ASSERT_EQ(u.messages.size(), std::size_t(o.messages) + 1);
  EXPECT_EQ(u.messages[0].ToUser, 1);
  for (std::size_t i = 1; i < u.messages.size(); ++i) {
    const auto& m = u.messages[i];
    if (m.ToUser == 0) {
      EXPECT_TRUE(AllZero(m));
    } else {
      // validOwner alone would also accept a corporation, hence the extra test for a positive
      // number.
      EXPECT_TRUE(validOwner(m.ToUser, false) && m.ToUser > 0);
    }
  }
  EXPECT_EQ(u.journal.size(), std::size_t(o.journal));
}

// 16 and 5000 are the smallest and largest sector counts the options accept.
INSTANTIATE_TEST_SUITE_P(Universes, Consistency,
                         ::testing::Values(std::pair{16, 1ull}, std::pair{100, 2ull},
                                           std::pair{1000, 3ull}, std::pair{5000, 4ull}));

// What the installer asks of a universe: free records for the empire, and a nebula of its
// table with no planet, no special port and no sector on any shortest course between
// sector 1 and the special ports (whichever of several equal courses is taken).
class InstallerFit : public ::testing::TestWithParam<std::pair<int, std::uint64_t>> {};

TEST_P(InstallerFit, FreeRecordsAndAnAcceptableNebula) {
  const auto [sectors, seed] = GetParam();
  const Universe u = Make(Resolved(sectors), seed);
  const auto& cfg = u.config;
  // Counts from 1 to the configured last number, leaving out slot 0. The predicate says which
  // records are taken.
  auto countFree = [](const auto& records, int last, auto inUse) {
    int free = 0;
    for (int n = 1; n <= last; ++n) free += !inUse(records[std::size_t(n)]);
    return free;
  };
  EXPECT_GE(countFree(u.users, cfg.Users, host::TraderInUse), 6);
  EXPECT_GE(countFree(u.ships, cfg.Ships, host::ShipInUse), 6);
  EXPECT_GE(countFree(u.planets, cfg.Planets, host::PlanetInUse), 4);
  EXPECT_GE(countFree(u.corps, 50, host::CorpInUse), 1);

  // Record 0 is copied too, so that an index is the sector number.
  tools_test::Warps warps;
  for (const auto& rec : u.sectors) warps.push_back(rec.Warps);
  int longest = 0;
  // Yields one flag per sector and sets longest, which must come out positive for the course
  // checks to mean anything.
  const std::vector<char> onLane = tools_test::OnShortestCourses(
      warps, {1, cfg.SpecialPortSectors[0], cfg.SpecialPortSectors[1], cfg.SpecialPortSectors[2]},
      longest);
  EXPECT_GT(longest, 0) << "every course between sector 1 and the special ports exists";
  EXPECT_LE(longest, 45) << "within the default maximum course length";
  std::set<int> planetSectors;
  for (int n = 1; n <= cfg.Planets; ++n)
    if (host::PlanetInUse(u.planets[std::size_t(n)]))
      planetSectors.insert(u.planets[std::size_t(n)].Sector);

  int acceptable = 0;
  std::set<std::string_view> passing;
  // Judges each name in the table from the sector records alone, without the generator's own plan.
  // A name that no sector carries has size 0 and does not pass.
  for (std::string_view name : empire::kNebulaNames) {
    int size = 0;
    bool fails = false;
    for (int s = 1; s <= sectors; ++s) {
      if (u.sectors[std::size_t(s)].Nebula.Get() != name) continue;
      ++size;
      // One bad sector rules out the whole nebula: a planet, a special port or a place on a
      // shortest course.
      fails = fails || planetSectors.count(s) || host::IsSpecialPortSector(cfg, s) ||
              onLane[std::size_t(s)];
    }
    if (size > 0 && !fails) passing.insert(name);
  }
  acceptable = static_cast<int>(passing.size());
  // Every nebula the generator kept free passes, and some of them have more than one way out.
  int severalWaysOut = 0;
  for (const NebulaPlan& plan : u.map.nebulae) {
    if (!plan.keptFree) continue;
    EXPECT_TRUE(passing.count(empire::kNebulaNames[plan.nameIndex]))
        << empire::kNebulaNames[plan.nameIndex];
    const std::set<int> members(plan.sectors.begin(), plan.sectors.end());
    // Counts warps that cross the edge in either direction. A single two-way link gives 2, so a
    // count above 2 means more than one plain way in and out. Slots holding 0 are empty and
    // skipped.
    int boundary = 0;
    for (int s = 1; s <= sectors; ++s)
      for (std::int16_t t : u.sectors[std::size_t(s)].Warps)
        boundary += t > 0 && (members.count(s) != members.count(t));
    severalWaysOut += boundary > 2;
  }
  EXPECT_GT(severalWaysOut, 0);
  EXPECT_GE(acceptable, 1);
}

INSTANTIATE_TEST_SUITE_P(Universes, InstallerFit,
                         ::testing::Values(std::pair{1000, 1ull}, std::pair{1000, 2ull},
                                           std::pair{1000, 3ull}, std::pair{5000, 1ull}));

TEST(GeneratorOptionsCheck, DefaultsLeaveFreeRecordsAndBadCountsAreRefused) {
  GeneratorOptions o = Resolved(5000);
  EXPECT_LT(o.traders, o.users);
  EXPECT_LT(o.planetsInUse, o.planets);
  EXPECT_LT(o.portSectors, o.ports);
  EXPECT_LT(o.corps, 50);
  EXPECT_GE(o.users + o.ships + o.planets + o.ports, 5000) << "thousands of records";

  // Most cases go one past a limit, such as 5001 and 15 sectors or 11 traders for 10 records. Two
  // ports are too few because three special ports need one each. The message must name the option
  // at fault.
  const struct {
    const char* what;
    void (*change)(GeneratorOptions&);
  } bad[] = {
      {"--sectors", [](GeneratorOptions& g) { g.sectors = 5001; }},
      {"--sectors", [](GeneratorOptions& g) { g.sectors = 15; }},
      {"--traders", [](GeneratorOptions& g) { g.users = 10, g.traders = 11; }},
      {"--ships", [](GeneratorOptions& g) { g.traders = 30, g.ships = 29; }},
      {"--planets-used", [](GeneratorOptions& g) { g.planets = 10, g.planetsInUse = 11; }},
      {"--port-sectors", [](GeneratorOptions& g) { g.ports = 10, g.portSectors = 11; }},
      {"--ports", [](GeneratorOptions& g) { g.ports = 2; }},
      {"--corps", [](GeneratorOptions& g) { g.corps = 51; }},
      {"--nebulae", [](GeneratorOptions& g) { g.nebulae = 59; }},
      {"--users", [](GeneratorOptions& g) { g.users = 40000; }},
  };
  for (const auto& b : bad) {
    // Starting from new defaults keeps one bad value from hiding the next.
    GeneratorOptions g;
    b.change(g);
    const auto problem = ResolveOptions(g);
    ASSERT_TRUE(problem.has_value()) << b.what;
    EXPECT_NE(problem->find(b.what), std::string::npos) << *problem;
  }
}

TEST(GeneratorOptionsCheck, AFullUniverseWithoutFreeRecordsCanBeAskedFor) {
  // Counts equal to the records are allowed; the bad cases above go beyond them. Ships are not
  // checked, since a destroyed trader has none.
  GeneratorOptions o;
  o.sectors = 100;
  o.users = 30;
  o.traders = 30;
  o.ships = 30;
  o.planets = 20;
  o.planetsInUse = 20;
  o.corps = 0;
  ASSERT_EQ(ResolveOptions(o), std::nullopt);
  const Universe u = Make(o, 5);
  for (int n = 1; n <= 30; ++n) EXPECT_TRUE(host::TraderInUse(u.users[std::size_t(n)]));
  for (int n = 1; n <= 20; ++n) EXPECT_TRUE(host::PlanetInUse(u.planets[std::size_t(n)]));
}

}  // namespace
}  // namespace tools
