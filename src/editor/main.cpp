// graxcfg: the full-screen editor of GRAXIANS.INI.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/curses_ui.h"
#include "editor/editor.h"
#include "foundation/cli.h"
#include "foundation/exit_codes.h"
#include "foundation/frame.h"
#include "platform/exit.h"
#include "platform/terminal.h"

namespace {

// The numbers and key names here are plain text: a change of kMinScreenRows, kScreenColumns or a
// key has to be repeated by hand.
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
    "  -h, --help, /?, /H  show this text\n"
    "      --version       show the version\n"
    "  -C, --directory=DIR\n"
    "                      the module directory, which holds GRAXIANS.INI\n"
    "  -K, -NOIDLE         accepted (also after /); they concern the DOS keyboard\n"
    "                      only\n"
    "\n";

// No -q or --color: the editor needs a terminal. -C names the module directory, as for the
// other programs.
const foundation::ProgramHelp kEditorHelp = [] {
  // Built by a lambda because single members are changed after the initialisation, while the
  // result stays const.
  foundation::ProgramHelp help{"graxcfg", "edits GRAXIANS.INI", ""};
  help.quietOption = false;
  help.colourOption = false;
  help.usage = kUsage;
  return help;
}();

}  // namespace

int main(int argc, char** argv) {
  // Must run before curses starts, which takes the character encoding from the locale.
  std::setlocale(LC_ALL, "");
  platform::FdOutput out(STDOUT_FILENO);
  platform::FdOutput err(STDERR_FILENO);
  foundation::CommandLine line;
  if (auto code = foundation::ParseCommandLine(std::vector<std::string>(argv, argv + argc),
                                               kEditorHelp, line, out, err)) {
    return *code;
  }
  const std::optional<std::filesystem::path> workDir =
      foundation::ModuleDirectory(line, "graxcfg", err);
  // A directory named with -C that cannot be used is a usage error; without -C the result is a
  // plain 1.
  if (!workDir) return line.directory ? foundation::kUsageExit : 1;

  // Installed before the terminal is opened, so that a signal during the session sets a flag and
  // the terminal can still be put back.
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
    // Closed before printing, or the message would land on the curses screen; the destructor may
    // close again, as Close is idempotent.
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
    // The signal is only noted here, because the terminal has to be closed before the process ends
    // by it.
    signal = i.signal;
  } catch (const platform::ProgramExit& e) {
    code = e.code;
  } catch (const std::exception& e) {
    term->Close();
    std::fprintf(stderr, "graxcfg: %s\n", e.what());
    return 1;
  }
  term->Close();
  // Stays empty after an interruption, since RunEditor fills it just before it returns.
  if (!afterwards.empty()) err.Write(afterwards);
  if (signal != 0) {
    // With the default action back in place, raise ends the process by the signal itself, which
    // the calling shell can see. The return is reached only if raise comes back, and gives the
    // shell's usual number, such as 130 for SIGINT (2).
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;
  }
  return code;
}
