/*
 * Turns the empire's home sector and corporation into two lines of text and back, and checks them
 * against the universe. EmpireStateText and ReadEmpireState must agree on the order of the lines.
 * Both the reading and the check end the program on failure, so their callers need no error path.
 */
#include "empire/state_file.h"

#include <vector>

#include "base/io_report.h"
#include "base/text.h"
#include "empire/names.h"
#include "foundation/console.h"
#include "foundation/exit_codes.h"
#include "foundation/settings.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "platform/dos_files.h"
#include "platform/exit.h"

namespace empire {

EmpireState ReadEmpireState(const std::filesystem::path& workDir, foundation::Console& console) {
  // Two short lines; the bound keeps a device of that name from being read for ever.
  constexpr std::size_t kMaxStateBytes = 4096;
  std::string text;
  // Any value but 0 is the error number.
  if (const int error = platform::ReadDosText(workDir, kStateFileName, kMaxStateBytes, text)) {
    console.Write(base::IoErrorReport(error, "opening: " + std::string(kStateFileName)));
    console.Status("{red}Unable to open {lightred}{}{red}.  Unable to continue...", kStateFileName);
    platform::EndProgram(foundation::kFailureExit);
  }
  const std::vector<std::string> lines = platform::DosTextLines(text);
  // A line that is not there gives 0 instead of an index past the end. The cast keeps 16 bits, so
  // a parsed 70000 would become 4464.
  auto number = [&lines](std::size_t i) {
    return static_cast<std::int16_t>(i < lines.size() ? base::TextToLong(lines[i]) : 0);
  };
  EmpireState state;
  state.HomeSector = number(0);
  state.Corp = number(1);
  return state;
}

void CheckEmpireIsHere(host::HostFiles& files, const EmpireState& state,
                       foundation::Console& console) {
  files.OpenCorps();
  files.OpenUsers();
  host::CorpRecord corp;
  files.ReadCorp(state.Corp, corp);
  const bool corpHere = host::CorpInUse(corp);
  // Only whether the result is 0 matters: it is 0 when no user record passes the test.
  const bool traderHere =
      files.ForEach<host::UserRecord>([](std::int32_t, const host::UserRecord& user) {
        return host::TraderInUse(user) &&
               user.LoginName.Get().find(kEmpireLoginText) != std::string::npos;
      }) != 0;
  // Closed before the outcome is judged, so the return and the program end both leave them closed.
  files.CloseUsers();
  files.CloseCorps();
  if (corpHere && traderHere) return;
  // Tested separately from the trader, so both reasons appear when both apply.
  if (!corpHere) {
    console.Status(
        "{red}\xAF {lightred}{}{red} names corporation {lightred}{}{red}, which is "
        "not in use in this universe.",
        kStateFileName, state.Corp);
  }
  if (!traderHere) {
    console.Status("{red}\xAF No trader in use has a login with {lightred}{}{red}.",
                   kEmpireLoginText);
  }
  console.Status(
      "{red}\xAF THE GRAXIANS are not in this universe (a new game?).  Unable to "
      "continue...");
  platform::EndProgram(foundation::kFailureExit);
}

// Sector 12 and corporation 3 give "12", CR LF, "3", CR LF.
std::string EmpireStateText(const EmpireState& state) {
  return std::to_string(state.HomeSector) + "\r\n" + std::to_string(state.Corp) + "\r\n";
}

}  // namespace empire
