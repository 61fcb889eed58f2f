// Text of the host files on its way into GRAXIANS.LOG.
#include <gtest/gtest.h>

#include <string>

#include "foundation/run_log.h"
#include "support/universe.h"

namespace {

TEST(LogText, OnlyColourSequencesOfPlayersNamesReachTheLog) {
  // A ship name that sets the window title, rings the bell and sends a device control string.
  const std::string name = "Evil\x1b]0;PWNED\x07\x1bP$q\x1b\\ ship\x1b";
  for (bool ansi : {true, false}) {
    SCOPED_TRACE(ansi);
    fixture::TempDir dir;
    const auto path = dir.Path() / "GRAXIANS.LOG";
    {
      foundation::RunLog log;
      log.SetANSIInLog(ansi);
      ASSERT_TRUE(log.Open(path, true, "12/22/26", "01:07:00 PM"));
      log.Write("\x1b[0;31;40m  \xAF Removing Limpet from ship: " + name, true);
      log.Close();
    }
    const std::string text = fixture::ReadBytes(path);
    const std::string expected = "  \xAF Removing Limpet from ship: Evil]0;PWNED\x07P$q\\ ship\r\n";
    EXPECT_NE(text.find(ansi ? "\x1b[0;31;40m" + expected : expected), std::string::npos) << text;
    for (std::size_t i = text.find('\x1b'); i != std::string::npos; i = text.find('\x1b', i + 1)) {
      EXPECT_TRUE(ansi && i + 1 < text.size() && text[i + 1] == '[') << i;
    }
  }
}

}  // namespace
