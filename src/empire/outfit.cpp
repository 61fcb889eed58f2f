/*
 * Fills ship and planet records in memory with their starting values; nothing here reads or writes
 * a file. BuildShip sets identity and counters and ends in OutfitShip, which also works alone on
 * an existing ship. What the fitting or the stock does not decide comes from the ship class table
 * or is a constant.
 */
#include "empire/outfit.h"

#include "host/tables.h"

namespace empire {

namespace {

// Keeps the lowest eight bits, so 300 becomes 44 and -1 becomes 255.
std::uint8_t LowByte(std::int32_t v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace

// ShipClass, U114 and the kills are not written here, so a caller that refits a ship to another
// class must set the class itself.
void OutfitShip(host::ShipRecord& ship, int shipClass, const ShipFitting& fitting) {
  const host::ShipClassEntry& cls = host::ShipClassOrPod(shipClass);
  ship.Shields = cls.MaxShields;
  ship.Fighters = cls.MaxFighters;
  ship.Holds = cls.MaxHolds;
  ship.U98 = cls.MaxHolds;
  ship.U99 = 0;
  ship.U100 = 0;
  ship.U101 = 0;
  // With C16 at 0 and clearScanner false neither branch runs, and the record keeps the scanner it
  // came with.
  if (cls.C16 != 0) {
    ship.Scanner = host::kHolographicScanner;
  } else if (fitting.clearScanner) {
    ship.Scanner = host::kNoScanner;
  }
  ship.U118 = LowByte(cls.C14);
  ship.ArmidMines = LowByte(cls.MaxArmidMines);
  ship.U120 = fitting.u120;
  ship.PhotonMissiles = cls.C19;
  ship.U140 = cls.C18;
  ship.U129 = cls.C12;
  ship.U135 = 0;
  ship.LimpetOwner = 0;
  ship.U139 = 1;
  ship.U132 = 5;
  ship.MineDisruptors = 5;
  ship.Corbomite = 1000;
  ship.U152 = fitting.u152;
  ship.U115 = 5;
  ship.Cloak = fitting.cloak;
}

void BuildShip(host::ShipRecord& ship, int shipClass, std::string_view registered,
               std::string_view password, const ShipFitting& fitting) {
  ship.Registered.Set(registered);
  ship.Password.Set(password);
  ship.InUse = 1;
  ship.U104 = 0;
  ship.U108 = 0;
  ship.U113 = 6;
  // The record holds the class in one byte while the table lookups take the whole int; the two
  // agree only for 0 to 255.
  ship.ShipClass = static_cast<std::uint8_t>(shipClass);
  ship.U114 = host::ShipClassOrPod(shipClass).C17;
  ship.Kills = 0;
  ship.U141 = 0;
  ship.U121.fill(0);
  ship.U144.fill(0);
  ship.U153.fill(0);
  OutfitShip(ship, shipClass, fitting);
}

void FoundPlanet(host::PlanetRecord& planet, std::string_view name, std::int16_t today,
                 std::uint8_t planetType, double citadelCredits, const PlanetStock& stock) {
  planet.Name.Set(name);
  planet.CreatedDay = today;
  planet.UpdatedDay = today;
  planet.OreColonists = stock.oreColonists;
  planet.OrgColonists = stock.orgColonists;
  planet.EquipColonists = stock.equipColonists;
  planet.FuelOre = stock.fuelOre;
  planet.Organics = stock.organics;
  planet.Equipment = stock.equipment;
  planet.MilitaryReaction = 0;
  planet.QCannonAtmosphere = stock.qCannonAtmosphere;
  planet.QCannonSector = 0;
  planet.PlanetType = planetType;
  planet.Fighters = stock.fighters;
  planet.CitadelLevel = stock.citadelLevel;
  planet.InUse = 1;
  planet.CitadelDaysLeft = stock.citadelDaysLeft;
  planet.Shields = stock.shields;
  planet.CitadelCredits = citadelCredits;
  planet.U138 = stock.u138;
  planet.Interdictor = stock.interdictor;
  planet.U141.fill(0);
}

}  // namespace empire
