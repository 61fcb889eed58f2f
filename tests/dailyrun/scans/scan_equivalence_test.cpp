// Whole days of graxians played twice on copies of one installed universe: once with the
// arrivals' planets, ships and pilots found through the host layer's indexes, once by sweeping
// the files record by record. Every screen line, the log and every byte of every file come
// out the same, also where a file holds fewer records than the configuration counts (the run
// stops with the same report) or records name sectors outside the universe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dailyrun/arrival/scene.h"
#include "dailyrun/day.h"
#include "foundation/settings.h"
#include "host/records.h"
#include "install/installer.h"
#include "platform/random.h"
#include "support/run_program.h"
#include "support/settings_file.h"
#include "support/universe.h"
#include "tools/universe_generator.h"

namespace {

namespace fs = std::filesystem;
using fixture::ReadBytes;
using fixture::WriteBytes;

// Every file below `dir` by its path there, but the log: its elapsed times differ.
std::map<std::string, std::string> EveryFile(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (e.is_regular_file() && name != "GRAXIANS.LOG") out[name] = ReadBytes(e.path());
  }
  return out;
}

// The run's lines without the elapsed time, which the machine's clock decides.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find("Elapsed Time:") == std::string::npos) out.push_back(line);
  }
  return out;
}

// Empty when both hold the same lines; else where they part.
std::string Difference(const std::string& sweep, const std::string& indexed) {
  const std::vector<std::string> a = Lines(sweep);
  const std::vector<std::string> b = Lines(indexed);
  const auto [at, bt] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (at == a.end() && bt == b.end()) return "";
  return "line " + std::to_string(at - a.begin() + 1) + ": sweep \"" +
         (at == a.end() ? "<end>" : *at) + "\", indexes \"" + (bt == b.end() ? "<end>" : *bt) +
         "\"";
}

std::vector<std::string> Differing(const std::map<std::string, std::string>& sweep,
                                   const std::map<std::string, std::string>& indexed) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : sweep) {
    const auto it = indexed.find(name);
    if (it == indexed.end() || it->second != bytes) out.push_back(name);
  }
  for (const auto& [name, bytes] : indexed) {
    if (!sweep.count(name)) out.push_back(name);
  }
  return out;
}

// GRAXIANS.INI for a day of fights: every trader found, drops, planets claimed or destroyed
// at random, ports destroyed now and then. Photons silence the cannons, so not every day.
void WriteSettings(const fs::path& dir, std::uint16_t turns, bool restock, bool photons,
                   bool deathDelay) {
  foundation::EditorSettings s;
  s.PathToTW = ".";
  s.ANSIInLog = "N";
  s.EnableSound = "N";
  s.DaysToRun = "1234567";
  s.DaysToRestock = restock ? "1234567" : "";
  s.TurnsPerDay = turns;
  s.AllowPhotons = photons ? "Y" : "N";
  s.FindCloakedPlayerOdds = 100;
  s.AllowPortDestruction = "Y";
  s.DestroyPortOdds = 30;
  s.AllowClaimPlanets = "Y";
  s.AllowDestroyPlanets = "Y";
  s.AllowFighterMineDrop = "Y";
  s.FighterDropOdds = 40;
  s.MineDropOdds = 40;
  s.PlanetCreationOdds = 100;
  s.UseDeathDelay = deathDelay ? "Y" : "N";
  s.BackupsToKeep = 0;
  ASSERT_TRUE(fixture::WriteSettingsFile(dir, s));
}

host::GameConfigRecord Config(const fs::path& dir) {
  return fixture::DecodeAll<host::GameConfigRecord>(dir / "TWCFIG.DAT").at(0);
}
void SetConfig(const fs::path& dir, const host::GameConfigRecord& config) {
  WriteBytes(dir / "TWCFIG.DAT", fixture::EncodeAll(std::vector<host::GameConfigRecord>{config}));
}

