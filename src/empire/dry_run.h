#pragma once
// Dry runs (--dry-run, -n): the real program runs on a copy of the module's and the game's
// files in a private temporary directory, then the differences between the copy and the real
// files are shown, per file and in words. The real files are only read.
#include <filesystem>
#include <functional>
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
