#pragma once
// What every program understands on its command line before anything else: --help (also
// /? and /H), --version, --color, --quiet, --directory and the program's own options, short
// ones combined as getopt takes them ("-qn", "-qC DIR", "-CDIR"). The DOS-style switches
// (/K, -NOIDLE) and, where the program reads them, the parameters (NAME:VALUE, @FILE) are
// left in the arguments for the services that read them; any other argument is a usage
// error, so that a mistyped option or a stray word never runs the real work.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/console.h"
#include "foundation/exit_codes.h"

namespace platform {
class Output;
}

namespace foundation {

// An option taking a whole number within a range: "--name N" or "--name=N".
struct NumberOption {
  std::string_view name;  // "--max-course-length"
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  // The help lines after the option's name, each ended by "\n"; later lines indented.
  std::string_view description;
  std::string_view valueName = "N";  // as the help shows it
};

// An option taking a text: "--name VALUE" or "--name=VALUE".
struct TextOption {
  std::string_view name;       // "--report"
  std::string_view valueName;  // "FILE", as the help shows it
  // The help lines after the option's name, each ended by "\n"; later lines indented.
  std::string_view description;
  // Its one-letter form ('o' for "-o FILE"), taking the rest of the word or the next
  // argument as -C does; 0 for none.
  char shortName = 0;
};

struct ProgramHelp {
  std::string_view name;     // "graxturn"
  std::string_view purpose;  // one line
  // Program-specific lines of the usage text, each ended by "\n"; the exit codes come from
  // the table of exit codes.
  std::string_view details;
  // What follows the options in the usage line, e.g. "[NAME:VALUE]... | @FILE".
  std::string_view arguments = "";
  // The program reads NAME:VALUE arguments and @FILE; "-NAME:VALUE" and "-@FILE" are such
  // arguments too, not options.
  bool parameters = false;
  std::span<const NumberOption> numberOptions = {};
  // --dry-run, -n: the program can run on a copy of the files and show what would change.
  bool dryRun = false;
  std::span<const TextOption> textOptions = {};
  // -q, -C DIR and --color, which every engine program has.
  bool quietOption = true;
  bool directoryOption = true;
  bool colourOption = true;
  // A program that writes its own usage text (the options above the exit codes); empty:
  // made from the fields above.
  std::string_view usage = "";
};

struct CommandLine {
  std::vector<std::string> args;  // the arguments left for the program
  ColourChoice colour = ColourChoice::Auto;
  bool quiet = false;
  std::optional<std::string> directory;  // -C DIR, as given
  // The number options given, by name ("--max-course-length").
  std::map<std::string, std::int64_t, std::less<>> numbers;
  // The text options given, by name.
  std::map<std::string, std::string, std::less<>> texts;
  bool dryRun = false;
};

// Parses argv[1..]. Returns an exit code when the program must end at once: 0 after --help
// or --version written to out (1 when out could not take them), kUsageExit after a usage
// error (reported on err).
std::optional<int> ParseCommandLine(const std::vector<std::string>& argv, const ProgramHelp& help,
                                    CommandLine& result, platform::Output& out,
                                    platform::Output& err);

std::string HelpText(const ProgramHelp& help);
std::string VersionText(const ProgramHelp& help);

// "<name>: <problem>\nTry '<name> --help' for more information.\n"
std::string UsageErrorText(std::string_view name, std::string_view problem);

// The DOS-style switches "K" and "NOIDLE" after "-" or "/", in any case.
bool IsKeyboardSwitch(std::string_view argument);
// The DOS-style request for help: "/?" or "/H", in any case.
bool IsHelpSwitch(std::string_view argument);

}  // namespace foundation
