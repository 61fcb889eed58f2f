/*
 * Checks how the empire state file is read and written, how the banner is laid out and how a
 * command line is split between the parser and the program. ReadState, BannerLines and Parse each
 * run one call on string sinks and hand back the results as plain values. ReadEmpireState ends a
 * run by throwing ProgramExit, which ReadState turns into a code; the parser instead returns its
 * code as an optional.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/colours.h"
#include "foundation/banner.h"
#include "foundation/cli.h"
#include "foundation/console.h"
#include "foundation/environment.h"
#include "foundation/state_file.h"
#include "platform/exit.h"
#include "turnreset/universe_fixture.h"

namespace {

struct StateRead {
  int code = -1;  // exit code of a stop, -1 when it returned
  foundation::EmpireState state;
  std::string screen;
};

StateRead ReadState(const fixture::Universe& u) {
  platform::StringOutput sink;
  StateRead r;
  {
    // The sink is read after the console is gone, on the normal path and after a caught stop
    // alike.
    foundation::Console console(sink, {foundation::ConsoleMode::Plain, false, true});
    try {
      r.state = foundation::ReadEmpireState(u.root, console);
    } catch (const platform::ProgramExit& e) {
      // The state keeps its defaults here, as the assignment never took place.
      r.code = e.code;
    }
  }
  r.screen = sink.Text();
  return r;
}

TEST(EmpireState, ReadsTwoNumbersLikeTheSettingsFile) {
  // Text that is no number counts as 0, and so does an absent line; neither stops the program.
  // 70000 does not fit 16 bits and comes back as 70000 - 65536 = 4464, while -3 keeps its sign.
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
    fixture::Universe u;
    fixture::WriteFile(u.root / "GRAXIANS.DAT", c.text);
    StateRead r = ReadState(u);
    EXPECT_EQ(r.code, -1) << c.text;
    EXPECT_EQ(r.state.HomeSector, c.home) << c.text;
    EXPECT_EQ(r.state.Corp, c.corp) << c.text;
  }
  // Writing gives the two CR LF lines that the first case reads as 123 and 7.
  EXPECT_EQ(foundation::EmpireStateText({123, 7}), "123\r\n7\r\n");
}

TEST(EmpireState, MissingFileIsReportedAndStopsWithOne) {
  fixture::Universe u;
  StateRead r = ReadState(u);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.screen,
            "**ERROR** [2] - File not found.\n"
            "This error occurred: opening: GRAXIANS.DAT\n"
            "Unable to open GRAXIANS.DAT.  Unable to continue...\n");

  // A directory of that name cannot be opened as a file either.
  std::filesystem::create_directory(u.root / "GRAXIANS.DAT");
  // The error number tells the failures apart: 2 for a missing file, 5 for a name that exists but
  // is a directory.
  r = ReadState(u);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.screen.rfind("**ERROR** [5] - ", 0), 0u) << r.screen;
}

std::vector<std::string> BannerLines(bool subtitle, std::uint8_t kind, bool slices) {
  platform::StringOutput sink;
  {
    foundation::Console console(sink, {foundation::ConsoleMode::Plain, false, true});
    foundation::Environment env;
    env.EnvironmentKind = kind;
    env.EnvironmentName = "Desqview 2.60";
    foundation::ShowBanner(console, subtitle, env, slices);
  }
  std::vector<std::string> lines;
  std::string text = sink.Text();
  // The search goes on after the last LF found, so blank lines stay as empty strings and text
  // without a closing LF is left out.
  for (std::size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1) {
    lines.push_back(text.substr(pos, end - pos));
  }
  return lines;
}

TEST(Banner, TitleSubtitleAndTimeSlicingLine) {
  std::vector<std::string> plain = BannerLines(false, foundation::kEnvironmentPlain, true);
  ASSERT_EQ(plain.size(), 6u);
  EXPECT_EQ(plain[0], base::SeparatorLine);
  // 30 blanks, 19 characters and 31 unused columns make 80; an odd rest leaves the left margin the
  // smaller one.
  EXPECT_EQ(plain[1], std::string(30, ' ') + "THE GRAXIANS  v2.0.");
  EXPECT_EQ(plain[4], base::SeparatorLine);
  EXPECT_EQ(plain[5], "");

  std::vector<std::string> install = BannerLines(true, foundation::kEnvironmentPlain, false);
  EXPECT_EQ(install[1], std::string(19, ' ') + "THE GRAXIANS  v2.0.  INSTALLATION UTILITY");

  // The environment line needs both a multitasker and time slicing on.
  EXPECT_EQ(BannerLines(false, foundation::kEnvironmentDesqview, false).size(), 6u);
  // Compared with the call above just the slices flag has changed, and one line is added.
  std::vector<std::string> dv = BannerLines(false, foundation::kEnvironmentDesqview, true);
  ASSERT_EQ(dv.size(), 7u);
  EXPECT_EQ(dv[5], "DESQVIEW 2.60 DETECTED, TIME SLICING ENABLED...");
}

struct Parsed {
  std::optional<int> code;
  foundation::CommandLine line;
  std::string out, err;
};

Parsed Parse(std::vector<std::string> argv) {
  const foundation::ProgramHelp help{"graxturn", "Resets turns.", "Details.\n", "[NAME:VALUE]"};
  platform::StringOutput out, err;
  Parsed p;
  // The first entry is taken as the program name, so the real arguments must start behind it.
  argv.insert(argv.begin(), "graxturn");
  p.code = foundation::ParseCommandLine(argv, help, p.line, out, err);
  p.out = out.Text();
  p.err = err.Text();
  return p;
}

TEST(CommandLine, HelpVersionAndColour) {
  // The unknown --bogus does no harm, because --help has already ended the parse.
  Parsed help = Parse({"/K", "--help", "--bogus"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("Usage: graxturn [--color=WHEN] [/K] [/NOIDLE] [NAME:VALUE]\n", 0), 0u);
  EXPECT_NE(help.out.find("Details.\n"), std::string::npos);
  EXPECT_EQ(help.err, "");

  Parsed version = Parse({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "graxturn (graxians) " GRAX_VERSION "\n");

  Parsed bad = Parse({"--color=sometimes"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("sometimes"), std::string::npos);

  struct Case {
    std::vector<std::string> args;
    foundation::ColourChoice colour;
  } cases[] = {
      {{}, foundation::ColourChoice::Auto},
      {{"--color=never"}, foundation::ColourChoice::Never},
      {{"--colour=always"}, foundation::ColourChoice::Always},
      {{"--color"}, foundation::ColourChoice::Always},
      {{"--color=never", "--color=auto"}, foundation::ColourChoice::Auto},
  };
  for (const Case& c : cases) {
    // Without an option the choice is Auto, and a repeated option overwrites the earlier choice.
    Parsed p = Parse(c.args);
    EXPECT_FALSE(p.code.has_value());
    EXPECT_EQ(p.line.colour, c.colour);
    EXPECT_TRUE(p.line.args.empty());
  }

  // The DOS-style switches and parameters stay for the program; "--" ends our options.
  Parsed rest = Parse({"/noidle", "-K", "NAME:VALUE", "@list", "--", "--help"});
  EXPECT_FALSE(rest.code.has_value());
  // The -- itself is removed, and --help behind it arrives as an ordinary argument without showing
  // help.
  EXPECT_EQ(rest.line.args,
            (std::vector<std::string>{"/noidle", "-K", "NAME:VALUE", "@list", "--help"}));
}

}  // namespace
