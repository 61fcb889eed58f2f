#pragma once
// The settings editor's program flow on an open terminal.
#include <filesystem>
#include <string>

namespace editor {

class Terminal;

// Loads <workDir>/GRAXIANS.INI, runs the menu and the screens and saves when asked. A save
// refused because another program holds the module directory's lock goes back to the menu
// with the edits kept. Returns the exit code: 0, 1 when the save failed (its lock
// file not made included), or
// foundation::kRunLockedExit when the editor was left without saving after such a refusal;
// then the line for stderr, once the screen is gone, into `afterwards`.
int RunEditor(Terminal& term, const std::filesystem::path& workDir,
              std::string* afterwards = nullptr);

}  // namespace editor
