/*
 * Runs the settings editor as one loop around the menu: the settings are loaded once, the screens
 * all edit that same object in memory, and saving happens from the menu alone. The menu position
 * decides the path: positions below the number of screens open that screen, kSaveEntry saves, and
 * the remaining entry ends the loop, as Esc does. A save stopped by another program's lock leads
 * back to the menu, so the exit code can depend on an earlier round as well as on the last choice.
 */
#include "editor/editor.h"

#include "editor/curses_ui.h"
#include "editor/screens.h"
#include "foundation/run_locks.h"
#include "foundation/settings.h"
#include "platform/io_error.h"
#include "platform/output.h"

namespace editor {

namespace {

constexpr const char* kHelpLines[4] = {
    "Do you know a setting that would make the Graxians more useful?",
    "Please suggest it to the makers of the module; they will gladly",
    "add more options to the next version.",
    "Thank you for keeping the Graxians in your universe!",
};

}  // namespace

int RunEditor(Terminal& term, const std::filesystem::path& workDir, std::string* afterwards) {
  term.HideCursor();
  DrawDesktop(term);
  const std::vector<ScreenDef>& screens = Screens();
  CursesWindows windows(term);
  foundation::EditorSettings settings;
  foundation::LoadSettings(settings, workDir, windows);

  const std::vector<std::string>& entries = MenuEntries();
  // Lives outside the loop so that the menu reopens on the entry used last.
  std::size_t last = 0;
  // A save the lock refused: the editor stays open with the edits, and says so at the end
  // when it is then left without saving.
  std::string refused;
  for (;;) {
    ListModel::Outcome out;
    {
      // The block's end destroys the help window, so it is closed before a screen or a message
      // opens.
      Window help(term, 5, 17, 75, 22, Role::HelpBox, true);
      for (int i = 0; i < 4; ++i) help.Put(8, 18 + i, kHelpLines[i], Role::HelpBox);
      ListView menu{entries, 27, 2, "CONFIGURATION MENU", Role::Window, Role::ListCurrent};
      ListModel model(entries.size(), false, last);
      out = RunList(term, menu, model);
      last = model.Current();
    }
    term.Update();
    if (out == ListModel::Outcome::Cancelled) break;
    if (last < screens.size()) {
      RunScreen(term, screens[last], settings);
      term.Update();
      continue;
    }
    if (last == kSaveEntry) {
      // Not while an engine program reads the settings or another editor saves them.
      foundation::RunLocks lock;
      platform::StringOutput why;
      const platform::RunLock::Result locked = lock.LockModule("graxcfg", workDir, why);
      if (locked == platform::RunLock::Result::Busy) {
        windows.Message(" Another program of THE GRAXIANS is at work: GRAXIANS.INI is not saved. ");
        refused = why.Text();
        // This ends the scope of lock; the next attempt to save starts with a new one.
        continue;
      }
      if (locked == platform::RunLock::Result::Failed) {
        windows.Message(" The lock file cannot be made: GRAXIANS.INI is not saved. ");
        if (afterwards != nullptr) *afterwards = why.Text();
        return 1;  // a save that failed
      }
      int error = 0;
      // lock is still in scope here, so it covers the whole save.
      if (foundation::SaveSettings(settings, workDir, windows, &error)) return 0;
      if (afterwards != nullptr) {
        *afterwards = "graxcfg: GRAXIANS.INI was not saved: [" + std::to_string(error) + "] " +
                      std::string(platform::IoErrorText(error)) + "\n";
      }
      return 1;
    }
    break;  // Abort & Exit
  }
  // A later save that succeeds has already returned 0, so an earlier refusal counts only when the
  // editor is left without saving.
  if (refused.empty()) return 0;
  if (afterwards != nullptr) *afterwards = refused;
  return foundation::kRunLockedExit;
}

}  // namespace editor
