// Stand-ins until driver.cpp, upkeep.cpp and outfit.cpp land; that change deletes this file.
#include "dailyrun/day.h"

namespace dailyrun {
void RestockPlanet(DayContext&, host::PlanetRecord&) {}
void CreatePlanet(DayContext&, host::PlanetRecord&) {}
void OutfitShip(DayContext&, host::ShipRecord&, int) {}
void CreateShip(DayContext&, host::ShipRecord&, int) {}
void DropFightersAndMines(DayContext&, std::int32_t, std::int32_t) {}
}  // namespace dailyrun
