/*
 * Turns command-line words into a set of generator options, has a universe built from them in
 * memory, and stores it as files. Arguments are read left to right into one options struct, which
 * is completed and checked as a whole only after the last word, so options may come in any order.
 * Nothing is generated or written before that check passes. The same struct then feeds both the
 * generator and the closing summary.
 */
#include "tools/twgen.h"

#include <charconv>
#include <string_view>

#include "empire/nebula_table.h"
#include "foundation/cli.h"
#include "platform/random.h"
#include "tools/universe_generator.h"

namespace tools {

// The defaults in parentheses are plain text, not computed, so a change to GeneratorOptions or to
// the derived counts must be repeated here. For 1000 sectors, sectors / 50 gives 20 nebulae.
const char* const kTwgenUsage =
    "Usage: twgen DIR [options]\n"
    "Writes a new universe into DIR: TWCFIG.DAT, TWUSER.DAT, TWSHIP.DAT, TWSECT.DAT,\n"
    "TWPLAN.DAT, TWPORT.DAT, TWCORP.DAT, TWSMF.DAT and TWOPENG.DAT, replacing them.\n"
    "The same options and seed give the same bytes.\n"
    "\n"
    "  --sectors N                 sectors, 16 to 5000 (1000)\n"
    "  --seed S                    random seed, 0 to 2^64-1 (1)\n"
    "  --nebulae N                 nebulae, 0 to 58 (sectors / 50, at least 1)\n"
    "  --users N                   trader records (sectors / 5, 20 to 2000)\n"
    "  --traders N                 human traders among them (3/10 of the records)\n"
    "  --ships N                   ship records, at least --traders (records + 1/4)\n"
    "  --planets N                 planet records (3/10 of the sectors, 20 to 4000)\n"
    "  --planets-used N            planets among them (half the records)\n"
    "  --ports N                   port records, 3 or more (11/20 of the sectors + 3)\n"
    "  --port-sectors N            sectors with a port, special ports included (half)\n"
    "  --corps N                   corporations in use, of 50 records (traders / 6)\n"
    "  --messages N                messages besides the header (2 per trader)\n"
    "  --journal N                 daily journal entries (30)\n"
    "  --daily-turns N             turns per day (250)\n"
    "  --max-corp-members N        most traders per corporation (5)\n"
    "  --max-planets-per-sector N  most planets per sector (5)\n"
    "  --days-out N                days a destroyed trader stays out (1)\n"
    "  -q, --quiet                 no summary\n"
    "  -h, --help                  this text\n"
    "      --version               the version\n";

namespace {

// Accepts only a whole, non-negative decimal: "12x" stops short of the end, an empty text has no
// digits, and a number too large for int sets an error. Refusing "-1" keeps the marker for "choose
// a default" out of reach of the command line. `value` may already be overwritten when this
// returns false.
bool ParseInt(std::string_view text, int& value) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && value >= 0;
}

}  // namespace

