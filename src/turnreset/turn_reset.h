#pragma once
// graxturn: gives every empire trader its full turns again and marks it as last on
// yesterday.
#include "foundation/cli.h"
#include "foundation/frame.h"

namespace turnreset {

// The reset over TWUSER.DAT, which must be open. Every trader whose login name holds
// "GRAXIAN" (case-sensitive, anywhere) is the empire's.
void ResetTurns(foundation::EngineContext& ctx);

// The body inside the frame: open the host file set, ResetTurns, close the set.
void TurnResetBody(foundation::EngineContext& ctx);

// The frame of graxturn (warp map at start-up, parameter table, no subtitle, the full screen
// throughout) around TurnResetBody.
foundation::EngineProgram TurnResetProgram();
int RunTurnReset(foundation::EngineContext& ctx);

extern const foundation::ProgramHelp kTurnResetHelp;

}  // namespace turnreset
