#pragma once
// The host game's record layouts, byte for byte. Every byte of a record belongs to a field;
// the bytes the module does not interpret are fields named by their offset (U90 is the field
// at offset 90). Decode then Encode gives back any byte string unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/codec.h"

namespace host {

#define GRAX_RECORD_CODEC(X)                                                       \
  static X Decode(std::span<const std::uint8_t, X::kSize> bytes);                  \
  void Encode(std::span<std::uint8_t, X::kSize> bytes) const;                      \
  /* Equal when the encoded bytes are equal (a NaN double equals its own copy). */ \
  friend bool operator==(const X& a, const X& b);

// TWUSER.DAT, one per trader.
struct UserRecord {
  static constexpr std::size_t kSize = 1426;
  static constexpr std::size_t kExploredBytes = 625;  // sectors 1 to 5000

  PString<41> Name;
  PString<41> LoginName;
  std::int16_t LastOnDay = 0;
  std::int16_t KilledBy = 0;
  std::int16_t Turns = 0;
  std::array<std::uint8_t, 3> U90{};
  std::array<std::uint8_t, kExploredBytes> ExploredSectors{};
  std::array<std::uint8_t, 625> U718{};
  double U1343 = 0.0;
  std::int16_t U1351 = 0;
  double U1353 = 0.0;
  std::int16_t U1361 = 0;
  double U1363 = 0.0;
  std::array<std::uint8_t, 26> U1371{};
  std::uint8_t U1397 = 0;
  std::uint8_t U1398 = 0;
  std::uint8_t U1399 = 0;
  std::uint8_t U1400 = 0;
  std::int16_t Sector = 0;
  std::uint8_t TimesDestroyed = 0;
  std::uint8_t Corp = 0;
  std::uint8_t InUse = 0;
  std::int16_t U1406 = 0;
  std::int16_t U1408 = 0;
  std::int32_t Alignment = 0;
  std::int32_t Experience = 0;
  std::int16_t Ship = 0;
  Real48 U1420;

  GRAX_RECORD_CODEC(UserRecord)
};

// TWSHIP.DAT, one per ship.
struct ShipRecord {
  static constexpr std::size_t kSize = 156;

  PString<45> Name;
  PString<30> Registered;
  PString<10> Password;
  std::uint8_t InUse = 0;
  std::int32_t Shields = 0;
  std::int32_t Fighters = 0;
  std::uint8_t Holds = 0;
  std::uint8_t U98 = 0;
  std::uint8_t U99 = 0;
  std::uint8_t U100 = 0;
  std::uint8_t U101 = 0;
  std::int16_t Sector = 0;
  std::int16_t U104 = 0;
  std::int16_t Owner = 0;
  std::int32_t U108 = 0;
  std::uint8_t ShipClass = 0;
  std::uint8_t U113 = 0;
  std::uint8_t U114 = 0;
  std::uint8_t U115 = 0;
  std::uint8_t Cloak = 0;
  std::uint8_t Scanner = 0;
  std::uint8_t U118 = 0;
  std::uint8_t ArmidMines = 0;
  std::uint8_t U120 = 0;
  std::array<std::uint8_t, 6> U121{};
  std::int16_t Kills = 0;
  std::int16_t U129 = 0;
  std::uint8_t PhotonMissiles = 0;
  std::uint8_t U132 = 0;
  std::int16_t Corbomite = 0;
  std::int16_t U135 = 0;
  std::int16_t MineDisruptors = 0;
  std::uint8_t U139 = 0;
  std::uint8_t U140 = 0;
  std::uint8_t U141 = 0;
  std::int16_t LimpetOwner = 0;
  std::array<std::uint8_t, 8> U144{};
  std::uint8_t U152 = 0;
  std::array<std::uint8_t, 3> U153{};

  GRAX_RECORD_CODEC(ShipRecord)
};

// TWSECT.DAT; record n is sector n.
struct SectorRecord {
  static constexpr std::size_t kSize = 128;

  PString<41> Nebula;
  PString<41> Beacon;
  std::array<std::int16_t, 6> Warps{};  // Warps[0] is warp entry 1
  std::int16_t Port = 0;
  std::uint8_t NavHazard = 0;
  std::int32_t Fighters = 0;
  std::int16_t FighterOwner = 0;
  std::uint8_t ArmidMines = 0;
  std::uint8_t LimpetMines = 0;
  std::array<std::uint8_t, 6> U107{};
  std::int16_t MineOwner = 0;
  std::uint8_t FighterMode = 0;
  std::int16_t U116 = 0;
  std::int16_t U118 = 0;
  std::int16_t U120 = 0;
  std::array<std::uint8_t, 6> U122{};

