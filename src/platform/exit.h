#pragma once
// A fatal stop: "end the program with exit code N" from anywhere below a program's frame.
// The frame catches it, runs its exit handlers once and returns the code from main.

namespace platform {

struct ProgramExit {
  int code;
};

[[noreturn]] inline void EndProgram(int code) { throw ProgramExit{code}; }

}  // namespace platform
