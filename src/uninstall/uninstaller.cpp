#include "uninstall/uninstaller.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dailyrun/notices.h"
#include "empire/backup.h"
#include "foundation/colours.h"
#include "foundation/state_file.h"
#include "foundation/text.h"
#include "host/host_files.h"
#include "host/records.h"
#include "navigation/space_lanes.h"
#include "navigation/warp_map.h"
#include "platform/country.h"
#include "platform/dos_files.h"

namespace uninstall {

using foundation::LightRed;
using foundation::Red;

const foundation::ProgramHelp kUninstallerHelp = {
    "graxunin",
    "removes THE GRAXIANS from the TradeWars 2002 universe named by PathToTW in GRAXIANS.INI",
    "Run it in the directory that holds GRAXIANS.INI, GRAXIANS.DAT and GRAXIANS.UI, while\n"
    "the game is down. It asks nothing.\n"
    "Exit codes: 0 removed; 1 no game configuration or no GRAXIANS.DAT; 98 the backup\n"
    "into GRAXBACK could not be made; 2 to 11 a host file failed.\n",
    "[NAME:VALUE]... | @FILE",
    true,
};

namespace {

std::string Num(std::int32_t n) {
  return std::to_string(n);
}
std::string Name(std::string_view text) {
  return foundation::TrimRight(text);
}
std::int16_t Owner(std::int32_t corp) {
  return static_cast<std::int16_t>(-10 - corp);
}

constexpr std::string_view kEmpireNebula = "Graxian Empire";
constexpr std::string_view kNeutralZoneNebula = "Graxian Neutral Zone";

// An owner code no 16-bit owner field can hold.
constexpr std::int32_t kNoOwner = INT32_MIN;

// The owner code of corporation `corp`, or kNoOwner when the number names no corporation: a
// damaged GRAXIANS.DAT must not turn the code into nobody's (0) or a trader's and have the
// removal take their planets and forces.
std::int32_t CorpOwner(std::int32_t corp) {
  return corp >= 1 && corp <= host::kCorpRecords ? std::int32_t{Owner(corp)} : kNoOwner;
}

void Status(foundation::EngineContext& ctx, const std::string& text) {
  ctx.console.WriteStatus(text, true, true);
}

bool Contains(std::string_view text, std::string_view word) {
  return platform::UpcaseText(text).find(word) != std::string::npos;
}

// The corporation records 1 to 50 whose name holds the council's name, read only.
std::vector<std::int32_t> CouncilCorps(foundation::EngineContext& ctx) {
  std::vector<std::int32_t> found;
  host::CorpRecord corp{};
  for (std::int32_t n = 1; n <= host::kCorpRecords; ++n) {
    ctx.ReleaseTimeSlice();
    ctx.Files().ReadCorp(n, corp);
    if (Contains(corp.Name.Get(), kCouncilName)) found.push_back(n);
  }
  return found;
}

}  // namespace

bool IsEmpireTrader(std::string_view loginName, int traderCorp, int corp) {
  const std::string login = platform::UpcaseText(loginName);
  if (login.find(kEmpireLoginText) == std::string::npos) return false;
  const bool installerForm = login.size() == kEmpireLoginText.size() + 1 &&
                             login.compare(0, kEmpireLoginText.size(), kEmpireLoginText) == 0 &&
                             login.back() >= '0' && login.back() <= '9';
  return installerForm || (corp != 0 && traderCorp == corp);
}

void RemoveEmpire(foundation::EngineContext& ctx, bool restore,
                  foundation::UninstallReader& reader) {
  host::HostFiles& files = ctx.Files();
  const auto& config = files.Config();
  // The corporation of the state file, checked against the records that carry the council's
  // name: a GRAXIANS.DAT that is damaged, or older or newer than the universe (a restored
  // backup), must not have steps 1 and 2 take the planets and Limpets of a players'
  // corporation. The council's own record, where there is one, decides.
  std::int32_t stateCorp = ctx.empire.Corp;
  const std::vector<std::int32_t> council = CouncilCorps(ctx);
  const bool valid = CorpOwner(stateCorp) != kNoOwner;
  if (!council.empty() &&
      (!valid || std::find(council.begin(), council.end(), stateCorp) == council.end())) {
    Status(ctx, Red() + "\xAF " + LightRed() + std::string(foundation::kStateFileName) + Red() +
                    " names corporation " + LightRed() + Num(stateCorp) + Red() + ", " +
                    LightRed() + std::string(kCouncilName) + Red() + " is corporation " +
                    LightRed() + Num(council.back()) + Red() + "...");
    stateCorp = council.back();
  } else if (!valid) {
    Status(ctx, Red() + "\xAF " + LightRed() + std::string(foundation::kStateFileName) + Red() +
                    " names no corporation (" + LightRed() + Num(stateCorp) + Red() +
                    "), the empire is found by its names only...");
    stateCorp = 0;
  }
  const std::int32_t stateOwner = CorpOwner(stateCorp);

  // 1. Limpets on other traders' ships.
  Status(ctx, LightRed() + "\xAF Removing Limpets from Trader Ships...");
  host::ShipRecord ship{};
  for (std::int32_t n = 1; n <= config.Ships; ++n) {
    ctx.ReleaseTimeSlice();
    files.ReadShip(n, ship);
    if (ship.InUse == 1 && ship.LimpetOwner == stateOwner) {
      Status(ctx, Red() + "  \xAF Removing Limpet from ship: " + Name(ship.Name.Get()));
      ship.LimpetOwner = 0;
      files.WriteShip(n, ship);
    }
  }

  // 2. The empire's planets: created by the council or owned by the empire.
  Status(ctx, LightRed() + "\xAF Deleting/Unclaiming Planets...");
  host::PlanetRecord planet{};
  for (std::int32_t n = 1; n <= config.Planets; ++n) {
    ctx.ReleaseTimeSlice();
    files.ReadPlanet(n, planet);
    if (planet.InUse == 1 &&
        (planet.CreatorName.Get() == kCouncilName || planet.Owner == stateOwner)) {
      Status(ctx, Red() + "  \xAF Deleting Planet: " + Name(planet.Name.Get()));
      files.DeletePlanet(n, planet);
    }
  }

  // 3. The corporation, found by its name. Record 0 is not a corporation (the host numbers
  // them 1 to 50) and is left alone.
  Status(ctx, LightRed() + "\xAF Deleting Corporation...");
  std::int32_t corp = stateCorp;
  host::CorpRecord corpRecord{};
  for (std::int32_t n = 1; n <= host::kCorpRecords; ++n) {
    ctx.ReleaseTimeSlice();
    files.ReadCorp(n, corpRecord);
    if (Contains(corpRecord.Name.Get(), kCouncilName)) {
      Status(ctx, Red() + "  \xAF Deleting Corp: " + Name(corpRecord.Name.Get()));
      files.DeleteCorp(n, corpRecord);
      corp = n;
    }
  }
  const std::int32_t owner = CorpOwner(corp);

  // 4. The empire's traders with their ships and messages.
  Status(ctx, LightRed() + "\xAF Deleting Players & Ships...");
  host::UserRecord user{};
  dailyrun::Notices notices(files, ctx.console, ctx.clock);
  notices.SetTimeSlice([&ctx] { ctx.ReleaseTimeSlice(); });
  for (std::int32_t i = 1; i <= config.Users; ++i) {
    ctx.ReleaseTimeSlice();
    files.ReadUser(i, user);
    if (!IsEmpireTrader(user.LoginName.Get(), user.Corp, corp)) continue;
    for (std::int32_t n = 1; n <= config.Ships; ++n) {
      ctx.ReleaseTimeSlice();
      files.ReadShip(n, ship);
      if ((ship.Owner == i || ship.Owner == owner) && ship.InUse == 1) {
        Status(ctx, Red() + "  \xAF Deleting Ship: " + Name(ship.Name.Get()));
        files.DeleteShip(n, ship);
      }
    }
    const std::string name = Name(user.Name.Get());
    Status(ctx, Red() + "  \xAF Deleting Player: " + name + "'s Messages");
    notices.DeleteMessagesTo(i);
    Status(ctx, Red() + "  \xAF Deleting Player: " + name);
    files.DeleteTrader(i, user);
  }

  // 5. Deployed fighters and mines.
  Status(ctx, LightRed() + "\xAF Deleting Deployed Fighters and Mines...");
  host::SectorRecord sector{};
  for (std::int32_t s = 1; s <= static_cast<std::int32_t>(config.Sectors); ++s) {
    ctx.ReleaseTimeSlice();
    files.ReadSector(s, sector);
    bool changed = false;
    if (sector.FighterOwner == owner) {
      Status(ctx, Red() + "  \xAF Deleting " + LightRed() + Num(sector.Fighters) + Red() +
                      " deployed fighters in sector " + LightRed() + Num(s));
      sector.Fighters = 0;
      sector.FighterOwner = 0;
      changed = true;
    }
    if (sector.MineOwner == owner) {
      Status(ctx, Red() + "  \xAF Deleting " + LightRed() + Num(sector.ArmidMines) + Red() +
                      " deployed Armid Mines in sector " + LightRed() + Num(s));
      sector.ArmidMines = 0;
      Status(ctx, Red() + "  \xAF Deleting " + LightRed() + Num(sector.LimpetMines) + Red() +
                      " deployed Limpet Mines in sector " + LightRed() + Num(s));
      sector.LimpetMines = 0;
      sector.MineOwner = 0;
      changed = true;
    }
    if (changed) files.WriteSector(s, sector);
  }

  // 6. The old nebula names.
  if (restore) {
    Status(ctx, LightRed() + "\xAF Restoring Sector Information...");
    foundation::UninstallEntry entry;
    while (reader.Next(entry)) {
      ctx.ReleaseTimeSlice();
      std::string name = entry.nebula.empty() ? std::string(kUnexploredSpace) : entry.nebula;
      // The file is text anyone can edit: a line that names no sector of this universe is
      // passed over rather than written outside it.
      if (entry.sector < 1 || entry.sector > static_cast<std::int32_t>(config.Sectors)) {
        Status(ctx, Red() + "  \xAF Skipping Sector " + LightRed() + Num(entry.sector) + Red() +
                        ", not a sector of this universe...");
        continue;
      }
      // Only a sector that still carries one of the empire's names is given its old one back:
      // a damaged line must not rename a player's sector and take his fighters, and a sector
      // the territory took over from the neutral zone has a later line that holds the neutral
      // zone's name, which must not undo the restoration by its first line.
      files.ReadSector(entry.sector, sector);
      const std::string current = sector.Nebula.Get();
      if (current != kEmpireNebula && current != kNeutralZoneNebula) {
        Status(ctx, Red() + "  \xAF Skipping Sector " + LightRed() + Num(entry.sector) + Red() +
                        ", not a sector of the " + std::string(kEmpireNebula) + "...");
        continue;
      }
      Status(ctx, Red() + "  \xAF Restoring Sector " + LightRed() + Num(entry.sector) + Red() +
                      " in Nebulae " + LightRed() + foundation::TrimLeft(name));
      if (!name.empty() && name.front() == '*') name.clear();
      sector.Nebula.Set(name);
      sector.Beacon.Clear();
      sector.Fighters = 0;
      sector.FighterOwner = 0;
      sector.FighterMode = 0;
      sector.U116 = 0;
      sector.U118 = 0;
      sector.U120 = 0;
      sector.ArmidMines = 0;
      sector.LimpetMines = 0;
      sector.MineOwner = 0;
      files.WriteSector(entry.sector, sector);
    }
  }

  // 7. GRAXIANS.UI goes, and the journal says so.
  reader.Close();
  foundation::DeleteUninstallFile(ctx.workDir);
  files.AppendJournal(dailyrun::HostColour(9, 0) + std::string(kCouncilName) +
                      dailyrun::HostColour(1, 0) + " has been removed from this universe...");
}

void UninstallerBody(foundation::EngineContext& ctx) {
  ctx.empire = foundation::ReadEmpireState(ctx.workDir, ctx.console);
  empire::BackUpBeforeWriting(ctx, kUninstallerHelp.name);
  ctx.Files().OpenAll();
  ctx.console.ConfineFromCursor(23);

  const std::string ui(foundation::kUninstallFileName);
  foundation::UninstallReader reader;
  if (foundation::UninstallFileExists(ctx.workDir)) {
    if (reader.Open(ctx.workDir) != 0) {
      Status(ctx,
             Red() + "\xAF Error Opening Uninstall data file " + LightRed() + ui + Red() + ".");
      Status(ctx, Red() + "\xAF Sector Nebulaes will not be restored.");
      RemoveEmpire(ctx, false, reader);
    } else {
      RemoveEmpire(ctx, true, reader);
    }
  } else {
    Status(ctx, LightRed() + ui + Red() + " not found, Sector Nebulaes will not be restored.");
    RemoveEmpire(ctx, false, reader);
  }

  ctx.Files().CloseAll();
  for (std::string_view file : {navigation::kFedSpaceFile, navigation::kMaxHopsFile,
                                navigation::kSpecialPortFile, foundation::kStateFileName}) {
    platform::DeleteDosFile(ctx.workDir, file);
  }
  Status(ctx, Red() + "\xAF " + LightRed() + std::string(kCouncilName) + Red() +
                  " has been removed from this universe...");
}

foundation::EngineProgram UninstallerProgram() {
  foundation::EngineProgram program;
  program.name = kUninstallerHelp.name;
  program.subtitle = true;
  program.readParameters = true;
  return program;
}

int RunUninstaller(foundation::EngineContext& ctx) {
  auto navigator = std::make_shared<navigation::Navigator>();
  foundation::EngineProgram program = UninstallerProgram();
  program.startup = navigation::WarpMapStartup(navigator);
  return foundation::RunEngineFrame(program, ctx, UninstallerBody);
}

}  // namespace uninstall
