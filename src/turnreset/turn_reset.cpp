#include "turnreset/turn_reset.h"

#include <memory>
#include <string>

#include "empire/backup.h"
#include "foundation/colours.h"
#include "foundation/text.h"
#include "host/records.h"
#include "navigation/warp_map.h"

namespace turnreset {

using foundation::Green;
using foundation::kMarker;
using foundation::LightCyan;
using foundation::Yellow;

const foundation::ProgramHelp kTurnResetHelp{
    "graxturn",
    "Gives every Graxian trader its full turns for today and marks it as last on yesterday.",
    "Arguments NAME:VALUE, or the lines of a parameter file named after @, are read\n"
    "and kept; none changes what the program does.\n"
    "Exit codes: 0 done; 1 the game configuration could not be read; 98 the backup\n"
    "into GRAXBACK could not be made; host file errors end the program with that\n"
    "file's code (TWUSER.DAT 9).\n",
    "[NAME:VALUE]... | @FILE", true};

void ResetTurns(foundation::EngineContext& ctx) {
  foundation::Console& console = ctx.console;
  host::HostFiles& files = ctx.Files();
  const host::GameConfigRecord& config = files.Config();
  const std::uint16_t turns = ctx.settings.TurnsPerDay;

  console.WriteStatus(Green() + std::string(kMarker) + " Resetting " +
                          std::string(kEmpireLoginText) + " Players Turns...",
                      true, true);
  host::UserRecord user;
  for (std::int32_t n = 1; n <= config.Users; ++n) {
    ctx.ReleaseTimeSlice();
    files.ReadUser(n, user);
    if (user.LoginName.Get().find(kEmpireLoginText) == std::string::npos) continue;

    user.Turns = static_cast<std::int16_t>(turns);
    console.WriteStatus(Green() + "  " + std::string(kMarker) + " " + LightCyan() +
                            foundation::TrimRight(user.Name.Get()) + Green() +
                            "'s turns left have been reset to " + Yellow() + std::to_string(turns) +
                            Green() + " for today;",
                        true, true);
    // A destroyed trader's last day lies ahead while he stays out of play.
    if (user.LastOnDay > config.Today) {
      console.WriteStatus(Green() + "    Player suffered Death Delay, Last on was NOT changed...",
                          true, true);
    } else {
      user.LastOnDay = static_cast<std::int16_t>(config.Today - 1);
      console.WriteStatus(Green() + "    Last on was also set to " + Yellow() + "1 " + Green() +
                              "day ago, (" + Yellow() + std::to_string(user.LastOnDay) + Green() +
                              ")...",
                          true, true);
    }
    files.WriteUser(n, user);
  }
  console.WriteStatus(Green() + std::string(kMarker) + " Done...", true, true);
}

void TurnResetBody(foundation::EngineContext& ctx) {
  empire::BackUpBeforeWriting(ctx, kTurnResetHelp.name);
  ctx.Files().OpenAll();
  ResetTurns(ctx);
  ctx.Files().CloseAll();
}

foundation::EngineProgram TurnResetProgram() {
  foundation::EngineProgram program;
  program.name = kTurnResetHelp.name;
  program.readParameters = true;
  program.cursorToLine24 = false;
  return program;
}

int RunTurnReset(foundation::EngineContext& ctx) {
  auto navigator = std::make_shared<navigation::Navigator>();
  foundation::EngineProgram program = TurnResetProgram();
  program.startup = navigation::WarpMapStartup(navigator);
  return foundation::RunEngineFrame(program, ctx, TurnResetBody);
}

}  // namespace turnreset
