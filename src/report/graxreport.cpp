/*
 * Turns the command line into one season report and one exit code. RunReport parses the arguments
 * into an Options value, reads the world and then the history from the module directory, hands
 * both to season::BuildReport and writes the result as text, as a page on standard output, or as a
 * file. Each stage returns at its first failure with a code of its own, so a script can tell a bad
 * option, an unreadable world, a damaged history and a failed write apart. All output goes through
 * the streams in ReportContext.
 */
#include "report/graxreport.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "empire/history_reader.h"
#include "empire/history_schema.h"
#include "empire/world_view.h"
#include "platform/dos_files.h"
#include "season/season_report.h"

#ifndef GRAX_VERSION
#define GRAX_VERSION "0"
#endif

namespace report {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kName = "graxreport";
constexpr std::string_view kDefaultFile = "GRAXREPT.HTM";

// An unset directory or output means the default, which RunReport works out after parsing, because
// the default file depends on the directory chosen.
struct Options {
  std::optional<fs::path> directory;
  int days = 7;
  std::optional<fs::path> output;
  bool text = false;
};

// Exit code 2 is kept for mistakes on the command line; later failures go through the fail lambda
// with other codes.
int Usage(ReportContext& ctx, const std::string& problem) {
  ctx.err.Write(std::string(kName) + ": " + problem + "\nTry '" + std::string(kName) +
                " --help' for more information.\n");
  return 2;
}

}  // namespace

std::string ReportHelpText() {
  return "Usage: graxreport [OPTION]...\n"
         "Writes the season report of THE GRAXIANS: the headline, the territory map, the\n"
         "season's charts and tables, as one HTML page that needs no network and no\n"
         "script.\n"
         "\n"
         "  -h, --help              show this help and exit\n"
         "      --version           show the version and exit\n"
         "  -C, --directory=DIR     the module directory (GRAXIANS.INI, GRAXHIST.DB, ...)\n"
         "                          instead of the current one\n"
         "      --days=N            the period of the headline, the map's marks and the\n"
         "                          events: the last N days played (1 to 366; 7)\n"
         "  -o, --output=FILE       write the page to FILE (default GRAXREPT.HTM in the\n"
         "                          module directory; - for standard output)\n"
         "      --text              the headline and the tables as text on standard output\n"
         "\n"
         "It only reads: the game's files, GRAXIANS.DAT, FEDSPACE.DAT and GRAXHIST.DB,\n"
         "which it opens read-only, so it can run while the game or graxians works.\n"
         "\n" +
         foundation::ExitCodeHelp("graxreport");
}

int RunReport(ReportContext& ctx) {
  Options o;
  for (std::size_t i = 0; i < ctx.args.size(); ++i) {
    const std::string& a = ctx.args[i];
    std::string name = a;
    std::optional<std::string> inlineValue;
    if (a.starts_with("--")) {
      // The split is at the first '=', so a value may hold more of them: --output=a=b.htm gives
      // the name --output and the value a=b.htm.
      if (const auto eq = a.find('='); eq != std::string::npos) {
        name = a.substr(0, eq);
        inlineValue = a.substr(eq + 1);
      }
    }
    // Looks for the value after '=', then attached to a short option, then in the next argument.
    // The last case advances i, so an option must call this once and keep the result.
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (a.size() > 2 && a[0] == '-' && a[1] != '-') return a.substr(2);  // -CDIR, -oFILE
      if (i + 1 < ctx.args.size()) return ctx.args[++i];
      return std::nullopt;
    };
    // Help and version act as soon as they are met: arguments before them have been checked, later
    // ones are not looked at.
    if (a == "-h" || a == "--help") {
      ctx.out.Write(ReportHelpText());
      return ctx.out.Error() ? 1 : 0;
    } else if (a == "--version") {
      ctx.out.Write("graxreport (graxians) " GRAX_VERSION "\n");
      return ctx.out.Error() ? 1 : 0;
    } else if (a == "--text") {
      o.text = true;
    } else if (name == "--directory" || a.starts_with("-C")) {
      const auto v = value();
      if (!v || v->empty()) return Usage(ctx, "option '" + name + "' needs a directory");
      o.directory = *v;
    } else if (name == "--output" || a.starts_with("-o")) {
      const auto v = value();
      if (!v || v->empty()) return Usage(ctx, "option '" + name + "' needs a file");
      o.output = *v;
    } else if (name == "--days") {
      const auto v = value();
      int n = 0;
      const char* end = v ? v->data() + v->size() : nullptr;
      // The whole value must be digits: "7x" stops before end and is refused. A number too large
      // for int leaves n at 0, which the range check refuses. The test of v comes first because
      // the others dereference it.
      if (!v || std::from_chars(v->data(), end, n).ptr != end || v->empty() || n < 1 || n > 366) {
        return Usage(ctx, "option '--days' needs a number, 1 to 366" +
                              (v ? ", not '" + *v + "'" : std::string()));
      }
      o.days = n;
    } else {
      return Usage(ctx, a.starts_with("-") ? "unknown option '" + name + "'"
                                           : "unexpected argument '" + a + "'");
    }
  }
  // Joining with an absolute path yields that path alone, so -C takes absolute directories as well
  // as ones relative to workDir.
  const fs::path dir = o.directory ? ctx.workDir / *o.directory : ctx.workDir;
  auto fail = [&](int code, const std::string& what) {
    ctx.err.Write(std::string(kName) + ": " + what + "\n");
    return code;
  };
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return fail(kWorldExit, dir.string() + ": no such directory");

  empire::WorldView world;
  try {
    world = empire::ReadWorldView(dir);
  } catch (const empire::WorldError& e) {
    return fail(kWorldExit, e.what());
  }
  empire::History history;
  try {
    // A damaged history has its own exit code, apart from the one for an unreadable world.
    history =
        empire::ReadHistory(platform::ResolveDosPath(dir, std::string(empire::kHistoryFile)).path);
  } catch (const empire::HistoryError& e) {
    return fail(kHistoryExit, std::string(e.what()) +
                                  " (the history is damaged; graxians sets "
                                  "a damaged one aside at its next day)");
  }
  season::ReportOptions options;
  options.days = o.days;
  options.generatedAt = season::GeneratedAt(ctx.clock.Now());
  season::Report r;
  try {
    // Both inputs are moved into the report; from here on they are reached through r.world and
    // r.history.
    r = season::BuildReport(std::move(world), std::move(history), options);
  } catch (const std::runtime_error& e) {
    return fail(kWorldExit, e.what());
  }
  // Text goes to standard output whatever --output says, since this branch returns before the
  // option is looked at.
  if (o.text) {
    ctx.out.Write(season::RenderText(r, ctx.utf8));
    return ctx.out.Error() ? kWriteExit : 0;
  }
  const std::string page = season::RenderHtml(r);
  // Tested before the path is joined, or "-" would become a file of that name in workDir.
  if (o.output && *o.output == "-") {
    ctx.out.Write(page);
    return ctx.out.Error() ? kWriteExit : 0;
  }
  // A given file is relative to where the program was started, the default one to the module
  // directory: with -C game, -o x.htm lands in workDir and not in game.
  const fs::path file = o.output ? ctx.workDir / *o.output : dir / kDefaultFile;
  std::string why;
  if (!season::WriteReportFile(file, page, why))
    return fail(kWriteExit, file.string() + ": " + why);
  ctx.out.Write(r.headline + "\nThe report is " + file.string() + "\n");
  return 0;
}

}  // namespace report
