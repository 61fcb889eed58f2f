#pragma once
// graxturn: gives every empire trader its full turns again and marks it as last on
// yesterday (the reset itself is empire::ResetTurns).
#include "empire/turn_reset.h"
#include "foundation/cli.h"
#include "foundation/frame.h"

namespace turnreset {

using empire::ResetTurns;
using empire::TurnResetBody;
using empire::TurnResetProgram;

int RunTurnReset(foundation::EngineContext& ctx);

extern const foundation::ProgramHelp kTurnResetHelp;

}  // namespace turnreset
