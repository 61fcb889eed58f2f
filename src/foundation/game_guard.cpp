/*
 * Turns what platform::FileLeases reports into a decision and into words for the operator.
 * GameGuard::Take comes first: it refuses the run when a file is busy, or goes ahead and leaves a
 * note when some file could not be leased. While the run works, GameAsked and TimeToGiveWay look
 * at the same leases_, and Release ends them. GiveWayToTheGame is the early exit, which closes the
 * host files, releases the leases and ends the program.
 */
#include "foundation/game_guard.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/markup.h"
#include "foundation/console.h"
#include "foundation/exit_codes.h"
#include "foundation/frame.h"
#include "host/host_files.h"
#include "platform/dos_files.h"
#include "platform/exit.h"
#include "platform/output.h"

namespace foundation {

namespace fs = std::filesystem;

namespace {

std::string WhyNotLeased(int error) {
  if (error == EACCES || error == EPERM) return "not their owner";
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
    return "this file system has no leases";
  }
  return std::strerror(error);
}

// Needs at least one entry in r.unleased, which Take checks before the call. Only the first file
// is named, however many could not be leased.
std::string WeakerNote(const platform::FileLeases::Result& r) {
  const std::string file = r.unleased.front().filename().string();
  const std::string why = WhyNotLeased(r.unleasedErrno);
  if (!r.procReadable) {
    return base::Paint(
        "{lightred}\xAF {yellow}{}{lightred} could not be leased ({}) and /proc cannot be "
        "read: the game's files were not checked, and a game started during the run will not "
        "wait for it.",
        file, why);
  }
  std::string note = base::Paint(
      "{green}\xAF {yellow}{}{green} could not be leased ({}): the game's files were checked in "
      "/proc only, and a game started during the run will not wait for it",
      file, why);
  if (r.unseenProcesses > 0) {
    note += base::Paint("{green}; {yellow}{}{green} programs of other users could not be seen",
                        r.unseenProcesses);
  }
  return note + ".";
}

}  // namespace

std::string GameRunningRefusal(std::string_view program, std::string_view file,
                               const platform::FileOpener* opener) {
  std::string line(program);
  line += ": ";
  line += file;
  // An opener may be known by its pid alone; an empty command falls through to the pid wording.
  if (opener != nullptr && !opener->command.empty()) {
    line += " is open in " + opener->command + " (pid " + std::to_string(opener->pid) + ")";
  } else if (opener != nullptr) {
    line += " is open in the program with pid " + std::to_string(opener->pid);
  } else {
    line += " is open in another program";
  }
  return line + ": is the game running?\n";
}

bool GameGuard::Take(std::string_view program, const fs::path& workDir,
                     std::string_view hostDirectory, platform::Output& err) {
  // A second Take must not show the note of the first.
  note_.clear();
  std::vector<fs::path> files;
  for (const host::HostFileName& f : host::HostFileNames()) {
    // Joined without a separator, so a hostDirectory that is not empty has to end in its own.
    const platform::DosPath path =
        platform::ResolveDosPath(workDir, std::string(hostDirectory) + std::string(f.name));
    // A game directory that is not there: reading its configuration fails and says why.
    if (path.error == platform::kPathNotFound) return true;
    files.push_back(path.path);
  }
  const platform::FileLeases::Result r = leases_.Take(files);
  if (r.busy) {
    const std::string name = r.busy->filename().string();
    err.Write(GameRunningRefusal(program, name, r.opener ? &*r.opener : nullptr));
    return false;
  }
  if (!r.unleased.empty()) note_ = WeakerNote(r);
  return true;
}

bool GameGuard::TimeToGiveWay() const {
  // With a break time of 40 seconds this turns true 20 seconds after the game asked.
  return GameAsked() && leases_.SinceBreak() >= platform::LeaseBreakTime() / 2;
}

void GameGuard::Release(Console& console, std::string_view whenAsked) {
  if (!leases_.Held()) return;
  // Read before the leases go, as the choice of message below depends on it.
  const bool asked = leases_.BreakRequested();
  leases_.Release();
  if (!asked) return;
  if (!whenAsked.empty()) {
    console.WriteStatus(whenAsked, true, true);
  } else {
    console.Status(
        "{green}\xAF The game asked for its files during the run; it has them now, "
        "with the run's work done.");
  }
}

void GiveWayToTheGame(EngineContext& ctx, std::string_view where) {
  // The waiting game may go on as soon as the leases are released, so the run's own files are
  // closed first.
  ctx.Files().CloseAll();
  ctx.guard.Release(ctx.console,
                    base::Paint("{lightred}\xAF The game asked for its files: {green}{}", where));
  platform::EndProgram(kExitGameAsked);
}

}  // namespace foundation
