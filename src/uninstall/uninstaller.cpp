#include "uninstall/uninstaller.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/io_report.h"
#include "base/text.h"
#include "empire/backup.h"
#include "empire/names.h"
#include "empire/notices.h"
#include "foundation/exit_codes.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "navigation/space_lanes.h"
#include "platform/country.h"
#include "platform/dos_files.h"
#include "platform/exit.h"

namespace uninstall {

using empire::kCouncilName;
using empire::kEmpireLoginText;
using empire::kEmpireName;
using empire::kModuleName;
using empire::kNeutralZoneName;

const foundation::ProgramHelp kUninstallerHelp = {
    "graxunin",
    "removes THE GRAXIANS from the TradeWars 2002 universe named by PathToTW in GRAXIANS.INI",
    "Run it in the directory that holds GRAXIANS.INI, GRAXIANS.DAT and GRAXIANS.UI,\n"
    "while the game is down. It asks nothing.\n"
    "Without GRAXIANS.DAT but with GRAXIANS.UI (an installation cut short) it removes\n"
    "what the game's files hold of the empire, found by its names.\n",
    "[NAME:VALUE]... | @FILE",
    true,
};

namespace {

std::string Name(std::string_view text) {
  return base::TrimRight(text);
}

// The owner code of corporation `corp`, or kNoOwner when the number names no corporation: a
// damaged GRAXIANS.DAT must not turn the code into nobody's (0) or a trader's and have the
// removal take their planets and forces.
std::int32_t CorpOwner(std::int32_t corp) {
  return corp >= 1 && corp <= host::kCorpRecords ? std::int32_t{host::CorpOwnerCode(corp)}
                                                 : kNoOwner;
}

bool Contains(std::string_view text, std::string_view word) {
  return platform::UpcaseText(text).find(word) != std::string::npos;
}

// The corporation records 1 to 50 whose name holds the council's name, read only.
std::vector<std::int32_t> CouncilCorps(UninstallContext& un) {
  std::vector<std::int32_t> found;
  host::CorpRecord corp{};
  for (std::int32_t n = 1; n <= host::kCorpRecords; ++n) {
    un.Slice();
    un.Files().ReadCorp(n, corp);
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

void RemoveEmpire(UninstallContext& un) {
  CheckStateCorporation(un);
  RemoveLimpets(un);
  DeletePlanets(un);
  DeleteCorporation(un);
  DeleteTradersAndShips(un);
  DeleteDeployedForces(un);
  if (un.restore) RestoreSectors(un);
  FinishRemoval(un);
}

// A GRAXIANS.DAT that is damaged, or older or newer than the universe (a restored backup),
// must not have steps 1 and 2 take the planets and Limpets of a players' corporation: the
// council's own record, where there is one, decides.
void CheckStateCorporation(UninstallContext& un) {
  std::int32_t stateCorp = un.empire.Corp;
  const std::vector<std::int32_t> council = CouncilCorps(un);
  const bool valid = CorpOwner(stateCorp) != kNoOwner;
  if (un.recovering) {
    // No GRAXIANS.DAT to name one: the council's record is all there is.
    if (council.empty()) {
      un.Status(
          "{red}\xAF No corporation is {lightred}{}{red}, the empire is found by its names "
          "only...",
          kCouncilName);
    } else {
      un.Status("{red}\xAF {lightred}{}{red} is corporation {lightred}{}{red}...", kCouncilName,
                council.back());
    }
    stateCorp = council.empty() ? 0 : council.back();
  } else if (!council.empty() &&
             (!valid || std::find(council.begin(), council.end(), stateCorp) == council.end())) {
    un.Status(
        "{red}\xAF {lightred}{}{red} names corporation {lightred}{}{red}, {lightred}{}{red} is "
        "corporation {lightred}{}{red}...",
        empire::kStateFileName, stateCorp, kCouncilName, council.back());
    stateCorp = council.back();
  } else if (!valid) {
    un.Status(
        "{red}\xAF {lightred}{}{red} names no corporation ({lightred}{}{red}), the empire is "
        "found by its names only...",
        empire::kStateFileName, stateCorp);
    stateCorp = 0;
  }
  un.stateCorp = stateCorp;
  un.stateOwner = CorpOwner(stateCorp);
  un.corp = stateCorp;
  un.owner = un.stateOwner;
}

// 1. Limpets on other traders' ships.
void RemoveLimpets(UninstallContext& un) {
  un.Status("{lightred}\xAF Removing Limpets from Trader Ships...");
  host::ShipRecord& ship = un.ship;
  host::ShipRecord peek{};
  for (std::int32_t n = 1; n <= un.Config().Ships; ++n) {
    un.Slice();
    un.Files().ReadFields<&host::ShipRecord::InUse, &host::ShipRecord::LimpetOwner>(n, peek);
    if (peek.InUse == 1 && peek.LimpetOwner == un.stateOwner) {
      un.Files().ReadShip(n, ship);
      un.Status("{red}  \xAF Removing Limpet from ship: {}", Name(ship.Name.Get()));
      ship.LimpetOwner = 0;
      un.Files().WriteShip(n, ship);
    }
  }
}

// 2. The empire's planets: created by the council or owned by the empire.
void DeletePlanets(UninstallContext& un) {
  un.Status("{lightred}\xAF Deleting/Unclaiming Planets...");
  host::PlanetRecord& planet = un.planet;
  host::PlanetRecord peek{};
  for (std::int32_t n = 1; n <= un.Config().Planets; ++n) {
    un.Slice();
    un.Files()
        .ReadFields<&host::PlanetRecord::InUse, &host::PlanetRecord::Owner,
                    &host::PlanetRecord::CreatorName>(n, peek);
    if (peek.InUse == 1 &&
        (peek.CreatorName.Get() == kCouncilName || peek.Owner == un.stateOwner)) {
      un.Files().ReadPlanet(n, planet);
      un.Status("{red}  \xAF Deleting Planet: {}", Name(planet.Name.Get()));
      un.Files().DeletePlanet(n, planet);
    }
  }
}

// 3. The corporation, found by its name. Record 0 is not a corporation (the host numbers them
// 1 to 50) and is left alone.
void DeleteCorporation(UninstallContext& un) {
  un.Status("{lightred}\xAF Deleting Corporation...");
  host::CorpRecord& corp = un.corpRecord;
  for (std::int32_t n = 1; n <= host::kCorpRecords; ++n) {
    un.Slice();
    un.Files().ReadCorp(n, corp);
    if (Contains(corp.Name.Get(), kCouncilName)) {
      un.Status("{red}  \xAF Deleting Corp: {}", Name(corp.Name.Get()));
      un.Files().DeleteCorp(n, corp);
      un.corp = n;
    }
  }
  un.owner = CorpOwner(un.corp);
}

// 4. The empire's traders with their ships and messages.
void DeleteTradersAndShips(UninstallContext& un) {
  un.Status("{lightred}\xAF Deleting Players & Ships...");
  host::HostFiles& files = un.Files();
  host::UserRecord& user = un.user;
  host::ShipRecord& ship = un.ship;
  empire::Notices notices(files, un.ctx.console, un.ctx.clock);
  notices.SetTimeSlice([&un] { un.Slice(); });
  host::UserRecord trader{};
  host::ShipRecord peek{};
  for (std::int32_t i = 1; i <= un.Config().Users; ++i) {
    un.Slice();
    files.ReadFields<&host::UserRecord::LoginName, &host::UserRecord::Corp>(i, trader);
    if (!IsEmpireTrader(trader.LoginName.Get(), trader.Corp, un.corp)) continue;
    files.ReadUser(i, user);
    for (std::int32_t n = 1; n <= un.Config().Ships; ++n) {
      un.Slice();
      files.ReadFields<&host::ShipRecord::Owner, &host::ShipRecord::InUse>(n, peek);
      if ((peek.Owner == i || peek.Owner == un.owner) && peek.InUse == 1) {
        files.ReadShip(n, ship);
        un.Status("{red}  \xAF Deleting Ship: {}", Name(ship.Name.Get()));
        files.DeleteShip(n, ship);
      }
    }
    const std::string name = Name(user.Name.Get());
    un.Status("{red}  \xAF Deleting Player: {}'s Messages", name);
    notices.DeleteMessagesTo(i);
    un.Status("{red}  \xAF Deleting Player: {}", name);
    files.DeleteTrader(i, user);
  }
}

// 5. Deployed fighters and mines.
void DeleteDeployedForces(UninstallContext& un) {
  un.Status("{lightred}\xAF Deleting Deployed Fighters and Mines...");
  host::SectorRecord& sector = un.sector;
  for (std::int32_t s = 1; s <= static_cast<std::int32_t>(un.Config().Sectors); ++s) {
    un.Slice();
    un.Files().ReadSector(s, sector);
    bool changed = false;
    if (sector.FighterOwner == un.owner) {
      un.Status("{red}  \xAF Deleting {lightred}{}{red} deployed fighters in sector {lightred}{}",
                sector.Fighters, s);
      sector.Fighters = 0;
      sector.FighterOwner = 0;
      changed = true;
    }
    if (sector.MineOwner == un.owner) {
      un.Status(
          "{red}  \xAF Deleting {lightred}{}{red} deployed Armid Mines in sector {lightred}{}",
          sector.ArmidMines, s);
      sector.ArmidMines = 0;
      un.Status(
          "{red}  \xAF Deleting {lightred}{}{red} deployed Limpet Mines in sector {lightred}{}",
          sector.LimpetMines, s);
      sector.LimpetMines = 0;
      sector.MineOwner = 0;
      changed = true;
    }
    if (changed) un.Files().WriteSector(s, sector);
  }
}

// 6. The old nebula names.
void RestoreSectors(UninstallContext& un) {
  un.Status("{lightred}\xAF Restoring Sector Information...");
  host::SectorRecord& sector = un.sector;
  const std::int32_t sectors = static_cast<std::int32_t>(un.Config().Sectors);
  empire::UninstallEntry entry;
  while (un.reader.Next(entry)) {
    un.Slice();
    std::string name = entry.nebula.empty() ? std::string(kUnexploredSpace) : entry.nebula;
    // The file is text anyone can edit: a line that names no sector of this universe is passed
    // over rather than written outside it.
    if (entry.sector < 1 || entry.sector > sectors) {
      un.Status("{red}  \xAF Skipping Sector {lightred}{}{red}, not a sector of this universe...",
                entry.sector);
      continue;
    }
    // Only a sector that still carries one of the empire's names is given its old one back: a
    // damaged line must not rename a player's sector and take his fighters, and a sector the
    // territory took over from the neutral zone has a later line that holds the neutral
    // zone's name, which must not undo the restoration by its first line.
    un.Files().ReadSector(entry.sector, sector);
    const std::string current = sector.Nebula.Get();
    if (current != kEmpireName && current != kNeutralZoneName) {
      un.Status("{red}  \xAF Skipping Sector {lightred}{}{red}, not a sector of the {}...",
                entry.sector, kEmpireName);
      continue;
    }
    un.Status("{red}  \xAF Restoring Sector {lightred}{}{red} in Nebulae {lightred}{}",
              entry.sector, base::TrimLeft(name));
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
    un.Files().WriteSector(entry.sector, sector);
  }
}

namespace {

// A module file of the empire goes; one that is there and stays is reported, and the run will
// not end as a success. A missing file is passed over.
void DeleteModuleFile(UninstallContext& un, std::string_view file) {
  const int error = platform::DeleteDosFile(un.ctx.workDir, file);
  if (error == 0 || error == platform::kFileNotFound) return;
  un.ctx.console.Write(base::IoErrorReport(error, "deleting " + std::string(file)));
  un.undeleted.emplace_back(file);
}

}  // namespace

// 7. GRAXIANS.UI goes, whether or not step 6 ran, and the journal says so.
void FinishRemoval(UninstallContext& un) {
  un.reader.Close();
  DeleteModuleFile(un, empire::kUninstallFileName);
  un.Files().AppendJournal(empire::HostColour(9, 0) + std::string(kCouncilName) +
                           empire::HostColour(1, 0) + " has been removed from this universe...");
}

void UninstallerBody(UninstallContext& un) {
  foundation::EngineContext& ctx = un.ctx;
  // An installation cut short before GRAXIANS.DAT was complete left GRAXIANS.UI: what it wrote
  // is found by the empire's names, and its sectors by the uninstall file.
  un.recovering = !platform::DosFileExists(ctx.workDir, empire::kStateFileName) &&
                  empire::UninstallFileExists(ctx.workDir);
  if (un.recovering) {
    un.Status(
        "{red}\xAF {lightred}{}{red} not found, but {lightred}{}{red} is: an installation was "
        "cut short.",
        empire::kStateFileName, empire::kUninstallFileName);
    un.Status("{red}\xAF Removing what the game's files hold of {lightred}{}{red}...", kModuleName);
  } else {
    un.empire = empire::ReadEmpireState(ctx.workDir, ctx.console);
  }
  ctx.Files().OpenAll();
  empire::BackUpBeforeWriting(ctx, kUninstallerHelp.name);
  ctx.console.ConfineFromCursor(23);

  if (empire::UninstallFileExists(ctx.workDir)) {
    if (un.reader.Open(ctx.workDir) != 0) {
      un.Status("{red}\xAF Error Opening Uninstall data file {lightred}{}{red}.",
                empire::kUninstallFileName);
      un.Status("{red}\xAF Sector Nebulaes will not be restored.");
    } else {
      un.restore = true;
    }
  } else {
    un.Status("{lightred}{}{red} not found, Sector Nebulaes will not be restored.",
              empire::kUninstallFileName);
  }
  RemoveEmpire(un);

  ctx.Files().CloseAll();
  for (std::string_view file : {navigation::kFedSpaceFile, navigation::kMaxHopsFile,
                                navigation::kSpecialPortFile, empire::kStateFileName}) {
    DeleteModuleFile(un, file);
    // What a run that was cut short left of a new file.
    DeleteModuleFile(un, std::string(file) + std::string(platform::kNewFileSuffix));
  }
  platform::SyncDirectory(
      platform::ResolveDosPath(ctx.workDir, empire::kStateFileName).path.parent_path());
  if (!un.undeleted.empty()) {
    std::string files;
    for (const std::string& f : un.undeleted) files += (files.empty() ? "" : ", ") + f;
    un.Status(
        "{red}\xAF {lightred}{}{red} has been removed from the game's files, but "
        "{lightred}{}{red} could not be deleted.",
        kCouncilName, files);
    un.Status("{red}  Delete it by hand before {lightred}graxinst{red} runs again.");
    platform::EndProgram(foundation::kUnableToContinueExit);
  }
  un.Status("{red}\xAF {lightred}{}{red} has been removed from this universe...", kCouncilName);
}

foundation::EngineProgram UninstallerProgram() {
  foundation::EngineProgram program;
  program.name = kUninstallerHelp.name;
  program.subtitle = true;
  program.readParameters = true;
  return program;
}

int RunUninstaller(foundation::EngineContext& ctx) {
  return foundation::RunEngineFrame(UninstallerProgram(), ctx, [](foundation::EngineContext& c) {
    UninstallContext un(c);
    UninstallerBody(un);
  });
}

}  // namespace uninstall
