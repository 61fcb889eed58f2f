#include "install/installer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/io_report.h"
#include "base/text.h"
#include "empire/backup.h"
#include "empire/course_report.h"
#include "empire/day_record.h"
#include "empire/notices.h"
#include "empire/roster.h"
#include "empire/space_lane_setup.h"
#include "empire/state_file.h"
#include "foundation/exit_codes.h"
#include "host/host_files.h"
#include "host/records.h"
#include "install/creation.h"
#include "install/territory.h"
#include "platform/country.h"
#include "platform/dos_files.h"
#include "platform/exit.h"

namespace install {

namespace {

const foundation::NumberOption kInstallerOptions[] = {
    {kMaxCourseLengthOption, 1, 255,
     "the answer to the maximum course length question\n"
     "                          (1 to 255), asked when MAXHOPS.DAT is missing\n"},
};

}  // namespace

const foundation::ProgramHelp kInstallerHelp = {
    "graxinst",
    "installs THE GRAXIANS into the TradeWars 2002 universe named by PathToTW in GRAXIANS.INI",
    "Run it once, in the directory that holds GRAXIANS.INI, while the game is down.\n"
    "When MAXHOPS.DAT is missing it asks for the maximum course length; the answer\n"
    "may also come from --max-course-length or as a line on standard input when that\n"
    "is a file or a pipe (ENTER, an empty input or no terminal: 255).\n",
    "",
    false,
    kInstallerOptions,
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
    // One left behind would block the next attempt: say so.
    if (const int error = empire::DeleteUninstallFile(ctx.workDir);
        error != 0 && error != platform::kFileNotFound) {
      ctx.console.Write(
          base::IoErrorReport(error, "deleting " + std::string(empire::kUninstallFileName)));
    }
  }
  if (stateFile.IsOpen()) stateFile.Discard();
}

namespace {

void SorryHeader(InstallContext& in) {
  in.Status("");
  in.Status("SORRY- CANNOT INSTALL!");
  in.Status("");
}

// A module file that could not be written once the territory was converted: the run stops,
// and graxunin takes back what is in the host files by GRAXIANS.UI.
[[noreturn]] void ModuleFileFailed(InstallContext& in, int error, const std::string& operation) {
  in.Console().Write(base::IoErrorReport(error, operation));
  in.Files().CloseAll();
  in.Status("{red}Unable to continue...  Run {lightred}graxunin{red} to take back what {} wrote.",
            kInstallerHelp.name);
  platform::EndProgram(foundation::kUnableToContinueExit);
}

[[noreturn]] void StateFileFailed(InstallContext& in, int error, std::string_view what) {
  in.stateFile.Discard();
  ModuleFileFailed(in, error, std::string(what) + std::string(empire::kStateFileName));
}

// GRAXIANS.DAT goes to the disk and then under its own name.
void CompleteStateFile(InstallContext& in) {
  platform::IoOp step = platform::IoOp::Sync;
  if (const int error = in.stateFile.Commit(&step)) {
    const std::string name(empire::kStateFileName);
    StateFileFailed(in, error,
                    step == platform::IoOp::Rename
                        ? "renaming " + name + std::string(platform::kNewFileSuffix) + " to "
                        : std::string("writing: "));
  }
}

// An empire the host files already hold (GRAXIANS.UI deleted by hand, or another module
// directory's): its council or a trader with one of the installer's login names. The lines
// found, on the screen and in the log; empty when there is none. Nothing is written; the two
// files stay open for the installation, which then reads them without opening them again.
std::vector<std::string> EmpireAlreadyThere(InstallContext& in) {
  host::HostFiles& files = in.Files();
  std::vector<std::string> found;
  // In the order the whole set is opened: a missing file ends the run with the same code.
  files.OpenUsers();
  files.OpenCorps();
  host::CorpRecord corp{};
  for (std::int32_t n = 1; n <= host::kCorpRecords; ++n) {
    in.Slice();
    files.ReadCorp(n, corp);
    if (platform::UpcaseText(corp.Name.Get()).find(kCouncilName) != std::string::npos) {
      found.push_back(base::Paint("{red}  \xAF Corporation {lightred}{}{red}: {lightcyan}{}", n,
                                  base::TrimRight(corp.Name.Get())));
    }
  }
  std::vector<std::string> logins;
  for (int row = 1; row <= kMaxEmpireTraders; ++row) logins.push_back(empire::LoginNameOf(row));
  host::UserRecord user{};
  for (std::int32_t n = 1; n <= files.Config().Users; ++n) {
    in.Slice();
    files.ReadFields<&host::UserRecord::LoginName>(n, user);
    if (user.LoginName.Empty()) continue;
    const std::string login = platform::UpcaseText(base::TrimRight(user.LoginName.Get()));
    if (std::find(logins.begin(), logins.end(), login) == logins.end()) continue;
    files.ReadUser(n, user);
    found.push_back(base::Paint("{red}  \xAF Trader {lightred}{}{red}: {lightcyan}{}{red} ({})", n,
                                base::TrimRight(user.Name.Get()), login));
  }
  return found;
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
    platform::EndProgram(foundation::kUnableToContinueExit);
  }

