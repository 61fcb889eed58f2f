// Installed universes damaged at random (seeded) through the built graxians: whatever the
// records say, every run ends by itself with one of the program's exit codes and keeps to
// the records it owns: no counted host file changes its size, nothing past the counts of the
// configuration is written, and record 0 stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "e2e/dailyrun_traders/crafted_empire.h"
#include "install/installer.h"
#include "platform/random.h"
#include "support/run_program.h"
#include "tools/universe_generator.h"

namespace {

namespace fs = std::filesystem;
using fixture::ReadBytes;
using fixture::WriteBytes;

// One host file whose records the configuration counts. The count function gives the number of the
// last record a run may write, and record 0 comes on top of it. The order of kCounted is also the
// order of the snapshots Trespasses gets, so file i and before[i] have to stay paired.
struct CountedFile {
  const char* name;
  std::size_t recordSize;
  std::int32_t (*count)(const host::GameConfigRecord&);
};

// Users, Ships and Planets can be negative after damage and then count as no records: Users -1
// gives 0, which leaves only record 0 before the protected tail. Sectors and Ports are stored
// unsigned, so -1 becomes 65535 and needs no clamp. The corporations have no count in the
// configuration and are fixed at 50.
const CountedFile kCounted[] = {
    {"TWUSER.DAT", host::UserRecord::kSize,
     [](const host::GameConfigRecord& c) { return std::max<std::int32_t>(c.Users, 0); }},
    {"TWSHIP.DAT", host::ShipRecord::kSize,
     [](const host::GameConfigRecord& c) { return std::max<std::int32_t>(c.Ships, 0); }},
    {"TWSECT.DAT", host::SectorRecord::kSize,
     [](const host::GameConfigRecord& c) { return std::int32_t{c.Sectors}; }},
    {"TWPLAN.DAT", host::PlanetRecord::kSize,
     [](const host::GameConfigRecord& c) { return std::max<std::int32_t>(c.Planets, 0); }},
    {"TWPORT.DAT", host::PortRecord::kSize,
     [](const host::GameConfigRecord& c) { return std::int32_t{c.Ports}; }},
    {"TWCORP.DAT", host::CorpRecord::kSize, [](const host::GameConfigRecord&) { return 50; }},
};

// What the run did outside its records: files whose size changed, bytes past the counted
// records, record 0.
std::vector<std::string> Trespasses(const fs::path& dir, const std::vector<std::string>& before,
                                    const host::GameConfigRecord& config) {
  // An empty result means that the run kept to its records. Each breach becomes one readable line,
  // so a failing comparison with an empty vector prints what was touched.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < std::size(kCounted); ++i) {
    const CountedFile& f = kCounted[i];
    const std::string after = ReadBytes(dir / f.name);
    if (after.size() != before[i].size()) {
      out.push_back(std::string(f.name) + " size " + std::to_string(before[i].size()) + " -> " +
                    std::to_string(after.size()));
      // The comparisons below use the same offsets in both texts, and std::string::compare throws
      // when a start lies past the end. Equal sizes make the one bound check on after hold for
      // before[i] too.
      continue;
    }
    // The added 1 is record 0: 60 sectors end after 61 records. A count larger than the file, such
    // as 65535 sectors, puts the end past its last byte, and then there is no tail to compare.
    const std::size_t end = (static_cast<std::size_t>(f.count(config)) + 1) * f.recordSize;
    if (end < after.size() && after.compare(end, std::string::npos, before[i], end) != 0) {
      out.push_back(std::string(f.name) + " changed past record " +
                    std::to_string(f.count(config)));
    }
    // A file cut shorter than one record is still compared, since compare stops at the end of the
    // text.
    if (after.compare(0, f.recordSize, before[i], 0, f.recordSize) != 0) {
      out.push_back(std::string(f.name) + " record 0 changed");
    }
  }
  return out;
}

std::int16_t Edge(platform::Random& random) {
  // Both ends of the 16-bit range, small negative numbers with the empire's -13 among them, and 60
  // and 61, the last sector of the test universe and the first number past it. Callers that cast
  // to unsigned turn -1 into 65535 and -32768 into 32768.
  const std::int16_t values[] = {0, -1, -32768, 32767, 5001, 61, 60, 1, -11, -13, -10, 2};
  return values[random(static_cast<std::int32_t>(std::size(values)))];
}

template <class R>
R& Any(std::vector<R>& records, platform::Random& random) {
  // Record 0 included: it must stay unread as a trader's, ship's or sector's.
  return records[static_cast<std::size_t>(random(static_cast<std::int32_t>(records.size())))];
}