// A generated universe with the empire installed. A third of the planets and ships are moved
// next to the empire's territory, where its traders hunt, so that they meet them; half of
// those planets armed.
void MakeInstalled(const fs::path& dir, int sectors, std::uint64_t seed) {
  tools::GeneratorOptions options;
  options.sectors = sectors;
  ASSERT_FALSE(tools::ResolveOptions(options).has_value());
  platform::Random random(seed);
  ASSERT_FALSE(tools::WriteUniverse(dir, tools::GenerateUniverse(options, random)).has_value());
  WriteBytes(dir / "MAXHOPS.DAT", " 45\r\n");
  foundation::ModuleSettings install = fixture::TestSettings();
  install.BackupsToKeep = 0;
  ASSERT_EQ(fixture::RunProgram(dir, install, install::RunInstaller).code, 0);

  fixture::Universe u(0, 0, 0, 0, 0);
  u.Read(dir);
  std::vector<std::int16_t> border;
  for (std::size_t s = 1; s < u.sectors.size(); ++s) {
    if (u.sectors[s].Nebula.Get() != "Graxian Empire") continue;
    for (std::int16_t w : u.sectors[s].Warps) {
      if (w > 0 && static_cast<std::size_t>(w) < u.sectors.size() &&
          u.sectors[static_cast<std::size_t>(w)].Nebula.Get() != "Graxian Empire") {
        border.push_back(w);
      }
    }
  }
  ASSERT_FALSE(border.empty());
  auto somewhere = [&] {
    return border[static_cast<std::size_t>(random(static_cast<std::int32_t>(border.size())))];
  };
  for (host::PlanetRecord& planet : u.planets) {
    if (random(3) != 0 || planet.CreatorName.Get() == "THE GRAXIAN HIGH COUNCIL") continue;
    planet.Sector = somewhere();
    if (random(2) == 0) continue;
    // Cannons, shields and fighters to meet.
    planet.CitadelLevel = static_cast<std::uint8_t>(3 + random(5));
    planet.QCannonSector = static_cast<std::uint8_t>(5 + random(30));
    planet.QCannonAtmosphere = static_cast<std::uint8_t>(5 + random(30));
    planet.FuelOre = 1000 + random(5000);
    planet.Shields = static_cast<std::int16_t>(random(3) * 20);
  }
  for (std::size_t j = 1; j < u.ships.size(); ++j) {
    if (random(3) == 0 && u.ships[j].Owner > 0) u.ships[j].Sector = somewhere();
  }
  u.Write(dir);
}

// The damage done to a copy of the installed universe before its days.
struct Damage {
  const char* what;
  std::function<void(const fs::path&)> apply;
};

void Truncate(const fs::path& file, std::size_t bytes) {
  std::string all = ReadBytes(file);
  all.resize(std::min(all.size(), bytes));
  WriteBytes(file, all);
}

