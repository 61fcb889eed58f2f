/*
 * Answers, from one constant table, which exit codes a program can end with and what each means,
 * and translates between program names and bits. Every lookup first turns the name into a bit,
 * then keeps the rows whose program mask shares that bit. An unknown name has bit 0, which matches
 * no row, so it gets no codes and a help text of the heading alone. No function here keeps state,
 * so calls may come in any order. Row order shows in the help, where the meanings of one code are
 * joined as the table lists them; the codes themselves are sorted.
 */
#include "foundation/exit_codes.h"

#include <algorithm>
#include <array>

#include "base/text.h"

namespace foundation {

namespace {

// Ties a program's name to its bit, and is searched both ways: by name in ProgramBit, by bit in
// ProgramNames.
struct ProgramName {
  std::string_view name;
  // A single bit, not a set such as kEngines: ProgramNames tests it with &, so a row holding
  // several bits would be listed for each of them.
  unsigned bit;
};

// The row order is the order in which ProgramNames returns its names. A new program needs the
// array size raised with its row; a size larger than the rows would leave an entry with an empty
// name and bit 0.
constexpr std::array<ProgramName, 6> kProgramNames = {{
    {"graxians", kGraxians},
    {"graxinst", kGraxinst},
    {"graxunin", kGraxunin},
    {"graxturn", kGraxturn},
    {"graxcfg", kGraxcfg},
    {"graxreport", kGraxreport},
}};

// In the order of the codes; within a code the rows for more programs first, but for 99,
// where each program's own meaning leads.
constexpr ExitCode kTable[] = {
    {0, kGraxians, "the day was played, or today is not a day to run (then nothing was changed)"},
    {0, kGraxinst, "the empire is installed"},
    {0, kGraxunin, "the empire is removed"},
    {0, kGraxturn, "the empire traders' turns are reset"},
    {0, kGraxcfg, "the settings were saved, or the editor was left without saving"},
    {0, kGraxreport, "the report was written"},

    {kFailureExit, kEngines,
     "the game configuration (TWCFIG.DAT) could not be read, or GRAXIANS_SEED or "
     "GRAXIANS_CLOCK could not be read (nothing was written)"},
    {kFailureExit, kEngines,
     "the lock file GRAXGAME.LCK could not be made beside the game's files (nothing was done)"},
    {kFailureExit, kGraxians | kGraxinst, "the universe has more than 5000 sectors"},
    {kFailureExit, kGraxunin | kGraxturn,
     "the parameter file named with @ could not be opened (nothing was done)"},
    {kFailureExit, kGraxians,
     "GRAXIANS.DAT is missing, or names a home sector or corporation this universe does not "
     "have, or the universe no longer holds the empire: its corporation not in use, or no "
     "trader in use with a login holding GRAXIAN (nothing was written); a damaged record led "
     "to a negative record number"},
    {kFailureExit, kGraxinst,
     "GRAXIANS.UI exists; the game already holds THE GRAXIAN HIGH COUNCIL or a trader "
     "GRAXIAN1 to GRAXIAN6; TWCFIG.DAT could not be written back; the space lanes could not "
     "be found; no nebula fits the empire"},
    {kFailureExit, kGraxunin, "neither GRAXIANS.DAT nor GRAXIANS.UI is there (nothing was done)"},
    {kFailureExit, kGraxcfg,
     "the new GRAXIANS.INI, or its lock file GRAXIANS.LCK, could not be written (the "
     "previous settings stay in force), or there is no usable terminal"},
    {kFailureExit, kGraxreport,
     "the game's files or the module's cannot be read (missing, cut short, or a universe the "
     "module cannot hold)"},
    {kFailureExit, kEngines | kGraxcfg, "the output of --help or --version could not be written"},

    {kUsageExit, kAllPrograms,
     "a command line the program does not understand: a message on standard error, and "
     "nothing was read or written, not even the log"},
    {host::kCorpExit, kEngines,
     "TWCORP.DAT (the corporations) could not be opened, read or written: an **ERROR** "
     "report, in the log too"},

    {kHistoryDamagedExit, kGraxreport, "GRAXHIST.DB is there but damaged or not a history"},
    {host::kMessageExit, kEngines, "TWSMF.DAT (the messages) could not be opened, read or written"},
    {kReportNotWrittenExit, kGraxreport, "the report could not be written"},
    {host::kPlanetExit, kEngines, "TWPLAN.DAT (the planets) could not be opened, read or written"},
    {host::kPortExit, kEngines, "TWPORT.DAT (the ports) could not be opened, read or written"},
    {host::kSectorExit, kEngines, "TWSECT.DAT (the sectors) could not be opened, read or written"},
    {host::kShipExit, kEngines, "TWSHIP.DAT (the ships) could not be opened, read or written"},
    {host::kUserExit, kEngines, "TWUSER.DAT (the traders) could not be opened, read or written"},
    {host::kJournalExit, kEngines,
     "TWOPENG.DAT (the daily journal) could not be opened, read or written, an entry "
     "appended included"},

    {kExitGameAsked, kGraxians,
     "the game asked for its files during the run: the day stopped between two traders, "
     "every record whole, and gave them back; the next run carries on"},
    {kExitNotRecorded, kGraxunin | kGraxturn,
     "the work is done and kept; its log (GRAXIANS.LOG) could not be written"},
    {kExitNotRecorded, kGraxians,
     "the day was played (the work is done and kept); its history (GRAXHIST.DB), its "
     "bulletin or its log could not be written, or a damaged GRAXHIST.DB was set aside and "
     "a new one started"},
    {kExitNotRecorded, kGraxinst,
     "the empire is installed; its season could not be started in the history (GRAXHIST.DB), "
     "or its log (GRAXIANS.LOG) could not be written"},
    {kRunLockedExit, kEngines,
     "another program holds the lock: a program of THE GRAXIANS is at work in this module "
     "directory (GRAXIANS.LCK) or on the same game (GRAXGAME.LCK); nothing was done, run it "
     "again when the other one has ended"},
    {kRunLockedExit, kEngines,
     "another process (the game) has one of the game's files open, named on standard error "
     "with the file; nothing was done"},
    {kRunLockedExit, kGraxcfg,
     "another program held the lock: a program of THE GRAXIANS was at work in this module "
     "directory (GRAXIANS.LCK) as the editor saved, and the editor was then left without "
     "saving; nothing was saved"},
    {kBackupFailedExit, kEngines,
     "the backup into GRAXBACK (or the copy of a dry run or a simulation) could not be made; "
     "nothing was written"},
    {kUnableToContinueExit, kGraxians,
     "the space lanes could not be prepared (FEDSPACE.DAT could not be read, or "
     "FEDSPACE.DAT, 0&9PORTS.DAT or MAXHOPS.DAT could not be written)"},
    {kUnableToContinueExit, kGraxinst,
     "too few free records, or GRAXIANS.UI, GRAXIANS.DAT or a lane file could not be "
     "written: run graxunin to take back what was written"},
    {kUnableToContinueExit, kGraxunin,
     "the empire was removed, but a module file could not be deleted: delete it by hand"},
    {kUnableToContinueExit, kEngines,
     "the lock file GRAXIANS.LCK could not be made in the module directory (nothing was "
     "done)"},
    {kRuntimeFailureExit, kEngines,
     "an unexpected failure inside the program, reported on standard error"},
};

// The column of the meanings in the help.
constexpr std::size_t kMeaningColumn = 7;
constexpr std::size_t kHelpWidth = 79;

}  // namespace

// The comparison is exact and case-sensitive: "graxcfg" gives 1 << 4 = 16, while "GRAXCFG" gives
// 0.
unsigned ProgramBit(std::string_view name) {
  for (const ProgramName& p : kProgramNames) {
    if (p.name == name) return p.bit;
  }
  // Zero needs no special case in the callers, because a mask & 0 is 0 for every row.
  return 0;
}

// Walks the name list rather than the bits, so the result has a fixed order and bits that belong
// to no program are ignored. kGraxunin | kGraxturn is 4 | 8 = 12 and gives graxunin, graxturn. The
// views point at string literals and stay valid for the whole run.
std::vector<std::string_view> ProgramNames(unsigned programs) {
  std::vector<std::string_view> names;
  for (const ProgramName& p : kProgramNames) {
    if ((programs & p.bit) != 0) names.push_back(p.name);
  }
  return names;
}

// The span refers to the constant table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const ExitCode> ExitCodeTable() {
  return kTable;
}

