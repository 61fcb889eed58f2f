#pragma once
// Old name of empire/uninstall_file.h for the daily-run code written before the move; see
// compat/README.md.
#include "empire/uninstall_file.h"

namespace foundation {
using namespace empire;
}  // namespace foundation