const Damage kDamages[] = {
    {"none", [](const fs::path&) {}},
    {"planets file cut mid-record",
     [](const fs::path& dir) {
       const auto half = static_cast<std::size_t>(Config(dir).Planets / 2);
       Truncate(dir / "TWPLAN.DAT", half * host::PlanetRecord::kSize + 50);
     }},
    // Away from home the traders arrive in sectors on their way back before anything else
    // reads the ships' file.
    {"ships file short of records, the traders away from home",
     [](const fs::path& dir) {
       fixture::Universe u(0, 0, 0, 0, 0);
       u.Read(dir);
       const auto home = static_cast<std::size_t>(std::stoi(ReadBytes(dir / "GRAXIANS.DAT")));
       std::int16_t away = u.sectors.at(home).Warps[0];
       for (std::int16_t w : u.sectors.at(static_cast<std::size_t>(away)).Warps) {
         if (w > 0 && static_cast<std::size_t>(w) != home) away = w;
       }
       for (host::UserRecord& t : u.users) {
         if (t.LoginName.Get().find("GRAXIAN") == std::string::npos) continue;
         t.Sector = away;
         u.ships.at(static_cast<std::size_t>(t.Ship)).Sector = away;
       }
       u.ships.resize(u.ships.size() * 3 / 4);
       u.Write(dir);
     }},
    {"traders file ending after the empire's",
     [](const fs::path& dir) {
       const auto users = fixture::DecodeAll<host::UserRecord>(dir / "TWUSER.DAT");
       std::size_t last = 0;
       for (std::size_t k = 0; k < users.size(); ++k) {
         if (users[k].LoginName.Get().find("GRAXIAN") != std::string::npos) last = k;
       }
       Truncate(dir / "TWUSER.DAT", (last + 1) * host::UserRecord::kSize);
     }},
    // Half the players leave their ships: the pilot searches for those ships come to the end
    // of the file.
    {"more traders counted than the file holds",
     [](const fs::path& dir) {
       fixture::Universe u(0, 0, 0, 0, 0);
       u.Read(dir);
       for (std::size_t k = 2; k < u.users.size(); k += 2) {
         if (u.users[k].LoginName.Get().find("GRAXIAN") == std::string::npos) u.users[k].Ship = 0;
       }
       u.config.Users = static_cast<std::int16_t>(u.config.Users + 3);
       u.Write(dir);
     }},
    {"more planets and ships counted than the files hold",
     [](const fs::path& dir) {
       host::GameConfigRecord c = Config(dir);
       c.Planets = static_cast<std::int16_t>(c.Planets + 3);
       c.Ships = static_cast<std::int16_t>(c.Ships + 3);
       SetConfig(dir, c);
     }},
    {"sectors outside the universe",
     [](const fs::path& dir) {
       fixture::Universe u(0, 0, 0, 0, 0);
       u.Read(dir);
       const std::int16_t outside[] = {0, -1, static_cast<std::int16_t>(u.config.Sectors + 1),
                                       32767, -32768};
       for (std::size_t p = 1; p < u.planets.size(); p += 4) u.planets[p].Sector = outside[p % 5];
       for (std::size_t j = 1; j < u.ships.size(); j += 4) u.ships[j].Sector = outside[j % 5];
       for (std::size_t k = 1; k < u.users.size(); k += 5) {
         u.users[k].Ship = static_cast<std::int16_t>(u.config.Ships + 1 + k % 3);
       }
       u.Write(dir);
     }},
};

fixture::Run PlayDay(const fs::path& dir, dailyrun::RecordScan scan, std::uint64_t seed) {
  return fixture::RunProgram(
      dir, fixture::TestSettings(),
      [scan](foundation::EngineContext& ctx) { return dailyrun::RunDailyRunBy(ctx, scan); }, seed);
}

// What the rounds together must have played (on the screen, in the log or the journal), so
// that the comparison covers each path.
struct Seen {
  std::map<std::string, int> events;
  void Count(const std::string& text) {
    for (const char* what : kEvents) {
      if (text.find(what) != std::string::npos) ++events[what];
    }
  }
  static constexpr const char* kEvents[] = {
      " damage from the attack...",
      " DESTROYS ",
      "Sector Level Quasar Blast...",
      "Atmosphere Level Quasar Blast...",
      " planetary shielding...",
      " Claims ",
      " Destroys ",
      "launched a Photon Missle",  // in the journal
      "Damage exceeded strength;",
      "Destroying planet ",
      "Creating Planet ",
      "READING Record #",
      "TWPLAN.DAT",
      "TWSHIP.DAT",
      "TWUSER.DAT",
  };
};

