// Files that never end (a device named by mistake): a parameter file, which the operator names
// himself, is read up to a bound instead of until memory runs out; a module file must be a
// plain file and a device of its name is one that cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dailyrun/day.h"
#include "empire/uninstall_file.h"
#include "foundation/parameters.h"
#include "foundation/settings.h"
#include "install/installer.h"
#include "platform/output.h"
#include "platform/random.h"
#include "support/run_program.h"
#include "support/settings_file.h"
#include "support/universe.h"
#include "tools/universe_generator.h"

namespace {

namespace fs = std::filesystem;

TEST(EndlessFiles, ParameterFilesAreReadUpToABoundModuleFilesNotAtAll) {
  const std::string device = "/dev/zero";
  fixture::TempDir dir;

  platform::StringOutput out;
  const foundation::ParameterTable table =
      foundation::ReadParameters({"@" + device}, dir.Path(), out);
  EXPECT_EQ(table.Entries.size(), 1u);  // one line of zero bytes

  foundation::IniFile ini;
  EXPECT_FALSE(ini.IniOpen(device));

  fs::create_symlink(device, dir.Path() / "GRAXIANS.UI");
  empire::UninstallReader reader;
  EXPECT_EQ(reader.Open(dir.Path()), platform::kAccessDenied);
}

// The daily run's module files as a device that never ends: each is a file that cannot be
// opened, with the report of one. A lane file that cannot be read stops the run as a
// directory of that name does; the list of special ports is made again (the device left
// alone); the state file is missing.
TEST(EndlessFiles, TheDailyRunReadsThemUpToABound) {
  fixture::TempDir base;
  tools::GeneratorOptions options;
  options.sectors = 60;
  ASSERT_FALSE(tools::ResolveOptions(options).has_value());
  platform::Random generator(5);
  ASSERT_FALSE(
      tools::WriteUniverse(base.Path(), tools::GenerateUniverse(options, generator)).has_value());
  fixture::WriteBytes(base.Path() / "MAXHOPS.DAT", " 45\r\n");
  ASSERT_EQ(fixture::RunProgram(base.Path(), fixture::TestSettings(), install::RunInstaller).code,
            0);
  foundation::EditorSettings s;
  s.ANSIInLog = "N";
  s.EnableSound = "N";
  s.TurnsPerDay = 5;
  ASSERT_TRUE(fixture::WriteSettingsFile(base.Path(), s));
  const struct {
    const char* file;
    int code;
  } cases[] = {{"FEDSPACE.DAT", 99}, {"0&9PORTS.DAT", 0}, {"GRAXIANS.DAT", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fixture::TempDir dir;
    fs::copy(base.Path(), dir.Path(), fs::copy_options::recursive);
    fs::remove(dir.Path() / c.file);
    fs::create_symlink("/dev/zero", dir.Path() / c.file);
    const fixture::Run run =
        fixture::RunProgram(dir.Path(), fixture::TestSettings(), dailyrun::RunDailyRun);
    EXPECT_EQ(run.code, c.code) << run.screen;
    // A lane file made again is a file of its own, the device left alone.
    if (c.code == 0) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.Path() / c.file)));
    }
  }
}

}  // namespace
