#pragma once
// The command line of twgen: DIR and options in, the nine host files out.
#include <string>
#include <vector>

#include "platform/output.h"

namespace tools {

// Exit codes: 0 written, 1 the files could not be written, 2 a usage error.
int RunTwgen(const std::vector<std::string>& args, platform::Output& out, platform::Output& err);

extern const char* const kTwgenUsage;

}  // namespace tools
