// GRAXIANS.DAT as every program after the installer reads it.
#include "empire/state_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/console.h"
#include "platform/exit.h"
#include "platform/output.h"
#include "support/universe.h"

namespace {

struct StateRead {
  int code = -1;  // exit code of a stop, -1 when it returned
  empire::EmpireState state;
  std::string screen;
};

StateRead ReadState(const fixture::TempDir& dir) {
  platform::StringOutput sink;
  StateRead r;
  {
    foundation::Console console(sink, {foundation::ConsoleMode::Plain, false, true});
    try {
      r.state = empire::ReadEmpireState(dir.Path(), console);
    } catch (const platform::ProgramExit& e) {
      r.code = e.code;
    }
  }
  r.screen = sink.Text();
  return r;
}

TEST(EmpireState, ReadsTwoNumbersLikeTheSettingsFile) {
  struct Case {
    std::string text;
    int home, corp;
  } cases[] = {
      {"123\r\n7\r\n", 123, 7},
      {"  123 \r\n+7\r\n", 123, 7},            // blanks and a plus sign
      {"1 2 3\n7", 123, 7},                    // blanks inside are removed; LF ends a line too
      {"4321\r\n", 4321, 0},                   // one line only
      {"abc\r\n9x\r\n", 0, 0},                 // not numbers
      {"70000\r\n-3\r\n", 70000 - 65536, -3},  // held in 16 bits
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    fixture::TempDir dir;
    fixture::WriteBytes(dir.Path() / "GRAXIANS.DAT", c.text);
    StateRead r = ReadState(dir);
    EXPECT_EQ(r.code, -1) << c.text;
    EXPECT_EQ(r.state.HomeSector, c.home) << c.text;
    EXPECT_EQ(r.state.Corp, c.corp) << c.text;
  }
  EXPECT_EQ(empire::EmpireStateText({123, 7}), "123\r\n7\r\n");
}

TEST(EmpireState, MissingFileIsReportedAndStopsWithOne) {
  fixture::TempDir dir;
  StateRead r = ReadState(dir);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.screen,
            "**ERROR** [2] - File not found.\n"
            "This error occurred: opening: GRAXIANS.DAT\n"
            "Unable to open GRAXIANS.DAT.  Unable to continue...\n");

  // A directory of that name cannot be opened as a file either.
  std::filesystem::create_directory(dir.Path() / "GRAXIANS.DAT");
  r = ReadState(dir);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.screen.rfind("**ERROR** [5] - ", 0), 0u) << r.screen;
}

}  // namespace
