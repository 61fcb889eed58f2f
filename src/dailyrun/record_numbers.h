#pragma once
// Record numbers of the day's actors, one type for each kind, so that a trader's number handed
// where a sector's belongs does not compile. A number is made explicitly and reads as the
// plain number the host files take.
#include <cstdint>

namespace dailyrun {

template <class Kind>
class RecordNumber {
 public:
  constexpr RecordNumber() = default;
  constexpr explicit RecordNumber(std::int32_t n) : n_(n) {}
  constexpr operator std::int32_t() const { return n_; }  // NOLINT: reads as the number

 private:
  std::int32_t n_ = 0;
};

using TraderNo = RecordNumber<struct TraderKind>;  // TWUSER.DAT
using ShipNo = RecordNumber<struct ShipKind>;      // TWSHIP.DAT
using SectorNo = RecordNumber<struct SectorKind>;  // TWSECT.DAT
using PlanetNo = RecordNumber<struct PlanetKind>;  // TWPLAN.DAT

}  // namespace dailyrun
