#pragma once
// The settings editor's program flow on an open terminal.
#include <filesystem>

namespace editor {

class Terminal;

// Loads <workDir>/GRAXIANS.INI, runs the menu and the screens and saves when asked. Returns
// the exit code: 0, or 1 when the save failed.
int RunEditor(Terminal& term, const std::filesystem::path& workDir);

}  // namespace editor
