// graxians: the program's start-up after the frame, the decision of the day, the order of its
// phases and the trader loop.
#include <string>

#include "base/markup.h"
#include "dailyrun/day.h"
#include "empire/backup.h"
#include "empire/course_report.h"
#include "empire/day_record.h"
#include "empire/names.h"
#include "empire/space_lane_setup.h"
#include "foundation/exit_codes.h"
#include "host/host_files.h"
#include "host/records.h"
#include "platform/exit.h"

namespace dailyrun {

const foundation::ProgramHelp kDailyRunHelp = {
    "graxians",
    "plays one day of THE GRAXIANS in the TradeWars 2002 universe named by PathToTW "
    "in GRAXIANS.INI",
    "Run it once a day (from cron or the BBS's nightly event) in the directory that\n"
    "holds GRAXIANS.INI and GRAXIANS.DAT, while the game is down, right after\n"
    "graxturn: a trader who ended a day without turns gets none back from graxians.\n"
    "DaysToRun and DaysToRestock in GRAXIANS.INI decide whether it plays and\n"
    "restocks today.\n"
    "After each day it plays it adds the day to the history GRAXHIST.DB (read it with\n"
    "sqlite3) and writes the players' bulletin GRAXNEWS.ANS and GRAXNEWS.TXT\n"
    "(BulletinFile in GRAXIANS.INI names them; empty: none).\n",
};

namespace {

// The space lanes and the special ports' file, computed when missing or out of date.
void PrepareNavigation(DayContext& day) {
  foundation::EngineContext& ctx = day.ctx;
  empire::LaneContext lanes{day.navigator, day.lanes,      day.Files(), ctx.settings,
                            ctx.console,   ctx.Keyboard(), ctx.workDir, [&day] { day.Slice(); }};
  if (empire::LoadSpaceLanes(lanes) && empire::CheckSpecialPortFile(lanes)) return;
  day.Files().CloseAll();
  day.Status("{lightred}Unable to continue...");
  platform::EndProgram(foundation::kUnableToContinueExit);
}

// GRAXIANS.DAT's home sector and corporation must name a sector and a corporation of this
// universe: a damaged file would have the day restock and convert with the owner code of
// nobody or of a players' corporation.
void CheckEmpireState(DayContext& day) {
  const empire::EmpireState& e = day.empire;
  const std::int32_t sectors = day.Config().Sectors;
  const bool homeOk = e.HomeSector >= 1 && e.HomeSector <= sectors;
  const bool corpOk = e.Corp >= 1 && e.Corp <= host::kCorpRecords;
  if (homeOk && corpOk) return;
  const std::string file(empire::kStateFileName);
  if (!homeOk) {
    day.Status(
        "{red}\xAF {lightred}{}{red} names home sector {lightred}{}{red}, this universe has "
        "sectors {lightred}1{red} to {lightred}{}{red}.",
        file, e.HomeSector, sectors);
  }
  if (!corpOk) {
    day.Status(
        "{red}\xAF {lightred}{}{red} names corporation {lightred}{}{red}, corporations are "
        "{lightred}1{red} to {lightred}{}{red}.",
        file, e.Corp, host::kCorpRecords);
  }
  day.Status("{red}\xAF {lightred}{}{red} is damaged.  Unable to continue...", file);
  platform::EndProgram(foundation::kFailureExit);
}

void RunUpkeep(DayContext& day) {
  const foundation::ModuleSettings& s = day.Settings();
  day.history.At(0, empire::kCouncilName, 0);
  RestockEmpirePlanets(day);
  if (s.AllowCitadelUpgrades) UpgradeCitadels(day);
  RestockSectorDefences(day);
  if (s.AllowNewPlanets && day.Random(100) + 1 <= s.PlanetCreationOdds) FoundNewPlanet(day);
  DestroyForeignPlanets(day);
  if (s.AllowTerritoryExpansion) ExpandTerritory(day);
}

// Who of the empire's traders could play today, and why not the others.
struct EmpireStanding {
  int plays = 0;
  int outOfTurns = 0;
  int deathDelay = 0;
  void Count(TurnStanding standing) {
    switch (standing) {
      case TurnStanding::Plays:
        ++plays;
        break;
      case TurnStanding::OutOfTurns:
        ++outOfTurns;
        break;
      case TurnStanding::DeathDelay:
        ++deathDelay;
        break;
    }
  }
};

// Only graxturn gives back the turns of a trader who ended a day with none (a destroyed one
// above all): a day that none could play for want of turns is said, to a quiet run as well.
// A day that the death delay alone kept idle ends by itself and asks nothing of the sysop,
// so a quiet run keeps it out of cron's mail.
void ReportIdleEmpire(DayContext& day, const EmpireStanding& empire) {
  if (empire.plays > 0) return;
  if (empire.outOfTurns > 0) {
    day.ctx.Alert(base::Paint(
        "{lightred}\xAF No empire trader had turns today: run graxturn before graxians"));
    return;
  }
  day.Status(
      "{green}\xAF No empire trader could play today: each is out of the game for the death "
      "delay");
}

void PlayTraders(DayContext& day) {
  EmpireStanding standing;
  host::UserRecord login{};
  for (TraderNo u{1}; u <= day.Config().Users; u = TraderNo{u + 1}) {
    // Between two traders the files are whole: a game kept waiting too long gets them here.
    if (day.ctx.guard.TimeToGiveWay()) {
      foundation::GiveWayToTheGame(
          day.ctx, "the day stops here, between two traders; the next run carries on.");
    }
    day.Slice();
    // Whoever made him: a login holding the text is the empire's. The login alone is read
    // first, the record of each of his traders whole.
    day.Files().ReadFields<&host::UserRecord::LoginName>(u, login);
    if (login.LoginName.Get().find(empire::kEmpireLoginText) == std::string::npos) continue;
    day.Files().ReadUser(u, day.user);
    day.history.At(u, day.user.Name.Get(), day.user.Sector);
    standing.Count(StandingToday(day.user, day.Config().Today));
    if (day.playTrader) {
      day.playTrader(day, u);
    } else {
      PlayTrader(day, u);
    }
  }
  ReportIdleEmpire(day, standing);
}

}  // namespace

void RunDay(DayContext& day) {
  day.Status("{white}\xAF Checking Day... ");
  if (!day.Settings().RunToday) {
    day.Status("{green}\xAF Today is not the day to run...");
    return;
  }
  // The banner stays on the screen while the day scrolls below it.
  day.Console().ConfineFromCursor(23);
  day.Status("");
  day.Status("{green}\xAF Reading Sector data for course plotting...");
  empire::LoadWarpMap(day.navigator, day.Files(), day.Console(), [&day] { day.Slice(); });
  if (day.Settings().RestockToday) RunUpkeep(day);
  PlayTraders(day);
  day.Status("{white}\xAF Finished... ");
}

void DailyRunBody(DayContext& day) {
  PlayDay(day);
  RecordDay(day);
}

void PlayDay(DayContext& day) {
  foundation::EngineContext& ctx = day.ctx;
  // The banner stays on the screen while everything after it scrolls below: the lanes found
  // again, with their question and their courses, fill more than the screen.
  ctx.console.ConfineFromCursor(23);
  // The warp map and GRAXIANS.UI's four columns hold at most 5000 sectors.
  empire::CheckUniverseSize(day.Config(), ctx.console);
  day.notices.SetTimeSlice([&day] { day.Slice(); });
  // The empire is found before anything is written, the backup included.
  day.empire = empire::ReadEmpireState(ctx.workDir, ctx.console);
  CheckEmpireState(day);
  empire::CheckEmpireIsHere(day.Files(), day.empire, ctx.console);
  day.Files().OpenAll();
  // A day off changes no host record and needs no backup; a night that cannot play has
  // stopped above, before its backup could rotate a good one out.
  if (ctx.settings.RunToday) empire::BackUpBeforeWriting(ctx, kDailyRunHelp.name);
  PrepareNavigation(day);
  RunDay(day);
}

void RecordDay(DayContext& day) {
  foundation::EngineContext& ctx = day.ctx;
  // A day off has nothing to record. The record closes the host files first.
  if (!ctx.settings.RunToday) {
    day.Files().CloseAll();
    return;
  }
  if (const int recorded = empire::RecordPlayedDay(ctx, day.empire, day.history); recorded != 0) {
    ctx.ShowElapsedTime();
    platform::EndProgram(recorded);
  }
}

foundation::EngineProgram DailyRunProgram() {
  foundation::EngineProgram program;
  program.name = kDailyRunHelp.name;
  program.dailyRun = true;
  return program;
}

int RunDailyRun(foundation::EngineContext& ctx) {
  return RunDailyRunBy(ctx, RecordScan::Indexed);
}

int RunDailyRunBy(foundation::EngineContext& ctx, RecordScan scan) {
  return foundation::RunEngineFrame(DailyRunProgram(), ctx, [scan](foundation::EngineContext& c) {
    DayContext day(c);
    day.scan = scan;
    DailyRunBody(day);
  });
}

}  // namespace dailyrun
