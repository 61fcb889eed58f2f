/*
 * Runs a program on a private copy of its files and tells what it would have changed.
 * PrivateCopy::Make copies the module's and the game's files into a temporary directory, Aim turns
 * the context towards them, and the program then runs as usual. DescribeChanges compares each real
 * file with its copy byte by byte, and for host files also by what the records mean. RunDryRun
 * leads through these steps and prints the result; the copy must live until the comparison is
 * done, because its destructor deletes the directory.
 */
#include "empire/dry_run.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <system_error>

#include "base/colours.h"
#include "empire/history.h"
#include "empire/history_schema.h"
#include "empire/names.h"
#include "foundation/cli.h"
#include "foundation/console.h"
#include "foundation/exit_codes.h"
#include "foundation/frame.h"
#include "foundation/run_locks.h"
#include "foundation/settings.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/records.h"
#include "platform/dos_files.h"
#include "platform/temp_dir.h"
#include "platform/terminal.h"

namespace empire {

namespace fs = std::filesystem;

namespace {

// Nothing means the file is not there or cannot be opened; an empty file gives an empty string.
// The comparison needs that difference to tell "created" from "unchanged".
std::optional<std::string> Load(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Count(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// "12, 40-45, 300": the record numbers as ranges, cut with ", ..." to keep the line short.
std::string Ranges(const std::vector<std::int64_t>& numbers, std::size_t room) {
  // Expects ascending numbers without repeats. 12, 40, 41, 42, 300 becomes "12, 40-42, 300": j
  // runs to the end of each unbroken stretch, and the next one starts at j + 1.
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    std::string part = std::to_string(numbers[i]);
    if (j > i) part += "-" + std::to_string(numbers[j]);
    // The 7 is room for the ", " before this part and a ", ..." after it. With a room of 40, a
    // text of 30 characters and the part "100-102" make 44, so the list is cut there. The first
    // part is taken whatever its length.
    if (!text.empty() && text.size() + part.size() + 7 > room) return text + ", ...";
    text += (text.empty() ? "" : ", ") + part;
    i = j + 1;
  }
  return text;
}

// Rounds up, so a last record cut short counts: 250 bytes in records of 100 give 3. The size must
// not be 0.
std::size_t RecordsIn(const std::string& bytes, std::size_t size) {
  return (bytes.size() + size - 1) / size;
}

std::string_view Slice(const std::string& bytes, std::size_t i, std::size_t size) {
  // A record beyond the end is an empty slice and one at the end may be short. Both differ from a
  // full record, so a file that grew or shrank shows up in a plain comparison of slices.
  if (i * size >= bytes.size()) return {};
  return std::string_view(bytes).substr(i * size, size);
}

// Record i of a file, a free (zero) record where the file has none; a record cut short is
// filled up with zeros.
template <class R>
R RecordAt(const std::string& bytes, std::size_t i) {
  // The zeros set here are what remains where the slice is short or empty; Decode always gets a
  // full record.
  std::array<std::uint8_t, R::kSize> buffer{};
  const std::string_view s = Slice(bytes, i, R::kSize);
  std::copy(s.begin(), s.end(), buffer.begin());
  return R::Decode(std::span<const std::uint8_t, R::kSize>(buffer));
}

// What the changed records mean, added up over the files.
struct Words {
  // One set of counters is passed through all host files, so each count must start at zero and
  // only be added to.
  int toEmpire = 0, toNeutralZone = 0, givenBack = 0, renamed = 0;
  int planetsCreated = 0, planetsClaimed = 0, planetsDestroyed = 0;
  int shipsCreated = 0, shipsDestroyed = 0;
  int tradersCreated = 0, tradersDestroyed = 0, tradersRemoved = 0;
  int corpsCreated = 0, corpsRemoved = 0;
  int portsDestroyed = 0;
  int messagesSent = 0, messagesDeleted = 0;
  std::int64_t journalEntries = 0;
};

// `records` holds the numbers whose bytes differ, including those that only one side has; RecordAt
// reads the missing side as free. Only the states before and after the run are compared, so what
// happened in between does not show.
void AddWords(std::string_view file, const std::string& before, const std::string& after,
              const std::vector<std::int64_t>& records, std::int64_t added, Words& w) {
  for (const std::int64_t n : records) {
    const auto i = static_cast<std::size_t>(n);
    if (file == "TWSECT.DAT") {
      const std::string was = RecordAt<host::SectorRecord>(before, i).Nebula.Get();
      const std::string now = RecordAt<host::SectorRecord>(after, i).Nebula.Get();
      // The record may have changed in other fields; only a new name counts in these words.
      if (was == now) continue;
      // The new name decides first, so a sector that goes from the neutral zone to the empire
      // counts as converted, not as given back. Only when the new name is neither of the two does
      // the old one matter.
      if (now == kEmpireName) {
        ++w.toEmpire;
      } else if (now == kNeutralZoneName) {
        ++w.toNeutralZone;
      } else if (was == kEmpireName || was == kNeutralZoneName) {
        ++w.givenBack;
      } else {
        ++w.renamed;
      }
    } else if (file == "TWPLAN.DAT") {
      const auto b = RecordAt<host::PlanetRecord>(before, i);
      const auto a = RecordAt<host::PlanetRecord>(after, i);
      const bool was = host::PlanetInUse(b), is = host::PlanetInUse(a);
      // Each condition adds 0 or 1. Free to used is created, used to free is destroyed, and a
      // planet in use on both sides counts as claimed when its owner differs.
      w.planetsCreated += !was && is;
      w.planetsDestroyed += was && !is;
      w.planetsClaimed += was && is && a.Owner != b.Owner;
    } else if (file == "TWSHIP.DAT") {
      const bool was = host::ShipInUse(RecordAt<host::ShipRecord>(before, i));
      const bool is = host::ShipInUse(RecordAt<host::ShipRecord>(after, i));
      w.shipsCreated += !was && is;
      w.shipsDestroyed += was && !is;
    } else if (file == "TWUSER.DAT") {
      const auto b = RecordAt<host::UserRecord>(before, i);
      const auto a = RecordAt<host::UserRecord>(after, i);
      const bool was = host::TraderInUse(b), is = host::TraderInUse(a);
      w.tradersCreated += !was && is;
      w.tradersRemoved += was && !is;
      // A destroyed trader keeps the record, so the counter inside it is what tells. A rise from 2
      // to 4 still counts as one trader.
      w.tradersDestroyed += was && is && a.TimesDestroyed != b.TimesDestroyed;
    } else if (file == "TWCORP.DAT") {
      const bool was = host::CorpInUse(RecordAt<host::CorpRecord>(before, i));
      const bool is = host::CorpInUse(RecordAt<host::CorpRecord>(after, i));
      w.corpsCreated += !was && is;
      w.corpsRemoved += was && !is;
    } else if (file == "TWPORT.DAT") {
      // Only the step from active to inactive counts; a port that was inactive before adds
      // nothing.
      w.portsDestroyed += host::PortActive(RecordAt<host::PortRecord>(before, i)) &&
                          !host::PortActive(RecordAt<host::PortRecord>(after, i));
    } else if (file == "TWSMF.DAT" && i > 0) {  // record 0 is the file's header
      const bool was = RecordAt<host::MessageRecord>(before, i).ToUser != 0;
      const bool is = RecordAt<host::MessageRecord>(after, i).ToUser != 0;
      // Each changed record that holds a message afterwards counts as sent. If a slot's addressee
      // goes from 5 to 7, that is one sent and none deleted; deleted means the slot was left
      // empty.
      w.messagesSent += is;
      w.messagesDeleted += was && !is;
    }
  }
  // Counts the new records only. A change to an older journal record is no new entry.
  if (file == "TWOPENG.DAT") w.journalEntries += added;
}

// "22 records changed (12, 40-45), 3 added (100-102)" for a host file.
std::string RecordChanges(std::string_view file, const std::optional<std::string>& before,
                          const std::string& after, std::size_t size, Words& words) {
  // A file that was not there is treated as one of no records, so everything in it counts as
  // added.
  const std::string was = before.value_or("");
  const std::size_t nb = RecordsIn(was, size);
  const std::size_t na = RecordsIn(after, size);
  std::vector<std::int64_t> changed, added, cut, all;
  // Runs over the longer of the two files. With 100 records before and 103 after, differing
  // numbers below 100 are changed and 100 to 102 are added; in the opposite case those three are
  // cut off.
  for (std::size_t i = 0; i < std::max(nb, na); ++i) {
    if (Slice(was, i, size) == Slice(after, i, size)) continue;
    (i >= nb ? added : i >= na ? cut : changed).push_back(static_cast<std::int64_t>(i));
    all.push_back(static_cast<std::int64_t>(i));
  }
  // Comes before the return for a created file, so that its records are also counted in the words.
  AddWords(file, was, after, all, static_cast<std::int64_t>(added.size()), words);
  if (!before) return "created, " + Count(static_cast<std::int64_t>(na), "record", "records");
  constexpr std::size_t kRoom = 40;
  std::string text;
  auto part = [&](const std::vector<std::int64_t>& numbers, std::string_view what) {
    if (numbers.empty()) return;
    if (!text.empty()) text += ", ";
    // `text` is empty only for the first group that has any numbers, so only that one says
    // "records": "22 records changed (...), 3 added (...)".
    text += text.empty() ? Count(static_cast<std::int64_t>(numbers.size()), "record", "records") +
                               " " + std::string(what)
                         : std::to_string(numbers.size()) + " " + std::string(what);
    text += " (" + Ranges(numbers, kRoom) + ")";
  };
  part(changed, "changed");
  part(added, "added");
  part(cut, "cut off");
  return text;
}

std::size_t LinesIn(std::string_view text) {
  // Counts line ends, so a last line without one is not counted.
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string TextChanges(const std::optional<std::string>& before, const std::string& after) {
  // A binary file (the history) has no lines to count.
  if (after.find('\0') != std::string::npos) return before ? "changed" : "created";
  const auto lines = static_cast<std::int64_t>(LinesIn(after));
  if (!before) return "created, " + Count(lines, "line", "lines");
  // The old text must be the beginning of the new one. "a" before and "a", "b", "c" after, each
  // with its line end, give 3 - 1 = 2 lines added; a change anywhere in the old part is just
  // "changed".
  if (after.size() > before->size() && after.starts_with(*before)) {
    return Count(lines - static_cast<std::int64_t>(LinesIn(*before)), "line", "lines") + " added";
  }
  return "changed";
}

void AddLine(std::vector<std::string>& lines, int n, std::string_view one, std::string_view many) {
  // A count of zero gives no line, so the list names only what happened.
  if (n != 0) lines.push_back("    " + Count(n, one, many));
}

}  // namespace

std::vector<std::string> DescribeChanges(const std::vector<ComparedFile>& files) {
  std::vector<std::string> lines;
  Words w;
  for (const ComparedFile& f : files) {
    // The real file is read now, after the run, and serves as the state before it, which holds
    // because the run works on the copy alone.
    const std::optional<std::string> before =
        f.real.exists ? Load(f.real.path) : std::optional<std::string>();
    const std::optional<std::string> after = Load(f.copy);
    // Two missing files are equal as well, so a file that neither side has is passed over.
    if (before == after) continue;
    const std::string name = "  " + f.real.path.filename().string() + ": ";
    if (!after) {
      // A deleted host file adds nothing to the words, as there is no copy to compare its records
      // with.
      lines.push_back(name + "deleted");
    } else if (f.real.game) {
      lines.push_back(name + RecordChanges(f.real.name, before, *after, f.real.recordSize, w));
    } else {
      lines.push_back(name + TextChanges(before, *after));
    }
  }
  // Gathered apart from the file lines so that "That is:" appears only when at least one count is
  // not zero.
  std::vector<std::string> words;
  AddLine(words, w.toEmpire, "sector converted to Graxian Empire",
          "sectors converted to Graxian Empire");
  AddLine(words, w.toNeutralZone, "sector converted to Graxian Neutral Zone",
          "sectors converted to Graxian Neutral Zone");
  AddLine(words, w.givenBack, "sector given back its old name",
          "sectors given back their old names");
  AddLine(words, w.renamed, "sector renamed", "sectors renamed");
  AddLine(words, w.planetsCreated, "planet created", "planets created");
  AddLine(words, w.planetsClaimed, "planet claimed", "planets claimed");
  AddLine(words, w.planetsDestroyed, "planet destroyed", "planets destroyed");
  AddLine(words, w.shipsCreated, "ship created", "ships created");
  AddLine(words, w.shipsDestroyed, "ship destroyed", "ships destroyed");
  AddLine(words, w.tradersCreated, "trader created", "traders created");
  AddLine(words, w.tradersDestroyed, "trader destroyed", "traders destroyed");
  AddLine(words, w.tradersRemoved, "trader removed", "traders removed");
  AddLine(words, w.corpsCreated, "corporation created", "corporations created");
  AddLine(words, w.corpsRemoved, "corporation removed", "corporations removed");
  AddLine(words, w.portsDestroyed, "port destroyed", "ports destroyed");
  AddLine(words, w.messagesSent, "message sent", "messages sent");
  AddLine(words, w.messagesDeleted, "message deleted", "messages deleted");
  AddLine(words, static_cast<int>(w.journalEntries), "journal entry written",
          "journal entries written");
  if (!words.empty()) {
    lines.push_back("  That is:");
    lines.insert(lines.end(), words.begin(), words.end());
  }
  return lines;
}

PrivateCopy::~PrivateCopy() {
  // Empty when no temporary directory was made; there is nothing to remove then. The error code
  // keeps the destructor from throwing when a file cannot be deleted.
  if (temp_.empty()) return;
  std::error_code ec;
  fs::remove_all(temp_, ec);
}

std::unique_ptr<PrivateCopy> PrivateCopy::Make(const fs::path& realDir, std::string_view prefix,
                                               std::string& why, bool* busy) {
  // Exists before the directory does: once temp_ is set, each early return below removes the
  // half-made copy through the destructor.
  std::unique_ptr<PrivateCopy> copy(new PrivateCopy);
  const std::optional<fs::path> temp = platform::MakeTempDirectory(std::string(prefix), why);
  if (!temp) return nullptr;
  copy->temp_ = *temp;
  copy->module_ = *temp / "module";
  copy->game_ = *temp / "game";
  std::error_code ec;
  fs::create_directory(copy->module_, ec);
  if (ec) {
    why = ec.message();
    return nullptr;
  }

  // The settings first: their PathToTW names the game directory to copy.
  std::string pathToTW;
  const fs::path settings = realDir / foundation::kSettingsFileName;
  if (fs::is_regular_file(settings, ec)) {
    if (int e = platform::CopyFileTo(settings, copy->module_ / foundation::kSettingsFileName)) {
      why = settings.string() + ": " + std::string(platform::IoErrorText(e));
      return nullptr;
    }
    foundation::IniFile ini;
    // Read from the copy, so the path used here comes from the same settings that the run will
    // load.
    if (ini.IniOpen(copy->module_ / foundation::kSettingsFileName)) {
      // Cut to the length the setting may have, so that an overlong value leads to one and the
      // same directory here and below.
      pathToTW = ini.IniGetValue("GLOBAL", "PathToTW").substr(0, foundation::kPathToTWLength);
    }
  }
  platform::StringOutput unused;
  platform::SystemClock clock;
  // Made only to have the host layer work out the game directory from the setting; its output is
  // dropped.
  const std::string hostDirectory = host::HostFiles(realDir, pathToTW, unused, clock).Directory();
  // No program of the module may be at work on the game meanwhile: it holds the files under
  // lease, and the copy's opens would have it believe the game asked for them. A lock file
  // that is not there is held by nobody, and none is made.
  platform::RunLock gameLock;
  const platform::DosPath lockFile =
      platform::ResolveDosPath(realDir, hostDirectory + std::string(foundation::kGameLockName));
  // Where the lock's path cannot be resolved there is no lock to take, and the copying goes on.
  if (lockFile.error == 0) {
    const platform::RunLock::Result r = gameLock.TakeIfThere(lockFile.path);
    const std::string file = lockFile.path.lexically_normal().string();
    if (r == platform::RunLock::Result::Busy) {
      why =
          "another program of THE GRAXIANS is at work on the game's files (it holds " + file + ")";
      // Lets the caller tell "try again later" from a real failure, since both return no copy. It
      // is not touched otherwise, so the caller sets it to false first.
      if (busy != nullptr) *busy = true;
      return nullptr;
    }
    if (r == platform::RunLock::Result::Failed) {
      why = file + ": " + std::string(platform::IoErrorText(gameLock.Error()));
      return nullptr;
    }
  }
  // A game directory that is not there stays missing, so the copy fails as the real run would.
  if (platform::ResolveDosPath(realDir, hostDirectory + "TWCFIG.DAT").error !=
      platform::kPathNotFound) {
    fs::create_directory(copy->game_, ec);
    if (ec) {
      why = ec.message();
      return nullptr;
    }
  }
  for (const KeptFile& f : FindKeptFiles(realDir, hostDirectory)) {
    if (f.keptFor == KeptFor::Reading) continue;  // the copy's run keeps a log of its own
    // An existing file keeps the spelling of its name on the disk; a missing one gets its DOS
    // name, where the run would create it.
    const fs::path to = (f.game ? copy->game_ : copy->module_) /
                        (f.exists ? f.path.filename() : fs::path(std::string(f.name)));
    if (f.exists) {
      if (int e = platform::CopyFileTo(f.path, to)) {
        why = f.path.string() + ": " + std::string(platform::IoErrorText(e));
        return nullptr;
      }
      // A hot journal goes along and the copy is rolled back with it, never the real file.
      // Whole at once, it is whole for a reader too (the simulation's report); a copy that
      // is damaged stays as it is, for the run to find as it would the real one.
      if (f.name == kHistoryFile && HasHotJournal(f.path)) {
        if (int e = platform::CopyFileTo(JournalOf(f.path), JournalOf(to))) {
          why = JournalOf(f.path).string() + ": " + std::string(platform::IoErrorText(e));
          return nullptr;
        }
        SettleHistory(to);
      }
    }
    // Missing files are listed too. Without them a file that the run creates would not be
    // reported.
    copy->files_.push_back({f, to});
  }
  return copy;
}

void PrivateCopy::Aim(foundation::EngineContext& ctx, const fs::path& realDir) const {
  // The program must take its ordinary path and really write, otherwise there would be nothing to
  // compare.
  ctx.dryRun = false;
  ctx.guardGameFiles = false;  // nobody else opens the copy
  ctx.workDir = module_;
  ctx.parameterDir = realDir;
  // The copied settings still name the real game directory. Without this hook the run would open
  // and write the real game's files. The lambda holds its own string, so it does not depend on
  // this object's life.
  ctx.adjustSettings = [game = game_.string()](foundation::ModuleSettings& s) {
    s.PathToTW = game;
    // The copy needs no backup, and 0 turns it off.
    s.BackupsToKeep = 0;
  };
}

int RunDryRun(foundation::EngineContext& ctx, std::string_view program, const ProgramRun& run,
              platform::Output& out, platform::Output& err) {
  const std::string name(program);
  std::string why;
  bool busy = false;
  const std::unique_ptr<PrivateCopy> copy =
      PrivateCopy::Make(ctx.workDir, "graxians-dry-run-", why, &busy);
  // Asked before the test for a missing copy, which is also true when the game's files are busy
  // and would give the wrong exit code.
  if (busy) {
    err.Write(name + ": " + why + "; nothing was done, try again when it has ended\n");
    return foundation::kRunLockedExit;
  }
  if (!copy) {
    err.Write(name + ": cannot make the dry run's copy: " + why + "\n");
    return foundation::kBackupFailedExit;
  }
  // Refers into the copy, which therefore has to stay alive down to the comparison.
  const std::vector<ComparedFile>& files = copy->Files();

  // The same program on the copy: its module directory and its game directory, no backup.
  const fs::path realDir = ctx.workDir;
  copy->Aim(ctx, realDir);
  const int code = run(ctx);
  // The context points at the real directory again as soon as the program has returned, before
  // anything else uses it.
  ctx.workDir = realDir;
  ctx.guardGameFiles = true;

  // Done before the first line is printed, because the wording of the heading depends on whether
  // there are changes.
  const std::vector<std::string> changes = DescribeChanges(files);
  foundation::Console summary(out,
                              {foundation::ConsoleMode::Plain, false, platform::LocaleIsUtf8()});
  auto line = [&](const std::string& text) { summary.WriteStatus(text, true, false); };
  line("");
  line(std::string(base::kMarker) + " Dry run: " + name +
       " worked on a copy; the real files were not touched.");
  line(std::string(base::kMarker) + " It ended with exit code " + std::to_string(code) +
       (changes.empty() ? " and would change no file." : " and would change:"));
  for (const std::string& l : changes) line(l);
  summary.Finish();
  // The program's own exit code is passed on, so a caller sees the result the real run would have
  // given on the same files.
  return code;
}

int DryRunnableMain(int argc, char** argv, const foundation::ProgramHelp& help,
                    const ProgramRun& run) {
  // The caller's help is constant, so the dry run option is switched on in a copy.
  foundation::ProgramHelp offered = help;
  offered.dryRun = true;
  return foundation::EngineMain(argc, argv, offered, [&](foundation::EngineContext& ctx) {
    // Without the option the program runs directly on the real files and none of the copying above
    // takes place.
    if (!ctx.dryRun) return run(ctx);
    platform::FdOutput out(1);
    platform::FdOutput err(2);
    return RunDryRun(ctx, help.name, run, out, err);
  });
}

}  // namespace empire
