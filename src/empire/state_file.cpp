#include "empire/state_file.h"

#include <vector>

#include "base/io_report.h"
#include "foundation/console.h"
#include "foundation/exit_codes.h"
#include "foundation/settings.h"
#include "platform/dos_files.h"
#include "platform/exit.h"

namespace empire {

EmpireState ReadEmpireState(const std::filesystem::path& workDir, foundation::Console& console) {
  // Two short lines; the bound keeps a device of that name from being read for ever.
  constexpr std::size_t kMaxStateBytes = 4096;
  std::string text;
  if (const int error = platform::ReadDosText(workDir, kStateFileName, kMaxStateBytes, text)) {
    console.Write(base::IoErrorReport(error, "opening: " + std::string(kStateFileName)));
    console.Status("{red}Unable to open {lightred}{}{red}.  Unable to continue...", kStateFileName);
    platform::EndProgram(foundation::kFailureExit);
  }
  const std::vector<std::string> lines = platform::DosTextLines(text);
  auto number = [&lines](std::size_t i) {
    return static_cast<std::int16_t>(i < lines.size() ? foundation::IniParseNumber(lines[i]) : 0);
  };
  EmpireState state;
  state.HomeSector = number(0);
  state.Corp = number(1);
  return state;
}

std::string EmpireStateText(const EmpireState& state) {
  return std::to_string(state.HomeSector) + "\r\n" + std::to_string(state.Corp) + "\r\n";
}

}  // namespace empire
