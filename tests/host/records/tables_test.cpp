/*
 * Pins the fixed lookup tables of the host game to hand-written numbers, so an edited or shifted
 * row fails at a known cell. The first three tests read ship class rows, odds and stored names.
 * The last two go through the lookup functions, most of which answer an index outside their table
 * with an empty optional, while ShipClassOrPod and ClassOdds give a default. Each test stands
 * alone.
 */
#include "host/tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "base/text.h"
#include "host/record_helpers.h"

namespace host {
namespace {

// Rows 3 and 9 agree in C19 but not in C16, so reading one column in place of the other fails on
// row 3.
TEST(ShipClassTable, ColumnsNewShipsAndMovesReadFrom) {
  const auto& t = ShipClassTable();
  EXPECT_EQ(t[16].TurnsPerWarp, 15);  // Interdictor Cruisor
  EXPECT_EQ(t[2].TurnsPerWarp, 2);    // Scout Marauder
  // Missile Frigate: 1 photon missile, no holographic scanner; Imperial StarShip: both.
  EXPECT_EQ(t[3].C19, 1);
  EXPECT_EQ(t[3].C16, 0);
  EXPECT_EQ(t[9].C19, 1);
  EXPECT_NE(t[9].C16, 0);
  const ShipClassEntry& dread = t[19];
  EXPECT_EQ(dread.MaxHolds, 100);
  EXPECT_EQ(dread.MaxFighters, 15000);
  EXPECT_EQ(dread.MaxShields, 1000);
  EXPECT_EQ(dread.MaxArmidMines, 50);
  EXPECT_EQ(dread.C12, 25);
  EXPECT_EQ(dread.C14, 6);
  EXPECT_EQ(dread.C17, 0);
  EXPECT_EQ(dread.C18, 1);
  EXPECT_EQ(t[16].MaxFighters, 100000);
  EXPECT_EQ(t[0].MaxShields, 30);
}

TEST(ShipClassTable, OddsAreTheNearestSixByteValues) {
  const double odds[kShipClassCount] = {1.0, 1.0, 2.0, 1.3, 1.6, 1.2, 0.6, 0.8, 0.8, 1.5,
                                        1.2, 1.4, 1.4, 1.1, 1.0, 0.5, 1.2, 1.0, 1.2, 1.4};
  for (int k = 0; k < kShipClassCount; ++k) {
    EXPECT_EQ(ClassOdds(k), Real48::FromDouble(odds[k])) << k;
  }
  // The loop would still pass if the table and FromDouble rounded alike but wrongly; the literal
  // bytes for 1.3 check the rounding on their own.
  EXPECT_EQ(ClassOdds(3).bytes, (std::array<std::uint8_t, 6>{0x81, 0x66, 0x66, 0x66, 0x66, 0x26}));
}

TEST(ShipClassTable, StoredNamesArePaddedAsTheHostStoresThem) {
  for (int k = 0; k < kShipClassCount; ++k) {
    // Class 13 is stored one character shorter than the rest, so no code may take 19 as the width
    // of every name.
    EXPECT_EQ(kStoredClassNames[k].size(), k == 13 ? 18u : 19u) << k;
    EXPECT_EQ(base::TrimRight(kStoredClassNames[k]), kShipClassNames[k]) << k;
  }
  EXPECT_EQ(kStoredClassNames[0], "*** Escape Pod *** ");
  EXPECT_EQ(kStoredClassNames[1], "Merchant Cruiser   ");
  EXPECT_EQ(kStoredClassNames[16], "Interdictor Cruisor");
}

TEST(HostTables, IndexesOutsideATableAreRefused) {
  // Values a damaged file can hold: a class above 19, a type above 6, a level above 7.
  EXPECT_FALSE(ShipClassAt(20).has_value());
  EXPECT_FALSE(ShipClassAt(-1).has_value());
  EXPECT_EQ(ShipClassAt(19)->MaxHolds, 100);
  // Callers that must have a value get row 0 for class 255, and 1.0, the odds of row 0, for class
  // 200.
  EXPECT_EQ(ShipClassOrPod(255), ShipClassTable()[0]);
  EXPECT_EQ(ClassOdds(200).ToDouble(), 1.0);
  EXPECT_FALSE(StoredClassNameAt(20).has_value());
  EXPECT_EQ(ShipClassNameAt(15).value(), "Taurean Mule");
  EXPECT_FALSE(PlanetTypeNameAt(7).has_value());
  EXPECT_EQ(PlanetTypeNameAt(6).value(), "Vaporous/Gaseous");
  EXPECT_FALSE(CitadelLevelNameAt(8).has_value());
  // The index runs one ahead of the level in the text: 1 gives "Level 0" and 7 gives "Level 6".
  EXPECT_EQ(CitadelLevelNameAt(1)->Level, "Level 0");
  EXPECT_EQ(CitadelLevelNameAt(7)->Level, "Level 6");
  EXPECT_EQ(CitadelLevelNameAt(7)->Citadel, "Armed/Sector Attack/Transwarp/Shields/Interdictor");
  EXPECT_FALSE(FighterModeNameAt(3).has_value());
  EXPECT_EQ(FighterModeNameAt(kTollFighters)->Name, "Charging Toll");
  EXPECT_EQ(FighterModeNameAt(kOffensiveFighters)->Kind, "offensive");
  EXPECT_FALSE(ScannerNameAt(3).has_value());
  EXPECT_EQ(ScannerNameAt(kHolographicScanner).value(), "Holographic Scanner");
  // Types start at 0 but columns at 1, so column 0 is refused just as column 7 is.
  EXPECT_FALSE(CitadelRequirementAt(7, 1).has_value());
  EXPECT_FALSE(CitadelRequirementAt(0, 0).has_value());
  EXPECT_FALSE(CitadelRequirementAt(0, 7).has_value());
}

TEST(HostTables, CitadelRequirementsByTypeAndColumn) {
  struct Case {
    int type, column;
    CitadelRequirement need;
  };
  // The pairs reach both ends of the ranges, types 0 and 6 and columns 1 and 6, where an index
  // shifted by one would show.
  const Case cases[] = {
      {0, 1, {300, 200, 250, 1000, 4}},     {5, 5, {3000, 1200, 2000, 10000, 5}},
      {6, 1, {1200, 400, 2500, 3000, 8}},   {3, 6, {1000, 1200, 2000, 5600, 12}},
      {5, 6, {2000, 2000, 5000, 7000, 18}}, {4, 4, {700, 900, 700, 6600, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CitadelRequirementAt(c.type, c.column), c.need) << c.type << "/" << c.column;
  }
}

}  // namespace
}  // namespace host
