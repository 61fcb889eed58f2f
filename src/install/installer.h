#pragma once
// graxinst: refuses a second installation, checks that the host files have room for the
// empire, then chooses its territory and creates its records.
#include "foundation/cli.h"
#include "foundation/frame.h"
#include "install/install_context.h"

namespace install {

// Free records an installation needs besides the AllowAllToPlay traders.
inline constexpr std::int32_t kPlanetsRequired = 4;
inline constexpr std::int32_t kShipsRequired = 6;
inline constexpr std::int32_t kCorpsRequired = 1;

// True when every file has the free records the empire needs; otherwise shows the first
// shortfall.
bool CheckRecords(InstallContext& in);
// The installation proper; every refusal ends the program.
void Install(InstallContext& in);

// The body inside the frame (steps after the game configuration and the log).
void InstallerBody(InstallContext& in);

foundation::EngineProgram InstallerProgram();
int RunInstaller(foundation::EngineContext& ctx);

extern const foundation::ProgramHelp kInstallerHelp;
// The answer to the maximum course length question given on the command line.
inline constexpr std::string_view kMaxCourseLengthOption = "--max-course-length";

}  // namespace install
