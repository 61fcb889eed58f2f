#pragma once
// The host game's record layouts, byte for byte.
//
// Each record is declared once, as the list of its fields in offset order,
//
//   F(offset, name, type)
//
// and GRAX_RECORD (codec.h) makes of that list the struct's members, the codec's field table
// (Layout) and the field names tools show. The static_assert after each record checks at
// compile time that the fields cover every byte of the record exactly once, so the offsets
// below are the file format and cannot drift from the code.
//
// Every byte belongs to a field: the bytes the module does not interpret are fields named by
// their offset (U90 is the field at offset 90) and are carried unaltered. Decode then Encode
// gives back any byte string; a string keeps the bytes beyond its length.
//
// Encodings: integers little-endian; PString<N> a length byte and N characters of code page
// 437; double an IEEE double; Real48 the host's 6-byte real. An owner code is above 0 a
// trader, 0 nobody, -10 - c corporation c.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/codec.h"

namespace host {

// TWUSER.DAT; record n is trader n. "Made" below: a trader the installer creates; a deleted
// record has every uninterpreted field 0.
#define GRAX_USER_FIELDS(F)                                                                 \
  F(0, Name, PString<41>)                       /* the name in the game; empty when free */ \
  F(42, LoginName, PString<41>)                 /* the BBS user name; empty when free */    \
  F(84, LastOnDay, std::int16_t)                /* day of his last play; ahead: kept out */ \
  F(86, KilledBy, std::int16_t)                 /* owner code; 0 a hazard, -2 himself */    \
  F(88, Turns, std::int16_t)                    /* turns left today */                      \
  F(90, U90, Bytes<3>)                          /* 0 when made */                           \
  F(93, ExploredSectors, Bytes<kExploredBytes>) /* one bit per sector 1 to 5000 */          \
  F(718, U718, Bytes<625>)                      /* the host's second sector bitmap */       \
  F(1343, U1343, double)                        /* 0.0 when made */                         \
  F(1351, U1351, std::int16_t)                  /* 0 when made */                           \
  F(1353, U1353, double)                        /* 0.0 when made */                         \
  F(1361, U1361, std::int16_t)                  /* 0 when made */                           \
  F(1363, U1363, double)                        /* 500000.0 when made */                    \
  F(1371, U1371, Bytes<26>)                     /* 0 when made */                           \
  F(1397, U1397, std::uint8_t)                  /* 1 when made */                           \
  F(1398, U1398, std::uint8_t)                  /* 1 when made */                           \
  F(1399, U1399, std::uint8_t)                  /* 1 when made */                           \
  F(1400, U1400, std::uint8_t)                  /* 0 when made */                           \
  F(1401, Sector, std::int16_t)                 /* where he is; 0 not in space */           \
  F(1403, TimesDestroyed, std::uint8_t)         /* raised at each destruction */            \
  F(1404, Corp, std::uint8_t)                   /* corporation 1 to 50; 0 none */           \
  F(1405, InUse, std::uint8_t)                  /* 1: the record holds a trader */          \
  F(1406, U1406, std::int16_t)                  /* 0 when made */                           \
  F(1408, U1408, std::int16_t)                  /* his sector when made */                  \
  F(1410, Alignment, std::int32_t)              /* above 0 good, below 0 evil */            \
  F(1414, Experience, std::int32_t)             /* experience points */                     \
  F(1418, Ship, std::int16_t)                   /* his ship's record number; 0 none */      \
  F(1420, U1420, Real48)                        /* 100000.0 when made */

struct UserRecord {
  static constexpr std::size_t kSize = 1426;
  static constexpr std::size_t kExploredBytes = 625;  // sectors 1 to 5000
  GRAX_RECORD(UserRecord, GRAX_USER_FIELDS)
};
static_assert(UserRecord::Layout::Tiles());

// TWSHIP.DAT; record n is ship n. "Made": the values the installer gives a new ship; a
// class column is that column of the ship class table for the ship's class (tables.h).
#define GRAX_SHIP_FIELDS(F)                                                       \
  F(0, Name, PString<45>)              /* the ship's name */                      \
  F(46, Registered, PString<30>)       /* game date stamp, blank, time stamp */   \
  F(77, Password, PString<10>)         /* the ship's password */                  \
  F(88, InUse, std::uint8_t)           /* 1: the record holds a ship */           \
  F(89, Shields, std::int32_t)         /* class MaxShields when made */           \
  F(93, Fighters, std::int32_t)        /* class MaxFighters when made */          \
  F(97, Holds, std::uint8_t)           /* class MaxHolds when made */             \
  F(98, U98, std::uint8_t)             /* class MaxHolds when made */             \
  F(99, U99, std::uint8_t)             /* 0 when made */                          \
  F(100, U100, std::uint8_t)           /* 0 when made */                          \
  F(101, U101, std::uint8_t)           /* 0 when made */                          \
  F(102, Sector, std::int16_t)         /* where it is; 0 not in space */          \
  F(104, U104, std::int16_t)           /* 0 when made; attacked only while 0 */   \
  F(106, Owner, std::int16_t)          /* owner code */                           \
  F(108, U108, std::int32_t)           /* 0 when made */                          \
  F(112, ShipClass, std::uint8_t)      /* 0 to 19; 0 the escape pod */            \
  F(113, U113, std::uint8_t)           /* 6 when made; 0 when lost */             \
  F(114, U114, std::uint8_t)           /* class column 17 when made */            \
  F(115, U115, std::uint8_t)           /* 5 when made */                          \
  F(116, Cloak, std::uint8_t)          /* 1 cloaked */                            \
  F(117, Scanner, std::uint8_t)        /* 0 none, 1 density, 2 holographic */     \
  F(118, U118, std::uint8_t)           /* class column 14 when made */            \
  F(119, ArmidMines, std::uint8_t)     /* class MaxArmidMines when made */        \
  F(120, U120, std::uint8_t)           /* 10 when made */                         \
  F(121, U121, Bytes<6>)               /* 0 when made */                          \
  F(127, Kills, std::int16_t)          /* ships it destroyed */                   \
  F(129, U129, std::int16_t)           /* class column 12 when made */            \
  F(131, PhotonMissiles, std::uint8_t) /* class column 19 when made */            \
  F(132, U132, std::uint8_t)           /* 5 when made */                          \
  F(133, Corbomite, std::int16_t)      /* 1000 when made */                       \
  F(135, U135, std::int16_t)           /* 0 when made */                          \
  F(137, MineDisruptors, std::int16_t) /* 5 when made */                          \
  F(139, U139, std::uint8_t)           /* 1 when made */                          \
  F(140, U140, std::uint8_t)           /* class column 18 when made */            \
  F(141, U141, std::uint8_t)           /* 0 when made */                          \
  F(142, LimpetOwner, std::int16_t)    /* owner code of a Limpet on it; 0 none */ \
  F(144, U144, Bytes<8>)               /* 0 when made */                          \
  F(152, U152, std::uint8_t)           /* 0 when made */                          \
  F(153, U153, Bytes<3>)               /* 0 when made */

struct ShipRecord {
  static constexpr std::size_t kSize = 156;
  GRAX_RECORD(ShipRecord, GRAX_SHIP_FIELDS)
};
static_assert(ShipRecord::Layout::Tiles());

// TWSECT.DAT; record n is sector n.
#define GRAX_SECTOR_FIELDS(F)                                                      \
  F(0, Nebula, PString<41>)                 /* the nebula's name; empty none */    \
  F(42, Beacon, PString<41>)                /* the beacon's text */                \
  F(84, Warps, std::array<std::int16_t, 6>) /* Warps[0] is warp entry 1; 0 none */ \
  F(96, Port, std::int16_t)                 /* port record number; 0 none */       \
  F(98, NavHazard, std::uint8_t)            /* navigation hazard, percent */       \
  F(99, Fighters, std::int32_t)             /* deployed fighters */                \
  F(103, FighterOwner, std::int16_t)        /* owner code of the fighters */       \
  F(105, ArmidMines, std::uint8_t)          /* deployed Armid mines */             \
  F(106, LimpetMines, std::uint8_t)         /* deployed Limpet mines */            \
  F(107, U107, Bytes<6>)                    /* not interpreted */                  \
  F(113, MineOwner, std::int16_t)           /* owner code of both kinds of mine */ \
  F(115, FighterMode, std::uint8_t)         /* 0 defensive, 1 toll, 2 offensive */ \
  F(116, U116, std::int16_t)                /* 0 when restored */                  \
  F(118, U118, std::int16_t)                /* 0 when restored */                  \
  F(120, U120, std::int16_t)                /* 0 when restored */                  \
  F(122, U122, Bytes<6>)                    /* not interpreted */

struct SectorRecord {
  static constexpr std::size_t kSize = 128;
  GRAX_RECORD(SectorRecord, GRAX_SECTOR_FIELDS)
};
static_assert(SectorRecord::Layout::Tiles());

// TWPLAN.DAT; record n is planet n.
#define GRAX_PLANET_FIELDS(F)                                                       \
  F(0, Name, PString<41>)                 /* the planet's name */                   \
  F(42, CreatorName, PString<41>)         /* the trader or council who made it */   \
  F(84, CreatedDay, std::int16_t)         /* game day number */                     \
  F(86, UpdatedDay, std::int16_t)         /* game day number */                     \
  F(88, OreColonists, std::int32_t)       /* colonists working fuel ore */          \
  F(92, OrgColonists, std::int32_t)       /* colonists working organics */          \
  F(96, EquipColonists, std::int32_t)     /* colonists working equipment */         \
  F(100, FuelOre, std::int32_t)           /* stock */                               \
  F(104, Organics, std::int32_t)          /* stock */                               \
  F(108, Equipment, std::int32_t)         /* stock */                               \
  F(112, MilitaryReaction, std::uint8_t)  /* percent */                             \
  F(113, QCannonAtmosphere, std::uint8_t) /* percent of fuel ore fired */           \
  F(114, QCannonSector, std::uint8_t)     /* percent of fuel ore fired */           \
  F(115, PlanetType, std::uint8_t)        /* 0 to 6 */                              \
  F(116, Fighters, std::int32_t)          /* fighters on the planet */              \
  F(120, CitadelLevel, std::uint8_t)      /* stored level 0 to 7 */                 \
  F(121, Sector, std::int16_t)            /* where it is; 0 not in space */         \
  F(123, InUse, std::uint8_t)             /* 1: the record holds a planet */        \
  F(124, CitadelDaysLeft, std::int16_t)   /* days until the citadel step is done */ \
  F(126, Owner, std::int16_t)             /* owner code */                          \
  F(128, Shields, std::int16_t)           /* planetary shields */                   \
  F(130, CitadelCredits, double)          /* credits in the citadel */              \
  F(138, U138, std::int16_t)              /* 0 when deleted */                      \
  F(140, Interdictor, std::uint8_t)       /* 1: the interdictor generator is on */  \
  F(141, U141, Bytes<31>)                 /* 0 when deleted */

struct PlanetRecord {
  static constexpr std::size_t kSize = 172;
  GRAX_RECORD(PlanetRecord, GRAX_PLANET_FIELDS)
};
static_assert(PlanetRecord::Layout::Tiles());

// TWPORT.DAT; record n is port n. Only the name and the active flag are interpreted. The
// name is read as a str[41] like every other name in the host files; bytes 42 to 104 are
// carried raw.
#define GRAX_PORT_FIELDS(F)                                          \
  F(0, Name, PString<41>)      /* the port's name, only shown */     \
  F(42, U42, Bytes<63>)        /* not interpreted */                 \
  F(105, Active, std::uint8_t) /* 1: the port exists; 0 destroyed */ \
  F(106, U106, Bytes<14>)      /* not interpreted */

struct PortRecord {
  static constexpr std::size_t kSize = 120;
  GRAX_RECORD(PortRecord, GRAX_PORT_FIELDS)
};
static_assert(PortRecord::Layout::Tiles());

// TWCORP.DAT; record n is corporation n, 1 to 50.
#define GRAX_CORP_FIELDS(F)                                                    \
  F(0, Name, PString<41>)     /* empty when free */                            \
  F(42, CeoName, PString<41>) /* the CEO's trader name; empty when free */     \
  F(84, Created, PString<8>)  /* game date stamp; eight blanks when deleted */ \
  F(93, Password, PString<8>) /* the corporation's password */                 \
  F(102, U102, std::int32_t)  /* 0 when made or deleted */                     \
  F(106, U106, std::int32_t)  /* 0 when made or deleted */

struct CorpRecord {
  static constexpr std::size_t kSize = 110;
  GRAX_RECORD(CorpRecord, GRAX_CORP_FIELDS)
};
static_assert(CorpRecord::Layout::Tiles());

// TWCFIG.DAT, one record. The uninterpreted ranges are carried raw.
#define GRAX_GAME_CONFIG_FIELDS(F)                                                             \
  F(0, U0, Bytes<61>)                                     /* not interpreted */                \
  F(61, StartDay, std::int16_t)                           /* the game's first day number */    \
  F(63, U63, Bytes<61>)                                   /* not interpreted */                \
  F(124, Sectors, std::uint16_t)                          /* sectors 1 to Sectors */           \
  F(126, U126, std::uint8_t)                              /* not interpreted */                \
  F(127, Users, std::int16_t)                             /* trader records 1 to Users */      \
  F(129, Ships, std::int16_t)                             /* ship records 1 to Ships */        \
  F(131, Ports, std::uint16_t)                            /* port records 1 to Ports */        \
  F(133, Planets, std::int16_t)                           /* planet records 1 to Planets */    \
  F(135, U135, std::uint8_t)                              /* not interpreted */                \
  F(136, DailyTurns, std::int16_t)                        /* a trader's turns per day */       \
  F(138, U138, Bytes<10>)                                 /* not interpreted */                \
  F(148, Today, std::int16_t)                             /* the current game day number */    \
  F(150, U150, Bytes<11>)                                 /* not interpreted */                \
  F(161, MaxPlanetsPerSector, std::uint8_t)               /* most planets in one sector */     \
  F(162, MaxCorpMembers, std::uint8_t)                    /* most traders in a corporation */  \
  F(163, U163, Bytes<38>)                                 /* not interpreted */                \
  F(201, SpecialPortSectors, std::array<std::int16_t, 3>) /* the class 0 and 9 ports */        \
  F(207, U207, Bytes<101>)                                /* not interpreted */                \
  F(308, DaysOutWhenKilled, std::int16_t)                 /* days a killed trader stays out */ \
  F(310, U310, Bytes<44>)                                 /* not interpreted */

struct GameConfigRecord {
  static constexpr std::size_t kSize = 354;
  GRAX_RECORD(GameConfigRecord, GRAX_GAME_CONFIG_FIELDS)
};
static_assert(GameConfigRecord::Layout::Tiles());

// TWSMF.DAT; record 0 is the file header.
#define GRAX_MESSAGE_FIELDS(F)                                               \
  F(0, Text, PString<160>)       /* with the host's colour codes */          \
  F(161, ToUser, std::int16_t)   /* the recipient's trader record; 0 free */ \
  F(163, FromUser, std::int16_t) /* the sender's; 0 the system */            \
  F(165, Time, PString<11>)      /* time stamp of writing */                 \
  F(177, Date, PString<8>)       /* game date stamp of writing */

struct MessageRecord {
  static constexpr std::size_t kSize = 186;
  GRAX_RECORD(MessageRecord, GRAX_MESSAGE_FIELDS)
};
static_assert(MessageRecord::Layout::Tiles());

// TWOPENG.DAT, one daily journal entry.
#define GRAX_JOURNAL_FIELDS(F)                                 \
  F(0, Text, PString<160>)  /* with the host's colour codes */ \
  F(161, Time, PString<11>) /* time stamp of writing */        \
  F(173, Date, PString<8>)  /* game date stamp of writing */

struct JournalRecord {
  static constexpr std::size_t kSize = 182;
  GRAX_RECORD(JournalRecord, GRAX_JOURNAL_FIELDS)
};
static_assert(JournalRecord::Layout::Tiles());

}  // namespace host
