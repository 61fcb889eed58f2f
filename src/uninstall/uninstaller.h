#pragma once
// graxunin: takes the empire out of the universe and gives the converted sectors their old
// nebula names back from GRAXIANS.UI.
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "empire/state_file.h"
#include "empire/uninstall_file.h"
#include "foundation/cli.h"
#include "foundation/frame.h"
#include "host/records.h"

namespace uninstall {

inline constexpr std::string_view kUnexploredSpace = "*Unexplored Space*";

// An owner code no 16-bit owner field can hold: what a corporation number that names no
// corporation stands for, so that it matches nobody's (0) and no trader's planets and forces.
inline constexpr std::int32_t kNoOwner = INT32_MIN;

// Whether trader `loginName` is one of the empire's: its login name, upper-cased, holds
// "GRAXIAN", and it is either exactly "GRAXIAN" and one digit (the form the installer
// writes) or a member of the empire's corporation `corp`. A human whose name merely contains
// the word is left alone.
bool IsEmpireTrader(std::string_view loginName, int traderCorp, int corp);

// What the removal's steps share.
struct UninstallContext {
  explicit UninstallContext(foundation::EngineContext& engine) : ctx(engine) {}

  foundation::EngineContext& ctx;
  empire::EmpireState empire;      // GRAXIANS.DAT
  empire::UninstallReader reader;  // GRAXIANS.UI, open for reading when `restore`
  bool restore = false;
  // No GRAXIANS.DAT but GRAXIANS.UI: an installation cut short, the empire found by its names.
  bool recovering = false;
  // The module files that were there and could not be deleted.
  std::vector<std::string> undeleted;
  // The corporation steps 1 and 2 take the empire's owner code from: GRAXIANS.DAT's, unless
  // the council's own record says otherwise (0 when neither names one).
  std::int32_t stateCorp = 0;
  std::int32_t stateOwner = kNoOwner;
  // The corporation step 3 found by name (stateCorp when it found none), for steps 4 and 5.
  std::int32_t corp = 0;
  std::int32_t owner = kNoOwner;

  // One buffer per host record type.
  host::UserRecord user{};
  host::ShipRecord ship{};
  host::PlanetRecord planet{};
  host::CorpRecord corpRecord{};
  host::SectorRecord sector{};

  host::HostFiles& Files() { return ctx.Files(); }
  const host::GameConfigRecord& Config() const { return ctx.files->Config(); }
  // A status line on the screen and in the log.
  template <class... Args>
  void Status(base::Markup<Args...> format, const Args&... args) {
    ctx.console.Status(format, args...);
  }
  void Slice() { ctx.ReleaseTimeSlice(); }
};

// The removal over the open host files, steps 1 to 7 in the order they run; RemoveEmpire
// plays them.
void RemoveEmpire(UninstallContext& un);
// Before step 1: the corporation of GRAXIANS.DAT, checked against the council's record.
void CheckStateCorporation(UninstallContext& un);
void RemoveLimpets(UninstallContext& un);          // 1
void DeletePlanets(UninstallContext& un);          // 2
void DeleteCorporation(UninstallContext& un);      // 3
void DeleteTradersAndShips(UninstallContext& un);  // 4
void DeleteDeployedForces(UninstallContext& un);   // 5
void RestoreSectors(UninstallContext& un);         // 6, only when un.restore
void FinishRemoval(UninstallContext& un);          // 7: GRAXIANS.UI goes, the journal says so

// The body inside the frame (after the game configuration and the log).
void UninstallerBody(UninstallContext& un);

foundation::EngineProgram UninstallerProgram();
int RunUninstaller(foundation::EngineContext& ctx);

extern const foundation::ProgramHelp kUninstallerHelp;

}  // namespace uninstall
