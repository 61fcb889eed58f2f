#include "empire/state_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "base/colours.h"
#include "foundation/console.h"
#include "foundation/settings.h"
#include "platform/dos_files.h"
#include "platform/exit.h"
#include "platform/io_error.h"

namespace empire {

using base::Green;
using base::LightGreen;
using base::LightRed;
using base::Red;
using foundation::Console;
using foundation::IniParseNumber;

namespace {

void ReportOpenError(Console& console, int error, std::string_view operation) {
  console.WriteStatus(LightGreen() + "**ERROR** " + Green() + "[" + LightGreen() +
                          std::to_string(error) + Green() + "] - " + LightGreen() +
                          std::string(platform::IoErrorText(error)),
                      true, false);
  console.WriteStatus(Green() + "This error occurred: " + std::string(operation), true, false);
}

}  // namespace

EmpireState ReadEmpireState(const std::filesystem::path& workDir, Console& console) {
  platform::DosPath where = platform::ResolveDosPath(workDir, kStateFileName);
  std::FILE* f = nullptr;
  int error = where.error;
  std::error_code ec;
  if (error == 0 && std::filesystem::is_directory(where.path, ec)) {
    // Linux opens a directory for reading; as the state file it is one that cannot be opened.
    error = platform::DosErrorFromErrno(EISDIR, platform::IoOp::Open);
  }
  if (error == 0) {
    f = std::fopen(where.path.c_str(), "rb");
    if (f == nullptr) error = platform::DosErrorFromErrno(errno, platform::IoOp::Open);
  }
  if (f == nullptr) {
    ReportOpenError(console, error, "opening: " + std::string(kStateFileName));
    console.WriteStatus(Red() + "Unable to open " + LightRed() + std::string(kStateFileName) +
                            Red() + ".  Unable to continue...",
                        true, true);
    platform::EndProgram(1);
  }
  std::string text;
  char buffer[512];
  std::size_t n = 0;
  while (text.size() < 4096 && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    text.append(buffer, n);
  }
  std::fclose(f);

  std::string lines[2];
  std::size_t pos = 0;
  for (std::string& line : lines) {
    if (pos >= text.size()) break;
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = end + 1;
  }
  EmpireState state;
  state.HomeSector = static_cast<std::int16_t>(IniParseNumber(lines[0]));
  state.Corp = static_cast<std::int16_t>(IniParseNumber(lines[1]));
  return state;
}

std::string EmpireStateText(const EmpireState& state) {
  return std::to_string(state.HomeSector) + "\r\n" + std::to_string(state.Corp) + "\r\n";
}

}  // namespace empire
