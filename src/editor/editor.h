#pragma once
// The settings editor's program flow on an open terminal.
#include <filesystem>
#include <string>

namespace editor {

class Terminal;

// Loads <workDir>/GRAXIANS.INI, runs the menu and the screens and saves when asked. Returns
// the exit code: 0, 1 when the save failed (its lock file not made included), or
// foundation::kRunLockedExit when another program held the module directory's lock at the
// save; then the line for stderr, once the screen is gone, into `afterwards`.
int RunEditor(Terminal& term, const std::filesystem::path& workDir,
              std::string* afterwards = nullptr);

}  // namespace editor
