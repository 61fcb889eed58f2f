#pragma once
// The parameter table of the uninstaller and the turn reset utility: NAME:VALUE arguments,
// or the lines of a parameter file named after "@".
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/exit_codes.h"

namespace platform {
class Output;
}

namespace foundation {

inline constexpr std::size_t kMaxParameters = 20;
inline constexpr std::size_t kParameterLength = 40;

struct Parameter {
  std::string Name;   // upper case, at most 40 characters
  std::string Value;  // upper case, at most 40 characters
};

struct ParameterTable {
  std::vector<Parameter> Entries;  // at most 20
  bool HasArguments = false;
  std::size_t Count() const { return Entries.size(); }
};

// One entry from a text: name before the first ":", value after it.
Parameter MakeParameter(std::string_view text);

// args are the command-line arguments without the program name. A parameter file that
// cannot be opened writes "Error opening parameter file: <name>." to err (standard error)
// and ends the program with kFailureExit (platform::EndProgram). Relative file names
// are taken from workDir.
ParameterTable ReadParameters(const std::vector<std::string>& args,
                              const std::filesystem::path& workDir, platform::Output& err);

}  // namespace foundation
