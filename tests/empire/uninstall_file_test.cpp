/*
 * Writes lines with a right-aligned sector number and a nebula name, parses them back, and runs
 * the same format through a file in a temporary directory. The first tests check the formatter and
 * the parser as plain functions. The fixture tests then take a file through creation, closing,
 * appending, reading and deletion, and compare its raw bytes, so the CR LF line ends count too.
 */
#include "empire/uninstall_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace empire;

namespace {

class UninstallFileTest : public ::testing::Test {
 protected:
  std::string Contents(const char* name = "GRAXIANS.UI") { return temp_.Read(name); }
  fixture::TempDir temp_;
  // A reference into temp_, so temp_ must stay declared before it: members are initialised in
  // declaration order.
  const fs::path& dir_ = temp_.Path();
};

TEST(UninstallLine, NumberInFourColumnsThenTheNameAsStored) {
  struct Case {
    std::int32_t sector;
    std::string nebula;
    std::string line;
  };
  const Case cases[] = {
      {7, "Orion System", "   7Orion System"},
      {42, "", "  42"},
      {4999, "Trail  ", "4999Trail  "},
      {12345, "Wide", "12345Wide"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UninstallLine(c.sector, c.nebula), c.line);
    // Only numbers of up to four digits survive the round trip. 12345 takes five columns, and the
    // parser's four-column split would give sector 1234 and name "5Wide".
    if (c.sector < 10000) {
      UninstallEntry e = ParseUninstallLine(c.line);
      EXPECT_EQ(e.sector, c.sector);
      EXPECT_EQ(e.nebula, c.nebula);
    }
  }
}

TEST(UninstallLine, ReaderTakesFourColumnsWhateverTheyHold) {
  struct Case {
    std::string line;
    std::int32_t sector;
    std::string nebula;
  };
  // Blanks inside the four columns are skipped, so " 1 2" gives 12, and text that is no number
  // gives 0. The name starts at the fifth character even when that is not a letter, and a line too
  // short for a name leaves it empty.
  const Case cases[] = {
      {" 1 2Name", 12, "Name"}, {"  -5X", -5, "X"}, {"abcdName", 0, "Name"},
      {"  7", 7, ""},           {"", 0, ""},        {"   9*Old", 9, "*Old"},
  };
  for (const Case& c : cases) {
    UninstallEntry e = ParseUninstallLine(c.line);
    EXPECT_EQ(e.sector, c.sector) << c.line;
    EXPECT_EQ(e.nebula, c.nebula) << c.line;
  }
}

TEST_F(UninstallFileTest, CreateAppendAndReadBack) {
  { std::ofstream(dir_ / "graxians.ui") << "stale"; }
  UninstallWriter writer;
  ASSERT_EQ(writer.Create(dir_), 0);
  ASSERT_EQ(writer.WriteLine(7, "Orion System"), 0);
  ASSERT_EQ(writer.WriteLine(1234, ""), 0);
  ASSERT_EQ(writer.Close(), 0);
  // The existing file of that name in another case is the one replaced.
  EXPECT_FALSE(fs::exists(dir_ / "GRAXIANS.UI"));
  EXPECT_EQ(Contents("graxians.ui"), "   7Orion System\r\n1234\r\n");

  EXPECT_TRUE(AppendUninstallLine(dir_, 88, "Nebula "));
  EXPECT_EQ(Contents("graxians.ui"), "   7Orion System\r\n1234\r\n  88Nebula \r\n");

  UninstallReader reader;
  ASSERT_EQ(reader.Open(dir_), 0);
  std::vector<std::pair<std::int32_t, std::string>> got;
  for (UninstallEntry e; reader.Next(e);) got.emplace_back(e.sector, e.nebula);
  EXPECT_EQ(got, (std::vector<std::pair<std::int32_t, std::string>>{
                     {7, "Orion System"}, {1234, ""}, {88, "Nebula "}}));

  EXPECT_TRUE(UninstallFileExists(dir_));
  EXPECT_EQ(DeleteUninstallFile(dir_), 0);
  EXPECT_FALSE(UninstallFileExists(dir_));
}

TEST_F(UninstallFileTest, AppendWithoutAFileWritesNothing) {
  EXPECT_FALSE(AppendUninstallLine(dir_, 5, "X"));
  EXPECT_FALSE(fs::exists(dir_ / "GRAXIANS.UI"));
  UninstallReader reader;
  // The missing file is reported as 2, where success is 0.
  EXPECT_EQ(reader.Open(dir_), 2);
}

}  // namespace
