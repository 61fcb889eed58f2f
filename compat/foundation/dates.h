#pragma once
// Old name of base/dates.h for the daily-run code written before the move; see compat/README.md.
#include "base/dates.h"

namespace foundation {
using namespace base;
}  // namespace foundation