// Damage to the numbers the traders' day reads: the empire traders' ship, sector and turns,
// ships' sectors, classes and Limpets, warps, planets, counts and days.
void DamageRecords(fixture::Universe& u, platform::Random& random) {
  // One to eight changes, which may hit the same record twice or build on each other. Every choice
  // comes from the one generator, so a seed repeats the same damage as long as the order of the
  // draws stays the same.
  const int changes = 1 + random(8);
  for (int k = 0; k < changes; ++k) {
    switch (random(8)) {
      case 0:
      case 1:
        for (host::UserRecord& t : u.users) {
          // Matches GRAXIAN1 and every other login name containing the word, and passes over about
          // half of them, so damaged and undamaged traders can stand side by side.
          if (t.LoginName.Get().find("GRAXIAN") == std::string::npos || random(2) == 0) continue;
          switch (random(5)) {
            case 0:
              t.Ship = Edge(random);
              break;
            case 1:
              t.Sector = Edge(random);
              break;
            case 2:
              t.Turns = Edge(random);
              break;
            case 3:
              // From two days back to two days ahead: with Today 800 that is 798 to 802, which
              // covers traders who played, who are due and who are still kept out.
              t.LastOnDay = static_cast<std::int16_t>(u.config.Today - 2 + random(5));
              break;
            default:
              t.Corp = static_cast<std::uint8_t>(random(256));
          }
        }
        break;
      case 2: {
        host::ShipRecord& s = Any(u.ships, random);
        switch (random(5)) {
          case 0:
            s.Sector = Edge(random);
            break;
          case 1:
            s.ShipClass = static_cast<std::uint8_t>(random(256));
            break;
          case 2:
            s.LimpetOwner = random(2) ? Edge(random) : std::int16_t{-13};
            break;
          case 3:
            // 0 and 1 are the values the crafted records use; 2 is neither of them.
            s.InUse = static_cast<std::uint8_t>(random(3));
            break;
          default:
            s.Owner = Edge(random);
        }
        break;
      }
      case 3: {
        host::SectorRecord& s = Any(u.sectors, random);
        // Any returns a reference into u.sectors, so the pointer difference is the sector's own
        // number. It is needed to make warps that lead back into the sector they start from.
        const auto self = static_cast<std::int16_t>(&s - u.sectors.data());
        for (auto& w : s.Warps) {
          // About half of the warps stay as they were, a sixth point to the sector itself and a
          // third get an edge value, which can be a sector that does not exist.
          if (random(2)) w = random(3) == 0 ? self : Edge(random);
        }
        break;
      }
      case 4: {
        host::SectorRecord& s = Any(u.sectors, random);
        s.Port = Edge(random);
        s.NavHazard = static_cast<std::uint8_t>(random(256));
        s.FighterOwner = Edge(random);
        s.MineOwner = Edge(random);
        // The largest signed 32-bit value, so adding even one to it leaves the range.
        s.Fighters = random(2) ? 0x7FFFFFFF : random(1000);
        s.ArmidMines = static_cast<std::uint8_t>(random(256));
        s.LimpetMines = static_cast<std::uint8_t>(random(256));
        break;
      }
      case 5: {
        host::PlanetRecord& p = Any(u.planets, random);
        p.Sector = Edge(random);
        p.Owner = Edge(random);
        p.InUse = static_cast<std::uint8_t>(random(3));
        p.CitadelLevel = static_cast<std::uint8_t>(random(256));
        p.FuelOre = random(2) ? 0x7FFFFFFF : random(1000);
        p.Fighters = random(2) ? 0x7FFFFFFF : random(1000);
        break;
      }
      case 6:
        // Only the number in the configuration changes here. The record vectors keep their length,
        // so the count can promise more records than there are, or fewer.
        switch (random(5)) {
          case 0:
            u.config.Users = Edge(random);
            break;
          case 1:
            u.config.Ships = Edge(random);
            break;
          case 2:
            u.config.Planets = Edge(random);
            break;
          case 3:
            u.config.Sectors = static_cast<std::uint16_t>(Edge(random));
            break;
          default:
            u.config.Ports = static_cast<std::uint16_t>(Edge(random));
        }
        break;
      default:
        u.config.Today = Edge(random);
        u.config.DaysOutWhenKilled = Edge(random);
    }
  }
}

