#pragma once
// The turn reset: every empire trader gets its full turns again and is marked as last on
// yesterday. graxturn is this reset in its frame; a simulation runs it between its days.
#include <string_view>

#include "foundation/frame.h"

namespace empire {

inline constexpr std::string_view kTurnResetName = "graxturn";

// The reset over TWUSER.DAT, which must be open. Every trader whose login name holds
// "GRAXIAN" (case-sensitive, anywhere) is the empire's.
void ResetTurns(foundation::EngineContext& ctx);

// The body inside the frame: open the host file set, ResetTurns, close the set.
void TurnResetBody(foundation::EngineContext& ctx);

// The frame of graxturn (warp map at start-up, parameter table, no subtitle, the full screen
// throughout) around TurnResetBody.
foundation::EngineProgram TurnResetProgram();

}  // namespace empire
