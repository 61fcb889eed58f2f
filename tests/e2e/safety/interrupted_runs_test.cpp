// Every interruption is recoverable: each engine program is killed after each of its writes in
// turn (SIGKILL, as a power cut or the OOM killer would end it), then the recovery a sysop is
// told of runs (graxinst again while nothing of the empire was written, graxunin otherwise),
// and the universe must be as before the empire came: no part of the empire left, every
// sector's old name back, no player's record lost, no module file left behind, and a new
// installation possible. A small universe keeps every write in reach; a program that writes
// more than kMostKillPoints times is killed at an even sample of its writes instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/safety/game.h"
#include "host/record_helpers.h"
#include "platform/country.h"

namespace {

namespace fs = std::filesystem;
using safety::Game;
using safety::Options;
using safety::Result;
using safety::Why;

constexpr long kMostKillPoints = 150;

const char* const kModuleFiles[] = {"GRAXIANS.DAT", "GRAXIANS.UI", "FEDSPACE.DAT", "0&9PORTS.DAT",
                                    "MAXHOPS.DAT"};

bool InstallerLogin(std::string_view login) {
  const std::string l = platform::UpcaseText(login);
  return l.size() == 8 && l.starts_with("GRAXIAN") && l[7] >= '1' && l[7] <= '6';
}

bool Council(std::string_view name) {
  return platform::UpcaseText(name).find("THE GRAXIAN HIGH COUNCIL") != std::string::npos;
}

// What is wrong with `game` after the recovery, measured against `before` (the universe
// before the empire came): `corp` is the empire's corporation, `dayPlayed` whether a day may
// have changed players' traders (then only their names must stay).
std::vector<std::string> Leftovers(const Game& game, const fixture::Universe& before, int corp,
                                   bool dayPlayed) {
  std::vector<std::string> out;
  for (const char* f : kModuleFiles) {
    if (game.Has(f)) out.push_back(std::string(f) + " left");
    if (game.Has(std::string(f) + ".NEW")) out.push_back(std::string(f) + ".NEW left");
  }
  const fixture::Universe after = game.Read();
  if (after.users.size() != before.users.size() || after.ships.size() != before.ships.size() ||
      after.sectors.size() != before.sectors.size() ||
      after.planets.size() != before.planets.size() || after.corps.size() != before.corps.size()) {
    out.push_back("a host file changed its size");
    return out;
  }
  const std::int16_t empire = static_cast<std::int16_t>(-10 - corp);
  for (std::size_t s = 1; s < after.sectors.size(); ++s) {
    const host::SectorRecord& r = after.sectors[s];
    if (r.Nebula.Get() != before.sectors[s].Nebula.Get()) {
      out.push_back("sector " + std::to_string(s) + " is " + r.Nebula.Get() + ", was " +
                    before.sectors[s].Nebula.Get());
    }
    if (r.FighterOwner == empire || r.MineOwner == empire) {
      out.push_back("sector " + std::to_string(s) + " holds the empire's forces");
    }
  }
  for (std::size_t n = 1; n < after.users.size(); ++n) {
    const host::UserRecord& a = after.users[n];
    const host::UserRecord& b = before.users[n];
    if (InstallerLogin(a.LoginName.Get())) out.push_back("trader " + std::to_string(n) + " left");
    if (!host::TraderInUse(b)) continue;
    const bool kept =
        dayPlayed ? host::TraderInUse(a) && a.Name == b.Name && a.LoginName == b.LoginName : a == b;
    if (!kept) out.push_back("player " + std::to_string(n) + " " + b.Name.Get() + " changed");
  }
  for (std::size_t n = 1; n < after.corps.size(); ++n) {
    if (Council(after.corps[n].Name.Get())) out.push_back("council " + std::to_string(n) + " left");
    if (host::CorpInUse(before.corps[n]) && !(after.corps[n] == before.corps[n])) {
      out.push_back("corporation " + std::to_string(n) + " changed");
    }
  }
  for (std::size_t n = 1; n < after.planets.size(); ++n) {
    const host::PlanetRecord& p = after.planets[n];
    if (p.InUse == 1 && (p.Owner == empire || Council(p.CreatorName.Get()))) {
      out.push_back("planet " + std::to_string(n) + " of the empire left");
    }
  }
  for (std::size_t n = 1; n < after.ships.size(); ++n) {
    const host::ShipRecord& s = after.ships[n];
    if (s.InUse == 1 && (s.Owner == empire || s.LimpetOwner == empire)) {
      out.push_back("ship " + std::to_string(n) + " of the empire left");
    }
  }
  return out;
}

// The writes to kill a program at: every one, or an even sample with the first and last few.
std::vector<long> KillPoints(long writes) {
  std::vector<long> points;
  if (writes <= kMostKillPoints) {
    for (long n = 1; n <= writes; ++n) points.push_back(n);
    return points;
  }
  for (long k = 0; k < kMostKillPoints; ++k) {
    points.push_back(1 + k * (writes - 1) / (kMostKillPoints - 1));
  }
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

class InterruptedRuns : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fresh_ = new Game;
    before_ = new fixture::Universe(fresh_->Read());
    installed_ = new Game(*fresh_);
    const Result r = safety::Run(installed_->Module(), "graxinst");
    ASSERT_EQ(r.code, 0) << Why(r);
    const std::string state = fixture::ReadBytes(installed_->Module() / "GRAXIANS.DAT");
    corp_ = std::atoi(state.substr(state.find('\n') + 1).c_str());
    ASSERT_GT(corp_, 0) << state;
  }
  static void TearDownTestSuite() {
    delete installed_;
    delete before_;
    delete fresh_;
  }

