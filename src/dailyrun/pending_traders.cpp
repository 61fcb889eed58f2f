// Stand-ins until trader_turn.cpp and movement.cpp land; that change deletes this file.
#include "dailyrun/day.h"

namespace dailyrun {
void PlayTrader(DayContext& day, std::int32_t) {
  day.Status("  \xAF (the traders' day is not built yet)");
}
}  // namespace dailyrun
