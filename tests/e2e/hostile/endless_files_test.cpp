// Module files and parameter files that never end (a device named by mistake): they are read
// up to a bound instead of until memory runs out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "empire/uninstall_file.h"
#include "foundation/parameters.h"
#include "foundation/settings.h"
#include "platform/output.h"
#include "support/universe.h"

namespace {

namespace fs = std::filesystem;

TEST(EndlessFiles, AreReadUpToABound) {
  const std::string device = "/dev/zero";
  fixture::TempDir dir;

  platform::StringOutput out;
  const foundation::ParameterTable table =
      foundation::ReadParameters({"@" + device}, dir.Path(), out);
  EXPECT_EQ(table.Entries.size(), 1u);  // one line of zero bytes

  foundation::IniFile ini;
  EXPECT_TRUE(ini.IniOpen(device));

  fs::create_symlink(device, dir.Path() / "GRAXIANS.UI");
  empire::UninstallReader reader;
  ASSERT_EQ(reader.Open(dir.Path()), 0);
  empire::UninstallEntry entry;
  EXPECT_TRUE(reader.Next(entry));
}

}  // namespace
