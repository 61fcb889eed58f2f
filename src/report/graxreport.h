#pragma once
// graxreport: the season report of the module directory, as one HTML page or as text.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/exit_codes.h"
#include "platform/clock.h"
#include "platform/output.h"

namespace report {

// The report's exit codes besides 0 and 2, by what they mean here.
inline constexpr int kWorldExit = foundation::kFailureExit;
inline constexpr int kHistoryExit = foundation::kHistoryDamagedExit;
inline constexpr int kWriteExit = foundation::kReportNotWrittenExit;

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
