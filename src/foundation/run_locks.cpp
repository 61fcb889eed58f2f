/*
 * Takes the two lock files of a run and words the refusal when one cannot be had. LockModule and
 * LockGame each resolve a file name from the module directory and pass it to the shared Take,
 * which writes one line to err unless the lock was taken. The caller decides what to do with the
 * Result; both locks stay with the RunLocks object until Release.
 */
#include "foundation/run_locks.h"

#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "platform/output.h"

namespace foundation {

namespace {

platform::RunLock::Result Take(platform::RunLock& lock, std::string_view program,
                               const std::filesystem::path& file, std::string_view what,
                               platform::Output& err) {
  const platform::RunLock::Result result = lock.Take(file);
  if (result != platform::RunLock::Result::Taken) {
    err.Write(LockRefusal(program, result, lock.Error(), file, what));
  }
  return result;
}

}  // namespace

std::string LockRefusal(std::string_view program, platform::RunLock::Result result, int error,
                        const std::filesystem::path& lockFile, std::string_view what) {
  std::string line(program);
  const std::string file = lockFile.lexically_normal().string();
  // Every result but Busy gets the wording of a failure, so this must not be called for Taken.
  if (result == platform::RunLock::Result::Busy) {
    line += ": another program of THE GRAXIANS is at work on " + std::string(what) + " (it holds " +
            file + "); nothing was done, try again when it has ended";
  } else {
    line += ": cannot make the lock file of " + std::string(what) + ": " + file + ": [" +
            std::to_string(error) + "] " + std::string(platform::IoErrorText(error)) +
            " Nothing was done";
  }
  return line + "\n";
}

platform::RunLock::Result RunLocks::LockModule(std::string_view program,
                                               const std::filesystem::path& moduleDir,
                                               platform::Output& err) {
  const std::filesystem::path file = platform::ResolveDosPath(moduleDir, kModuleLockName).path;
  return Take(module_, program, file, "this module directory", err);
}

platform::RunLock::Result RunLocks::LockGame(std::string_view program,
                                             const std::filesystem::path& moduleDir,
                                             std::string_view hostDirectory,
                                             platform::Output& err) {
  // The directory and the name are joined as they are: a hostDirectory that is not empty brings
  // its own separator.
  const platform::DosPath file =
      platform::ResolveDosPath(moduleDir, std::string(hostDirectory) + std::string(kGameLockName));
  // Taken here means "go on", not that a lock is held.
  if (file.error == platform::kPathNotFound) return platform::RunLock::Result::Taken;
  return Take(game_, program, file.path, "the game's files", err);
}

void RunLocks::Release() {
  // The module directory stays locked until the game's lock is gone.
  game_.Release();
  module_.Release();
}

}  // namespace foundation
