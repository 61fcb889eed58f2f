// Searches for free records and deletions of records, over the open host files.
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/records.h"

namespace host {

namespace {

// Each in-use test given only the fields it reads: a search over 32,767 records decodes those.
bool FreeAt(HostFiles& files, std::int32_t n, UserRecord& r) {
  files.ReadFields<&UserRecord::InUse, &UserRecord::Name, &UserRecord::LoginName>(n, r);
  return !TraderInUse(r);
}
bool FreeAt(HostFiles& files, std::int32_t n, ShipRecord& r) {
  files.ReadFields<&ShipRecord::InUse, &ShipRecord::Sector>(n, r);
  return !ShipInUse(r);
}
bool FreeAt(HostFiles& files, std::int32_t n, PlanetRecord& r) {
  files.ReadFields<&PlanetRecord::InUse, &PlanetRecord::Sector>(n, r);
  return !PlanetInUse(r);
}
bool FreeAt(HostFiles& files, std::int32_t n, CorpRecord& r) {
  files.ReadFields<&CorpRecord::Name, &CorpRecord::CeoName>(n, r);
  return !CorpInUse(r);
}

}  // namespace

// Both uses share one pass over records 1 to Last: with `first` set the result is the number of
// the first free record, otherwise how many are free. 0 means none in either case, which is
// unambiguous because the sweep starts at record 1.
template <class R>
std::int32_t HostFiles::SweepFree(bool first) {
  const std::int32_t last = RecordTraits<R>::Last(*this);
  std::int32_t free = 0;
  // One record serves the whole sweep. ReadFields is asked only for the fields the in-use test
  // looks at, so the rest of `rec` must not be relied on.
  R rec{};
  for (std::int32_t n = 1; n <= last; ++n) {
    // Runs before each record is examined, so a long sweep keeps giving the time-slice callback
    // its turn.
    Slice();
    if (!FreeAt(*this, n, rec)) continue;
    if (first) return n;
    ++free;
  }
  return free;
}

std::int32_t HostFiles::FindFreeTrader() {
  return SweepFree<UserRecord>(true);
}
std::int32_t HostFiles::CountFreeTraders() {
  return SweepFree<UserRecord>(false);
}
std::int32_t HostFiles::FindFreeShip() {
  return SweepFree<ShipRecord>(true);
}
std::int32_t HostFiles::CountFreeShips() {
  return SweepFree<ShipRecord>(false);
}
std::int32_t HostFiles::FindFreePlanet() {
  return SweepFree<PlanetRecord>(true);
}
std::int32_t HostFiles::CountFreePlanets() {
  return SweepFree<PlanetRecord>(false);
}
std::int32_t HostFiles::FindFreeCorp() {
  return SweepFree<CorpRecord>(true);
}
std::int32_t HostFiles::CountFreeCorps() {
  return SweepFree<CorpRecord>(false);
}

// The caller's record is cleared too, not just the one in the file. Going through WriteShip also
// moves the ship in the sector index.
void HostFiles::DeleteShip(std::int32_t n, ShipRecord& ship) {
  ClearShipRecord(ship);
  WriteShip(n, ship);
}

// The cleared record depends on the configuration's StartDay, so the configuration has to be
// loaded before a trader is deleted.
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