  GRAX_RECORD_CODEC(SectorRecord)
};

// TWPLAN.DAT; record n is planet n.
struct PlanetRecord {
  static constexpr std::size_t kSize = 172;

  PString<41> Name;
  PString<41> CreatorName;
  std::int16_t CreatedDay = 0;
  std::int16_t UpdatedDay = 0;
  std::int32_t OreColonists = 0;
  std::int32_t OrgColonists = 0;
  std::int32_t EquipColonists = 0;
  std::int32_t FuelOre = 0;
  std::int32_t Organics = 0;
  std::int32_t Equipment = 0;
  std::uint8_t MilitaryReaction = 0;
  std::uint8_t QCannonAtmosphere = 0;
  std::uint8_t QCannonSector = 0;
  std::uint8_t PlanetType = 0;
  std::int32_t Fighters = 0;
  std::uint8_t CitadelLevel = 0;
  std::int16_t Sector = 0;
  std::uint8_t InUse = 0;
  std::int16_t CitadelDaysLeft = 0;
  std::int16_t Owner = 0;
  std::int16_t Shields = 0;
  double CitadelCredits = 0.0;
  std::int16_t U138 = 0;
  std::uint8_t Interdictor = 0;
  std::array<std::uint8_t, 31> U141{};

  GRAX_RECORD_CODEC(PlanetRecord)
};

// TWPORT.DAT; record n is port n. Only the name and the active flag are interpreted. The
// name is read as a str[41] like every other name in the host files; bytes 42 to 104 are
// carried raw.
struct PortRecord {
  static constexpr std::size_t kSize = 120;

  PString<41> Name;
  std::array<std::uint8_t, 63> U42{};
  std::uint8_t Active = 0;
  std::array<std::uint8_t, 14> U106{};

  GRAX_RECORD_CODEC(PortRecord)
};

// TWCORP.DAT; record n is corporation n, 1 to 50.
struct CorpRecord {
  static constexpr std::size_t kSize = 110;

  PString<41> Name;
  PString<41> CeoName;
  PString<8> Created;
  PString<8> Password;
  std::int32_t U102 = 0;
  std::int32_t U106 = 0;

  GRAX_RECORD_CODEC(CorpRecord)
};

// TWCFIG.DAT, one record. The uninterpreted ranges are carried raw.
struct GameConfigRecord {
  static constexpr std::size_t kSize = 354;

  std::array<std::uint8_t, 61> U0{};
  std::int16_t StartDay = 0;
  std::array<std::uint8_t, 61> U63{};
  std::uint16_t Sectors = 0;
  std::uint8_t U126 = 0;
  std::int16_t Users = 0;
  std::int16_t Ships = 0;
  std::uint16_t Ports = 0;
  std::int16_t Planets = 0;
  std::uint8_t U135 = 0;
  std::int16_t DailyTurns = 0;
  std::array<std::uint8_t, 10> U138{};
  std::int16_t Today = 0;
  std::array<std::uint8_t, 11> U150{};
  std::uint8_t MaxPlanetsPerSector = 0;
  std::uint8_t MaxCorpMembers = 0;
  std::array<std::uint8_t, 38> U163{};
  std::array<std::int16_t, 3> SpecialPortSectors{};
  std::array<std::uint8_t, 101> U207{};
  std::int16_t DaysOutWhenKilled = 0;
  std::array<std::uint8_t, 44> U310{};

  GRAX_RECORD_CODEC(GameConfigRecord)
};

// TWSMF.DAT; record 0 is the file header.
struct MessageRecord {
  static constexpr std::size_t kSize = 186;

  PString<160> Text;
  std::int16_t ToUser = 0;
  std::int16_t FromUser = 0;
  PString<11> Time;
  PString<8> Date;

  GRAX_RECORD_CODEC(MessageRecord)
};

// TWOPENG.DAT, one daily journal entry.
struct JournalRecord {
  static constexpr std::size_t kSize = 182;

  PString<160> Text;
  PString<11> Time;
  PString<8> Date;

  GRAX_RECORD_CODEC(JournalRecord)
};

#undef GRAX_RECORD_CODEC

}  // namespace host
