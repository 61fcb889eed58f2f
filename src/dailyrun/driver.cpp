// graxians: the program's start-up after the frame, the decision of the day, the order of its
// phases and the trader loop.
#include <string>

#include "base/colours.h"
#include "dailyrun/day.h"
#include "empire/backup.h"
#include "empire/course_report.h"
#include "empire/names.h"
#include "empire/space_lane_setup.h"
#include "host/host_files.h"
#include "host/records.h"
#include "platform/exit.h"

namespace dailyrun {

using base::Green;
using base::LightRed;
using base::Red;
using base::White;

const foundation::ProgramHelp kDailyRunHelp = {
    "graxians",
    "plays one day of THE GRAXIANS in the TradeWars 2002 universe named by PathToTW in "
    "GRAXIANS.INI",
    "Run it once a day (from cron or the BBS's nightly event) in the directory that holds\n"
    "GRAXIANS.INI and GRAXIANS.DAT, while the game is down. DaysToRun and DaysToRestock\n"
    "in GRAXIANS.INI decide whether it plays and restocks today.\n"
    "Exit codes: 0 done (also when today is not a day to run); 1 no game configuration,\n"
    "no GRAXIANS.DAT, or one naming a home sector or corporation the universe does not\n"
    "have; 99 the space lanes could not be prepared; 98 the backup into GRAXBACK could\n"
    "not be made; 97 another program of THE GRAXIANS is at work here or on the game;\n"
    "96 done, but GRAXIANS.LOG could not be written; 99 (1 beside the game) a lock\n"
    "file could not be made; 2 to 11 a host file failed.\n",
};

namespace {

void Stop(DayContext& day, int code) {
  day.Files().CloseAll();
  platform::EndProgram(code);
}

// The space lanes and the special ports' file, computed when missing or out of date.
void PrepareNavigation(DayContext& day) {
  foundation::EngineContext& ctx = day.ctx;
  empire::LaneContext lanes{day.navigator, day.lanes,      day.Files(), ctx.settings,
                            ctx.console,   ctx.Keyboard(), ctx.workDir, [&day] { day.Slice(); }};
  if (empire::LoadSpaceLanes(lanes) && empire::CheckSpecialPortFile(lanes)) return;
  day.Files().CloseAll();
  day.Status(LightRed() + "Unable to continue...");
  platform::EndProgram(kNavigationExit);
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
    day.Status(Red() + "\xAF " + LightRed() + file + Red() + " names home sector " + LightRed() +
               std::to_string(e.HomeSector) + Red() + ", this universe has sectors " + LightRed() +
               "1" + Red() + " to " + LightRed() + std::to_string(sectors) + Red() + ".");
  }
  if (!corpOk) {
    day.Status(Red() + "\xAF " + LightRed() + file + Red() + " names corporation " + LightRed() +
               std::to_string(e.Corp) + Red() + ", corporations are " + LightRed() + "1" + Red() +
               " to " + LightRed() + std::to_string(host::kCorpRecords) + Red() + ".");
  }
  day.Status(Red() + "\xAF " + LightRed() + file + Red() + " is damaged.  Unable to continue...");
  Stop(day, 1);
}

void RunUpkeep(DayContext& day) {
  const foundation::ModuleSettings& s = day.Settings();
  RestockEmpirePlanets(day);
  if (s.AllowCitadelUpgrades) UpgradeCitadels(day);
  RestockSectorDefences(day);
  if (s.AllowNewPlanets && day.Random(100) + 1 <= s.PlanetCreationOdds) FoundNewPlanet(day);
  DestroyForeignPlanets(day);
  if (s.AllowTerritoryExpansion) ExpandTerritory(day);
}

void PlayTraders(DayContext& day) {
  for (std::int32_t u = 1; u <= day.Config().Users; ++u) {
    day.Slice();
    day.Files().ReadUser(u, day.user);
    // Whoever made him: a login holding the text is the empire's.
    if (day.user.LoginName.Get().find(empire::kEmpireLoginText) == std::string::npos) continue;
    if (day.playTrader) {
      day.playTrader(day, u);
    } else {
      PlayTrader(day, u);
    }
  }
}

}  // namespace

void RunDay(DayContext& day) {
  day.Status(White() + "\xAF Checking Day... ");
  if (!day.Settings().RunToday) {
    day.Status(Green() + "\xAF Today is not the day to run...");
    return;
  }
  // The banner stays on the screen while the day scrolls below it.
  day.Console().ConfineFromCursor(23);
  day.Status("");
  day.Status(Green() + "\xAF Reading Sector data for course plotting...");
  empire::LoadWarpMap(day.navigator, day.Files(), day.Console(), [&day] { day.Slice(); });
  if (day.Settings().RestockToday) RunUpkeep(day);
  PlayTraders(day);
  day.Status(White() + "\xAF Finished... ");
}

void DailyRunBody(DayContext& day) {
  foundation::EngineContext& ctx = day.ctx;
  // The warp map and GRAXIANS.UI's four columns hold at most 5000 sectors.
  empire::CheckUniverseSize(day.Config(), ctx.console);
  day.notices.SetTimeSlice([&day] { day.Slice(); });
  // A day off changes no host record and needs no backup.
  if (ctx.settings.RunToday) empire::BackUpBeforeWriting(ctx, kDailyRunHelp.name);
  day.Files().OpenAll();
  PrepareNavigation(day);
  day.empire = empire::ReadEmpireState(ctx.workDir, ctx.console);
  CheckEmpireState(day);
  RunDay(day);
  day.Files().CloseAll();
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
