/*
 * Passes the arguments after the program name, both output streams and the terminal check to
 * RunTwdump, returning its exit code.
 */
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/terminal.h"
#include "tools/twdump.h"

int main(int argc, char** argv) {
  platform::FdOutput out(STDOUT_FILENO);
  platform::FdOutput err(STDERR_FILENO);
  return tools::RunTwdump(std::vector<std::string>(argv + 1, argv + argc), out, err,
                          platform::IsTerminal(STDOUT_FILENO));
}
