#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "platform/terminal.h"
#include "tools/twdump.h"

int main(int argc, char** argv) {
  platform::FdOutput out(STDOUT_FILENO);
  platform::FdOutput err(STDERR_FILENO);
  // Colour by default on a terminal, as NO_COLOR leaves it.
  const bool colour = foundation::WantColour(
      foundation::ColourChoice::Auto, platform::IsTerminal(STDOUT_FILENO), std::getenv("NO_COLOR"));
  const int code =
      tools::RunTwdump(std::vector<std::string>(argv + 1, argv + argc), out, err, colour);
  // What was asked for did not all reach standard output (a full disk, for one).
  if (code == 0 && out.Error() != 0) {
    err.Write(std::string("twdump: cannot write to standard output: ") +
              std::strerror(out.Error()) + "\n");
    return 1;
  }
  return code;
}
