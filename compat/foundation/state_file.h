#pragma once
// Old name of empire/state_file.h for the daily-run code written before the move; see
// compat/README.md.
#include "empire/state_file.h"

namespace foundation {
using empire::EmpireState;
using empire::EmpireStateText;
using empire::kStateFileName;
using empire::ReadEmpireState;
}  // namespace foundation
