#include "foundation/cli.h"

#include <charconv>
#include <cstring>

#include "base/text.h"
#include "platform/output.h"

#ifndef GRAX_VERSION
#define GRAX_VERSION "0"
#endif

namespace foundation {

namespace {

constexpr std::size_t kOptionColumn = 26;
constexpr std::size_t kHelpWidth = 79;

// One option of the help: its names, then its description from kOptionColumn on.
std::string OptionLine(std::string_view names, std::string_view description) {
  std::string s = "  " + std::string(names);
  if (s.size() + 1 > kOptionColumn) {
    s += "\n";
    s.append(kOptionColumn, ' ');
  } else {
    s.append(kOptionColumn - s.size(), ' ');
  }
  return s + std::string(description);
}

bool ParseWhole(std::string_view text, std::int64_t& value) {
  if (text.empty()) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

bool IsKeyboardSwitch(std::string_view a) {
  if (a.size() < 2 || (a[0] != '-' && a[0] != '/')) return false;
  std::string rest(a.substr(1));
  for (char& c : rest) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return rest == "K" || rest == "NOIDLE";
}

std::string HelpText(const ProgramHelp& help) {
  std::string s = "Usage: " + std::string(help.name) + " [OPTION]... [/K] [/NOIDLE]";
  if (!help.arguments.empty()) s += " " + std::string(help.arguments);
  s += "\n";
  s += base::WrapText("", help.purpose, 0, kHelpWidth) + "\n";
  s += OptionLine("-h, --help", "show this help and exit\n");
  s += OptionLine("    --version", "show the version and exit\n");
  s += OptionLine("-q, --quiet",
                  "show nothing and ask nothing; when the run fails\n"
                  "                          (exit code not 0), what it would have shown goes to\n"
                  "                          standard error. The log is written as usual\n");
  s += OptionLine("-C, --directory=DIR",
                  "the module directory (GRAXIANS.INI, GRAXIANS.LOG, ...)\n"
                  "                          instead of the current one\n");
  s += OptionLine(
      "    --color=WHEN",
      "colours on standard output: auto (on a terminal\n"
      "                          unless NO_COLOR is set; the default), always or never\n");
  if (help.dryRun) {
    s += OptionLine("-n, --dry-run",
                    "run on a copy of the game's and the module's files\n"
                    "                          and show what would change; the real files are\n"
                    "                          not touched and no backup is made. The exit code\n"
                    "                          is the run's, 98 when the copy cannot be made\n");
  }
  for (const NumberOption& o : help.numberOptions) {
    s += OptionLine("    " + std::string(o.name) + "=N", o.description);
  }
  for (const TextOption& o : help.textOptions) {
    const std::string value(o.valueName);
    s += OptionLine((o.shortName.empty() ? "    " : std::string(o.shortName) + " " + value + ", ") +
                        std::string(o.name) + "=" + value,
                    o.description);
  }
  s += OptionLine("/K, -K", "do not use the enhanced keyboard functions\n");
  s += OptionLine("/NOIDLE, -NOIDLE", "do not give up the processor while waiting for a key\n");
  if (!help.details.empty()) s += "\n" + std::string(help.details);
  s += "\nThe program works in the module directory (GRAXIANS.INI, GRAXIANS.LOG, ...): the\n"
       "current directory, or DIR of -C; PathToTW in GRAXIANS.INI names the game's\n"
       "directory, relative to the module directory.\n"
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
  result = CommandLine{};
  auto usage = [&](std::string_view problem) {
    err.Write(UsageErrorText(help.name, problem));
    return kUsageExit;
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
  bool options = true;
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (!options || a.empty() || a[0] != '-') {
      result.args.push_back(a);
      continue;
    }
    // "--name=value" or "--name value" for the options that take one.
    std::string_view name = a;
    std::optional<std::string> inlineValue;
    if (a.starts_with("--")) {
      if (const auto eq = a.find('='); eq != std::string::npos) {
        name = std::string_view(a).substr(0, eq);
        inlineValue = a.substr(eq + 1);
      }
    }
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < argv.size()) return argv[++i];
      return std::nullopt;
    };

    if (inlineValue && (name == "--help" || name == "--version" || name == "--quiet" ||
                        (help.dryRun && name == "--dry-run"))) {
      return usage("option '" + std::string(name) + "' takes no value");
    }
    if (a == "--") {
      options = false;
    } else if (a == "--help" || a == "-h") {
      return show(HelpText(help));
    } else if (a == "--version") {
      return show(VersionText(help));
    } else if (a == "--quiet" || a == "-q") {
      result.quiet = true;
    } else if (help.dryRun && (a == "--dry-run" || a == "-n")) {
      result.dryRun = true;
    } else if (name == "--directory" || a == "-C") {
      auto dir = value();
      if (!dir || dir->empty())
        return usage("option '" + std::string(name) + "' needs a directory");
      result.directory = *dir;
    } else if (a.starts_with("-C") && !a.starts_with("--")) {
      result.directory = a.substr(2);
    } else if (a == "--color" || a == "--colour") {
      result.colour = ColourChoice::Always;
    } else if (name == "--color" || name == "--colour") {
      const std::string& when = *inlineValue;
      if (when == "auto") {
        result.colour = ColourChoice::Auto;
      } else if (when == "always") {
        result.colour = ColourChoice::Always;
      } else if (when == "never") {
        result.colour = ColourChoice::Never;
      } else {
        return usage("invalid --color value '" + when + "' (use auto, always or never)");
      }
    } else if (IsKeyboardSwitch(a)) {
      result.args.push_back(a);
    } else if (help.parameters && !a.starts_with("--") &&
               a.find_first_of(":@") != std::string::npos) {
      result.args.push_back(a);  // -NAME:VALUE, -@FILE
    } else if (const TextOption* textOption = [&]() -> const TextOption* {
                 for (const TextOption& o : help.textOptions) {
                   if (name == o.name || (!o.shortName.empty() && a == o.shortName)) return &o;
                 }
                 return nullptr;
               }()) {
      auto given = value();
      if (!given || given->empty()) {
        return usage("option '" + std::string(name) + "' needs " +
                     std::string(textOption->valueName));
      }
      result.texts[std::string(textOption->name)] = *given;
    } else {
      const NumberOption* option = nullptr;
      for (const NumberOption& o : help.numberOptions) {
        if (name == o.name) option = &o;
      }
      if (option == nullptr) return usage("unknown option '" + std::string(name) + "'");
      const std::string range =
          std::to_string(option->minimum) + " to " + std::to_string(option->maximum);
      auto text = value();
      if (!text) return usage("option '" + std::string(name) + "' needs a number, " + range);
      std::int64_t n = 0;
      if (!ParseWhole(*text, n) || n < option->minimum || n > option->maximum) {
        return usage("option '" + std::string(name) + "' needs a number, " + range + ", not '" +
                     *text + "'");
      }
      result.numbers[std::string(option->name)] = n;
    }
  }
  return std::nullopt;
}

}  // namespace foundation
