#pragma once
// Old name of base/text.h for the daily-run code written before the move; see compat/README.md.
#include "base/text.h"

namespace foundation {
using namespace base;
}  // namespace foundation
