/*
 * Carries an engine program from its command line to its exit code. EngineMain builds the console,
 * clock and random source, puts them in an EngineContext and passes it to the frame, which locks,
 * reads settings, opens the log, runs the body and closes up. The steps share that context and
 * depend on their order: the game directory is known only once the settings are read, and the log
 * header needs the game configuration. A stop inside the frame arrives as an exception; after it,
 * as after a normal end, the exit handlers undo the set-up in reverse.
 */
#include "foundation/frame.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/dates.h"
#include "foundation/banner.h"
#include "foundation/exit_codes.h"
#include "foundation/run_locks.h"
#include "foundation/sound.h"
#include "host/records.h"
#include "platform/dos_files.h"
#include "platform/exit.h"
#include "platform/io_error.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/terminal.h"

namespace foundation {

using base::CalendarDate;
using base::DateOfDayNumber;
using base::SetUpDates;

namespace {

// Passes the lines that ReadSettings reports on to the console. It holds only a reference, so the
// console must outlive it; the frame makes it just before ReadSettings, when the log is not yet
// open.
class ConsoleSettingsStatus : public SettingsStatus {
 public:
  explicit ConsoleSettingsStatus(Console& console) : console_(console) {}
  void Line(std::string_view text) override { console_.WriteStatus(text, true, false); }

