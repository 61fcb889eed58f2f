/*
 * Checks how a kernel release text becomes an environment name and version, when a time slice is
 * released, and how command arguments become the parameter table. ReadParameters gets the
 * arguments, a directory in which a parameter file is looked up, and an output for its message. It
 * returns the entries or, when the file cannot be opened, throws ProgramExit.
 */
#include "foundation/environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/parameters.h"
#include "platform/exit.h"
#include "platform/output.h"
#include "support/temp_dir.h"

namespace {

using fixture::TempDir;

// The minor number is padded to two digits, so 6.1 reads 6.01 and cannot be taken for 6.10.
TEST(Environment, VersionTexts) {
  EXPECT_EQ(foundation::VersionText(3, 10), "3.10");
  EXPECT_EQ(foundation::VersionText(6, 22), "6.22");
  EXPECT_EQ(foundation::VersionText(5, 0), "5.00");
  EXPECT_EQ(foundation::VersionText(6, 1), "6.01");
}

TEST(Environment, LinuxIsAKindOfItsOwnWithoutBannerLine) {
  const foundation::Environment e = foundation::LinuxEnvironment("6.1.0-18-amd64");
  EXPECT_EQ(e.EnvironmentKind, foundation::kEnvironmentPlain);
  EXPECT_EQ(e.EnvironmentName, "LINUX 6.01");
  // The version is packed with the minor number in the high byte and the major in the low one: 6.1
  // gives 1 * 256 + 6.
  EXPECT_EQ(e.EnvironmentVersion, 0x0106);
  EXPECT_TRUE(static_cast<bool>(e.Release));
  EXPECT_EQ(foundation::LinuxEnvironment("5.15.90").EnvironmentName, "LINUX 5.15");
  EXPECT_EQ(foundation::LinuxEnvironment("").EnvironmentName, "LINUX 0.00");

  const foundation::Environment here = foundation::DetectEnvironment();
  EXPECT_EQ(here.EnvironmentKind, foundation::kEnvironmentPlain);
  EXPECT_EQ(here.EnvironmentName.rfind("LINUX ", 0), 0u) << here.EnvironmentName;
}

TEST(Environment, ReleaseOnlyWhenTimeSlicesAreOn) {
  foundation::Environment e = foundation::DetectEnvironment();
  int calls = 0;
  // A counter in place of the real callback shows whether it was called: no calls with slices off,
  // then one through the settings and one through the bool.
  e.Release = [&] { ++calls; };
  foundation::ModuleSettings s;
  s.EnableTimeSlices = false;
  foundation::ReleaseTimeSlice(e, s);
  foundation::ReleaseTimeSlice(e, false);
  EXPECT_EQ(calls, 0);
  s.EnableTimeSlices = true;
  foundation::ReleaseTimeSlice(e, s);
  foundation::ReleaseTimeSlice(e, true);
  EXPECT_EQ(calls, 2);
  foundation::ReleaseTimeSlice(foundation::LinuxEnvironment("6.1"), true);  // really yields
}

// Parameter table.

TEST(Parameters, EntriesFromArguments) {
  TempDir dir;
  platform::StringOutput out;
  const std::vector<std::string> args = {
      "user:sysop", "/Name:Va:lue", "-x",
      "plain",      ":v",           std::string(50, 'a') + ":" + std::string(45, 'b')};
  // The first colon splits name from value, so Va:lue stays whole. A leading / or - is dropped,
  // both parts are put in capitals and cut at 40 characters, and an empty name still makes an
  // entry.
  const foundation::ParameterTable t = foundation::ReadParameters(args, dir.Path(), out);
  EXPECT_TRUE(t.HasArguments);
  ASSERT_EQ(t.Count(), 6u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"USER", "SYSOP"}, {"NAME", "VA:LUE"}, {"X", ""},
      {"PLAIN", ""},     {"", "V"},          {std::string(40, 'A'), std::string(40, 'B')}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(t.Entries[i].Name, expected[i].first) << i;
    EXPECT_EQ(t.Entries[i].Value, expected[i].second) << i;
  }
  EXPECT_EQ(out.Text(), "");
}

TEST(Parameters, NoArgumentsAndTheTwentyEntryLimit) {
  TempDir dir;
  platform::StringOutput out;
  EXPECT_FALSE(foundation::ReadParameters({}, dir.Path(), out).HasArguments);
  std::vector<std::string> many;
  for (int i = 0; i < 25; ++i) many.push_back("A" + std::to_string(i));
  const foundation::ParameterTable t = foundation::ReadParameters(many, dir.Path(), out);
  ASSERT_EQ(t.Count(), 20u);
  EXPECT_EQ(t.Entries[19].Name, "A19");
}

TEST(Parameters, ParameterFileLines) {
  TempDir dir;
  std::string file;
  // The 25 lines are more than the table holds, so 20 are kept. The blanks and the CR after val
  // must not reach the value.
  for (int i = 1; i <= 25; ++i) file += "key" + std::to_string(i) + ":val  \r\n";
  dir.Write("params.txt", file);
  platform::StringOutput out;
  // The file replaces the arguments, whatever stands beside it.
  const foundation::ParameterTable t =
      foundation::ReadParameters({"other:1", "x@params.txt"}, dir.Path(), out);
  ASSERT_EQ(t.Count(), 20u);
  EXPECT_EQ(t.Entries[0].Name, "KEY1");
  EXPECT_EQ(t.Entries[0].Value, "VAL");
  EXPECT_EQ(t.Entries[19].Name, "KEY20");
  EXPECT_TRUE(t.HasArguments);
}

// The file is named as on DOS: any case, "\\" or "/" between directories.
TEST(Parameters, ParameterFileNamedAsOnDos) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "lists");
  dir.Write("lists/params.txt", "user:sysop\r\n");
  for (const std::string arg : {"@lists/params.txt", "@LISTS\\PARAMS.TXT", "@Lists/Params.Txt"}) {
    platform::StringOutput out;
    const foundation::ParameterTable t = foundation::ReadParameters({arg}, dir.Path(), out);
    ASSERT_EQ(t.Count(), 1u) << arg;
    EXPECT_EQ(t.Entries[0].Name, "USER") << arg;
    EXPECT_EQ(out.Text(), "") << arg;
  }
}

TEST(Parameters, MissingParameterFileStopsWithExitCodeOne) {
  TempDir dir;
  for (const std::string arg : {"@nothere.txt", "@", "@."}) {
    platform::StringOutput out;
    // The -1 stays if nothing is thrown, so a normal return fails the check below.
    int code = -1;
    try {
      foundation::ReadParameters({arg}, dir.Path(), out);
    } catch (const platform::ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 1) << arg;
    // substr(1) takes off the @ and the message adds its own full stop, so @. gives a text that
    // ends in two.
    EXPECT_EQ(out.Text(), "Error opening parameter file: " + arg.substr(1) + ".\n");
  }
}

}  // namespace
