#include "foundation/cli.h"

#include "platform/output.h"

#ifndef GRAX_VERSION
#define GRAX_VERSION "0"
#endif

namespace foundation {

std::string HelpText(const ProgramHelp& help) {
  std::string s = "Usage: " + std::string(help.name) + " [--color=WHEN] [/K] [/NOIDLE]";
  if (!help.arguments.empty()) s += " " + std::string(help.arguments);
  s += "\n";
  s += std::string(help.purpose) + "\n\n";
  s += "  --help           show this help and exit\n"
       "  --version        show the version and exit\n"
       "  --color=WHEN     colours on standard output: auto (on a terminal unless NO_COLOR\n"
       "                   is set; the default), always or never\n"
       "  /K, -K           do not use the enhanced keyboard functions\n"
       "  /NOIDLE, -NOIDLE do not give up the processor while waiting for a key\n";
  if (!help.details.empty()) s += "\n" + std::string(help.details);
  s += "\nThe program works in the current directory (GRAXIANS.INI, GRAXIANS.LOG, ...);\n"
       "PathToTW in GRAXIANS.INI names the game's directory.\n"
       "Environment: GRAXIANS_SEED=<n> seeds every random draw;\n"
       "GRAXIANS_CLOCK=YYYY-MM-DDTHH:MM:SS fixes the wall clock.\n";
  return s;
}

std::string VersionText(const ProgramHelp& help) {
  return std::string(help.name) + " (graxians) " GRAX_VERSION "\n";
}

std::optional<int> ParseCommandLine(const std::vector<std::string>& argv, const ProgramHelp& help,
                                    CommandLine& result, platform::Output& out,
                                    platform::Output& err) {
  result = CommandLine{};
  bool options = true;
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (!options) {
      result.args.push_back(a);
      continue;
    }
    if (a == "--") {
      options = false;
    } else if (a == "--help") {
      out.Write(HelpText(help));
      return 0;
    } else if (a == "--version") {
      out.Write(VersionText(help));
      return 0;
    } else if (a == "--color" || a == "--colour") {
      result.colour = ColourChoice::Always;
    } else if (a.rfind("--color=", 0) == 0 || a.rfind("--colour=", 0) == 0) {
      std::string when = a.substr(a.find('=') + 1);
      if (when == "auto") {
        result.colour = ColourChoice::Auto;
      } else if (when == "always") {
        result.colour = ColourChoice::Always;
      } else if (when == "never") {
        result.colour = ColourChoice::Never;
      } else {
        err.Write(std::string(help.name) + ": invalid --color value '" + when +
                  "' (use auto, always or never)\n");
        return 1;
      }
    } else {
      result.args.push_back(a);
    }
  }
  return std::nullopt;
}

}  // namespace foundation
