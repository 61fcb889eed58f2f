/*
 * Finds which trader other than `u` flies a ship, by reading the user records in order or by
 * asking the host layer's pilot index.
 */
#include "dailyrun/record_scan.h"

namespace dailyrun {

std::optional<std::int32_t> FindPilot(DayContext& day, std::int32_t u, std::int32_t j,
                                      host::UserRecord& pilot) {
  host::HostFiles& files = day.Files();
  const std::int32_t last = day.Config().Users;
  if (day.scan == RecordScan::Sweep) {
    for (std::int32_t k = 1; k <= last; ++k) {
      if (k == u) continue;
      day.Slice();
      files.ReadUser(k, pilot);
      if (pilot.Ship == j) return k;
      pilot = host::UserRecord{};
    }
    return std::nullopt;
  }
  if (const std::int32_t k = files.PilotOf(j, u); k != 0) {
    day.Slice();
    files.ReadUser(k, pilot);
    return k;
  }
  // The sweep would have read on to `last`, so a shorter user file has to stop the program here as
  // well.
  auto isU = [u](std::int32_t k) { return k == u; };
  scan_detail::StopWhereSweepStops(files, last, isU, pilot);
  pilot = host::UserRecord{};
  return std::nullopt;
}

}  // namespace dailyrun
