// Searches for free records and deletions of records, over the open host files.
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/records.h"

namespace host {

std::int32_t HostFiles::FindFreeTrader() {
  UserRecord scratch{};
  for (std::int32_t n = 1; n <= Config().Users; ++n) {
    Slice();
    ReadUser(n, scratch);
    if (!TraderInUse(scratch)) return n;
  }
  return 0;
}

std::int32_t HostFiles::CountFreeTraders() {
  UserRecord scratch{};
  std::int32_t free = 0;
  for (std::int32_t n = 1; n <= Config().Users; ++n) {
    Slice();
    ReadUser(n, scratch);
    if (!TraderInUse(scratch)) ++free;
  }
  return free;
}

std::int32_t HostFiles::FindFreeShip() {
  ShipRecord scratch{};
  for (std::int32_t n = 1; n <= Config().Ships; ++n) {
    Slice();
    ReadShip(n, scratch);
    if (!ShipInUse(scratch)) return n;
  }
  return 0;
}

std::int32_t HostFiles::CountFreeShips() {
  ShipRecord scratch{};
  std::int32_t free = 0;
  for (std::int32_t n = 1; n <= Config().Ships; ++n) {
    Slice();
    ReadShip(n, scratch);
    if (!ShipInUse(scratch)) ++free;
  }
  return free;
}

std::int32_t HostFiles::FindFreePlanet() {
  PlanetRecord scratch{};
  for (std::int32_t n = 1; n <= Config().Planets; ++n) {
    Slice();
    ReadPlanet(n, scratch);
    if (!PlanetInUse(scratch)) return n;
  }
  return 0;
}

std::int32_t HostFiles::CountFreePlanets() {
  PlanetRecord scratch{};
  std::int32_t free = 0;
  for (std::int32_t n = 1; n <= Config().Planets; ++n) {
    Slice();
    ReadPlanet(n, scratch);
    if (!PlanetInUse(scratch)) ++free;
  }
  return free;
}

std::int32_t HostFiles::FindFreeCorp() {
  CorpRecord scratch{};
  for (std::int32_t n = 1; n <= kCorpRecords; ++n) {
    Slice();
    ReadCorp(n, scratch);
    if (!CorpInUse(scratch)) return n;
  }
  return 0;
}

std::int32_t HostFiles::CountFreeCorps() {
  CorpRecord scratch{};
  std::int32_t free = 0;
  for (std::int32_t n = 1; n <= kCorpRecords; ++n) {
    Slice();
    ReadCorp(n, scratch);
    if (!CorpInUse(scratch)) ++free;
  }
  return free;
}

void HostFiles::DeleteShip(std::int32_t n, ShipRecord& ship) {
  ClearShipRecord(ship);
  WriteShip(n, ship);
}

void HostFiles::DeleteTrader(std::int32_t n, UserRecord& user) {
  ClearTraderRecord(user, Config().StartDay);
  WriteUser(n, user);
}

void HostFiles::DeletePlanet(std::int32_t n, PlanetRecord& planet) {
  ClearPlanetRecord(planet);
  WritePlanet(n, planet);
}

void HostFiles::DeleteCorp(std::int32_t n, CorpRecord& corp) {
  ClearCorpRecord(corp);
  WriteCorp(n, corp);
}

}  // namespace host
