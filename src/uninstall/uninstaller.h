#pragma once
// graxunin: takes the empire out of the universe and gives the converted sectors their old
// nebula names back from GRAXIANS.UI.
#include <cstdint>
#include <string_view>

#include "empire/state_file.h"
#include "empire/uninstall_file.h"
#include "foundation/cli.h"
#include "foundation/frame.h"

namespace uninstall {

inline constexpr std::string_view kUnexploredSpace = "*Unexplored Space*";

// Whether trader `loginName` is one of the empire's: its login name, upper-cased, holds
// "GRAXIAN", and it is either exactly "GRAXIAN" and one digit (the form the installer
// writes) or a member of the empire's corporation `corp`. A human whose name merely contains
// the word is left alone.
bool IsEmpireTrader(std::string_view loginName, int traderCorp, int corp);

// Steps 1 to 7 of the removal over the open host files. `reader` is GRAXIANS.UI opened for
// reading when `restore` is true.
void RemoveEmpire(foundation::EngineContext& ctx, const empire::EmpireState& state, bool restore,
                  empire::UninstallReader& reader);

// The body inside the frame (after the game configuration and the log).
void UninstallerBody(foundation::EngineContext& ctx);

foundation::EngineProgram UninstallerProgram();
int RunUninstaller(foundation::EngineContext& ctx);

extern const foundation::ProgramHelp kUninstallerHelp;

}  // namespace uninstall