// For graxcfg the matching rows give 0, 1, 1, 2, 97, and the result is 0, 1, 2, 97.
std::vector<int> ExitCodesOf(std::string_view program) {
  const unsigned bit = ProgramBit(program);
  std::vector<int> codes;
  for (const ExitCode& e : kTable) {
    // Any shared bit counts, so a row for kEngines is taken for each of the four engines, and a
    // code with two matching rows is added twice.
    if ((e.programs & bit) != 0) codes.push_back(e.code);
  }
  // std::unique drops only neighbouring duplicates, so the sort has to come first.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

// Takes each distinct code once and scans the whole table again for its meanings, so rows of one
// code need not stand together. For graxcfg, code 1 has two matching rows and becomes one entry
// with both meanings.
std::string ExitCodeHelp(std::string_view program) {
  const unsigned bit = ProgramBit(program);
  std::string s = "Exit codes:\n";
  for (const int code : ExitCodesOf(program)) {
    std::string meaning;
    for (const ExitCode& e : kTable) {
      // Both tests are needed: code 0 has six rows, one per program, and only the asking program's
      // row belongs in its help.
      if (e.code != code || (e.programs & bit) == 0) continue;
      // The separator goes in only before the second and later meanings, so an entry neither
      // starts nor ends with it.
      if (!meaning.empty()) meaning += "; ";
      meaning += e.meaning;
    }
    // A label with a three-digit code, such as "  255", takes 5 characters and so stays short of
    // the meaning column, 7. A longer label or a deeper indent would need that column moved.
    s += base::WrapText("  " + std::to_string(code), meaning, kMeaningColumn, kHelpWidth);
  }
  return s;
}

}  // namespace foundation
