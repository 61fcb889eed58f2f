#pragma once
// The planets or ships in one sector and the pilot of a ship, as the day looks for them at
// every arrival: through the host layer's indexes, or by sweeping the whole file record by
// record (RecordScan::Sweep), which is how the day was first written and what the indexes are
// held to. Both ways visit the same records in the same order, leave the same record in the
// buffer, and stop the program with the same host error on a file that holds fewer records
// than the configuration counts.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "dailyrun/day.h"
#include "host/host_files.h"

namespace dailyrun {

// The number type of a record of type R.
template <class R>
using NumberOf =
    std::conditional_t<std::is_same_v<R, host::PlanetRecord>, PlanetNo,
                       std::conditional_t<std::is_same_v<R, host::ShipRecord>, ShipNo, TraderNo>>;

namespace scan_detail {

// The first record above `after` whose Sector is `sector` now, or 0. Asked again after every
// visit: a visit may move records out of the sector (a destroyed planet goes to sector 0).
template <class R>
NumberOf<R> NextInSector(host::HostFiles& files, SectorNo sector, NumberOf<R> after) {
  static_assert(std::is_same_v<R, host::PlanetRecord> || std::is_same_v<R, host::ShipRecord>);
  std::vector<std::int32_t> records;
  if constexpr (std::is_same_v<R, host::PlanetRecord>) {
    records = files.PlanetsInSector(sector);
  } else {
    records = files.ShipsInSector(sector);
  }
  const auto next = std::upper_bound(records.begin(), records.end(), std::int32_t{after});
  return NumberOf<R>{next == records.end() ? 0 : *next};
}

// A sweep of records 1 to `last` (less those `skip` passes over) reads past the end of a file
// that holds fewer: the read of the first record it lacks reports error 100 and ends the
// program with the file's exit code. The indexes never list such a record, so that read is
// made here, where the sweep would have come to it.
template <class R, class Skip>
void StopWhereSweepStops(host::HostFiles& files, std::int32_t last, Skip& skip, R& rec) {
  // The file holds records 0 to held - 1.
  const std::int32_t held = files.RecordCount(host::RecordTraits<R>::kFile);
  for (std::int32_t n = std::max(1, held); n <= last; ++n) {
    if (skip(NumberOf<R>{n})) continue;
    files.Read(n, rec);
    return;
  }
}

// The sweep leaves the last record it read in the buffer.
template <class R, class Skip>
void LeaveLastRecord(host::HostFiles& files, std::int32_t last, Skip& skip, std::int32_t visited,
                     R& rec) {
  std::int32_t n = last;
  while (n >= 1 && skip(NumberOf<R>{n})) --n;
  if (n >= 1 && n != visited) files.Read(n, rec);
}

}  // namespace scan_detail

// Visits, in record order, the records of type R (planets or ships) whose Sector is `sector`,
// leaving out those `skip(n)` names: each is read into `rec` after the time slice and passed
// to `visit(n)` (n a PlanetNo or a ShipNo), which may change and write it. A visit that returns
// true ends the scan there and the result is true. A scan that comes to its end leaves the file's
// last record (the last one not skipped) in `rec`, as a sweep does. `skip` must answer the same for
// a record all through the scan. The sweep releases the time slice once for every record, the
// indexes once for every record visited.
template <class R, class Skip, class Visit>
bool VisitSector(DayContext& day, SectorNo sector, R& rec, Skip skip, Visit visit) {
  using Number = NumberOf<R>;
  host::HostFiles& files = day.Files();
  const std::int32_t last = host::RecordTraits<R>::Last(files);
  if (day.scan == RecordScan::Sweep) {
    for (Number n{1}; n <= last; n = Number{n + 1}) {
      if (skip(n)) continue;
      day.Slice();
      files.Read(n, rec);
      if (rec.Sector != sector) continue;
      if (visit(n)) return true;
    }
    return false;
  }
  std::int32_t visited = 0;
  for (Number n = scan_detail::NextInSector<R>(files, sector, Number{0}); n != 0;
       n = scan_detail::NextInSector<R>(files, sector, n)) {
    if (skip(n)) continue;
    day.Slice();
    files.Read(n, rec);
    visited = n;
    if (visit(n)) return true;
  }
  scan_detail::StopWhereSweepStops(files, last, skip, rec);
  scan_detail::LeaveLastRecord(files, last, skip, visited, rec);
  return false;
}

// The same with no record left out.
template <class R, class Visit>
bool VisitSector(DayContext& day, SectorNo sector, R& rec, Visit visit) {
  return VisitSector(
      day, sector, rec, [](NumberOf<R>) { return false; }, visit);
}

// The first trader record other than `trader` whose Ship is `ship`, read into `pilot`; with
// none, nullopt and `pilot` empty.
std::optional<TraderNo> FindPilot(DayContext& day, TraderNo trader, ShipNo ship,
                                  host::UserRecord& pilot);

}  // namespace dailyrun
