#pragma once
// The turn reset: every empire trader gets its full turns again and is marked as last on
// yesterday. graxturn is this reset in its frame; a simulation runs it between its days.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/frame.h"

namespace empire {

inline constexpr std::string_view kTurnResetName = "graxturn";

// The record numbers in TWUSER.DAT, which must be open, of every trader whose login name
// holds "GRAXIAN" (case-sensitive, anywhere): the empire's. Only reads.
std::vector<std::int32_t> FindEmpireTraders(foundation::EngineContext& ctx);

// The reset of those traders, each line on the screen and in the log; with none, only the
// first and the last line.
void ResetTurns(foundation::EngineContext& ctx, std::span<const std::int32_t> traders);

// The body inside the frame: open the host file set, find the empire's traders, back up and
// reset them, close the set. With no trader to reset nothing is written, so no backup either.
void TurnResetBody(foundation::EngineContext& ctx);

// The frame of graxturn (warp map at start-up, parameter table, no subtitle, the full screen
// throughout) around TurnResetBody.
foundation::EngineProgram TurnResetProgram();

}  // namespace empire
