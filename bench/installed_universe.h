#pragma once
// What the day's and the report's benchmarks stand on: twgen's 5000-sector universe, installed
// once per process into a temporary directory, with twgen's own record counts and with every
// numbered file grown to 32,767 records (the added records free); the engine programs run
// in-process without a screen; settings written without the editor's windows.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "foundation/console.h"
#include "foundation/frame.h"
#include "foundation/settings.h"
#include "install/installer.h"
#include "platform/clock.h"
#include "platform/output.h"
#include "platform/random.h"
#include "tools/universe_generator.h"

namespace bench {

inline constexpr int kSectors = 5000;
inline constexpr int kRecords = 32767;

inline tools::Universe Generated(bool large) {
  tools::GeneratorOptions options;
  options.sectors = kSectors;
  if (auto error = tools::ResolveOptions(options)) throw std::runtime_error(*error);
  platform::Random random(7);
  tools::Universe u = tools::GenerateUniverse(options, random);
  if (large) {
    u.users.resize(kRecords + 1);
    u.ships.resize(kRecords + 1);
    u.planets.resize(kRecords + 1);
    u.config.Users = kRecords;
    u.config.Ships = kRecords;
    u.config.Planets = kRecords;
  }
  return u;
}

inline void SaveQuietly(const foundation::EditorSettings& s, const std::filesystem::path& dir) {
  struct Quiet : foundation::SettingsWindows {
    void Message(std::string_view) override {}
    void OpenStatus(std::string_view) override {}
    void CloseStatus() override {}
  } windows;
  if (!foundation::SaveSettings(s, dir, windows)) throw std::runtime_error("GRAXIANS.INI");
}

struct EngineRun {
  int code = -1;
  std::string screen;
};

// An engine program's body on dir, with a fixed clock and seed and no backups.
inline EngineRun RunEngine(const std::filesystem::path& dir,
                           const std::function<int(foundation::EngineContext&)>& body) {
  platform::StringOutput sink;
  EngineRun r;
  {
    foundation::Console console(sink, {foundation::ConsoleMode::Plain, false, true});
    platform::FixedClock clock({2026, 12, 22, 13, 7, 0, 0});
    platform::Random random(11);
    foundation::EngineContext ctx(dir, {}, clock, random, console);
    foundation::ModuleSettings settings;
    settings.PathToTW = "tw";
    settings.EnableSound = false;
    settings.BackupsToKeep = 0;
    ctx.settings = settings;
    r.code = body(ctx);
  }
  r.screen = sink.Text();
  return r;
}

// The two installed universes (`universe[large]`) and a scratch directory `work` beside them;
// `prepare` finishes each after the installation (its settings, its history).
struct InstalledUniverses {
  std::filesystem::path root;
  std::map<bool, std::filesystem::path> universe;
  std::filesystem::path work;

  InstalledUniverses(std::string_view name,
                     const std::function<void(const std::filesystem::path&)>& prepare) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
    root = tmpl;
    work = root / "work";
    for (bool large : {false, true}) {
      const std::filesystem::path dir = root / (large ? "large" : "generated");
      if (auto error = tools::WriteUniverse(dir / "tw", Generated(large))) {
        throw std::runtime_error(*error);
      }
      std::FILE* f = std::fopen((dir / "MAXHOPS.DAT").c_str(), "wb");
      if (f == nullptr) throw std::runtime_error("cannot write MAXHOPS.DAT");
      std::fputs(" 45\r\n", f);
      std::fclose(f);
      if (RunEngine(dir, install::RunInstaller).code != 0) {
        throw std::runtime_error("the installation failed");
      }
      prepare(dir);
      universe[large] = dir;
    }
  }
  ~InstalledUniverses() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  InstalledUniverses(const InstalledUniverses&) = delete;
  InstalledUniverses& operator=(const InstalledUniverses&) = delete;
};

}  // namespace bench
