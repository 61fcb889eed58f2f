#pragma once
// What every program understands on its command line before anything else: --help,
// --version and --color=auto|always|never. The DOS-style switches (/K, -NOIDLE, NAME:VALUE,
// @file) are left in the arguments for the services that read them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/console.h"

namespace platform {
class Output;
}

namespace foundation {

struct ProgramHelp {
  std::string_view name;     // "graxturn"
  std::string_view purpose;  // one line
  // Program-specific lines of the usage text (arguments, exit codes), each ended by "\n".
  std::string_view details;
  // What follows the options in the usage line, e.g. "[NAME:VALUE]... | @FILE".
  std::string_view arguments = "";
};

struct CommandLine {
  std::vector<std::string> args;  // the arguments left for the program
  ColourChoice colour = ColourChoice::Auto;
};

// Parses argv[1..]. Returns an exit code when the program must end at once: 0 after
// --help or --version (written to out), 1 after an invalid --color value (reported on err).
std::optional<int> ParseCommandLine(const std::vector<std::string>& argv, const ProgramHelp& help,
                                    CommandLine& result, platform::Output& out,
                                    platform::Output& err);

std::string HelpText(const ProgramHelp& help);
std::string VersionText(const ProgramHelp& help);

}  // namespace foundation
