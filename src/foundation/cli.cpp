/*
 * Turns a program's argument words into a CommandLine, with the accepted options and the help text
 * both taken from one ProgramHelp. ParseCommandLine walks the words from left to right and stores
 * what it accepts as it goes. It ends with an exit code at the first help request, version request
 * or fault, and with no value when the program may go on. What it stored before an early end stays
 * in the result, so the result describes the whole command line only when no code came back.
 */
#include "foundation/cli.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/text.h"
#include "platform/output.h"

#ifndef GRAX_VERSION
// Used when the build defines no version. It must be a string literal, because VersionText joins
// it to the literals beside it.
#define GRAX_VERSION "0"
#endif

namespace foundation {

namespace {

// The continuation lines inside HelpText's literals carry this indent as typed spaces, so a new
// value means changing those lines too.
constexpr std::size_t kOptionColumn = 26;
constexpr std::size_t kHelpWidth = 79;

// One option of the help: its names, then its description from kOptionColumn on.
std::string OptionLine(std::string_view names, std::string_view description) {
  std::string s = "  " + std::string(names);
  // At least one space must separate the names from the description. Names of 23 characters give
  // 25 with the indent and still fit; from 24 on the description starts on a line of its own.
  if (s.size() + 1 > kOptionColumn) {
    s += "\n";
    s.append(kOptionColumn, ' ');
  } else {
    s.append(kOptionColumn - s.size(), ' ');
  }
  return s + std::string(description);
}

// Changes only the ASCII letters a to z, so the result does not depend on the locale.
std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Succeeds only when the whole text is one decimal number that fits 64 bits. A leading minus is
// accepted, a leading plus or space is not. For "12x" the number parses but the end pointer stops
// at the x, so the text is refused although value already holds 12; use value only after true.
bool ParseWhole(std::string_view text, std::int64_t& value) {
  if (text.empty()) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

// Compares the whole word after its first character, so "-k" matches and "-kq" does not. The
// parser asks this before it looks at options, so a program's own short option K or k cannot be
// given as a word by itself.
bool IsKeyboardSwitch(std::string_view a) {
  if (a.size() < 2 || (a[0] != '-' && a[0] != '/')) return false;
  const std::string rest = Upper(a.substr(1));
  return rest == "K" || rest == "NOIDLE";
}

bool IsHelpSwitch(std::string_view a) {
  return a == "/?" || a == "/h" || a == "/H";
}

std::string HelpText(const ProgramHelp& help) {
  // A program's own usage text replaces everything built below, except the exit codes, which are
  // still appended.
  if (!help.usage.empty()) return std::string(help.usage) + ExitCodeHelp(help.name);
  std::string s = "Usage: " + std::string(help.name) + " [OPTION]... [/K] [/NOIDLE]";
  if (!help.arguments.empty()) s += " " + std::string(help.arguments);
  s += "\n";
  s += base::WrapText("", help.purpose, 0, kHelpWidth) + "\n";
  s += OptionLine("-h, --help, /?, /H", "show this help and exit\n");
  s += OptionLine("    --version", "show the version and exit\n");
  if (help.quietOption) {
    s += OptionLine("-q, --quiet",
                    "show nothing and ask nothing; when the run fails\n"
                    "                          (exit code not 0), what it would have shown goes\n"
                    "                          to standard error. The log is written as usual\n");
  }
  if (help.directoryOption) {
    s += OptionLine("-C, --directory=DIR",
                    "the module directory (GRAXIANS.INI, GRAXIANS.LOG,\n"
                    "                          ...) instead of the current one\n");
  }
  if (help.colourOption) {
    s += OptionLine(
        "    --color=WHEN",
        "colours on standard output: auto (on a terminal\n"
        "                          unless NO_COLOR is set; the default), always or never\n");
  }
  if (help.dryRun) {
    s += OptionLine("-n, --dry-run",
                    "run on a copy of the game's and the module's files\n"
                    "                          and show what would change; the real files are\n"
                    "                          not touched and no backup is made. The exit code\n"
                    "                          is the run's, 98 when the copy cannot be made\n");
  }
  for (const NumberOption& o : help.numberOptions) {
    // The four spaces take the place of a short form such as "-q, ", so that the long names line
    // up.
    s += OptionLine("    " + std::string(o.name) + "=" + std::string(o.valueName), o.description);
  }
  for (const TextOption& o : help.textOptions) {
    const std::string value(o.valueName);
    const std::string shortForm =
        o.shortName ? std::string("-") + o.shortName + " " + value + ", " : std::string("    ");
    s += OptionLine(shortForm + std::string(o.name) + "=" + value, o.description);
  }
  s += OptionLine("/K, -K", "do not use the enhanced keyboard functions\n");
  s += OptionLine("/NOIDLE, -NOIDLE", "do not give up the processor while waiting for a key\n");
  if (!help.details.empty()) s += "\n" + std::string(help.details);
  s += "\nThe program works in the module directory (GRAXIANS.INI, GRAXIANS.LOG, ...): the\n"
       "current directory, or DIR of -C; PathToTW in GRAXIANS.INI names the game's\n"
       "directory, relative to the module directory. Any other word on the command line\n"
       "is refused.\n"
       "Environment: GRAXIANS_SEED=<n> seeds every random draw;\n"
       "GRAXIANS_CLOCK=YYYY-MM-DDTHH:MM:SS fixes the wall clock.\n\n";
  return s + ExitCodeHelp(help.name);
}

std::string VersionText(const ProgramHelp& help) {
  return std::string(help.name) + " (graxians) " GRAX_VERSION "\n";
}

std::string UsageErrorText(std::string_view name, std::string_view problem) {
  return std::string(name) + ": " + std::string(problem) + "\nTry '" + std::string(name) +
         " --help' for more information.\n";
}

std::optional<int> ParseCommandLine(const std::vector<std::string>& argv, const ProgramHelp& help,
                                    CommandLine& result, platform::Output& out,
                                    platform::Output& err) {
  // Clears whatever an earlier call left in the caller's object, so that defaults hold for every
  // option not given.
  result = CommandLine{};
  // Reports the problem and yields the exit code in one step, so that a caller can end the parse
  // with "return usage(...)".
  auto usage = [&](std::string_view problem) {
    err.Write(UsageErrorText(help.name, problem));
    return kUsageExit;
  };
  auto unknown = [&](std::string_view option) {
    return usage("unknown option '" + std::string(option) + "'");
  };
  // Help and version are what the program was asked for: output that did not arrive is a
  // failure.
  auto show = [&](const std::string& text) {
    out.Write(text);
    if (out.Error() == 0) return 0;
    err.Write(std::string(help.name) +
              ": cannot write to standard output: " + std::strerror(out.Error()) + "\n");
    return 1;
  };
  // NAME:VALUE and @FILE, also after "-" or "/", for a program that reads them.
  auto parameter = [&](std::string_view a) {
    // Words starting with "--" are excluded, so that a long option whose value holds ":" or "@" is
    // still read as an option. A short option joined to such a value counts as a parameter; given
    // as the next word, the value is taken by its option before this test sees it.
    return help.parameters && !a.starts_with("--") && a.find_first_of(":@") != std::string::npos;
  };
  auto directory = [&](std::string_view option,
                       std::optional<std::string> dir) -> std::optional<int> {
    // An empty name is refused like a missing one, which covers "--directory=" as well as an empty
    // next word.
    if (!dir || dir->empty())
      return usage("option '" + std::string(option) + "' needs a directory");
    result.directory = std::move(dir);
    return std::nullopt;
  };

  // Becomes false after "--". From then on keyboard switches and parameters are still collected,
  // and any other word is an unexpected argument.
  bool options = true;
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    // Moves the loop's index on, so the word taken as a value is not parsed again. It is taken
    // whatever it looks like: in "-C --quiet" the directory is "--quiet".
    auto next = [&]() -> std::optional<std::string> {
      if (i + 1 < argv.size()) return argv[++i];
      return std::nullopt;
    };
    // Must come before the branch that refuses words starting with "/", or "/K" would be an
    // unknown option. Standing before the "--" test, it also applies after "--".
    if (IsKeyboardSwitch(a) || parameter(a)) {
      result.args.push_back(a);
    } else if (options && a == "--") {
      options = false;
    } else if (options && IsHelpSwitch(a)) {
      return show(HelpText(help));
    } else if (!options || a.size() < 2 || (a[0] != '-' && a[0] != '/')) {
      // The length test catches an empty word and a lone "-", and keeps a[0] from being read in an
      // empty string.
      return usage("unexpected argument '" + a + "'");
    } else if (a[0] == '/') {
      return unknown(a);
    } else if (a.starts_with("--")) {
      // "--name=value" or "--name value" for the options that take one.
      std::string_view name = a;
      std::optional<std::string> inlineValue;
      // Splits at the first "=" only: "--report=a=b" gives the name "--report" and the value
      // "a=b".
      if (const auto eq = a.find('='); eq != std::string::npos) {
        name = std::string_view(a).substr(0, eq);
        inlineValue = a.substr(eq + 1);
      }
      // Called only by options that need a value, because next() uses up a word; a flag must not
      // swallow the one after it.
      auto value = [&]() { return inlineValue ? inlineValue : next(); };
      // Counts only flags this program accepts. With quietOption off, "--quiet=1" is therefore
      // reported as an unknown option and not as one that takes no value.
      const bool flag = name == "--help" || name == "--version" ||
                        (help.quietOption && name == "--quiet") ||
                        (help.dryRun && name == "--dry-run");
      if (flag && inlineValue) return usage("option '" + std::string(name) + "' takes no value");
      if (name == "--help") return show(HelpText(help));
      if (name == "--version") return show(VersionText(help));
      if (help.quietOption && name == "--quiet") {
        result.quiet = true;
      } else if (help.dryRun && name == "--dry-run") {
        result.dryRun = true;
      } else if (help.directoryOption && name == "--directory") {
        if (auto code = directory(name, value())) return code;
      } else if (help.colourOption && (name == "--color" || name == "--colour")) {
        // The value is optional here, so the next word is never taken for it. "--color" alone
        // means always, and in "--color never" the second word is an unexpected argument.
        const std::string when = inlineValue.value_or("always");
        if (when == "auto") {
          result.colour = ColourChoice::Auto;
        } else if (when == "always") {
          result.colour = ColourChoice::Always;
        } else if (when == "never") {
          result.colour = ColourChoice::Never;
        } else {
          return usage("invalid --color value '" + when + "' (use auto, always or never)");
        }
      } else if (const auto text =
                     std::find_if(help.textOptions.begin(), help.textOptions.end(),
                                  [&](const TextOption& o) { return o.name == name; });
                 text != help.textOptions.end()) {
        auto given = value();
        if (!given) {
          return usage("option '" + std::string(name) + "' needs " + std::string(text->valueName));
        }
        // Stored under the long name, which the short form uses as well, so both fill the same
        // entry and the last one given wins.
        result.texts[std::string(text->name)] = *given;
      } else {
        const auto option = std::find_if(help.numberOptions.begin(), help.numberOptions.end(),
                                         [&](const NumberOption& o) { return o.name == name; });
        // The number options are the last table searched, so a name not found here belongs to no
        // option of this program.
        if (option == help.numberOptions.end()) return unknown(name);
        const std::string range =
            std::to_string(option->minimum) + " to " + std::to_string(option->maximum);
        auto given = value();
        if (!given) return usage("option '" + std::string(name) + "' needs a number, " + range);
        std::int64_t n = 0;
        // Both limits are allowed values. With a range of 1 to 45, "45" passes, while "46", "4x"
        // and an empty value get the message with the range.
        if (!ParseWhole(*given, n) || n < option->minimum || n > option->maximum) {
          return usage("option '" + std::string(name) + "' needs a number, " + range + ", not '" +
                       *given + "'");
        }
        result.numbers[std::string(option->name)] = n;
      }
    } else {
      // Short options, several in one word as getopt takes them; -C takes the rest of the
      // word or the next argument.
      for (std::size_t j = 1; j < a.size(); ++j) {
        const char c = a[j];
        const std::string option = std::string("-") + c;
        if (c == 'h') return show(HelpText(help));
        if (c == 'q' && help.quietOption) {
          result.quiet = true;
        } else if (c == 'n' && help.dryRun) {
          result.dryRun = true;
        } else if (c == 'C' && help.directoryOption) {
          // In "-qCDIR" the C stands at j = 2 and the rest, "DIR", is the directory. In "-qC DIR"
          // nothing is left of the word, so next() supplies it.
          if (auto code = directory(option, j + 1 < a.size() ? a.substr(j + 1) : next())) {
            return code;
          }
          // The rest of the word was the value, so its letters must not be read as further
          // options.
          break;
        } else if (const auto text =
                       std::find_if(help.textOptions.begin(), help.textOptions.end(),
                                    [&](const TextOption& o) { return o.shortName == c; });
                   text != help.textOptions.end()) {
          auto given = j + 1 < a.size() ? std::optional<std::string>(a.substr(j + 1)) : next();
          // The short form refuses an empty value, such as an empty next word; the long form above
          // stores one as given.
          if (!given || given->empty()) {
            return usage("option '" + option + "' needs " + std::string(text->valueName));
          }
          result.texts[std::string(text->name)] = *given;
          break;
        } else {
          return unknown(option);
        }
      }
    }
  }
  // No value means that nothing asked for an early end and the program can start its work.
  return std::nullopt;
}

}  // namespace foundation
