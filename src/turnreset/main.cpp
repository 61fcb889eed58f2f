/*
 * Starts the turn reset and returns its result as exit code.
 */
#include "foundation/frame.h"
#include "turnreset/turn_reset.h"

int main(int argc, char** argv) {
  return foundation::EngineMain(argc, argv, turnreset::kTurnResetHelp, turnreset::RunTurnReset);
}
