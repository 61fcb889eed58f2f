// The table of exit codes is the one account of them: the manual pages list exactly the
// codes it gives each program, and the README shows the table itself.
#include "foundation/exit_codes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string ReadSource(const std::string& name) {
  std::ifstream in(std::string(GRAX_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The numbers on the tag lines of the .TP paragraphs of the page's EXIT STATUS section.
std::set<int> ManPageCodes(const std::string& page) {
  std::istringstream in(page);
  std::set<int> codes;
  std::string line, previous;
  bool inside = false;
  const std::regex number("[0-9]+");
  while (std::getline(in, line)) {
    if (line.starts_with(".SH")) inside = line == ".SH EXIT STATUS";
    if (inside && previous == ".TP") {
      for (std::sregex_iterator i(line.begin(), line.end(), number), end; i != end; ++i) {
        codes.insert(std::stoi(i->str()));
      }
    }
    previous = line;
  }
  return codes;
}

TEST(ExitCodes, ManualPagesListTheCodesOfTheirProgram) {
  for (const char* program :
       {"graxians", "graxinst", "graxunin", "graxturn", "graxcfg", "graxreport"}) {
    SCOPED_TRACE(program);
    const std::string page = ReadSource(std::string("man/") + program + ".6");
    ASSERT_FALSE(page.empty());
    const std::vector<int> table = foundation::ExitCodesOf(program);
    EXPECT_EQ(ManPageCodes(page), std::set<int>(table.begin(), table.end()));
  }
}

TEST(ExitCodes, ReadmeShowsTheTable) {
  std::string table = "| code | programs | meaning |\n|---|---|---|\n";
  for (const foundation::ExitCode& e : foundation::ExitCodeTable()) {
    std::string programs;
    for (const std::string_view name : foundation::ProgramNames(e.programs)) {
      programs += (programs.empty() ? "" : ", ") + std::string(name);
    }
    if (e.programs == foundation::kAllPrograms) programs = "all";
    table +=
        "| " + std::to_string(e.code) + " | " + programs + " | " + std::string(e.meaning) + " |\n";
  }
  EXPECT_NE(ReadSource("README.md").find(table), std::string::npos)
      << "the README's table of exit codes should read:\n"
      << table;
}

// Every program has a row for each code it lists, and rows of one code are told apart by
// their programs.
TEST(ExitCodes, HelpJoinsTheRowsOfACodeAndFitsTheScreen) {
  const std::string help = foundation::ExitCodeHelp("graxinst");
  EXPECT_NE(help.find("\n  99   too few free records"), std::string::npos) << help;
  EXPECT_EQ(help.find("space lanes could not be prepared"), std::string::npos) << help;
  EXPECT_NE(help.find("\n  2    a command line"), std::string::npos) << help;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_EQ(foundation::ExitCodesOf("twgen"), std::vector<int>{});
}

}  // namespace
