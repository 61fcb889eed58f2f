#pragma once
// The game and the module never at the host files together. Under DOSBox or dosemu the game
// opens the TW*.DAT files through the host's own open(): a door that read while the module
// wrote would read half a day, and a module that wrote while a player is on would write under
// the game's feet.
//
// So before a program writes a host file it leases the nine of them: another process that has
// one open stops the program before a byte changed. The leases stay for the whole run, so a
// game started meanwhile waits in its open until the run gives the files back, and then reads
// the run's finished work. Where a file cannot be leased the check looks in /proc instead and
// the log says it was of that weaker kind: a game started during such a run does not wait.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_leases.h"

namespace platform {
class Output;
}

namespace foundation {

class Console;
struct EngineContext;

class GameGuard {
 public:
  // Leases the host files of `hostDirectory` (the PathToTW directory as the host layer names
  // it, from `workDir`). False when another process has one open: one line naming `program`,
  // the file and that process on `err`, and nothing held.
  bool Take(std::string_view program, const std::filesystem::path& workDir,
            std::string_view hostDirectory, platform::Output& err);
  // The status line that says the check was of the weaker kind; empty when every file that
  // exists was leased.
  const std::string& WeakerCheckNote() const { return note_; }

  // The game has opened a host file and waits for the run.
  bool GameAsked() const { return leases_.BreakRequested(); }
  // It has waited half the kernel's break time: the run gives the files back at its next
  // point where they are whole, before the kernel hands them over on its own.
  bool TimeToGiveWay() const;

  // Gives the files back, once; when the game asked for them, says so on `console` (screen
  // and log), with `whenAsked` when given. Call it only when the run has written its last
  // host record.
  void Release(Console& console, std::string_view whenAsked = {});

 private:
  platform::FileLeases leases_;
  std::string note_;
};

// The refusal line for a file another process has open.
std::string GameRunningRefusal(std::string_view program, std::string_view file,
                               const platform::FileOpener* opener);

// The daily run's early stop for a game that waits: the host files are closed, given back,
// the log says so (`where` tells what stops), and the program ends with kExitGameAsked.
[[noreturn]] void GiveWayToTheGame(EngineContext& ctx, std::string_view where);

}  // namespace foundation