  // Kills `program` on a copy of `base` after each of its writes, recovers and checks.
  void KillAtEveryWrite(const Game& base, const std::string& program, bool dayPlayed) {
    const long writes = [&] {
      Game probe(base);
      return safety::WritesOf(probe.Module(), program);
    }();
    ASSERT_GT(writes, 0);
    for (const long n : KillPoints(writes)) {
      SCOPED_TRACE(program + " killed after write " + std::to_string(n) + " of " +
                   std::to_string(writes));
      Game game(base);
      Options kill;
      kill.killable = true;
      kill.env = {"GRAX_TEST_KILL_AFTER_WRITES=" + std::to_string(n)};
      const Result killed = safety::Run(game.Module(), program, kill);
      ASSERT_EQ(killed.signal, SIGKILL) << Why(killed);
      Recover(game, program);
      if (HasFatalFailure()) return;
      EXPECT_EQ(Leftovers(game, *before_, corp_, dayPlayed), std::vector<std::string>{});
      // Nothing stands in the way of a new installation.
      fixture::WriteBytes(game.Module() / "MAXHOPS.DAT", " 45\r\n");
      const Result again = safety::Run(game.Module(), "graxinst");
      EXPECT_EQ(again.code, 0) << Why(again);
    }
  }

  // What the sysop is told to do after `program` was cut short.
  void Recover(Game& game, const std::string& program) {
    if (program == "graxinst") {
      const bool begun = game.Has("GRAXIANS.UI");
      const bool stated = game.Has("GRAXIANS.DAT");
      const Result rerun = safety::Run(game.Module(), "graxinst");
      if (!begun) {
        // Nothing of the empire was written: the installation runs again from the start.
        ASSERT_EQ(rerun.code, 0) << Why(rerun);
      } else {
        ASSERT_EQ(rerun.code, 1) << Why(rerun);
        if (!stated) {
          EXPECT_NE(rerun.out.find("an installation was interrupted"), std::string::npos)
              << rerun.out;
        }
      }
    }
    const bool installed = game.Has("GRAXIANS.DAT") || game.Has("GRAXIANS.UI");
    const Result removed = safety::Run(game.Module(), "graxunin");
    // Only an uninstallation cut short at its very end has nothing left to remove.
    ASSERT_EQ(removed.code, installed ? 0 : 1) << Why(removed);
    if (!installed) {
      ASSERT_EQ(program, "graxunin");
    }
  }

  static Game* fresh_;
  static Game* installed_;
  static fixture::Universe* before_;
  static int corp_;
};

Game* InterruptedRuns::fresh_ = nullptr;
Game* InterruptedRuns::installed_ = nullptr;
fixture::Universe* InterruptedRuns::before_ = nullptr;
int InterruptedRuns::corp_ = 0;

TEST_F(InterruptedRuns, Installer) {
  KillAtEveryWrite(*fresh_, "graxinst", false);
}

TEST_F(InterruptedRuns, Uninstaller) {
  KillAtEveryWrite(*installed_, "graxunin", false);
}

TEST_F(InterruptedRuns, TurnReset) {
  KillAtEveryWrite(*installed_, "graxturn", false);
}

TEST_F(InterruptedRuns, DailyRun) {
  KillAtEveryWrite(*installed_, "graxians", true);
}

}  // namespace
