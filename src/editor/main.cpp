// graxcfg: the full-screen editor of GRAXIANS.INI.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "editor/curses_ui.h"
#include "editor/editor.h"
#include "foundation/cli.h"
#include "foundation/exit_codes.h"
#include "foundation/frame.h"
#include "platform/exit.h"
#include "platform/terminal.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: graxcfg [OPTION]... [/K] [/NOIDLE]\n"
    "Edits GRAXIANS.INI in the module directory (the current one, or DIR of -C) on\n"
    "full-screen forms.\n"
    "It needs a terminal of at least 80 x 24 characters.\n"
    "\n"
    "Keys: arrows, Tab and Enter move between fields; F2 (or Ctrl-P) opens the list\n"
    "of a field; Space tags days in the day list; F10 (or Ctrl-X) accepts a screen;\n"
    "Esc leaves a screen, or the editor without saving. The first character typed\n"
    "into a field replaces its value; after Home, End, the arrows, Del, Backspace or\n"
    "Ins it is put in at the cursor. Saving moves the old file to GRAXIANS.000,\n"
    "GRAXIANS.001, ...; the new file keeps the old one's permissions.\n"
    "\n"
    "  -h, --help        show this text\n"
    "      --version     show the version\n"
    "  -C, --directory=DIR\n"
    "                    the module directory, which holds GRAXIANS.INI (the current\n"
    "                    one by default)\n"
    "  -K, -NOIDLE       accepted (also after /); they concern the DOS keyboard only\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  platform::FdOutput out(STDOUT_FILENO);
  platform::FdOutput err(STDERR_FILENO);
  // Help and version are what was asked for: output that did not arrive is a failure.
  auto show = [&](std::string_view text) {
    out.Write(text);
    if (out.Error() == 0) return 0;
    err.Write(std::string("graxcfg: cannot write to standard output: ") +
              std::strerror(out.Error()) + "\n");
    return 1;
  };
  bool options = true;
  foundation::CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (!options || a.empty() || a[0] != '-') continue;  // other arguments are ignored
    if (a == "--") {
      options = false;
    } else if (a == "-C" || a == "--directory") {
      if (i + 1 >= argc) {
        err.Write(foundation::UsageErrorText("graxcfg", "option '" + a + "' needs a directory"));
        return foundation::kUsageExit;
      }
      line.directory = argv[++i];
    } else if (a.starts_with("--directory=")) {
      line.directory = a.substr(std::strlen("--directory="));
    } else if (a.starts_with("-C") && !a.starts_with("--")) {
      line.directory = a.substr(2);
    } else if (a == "--help" || a == "-h") {
      return show(std::string(kUsage) + foundation::ExitCodeHelp("graxcfg"));
    } else if (a == "--version") {
      return show("graxcfg (graxians) " GRAX_VERSION "\n");
    } else if (!foundation::IsKeyboardSwitch(a)) {
      // A mistyped option must not open the editor on the operator's settings.
      err.Write(foundation::UsageErrorText("graxcfg", "unknown option '" + a + "'"));
      return foundation::kUsageExit;
    }
  }

  // As the other programs: the settings of another module directory, and its lock.
  const std::optional<std::filesystem::path> workDir =
      foundation::ModuleDirectory(line, "graxcfg", err);
  if (!workDir) return line.directory ? foundation::kUsageExit : 1;

  editor::InstallSignalHandlers();
  std::string error;
  std::unique_ptr<editor::Terminal> term = editor::Terminal::Open(error);
  if (!term) {
    std::fprintf(stderr, "graxcfg: %s\n", error.c_str());
    return 1;
  }
  if (term->Columns() < editor::kScreenColumns || term->Rows() < editor::kMinScreenRows) {
    const int cols = term->Columns();
    const int rows = term->Rows();
    term->Close();
    std::fprintf(stderr,
                 "graxcfg: the terminal is %d x %d; it needs at least %d x %d characters.\n", cols,
                 rows, editor::kScreenColumns, editor::kMinScreenRows);
    return 1;
  }

  int code = 0;
  int signal = 0;
  std::string afterwards;
  try {
    code = editor::RunEditor(*term, *workDir, &afterwards);
  } catch (const editor::Interrupted& i) {
    signal = i.signal;
  } catch (const platform::ProgramExit& e) {
    code = e.code;
  } catch (const std::exception& e) {
    term->Close();
    std::fprintf(stderr, "graxcfg: %s\n", e.what());
    return 1;
  }
  term->Close();
  if (!afterwards.empty()) err.Write(afterwards);
  if (signal != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;
  }
  return code;
}
