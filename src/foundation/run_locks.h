#pragma once
// One run at a time: every engine program (and the editor while it saves) holds the module
// directory's lock, and the engines also the lock beside the game's files, so that neither
// two programs in one module directory nor two module directories on one game work at once.
// A program that finds a lock taken stops before it touches a file.
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/exit_codes.h"
#include "platform/run_lock.h"

namespace platform {
class Output;
}

namespace foundation {

// Exit codes of a program whose lock file cannot be made: those of a file that cannot be
// opened there (the game's directory as TWCFIG.DAT, the module directory as its own files).
inline constexpr int kGameLockFailedExit = kFailureExit;
inline constexpr int kModuleLockFailedExit = kUnableToContinueExit;

inline constexpr std::string_view kModuleLockName = "GRAXIANS.LCK";
// Beside the host files; a name of its own, as the game directory may be the module's.
inline constexpr std::string_view kGameLockName = "GRAXGAME.LCK";

class RunLocks {
 public:
  // The module directory's lock. Unless Taken, the reason is on `err` (one line naming
  // `program`): Busy when another program holds it, Failed when its file cannot be made.
  platform::RunLock::Result LockModule(std::string_view program,
                                       const std::filesystem::path& moduleDir,
                                       platform::Output& err);
  // The game's lock in `hostDirectory` (PathToTW as the host layer uses it, from moduleDir),
  // likewise. A game directory that is not there is not locked: reading its configuration
  // fails and says why.
  platform::RunLock::Result LockGame(std::string_view program,
                                     const std::filesystem::path& moduleDir,
                                     std::string_view hostDirectory, platform::Output& err);
  void Release();

 private:
  platform::RunLock module_;
  platform::RunLock game_;
};

// The line a refused program writes; `what` names where the other program works.
std::string LockRefusal(std::string_view program, platform::RunLock::Result result, int error,
                        const std::filesystem::path& lockFile, std::string_view what);

}  // namespace foundation
