/*
 * Looks up who flies a ship, by reading trader records from 1 upward or by asking the host files'
 * index, as day.scan chooses.
 */
#include "dailyrun/record_scan.h"

namespace dailyrun {

std::optional<TraderNo> FindPilot(DayContext& day, TraderNo trader, ShipNo ship,
                                  host::UserRecord& pilot) {
  host::HostFiles& files = day.Files();
  const std::int32_t last = day.Config().Users;
  if (day.scan == RecordScan::Sweep) {
    for (std::int32_t k = 1; k <= last; ++k) {
      if (k == trader) continue;
      day.Slice();
      files.ReadUser(k, pilot);
      if (pilot.Ship == ship) return TraderNo{k};
      // Wiped after each miss, so that a failed sweep does not leave the last trader read in the
      // buffer.
      pilot = host::UserRecord{};
    }
    return std::nullopt;
  }
  if (const std::int32_t k = files.PilotOf(ship, trader); k != 0) {
    day.Slice();
    files.ReadUser(k, pilot);
    return TraderNo{k};
  }
  auto isTrader = [trader](TraderNo k) { return k == trader; };
  scan_detail::StopWhereSweepStops(files, last, isTrader, pilot);
  pilot = host::UserRecord{};
  return std::nullopt;
}

}  // namespace dailyrun
