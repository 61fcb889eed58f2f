#pragma once
// graxreport: the season report of the module directory, as one HTML page or as text.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/output.h"

namespace report {

// Exit codes besides 0 (written) and 2 (a command line it does not understand).
inline constexpr int kWorldExit = 1;    // the game's or the module's files cannot be read
inline constexpr int kHistoryExit = 3;  // GRAXHIST.DB is there but cannot be read
inline constexpr int kWriteExit = 4;    // the report cannot be written

struct ReportContext {
  std::filesystem::path workDir;  // where the program was started
  std::vector<std::string> args;  // without the program's name
  platform::Output& out;
  platform::Output& err;
  const platform::Clock& clock;
  bool utf8 = true;  // the locale's character set for --text
};

int RunReport(ReportContext& ctx);

std::string ReportHelpText();

}  // namespace report
