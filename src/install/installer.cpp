#include "install/installer.h"

#include "base/io_report.h"
#include "base/text.h"
#include "empire/course_report.h"
#include "empire/notices.h"
#include "empire/space_lane_setup.h"
#include "empire/state_file.h"
#include "host/host_files.h"
#include "host/records.h"
#include "install/creation.h"
#include "install/territory.h"
#include "platform/dos_files.h"
#include "platform/exit.h"

namespace install {

const foundation::ProgramHelp kInstallerHelp = {
    "graxinst",
    "installs THE GRAXIANS into the TradeWars 2002 universe named by PathToTW in GRAXIANS.INI",
    "Run it once, in the directory that holds GRAXIANS.INI, while the game is down.\n"
    "When MAXHOPS.DAT is missing it asks for the maximum course length (ENTER or no\n"
    "terminal: 255).\n"
    "Exit codes: 0 installed; 1 GRAXIANS.UI exists, no game configuration, no space\n"
    "lanes or no nebula fits; 99 too few empty records or GRAXIANS.DAT not creatable;\n"
    "2 to 11 a host file failed.\n",
};

int InstallContext::EmpireTraders() const {
  const int n = Settings().AllowAllToPlay;
  return n > kMaxEmpireTraders ? kMaxEmpireTraders : n;
}

void InstallContext::RemoveModuleFiles() {
  // Only what this run created: a GRAXIANS.DAT that was there before (the record check comes
  // first) may be the only note of an empire still in the universe.
  if (uninstall.IsOpen()) {
    uninstall.Close();
    empire::DeleteUninstallFile(ctx.workDir);
  }
  if (stateFile.IsOpen()) {
    stateFile.Close();
    platform::DeleteDosFile(ctx.workDir, empire::kStateFileName);
  }
}

namespace {

void SorryHeader(InstallContext& in) {
  in.Status("");
  in.Status("SORRY- CANNOT INSTALL!");
  in.Status("");
}

// One line of the record check: its label, how the free records are counted, how many.
struct Requirement {
  const char* label;
  std::int32_t (host::HostFiles::*count)();
  std::int32_t required;
};

}  // namespace

bool CheckRecords(InstallContext& in) {
  in.Status("{green}\xAF Checking for sufficient empty records...");
  const Requirement requirements[] = {
      {"Insufficient Empty Planet Records: ", &host::HostFiles::CountFreePlanets, kPlanetsRequired},
      {"Insufficient Empty User Records: ", &host::HostFiles::CountFreeTraders, in.EmpireTraders()},
      {"Insufficient Empty Ship Records: ", &host::HostFiles::CountFreeShips, kShipsRequired},
      {"Insufficient Empty Corporate Records: ", &host::HostFiles::CountFreeCorps, kCorpsRequired},
  };
  for (const Requirement& r : requirements) {
    const std::int32_t free = (in.Files().*r.count)();
    if (free < r.required) {
      in.Status("{red}{}{lightred}{}{red} available, {lightred}{}{red} required.", r.label,
                base::IntToText(free, 2), base::IntToText(r.required, 2));
      return false;
    }
  }
  return true;
}

void Install(InstallContext& in) {
  host::HostFiles& files = in.Files();
  if (!CheckRecords(in)) {
    files.CloseAll();
    SorryHeader(in);
    in.Status("{} could not be installed, due to an insufficient number of empty", kModuleName);
    in.Status("records available.  Try deleting some old users that do not play often,");
    in.Status("or do a BIGBANG and specify a larger number of records for either Players,");
    in.Status("Ships, Planets or Corporations.");
    in.RemoveModuleFiles();
    platform::EndProgram(99);
  }

  if (const int error = in.stateFile.Create(in.ctx.workDir, empire::kStateFileName); error != 0) {
    in.Console().Write(
        base::IoErrorReport(error, "creating: " + std::string(empire::kStateFileName)));
    files.CloseAll();
    SorryHeader(in);
    in.Status("{} could not be installed, due to the inability to create the data", kModuleName);
    in.Status("file {}.", empire::kStateFileName);
    in.RemoveModuleFiles();
    platform::EndProgram(99);
  }
  in.Status("{green}  \xAF Sufficient empty records found, beginning installation...");

  const std::int32_t home = SelectTerritory(in);
  in.stateFile.WriteLine(std::to_string(home));

  const std::int32_t corp = CreateCorporation(in);
  in.stateFile.WriteLine(std::to_string(corp));
  in.stateFile.Close();

  CreateTraders(in, corp, home);

  host::PlanetRecord planet{};
  for (int row = 0; row < empire::kHomePlanets; ++row) {
    const std::int32_t p = CreateHomePlanet(
        in, empire::kRoster[static_cast<std::size_t>(row)].homePlanet, corp, home, planet);
    files.WritePlanet(p, planet);
  }

  SetUpDefences(in, corp, home);

  files.AppendJournal(empire::HostColour(12, 0) + std::string(kModuleName) +
                      empire::HostColour(4, 0) + " have been unleashed in this universe...");
  files.AppendJournal(empire::HostColour(12, 0) + "Traders Beware...");
}

void InstallerBody(InstallContext& in) {
  auto& ctx = in.ctx;
  ctx.console.ConfineFromCursor(23);
  // The territory's uninstall lines and the warp map hold at most 5000 sectors.
  empire::CheckUniverseSize(in.Files().Config(), ctx.console);

  if (empire::UninstallFileExists(ctx.workDir)) {
    in.Status(
        "{red}Uninstall file: {lightred}{}{red} found.  Use {lightred}GRAXUNIN.EXE{red} to remove",
        empire::kUninstallFileName);
    in.Status("{red}the current installation of {lightred}{}{red} first.  If it is not",
              kModuleName);
    in.Status("{red}currently installed, then simply delete the uninstall file.");
    platform::EndProgram(1);
  }

  in.Files().OpenAll();

  empire::LaneContext lanes{
      in.navigator, in.lanes,       in.Files(),  ctx.settings,
      ctx.console,  ctx.Keyboard(), ctx.workDir, [&ctx] { ctx.ReleaseTimeSlice(); }};
  if (!empire::LoadSpaceLanes(lanes)) platform::EndProgram(1);

  if (in.uninstall.Create(ctx.workDir) != 0) {
    in.Status("{red}\xAF Error Creating Uninstall file {lightred}{}{red}.",
              empire::kUninstallFileName);
    in.Status("{red}\xAF Sector information will not be saved.");
  }

  in.Status("{white}\xAF BEGINNING INSTALATION...");
  Install(in);
  in.Status("{white}\xAF INSTALATION COMPLETE...");

  in.Files().CloseAll();
  in.uninstall.Close();
}

foundation::EngineProgram InstallerProgram() {
  foundation::EngineProgram program;
  program.name = kInstallerHelp.name;
  program.subtitle = true;
  program.startNewLog = true;
  return program;
}

int RunInstaller(foundation::EngineContext& ctx) {
  return foundation::RunEngineFrame(InstallerProgram(), ctx, [](foundation::EngineContext& c) {
    InstallContext in(c);
    InstallerBody(in);
  });
}

}  // namespace install
