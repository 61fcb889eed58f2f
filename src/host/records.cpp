#include "host/records.h"

#include <algorithm>

namespace host {

namespace {

using UserLayout =
    Layout<UserRecord, UserRecord::kSize,  //
           Field<&UserRecord::Name, 0>, Field<&UserRecord::LoginName, 42>,
           Field<&UserRecord::LastOnDay, 84>, Field<&UserRecord::KilledBy, 86>,
           Field<&UserRecord::Turns, 88>, Field<&UserRecord::U90, 90>,
           Field<&UserRecord::ExploredSectors, 93>, Field<&UserRecord::U718, 718>,
           Field<&UserRecord::U1343, 1343>, Field<&UserRecord::U1351, 1351>,
           Field<&UserRecord::U1353, 1353>, Field<&UserRecord::U1361, 1361>,
           Field<&UserRecord::U1363, 1363>, Field<&UserRecord::U1371, 1371>,
           Field<&UserRecord::U1397, 1397>, Field<&UserRecord::U1398, 1398>,
           Field<&UserRecord::U1399, 1399>, Field<&UserRecord::U1400, 1400>,
           Field<&UserRecord::Sector, 1401>, Field<&UserRecord::TimesDestroyed, 1403>,
           Field<&UserRecord::Corp, 1404>, Field<&UserRecord::InUse, 1405>,
           Field<&UserRecord::U1406, 1406>, Field<&UserRecord::U1408, 1408>,
           Field<&UserRecord::Alignment, 1410>, Field<&UserRecord::Experience, 1414>,
           Field<&UserRecord::Ship, 1418>, Field<&UserRecord::U1420, 1420>>;

using ShipLayout = Layout<
    ShipRecord, ShipRecord::kSize,  //
    Field<&ShipRecord::Name, 0>, Field<&ShipRecord::Registered, 46>,
    Field<&ShipRecord::Password, 77>, Field<&ShipRecord::InUse, 88>,
    Field<&ShipRecord::Shields, 89>, Field<&ShipRecord::Fighters, 93>,
    Field<&ShipRecord::Holds, 97>, Field<&ShipRecord::U98, 98>, Field<&ShipRecord::U99, 99>,
    Field<&ShipRecord::U100, 100>, Field<&ShipRecord::U101, 101>, Field<&ShipRecord::Sector, 102>,
    Field<&ShipRecord::U104, 104>, Field<&ShipRecord::Owner, 106>, Field<&ShipRecord::U108, 108>,
    Field<&ShipRecord::ShipClass, 112>, Field<&ShipRecord::U113, 113>,
    Field<&ShipRecord::U114, 114>, Field<&ShipRecord::U115, 115>, Field<&ShipRecord::Cloak, 116>,
    Field<&ShipRecord::Scanner, 117>, Field<&ShipRecord::U118, 118>,
    Field<&ShipRecord::ArmidMines, 119>, Field<&ShipRecord::U120, 120>,
    Field<&ShipRecord::U121, 121>, Field<&ShipRecord::Kills, 127>, Field<&ShipRecord::U129, 129>,
    Field<&ShipRecord::PhotonMissiles, 131>, Field<&ShipRecord::U132, 132>,
    Field<&ShipRecord::Corbomite, 133>, Field<&ShipRecord::U135, 135>,
    Field<&ShipRecord::MineDisruptors, 137>, Field<&ShipRecord::U139, 139>,
    Field<&ShipRecord::U140, 140>, Field<&ShipRecord::U141, 141>,
    Field<&ShipRecord::LimpetOwner, 142>, Field<&ShipRecord::U144, 144>,
    Field<&ShipRecord::U152, 152>, Field<&ShipRecord::U153, 153>>;

using SectorLayout =
    Layout<SectorRecord, SectorRecord::kSize,  //
           Field<&SectorRecord::Nebula, 0>, Field<&SectorRecord::Beacon, 42>,
           Field<&SectorRecord::Warps, 84>, Field<&SectorRecord::Port, 96>,
           Field<&SectorRecord::NavHazard, 98>, Field<&SectorRecord::Fighters, 99>,
           Field<&SectorRecord::FighterOwner, 103>, Field<&SectorRecord::ArmidMines, 105>,
           Field<&SectorRecord::LimpetMines, 106>, Field<&SectorRecord::U107, 107>,
           Field<&SectorRecord::MineOwner, 113>, Field<&SectorRecord::FighterMode, 115>,
           Field<&SectorRecord::U116, 116>, Field<&SectorRecord::U118, 118>,
           Field<&SectorRecord::U120, 120>, Field<&SectorRecord::U122, 122>>;

using PlanetLayout =
    Layout<PlanetRecord, PlanetRecord::kSize,  //
           Field<&PlanetRecord::Name, 0>, Field<&PlanetRecord::CreatorName, 42>,
           Field<&PlanetRecord::CreatedDay, 84>, Field<&PlanetRecord::UpdatedDay, 86>,
           Field<&PlanetRecord::OreColonists, 88>, Field<&PlanetRecord::OrgColonists, 92>,
           Field<&PlanetRecord::EquipColonists, 96>, Field<&PlanetRecord::FuelOre, 100>,
           Field<&PlanetRecord::Organics, 104>, Field<&PlanetRecord::Equipment, 108>,
           Field<&PlanetRecord::MilitaryReaction, 112>,
           Field<&PlanetRecord::QCannonAtmosphere, 113>, Field<&PlanetRecord::QCannonSector, 114>,
           Field<&PlanetRecord::PlanetType, 115>, Field<&PlanetRecord::Fighters, 116>,
           Field<&PlanetRecord::CitadelLevel, 120>, Field<&PlanetRecord::Sector, 121>,
           Field<&PlanetRecord::InUse, 123>, Field<&PlanetRecord::CitadelDaysLeft, 124>,
           Field<&PlanetRecord::Owner, 126>, Field<&PlanetRecord::Shields, 128>,
           Field<&PlanetRecord::CitadelCredits, 130>, Field<&PlanetRecord::U138, 138>,
           Field<&PlanetRecord::Interdictor, 140>, Field<&PlanetRecord::U141, 141>>;

using PortLayout = Layout<PortRecord, PortRecord::kSize,  //
                          Field<&PortRecord::Name, 0>, Field<&PortRecord::U42, 42>,
                          Field<&PortRecord::Active, 105>, Field<&PortRecord::U106, 106>>;

using CorpLayout = Layout<CorpRecord, CorpRecord::kSize,  //
                          Field<&CorpRecord::Name, 0>, Field<&CorpRecord::CeoName, 42>,
                          Field<&CorpRecord::Created, 84>, Field<&CorpRecord::Password, 93>,
                          Field<&CorpRecord::U102, 102>, Field<&CorpRecord::U106, 106>>;

using GameConfigLayout =
    Layout<GameConfigRecord, GameConfigRecord::kSize,  //
           Field<&GameConfigRecord::U0, 0>, Field<&GameConfigRecord::StartDay, 61>,
           Field<&GameConfigRecord::U63, 63>, Field<&GameConfigRecord::Sectors, 124>,
           Field<&GameConfigRecord::U126, 126>, Field<&GameConfigRecord::Users, 127>,
           Field<&GameConfigRecord::Ships, 129>, Field<&GameConfigRecord::Ports, 131>,
           Field<&GameConfigRecord::Planets, 133>, Field<&GameConfigRecord::U135, 135>,
           Field<&GameConfigRecord::DailyTurns, 136>, Field<&GameConfigRecord::U138, 138>,
           Field<&GameConfigRecord::Today, 148>, Field<&GameConfigRecord::U150, 150>,
           Field<&GameConfigRecord::MaxPlanetsPerSector, 161>,
           Field<&GameConfigRecord::MaxCorpMembers, 162>, Field<&GameConfigRecord::U163, 163>,
           Field<&GameConfigRecord::SpecialPortSectors, 201>, Field<&GameConfigRecord::U207, 207>,
           Field<&GameConfigRecord::DaysOutWhenKilled, 308>, Field<&GameConfigRecord::U310, 310>>;

using MessageLayout = Layout<MessageRecord, MessageRecord::kSize,  //
                             Field<&MessageRecord::Text, 0>, Field<&MessageRecord::ToUser, 161>,
                             Field<&MessageRecord::FromUser, 163>, Field<&MessageRecord::Time, 165>,
                             Field<&MessageRecord::Date, 177>>;

using JournalLayout = Layout<JournalRecord, JournalRecord::kSize,  //
                             Field<&JournalRecord::Text, 0>, Field<&JournalRecord::Time, 161>,
                             Field<&JournalRecord::Date, 173>>;

static_assert(UserRecord::kSize == 1426 && UserLayout::Tiles());
static_assert(ShipRecord::kSize == 156 && ShipLayout::Tiles());
static_assert(SectorRecord::kSize == 128 && SectorLayout::Tiles());
static_assert(PlanetRecord::kSize == 172 && PlanetLayout::Tiles());
static_assert(PortRecord::kSize == 120 && PortLayout::Tiles());
static_assert(CorpRecord::kSize == 110 && CorpLayout::Tiles());
static_assert(GameConfigRecord::kSize == 354 && GameConfigLayout::Tiles());
static_assert(MessageRecord::kSize == 186 && MessageLayout::Tiles());
static_assert(JournalRecord::kSize == 182 && JournalLayout::Tiles());

template <class L, class R>
R DecodeWith(std::span<const std::uint8_t, R::kSize> bytes) {
  R r;
  L::Decode(bytes.data(), r);
  return r;
}

template <class R>
bool SameBytes(const R& a, const R& b) {
  std::array<std::uint8_t, R::kSize> x{};
  std::array<std::uint8_t, R::kSize> y{};
  a.Encode(x);
  b.Encode(y);
  return x == y;
}

}  // namespace

#define GRAX_RECORD_DEFINE(X, L)                                  \
  X X::Decode(std::span<const std::uint8_t, X::kSize> bytes) {    \
    return DecodeWith<L, X>(bytes);                               \
  }                                                               \
  void X::Encode(std::span<std::uint8_t, X::kSize> bytes) const { \
    L::Encode(bytes.data(), *this);                               \
  }                                                               \
  bool operator==(const X& a, const X& b) {                       \
    return SameBytes(a, b);                                       \
  }

GRAX_RECORD_DEFINE(UserRecord, UserLayout)
GRAX_RECORD_DEFINE(ShipRecord, ShipLayout)
GRAX_RECORD_DEFINE(SectorRecord, SectorLayout)
GRAX_RECORD_DEFINE(PlanetRecord, PlanetLayout)
GRAX_RECORD_DEFINE(PortRecord, PortLayout)
GRAX_RECORD_DEFINE(CorpRecord, CorpLayout)
GRAX_RECORD_DEFINE(GameConfigRecord, GameConfigLayout)
GRAX_RECORD_DEFINE(MessageRecord, MessageLayout)
GRAX_RECORD_DEFINE(JournalRecord, JournalLayout)

#undef GRAX_RECORD_DEFINE

}  // namespace host
