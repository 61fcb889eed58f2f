#pragma once
// The navigation reports over a universe on disk: TWCFIG.DAT and TWSECT.DAT in "tw" below a
// fresh working directory, a console on the virtual screen with its log in the working
// directory, and the program's settings and navigator.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/settings.h"
#include "host/host_files.h"
#include "navigation/warp_map.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/exit.h"
#include "platform/output.h"
#include "support/temp_dir.h"
#include "support/universe.h"

namespace navtest {

// The exit code the call ends the program with, or -1 when it returns.
inline int ExitCodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::ProgramExit& e) {
    return e.code;
  }
  return -1;
}

// The screen's rows with their trailing blanks removed, one per line.
inline std::string ScreenText(const foundation::Console& console) {
  std::string all;
  for (int row = 1; row <= 25; ++row) {
    std::string r = console.Screen().RowText(row);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    all += r + "\n";
  }
  return all;
}

class NavigationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::ClearIoFaults();
    console_.CloseLog();
  }

  // Sectors 1..warps.size()-1 (entry 0 unused) and the special ports; `sectors` overrides
  // the count in the configuration.
  void PutUniverse(const std::vector<navigation::WarpSlots>& warps,
                   std::array<std::int16_t, 3> ports, int sectors = 0) {
    fixture::Universe u(static_cast<int>(warps.size()) - 1, 0, 0, 0);
    for (std::size_t s = 1; s < warps.size(); ++s) u.sectors[s].Warps = warps[s];
    u.config.SpecialPortSectors = ports;
    if (sectors > 0) u.config.Sectors = static_cast<std::uint16_t>(sectors);
    std::filesystem::create_directories(work_ / "tw");
    u.Write(work_ / "tw");
  }

  // The configuration read and the sector file open.
  host::HostFiles& Files() {
    if (!files_) {
      files_ = std::make_unique<host::HostFiles>(work_, "tw", stdout_, clock_);
      EXPECT_TRUE(files_->ReadConfig());
      files_->OpenSectors();
    }
    return *files_;
  }

  void OpenLog() {
    ASSERT_TRUE(console_.OpenLog(work_ / "GRAXIANS.LOG", true, "12/22/26", "01:00:00 AM"));
  }
  std::string Log() { return dir_.Read("GRAXIANS.LOG"); }
  std::string File(const char* name) { return dir_.Read(name); }

  using Path = std::filesystem::path;
  fixture::TempDir dir_;
  const Path& work_ = dir_.Path();
  platform::StringOutput stdout_;
  platform::FixedClock clock_{platform::DateTime{2026, 12, 22, 1, 0, 0, 0}};
  platform::StringOutput plain_;  // the console's lines as a pipe receives them
  foundation::Console console_{plain_, foundation::ConsoleOptions{foundation::ConsoleMode::Plain}};
  foundation::ModuleSettings settings_;
  navigation::Navigator nav_;
  std::unique_ptr<host::HostFiles> files_;
};

}  // namespace navtest
