// graxcfg: the full-screen editor of GRAXIANS.INI.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "editor/curses_ui.h"
#include "editor/editor.h"
#include "platform/exit.h"

namespace {

constexpr const char* kUsage =
    "Usage: graxcfg [-K] [-NOIDLE]\n"
    "Edits GRAXIANS.INI in the current directory on full-screen forms.\n"
    "It needs a terminal of at least 80 x 25 characters.\n"
    "\n"
    "Keys: arrows, Tab and Enter move between fields; F2 (or Ctrl-P) opens the list of\n"
    "a field; Space tags days in the day list; F10 (or Ctrl-X) accepts a screen; Esc\n"
    "leaves a screen, or the editor without saving. Saving moves the old file to\n"
    "GRAXIANS.000, GRAXIANS.001, ...\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("graxcfg (graxians) %s\n", GRAX_VERSION);
      return 0;
    }
    // -K and -NOIDLE concern the DOS keyboard and idle handling; anything else is ignored.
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
  try {
    code = editor::RunEditor(*term, std::filesystem::current_path());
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
  if (signal != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;
  }
  return code;
}
