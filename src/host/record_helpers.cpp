/*
 * Answers questions about host records held in memory and edits them in place, leaving storage to
 * the caller. The explored-sector test and mark share one mapping from sector to bit, so they
 * agree on layout and on which sectors are ignored. A citadel step needs CanUpgradeCitadel first,
 * because StartCitadelUpgrade repeats only the level and table checks before it pays. Alignment
 * and cannon figures are worked out in double and narrowed by one saturating conversion.
 */
#include "host/record_helpers.h"

#include <cmath>
#include <limits>

#include "base/text.h"
#include "host/tables.h"

namespace host {

namespace {

// A real turned into an int32 with the fraction dropped; values outside the range saturate.
std::int32_t TruncToInt32(double x) {
  // Only NaN differs from itself, and it gives 0. The range tests below must come before the cast,
  // since converting an out-of-range double to an integer is undefined.
  if (!(x == x)) return 0;
  x = std::trunc(x);
  if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(x);
}

// Byte index into ExploredSectors and bit of sector s, or false when s has no bit.
bool ExploredBit(int s, int sectors, std::size_t& index, int& bit) {
  if (s < 1 || s > sectors || s > kMaxExploredSector) return false;
  const int q = s / 8;
  const int r = s % 8;
  // Bits run from the high end of each byte: sector 1 is index 0 bit 7, sector 8 is index 0 bit 0,
  // sector 9 is index 1 bit 7. A multiple of 8 closes its byte, so it takes q itself; sector 5000
  // lands on index 624, the last byte.
  const int b = r > 0 ? q + 1 : q;  // byte at record offset 92 + b
  bit = r > 0 ? 8 - r : 0;
  index = static_cast<std::size_t>(b - 1);
  return true;
}

}  // namespace

bool TraderInUse(const UserRecord& user) {
  return user.InUse == 1 && !user.Name.Empty() && !user.LoginName.Empty();
}

bool ShipInUse(const ShipRecord& ship) {
  return ship.InUse == 1 && ship.Sector != 0;
}

bool PlanetInUse(const PlanetRecord& planet) {
  return planet.InUse == 1 && planet.Sector != 0;
}

// The record has no in-use flag, so the two names decide.
bool CorpInUse(const CorpRecord& corp) {
  return !corp.Name.Empty() && !corp.CeoName.Empty();
}

void ClearShipRecord(ShipRecord& ship) {
  // The strings are copied in before they are cleared so that their old characters survive;
  // starting from empty strings would lose them. The other fields keep the values of a fresh
  // record.
  ShipRecord cleared;
  cleared.Name = ship.Name;
  cleared.Registered = ship.Registered;
  cleared.Password = ship.Password;
  cleared.Name.Clear();
  cleared.Registered.Clear();
  cleared.Password.Clear();
  ship = cleared;
}

void ClearTraderRecord(UserRecord& user, std::int16_t startDay) {
  UserRecord cleared;
  cleared.Name = user.Name;
  cleared.LoginName = user.LoginName;
  cleared.Name.Clear();
  cleared.LoginName.Clear();
  cleared.LastOnDay = startDay;
  user = cleared;
}

void ClearPlanetRecord(PlanetRecord& planet) {
  PlanetRecord cleared;
  cleared.Name = planet.Name;
  cleared.CreatorName = planet.CreatorName;
  cleared.Name.Clear();
  cleared.CreatorName.Clear();
  planet = cleared;
}

// Edited in place, since these assignments reach every field of the record.
void ClearCorpRecord(CorpRecord& corp) {
  corp.Name.Clear();
  corp.CeoName.Clear();
  corp.Created.Set("        ");
  corp.Password.Clear();
  corp.U102 = 0;
  corp.U106 = 0;
}

std::int16_t CorpOwnerCode(int corp) {
  return static_cast<std::int16_t>(-10 - corp);
}

std::optional<int> CorpOfOwner(std::int16_t owner) {
  // Inverts CorpOwnerCode: -11 gives 1 and -60 gives 50. Trader codes, 0 and -10 give a number
  // below 1 and so name no corporation.
  const int corp = -10 - owner;
  if (corp < 1 || corp > kMaxCorps) return std::nullopt;
  return corp;
}

bool IsExplored(int sector, const UserRecord& user, int sectors) {
  std::size_t index = 0;
  int bit = 0;
  if (!ExploredBit(sector, sectors, index, bit)) return false;
  return base::TestBit(user.ExploredSectors[index], bit);
}

void MarkExplored(int sector, UserRecord& user, int sectors) {
  std::size_t index = 0;
  int bit = 0;
  if (!ExploredBit(sector, sectors, index, bit)) return;
  base::SetBit(user.ExploredSectors[index], bit);
}

Real48 ClassOdds(int shipClass) {
  return ShipClassOrPod(shipClass).OffensiveOdds;
}

Real48 ShipStrength(const ShipRecord& ship) {
  const double sum = static_cast<double>(ship.Fighters) + static_cast<double>(ship.Shields);
  return Real48::FromDouble(sum * ClassOdds(ship.ShipClass).ToDouble());
}

std::int32_t AlignmentShift(std::int32_t actor, std::int32_t victim, std::int32_t amount) {
  // The product is taken exactly: a 32-bit product would wrap and flip the sign of the shift.
  const std::int64_t magnitude = victim < 0 ? -std::int64_t{victim} : std::int64_t{victim};
  const std::int64_t product = magnitude * std::int64_t{amount};
  const bool goodVictim = victim > 0;
  const bool goodActor = actor > 0;
  // An alignment of 0 counts with the evil side. With victim 2000 and amount 30 the product is
  // 60000: a good actor divides by 10000 and gets -6, an evil one divides by 5000 and gets -12.
  // Against victim -2000 the good actor gets +12.
  const double d = goodVictim == goodActor ? 10000.0 : 5000.0;
  const std::int32_t q = TruncToInt32(static_cast<double>(product) / d);
  // Negating the smallest int32 would overflow, so a saturated quotient becomes the largest value
  // instead.
  if (goodVictim) return q == std::numeric_limits<std::int32_t>::min() ? INT32_MAX : -q;
  return q == std::numeric_limits<std::int32_t>::min() ? INT32_MAX : (q < 0 ? -q : q);
}

bool CanUpgradeCitadel(const PlanetRecord& planet) {
  const int level = planet.CitadelLevel;
  if (level < 1 || level > 6 || planet.CitadelDaysLeft != 0) return false;
  const auto need = CitadelRequirementAt(planet.PlanetType, level);
  if (!need) return false;
  // Widening the first operand makes the whole sum 64-bit, so three large groups cannot overflow.
  // Colonists are only a condition of the step; StartCitadelUpgrade does not deduct them.
  const std::int64_t colonists =
      std::int64_t{planet.OreColonists} + planet.OrgColonists + planet.EquipColonists;
  return planet.FuelOre >= need->FuelOre && planet.Organics >= need->Organics &&
         planet.Equipment >= need->Equipment && colonists >= need->Colonists;
}

bool StartCitadelUpgrade(PlanetRecord& planet) {
  const int level = planet.CitadelLevel;
  if (level < 1 || level > 6) return false;
  const auto cost = CitadelRequirementAt(planet.PlanetType, level);
  if (!cost) return false;
  auto pay = [](std::int32_t& stock, std::int32_t price) {
    const std::int64_t left = std::int64_t{stock} - price;
    stock = left < 0 ? 0 : static_cast<std::int32_t>(left);
  };
  // The level rises at once, and the nonzero days left then keep CanUpgradeCitadel false until
  // they reach 0. The cost was fetched with the old level, so raising it here does not shift the
  // column.
  planet.CitadelLevel = static_cast<std::uint8_t>(level + 1);
  planet.CitadelDaysLeft = static_cast<std::int16_t>(cost->Days);
  pay(planet.FuelOre, cost->FuelOre);
  pay(planet.Organics, cost->Organics);
  pay(planet.Equipment, cost->Equipment);
  return true;
}

void ApplyCitadelLevel(PlanetRecord& planet) {
  switch (planet.CitadelLevel) {
    case 3:
      planet.MilitaryReaction = 0;
      break;
    case 4:
    case 5:
    case 6:
    case 7:
      planet.MilitaryReaction = 0;
      planet.QCannonAtmosphere = 100;
      planet.QCannonSector = 0;
      // Levels 4 to 6 leave the interdictor as it was.
      if (planet.CitadelLevel == 7) planet.Interdictor = 1;
      break;
    default:
      break;
  }
}

std::int32_t SectorCannonDamage(const PlanetRecord& planet) {
  return TruncToInt32(static_cast<double>(planet.FuelOre) * planet.QCannonSector / 3.0);
}

std::int32_t AtmosphereCannonDamage(const PlanetRecord& planet) {
  return TruncToInt32(static_cast<double>(planet.FuelOre) * planet.QCannonAtmosphere / 2.0);
}

bool PortActive(const PortRecord& port) {
  return port.Active == 1;
}

int CountWarps(const SectorRecord& sector) {
  int n = 0;
  // Empty entries may stand anywhere in the list, so the scan does not stop at the first 0.
  for (std::int16_t w : sector.Warps) {
    if (w != 0) ++n;
  }
  return n;
}

bool IsSpecialPortSector(const GameConfigRecord& config, int n) {
  for (std::int16_t s : config.SpecialPortSectors) {
    if (int{s} == n) return true;
  }
  return false;
}

}  // namespace host
