/*
 * Checks the opening banner and the reading of the command line. The banner is drawn on a plain
 * console and split back into lines. ParseCommandLine is handed the words, a ProgramHelp that says
 * which options and parameters the program takes, a CommandLine to fill and two outputs; it
 * returns an exit code when the program should stop, or nothing when it should go on. The tests
 * look at that code and then at the filled line or the texts.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/colours.h"
#include "foundation/banner.h"
#include "foundation/cli.h"
#include "foundation/console.h"
#include "foundation/environment.h"
#include "platform/output.h"

namespace {

// The sink is outside the inner scope because the console's end writes the pending text, and the
// sink must still be there to take it and be read.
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
  // Empty lines are kept as empty strings; text after the last line feed would be dropped.
  for (std::size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1) {
    lines.push_back(text.substr(pos, end - pos));
  }
  return lines;
}

TEST(Banner, TitleSubtitleAndTimeSlicingLine) {
  std::vector<std::string> plain = BannerLines(false, foundation::kEnvironmentPlain, true);
  ASSERT_EQ(plain.size(), 6u);
  EXPECT_EQ(plain[0], base::SeparatorLine);
  // The title is 19 characters, centred in 80 columns: (80 - 19) / 2 rounds down to 30. With the
  // subtitle it is 41 long, which gives 19 blanks.
  EXPECT_EQ(plain[1], std::string(30, ' ') + "THE GRAXIANS  v2.0.");
  EXPECT_EQ(plain[4], base::SeparatorLine);
  EXPECT_EQ(plain[5], "");

  std::vector<std::string> install = BannerLines(true, foundation::kEnvironmentPlain, false);
  EXPECT_EQ(install[1], std::string(19, ' ') + "THE GRAXIANS  v2.0.  INSTALLATION UTILITY");

  // The environment line needs both a multitasker and time slicing on.
  EXPECT_EQ(BannerLines(false, foundation::kEnvironmentDesqview, false).size(), 6u);
  std::vector<std::string> dv = BannerLines(false, foundation::kEnvironmentDesqview, true);
  // One line more than the plain banner: the environment's name, in capitals, goes in where the
  // empty line stood.
  ASSERT_EQ(dv.size(), 7u);
  EXPECT_EQ(dv[5], "DESQVIEW 2.60 DETECTED, TIME SLICING ENABLED...");
}

// No code means that the program goes on. out and err are copies, since the outputs they come from
// end with Parse.
struct Parsed {
  std::optional<int> code;
  foundation::CommandLine line;
  std::string out, err;
};

// Both bounds are allowed values: the tests below accept 1 and 255 and refuse 0 and 256.
const foundation::NumberOption kHops[] = {{"--max-course-length", 1, 255, "hops\n"}};

// Parses as graxturn (parameters), or as a program with a number option and no parameters.
Parsed Parse(std::vector<std::string> argv, bool parameters = true) {
  foundation::ProgramHelp help{"graxturn", "Resets turns.", "Details.\n", "[NAME:VALUE]"};
  if (parameters) {
    help.parameters = true;
  } else {
    help.name = "graxinst";
    help.arguments = "";
    help.numberOptions = kHops;
  }
  platform::StringOutput out, err;
  Parsed p;
  // The first word is the program's name, as in main's argv, not an argument to be judged.
  argv.insert(argv.begin(), std::string(help.name));
  p.code = foundation::ParseCommandLine(argv, help, p.line, out, err);
  p.out = out.Text();
  p.err = err.Text();
  return p;
}

TEST(CommandLine, HelpVersionAndColour) {
  // Help ends the reading, so --bogus after it is not reported, but words before it are still
  // judged: plain ahead of --help is a usage error below. In -qh the h counts though it is not the
  // first letter.
  for (const char* h : {"--help", "-h", "/?", "/H", "/h", "-qh"}) {
    Parsed help = Parse({"/K", h, "--bogus"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("Usage: graxturn [OPTION]... [/K] [/NOIDLE] [NAME:VALUE]\n", 0), 0u);
    EXPECT_NE(help.out.find("Details.\n"), std::string::npos);
    EXPECT_EQ(help.err, "");
  }
  EXPECT_NE(Parse({"-h"}, false).out.find("  --max-course-length=N\n"), std::string::npos);

  Parsed version = Parse({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "graxturn (graxians) " GRAX_VERSION "\n");

  Parsed bad = Parse({"--color=sometimes"});
  EXPECT_EQ(bad.code, foundation::kUsageExit);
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
  // A bare --color means Always, and the last of several wins, so never followed by auto ends as
  // Auto. The options are used up and leave nothing in args.
  for (const Case& c : cases) {
    Parsed p = Parse(c.args);
    EXPECT_FALSE(p.code.has_value());
    EXPECT_EQ(p.line.colour, c.colour);
    EXPECT_TRUE(p.line.args.empty());
  }
}

// A typo or a stray word must never pass for an argument the program ignores: every argument
// is an option, a DOS switch or (where the program reads them) a parameter.
TEST(CommandLine, WhatIsLeftForTheProgramAndWhatIsAUsageError) {
  struct Case {
    std::vector<std::string> args;
    bool parameters;
    std::optional<std::vector<std::string>> left;  // nothing: a usage error
  };
  using V = std::vector<std::string>;
  // A -- is dropped and ends the options, but what follows must still be a switch or a parameter:
  // -X:1 passes after it, -n and word do not. Switches may be in either case (-k, /K), but the
  // short option -q may not: -Q is refused. NAME:VALUE and @list pass only where parameters are
  // read. A number must be one to its end, so 45x fails.
  const Case cases[] = {
      {{"/noidle", "-K", "NAME:VALUE", "@list", "--", "-X:1", "/k"},
       true,
       V{"/noidle", "-K", "NAME:VALUE", "@list", "-X:1", "/k"}},
      {{"-k", "/K", "-NoIdle"}, false, V{"-k", "/K", "-NoIdle"}},
      {{"-name:value", "-@list", "/N:V"}, true, V{"-name:value", "-@list", "/N:V"}},
      {{"plain"}, false, std::nullopt},
      {{"plain"}, true, std::nullopt},
      {{"help"}, true, std::nullopt},
      {{"/other"}, false, std::nullopt},
      {{"/?x"}, false, std::nullopt},
      {{"NAME:VALUE"}, false, std::nullopt},
      {{"@list"}, false, std::nullopt},
      {{"--", "-n"}, false, std::nullopt},
      {{"--", "word"}, true, std::nullopt},
      {{"-qx"}, false, std::nullopt},
      {{"-qC"}, false, std::nullopt},
      {{"-n"}, true, std::nullopt},
      {{"-n"}, false, std::nullopt},
      {{"--dry-run"}, true, std::nullopt},
      {{"--dry-run"}, false, std::nullopt},
      {{"-name:value"}, false, std::nullopt},
      {{"--name:value"}, true, std::nullopt},
      {{"-"}, true, std::nullopt},
      {{"--noidle"}, false, std::nullopt},
      {{"-KK"}, false, std::nullopt},
      {{"-Q"}, false, std::nullopt},
      {{"--quiet=yes"}, false, std::nullopt},
      {{"--help=me"}, false, std::nullopt},
      {{"-C"}, false, std::nullopt},
      {{"--directory="}, false, std::nullopt},
      {{"--max-course-length"}, false, std::nullopt},
      {{"--max-course-length", "0"}, false, std::nullopt},
      {{"--max-course-length=256"}, false, std::nullopt},
      {{"--max-course-length=45x"}, false, std::nullopt},
      {{"--max-course-length=-3"}, false, std::nullopt},
      {{"--max-course-length=45"}, true, std::nullopt},  // not an option of this program
      {{"plain", "-x", "--help"}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string where;
    for (const std::string& a : c.args) where += a + " ";
    Parsed p = Parse(c.args, c.parameters);
    if (c.left) {
      EXPECT_FALSE(p.code.has_value()) << where;
      EXPECT_EQ(p.line.args, *c.left) << where;
      EXPECT_EQ(p.err, "") << where;
    } else {
      EXPECT_EQ(p.code, foundation::kUsageExit) << where;
      EXPECT_EQ(p.out, "") << where;
      // The hint must name the program that Parse chose for this case, so both go by the same
      // flag.
      EXPECT_NE(p.err.find("Try '" + std::string(c.parameters ? "graxturn" : "graxinst") +
                           " --help' for more information.\n"),
                std::string::npos)
          << where << p.err;
    }
  }
}

TEST(CommandLine, QuietDirectoryAndNumbers) {
  // A value may be the next word, blanks and all; being used as a value keeps it out of args.
  Parsed a = Parse({"-q", "-C", "mod dir", "--max-course-length", "45"}, false);
  ASSERT_FALSE(a.code.has_value()) << a.err;
  EXPECT_TRUE(a.line.quiet);
  EXPECT_EQ(a.line.directory, "mod dir");
  EXPECT_EQ(a.line.numbers.at("--max-course-length"), 45);
  EXPECT_TRUE(a.line.args.empty());

  // Repeated options overwrite: -Ctwo replaces --directory=one, and 255 replaces 1.
  Parsed b = Parse(
      {"--quiet", "--directory=one", "-Ctwo", "--max-course-length=1", "--max-course-length=255"},
      false);
  ASSERT_FALSE(b.code.has_value()) << b.err;
  EXPECT_TRUE(b.line.quiet);
  EXPECT_EQ(b.line.directory, "two");
  EXPECT_EQ(b.line.numbers.at("--max-course-length"), 255);

  // Short options together, as getopt takes them.
  struct Combined {
    std::vector<std::string> args;
    std::string directory;
    std::vector<std::string> left;
  } combined[] = {
      {{"-qC", "mod"}, "mod", {}},
      {{"-qCmod", "/K"}, "mod", {"/K"}},
      {{"-Cmod"}, "mod", {}},
      {{"-C", "-q"}, "-q", {}},  // -C takes the next word, whatever it is
  };
  for (const Combined& c : combined) {
    Parsed p = Parse(c.args, false);
    ASSERT_FALSE(p.code.has_value()) << c.args[0] << p.err;
    EXPECT_EQ(p.line.directory, c.directory) << c.args[0];
    // In -qCmod the q is set and C takes the rest, mod. In the last case -q is the directory's
    // name, so quiet must stay false, which is why the first word alone is looked at.
    EXPECT_EQ(p.line.quiet, c.args[0].starts_with("-q")) << c.args[0];
    EXPECT_EQ(p.line.args, c.left) << c.args[0];
  }

  Parsed none = Parse({});
  EXPECT_FALSE(none.line.quiet);
  EXPECT_FALSE(none.line.directory.has_value());
  EXPECT_TRUE(none.line.numbers.empty());
}

// A dry-running program with a text option, as graxians is.
TEST(CommandLine, DryRunCombinedAndTextOptions) {
  const foundation::TextOption report[] = {{"--report", "FILE", "the report\n"}};
  foundation::ProgramHelp help{"graxians", "Plays.", ""};
  help.dryRun = true;
  help.textOptions = report;
  auto parse = [&](std::vector<std::string> args, foundation::CommandLine& line) {
    platform::StringOutput out, err;
    args.insert(args.begin(), "graxians");
    return foundation::ParseCommandLine(args, help, line, out, err);
  };
  foundation::CommandLine line;
  // The letters of one word may come in either order, and the text is the next word or what
  // follows the equals sign.
  ASSERT_FALSE(parse({"-qn", "--report", "a b"}, line).has_value());
  EXPECT_TRUE(line.quiet);
  EXPECT_TRUE(line.dryRun);
  EXPECT_EQ(line.texts.at("--report"), "a b");
  ASSERT_FALSE(parse({"-nq", "--report=x"}, line).has_value());
  EXPECT_TRUE(line.quiet && line.dryRun);
  EXPECT_EQ(line.texts.at("--report"), "x");
  EXPECT_EQ(parse({"--report"}, line), foundation::kUsageExit);
  // One unknown letter makes the whole word an error, though n is known here.
  EXPECT_EQ(parse({"-nx"}, line), foundation::kUsageExit);
  EXPECT_NE(foundation::HelpText(help).find("\n      --report=FILE       the report\n"),
            std::string::npos)
      << foundation::HelpText(help);
}

// Help or version that did not reach standard output is no success.
TEST(CommandLine, HelpThatCannotBeWrittenFails) {
  // Write returns nothing, so the failure shows through Error(), which has to be asked before
  // success is reported.
  struct Full : platform::Output {
    void Write(std::string_view) override {}
    int Error() const override { return ENOSPC; }
  } full;
  const foundation::ProgramHelp help{"graxunin", "Removes.", ""};
  for (const char* a : {"--help", "--version"}) {
    foundation::CommandLine line;
    platform::StringOutput err;
    // The code is 1 instead of the 0 of help that was shown, and the reason goes to the error
    // output.
    EXPECT_EQ(foundation::ParseCommandLine({"graxunin", a}, help, line, full, err), 1) << a;
    EXPECT_EQ(err.Text().rfind("graxunin: cannot write to standard output: ", 0), 0u) << a;
  }
}

}  // namespace
