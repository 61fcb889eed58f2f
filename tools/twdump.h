#pragma once
// The command line of twdump: host records of a universe directory as readable text.
#include <string>
#include <vector>

#include "platform/output.h"

namespace tools {

// Exit codes: 0 shown, 1 a file or record could not be read, 2 a usage error.
// `terminal`: colours of message texts by default (standard output is a terminal and
// NO_COLOR is not set).
int RunTwdump(const std::vector<std::string>& args, platform::Output& out, platform::Output& err,
              bool terminal);

extern const char* const kTwdumpUsage;

}  // namespace tools
