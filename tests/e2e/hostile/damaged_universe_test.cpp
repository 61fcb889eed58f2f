// Generated universes damaged at random (seeded): whatever the bytes, the installer, the daily
// run, the turn reset and the uninstaller end with one of their exit codes and keep to the
// records they own: no host file changes its size and nothing past the counts of the
// configuration is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dailyrun/day.h"
#include "foundation/settings.h"
#include "host/records.h"
#include "install/installer.h"
#include "platform/random.h"
#include "support/run_program.h"
#include "support/settings_file.h"
#include "support/universe.h"
#include "tools/universe_generator.h"
#include "turnreset/turn_reset.h"
#include "uninstall/uninstaller.h"

namespace {

namespace fs = std::filesystem;
using fixture::ReadBytes;
using fixture::WriteBytes;

struct HostFile {
  const char* name;
  std::size_t recordSize;
  int countOffset;  // of its 16-bit count in TWCFIG.DAT; -1: 50 records; -2: grows
};

constexpr HostFile kFiles[] = {
    {"TWUSER.DAT", host::UserRecord::kSize, 127},
    {"TWSHIP.DAT", host::ShipRecord::kSize, 129},
    {"TWSECT.DAT", host::SectorRecord::kSize, 124},
    {"TWPLAN.DAT", host::PlanetRecord::kSize, 133},
    {"TWPORT.DAT", host::PortRecord::kSize, 131},
    {"TWCORP.DAT", host::CorpRecord::kSize, -1},
    {"TWSMF.DAT", host::MessageRecord::kSize, -2},
    {"TWOPENG.DAT", host::JournalRecord::kSize, -2},
    {"TWCFIG.DAT", host::GameConfigRecord::kSize, -2},
};

std::int32_t Count(const std::string& config, const HostFile& f) {
  if (f.countOffset == -1) return 50;
  if (config.size() < host::GameConfigRecord::kSize) return 0;
  const auto lo = static_cast<std::uint8_t>(config[static_cast<std::size_t>(f.countOffset)]);
  const auto hi = static_cast<std::uint8_t>(config[static_cast<std::size_t>(f.countOffset) + 1]);
  const std::uint16_t raw = static_cast<std::uint16_t>(lo | (hi << 8));
  // Sectors and ports are unsigned, the other counts signed.
  if (f.countOffset == 124 || f.countOffset == 131) return raw;
  return std::max<std::int32_t>(static_cast<std::int16_t>(raw), 0);
}

void Put16(std::string& bytes, std::size_t at, std::int16_t v) {
  if (at + 2 > bytes.size()) return;
  bytes[at] = static_cast<char>(v & 0xFF);
  bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// One kind of damage to about half the files, drawn from `random`.
void Damage(const fs::path& dir, platform::Random& random) {
  const std::int16_t values[] = {0, -1, -32768, 32767, 5001, 61, 1, -11};
  auto value = [&] { return values[random(static_cast<std::int32_t>(std::size(values)))]; };
  for (const HostFile& f : kFiles) {
    std::string bytes = ReadBytes(dir / f.name);
    if (bytes.empty() || random(2) == 0) continue;
    switch (random(8)) {
      case 0:  // cut mid-record
        bytes.resize(static_cast<std::size_t>(random(static_cast<std::int32_t>(bytes.size()))));
        break;
      case 1:  // every string's length byte 255, where the strings start at a record
        for (std::size_t at = 0; at < bytes.size(); at += f.recordSize) bytes[at] = '\xFF';
        break;
      case 2:
      case 3: {  // 16-bit fields set to edge values
        const int n = 1 + random(20);
        for (int i = 0; i < n; ++i) {
          Put16(bytes, static_cast<std::size_t>(random(static_cast<std::int32_t>(bytes.size()))),
                value());
        }
        break;
      }
      case 4:
        if (std::strcmp(f.name, "TWCFIG.DAT") == 0) {
          const int offsets[] = {124, 127, 129, 131, 133, 201, 203, 205, 148};
          Put16(bytes, static_cast<std::size_t>(offsets[random(9)]), value());
          break;
        }
        [[fallthrough]];
      default: {  // bytes flipped
        const int n = 1 + random(40);
        for (int i = 0; i < n; ++i) {
          bytes[static_cast<std::size_t>(random(static_cast<std::int32_t>(bytes.size())))] ^=
              static_cast<char>(1 << random(8));
        }
      }
    }
    WriteBytes(dir / f.name, bytes);
  }
}

// The record numbers of each file a run changed beyond the configuration's count, and the
// files whose size changed.
std::vector<std::string> Trespasses(const fs::path& dir, const std::vector<std::string>& before) {
  std::vector<std::string> out;
  const std::string config = before.back();
  for (std::size_t i = 0; i < std::size(kFiles); ++i) {
    const HostFile& f = kFiles[i];
    const std::string after = ReadBytes(dir / f.name);
    if (f.countOffset == -2) continue;
    if (after.size() != before[i].size()) {
      out.push_back(std::string(f.name) + " size " + std::to_string(before[i].size()) + " -> " +
                    std::to_string(after.size()));
      continue;
    }
    const std::size_t end = (static_cast<std::size_t>(Count(config, f)) + 1) * f.recordSize;
    if (end < after.size() && after.compare(end, std::string::npos, before[i], end) != 0) {
      out.push_back(std::string(f.name) + " changed past record " +
                    std::to_string(Count(config, f)));
    }
    // Record 0 is not a trader's, ship's, sector's, planet's or port's.
    if (f.countOffset >= 0 && after.compare(0, f.recordSize, before[i], 0, f.recordSize) != 0) {
      out.push_back(std::string(f.name) + " record 0 changed");
    }
  }
  return out;
}

// Every day a day to run and restock, a few turns.
void WriteDailySettings(const fs::path& dir) {
  foundation::EditorSettings s;
  s.ANSIInLog = "N";
  s.EnableSound = "N";
  s.BackupsToKeep = 0;
  s.TurnsPerDay = 20;
  fixture::WriteSettingsFile(dir, s);
}

TEST(DamagedUniverse, ProgramsEndWithTheirCodesAndKeepToTheirRecords) {
  tools::GeneratorOptions options;
  options.sectors = 60;
  ASSERT_FALSE(tools::ResolveOptions(options).has_value());
  platform::Random generator(5);
  const tools::Universe universe = tools::GenerateUniverse(options, generator);

  // 96: a history the damage reached (set aside, or one that cannot be written).
  const std::set<int> codes = {0, 1, 2, 4, 5, 6, 7, 8, 9, 11, 96, 99};
  using Program = int (*)(foundation::EngineContext&);
  struct Step {
    const char* name;
    Program run;
  };
  const Step install = {"graxinst", install::RunInstaller};
  const Step day = {"graxians", dailyrun::RunDailyRun};
  const Step turns = {"graxturn", turnreset::RunTurnReset};
  const Step remove = {"graxunin", uninstall::RunUninstaller};
  // The daily run plays on the damaged empire, or on what the installer made of the damage.
  const Step onFresh[] = {install, day, turns, remove};
  const Step onInstalled[] = {day, remove, turns, install};
  int played = 0;
  int notRecorded = 0;
  for (std::uint64_t round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fixture::TempDir dir;
    ASSERT_FALSE(tools::WriteUniverse(dir.Path(), universe).has_value());
    WriteBytes(dir.Path() / "MAXHOPS.DAT", " 45\r\n");
    platform::Random random(round);
    // Half the rounds damage an installed empire, the others the universe before it.
    if (round % 2 == 1) {
      ASSERT_EQ(
          fixture::RunProgram(dir.Path(), fixture::TestSettings(), install::RunInstaller).code, 0);
    }
    Damage(dir.Path(), random);
    // Every other installed round flips bytes of the history the installation started.
    if (round % 4 == 1) {
      std::string history = ReadBytes(dir.Path() / "GRAXHIST.DB");
      ASSERT_FALSE(history.empty());
      // In the b-tree page headers (the first page's after the file header): most of a
      // small file is free space, where a flipped byte changes nothing.
      const std::int32_t pages = static_cast<std::int32_t>(history.size() / 4096);
      for (int k = 0; k < 4; ++k) {
        const std::int32_t page = random(pages);
        const std::size_t at =
            static_cast<std::size_t>(page) * 4096 + (page == 0 ? 100 : 0) + random(8);
        history[at] = static_cast<char>(history[at] ^ (1 + random(255)));
      }
      WriteBytes(dir.Path() / "GRAXHIST.DB", history);
    }
    for (const Step& program : round % 2 == 1 ? onInstalled : onFresh) {
      SCOPED_TRACE(program.name);
      std::vector<std::string> before;
      for (const HostFile& f : kFiles) before.push_back(ReadBytes(dir.Path() / f.name));
      // The daily run plays only on the days its settings name.
      if (program.run == day.run) WriteDailySettings(dir.Path());
      const fixture::Run run =
          fixture::RunProgram(dir.Path(), fixture::TestSettings(), program.run, round);
      fs::remove(dir.Path() / "GRAXIANS.INI");
      if (program.run == day.run && run.code == 0 &&
          run.log.find("Finished...") != std::string::npos) {
        ++played;
      }
      EXPECT_EQ(codes.count(run.code), 1u) << run.code << "\n" << run.screen;
      if (run.code == 96) {
        ++notRecorded;
        EXPECT_NE(run.screen.find("GRAXHIST.DB"), std::string::npos) << run.screen;
      }
      EXPECT_EQ(Trespasses(dir.Path(), before), std::vector<std::string>{}) << run.screen;
    }
  }
  // Most damage still leaves a day to play.
  EXPECT_GT(played, 4);
  // The damaged histories were found out.
  EXPECT_GT(notRecorded, 0);
}

}  // namespace
