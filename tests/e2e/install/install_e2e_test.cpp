// Runs the built graxinst and graxunin on universes from twgen and on crafted ones, the way a
// sysop runs them: from the module directory, stdin not a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/settings.h"
#include "host/record_helpers.h"
#include "support/exec.h"
#include "support/settings_file.h"
#include "support/universe.h"

namespace {

namespace fs = std::filesystem;
using fixture::ReadBytes;
using fixture::Universe;
using fixture::WriteBytes;

struct Result {
  int code = -1;
  std::string out;
};

Result RunIn(const fs::path& dir, const std::string& program,
             const std::vector<std::string>& args) {
  const fs::path outFile = dir / ".out";
  Result r;
  r.code = fixture::ExecBuilt(
      dir, program, args,
      {"PATH=/usr/bin:/bin", "GRAXIANS_SEED=42", "GRAXIANS_CLOCK=2026-12-22T13:07:00"}, outFile);
  r.out = ReadBytes(outFile);
  fs::remove(outFile);
  return r;
}

// A universe from twgen in `dir`.
void Generate(const fs::path& dir, const std::vector<std::string>& options) {
  fs::create_directories(dir);
  std::vector<std::string> args = {dir.string(), "--quiet"};
  args.insert(args.end(), options.begin(), options.end());
  ASSERT_EQ(RunIn(dir, "twgen", args).code, 0);
}

// GRAXIANS.INI as the settings editor first saves it, pointing at the universe in `tw`.
void WriteSettings(const fs::path& dir, std::string_view tw) {
  foundation::EditorSettings s;
  s.PathToTW = std::string(tw);
  s.ANSIInLog = "N";
  ASSERT_TRUE(fixture::WriteSettingsFile(dir, s));
}

struct UiLine {
  int sector;
  std::string nebula;
};
std::vector<UiLine> ReadUi(const fs::path& file) {
  std::vector<UiLine> out;
  const std::string text = ReadBytes(file);
  for (std::size_t pos = 0, end; (end = text.find("\r\n", pos)) != std::string::npos;
       pos = end + 2) {
    const std::string line = text.substr(pos, end - pos);
    out.push_back({std::stoi(line.substr(0, 4)), line.substr(4)});
  }
  return out;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class InstallE2e : public ::testing::TestWithParam<int> {
 protected:
  fixture::TempDir root;
};

// Install, a refused second install, uninstall, a refused second uninstall; the universe
// afterwards equals the one before but for the listed differences.
TEST_P(InstallE2e, InstallThenUninstallGivesTheUniverseBack) {
  const fs::path tw = root.Path() / "tw";
  Generate(tw, {"--sectors", "1000", "--seed", std::to_string(GetParam())});
  WriteSettings(root.Path(), "tw");
  Universe before(1, 1, 1, 1);
  before.Read(tw);

  const Result install = RunIn(root.Path(), "graxinst", {});
  ASSERT_EQ(install.code, 0) << install.out;
  EXPECT_TRUE(Contains(install.out, "INSTALATION COMPLETE..."));
  // No terminal to ask: the maximum course length is 255 and is kept.
  EXPECT_EQ(ReadBytes(root.Path() / "MAXHOPS.DAT"), "255\r\n");
  Universe installed = before;
  installed.Read(tw);

  // GRAXIANS.DAT and GRAXIANS.UI describe what was written.
  const std::string state = ReadBytes(root.Path() / "GRAXIANS.DAT");
  const int home = std::stoi(state);
  const int corp = std::stoi(state.substr(state.find("\r\n") + 2));
  ASSERT_GE(home, 1);
  ASSERT_LE(home, 1000);
  ASSERT_GE(corp, 1);
  ASSERT_LE(corp, 50);
  const std::int16_t owner = static_cast<std::int16_t>(-10 - corp);
  const std::vector<UiLine> ui = ReadUi(root.Path() / "GRAXIANS.UI");
  ASSERT_FALSE(ui.empty());
  EXPECT_EQ(ui[0].sector, home);
  std::set<int> converted;
  for (const UiLine& l : ui) {
    EXPECT_TRUE(converted.insert(l.sector).second) << "twice: " << l.sector;
    const auto& s = installed.sectors[static_cast<std::size_t>(l.sector)];
    EXPECT_EQ(l.nebula, before.sectors[static_cast<std::size_t>(l.sector)].Nebula.Get());
    EXPECT_TRUE(s.Nebula.Get() == "Graxian Empire" || s.Nebula.Get() == "Graxian Neutral Zone");
    EXPECT_EQ(s.FighterOwner, owner);
  }
  EXPECT_EQ(installed.sectors[static_cast<std::size_t>(home)].Beacon.Get(),
            "< WARNING - GRAXIAN HOME SECTOR >");
  EXPECT_EQ(installed.corps[static_cast<std::size_t>(corp)].Name.Get(), "THE GRAXIAN HIGH COUNCIL");
  EXPECT_EQ(installed.corps[static_cast<std::size_t>(corp)].Password.Get(), "GRAXIANS");
  std::set<std::string> logins;
  for (const auto& u : installed.users) {
    if (u.InUse == 1 && u.LoginName.Get().starts_with("GRAXIAN")) {
      logins.insert(u.LoginName.Get());
      EXPECT_EQ(u.Sector, home);
      const auto& ship = installed.ships.at(static_cast<std::size_t>(u.Ship));
      EXPECT_EQ(ship.Owner, owner);
      EXPECT_EQ(ship.Sector, home);
      EXPECT_EQ(ship.Password.Get(), "GRAXIANS");
    }
  }
  EXPECT_EQ(logins, (std::set<std::string>{"GRAXIAN1", "GRAXIAN2", "GRAXIAN3", "GRAXIAN4",
                                           "GRAXIAN5", "GRAXIAN6"}));
  int planets = 0;
  for (const auto& p : installed.planets) {
    if (p.InUse == 1 && p.CreatorName.Get() == "THE GRAXIAN HIGH COUNCIL") {
      ++planets;
      EXPECT_EQ(p.Sector, home);
      EXPECT_EQ(p.Owner, owner);
    }
  }
  EXPECT_EQ(planets, 4);
  EXPECT_EQ(installed.journal.size(), before.journal.size() + 2);

  // A second installation is refused and writes nothing.
  const auto host = fixture::Snapshot(tw);
  const Result again = RunIn(root.Path(), "graxinst", {});
  EXPECT_EQ(again.code, 1);
  EXPECT_TRUE(
      Contains(again.out, "Uninstall file: GRAXIANS.UI found.  Use GRAXUNIN.EXE to remove"));
  EXPECT_EQ(fixture::Snapshot(tw), host);

  const Result remove = RunIn(root.Path(), "graxunin", {});
  ASSERT_EQ(remove.code, 0) << remove.out;
  Universe after = before;
  after.Read(tw);
  for (const char* gone :
       {"GRAXIANS.DAT", "GRAXIANS.UI", "FEDSPACE.DAT", "MAXHOPS.DAT", "0&9PORTS.DAT"}) {
    EXPECT_FALSE(fs::exists(root.Path() / gone)) << gone;
  }
  EXPECT_TRUE(fs::exists(root.Path() / "GRAXIANS.INI"));
  EXPECT_TRUE(fs::exists(root.Path() / "GRAXIANS.LOG"));

  // The expected differences from the universe before installation:
  // - TWCFIG.DAT: MaxCorpMembers raised to 6 when it was lower (it is not put back);
  // - the records the empire used (its corporation, traders, ships, planets), free before,
  //   are now free records as deleting leaves them;
  // - converted sectors: their old nebula name, no beacon, no fighters, mines, fighter mode or
  //   the three words after it; the strings keep other characters beyond their lengths;
  // - sectors the home sector warps to outside the territory lose the fighters and mines the
  //   empire took over, and their fighter mode stays defensive;
  // - three journal entries appended.
  host::GameConfigRecord config = before.config;
  config.MaxCorpMembers = std::max<std::uint8_t>(config.MaxCorpMembers, 6);
  EXPECT_EQ(after.config, config);

  auto check = [](const auto& beforeRecs, const auto& installedRecs, const auto& afterRecs,
                  auto used, auto clear, const char* what) -> int {
    EXPECT_EQ(afterRecs.size(), beforeRecs.size()) << what;
    if (afterRecs.size() != beforeRecs.size() || installedRecs.size() != beforeRecs.size()) {
      return -1;
    }
    int changed = 0;
    for (std::size_t n = 0; n < afterRecs.size(); ++n) {
      if (used(installedRecs[n]) && !(installedRecs[n] == beforeRecs[n])) {
        ++changed;
        auto want = installedRecs[n];
        clear(want);
        EXPECT_EQ(afterRecs[n], want) << what << " " << n;
      } else {
        EXPECT_EQ(afterRecs[n], beforeRecs[n]) << what << " " << n;
      }
    }
    return changed;
  };
  const auto startDay = before.config.StartDay;
  EXPECT_EQ(check(
                before.users, installed.users, after.users,
                [](const host::UserRecord& u) { return u.LoginName.Get().starts_with("GRAXIAN"); },
                [&](host::UserRecord& u) { host::ClearTraderRecord(u, startDay); }, "user"),
            6);
  EXPECT_EQ(check(
                before.ships, installed.ships, after.ships,
                [&](const host::ShipRecord& s) { return s.Owner == owner; },
                [](host::ShipRecord& s) { host::ClearShipRecord(s); }, "ship"),
            6);
  EXPECT_EQ(check(
                before.planets, installed.planets, after.planets,
                [&](const host::PlanetRecord& p) { return p.Owner == owner; },
                [](host::PlanetRecord& p) { host::ClearPlanetRecord(p); }, "planet"),
            4);
  EXPECT_EQ(
      check(
          before.corps, installed.corps, after.corps,
          [](const host::CorpRecord& c) { return c.Name.Get() == "THE GRAXIAN HIGH COUNCIL"; },
          [](host::CorpRecord& c) { host::ClearCorpRecord(c); }, "corporation"),
      1);

  const auto homeWarps = installed.sectors[static_cast<std::size_t>(home)].Warps;
  for (std::size_t n = 0; n < after.sectors.size(); ++n) {
    host::SectorRecord want = before.sectors[n];
    if (converted.count(static_cast<int>(n)) != 0) {
      want.Nebula.chars = after.sectors[n].Nebula.chars;
      want.Beacon = after.sectors[n].Beacon;
      EXPECT_TRUE(after.sectors[n].Beacon.Empty());
      want.Fighters = 0;
      want.FighterOwner = 0;
      want.FighterMode = 0;
      want.U116 = want.U118 = want.U120 = 0;
      want.ArmidMines = want.LimpetMines = 0;
      want.MineOwner = 0;
    } else if (std::find(homeWarps.begin(), homeWarps.end(), static_cast<std::int16_t>(n)) !=
               homeWarps.end()) {
      want.Fighters = 0;
      want.FighterOwner = 0;
      want.ArmidMines = want.LimpetMines = 0;
      want.MineOwner = 0;
      want.FighterMode = installed.sectors[n].FighterMode;
    }
    EXPECT_EQ(after.sectors[n], want) << "sector " << n;
  }
  EXPECT_EQ(after.ports, before.ports);
  EXPECT_EQ(after.messages, before.messages);
  ASSERT_EQ(after.journal.size(), before.journal.size() + 3);
  for (std::size_t n = 0; n < before.journal.size(); ++n) {
    EXPECT_EQ(after.journal[n], before.journal[n]);
  }
  EXPECT_EQ(after.journal.back().Text.Get(),
            "~E~iTHE GRAXIAN HIGH COUNCIL~e~i has been removed from this universe...");

  // Without GRAXIANS.DAT a second removal stops at once.
  const auto removed = fixture::Snapshot(tw);
  EXPECT_EQ(RunIn(root.Path(), "graxunin", {}).code, 1);
  EXPECT_EQ(fixture::Snapshot(tw), removed);

  // And the universe takes a new installation.
  EXPECT_EQ(RunIn(root.Path(), "graxinst", {}).code, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, InstallE2e, ::testing::Values(7, 1234));

TEST(InstallE2eRefusals, TooFewFreeTraderRecords) {
  fixture::TempDir root;
  Generate(root.Path(), {"--sectors", "200", "--users", "20", "--traders", "15"});
  const auto host = fixture::Snapshot(root.Path());
  const Result r = RunIn(root.Path(), "graxinst", {});
  EXPECT_EQ(r.code, 99);
  EXPECT_TRUE(Contains(r.out, "Insufficient Empty User Records:  5 available,  6 required."));
  EXPECT_TRUE(Contains(r.out, "SORRY- CANNOT INSTALL!"));
  EXPECT_EQ(fixture::Snapshot(root.Path()), host);
  EXPECT_FALSE(fs::exists(root.Path() / "GRAXIANS.UI"));
  EXPECT_FALSE(fs::exists(root.Path() / "GRAXIANS.DAT"));
}

TEST(InstallE2eRefusals, NoNebulaFits) {
  fixture::TempDir root;
  Generate(root.Path(), {"--sectors", "200", "--nebulae", "0"});
  const auto host = fixture::Snapshot(root.Path());
  const Result r = RunIn(root.Path(), "graxinst", {});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(Contains(r.out, "CANNOT INSTALL!"));
  EXPECT_TRUE(Contains(r.out, "elsewhere or do a BIGBANG..."));
  EXPECT_EQ(fixture::Snapshot(root.Path()), host);
}

// A crafted universe: a planet record short, and the ship file full.
TEST(InstallE2eRefusals, CraftedShortfalls) {
  struct Case {
    int ships, planets;
    const char* line;
  } cases[] = {{10, 3, "Insufficient Empty Planet Records:  3 available,  4 required."},
               {5, 8, "Insufficient Empty Ship Records:  5 available,  6 required."}};
  for (const Case& c : cases) {
    fixture::TempDir root;
    Universe u(20, 10, c.ships, c.planets);
    u.Nebula({3, 4}, "Vesta");
    u.Link(3, {4});
    u.Link(1, {2});
    u.Write(root.Path());
    WriteBytes(root.Path() / "MAXHOPS.DAT", " 45\r\n");
    const auto host = fixture::Snapshot(root.Path());
    const Result r = RunIn(root.Path(), "graxinst", {});
    EXPECT_EQ(r.code, 99) << r.out;
    EXPECT_TRUE(Contains(r.out, c.line)) << r.out;
    EXPECT_EQ(fixture::Snapshot(root.Path()), host);
    // The given MAXHOPS.DAT was used and kept; no question was asked.
    EXPECT_EQ(ReadBytes(root.Path() / "MAXHOPS.DAT"), " 45\r\n");
    EXPECT_FALSE(Contains(r.out, "Maximum Course Length (ENTER = 255)"));
  }
}

}  // namespace
