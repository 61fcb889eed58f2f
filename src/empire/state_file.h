#pragma once
// GRAXIANS.DAT: where the installed empire lives (home sector, corporation).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace foundation {
class Console;
}  // namespace foundation

namespace host {
class HostFiles;
}  // namespace host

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

// The empire `state` names is still in the universe of `files` (not open yet): its
// corporation in use, under whatever name, and a trader in use whose login holds the
// empire's text. Otherwise, as when the universe was replaced under the module: the lines
// that say so on the console, then platform::EndProgram(1) with the files closed again.
// `state.Corp` must be a corporation number of the file.
void CheckEmpireIsHere(host::HostFiles& files, const EmpireState& state,
                       foundation::Console& console);

// The two lines as the installer writes them: each number in decimal, CR LF.
std::string EmpireStateText(const EmpireState& state);

}  // namespace empire
