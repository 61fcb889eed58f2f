/*
 * Builds the records of the empire in the host files: one corporation, its traders with a ship
 * apiece, its home planets and the fighters and mines of its sectors. The corporation number from
 * CreateCorporation and the home sector number are handed to the later steps, which stamp them
 * into what they create. New records follow one path: find a free number, read the record, fill it
 * in memory, write it back; a home planet is left for the caller to write. Searches depend on
 * those writes, so a record must be written before the next one of its kind is sought.
 */
#include "install/creation.h"

#include <algorithm>
#include <limits>

#include "empire/outfit.h"
#include "foundation/exit_codes.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/records.h"
#include "host/stamps.h"
#include "host/tables.h"
#include "platform/country.h"
#include "platform/exit.h"
#include "platform/random.h"

namespace install {

using empire::kRoster;
using empire::RosterRow;

namespace {

// A record number from a search that the record check guaranteed; 0 would mean the files
// changed under the installer, and record 0 is never written.
std::int32_t Found(InstallContext& in, std::int32_t n, std::string_view what) {
  // Zero and negative numbers alike end the run here, before the caller can read or write a record
  // with them.
  if (n > 0) return n;
  in.Status("{red}\xAF No empty {} record is left.", what);
  platform::EndProgram(foundation::kUnableToContinueExit);
}

// The class the empire's ships are built as; a hand-written value outside the table is taken
// as the escape pod, as every other reader of the class does.
int ShipClassOf(const foundation::ModuleSettings& settings) {
  return host::ShipClassAt(settings.InitialShipClass) ? settings.InitialShipClass : 0;
}

// Replaces the sector's counts instead of adding to them, and puts fighters and mines under the
// same owner. It changes memory only; the caller reads the sector first and writes it afterwards.
void Deploy(host::SectorRecord& sector, std::int32_t corp, std::int32_t fighters,
            std::uint8_t armids, std::uint8_t limpets) {
  sector.Fighters = fighters;
  sector.FighterOwner = host::CorpOwnerCode(corp);
  sector.FighterMode = foundation::kFighterModeDefensive;
  sector.ArmidMines = armids;
  sector.LimpetMines = limpets;
  sector.MineOwner = host::CorpOwnerCode(corp);
}

}  // namespace

std::int16_t InitialCitadelDays(int planetType, int citadelLevel) {
  if (citadelLevel < 1 || citadelLevel > 6) return 0;
  const auto req = host::CitadelRequirementAt(planetType, citadelLevel);
  // The level is itself the column, counted from 1, so level 3 reads column 3, which is index 2 of
  // the row. A planet type outside the table gives 0 days.
  return req ? static_cast<std::int16_t>(req->Days) : 0;
}

std::int32_t CreateCorporation(InstallContext& in) {
  host::HostFiles& files = in.Files();
  const auto& settings = in.Settings();
  in.Status("{green}\xAF Creating {lightgreen}{}{green} Corporation...", kCouncilName);
  const std::int32_t c = Found(in, files.FindFreeCorp(), "corporation");
  const int members = in.EmpireTraders();
  // The limit is only ever raised: 5 becomes 6 for six traders, while a limit of 10 stays. The
  // trader count is at most six, so it fits the byte.
  if (files.Config().MaxCorpMembers < members) {
    in.Status(
        "{green}  \xAF Updating Configuration - Allowing {lightgreen}{}{green} members on each "
        "corporation...",
        members);
    files.Config().MaxCorpMembers = static_cast<std::uint8_t>(members);
    // A corporation of more members than the game allows must not come into being.
    if (!files.WriteConfig()) platform::EndProgram(host::kConfigExit);
  }
  host::CorpRecord corp{};
  // Read before filling because the whole record is written back: fields not set below keep what
  // the file held.
  files.ReadCorp(c, corp);
  corp.Name.Set(kCouncilName);
  // The same roster row names the first trader in CreateTraders, so the two names agree.
  corp.CeoName.Set(kRoster[0].commander);
  corp.Created.Set(host::DateStamp(files.Config().Today));
  corp.Password.Set(settings.EmpirePassword);
  corp.U102 = 0;
  corp.U106 = 0;
  files.WriteCorp(c, corp);
  in.Status("");
  return c;
}

void FillEmpireTrader(host::UserRecord& u, int row, std::int32_t corp, std::int32_t home,
                      std::int32_t ship, const host::GameConfigRecord& config,
                      platform::Random& random) {
  // Rows count from 1 and the roster array from 0; row must lie within the roster, as it is not
  // checked here.
  u.Name.Set(kRoster[static_cast<std::size_t>(row - 1)].commander);
  u.LoginName.Set(empire::LoginNameOf(row));
  u.LastOnDay = static_cast<std::int16_t>(config.Today - 1);
  u.KilledBy = 0;
  u.Turns = config.DailyTurns;
  u.U90.fill(0);
  u.ExploredSectors.fill(0);
  u.U718.fill(0);
  u.U1343 = 0.0;
  u.U1351 = 0;
  u.U1353 = 0.0;
  u.U1361 = 0;
  u.U1363 = 500000.0;
  u.U1371.fill(0);
  u.U1397 = 1;
  u.U1398 = 1;
  u.U1399 = 1;
  u.U1400 = 0;
  u.Sector = static_cast<std::int16_t>(home);
  u.TimesDestroyed = 0;
  u.Corp = static_cast<std::uint8_t>(corp);
  u.InUse = 1;
  u.U1406 = 0;
  u.U1408 = static_cast<std::int16_t>(home);
  // With draws of 0 to 1023, alignment falls between -1535 and -512, and experience, drawn
  // separately, between 512 and 1535.
  u.Alignment = -512 - random(1024);
  u.Experience = 512 + random(1024);
  u.Ship = static_cast<std::int16_t>(ship);
  u.U1420 = host::Real48::FromDouble(100000.0);
}

void FillEmpireShip(host::ShipRecord& s, int row, std::int32_t number, std::int32_t corp,
                    std::int32_t home, const foundation::ModuleSettings& settings,
                    std::string_view registered) {
  empire::BuildShip(s, ShipClassOf(settings), registered, settings.EmpirePassword,
                    {.cloak = 0, .u120 = 10, .u152 = 0, .clearScanner = true});
  // The name ends in the ship's own record number: ship 57 gets its row's prefix followed by 57.
  s.Name.Set(std::string(kRoster[static_cast<std::size_t>(row - 1)].shipPrefix) +
             std::to_string(number));
  s.Sector = static_cast<std::int16_t>(home);
  s.Owner = host::CorpOwnerCode(corp);
}

void CreateTraders(InstallContext& in, std::int32_t corp, std::int32_t home) {
  host::HostFiles& files = in.Files();
  host::UserRecord user{};
  host::ShipRecord ship{};
  for (int n = 1; n <= in.EmpireTraders(); ++n) {
    // Both numbers are found before either record is filled, because the trader's record must name
    // its ship.
    const std::int32_t u = Found(in, files.FindFreeTrader(), "user");
    const std::int32_t s = Found(in, files.FindFreeShip(), "ship");
    const RosterRow& row = kRoster[static_cast<std::size_t>(n - 1)];
    in.Status("{green}\xAF Creating User {lightgreen}{}", row.commander);
    files.ReadUser(u, user);
    FillEmpireTrader(user, n, corp, home, s, files.Config(), in.ctx.random);
    files.ReadShip(s, ship);
    // The date follows the game's calendar, the time comes from the context's clock.
    FillEmpireShip(ship, n, s, corp, home, in.Settings(),
                   host::DateStamp(files.Config().Today) + " " + host::TimeStamp(in.ctx.clock));
    in.Status(
        "{green}  \xAF Creating {lightgreen}{}{green}'s Current Ship, {lightgreen}{}{green}...",
        user.Name.Get(), ship.Name.Get());
    files.WriteUser(u, user);
    files.WriteShip(s, ship);
  }
  in.Status("");
}

// The buffer p is overwritten on each call, so the caller must write one planet before asking for
// the next.
std::int32_t CreateHomePlanet(InstallContext& in, std::string_view name, std::int32_t corp,
                              std::int32_t home, host::PlanetRecord& p) {
  host::HostFiles& files = in.Files();
  const auto& settings = in.Settings();
  in.Status(
      "{green}\xAF Creating Home Planet {lightgreen}{}{green} in sector {lightgreen}{}{green}...",
      name, home);
  const std::int32_t n = Found(in, files.FindFreePlanet(), "planet");
  files.ReadPlanet(n, p);
  // A draw of 0 to 6, matching the rows of the citadel tables, so the days lookup below finds its
  // row.
  const auto type = static_cast<std::uint8_t>(in.ctx.random(7));
  // The stored level runs 0 to 7; a larger hand-written value is the highest level.
  const std::uint8_t level =
      std::min<std::uint8_t>(settings.InitialPlanetCitadel, host::kMaxCitadelLevel);
  // The one colonist setting fills all three groups: 1000 puts 3000 on the planet. A citadel
  // setting of 9 is held at 7, for which the days left are 0.
  empire::FoundPlanet(
      p, platform::UpcaseText(name), files.Config().Today, type,
      static_cast<double>(settings.InitialCitadelCredits),
      {.oreColonists = settings.InitialPlanetColonists,
       .orgColonists = settings.InitialPlanetColonists,
       .equipColonists = settings.InitialPlanetColonists,
       .fuelOre = settings.InitialPlanetFuelOre,
       .organics = settings.InitialPlanetOrganics,
       .equipment = settings.InitialPlanetEquipment,
       .fighters = settings.InitialPlanetFighters,
       .qCannonAtmosphere = 100,
       .citadelLevel = level,
       .citadelDaysLeft = InitialCitadelDays(type, level),
       // A signed 16-bit field: a larger level is held at its largest, never wrapped negative.
       .shields = static_cast<std::int16_t>(std::clamp<std::int32_t>(
           settings.InitialPlanetShieldLevel, 0, std::numeric_limits<std::int16_t>::max())),
       .u138 = 50,
       .interdictor = 1});
  p.CreatorName.Set(kCouncilName);
  p.Sector = static_cast<std::int16_t>(home);
  p.Owner = host::CorpOwnerCode(corp);
  return n;
}

// The order matters: the territory and neutral zone passes come first, then the home sector
// replaces whatever they gave it, and last the neighbours are topped up from the counts already
// written.
void SetUpDefences(InstallContext& in, std::int32_t corp, std::int32_t home) {
  host::HostFiles& files = in.Files();
  const auto& st = in.Settings();
  const std::int32_t sectors = static_cast<std::int32_t>(files.Config().Sectors);
  host::SectorRecord sector{};

  in.Status("{green}\xAF Setting up default {lightgreen}{}{green} defenses...", kEmpireName);
  for (std::int32_t s = 1; s <= sectors; ++s) {
    in.Slice();
    files.ReadSector(s, sector);
    // Sectors are picked by the exact nebula name, so the territory must carry its names in the
    // files before this runs.
    if (sector.Nebula.Get() != kEmpireName) continue;
    Deploy(sector, corp, st.InitialTerritorialFighters, st.InitialTerritorialArmids,
           st.InitialTerritorialLimpets);
    files.WriteSector(s, sector);
  }

  in.Status("{green}\xAF Setting up default {lightgreen}{}{green} defenses...", kNeutralZoneName);
  for (std::int32_t s = 1; s <= sectors; ++s) {
    in.Slice();
    files.ReadSector(s, sector);
    if (sector.Nebula.Get() != kNeutralZoneName) continue;
    Deploy(sector, corp, st.InitialNeutralZoneFighters, st.InitialNeutralZoneArmids,
           st.InitialNeutralZoneLimpets);
    files.WriteSector(s, sector);
  }

  in.Status("{green}\xAF Setting up default Home Sector Defenses...");
  files.ReadSector(home, sector);
  Deploy(sector, corp, st.InitialHomeSectorFighters, st.InitialHomeSectorArmids,
         st.InitialHomeSectorLimpets);
  files.WriteSector(home, sector);

  in.Status("{green}\xAF Beefing Up Defenses in Warps leading into Home Sector...");
  const auto warps = sector.Warps;
  host::SectorRecord target{};
  for (std::int16_t t : warps) {
    // The first zero ends the list: warps 5, 9, 0, 0 give two targets.
    if (t == 0) break;
    if (t < 1 || t > sectors) continue;  // a damaged warp leads nowhere
    files.ReadSector(t, target);
    // Adds to the fighters already there: with a territorial setting of 1000, a territory sector
    // goes from 1000 to 1500. The sum is taken in 64 bits so that it cannot overflow before the
    // clamp.
    const std::int64_t fighters =
        static_cast<std::int64_t>(target.Fighters) + st.InitialTerritorialFighters / 2;
    // Mines are set to the home sector's counts, not added, and the sector passes to the
    // corporation even when it lies outside the named territory.
    Deploy(target, corp,
           static_cast<std::int32_t>(
               std::clamp<std::int64_t>(fighters, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max())),
           st.InitialHomeSectorArmids, st.InitialHomeSectorLimpets);
    files.WriteSector(t, target);
  }
}

}  // namespace install