// Now and then a counted file cut mid-record or bits flipped.
void DamageBytes(const fs::path& dir, platform::Random& random) {
  // Three rounds in four keep their files whole. The configuration file is not in kCounted, so the
  // test can still decode the counts afterwards.
  if (random(4) != 0) return;
  const CountedFile& f = kCounted[random(static_cast<std::int32_t>(std::size(kCounted)))];
  std::string bytes = ReadBytes(dir / f.name);
  if (bytes.empty()) return;
  if (random(2) == 0) {
    // The new length is at least one byte shorter and can be 0. The empty file was turned away
    // above because there is no length or position to draw for it.
    bytes.resize(static_cast<std::size_t>(random(static_cast<std::int32_t>(bytes.size()))));
  } else {
    // One to 40 flips of a single bit each; drawing the same bit twice restores it.
    for (int i = 0, n = 1 + random(40); i < n; ++i) {
      bytes[static_cast<std::size_t>(random(static_cast<std::int32_t>(bytes.size())))] ^=
          static_cast<char>(1 << random(8));
    }
  }
  WriteBytes(dir / f.name, bytes);
}

TEST(DamagedDay, EveryRunEndsWithItsCodeAndKeepsToItsRecords) {
  // One installed universe, copied for each round.
  fixture::TempDir base;
  // ResolveOptions and WriteUniverse report a failure through a filled optional, so no value means
  // success. The fixed seed 5 gives every test run the same base universe.
  tools::GeneratorOptions options;
  options.sectors = 60;
  ASSERT_FALSE(tools::ResolveOptions(options).has_value());
  platform::Random generator(5);
  ASSERT_FALSE(
      tools::WriteUniverse(base.Path(), tools::GenerateUniverse(options, generator)).has_value());
  WriteBytes(base.Path() / "MAXHOPS.DAT", " 45\r\n");
  ASSERT_EQ(fixture::RunProgram(base.Path(), fixture::TestSettings(), install::RunInstaller).code,
            0);

  // RunIn's own failures are not in the set: 126 when the child cannot be set up and 127 when the
  // program cannot be started. A missing binary therefore fails the test instead of passing as an
  // exit.
  const std::set<int> codes = {0, 1, 2, 4, 5, 6, 7, 8, 9, 11, 99};
  int played = 0;
  constexpr std::uint64_t kRounds = 40;
  for (std::uint64_t round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fixture::TempDir dir;
    fs::copy(base.Path(), dir.Path(), fs::copy_options::recursive);
    // The round number seeds both the damage and the program, so the number in the trace is enough
    // to repeat a failure. A draw added or removed below changes the damage of every round.
    platform::Random random(round);
    foundation::EditorSettings s = crafted::TraderDaySettings();
    s.DaysToRestock = random(2) ? "1234567" : "";
    s.AllowFedSpace = random(2) ? "Y" : "N";
    s.EnablePathCalculations = random(3) ? "Y" : "N";
    s.AllowPhotons = random(2) ? "Y" : "N";
    s.AllowFighterMineDrop = random(2) ? "Y" : "N";
    s.TurnsPerDay = static_cast<std::uint16_t>(random(2) ? 250 : random(65536));
    crafted::WriteSettings(dir.Path(), s);

    fixture::Universe u(0, 0, 0, 0, 0);
    u.Read(dir.Path());
    DamageRecords(u, random);
    u.Write(dir.Path());
    DamageBytes(dir.Path(), random);

    // Taken after all damage and before the run, so any difference is the program's doing. The
    // configuration is read at the same moment, because the limits are the counts the run starts
    // with.
    std::vector<std::string> before;
    for (const CountedFile& f : kCounted) before.push_back(ReadBytes(dir.Path() / f.name));
    const auto config = fixture::DecodeAll<host::GameConfigRecord>(dir.Path() / "TWCFIG.DAT");
    ASSERT_FALSE(config.empty());

    const crafted::Result run = crafted::RunIn(dir.Path(), "graxians", {}, round);
    // A hang is told apart from a crash before the general signal check, since both leave the code
    // at -1.
    ASSERT_NE(run.signal, SIGALRM) << "did not end within " << crafted::kWatchdog << " s\n"
                                   << run.out;
    ASSERT_EQ(run.signal, 0) << "ended by signal " << run.signal << "\n" << run.out;
    EXPECT_EQ(codes.count(run.code), 1u) << run.code << "\n" << run.out;
    EXPECT_EQ(Trespasses(dir.Path(), before, config.front()), std::vector<std::string>{})
        << run.out;
    // Counts the rounds in which a trader really set out; without it, a program that refused every
    // universe would pass. More than 40 / 4 = 10 are needed, so at least 11.
    if (run.code == 0 && run.out.find("begins his rounds") != std::string::npos) ++played;
  }
  // Most damage leaves a universe the traders still play in.
  EXPECT_GT(played, static_cast<int>(kRounds) / 4);
}

}  // namespace
