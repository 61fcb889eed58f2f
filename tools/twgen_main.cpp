#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "tools/twgen.h"

int main(int argc, char** argv) {
  platform::FdOutput out(STDOUT_FILENO);
  platform::FdOutput err(STDERR_FILENO);
  const int code = tools::RunTwgen(std::vector<std::string>(argv + 1, argv + argc), out, err);
  // What was asked for did not all reach standard output (a full disk, for one).
  if (code == 0 && out.Error() != 0) {
    err.Write(std::string("twgen: cannot write to standard output: ") + std::strerror(out.Error()) +
              "\n");
    return 1;
  }
  return code;
}
