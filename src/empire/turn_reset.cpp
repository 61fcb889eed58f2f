#include "empire/turn_reset.h"

#include <string>
#include <vector>

#include "base/text.h"
#include "empire/backup.h"
#include "empire/names.h"
#include "host/records.h"

namespace empire {

std::vector<std::int32_t> FindEmpireTraders(foundation::EngineContext& ctx) {
  host::HostFiles& files = ctx.Files();
  std::vector<std::int32_t> traders;
  host::UserRecord user;
  for (std::int32_t n = 1; n <= files.Config().Users; ++n) {
    ctx.ReleaseTimeSlice();
    files.ReadFields<&host::UserRecord::LoginName>(n, user);
    if (user.LoginName.Get().find(kEmpireLoginText) != std::string::npos) traders.push_back(n);
  }
  return traders;
}

void ResetTurns(foundation::EngineContext& ctx, std::span<const std::int32_t> traders) {
  foundation::Console& console = ctx.console;
  host::HostFiles& files = ctx.Files();
  const host::GameConfigRecord& config = files.Config();
  const std::uint16_t turns = ctx.settings.TurnsPerDay;

  console.Status("{green}\xAF Resetting {} Players Turns...", kEmpireLoginText);
  host::UserRecord user;
  for (const std::int32_t n : traders) {
    ctx.ReleaseTimeSlice();
    files.ReadUser(n, user);

    user.Turns = static_cast<std::int16_t>(turns);
    console.Status(
        "{green}  \xAF {lightcyan}{}{green}'s turns left have been reset to {yellow}{}{green} for "
        "today;",
        base::TrimRight(user.Name.Get()), turns);
    // A destroyed trader's last day lies ahead while he stays out of play.
    if (user.LastOnDay > config.Today) {
      console.Status("{green}    Player suffered Death Delay, Last on was NOT changed...");
    } else {
      user.LastOnDay = static_cast<std::int16_t>(config.Today - 1);
      console.Status(
          "{green}    Last on was also set to {yellow}1 {green}day ago, ({yellow}{}{green})...",
          user.LastOnDay);
    }
    files.WriteUser(n, user);
  }
  console.Status("{green}\xAF Done...");
}

void TurnResetBody(foundation::EngineContext& ctx) {
  ctx.Files().OpenAll();
  const std::vector<std::int32_t> traders = FindEmpireTraders(ctx);
  // A reset with nobody to reset writes nothing (not even a game day of 0): a backup then
  // would only rotate a good one out, after graxunin the one from before the installation.
  if (!traders.empty()) empire::BackUpBeforeWriting(ctx, kTurnResetName);
  ResetTurns(ctx, traders);
  ctx.Files().CloseAll();
}

foundation::EngineProgram TurnResetProgram() {
  foundation::EngineProgram program;
  program.name = kTurnResetName;
  program.readParameters = true;
  program.cursorToLine24 = false;
  return program;
}

}  // namespace empire
