// Stand-ins until arrival.cpp, assault.cpp and damage.cpp land; that change deletes this file.
#include "dailyrun/day.h"

namespace dailyrun {
void ArriveInSector(DayContext&, std::int32_t, std::int32_t) {}
}  // namespace dailyrun
