#pragma once
// What the installer's steps share: the engine program's context, the warp map, the space
// lanes, and GRAXIANS.UI while the territory is converted.
#include <cstdint>
#include <string_view>

#include "base/markup.h"
#include "empire/course_report.h"
#include "empire/names.h"
#include "empire/uninstall_file.h"
#include "foundation/frame.h"
#include "navigation/space_lanes.h"
#include "navigation/warp_map.h"

namespace install {

using empire::kCouncilName;
using empire::kEmpireBeacon;
using empire::kEmpireName;
using empire::kHomeBeacon;
using empire::kMaxEmpireTraders;
using empire::kModuleName;
using empire::kNeutralZoneBeacon;
using empire::kNeutralZoneName;

struct InstallContext {
  explicit InstallContext(foundation::EngineContext& engine)
      : ctx(engine), navigator(empire::MakeNavigator(engine.console)) {}

  foundation::EngineContext& ctx;
  navigation::Navigator navigator;
  navigation::SpaceLanes lanes;
  empire::UninstallWriter uninstall;  // closed when it could not be created
  platform::TextFile stateFile;       // the new GRAXIANS.DAT while the installation writes it

  host::HostFiles& Files() { return ctx.Files(); }
  foundation::Console& Console() { return ctx.console; }
  const foundation::ModuleSettings& Settings() const { return ctx.settings; }
  // A status line in colour markup on the screen and in the log.
  template <class... Args>
  void Status(base::Markup<Args...> format, const Args&... args) {
    ctx.console.Status(format, args...);
  }
  void Slice() { ctx.ReleaseTimeSlice(); }
  // A refusal before anything was installed: the GRAXIANS.UI and GRAXIANS.DAT this run
  // created (still open and empty) are removed again, so they do not block the next attempt.
  void RemoveModuleFiles();
  // The number of empire traders: AllowAllToPlay, at most the roster's six rows.
  int EmpireTraders() const;
};

}  // namespace install
