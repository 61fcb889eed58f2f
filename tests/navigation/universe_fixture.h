#pragma once
// A universe on disk for the navigation tests: TWCFIG.DAT and TWSECT.DAT in "tw" below a
// fresh working directory, a console on the virtual screen with its log in the working
// directory, and the program's settings and navigator.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/settings.h"
#include "host/host_files.h"
#include "host/records.h"
#include "navigation/warp_map.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/exit.h"
#include "platform/output.h"

namespace navtest {

namespace fs = std::filesystem;

// The exit code the call ends the program with, or -1 when it returns.
inline int ExitCodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::ProgramExit& e) {
    return e.code;
  }
  return -1;
}

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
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

class WarpMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "grax-nav-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    work_ = tmpl;
    fs::create_directory(work_ / "tw");
    config_.StartDay = 700;
    config_.Today = 735;
    nav_.AllocateWarpMap(stdout_);
  }
  void TearDown() override {
    platform::ClearIoFaults();
    console_.CloseLog();
    std::error_code ec;
    fs::remove_all(work_, ec);
  }

  // Sectors 1..warps.size()-1 (entry 0 unused) and the special ports.
  void PutUniverse(const std::vector<navigation::WarpSlots>& warps,
                   std::array<std::int16_t, 3> ports) {
    config_.Sectors = static_cast<std::uint16_t>(warps.size() - 1);
    config_.SpecialPortSectors = ports;
    std::array<std::uint8_t, host::GameConfigRecord::kSize> c;
    config_.Encode(c);
    WriteFile(work_ / "tw" / "twcfig.dat", std::string(c.begin(), c.end()));
    std::string bytes;
    for (const auto& w : warps) {
      host::SectorRecord rec;
      rec.Warps = w;
      std::array<std::uint8_t, host::SectorRecord::kSize> b;
      rec.Encode(b);
      bytes.append(b.begin(), b.end());
    }
    WriteFile(work_ / "tw" / "twsect.dat", bytes);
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
  std::string Log() { return ReadFile(work_ / "GRAXIANS.LOG"); }
  std::string File(const char* name) { return ReadFile(work_ / name); }

  fs::path work_;
  host::GameConfigRecord config_{};
  platform::StringOutput stdout_;
  platform::FixedClock clock_{platform::DateTime{2026, 12, 22, 1, 0, 0, 0}};
  platform::StringOutput plain_;  // the console's lines as a pipe receives them
  foundation::Console console_{plain_, foundation::ConsoleOptions{foundation::ConsoleMode::Plain}};
  foundation::ModuleSettings settings_;
  navigation::Navigator nav_;
  std::unique_ptr<host::HostFiles> files_;
};

}  // namespace navtest
