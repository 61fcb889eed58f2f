#pragma once
// Old name of base/colours.h for the daily-run code written before the move; see compat/README.md.
#include "base/colours.h"

namespace foundation {
using namespace base;
}  // namespace foundation
