/*
 * Runs the universe generator in process and checks its exit codes, its messages and the files it
 * leaves. Code 0 covers success, help and version, 1 a directory that cannot be created, and 2 a
 * mistake on the command line. The last test covers the version text of both tools.
 */
#include "tools/twgen.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "tools/twdump.h"

namespace tools {
namespace {

using fixture::ReadBytes;
using fixture::TempDir;

TEST(Twgen, WritesTheNineFilesAndSaysWhat) {
  TempDir dir;
  platform::StringOutput out, err;
  ASSERT_EQ(
      RunTwgen({dir.Path().string(), "--sectors", "200", "--seed=9", "--traders", "12"}, out, err),
      0)
      << err.Text();
  for (const char* f : {"TWCFIG.DAT", "TWUSER.DAT", "TWSHIP.DAT", "TWSECT.DAT", "TWPLAN.DAT",
                        "TWPORT.DAT", "TWCORP.DAT", "TWSMF.DAT", "TWOPENG.DAT"})
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / f)) << f;
  // Record 0 is written too, so 200 sectors take 201 records of 128 bytes.
  EXPECT_EQ(ReadBytes(dir.Path() / "TWSECT.DAT").size(), 201u * 128u);
  // The trader file has room for more records than there are traders: 12 were asked for, and 40
  // are reported.
  EXPECT_NE(out.Text().find("traders 12 of 40 records"), std::string::npos) << out.Text();
  EXPECT_TRUE(err.Text().empty());
}

TEST(Twgen, ADirectoryThatCannotBeMadeEndsWithCodeOne) {
  TempDir dir;
  const auto file = dir.Path() / "plain-file";
  // A plain file where a parent directory is needed makes creation fail whatever the user's
  // permissions. The temporary stream closes at the end of this statement, so the file exists
  // before the tool runs.
  std::ofstream(file) << "x";
  platform::StringOutput out, err;
  EXPECT_EQ(RunTwgen({(file / "tw").string(), "--sectors", "50"}, out, err), 1);
  EXPECT_NE(err.Text().find("twgen: cannot create"), std::string::npos) << err.Text();
}

TEST(Twgen, UsageMistakesEndWithCodeTwo) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "no directory given"},
      {{"d", "--sectors", "6000"}, "--sectors must be 16 to 5000"},
      {{"d", "--sectors", "ten"}, "--sectors: not a number: ten"},
      {{"d", "--sectors"}, "--sectors needs a value"},
      {{"d", "--seed", "-1"}, "--seed: not a number: -1"},
      {{"d", "e"}, "more than one directory given"},
      {{"d", "--bogus"},
       "twgen: unknown option '--bogus'\nTry 'twgen --help' for more information.\n"},
  };
  // "-1" after --seed must be taken as that option's value and refused as a number, not reported
  // as an unknown option.
  for (const auto& c : cases) {
    platform::StringOutput out, err;
    EXPECT_EQ(RunTwgen(c.args, out, err), 2) << c.says;
    EXPECT_NE(err.Text().find(c.says), std::string::npos) << err.Text();
  }
  platform::StringOutput out, err;
  EXPECT_EQ(RunTwgen({"--help"}, out, err), 0);
  EXPECT_NE(out.Text().find("--port-sectors"), std::string::npos);
}

TEST(Tools, VersionGoesToStandardOutput) {
  platform::StringOutput out, err, dumpOut, dumpErr;
  EXPECT_EQ(RunTwgen({"--version"}, out, err), 0);
  EXPECT_EQ(out.Text(), "twgen (graxians) " GRAX_VERSION "\n");
  EXPECT_EQ(RunTwdump({"--version"}, dumpOut, dumpErr, false), 0);
  EXPECT_EQ(dumpOut.Text(), "twdump (graxians) " GRAX_VERSION "\n");
  EXPECT_TRUE(err.Text().empty() && dumpErr.Text().empty());
}

}  // namespace
}  // namespace tools
