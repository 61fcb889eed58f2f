#pragma once
// Dry runs (--dry-run, -n): the real program runs on a copy of the module's and the game's
// files in a private temporary directory, then the differences between the copy and the real
// files are shown, per file and in words. The real files are only read.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "empire/backup.h"

namespace foundation {
struct EngineContext;
struct ProgramHelp;
}  // namespace foundation

namespace platform {
class Output;
}

namespace empire {

// A file as it was (`real`) and the copy the run worked on, which the run may have created,
// changed or deleted.
struct ComparedFile {
  KeptFile real;
  std::filesystem::path copy;
};

// Per changed file one line of what changed (records for host files), then what that means
// in words: sectors converted, planets created, claimed or destroyed, ships and traders
// destroyed, messages sent, journal entries written. Empty when nothing changed.
std::vector<std::string> DescribeChanges(const std::vector<ComparedFile>& files);

// A private copy of the module's files and the game's files in a new temporary directory
// ("module" and "game" in it), removed with the copy. The real files are only read.
class PrivateCopy {
 public:
  // Nothing, with the reason in `why`, when the copy cannot be made; `busy` is set when that
  // is because another program of the module is at work on the game (it holds the game's
  // lock, which the copy holds while it reads the real files).
  static std::unique_ptr<PrivateCopy> Make(const std::filesystem::path& realDir,
                                           std::string_view prefix, std::string& why,
                                           bool* busy = nullptr);
  ~PrivateCopy();
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;

  const std::filesystem::path& Module() const { return module_; }
  const std::filesystem::path& Game() const { return game_; }
  const std::vector<ComparedFile>& Files() const { return files_; }
  // Makes a program run on the copy: its module directory, its game directory (GRAXIANS.INI's
  // PathToTW is overridden), no backup; a relative @FILE is still found in `realDir`.
  void Aim(foundation::EngineContext& ctx, const std::filesystem::path& realDir) const;

 private:
  PrivateCopy() = default;
  std::filesystem::path temp_, module_, game_;
  std::vector<ComparedFile> files_;
};

using ProgramRun = std::function<int(foundation::EngineContext&)>;

// Runs `run` (a whole program with its frame) on a copy of the files of ctx.workDir and the
// game directory its GRAXIANS.INI names, without a backup, and writes the summary to `out`.
// Returns the run's exit code, or foundation::kBackupFailedExit (reported on `err`) when the copy
// could not be made.
int RunDryRun(foundation::EngineContext& ctx, std::string_view program, const ProgramRun& run,
              platform::Output& out, platform::Output& err);

// The main of a program that offers --dry-run: EngineMain with the option, and `run` on the
// real files or through RunDryRun.
int DryRunnableMain(int argc, char** argv, const foundation::ProgramHelp& help,
                    const ProgramRun& run);

}  // namespace empire
