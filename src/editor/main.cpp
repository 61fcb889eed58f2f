// graxcfg: the full-screen editor of GRAXIANS.INI.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "editor/curses_ui.h"
#include "editor/editor.h"
#include "foundation/cli.h"
#include "platform/exit.h"
#include "platform/terminal.h"

namespace {

constexpr const char* kUsage =
    "Usage: graxcfg [OPTION]... [/K] [/NOIDLE]\n"
    "Edits GRAXIANS.INI in the current directory on full-screen forms.\n"
    "It needs a terminal of at least 80 x 25 characters.\n"
    "\n"
    "Keys: arrows, Tab and Enter move between fields; F2 (or Ctrl-P) opens the list of\n"
    "a field; Space tags days in the day list; F10 (or Ctrl-X) accepts a screen; Esc\n"
    "leaves a screen, or the editor without saving. The first character typed into a\n"
    "field replaces its value; after Home, End, the arrows, Del, Backspace or Ins it\n"
    "is put in at the cursor. Saving moves the old file to GRAXIANS.000,\n"
    "GRAXIANS.001, ...; the new file keeps the old one's permissions.\n"
    "\n"
    "  -h, --help        show this text\n"
    "      --version     show the version\n"
    "  -K, -NOIDLE       accepted (also after /); they concern the DOS keyboard only\n"
    "\n"
    "Exit codes: 0 saved, or left without saving; 1 the new GRAXIANS.INI (or its lock\n"
    "file) could not be written (the previous settings stay in force) or no usable\n"
    "terminal; 2 a command line it does not understand; 97 not saved, another program\n"
    "of THE GRAXIANS was at work in this directory.\n";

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
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (!options || a.empty() || a[0] != '-') continue;  // other arguments are ignored
    if (a == "--") {
      options = false;
    } else if (a == "--help" || a == "-h") {
      return show(kUsage);
    } else if (a == "--version") {
      return show("graxcfg (graxians) " GRAX_VERSION "\n");
    } else if (!foundation::IsKeyboardSwitch(a)) {
      // A mistyped option must not open the editor on the operator's settings.
      err.Write(foundation::UsageErrorText("graxcfg", "unknown option '" + a + "'"));
      return foundation::kUsageExit;
    }
  }

  editor::InstallSignalHandlers();
  std::string error;
  std::unique_ptr<editor::Terminal> term = editor::Terminal::Open(error);
  if (!term) {
    std::fprintf(stderr, "graxcfg: %s\n", error.c_str());
    return 1;
  }
  if (term->Columns() < editor::kScreenColumns || term->Rows() < editor::kScreenRows) {
    const int cols = term->Columns();
    const int rows = term->Rows();
    term->Close();
    std::fprintf(stderr,
                 "graxcfg: the terminal is %d x %d; it needs at least %d x %d characters.\n", cols,
                 rows, editor::kScreenColumns, editor::kScreenRows);
    return 1;
  }

  int code = 0;
  int signal = 0;
  std::string afterwards;
  try {
    code = editor::RunEditor(*term, std::filesystem::current_path(), &afterwards);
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
