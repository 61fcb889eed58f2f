/*
 * Turns the empire's turn reset into a command-line program: its help text, and an entry point
 * that runs the empire's body inside the engine frame and returns the frame's result.
 */
#include "turnreset/turn_reset.h"

namespace turnreset {

const foundation::ProgramHelp kTurnResetHelp{
    "graxturn",
    "gives every Graxian trader its full turns for today and marks it as last on "
    "yesterday",
    "Arguments NAME:VALUE, or the lines of a parameter file named after @, are read\n"
    "and kept; none changes what the program does.\n",
    "[NAME:VALUE]... | @FILE", true};

int RunTurnReset(foundation::EngineContext& ctx) {
  return foundation::RunEngineFrame(empire::TurnResetProgram(), ctx, empire::TurnResetBody);
}

}  // namespace turnreset
