// The installer converts no sector whose GRAXIANS.UI line could not be written (a full disk).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "empire/uninstall_file.h"
#include "install/installer.h"
#include "platform/dos_files.h"
#include "support/run_program.h"
#include "support/universe.h"
#include "tools/universe_generator.h"

namespace {

using fixture::ReadBytes;
using fixture::WriteBytes;

// The sectors that carry the empire's names, and those GRAXIANS.UI has a line for.
struct Marks {
  std::set<int> named, listed;
};

Marks MarksOf(const fixture::TempDir& dir) {
  Marks m;
  const auto sectors = fixture::DecodeAll<host::SectorRecord>(dir.Path() / "TWSECT.DAT");
  for (std::size_t s = 1; s < sectors.size(); ++s) {
    const std::string n = sectors[s].Nebula.Get();
    if (n == "Graxian Empire" || n == "Graxian Neutral Zone") m.named.insert(static_cast<int>(s));
  }
  for (const std::string& line : fixture::Lines(ReadBytes(dir.Path() / "GRAXIANS.UI"))) {
    m.listed.insert(empire::ParseUninstallLine(line).sector);
  }
  return m;
}

TEST(UninstallLines, ASectorWhoseLineIsLostIsNotConverted) {
  tools::GeneratorOptions options;
  options.sectors = 80;
  ASSERT_FALSE(tools::ResolveOptions(options).has_value());
  platform::Random generator(3);
  const tools::Universe universe = tools::GenerateUniverse(options, generator);
  auto install = [&](fixture::TempDir& dir, int failingLine) {
    EXPECT_FALSE(tools::WriteUniverse(dir.Path(), universe).has_value());
    WriteBytes(dir.Path() / "MAXHOPS.DAT", " 45\r\n");
    if (failingLine >= 0) {
      platform::InjectIoFault(
          {platform::IoOp::Write, "GRAXIANS.UI", failingLine, 1, platform::kDiskWriteError});
    }
    const fixture::Run run =
        fixture::RunProgram(dir.Path(), fixture::TestSettings(), install::RunInstaller);
    platform::ClearIoFaults();
    return run;
  };

  fixture::TempDir clean;
  ASSERT_EQ(install(clean, -1).code, 0);
  ASSERT_GE(MarksOf(clean).named.size(), 3u);

  // The home sector's line: nothing is installed.
  {
    fixture::TempDir dir;
    ASSERT_FALSE(tools::WriteUniverse(dir.Path(), universe).has_value());
    const auto host = fixture::Snapshot(dir.Path());
    const fixture::Run run = install(dir, 0);
    EXPECT_EQ(run.code, 99) << run.screen;
    EXPECT_EQ(fixture::Snapshot(dir.Path()), host);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "GRAXIANS.UI"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "GRAXIANS.DAT"));
  }
  // A later line: that sector is not made territory, and every sector that carries the
  // empire's names can be restored.
  for (int line : {1, 2}) {
    SCOPED_TRACE(line);
    fixture::TempDir dir;
    const fixture::Run run = install(dir, line);
    EXPECT_EQ(run.code, 0) << run.screen;
    const Marks m = MarksOf(dir);
    EXPECT_EQ(m.named, m.listed);
    EXPECT_NE(run.log.find("Error Writing Uninstall file GRAXIANS.UI"), std::string::npos);
  }
}

}  // namespace