int RunTwgen(const std::vector<std::string>& args, platform::Output& out, platform::Output& err) {
  GeneratorOptions options;
  std::uint64_t seed = 1;
  std::string dir;
  bool quiet = false;
  struct IntOption {
    std::string_view name;
    int* value;
  };
  // Each row points straight into `options`, so a parsed number needs no further copying, and an
  // option that is not given keeps its initial value. The seed is handled apart because it is 64
  // bits wide.
  const IntOption ints[] = {
      {"--sectors", &options.sectors},
      {"--nebulae", &options.nebulae},
      {"--users", &options.users},
      {"--traders", &options.traders},
      {"--ships", &options.ships},
      {"--planets", &options.planets},
      {"--planets-used", &options.planetsInUse},
      {"--ports", &options.ports},
      {"--port-sectors", &options.portSectors},
      {"--corps", &options.corps},
      {"--messages", &options.messages},
      {"--journal", &options.journal},
      {"--daily-turns", &options.dailyTurns},
      {"--max-corp-members", &options.maxCorpMembers},
      {"--max-planets-per-sector", &options.maxPlanetsPerSector},
      {"--days-out", &options.daysOutWhenKilled},
  };
  auto usageError = [&](const std::string& text) {
    err.Write(foundation::UsageErrorText("twgen", text));
    return 2;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    std::string_view value;
    bool inlineValue = false;
    // Only words with two dashes are split, at the first '=': "--seed=7" becomes "--seed" and "7",
    // while a directory called "a=b" stays whole.
    if (a.starts_with("--")) {
      if (const auto eq = a.find('='); eq != std::string_view::npos) {
        value = a.substr(eq + 1);
        a = a.substr(0, eq);
        inlineValue = true;
      }
    }
    if (a == "--help" || a == "-h") {
      out.Write(kTwgenUsage);
      return 0;
    }
    if (a == "--version") {
      out.Write("twgen (graxians) " GRAX_VERSION "\n");
      return 0;
    }
    if (a == "--quiet" || a == "-q") {
      quiet = true;
      continue;
    }
    // Advancing `i` consumes the next word, so the outer loop does not read it again as an option
    // or directory. That word is taken even if it starts with a dash.
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    if (a == "--seed") {
      if (!takeValue()) return usageError("--seed needs a value");
      const auto s = platform::ParseSeedValue(value);
      if (!s) return usageError("--seed: not a number: " + std::string(value));
      seed = *s;
      continue;
    }
    // A `continue` inside the inner loop would only move to the next row, so the flag carries the
    // match out to the argument loop.
    bool matched = false;
    for (const auto& opt : ints) {
      if (a != opt.name) continue;
      matched = true;
      if (!takeValue()) return usageError(std::string(a) + " needs a value");
      // A repeated option overwrites the earlier number, so the last one counts.
      if (!ParseInt(value, *opt.value))
        return usageError(std::string(a) + ": not a number: " + std::string(value));
    }
    if (matched) continue;
    // This also catches a lone "-" or "--"; a directory whose name starts with a dash has to be
    // given as "./-name".
    if (a.starts_with("-")) return usageError("unknown option '" + std::string(a) + "'");
    if (!dir.empty()) return usageError("more than one directory given");
    dir = std::string(a);
  }
  if (dir.empty()) return usageError("no directory given");
  // Must come before generation, which relies on every -1 having been replaced; the summary prints
  // the filled-in counts too.
  if (auto problem = ResolveOptions(options)) return usageError(*problem);

  // Generation draws from this one sequence, so an extra draw before it would change the universe
  // a seed gives.
  platform::Random random(seed);
  const Universe u = GenerateUniverse(options, random);
  if (auto problem = WriteUniverse(dir, u)) {
    err.Write("twgen: " + *problem + "\n");
    return 1;
  }
  if (!quiet) {
    int nebulaSectors = 0, keptFree = 0;
    for (const auto& plan : u.map.nebulae) {
      // Includes a special port sector that a nebula has taken in, since BuildMap appends it to
      // that nebula's list.
      nebulaSectors += static_cast<int>(plan.sectors.size());
      keptFree += plan.keptFree;
    }
    std::string s = "twgen: wrote " + dir + " (seed " + std::to_string(seed) + ")\n";
    s += "  sectors " + std::to_string(options.sectors) + ", special ports " +
         std::to_string(u.map.specialPorts[0]) + " " + std::to_string(u.map.specialPorts[1]) + " " +
         std::to_string(u.map.specialPorts[2]) + "\n";
    // Counted from the map, not the options, because BuildMap may place fewer than asked: with 16
    // sectors, 3 are left outside the core and special ports, the budget is 3 * 2 / 5 = 1, and no
    // nebula fits.
    s += "  nebulae " + std::to_string(u.map.nebulae.size()) + " (" +
         std::to_string(nebulaSectors) + " sectors, " + std::to_string(keptFree) +
         " free of planets and special ports)\n";
    s += "  traders " + std::to_string(options.traders) + " of " + std::to_string(options.users) +
         " records, ships " + std::to_string(options.ships) + " records, planets " +
         std::to_string(options.planetsInUse) + " of " + std::to_string(options.planets) +
         ", ports " + std::to_string(options.portSectors) + " of " + std::to_string(options.ports) +
         ", corporations " + std::to_string(options.corps) + " of 50\n";
    s += "  game day " + std::to_string(u.config.Today) + " (started " +
         std::to_string(u.config.StartDay) + ")\n";
    out.Write(s);
  }
  // A failed write of the summary does not show here; main finds it through out.Error() and exits
  // with 1, with the universe files already in place.
  return 0;
}

}  // namespace tools