 private:
  Console& console_;
};

// Keeps the last two digits and pads with a zero: 7 gives "07", 1999 gives "99", -5 gives "05".
std::string TwoDigits(int n) {
  // Taking the remainder first leaves -99 to 99, so the negation below cannot overflow, even for
  // the smallest int.
  n %= 100;
  if (n < 0) n = -n;
  return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

std::optional<std::filesystem::path> ModuleDirectory(const CommandLine& line,
                                                     std::string_view program,
                                                     platform::Output& err) {
  const std::string name(program);
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  // An unreadable current directory matters only when it is needed: an absolute directory from the
  // command line works without it.
  if (ec && (!line.directory || std::filesystem::path(*line.directory).is_relative())) {
    err.Write(name + ": cannot determine the current directory\n");
    return std::nullopt;
  }
  if (!line.directory) return cwd;
  const std::filesystem::path dir = cwd / *line.directory;  // an absolute DIR stays itself
  // status follows symbolic links, so a link to a directory is accepted.
  const std::filesystem::file_status st = std::filesystem::status(dir, ec);
  if (!std::filesystem::is_directory(st)) {
    // The reason is chosen in order: something that exists but is no directory gives ENOTDIR,
    // otherwise the error status reported is used, and ENOENT stands in when it reported none.
    const int why = std::filesystem::exists(st) ? ENOTDIR : ec ? ec.value() : ENOENT;
    err.Write(name + ": cannot use the module directory '" + *line.directory +
              "': " + std::strerror(why) + "\n");
    return std::nullopt;
  }
  return dir;
}

namespace {

// Another program at work is 97; a lock file that cannot be made is the directory's own
// failure, `failedExit`.
void StopUnlessTaken(platform::RunLock::Result lock, int failedExit) {
  if (lock == platform::RunLock::Result::Busy) platform::EndProgram(kRunLockedExit);
  if (lock == platform::RunLock::Result::Failed) platform::EndProgram(failedExit);
}

// A quiet run's screen, error and alert lines in the order they were written: the screen and
// the errors go to stderr when the run fails, the errors and the alerts (lines of the screen a
// sysop must read anyway) when it succeeds.
class QuietTranscript {
 public:
  platform::Output& Screen() { return screen_; }
  platform::Output& Errors() { return errors_; }
  platform::Output& Alerts() { return alerts_; }
  // Errors are taken in both cases. With failed true the second test picks Screen, with failed
  // false it picks Alerts. Alerts are left out of a failed run's text because EngineContext::Alert
  // also writes them to the screen, and they would appear twice.
  std::string Text(bool failed) const {
    std::string s;
    for (const auto& [kind, text] : parts_) {
      if (kind == Kind::Errors || (kind == Kind::Screen) == failed) s += text;
    }
    return s;
  }

 private:
  enum class Kind { Screen, Errors, Alerts };
  class Part : public platform::Output {
   public:
    Part(QuietTranscript& t, Kind kind) : t_(t), kind_(kind) {}
    void Write(std::string_view bytes) override {
      // Joins a write to the last part when the kind is the same, which keeps the order between
      // kinds: screen "a", screen "b", error "c" is stored as screen "ab", error "c".
      if (!t_.parts_.empty() && t_.parts_.back().first == kind_) {
        t_.parts_.back().second.append(bytes);
      } else {
        t_.parts_.emplace_back(kind_, std::string(bytes));
      }
    }

   private:
    QuietTranscript& t_;
    Kind kind_;
  };
  std::vector<std::pair<Kind, std::string>> parts_;
  // Each Part refers back to this very object, so a transcript must stay where it was built; the
  // parts of a copy would still write into the first one.
  Part screen_{*this, Kind::Screen};
  Part errors_{*this, Kind::Errors};
  Part alerts_{*this, Kind::Alerts};
};

}  // namespace

void ExitHandlers::RunAll() {
  if (ran_) return;
  // Set before the loop, so a handler that itself calls RunAll returns at once. Handlers must not
  // install others while the loop runs, since growing the vector would invalidate its iterators.
  ran_ = true;
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
    try {
      (*it)();
    } catch (...) {  // one failing handler must not keep the others from running
    }
  }
}

// Clock, random source and console are kept as references and must outlive the context. Settings,
// files and environment keep their defaults until the frame fills them.
EngineContext::EngineContext(std::filesystem::path workingDir, std::vector<std::string> arguments,
                             const platform::Clock& wallClock, platform::Random& randomSource,
                             Console& screen)
    : workDir(std::move(workingDir)),
      args(std::move(arguments)),
      clock(wallClock),
      random(randomSource),
      console(screen) {}

// Defined here because the header only forward-declares Keyboard and Speaker, and the owning
// pointers need the complete types to delete them.
EngineContext::~EngineContext() = default;

// Made on first use, so a keyboard given to SetKeyboard beforehand wins and no terminal keyboard
// is created. keyboard_ does not own; ownKeyboard_ holds only the one made here.
platform::Keyboard& EngineContext::Keyboard() {
  if (keyboard_ == nullptr) {
    ownKeyboard_ =
        std::make_unique<platform::TerminalKeyboard>(0, platform::ParseKeyboardSwitches(args));
    keyboard_ = ownKeyboard_.get();
  }
  return *keyboard_;
}

platform::Speaker& EngineContext::Speaker() {
  if (speaker_ == nullptr) {
    ownSpeaker_ = platform::OpenConsoleSpeaker();
    speaker_ = ownSpeaker_.get();
  }
  return *speaker_;
}

void EngineContext::PlayEffect(std::uint8_t effect, std::int8_t pitch, std::uint16_t count) {
  // With sound off, Speaker() is not called, so no console speaker is opened, and the effect draws
  // no random numbers.
  if (settings.EnableSound) foundation::PlayEffect(Speaker(), random, effect, pitch, count);
}

// Counts from startReading, which the frame sets right after InitTimer, so it has a meaning only
// from then on.
void EngineContext::ShowElapsedTime() {
  double ms = timer.ElapsedMs64(startReading, timer.ReadTimer64());
  console.WriteStatus(ElapsedTimeLine(ms), true, true);
}

void EngineContext::Alert(std::string_view text) {
  console.WriteStatus(text, true, true);
  if (quietAlerts != nullptr) quietAlerts->WriteStatus(text, true, false);
}

// A Today of 1000 is looked up as day number 635. The year loses its century in TwoDigits.
std::string LogDateText(std::int16_t today) {
  CalendarDate d = DateOfDayNumber(static_cast<std::int32_t>(today) - 365);
  return TwoDigits(d.month) + "/" + TwoDigits(d.day) + "/" + TwoDigits(d.year);
}

std::string LogTimeText(const platform::DateTime& now) {
  // Hours after 12 wrap through the remainder: 13 % 13 + 1 = 1 and 23 % 13 + 1 = 11. Hours 0 to 12
  // stay as they are, so midnight reads "00" with AM and noon "12" with PM.
  int hour = now.hour > 12 ? now.hour % 13 + 1 : now.hour;
  return TwoDigits(hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second) +
         (now.hour < 12 ? " AM" : " PM");
}

int RunEngineFrame(const EngineProgram& program, EngineContext& ctx,
                   const std::function<void(EngineContext&)>& body) {
  int code = 0;
  // Held to the very end: the exit handlers still write the log.
  RunLocks locks;
  platform::FdOutput stderrOutput(2);
  platform::Output& errors = ctx.errors != nullptr ? *ctx.errors : stderrOutput;
  try {
    SetUpDates(ctx.clock);
    // Installed first and therefore run last, after the handlers that release the files, restore
    // the timer and close the log.
    ctx.exitHandlers.Install([&ctx] { ctx.console.Finish(); });
    StopUnlessTaken(locks.LockModule(program.name, ctx.workDir, errors), kModuleLockFailedExit);
    ctx.environment = DetectEnvironment();
    // A log still open when the program ends any other way gets its footer here.
    ctx.exitHandlers.Install([&ctx] { ctx.console.CloseLog(); });
    if (program.readParameters) {
      ctx.parameters = ReadParameters(
          ctx.args, ctx.parameterDir.empty() ? ctx.workDir : ctx.parameterDir, errors);
    }
    ctx.timer.InitTimer();
    // Installed only after InitTimer, so a run stopped earlier does not restore a timer it never
    // set up.
    ctx.exitHandlers.Install([&ctx] { ctx.timer.RestoreTimer(); });
    ctx.startReading = ctx.timer.ReadTimer64();

    // Comes before ReadSettings, so anything the settings assign to the same fields wins.
    if (program.dailyRun) SetBuiltInDays(ctx.settings, ctx.clock);
    ConsoleSettingsStatus status(ctx.console);
    ReadSettings(ctx.settings, ctx.workDir, ctx.clock, ctx.random, status);
    // Must run before HostFiles is built from PathToTW, or a dry run could not point it at its
    // copy of the game.
    if (ctx.adjustSettings) ctx.adjustSettings(ctx.settings);
    ctx.console.Log().SetANSIInLog(ctx.settings.ANSIInLog);
    ctx.files = std::make_unique<host::HostFiles>(ctx.workDir, ctx.settings.PathToTW, ctx.console,
                                                  ctx.clock);
    // The game lock comes second because the game's directory is known only through ctx.files.
    StopUnlessTaken(locks.LockGame(program.name, ctx.workDir, ctx.files->Directory(), errors),
                    kGameLockFailedExit);
    // A daily run on a day off writes nothing, so it leaves a running game alone.
    if (ctx.guardGameFiles && (!program.dailyRun || ctx.settings.RunToday)) {
      if (!ctx.guard.Take(program.name, ctx.workDir, ctx.files->Directory(), errors)) {
        platform::EndProgram(kRunLockedExit);
      }
      // Before the log's footer: a run that stops any other way gives the files back too.
      ctx.exitHandlers.Install([&ctx] { ctx.guard.Release(ctx.console); });
    }
    ctx.console.ClearScreen();
    ShowBanner(ctx.console, program.subtitle, ctx.environment, ctx.settings.EnableTimeSlices);

    ctx.files->SetTimeSlice([&ctx] { ctx.ReleaseTimeSlice(); });
    // Read under the locks, and before the log is opened, because the log header takes its date
    // from Config().Today.
    if (!ctx.files->ReadConfig()) platform::EndProgram(kFailureExit);
    if (ctx.settings.EnableLogging) {
      const std::filesystem::path log = platform::ResolveDosPath(ctx.workDir, kLogFileName).path;
      const std::string date = LogDateText(ctx.files->Config().Today);
      const std::string time = LogTimeText(ctx.clock.Now());
      if (program.startNewLog) {
        ctx.console.Log().OpenHeld(log, date, time);
      } else {
        ctx.console.OpenLog(log, false, date, time);
      }
    }
    // The guard was taken earlier, but its note waits until here so that an open log receives it
    // too.
    if (!ctx.guard.WeakerCheckNote().empty()) {
      ctx.console.WriteStatus(ctx.guard.WeakerCheckNote(), true, true);
    }

    body(ctx);
    // Gives the game's files back before the closing lines. The exit handler calls Release again
    // later, so a second call has to be harmless; the same holds for CloseLog below.
    ctx.guard.Release(ctx.console);

    ctx.ShowElapsedTime();
    if (ctx.settings.EnableLogging) ctx.console.CloseLog();
    if (program.dailyRun) ctx.console.SetTextColour(7);
    if (program.cursorToLine24) {
      ctx.console.FullScreen();
      ctx.console.GotoXY(1, 24);
    }
  } catch (const platform::ProgramExit& stop) {
    // Caught ahead of std::exception so that a deliberate stop keeps its own code. The closing
    // lines above are skipped then, and the handlers below do the closing.
    code = stop.code;
  } catch (const std::exception& e) {
    errors.Write(std::string(program.name) + ": run-time failure: " + e.what() + "\n");
    code = kRuntimeFailureExit;
  }
  // Runs before the log's failure is read, because closing the log in a handler can still fail.
  ctx.exitHandlers.RunAll();
  // A failure ends with its own code; a run whose work stands says that its log lacks a part.
  const int lost = ctx.console.Log().Failure();
  // A lost log turns 0 into 96 and leaves 96 as it is, while a code such as 1 or 97 stays and no
  // message about the log is added.
  if (lost != 0 && (code == 0 || code == kExitNotRecorded)) {
    errors.Write(std::string(program.name) +
                 ": the work is done and kept; its log could not be written: " +
                 ctx.console.Log().Path().string() + ": [" + std::to_string(lost) + "] " +
                 std::string(platform::IoErrorText(lost)) + "\n");
    code = kExitNotRecorded;
  }
  return code;
}

int EngineMain(int argc, char** argv, const EngineProgram& program, const ProgramHelp& help,
               const std::function<void(EngineContext&)>& body) {
  return EngineMain(argc, argv, help,
                    [&](EngineContext& ctx) { return RunEngineFrame(program, ctx, body); });
}

int EngineMain(int argc, char** argv, const ProgramHelp& help,
               const std::function<int(EngineContext&)>& run) {
  // Screen output that nobody reads any more is lost, not fatal: a reader that goes away
  // must not end the run between two record writes.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments(argv, argv + argc);
  platform::FdOutput out(1);
  platform::FdOutput err(2);
  CommandLine line;
  // Tests whether there is a code, not its value, so a result of 0 ends the program here as well.
  if (auto code = ParseCommandLine(arguments, help, line, out, err)) return *code;
  auto random = platform::RandomFromEnvironment();
  auto clock = platform::ClockFromEnvironment();
  if (!random || !clock) return 1;
  std::optional<std::filesystem::path> workDir = ModuleDirectory(line, help.name, err);
  // With a directory on the command line the failure counts as a usage error, 2; without one only
  // the current directory can have failed, which gives 1.
  if (!workDir) return line.directory ? kUsageExit : 1;

  // Quiet: the screen is drawn as plain lines into memory, for a run that fails.
  QuietTranscript transcript;
  std::unique_ptr<Console> console =
      line.quiet
          ? std::make_unique<Console>(transcript.Screen(), ConsoleOptions{ConsoleMode::Plain, false,
                                                                          platform::LocaleIsUtf8()})
          : Console::ForStdout(line.colour);
  EngineContext ctx(*workDir, line.args, *clock, *random, *console);
  // Sends the frame's error lines into the transcript as well, so they keep their place among the
  // screen lines.
  if (line.quiet) ctx.errors = &transcript.Errors();
  std::unique_ptr<Console> alerts;
  if (line.quiet) {
    alerts = std::make_unique<Console>(
        transcript.Alerts(), ConsoleOptions{ConsoleMode::Plain, false, platform::LocaleIsUtf8()});
    ctx.quietAlerts = alerts.get();
  }
  ctx.numbers = line.numbers;
  ctx.texts = line.texts;
  ctx.dryRun = line.dryRun;
  // A quiet run asks nothing of a terminal; an answer on a redirected input still counts.
  platform::ScriptedKeyboard noKeys;
  if (line.quiet && platform::IsTerminal(0)) ctx.SetKeyboard(&noKeys);
  const int code = run(ctx);
  // Written after run has returned, when RunEngineFrame has already run its exit handlers, so
  // their output is included. Any code but 0 counts as failed, so 95 and 96 also bring the full
  // screen text.
  if (line.quiet) err.Write(transcript.Text(code != 0));
  return code;
}

}  // namespace foundation
