#pragma once
// The frame of the four engine programs: start-up of the shared services, settings, banner,
// game configuration and log, the program's own body, the closing line, and one way out for
// every ending (normal end, platform::EndProgram(N), a run-time failure) that runs the exit
// handlers exactly once, in reverse order of installation.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/cli.h"
#include "foundation/console.h"
#include "foundation/environment.h"
#include "foundation/exit_codes.h"
#include "foundation/game_guard.h"
#include "foundation/parameters.h"
#include "foundation/settings.h"
#include "foundation/timer.h"
#include "host/host_files.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace platform {
class Keyboard;
class Speaker;
}  // namespace platform

namespace foundation {

class ExitHandlers {
 public:
  void Install(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
  // Runs every handler once, the last installed first; later calls do nothing. A handler
  // that throws does not keep the others from running.
  void RunAll();
  std::size_t Count() const { return handlers_.size(); }

 private:
  std::vector<std::function<void()>> handlers_;
  bool ran_ = false;
};

struct EngineContext;

// What sets one engine program's frame apart.
struct EngineProgram {
  std::string_view name;
  bool subtitle = false;  // "  INSTALLATION UTILITY" in the banner
  // The installer's log replaces the old one once the installation goes ahead (RunLog's
  // StartNew); a run that ends before appends to it.
  bool startNewLog = false;
  bool readParameters = false;  // NAME:VALUE / @file arguments (uninstaller, turn reset)
  // RunToday on Fridays and RestockToday before the settings; light grey at the end.
  bool dailyRun = false;
  // At the end: full-screen window, cursor at column 1, row 24 (not the turn reset).
  bool cursorToLine24 = true;
};

// Everything a program's body works with. Built by the caller (main or a test), filled by
// the frame.
struct EngineContext {
  EngineContext(std::filesystem::path workingDir, std::vector<std::string> arguments,
                const platform::Clock& wallClock, platform::Random& randomSource, Console& screen);
  ~EngineContext();

  std::filesystem::path workDir;  // where the module's own files are
  std::vector<std::string> args;  // command-line arguments without the program name
  // The program's number options given on the command line, by name (CommandLine::numbers).
  std::map<std::string, std::int64_t, std::less<>> numbers;
  // Its text options, by name (CommandLine::texts).
  std::map<std::string, std::string, std::less<>> texts;
  bool dryRun = false;  // --dry-run given; the program's main runs it on a copy
  // A dry run's changes after the settings are read (its copy of the game, no backup).
  std::function<void(ModuleSettings&)> adjustSettings;
  // Where a relative @FILE is found when not in workDir (a dry run works in a copy).
  std::filesystem::path parameterDir;
  const platform::Clock& clock;
  platform::Random& random;
  Console& console;
  // Where a refusal before the screen is up goes (another program at work): stderr unless set.
  platform::Output* errors = nullptr;
  // Whether the run leases the game's files; a dry run works on a copy nobody else opens.
  bool guardGameFiles = true;

  ModuleSettings settings;
  Environment environment;
  ParameterTable parameters;
  // Created once the settings are read (it needs PathToTW); the game configuration is read.
  std::unique_ptr<host::HostFiles> files;
  // The game's files held against the game itself from before the configuration is read.
  GameGuard guard;
  Timer timer;
  std::uint64_t startReading = 0;
  ExitHandlers exitHandlers;

  host::HostFiles& Files() { return *files; }
  void ReleaseTimeSlice() const { foundation::ReleaseTimeSlice(environment, settings); }
  // The operator's keyboard; a terminal keyboard on stdin unless one was set.
  platform::Keyboard& Keyboard();
  void SetKeyboard(platform::Keyboard* keyboard) { keyboard_ = keyboard; }

  // Shows the closing "» Elapsed Time: " line (screen and log).
  void ShowElapsedTime();

  // A quiet run's standard error, for the lines a sysop must read even when the run ends
  // well; null when the screen is read.
  Console* quietAlerts = nullptr;
  // A status line on the screen and in the log that a quiet run also writes to stderr.
  void Alert(std::string_view text);

  // The speaker of the sound effects: the console speaker unless one was set.
  platform::Speaker& Speaker();
  void SetSpeaker(platform::Speaker* speaker) { speaker_ = speaker; }
  // PlayEffect on Speaker() when EnableSound is on.
  void PlayEffect(std::uint8_t effect, std::int8_t pitch, std::uint16_t count);

 private:
  platform::Keyboard* keyboard_ = nullptr;
  std::unique_ptr<platform::Keyboard> ownKeyboard_;
  platform::Speaker* speaker_ = nullptr;
  std::unique_ptr<platform::Speaker> ownSpeaker_;
};

// The module directory: DIR of -C (relative to the working directory), or the working
// directory. Nothing when it cannot be used (reported on err, naming `program`).
std::optional<std::filesystem::path> ModuleDirectory(const CommandLine& line,
                                                     std::string_view program,
                                                     platform::Output& err);

// Runs the program's body inside the frame and returns the exit code.
int RunEngineFrame(const EngineProgram& program, EngineContext& ctx,
                   const std::function<void(EngineContext&)>& body);

// A whole main: the command line (a usage error: exit code 2 before any file is touched),
// GRAXIANS_SEED and GRAXIANS_CLOCK (a value that cannot be read: exit code 1, likewise), the
// module directory (-C, or the working directory), the console on stdout (with --quiet:
// kept, and written to stderr when the run fails), then RunEngineFrame.
int EngineMain(int argc, char** argv, const EngineProgram& program, const ProgramHelp& help,
               const std::function<void(EngineContext&)>& body);
// The same with the frame left to `run` (a program that sets up its own EngineProgram).
int EngineMain(int argc, char** argv, const ProgramHelp& help,
               const std::function<int(EngineContext&)>& run);

// "MM/DD/YY" of a host day number (GameConfigRecord.Today - 365 turned into a date), and the
// twelve-hour "HH:MM:SS AM" of a time: the log header's two texts.
std::string LogDateText(std::int16_t today);
std::string LogTimeText(const platform::DateTime& now);

}  // namespace foundation
