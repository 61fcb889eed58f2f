// Searches for free records and deletions of records, over the open host files.
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/records.h"

namespace host {

namespace {

// These overloads give the four record types one name for their separate in-use tests, so the
// templates below can serve them all. A new record type needs its own overload before FindFree or
// CountFree will compile for it.
bool Free(const UserRecord& r) {
  return !TraderInUse(r);
}
bool Free(const ShipRecord& r) {
  return !ShipInUse(r);
}
bool Free(const PlanetRecord& r) {
  return !PlanetInUse(r);
}
bool Free(const CorpRecord& r) {
  return !CorpInUse(r);
}

template <class R>
std::int32_t FindFree(HostFiles& files) {
  return files.ForEach<R>([](std::int32_t, const R& r) { return Free(r); });
}

// The lambda returns nothing, unlike the one in FindFree, so the total has to come back through
// the captured counter.
template <class R>
std::int32_t CountFree(HostFiles& files) {
  std::int32_t free = 0;
  files.ForEach<R>([&free](std::int32_t, const R& r) { free += Free(r) ? 1 : 0; });
  return free;
}

}  // namespace

std::int32_t HostFiles::FindFreeTrader() {
  return FindFree<UserRecord>(*this);
}
std::int32_t HostFiles::CountFreeTraders() {
  return CountFree<UserRecord>(*this);
}
std::int32_t HostFiles::FindFreeShip() {
  return FindFree<ShipRecord>(*this);
}
std::int32_t HostFiles::CountFreeShips() {
  return CountFree<ShipRecord>(*this);
}
std::int32_t HostFiles::FindFreePlanet() {
  return FindFree<PlanetRecord>(*this);
}
std::int32_t HostFiles::CountFreePlanets() {
  return CountFree<PlanetRecord>(*this);
}
std::int32_t HostFiles::FindFreeCorp() {
  return FindFree<CorpRecord>(*this);
}
std::int32_t HostFiles::CountFreeCorps() {
  return CountFree<CorpRecord>(*this);
}

// Clears the caller's own object, not a copy, so take any value still needed from it first.
// Clearing must come before the write, or the old contents would go back to record n.
void HostFiles::DeleteShip(std::int32_t n, ShipRecord& ship) {
  ClearShipRecord(ship);
  WriteShip(n, ship);
}

// A cleared trader record also depends on the configured StartDay, so the configuration must be
// available before a trader is deleted.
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
