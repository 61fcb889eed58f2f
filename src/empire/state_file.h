#pragma once
// GRAXIANS.DAT: where the installed empire lives (home sector, corporation).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace foundation {
class Console;
}  // namespace foundation

namespace empire {

inline constexpr std::string_view kStateFileName = "GRAXIANS.DAT";

struct EmpireState {
  std::int16_t HomeSector = 0;
  std::int16_t Corp = 0;
};

// Reads GRAXIANS.DAT from workDir, its name in any case. When it cannot be read: the I/O error
// report and "Unable to open GRAXIANS.DAT.  Unable to continue..." on the console, then
// platform::EndProgram(foundation::kFailureExit). A missing or unreadable line reads as 0.
EmpireState ReadEmpireState(const std::filesystem::path& workDir, foundation::Console& console);

// The two lines as the installer writes them: each number in decimal, CR LF.
std::string EmpireStateText(const EmpireState& state);

}  // namespace empire
