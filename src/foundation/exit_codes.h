#pragma once
// Exit codes of the module's programs that no single layer owns.
namespace foundation {

// The work was done and is kept, but its record (the history, the log) could not be written.
inline constexpr int kExitNotRecorded = 96;

// The game asked for its files during the run and the run gave them back early, at a point
// where they are whole; the next run carries on.
inline constexpr int kExitGameAsked = 95;

}  // namespace foundation