TEST(ScanEquivalence, DaysPlayTheSameByIndexesAsBySweeps) {
  Seen seen;
  int stopped = 0;
  const struct {
    int sectors;
    std::uint64_t seed;
  } universes[] = {{150, 3}, {400, 8}, {1000, 12}};
  for (const auto& made : universes) {
    fixture::TempDir installed;
    MakeInstalled(installed.Path(), made.sectors, made.seed);
    if (HasFatalFailure()) return;
    for (const Damage& damage : kDamages) {
      SCOPED_TRACE(std::to_string(made.sectors) + " sectors, damage: " + damage.what);
      fixture::TempDir sweep, indexed;
      fs::copy(installed.Path(), sweep.Path(), fs::copy_options::recursive);
      damage.apply(sweep.Path());
      fs::copy(sweep.Path(), indexed.Path(),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      ASSERT_TRUE(Differing(EveryFile(sweep.Path()), EveryFile(indexed.Path())).empty());

      const std::uint16_t turns[] = {250, 180, 320};
      for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE("day " + std::to_string(d + 1));
        for (const fs::path& dir : {sweep.Path(), indexed.Path()}) {
          WriteSettings(dir, turns[d], d != 1, d != 0, d != 2);
        }
        const std::uint64_t seed = made.seed * 100 + static_cast<std::uint64_t>(d);
        const fixture::Run bySweep = PlayDay(sweep.Path(), dailyrun::RecordScan::Sweep, seed);
        const fixture::Run byIndex = PlayDay(indexed.Path(), dailyrun::RecordScan::Indexed, seed);
        EXPECT_EQ(bySweep.code, byIndex.code);
        EXPECT_EQ(Difference(bySweep.screen, byIndex.screen), "") << "screen";
        EXPECT_EQ(Difference(bySweep.log, byIndex.log), "") << "log";
        EXPECT_EQ(Differing(EveryFile(sweep.Path()), EveryFile(indexed.Path())),
                  std::vector<std::string>{});
        seen.Count(bySweep.screen + bySweep.log + ReadBytes(sweep.Path() / "TWOPENG.DAT"));
        if (bySweep.code != 0) ++stopped;
        // The next game day.
        for (const fs::path& dir : {sweep.Path(), indexed.Path()}) {
          host::GameConfigRecord c = Config(dir);
          c.Today = static_cast<std::int16_t>(c.Today + 1);
          SetConfig(dir, c);
        }
      }
    }
  }
  for (const char* what : Seen::kEvents) EXPECT_GT(seen.events[what], 0) << what;
  EXPECT_GT(stopped, 0);
}

// The buffers after one arrival, by either scan: the sweeps leave the last record they read in
// the shared planet buffer, the cannon that ended the arrival when one did.
TEST(ScanEquivalence, AnArrivalLeavesTheSameRecordsInTheBuffers) {
  struct Case {
    const char* what;
    std::int32_t fighters;  // the trader's
    int planetLeft;         // in the planet buffer
  } cases[] = {
      {"the trader survives: the last planet of the file", 5000, 6},
      {"a cannon destroys him: that planet", 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::PlanetRecord left[2];
    for (dailyrun::RecordScan scan : {dailyrun::RecordScan::Sweep, dailyrun::RecordScan::Indexed}) {
      scene::Arrival a;
      a.settings.AllowClaimPlanets = false;  // the planets stay as they are
      host::PlanetRecord& cannon = a.Planet(2, scene::kBob, "Zeta");
      cannon.CitadelLevel = 4;
      cannon.QCannonSector = 10;
      cannon.FuelOre = 300;
      a.Planet(4, scene::kAlice, "Ygg");
      a.Planet(6, scene::kBob, "Far").Sector = 9;
      a.OurShip().Fighters = c.fighters;
      a.Start();
      a.ctx().scan = scan;
      dailyrun::ArriveInSector(a.ctx(), dailyrun::TraderNo{scene::kTrader},
                               dailyrun::SectorNo{scene::kSector});
      a.Finish();
      left[scan == dailyrun::RecordScan::Indexed] = a.ctx().planet;
      EXPECT_EQ(a.ctx().planet, a.after.planets.at(static_cast<std::size_t>(c.planetLeft)));
    }
    EXPECT_EQ(left[0], left[1]);
  }
}

}  // namespace