  // Built under a name of its own and renamed once complete: a GRAXIANS.DAT is always whole.
  if (const int error = in.stateFile.CreateReplacement(in.ctx.workDir, empire::kStateFileName);
      error != 0) {
    in.Console().Write(
        base::IoErrorReport(error, "creating: " + std::string(empire::kStateFileName)));
    files.CloseAll();
    SorryHeader(in);
    in.Status("{} could not be installed, due to the inability to create the data", kModuleName);
    in.Status("file {}.", empire::kStateFileName);
    in.RemoveModuleFiles();
    platform::EndProgram(foundation::kUnableToContinueExit);
  }
  in.Status("{green}  \xAF Sufficient empty records found, beginning installation...");

  const std::int32_t home = SelectTerritory(in);
  if (const int error = in.stateFile.WriteLine(std::to_string(home))) {
    StateFileFailed(in, error, "writing: ");
  }

  const std::int32_t corp = CreateCorporation(in);
  if (const int error = in.stateFile.WriteLine(std::to_string(corp))) {
    StateFileFailed(in, error, "writing: ");
  }
  CompleteStateFile(in);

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
    // Without GRAXIANS.DAT an installation was cut short: the sectors it converted are named
    // in GRAXIANS.UI only, so that file must not be deleted.
    if (!platform::DosFileExists(ctx.workDir, empire::kStateFileName)) {
      in.Status("{red}\xAF {lightred}{}{red} is missing: an installation was interrupted.  Run",
                empire::kStateFileName);
      in.Status(
          "{red}  {lightred}graxunin{red} to take back what it wrote, and keep {lightred}{}{red}.",
          empire::kUninstallFileName);
    }
    platform::EndProgram(foundation::kFailureExit);
  }

  if (const std::vector<std::string> found = EmpireAlreadyThere(in); !found.empty()) {
    in.Status("{red}\xAF The game's files already hold {lightred}{}{red}:", kModuleName);
    for (const std::string& line : found) ctx.console.WriteStatus(line, true, true);
    in.Status("{red}\xAF Run {lightred}graxunin{red} to remove them before installing again.");
    in.Files().CloseUsers();
    in.Files().CloseCorps();
    platform::EndProgram(foundation::kFailureExit);
  }

  in.Files().OpenAll();
  empire::BackUpBeforeWriting(ctx, kInstallerHelp.name);

  empire::LaneContext lanes{
      in.navigator, in.lanes,       in.Files(),  ctx.settings,
      ctx.console,  ctx.Keyboard(), ctx.workDir, [&ctx] { ctx.ReleaseTimeSlice(); }};
  if (auto it = ctx.numbers.find(kMaxCourseLengthOption); it != ctx.numbers.end()) {
    lanes.maxCourseLength = static_cast<std::int32_t>(it->second);
  }
  if (!empire::LoadSpaceLanes(lanes)) platform::EndProgram(foundation::kFailureExit);

  // Without the file the converted sectors could never get their names back: no host record
  // is written then.
  if (const int error = in.uninstall.Create(ctx.workDir); error != 0) {
    in.Console().Write(
        base::IoErrorReport(error, "creating: " + std::string(empire::kUninstallFileName)));
    in.Status("{red}\xAF Error Creating Uninstall file {lightred}{}{red}.",
              empire::kUninstallFileName);
    in.Files().CloseAll();
    SorryHeader(in);
    in.Status("{} could not be installed, due to the inability to create the uninstall",
              kModuleName);
    in.Status("file {}.", empire::kUninstallFileName);
    platform::EndProgram(foundation::kUnableToContinueExit);
  }

  in.Status("{white}\xAF BEGINNING INSTALATION...");
  Install(in);

  // The uninstall file on the disk before the run counts as done; the host files go there as
  // they are closed.
  if (const int error = in.uninstall.Close()) {
    ModuleFileFailed(in, error, "closing: " + std::string(empire::kUninstallFileName));
  }
  in.Files().CloseAll();
  in.Status("{white}\xAF INSTALATION COMPLETE...");
  // The installation stands whether or not its history can be written.
  const empire::EmpireState state = empire::ReadEmpireState(ctx.workDir, ctx.console);
  if (const int code = empire::RecordNewSeason(ctx, state); code != 0) {
    ctx.ShowElapsedTime();
    platform::EndProgram(code);
  }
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
