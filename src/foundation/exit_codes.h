#pragma once
// Exit codes of the module's programs that no single layer owns.
namespace foundation {

// The work was done and is kept, but its record (the history, the log) could not be written.
inline constexpr int kExitNotRecorded = 96;

}  // namespace foundation
