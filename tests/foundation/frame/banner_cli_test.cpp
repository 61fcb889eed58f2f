#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/colours.h"
#include "foundation/banner.h"
#include "foundation/cli.h"
#include "foundation/console.h"
#include "foundation/environment.h"
#include "platform/output.h"

namespace {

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
  for (std::size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1) {
    lines.push_back(text.substr(pos, end - pos));
  }
  return lines;
}

TEST(Banner, TitleSubtitleAndTimeSlicingLine) {
  std::vector<std::string> plain = BannerLines(false, foundation::kEnvironmentPlain, true);
  ASSERT_EQ(plain.size(), 6u);
  EXPECT_EQ(plain[0], base::SeparatorLine);
  EXPECT_EQ(plain[1], std::string(30, ' ') + "THE GRAXIANS  v2.0.");
  EXPECT_EQ(plain[4], base::SeparatorLine);
  EXPECT_EQ(plain[5], "");

  std::vector<std::string> install = BannerLines(true, foundation::kEnvironmentPlain, false);
  EXPECT_EQ(install[1], std::string(19, ' ') + "THE GRAXIANS  v2.0.  INSTALLATION UTILITY");

  // The environment line needs both a multitasker and time slicing on.
  EXPECT_EQ(BannerLines(false, foundation::kEnvironmentDesqview, false).size(), 6u);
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
  argv.insert(argv.begin(), "graxturn");
  p.code = foundation::ParseCommandLine(argv, help, p.line, out, err);
  p.out = out.Text();
  p.err = err.Text();
  return p;
}

TEST(CommandLine, HelpVersionAndColour) {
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
    Parsed p = Parse(c.args);
    EXPECT_FALSE(p.code.has_value());
    EXPECT_EQ(p.line.colour, c.colour);
    EXPECT_TRUE(p.line.args.empty());
  }

  // The DOS-style switches and parameters stay for the program; "--" ends our options.
  Parsed rest = Parse({"/noidle", "-K", "NAME:VALUE", "@list", "--", "--help"});
  EXPECT_FALSE(rest.code.has_value());
  EXPECT_EQ(rest.line.args,
            (std::vector<std::string>{"/noidle", "-K", "NAME:VALUE", "@list", "--help"}));
}

}  // namespace
