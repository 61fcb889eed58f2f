#pragma once
// The exit codes of the module's programs, each named once, and the one table of what they
// mean for which program: the --help texts are made from it, and the manual pages and the
// README are checked against it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_files.h"

namespace foundation {

// The program did not do its work, for a reason it reported (a missing file, a refusal).
inline constexpr int kFailureExit = 1;
// A command line the program does not understand; nothing was read or written.
inline constexpr int kUsageExit = 2;
// The report's own: the history is damaged, the page could not be written.
inline constexpr int kHistoryDamagedExit = 3;
inline constexpr int kReportNotWrittenExit = 4;
// The game asked for its files during the run and the run gave them back early, at a point
// where they are whole; the next run carries on.
inline constexpr int kExitGameAsked = 95;
// The work was done and is kept, but its record (the history, the log) could not be written.
inline constexpr int kExitNotRecorded = 96;
// Another program of the module holds the module directory's or the game's lock, or another
// process (the game) has one of the game's files open.
inline constexpr int kRunLockedExit = 97;
// The backup (or a dry run's copy) could not be made; nothing was written.
inline constexpr int kBackupFailedExit = 98;
// The original's "Unable to continue...": a file the module needs could not be made.
inline constexpr int kUnableToContinueExit = 99;
// An unexpected run-time failure (an exception other than a stop).
inline constexpr int kRuntimeFailureExit = 255;

// Sets of programs, one bit each.
enum Programs : unsigned {
  kGraxians = 1u << 0,
  kGraxinst = 1u << 1,
  kGraxunin = 1u << 2,
  kGraxturn = 1u << 3,
  kGraxcfg = 1u << 4,
  kGraxreport = 1u << 5,
  kEngines = kGraxians | kGraxinst | kGraxunin | kGraxturn,
  kAllPrograms = kEngines | kGraxcfg | kGraxreport,
};

// The bit of the program called `name` ("graxians"), 0 for a name that is none of them.
unsigned ProgramBit(std::string_view name);
// The names of the programs in `programs`, in the order graxians, graxinst, graxunin,
// graxturn, graxcfg, graxreport.
std::vector<std::string_view> ProgramNames(unsigned programs);

// One row: a code and what it means for some programs. A code may have several rows, one
// per group of programs for which it means something different.
struct ExitCode {
  int code;
  unsigned programs;
  std::string_view meaning;  // plain text, no line ends
};

std::span<const ExitCode> ExitCodeTable();

// The codes `program` can end with, ascending, each once.
std::vector<int> ExitCodesOf(std::string_view program);

// The "Exit codes:" part of the program's --help: one entry per code, its rows' meanings
// joined, each line within 80 columns.
std::string ExitCodeHelp(std::string_view program);

}  // namespace foundation
