/*
 * Prints the records of a universe's host files as text, or describes in words how two copies of a
 * universe differ. RunTwdump reads the whole command line first, then calls ShowChanges or builds
 * a Dumper, which gives a summary or shows one record type. For a record type, a file is read
 * whole into memory, its records are decoded by number, and a table of field definitions, built
 * from the record's own layout, turns each field into text. The return value is the exit code: 0
 * for success, 1 when a file or record cannot be had, 2 for a usage error, an unknown field name
 * included.
 */
#include "tools/twdump.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "empire/backup.h"
#include "empire/dry_run.h"
#include "empire/nebula_table.h"
#include "foundation/cli.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/records.h"
#include "host/stamps.h"
#include "host/tables.h"
#include "platform/dos_files.h"
#include "tools/host_text.h"

namespace tools {

// The types and options listed here are matched by hand in KindNamed and RunTwdump, so a change in
// one place needs the same change in the other.
const char* const kTwdumpUsage =
    "Usage: twdump DIR [TYPE [N | FROM-TO | FROM-]] [options]\n"
    "Shows the host records of the universe in DIR as text.\n"
    "\n"
    "  no TYPE          a summary: the configuration, records in use, nebulae\n"
    "  TYPE             config, user, ship, sector, planet, port, corp, message,\n"
    "                   journal (plurals and 'trader' accepted); without a number\n"
    "                   every record in use; a single number shows that record even\n"
    "                   when it is free\n"
    "  --all            free records too\n"
    "  --fields A,B     only these fields (names as shown, any case)\n"
    "  --colour WHEN    colours of message and journal texts: auto (when standard\n"
    "                   output is a terminal and NO_COLOR is not set), always, never;\n"
    "                   without colours the codes are removed\n"
    "  --changes-since OLD\n"
    "                   instead of records: what changed from the universe in OLD to\n"
    "                   the one in DIR, per file and in words (sectors converted,\n"
    "                   planets created, claimed or destroyed, ships and traders\n"
    "                   destroyed, ...)\n"
    "  -h, --help       this text\n"
    "  --version        the version\n";

namespace {

// Selects the record type at run time; the switch in RunTwdump maps each value to the template
// argument of Dumper::Show, so a new kind needs a case there, a row in kKinds, and its own Fields
// and InUse.
enum class Kind { Config, User, Ship, Sector, Planet, Port, Corp, Message, Journal };

struct KindInfo {
  Kind kind;
  // Must stay lower case and singular, since KindNamed compares it with text already folded to
  // that form.
  std::string_view name;  // as shown in record headers
  std::string_view file;
  std::size_t size;
};

constexpr KindInfo kKinds[] = {
    {Kind::Config, "config", "TWCFIG.DAT", host::GameConfigRecord::kSize},
    {Kind::User, "user", "TWUSER.DAT", host::UserRecord::kSize},
    {Kind::Ship, "ship", "TWSHIP.DAT", host::ShipRecord::kSize},
    {Kind::Sector, "sector", "TWSECT.DAT", host::SectorRecord::kSize},
    {Kind::Planet, "planet", "TWPLAN.DAT", host::PlanetRecord::kSize},
    {Kind::Port, "port", "TWPORT.DAT", host::PortRecord::kSize},
    {Kind::Corp, "corp", "TWCORP.DAT", host::CorpRecord::kSize},
    {Kind::Message, "message", "TWSMF.DAT", host::MessageRecord::kSize},
    {Kind::Journal, "journal", "TWOPENG.DAT", host::JournalRecord::kSize},
};

// Folds case, then maps synonyms to the names in kKinds, then drops one final "s". "Ships" becomes
// "ships", then "ship"; "TRADERS" becomes "user" through the synonyms. An empty or unknown word
// gives nullopt, which the caller reports as a usage error.
std::optional<KindInfo> KindNamed(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text == "trader" || text == "traders" || text == "users") text = "user";
  if (text == "corporation" || text == "corporations" || text == "corps") text = "corp";
  if (text == "cfg" || text == "configuration") text = "config";
  // The size test keeps a lone "s" from turning into an empty string.
  if (text.size() > 1 && text.back() == 's') text.pop_back();
  for (const auto& k : kKinds)
    if (k.name == text) return k;
  return std::nullopt;
}

// --- Value texts ------------------------------------------------------------------------

std::string Num(long long v) {
  return std::to_string(v);
}

std::string Real(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Quotes the text so that leading and trailing blanks can be seen. A length byte above the
// capacity N is shown as well, because the quoted text alone would not reveal it.
template <std::size_t N>
std::string Str(const host::PString<N>& s) {
  std::string t = "\"" + Cp437Text(s.Get()) + "\"";
  if (s.length > N) t += " (length byte " + Num(s.length) + ")";
  return t;
}

// Hex dump for byte arrays that have no better display. All-zero arrays are shortened to a phrase,
// or to "0" for a single byte.
template <std::size_t K>
std::string Bytes(const std::array<std::uint8_t, K>& a) {
  if (std::all_of(a.begin(), a.end(), [](std::uint8_t b) { return b == 0; }))
    return K == 1 ? "0" : "all zero (" + Num(K) + " bytes)";
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < K; ++i) {
    // Stops after 48 bytes and gives the full size instead. An array of exactly 48 ends the loop
    // first and is printed whole, without the dots.
    if (i == 48) return s + " ... (" + Num(K) + " bytes)";
    if (i) s += ' ';
    s += hex[a[i] >> 4];
    s += hex[a[i] & 15];
  }
  return s;
}

// One signed number holds three kinds of owner: above zero a trader, zero nobody, and below zero a
// corporation if CorpOfOwner recognises the code. A negative code it does not recognise is printed
// bare, so the reader still sees the stored value.
std::string Owner(std::int16_t code) {
  if (code > 0) return Num(code) + " (trader)";
  if (code == 0) return "0 (nobody)";
  if (auto c = host::CorpOfOwner(code)) return Num(code) + " (corporation " + Num(*c) + ")";
  return Num(code);
}

// This and the four functions after it keep the raw number in front of the name, so a value
// outside the name table still shows what the file holds, marked "(unknown)".
std::string ShipClass(int k) {
  const auto n = host::ShipClassNameAt(k);
  return Num(k) + (n ? " (" + std::string(*n) + ")" : " (unknown)");
}
std::string PlanetType(int t) {
  const auto n = host::PlanetTypeNameAt(t);
  return Num(t) + (n ? " (" + std::string(*n) + ")" : " (unknown)");
}
std::string Citadel(int l) {
  const auto n = host::CitadelLevelNameAt(l);
  return Num(l) +
         (n ? " (" + std::string(n->Level) + ", " + std::string(n->Citadel) + ")" : " (unknown)");
}
std::string FighterMode(int m) {
  const auto n = host::FighterModeNameAt(m);
  return Num(m) + (n ? " (" + std::string(n->Name) + ")" : " (unknown)");
}
std::string Scanner(int m) {
  const auto n = host::ScannerNameAt(m);
  return Num(m) + (n ? " (" + std::string(*n) + ")" : " (unknown)");
}

// Sector numbers as ranges: "1-10 55 120-121".
std::string SectorList(const std::vector<int>& v) {
  // Each pass of the outer loop takes one run of consecutive numbers: j moves on while the next
  // entry is exactly one higher. For 1 2 3 5 the first pass writes "1-3" and sets i to 3, the
  // second writes "5". The input must be in ascending order for runs to be found.
  std::string s;
  for (std::size_t i = 0; i < v.size();) {
    std::size_t j = i;
    while (j + 1 < v.size() && v[j + 1] == v[j] + 1) ++j;
    if (!s.empty()) s += ' ';
    s += Num(v[i]);
    if (j > i) s += "-" + Num(v[j]);
    i = j + 1;
  }
  return s.empty() ? "none" : s;
}

// --- Fields -----------------------------------------------------------------------------

struct Context {
  int sectors = host::kMaxExploredSector;  // from TWCFIG.DAT when there is one
  // Passed on to HostText, which turns the colour codes into ANSI sequences when this is set and
  // removes them otherwise.
  bool colour = false;
};

// One printable field of R. The function gets the whole record, not just the member, so that a
// display may draw on other fields or on the context.
template <typename R>
struct FieldDef {
  std::string_view name;
  std::function<std::string(const R&, const Context&)> show;
};

// Tells arrays of a given element type apart from other types, whatever their length; Plain needs
// this because the length is part of the std::array type.
template <typename T, typename E>
struct IsArrayOf : std::false_type {};
template <typename E, std::size_t N>
struct IsArrayOf<std::array<E, N>, E> : std::true_type {};

// A value by its type alone.
template <typename T>
std::string Plain(const T& v) {
  // The branches are chosen at compile time by the member's type. Anything that is not a number or
  // one of the two array types falls to Str, so a record member of a further type fails to compile
  // until it gets a branch here.
  if constexpr (std::is_same_v<T, double>) {
    return Real(v);
  } else if constexpr (std::is_same_v<T, host::Real48>) {
    return Real(v.ToDouble());
  } else if constexpr (std::is_integral_v<T>) {
    return Num(v);
  } else if constexpr (IsArrayOf<T, std::int16_t>::value) {
    std::string s;
    for (std::int16_t w : v) s += (s.empty() ? "" : " ") + Num(w);
    return s;
  } else if constexpr (IsArrayOf<T, std::uint8_t>::value) {
    return Bytes(v);
  } else {
    return Str(v);
  }
}

// A field shown with its meaning rather than its plain value.
template <auto Member>
struct Shown {
  using R = typename host::MemberTraits<decltype(Member)>::Record;
  // The member is carried in the type and only the function is stored; FieldsOf uses the member to
  // find which field to replace.
  std::function<std::string(const R&, const Context&)> show;
};

// `show` takes the field's value, or the value and the context, or the whole record and the
// context.
template <auto Member, typename Show>
Shown<Member> By(Show show) {
  using R = typename Shown<Member>::R;
  using T = typename host::MemberTraits<decltype(Member)>::Type;
  // The three forms are tried in this order. ColouredText matches the first, Owner the second, and
  // ExploredText, which takes the whole record, the third. The lambda copies `show`, so the result
  // stays valid after By returns.
  return {[show](const R& r, const Context& c) -> std::string {
    if constexpr (std::is_invocable_v<Show, const T&, const Context&>) {
      return show(r.*Member, c);
    } else if constexpr (std::is_invocable_v<Show, const T&>) {
      return show(r.*Member);
    } else {
      return show(r, c);
    }
  }};
}

// Every field of R in offset order, with its name from the record's layout; `shown` replaces
// the plain value of some.
template <typename R, auto... Members>
std::vector<FieldDef<R>> FieldsOf(Shown<Members>... shown) {
  // Starts with a plain display for each field in the layout, then swaps in the special ones by
  // name. Replacing in place keeps the order of the layout, whatever the order of the arguments. R
  // is given by the caller, while Members is deduced from the By results.
  std::vector<FieldDef<R>> defs;
  R::Layout::Each([&](auto field) {
    using F = decltype(field);
    defs.push_back({F::kName, [](const R& r, const Context&) { return Plain(r.*F::kMember); }});
  });
  // Without overrides the lambda would have no use, so the whole step is left out at compile time.
  if constexpr (sizeof...(Members) > 0) {
    auto replace = [&](std::string_view name, const auto& show) {
      for (auto& d : defs)
        if (d.name == name) d.show = show;
    };
    (replace(R::Layout::template FieldOf<Members>::kName, shown.show), ...);
  }
  return defs;
}

// Walks sector numbers from 1 up to the context's limit and prints the count before the ranges, as
// in "4: 1-3 5" for sectors 1, 2, 3 and 5.
std::string ExploredText(const host::UserRecord& r, const Context& c) {
  std::vector<int> v;
  for (int s = 1; s <= c.sectors; ++s)
    if (host::IsExplored(s, r, c.sectors)) v.push_back(s);
  return Num(static_cast<long long>(v.size())) + ": " + SectorList(v);
}

std::string ColouredText(const host::PString<160>& text, const Context& c) {
  return HostText(text.Get(), c.colour);
}

// Has no general definition: each record type needs a specialization, which the compiler matches
// by the return type. Dumper::Show calls it as Fields<R>().
template <typename R>
std::vector<FieldDef<R>> Fields();

template <>
std::vector<FieldDef<host::UserRecord>> Fields() {
  using R = host::UserRecord;
  return FieldsOf<R>(By<&R::ExploredSectors>(ExploredText));
}

template <>
std::vector<FieldDef<host::ShipRecord>> Fields() {
  using R = host::ShipRecord;
  // Both owner fields go through the same Owner text, so a ship's owner and its limpet owner read
  // alike.
  return FieldsOf<R>(By<&R::Owner>(Owner), By<&R::ShipClass>(ShipClass), By<&R::Scanner>(Scanner),
                     By<&R::LimpetOwner>(Owner));
}

template <>
std::vector<FieldDef<host::SectorRecord>> Fields() {
  using R = host::SectorRecord;
  return FieldsOf<R>(By<&R::FighterOwner>(Owner), By<&R::MineOwner>(Owner),
                     By<&R::FighterMode>(FighterMode));
}

template <>
std::vector<FieldDef<host::PlanetRecord>> Fields() {
  using R = host::PlanetRecord;
  return FieldsOf<R>(By<&R::PlanetType>(PlanetType), By<&R::CitadelLevel>(Citadel),
                     By<&R::Owner>(Owner));
}

template <>
std::vector<FieldDef<host::PortRecord>> Fields() {
  return FieldsOf<host::PortRecord>();
}

template <>
std::vector<FieldDef<host::CorpRecord>> Fields() {
  return FieldsOf<host::CorpRecord>();
}

template <>
std::vector<FieldDef<host::GameConfigRecord>> Fields() {
  using R = host::GameConfigRecord;
  // The stored day number stays in front and the date follows in brackets, so the value can still
  // be compared with other day fields.
  return FieldsOf<R>(
      By<&R::Today>([](std::int16_t t) { return Num(t) + " (" + host::DateStamp(t) + ")"; }));
}

template <>
std::vector<FieldDef<host::MessageRecord>> Fields() {
  using R = host::MessageRecord;
  return FieldsOf<R>(By<&R::Text>(ColouredText));
}

template <>
std::vector<FieldDef<host::JournalRecord>> Fields() {
  using R = host::JournalRecord;
  return FieldsOf<R>(By<&R::Text>(ColouredText));
}

// The InUse overloads decide which records a listing skips and which get the "(free)" mark. Types
// without a free state return true, so their records are all listed.
bool InUse(const host::UserRecord& r) {
  return host::TraderInUse(r);
}
bool InUse(const host::ShipRecord& r) {
  return host::ShipInUse(r);
}
bool InUse(const host::SectorRecord&) {
  return true;
}
bool InUse(const host::PlanetRecord& r) {
  return host::PlanetInUse(r);
}
bool InUse(const host::PortRecord& r) {
  return host::PortActive(r);
}
bool InUse(const host::CorpRecord& r) {
  return host::CorpInUse(r);
}
bool InUse(const host::GameConfigRecord&) {
  return true;
}
bool InUse(const host::MessageRecord& r) {
  // A message counts as free when it has no addressee; its text is not looked at.
  return r.ToUser != 0;
}
bool InUse(const host::JournalRecord&) {
  return true;
}

// --- Files ------------------------------------------------------------------------------

struct FileBytes {
  std::vector<std::uint8_t> bytes;
  std::string error;
};

FileBytes ReadWhole(const std::filesystem::path& dir, std::string_view name) {
  FileBytes f;
  // Looks the name up through ResolveDosPath instead of joining it to the directory, and opens the
  // path that call found. When the lookup fails there is no such path, so the message is built
  // from the name asked for.
  const auto found = platform::ResolveDosPath(dir, name);
  if (found.error != 0) {
    f.error = (dir / std::string(name)).string() + ": no such file";
    return f;
  }
  std::ifstream in(found.path, std::ios::binary);
  if (!in) {
    f.error = found.path.string() + ": cannot be read";
    return f;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(found.path, ec);
  if (ec) {
    f.error = found.path.string() + ": cannot be read";
    return f;
  }
  f.bytes.resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
  // Keeps just the bytes that were really read. Without this, a short read would leave zero bytes
  // at the end that would decode as records.
  f.bytes.resize(static_cast<std::size_t>(in.gcount()));
  return f;
}

template <typename R>
R RecordAt(const std::vector<std::uint8_t>& bytes, std::size_t n) {
  // The caller must keep n below RecordCount, as nothing is checked here; the span is built
  // straight from the pointer.
  return R::Decode(std::span<const std::uint8_t, R::kSize>(bytes.data() + n * R::kSize, R::kSize));
}

template <typename R>
std::size_t RecordCount(const std::vector<std::uint8_t>& bytes) {
  // Integer division drops an incomplete record at the end: 2.5 records' worth of bytes count as
  // 2.
  return bytes.size() / R::kSize;
}

// The configuration when TWCFIG.DAT can be read.
std::optional<host::GameConfigRecord> ReadConfig(const std::filesystem::path& dir) {
  // A missing, unreadable or too short file all give nullopt. Summary treats that as an error,
  // while a listing by type goes on without the configuration's limits.
  FileBytes f = ReadWhole(dir, "TWCFIG.DAT");
  if (!f.error.empty() || f.bytes.size() < host::GameConfigRecord::kSize) return std::nullopt;
  return RecordAt<host::GameConfigRecord>(f.bytes, 0);
}

// What the command line asked for. With neither bound set, Show uses the default range of the
// record type.
struct Selection {
  std::optional<long long> from, to;  // to absent with from present: from to the end
  // Set for a lone number: the record is then shown even when free, and it is an error if the file
  // does not hold it.
  bool single = false;
  bool all = false;
  std::vector<std::string> fields;
};

// Lets field names match in any case; Show applies it to both sides of the comparison.
std::string Lower(std::string_view s) {
  std::string t(s);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

class Dumper {
 public:
  Dumper(std::filesystem::path dir, platform::Output& out, platform::Output& err, Context context)
      : dir_(std::move(dir)), out_(out), err_(err), c_(context) {}

  // `first` and `last` are the default range and matter just when no selection was given. Field
  // names are resolved before any record is decoded, so a wrong name gives an error and no partial
  // output.
  template <typename R>
  int Show(const KindInfo& kind, const Selection& sel, long long first, long long last) {
    FileBytes f = ReadWhole(dir_, kind.file);
    if (!f.error.empty()) return Fail(f.error);
    const long long count = static_cast<long long>(RecordCount<R>(f.bytes));
    auto fields = Fields<R>();
    // Points into `fields`, which must therefore not grow or shrink after this. The order is that
    // of the --fields list, and a name given twice is shown twice.
    std::vector<const FieldDef<R>*> chosen;
    for (const auto& name : sel.fields) {
      const auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldDef<R>& d) {
        return Lower(d.name) == Lower(name);
      });
      if (it == fields.end()) {
        std::string known;
        for (const auto& d : fields) known += " " + std::string(d.name);
        err_.Write("twdump: " + std::string(kind.name) + " has no field " + name +
                   "; its fields:" + known + "\n");
        return 2;
      }
      chosen.push_back(&*it);
    }
    // No --fields list means the full table in layout order.
    if (chosen.empty())
      for (const auto& d : fields) chosen.push_back(&d);

    long long from = sel.from.value_or(first);
    // Take a file of 11 records, 0 to 10. "5" gives 5 to 5, "5-" gives 5 to 10, "5-20" is cut to 5
    // to 10, and "20-30" fails because its start is not there. With no selection the end is the
    // smaller of `last` and 10, so an open range may go past the configured count where the
    // default does not.
    long long to = sel.single ? from : sel.to.value_or(std::min(last, count - 1));
    if (sel.from && !sel.single && !sel.to) to = count - 1;
    // A range the file does not reach is empty unless its start was asked for.
    if (sel.from && (from >= count || to >= count) && (sel.single || from >= count))
      return Fail(std::string(kind.file) + " holds records 0 to " + Num(count - 1) +
                  "; there is no record " + Num(from));
    to = std::min(to, count - 1);
    // Messages and journal entries take one line each, unless --fields asks for particular fields.
    const bool compact =
        sel.fields.empty() && (kind.kind == Kind::Message || kind.kind == Kind::Journal);
    std::string text;
    int shown = 0;
    for (long long n = from; n <= to; ++n) {
      const R r = RecordAt<R>(f.bytes, static_cast<std::size_t>(n));
      // A range or full listing leaves out free records unless --all is given; "7-7" is a range,
      // so it skips a free record 7 that a plain "7" would show.
      if (!sel.single && !sel.all && !InUse(r)) continue;
      ++shown;
      if (compact) {
        text += CompactLine(n, r);
        continue;
      }
      text += std::string(kind.name);
      if (kind.kind != Kind::Config) text += " " + Num(n);
      if (!InUse(r)) text += " (free)";
      text += "\n";
      for (const auto* d : chosen)
        text += "  " + std::string(d->name) + ": " + d->show(r, c_) + "\n";
      // Hands text on whenever it passes 64 KiB, so a long listing of full records is not held in
      // memory as a whole.
      if (text.size() > (1u << 16)) {
        out_.Write(text);
        text.clear();
      }
    }
    // Says so in words when the listing comes out empty. The range is named just when it holds at
    // least one number; a default range of 1 to 0 gives the plain sentence.
    if (shown == 0)
      text += "no " + std::string(kind.name) + " records" + (sel.all ? "" : " in use") +
              (from <= to ? " in " + Num(from) + "-" + Num(to) : "") + "\n";
    out_.Write(text);
    return 0;
  }

  // Needs the configuration, since the record totals come from it. Another host file that cannot
  // be read does not stop the summary.
  int Summary() {
    const auto config = ReadConfig(dir_);
    if (!config) return Fail((dir_ / "TWCFIG.DAT").string() + ": missing or short");
    const auto& cfg = *config;
    std::string s = "universe " + dir_.string() + "\n";
    s += "  game day " + Num(cfg.Today) + " (" + host::DateStamp(cfg.Today) + "), started " +
         Num(cfg.StartDay) + ", " + Num(cfg.DailyTurns) + " turns a day\n";
    s += "  sectors " + Num(cfg.Sectors) + ", special ports " + Num(cfg.SpecialPortSectors[0]) +
         " " + Num(cfg.SpecialPortSectors[1]) + " " + Num(cfg.SpecialPortSectors[2]) + "\n";
    s += "  most planets per sector " + Num(cfg.MaxPlanetsPerSector) +
         ", most corporation members " + Num(cfg.MaxCorpMembers) + ", days out when killed " +
         Num(cfg.DaysOutWhenKilled) + "\n";
    // The record type is a template parameter that cannot be deduced from the arguments, hence the
    // explicit operator() calls below. A file that cannot be read puts its error text on its own
    // line and the other counts go on.
    auto counts = [&]<typename R>(std::string_view label, std::string_view file,
                                  long long records) {
      FileBytes f = ReadWhole(dir_, file);
      if (!f.error.empty()) {
        s += "  " + std::string(label) + ": " + f.error + "\n";
        return;
      }
      // Record 0 is left out of the counts, so the usable number is one less than the file holds.
      // With 200 configured, 151 in the file and 40 in use, the line reads 40 in use, 160 free of
      // 200, and adds that the file holds only 150.
      const long long have = static_cast<long long>(RecordCount<R>(f.bytes));
      long long used = 0;
      for (long long n = 1; n <= std::min(records, have - 1); ++n)
        used += InUse(RecordAt<R>(f.bytes, static_cast<std::size_t>(n)));
      s += "  " + std::string(label) + ": " + Num(used) + " in use, " + Num(records - used) +
           " free of " + Num(records) + " records";
      if (have - 1 < records) s += " (the file holds only " + Num(have - 1) + ")";
      s += "\n";
    };
    counts.operator()<host::UserRecord>("traders", "TWUSER.DAT", cfg.Users);
    counts.operator()<host::ShipRecord>("ships", "TWSHIP.DAT", cfg.Ships);
    counts.operator()<host::PlanetRecord>("planets", "TWPLAN.DAT", cfg.Planets);
    counts.operator()<host::PortRecord>("ports", "TWPORT.DAT", cfg.Ports);
    counts.operator()<host::CorpRecord>("corporations", "TWCORP.DAT", host::kMaxCorps);
    FileBytes sect = ReadWhole(dir_, "TWSECT.DAT");
    if (sect.error.empty()) {
      // Counts sectors per nebula name; the map also puts the names in sorted order for printing.
      std::map<std::string, int> nebulae;
      const long long have = static_cast<long long>(RecordCount<host::SectorRecord>(sect.bytes));
      for (long long n = 1; n <= std::min<long long>(cfg.Sectors, have - 1); ++n) {
        const auto r = RecordAt<host::SectorRecord>(sect.bytes, static_cast<std::size_t>(n));
        if (!r.Nebula.Empty()) ++nebulae[r.Nebula.Get()];
      }
      s += "  nebulae " + Num(static_cast<long long>(nebulae.size())) + ":";
      bool foreign = false;
      for (const auto& [name, size] : nebulae) {
        s += " " + Cp437Text(name) + " (" + Num(size) + ")";
        // A star marks names FindNebulaName does not know, and the footnote is added once if there
        // was at least one.
        if (!empire::FindNebulaName(name)) {
          s += "*";
          foreign = true;
        }
      }
      s += "\n";
      if (foreign) s += "  * not a name the installer looks for\n";
    }
    out_.Write(s);
    return 0;
  }

 private:
  std::string CompactLine(long long n, const host::MessageRecord& m) {
    return "#" + Num(n) + " to " + Num(m.ToUser) + " from " + Num(m.FromUser) + ", " +
           Cp437Text(m.Date.Get()) + " " + Cp437Text(m.Time.Get()) + ": " +
           HostText(m.Text.Get(), c_.colour) + "\n";
  }
  std::string CompactLine(long long n, const host::JournalRecord& j) {
    return "#" + Num(n) + " " + Cp437Text(j.Date.Get()) + " " + Cp437Text(j.Time.Get()) + ": " +
           HostText(j.Text.Get(), c_.colour) + "\n";
  }
  template <typename R>
  std::string CompactLine(long long, const R&) {
    // Lets Show compile for the other record types: its test for the compact form is made at run
    // time, so the call must exist for each R. Messages and journal entries pick their own
    // overloads, because a non-template is preferred.
    return {};
  }

  int Fail(const std::string& text) {
    err_.Write("twdump: " + text + "\n");
    return 1;
  }

  std::filesystem::path dir_;
  // References, so both outputs must outlive the Dumper.
  platform::Output& out_;
  platform::Output& err_;
  Context c_;
};

// Accepts a whole non-negative decimal number and nothing else. "12x" fails because parsing stops
// before the end, and a number too large for long long fails through the error code.
std::optional<long long> ParseNumber(std::string_view t) {
  long long v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || v < 0)
    return std::nullopt;
  return v;
}

// "N", "A-B" or "A-".
bool ParseSelection(std::string_view t, Selection& sel) {
  // "5" sets a single record, "5-9" both bounds, and "5-" leaves `to` unset, meaning the end of
  // the file. "9-5" is refused, as is text with no number before the dash. `sel` may be partly
  // filled on failure, so the caller must not go on using it.
  const auto dash = t.find('-');
  if (dash == std::string_view::npos) {
    sel.from = ParseNumber(t);
    sel.single = true;
    return sel.from.has_value();
  }
  sel.from = ParseNumber(t.substr(0, dash));
  if (!sel.from) return false;
  if (dash + 1 == t.size()) return true;
  sel.to = ParseNumber(t.substr(dash + 1));
  return sel.to.has_value() && *sel.to >= *sel.from;
}

}  // namespace

// The host files of `dir` against those of `old`, as a dry run reports a program's changes.
int ShowChanges(const std::string& old, const std::string& dir, platform::Output& out) {
  // The list of files comes from the old universe, and each is paired with the file of the same
  // name in the new one. Kept files not marked as the game's are passed over.
  std::vector<empire::ComparedFile> files;
  for (const empire::KeptFile& before :
       empire::FindKeptFiles(old, std::filesystem::absolute(old).string() + "/")) {
    if (!before.game) continue;
    const platform::DosPath now = platform::ResolveDosPath(dir, before.name);
    // Added even when the lookup in the new directory found nothing; the lookup's error is not
    // examined at this point.
    files.push_back({before, now.path});
  }
  const std::vector<std::string> lines = empire::DescribeChanges(files);
  if (lines.empty()) out.Write("Nothing changed.\n");
  for (const std::string& line : lines) out.Write(line + "\n");
  // Differences do not change the exit code; the result is 0 with or without them.
  return 0;
}

// `args` holds the arguments without the program name, and `terminal` says whether "auto" should
// give colours. All options are read before anything is shown, so they may stand before or after
// the directory and type; --help and --version act as soon as they are met.
int RunTwdump(const std::vector<std::string>& args, platform::Output& out, platform::Output& err,
              bool terminal) {
  std::vector<std::string> positional;
  Selection sel;
  std::string colour = "auto";
  std::optional<std::string> since;
  auto usageError = [&](const std::string& text) {
    err.Write(foundation::UsageErrorText("twdump", text));
    return 2;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool hasValue = false;
    if (a.starts_with("--")) {
      // Splits "--colour=never" into name and value. Only arguments with two dashes are split, so
      // an equals sign in a directory name does no harm.
      if (const auto eq = a.find('='); eq != std::string::npos) {
        value = a.substr(eq + 1);
        a = a.substr(0, eq);
        hasValue = true;
      }
    }
    // Gets an option's value from after the equals sign or, failing that, from the next argument,
    // which it consumes by advancing i. That argument is taken as it is, even if it starts with a
    // dash. "--fields=" counts as having an empty value.
    auto take = [&]() {
      if (!hasValue && i + 1 < args.size()) {
        value = args[++i];
        hasValue = true;
      }
      return hasValue;
    };
    if (a == "--help" || a == "-h") {
      out.Write(kTwdumpUsage);
      return 0;
    }
    if (a == "--version") {
      out.Write("twdump (graxians) " GRAX_VERSION "\n");
      return 0;
    } else if (a == "--all") {
      sel.all = true;
    } else if (a == "--fields") {
      if (!take()) return usageError("--fields needs a list");
      std::size_t start = 0;
      // Cuts the list at commas and skips empty names, so "A,,B" gives A and B. Repeated --fields
      // options add to the same list.
      while (start <= value.size()) {
        const auto comma = value.find(',', start);
        const std::string name =
            value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!name.empty()) sel.fields.push_back(name);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (a == "--colour" || a == "--color") {
      if (!take()) return usageError("--colour needs auto, always or never");
      colour = value;
      if (colour != "auto" && colour != "always" && colour != "never")
        return usageError("--colour needs auto, always or never");
    } else if (a == "--changes-since") {
      if (!take()) return usageError("--changes-since needs a directory");
      since = value;
    } else if (a.starts_with("-") && a.size() > 1) {
      // The size test in the condition lets a lone "-" through as an ordinary argument.
      return usageError("unknown option '" + a + "'");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.empty()) return usageError("no directory given");
  if (positional.size() > 3) return usageError("too many arguments");
  if (since) {
    if (positional.size() > 1) return usageError("--changes-since takes no record type");
    return ShowChanges(*since, positional[0], out);
  }
  Context context;
  context.colour = colour == "always" || (colour == "auto" && terminal);
  const auto config = ReadConfig(positional[0]);
  // Capped at kMaxExploredSector, which is also the limit when there is no configuration, so the
  // explored-sector loop stays within that number.
  if (config) context.sectors = std::min<int>(config->Sectors, host::kMaxExploredSector);
  Dumper d(positional[0], out, err, context);
  if (positional.size() == 1) return d.Summary();

  const auto kind = KindNamed(positional[1]);
  if (!kind) return usageError("unknown record type " + positional[1]);
  if (positional.size() == 3 && !ParseSelection(positional[2], sel))
    return usageError("not a record number or range: " + positional[2]);

  // Default ranges: the record numbers the configuration gives, from 1.
  const long long big = std::numeric_limits<long long>::max() / 2;
  // Without a configuration the limit is a huge number, and Show then cuts the range at the end of
  // the file.
  auto last = [&](long long fromConfig) { return config ? fromConfig : big; };
  switch (kind->kind) {
    case Kind::Config:
      // Overrides a number given by the user: "config 5" still shows record 0. The number must be
      // well formed all the same, since it was parsed before.
      sel.single = true;
      sel.from = 0;
      return d.Show<host::GameConfigRecord>(*kind, sel, 0, 0);
    case Kind::User:
      // The inner test is needed because the argument is evaluated before `last` runs, and an
      // empty optional must not be dereferenced.
      return d.Show<host::UserRecord>(*kind, sel, 1, last(config ? config->Users : 0));
    case Kind::Ship:
      return d.Show<host::ShipRecord>(*kind, sel, 1, last(config ? config->Ships : 0));
    case Kind::Sector:
      return d.Show<host::SectorRecord>(*kind, sel, 1, last(config ? config->Sectors : 0));
    case Kind::Planet:
      return d.Show<host::PlanetRecord>(*kind, sel, 1, last(config ? config->Planets : 0));
    case Kind::Port:
      return d.Show<host::PortRecord>(*kind, sel, 1, last(config ? config->Ports : 0));
    case Kind::Corp:
      // Uses the fixed maximum of corporations, as Summary does, rather than a number from the
      // configuration.
      return d.Show<host::CorpRecord>(*kind, sel, 1, host::kMaxCorps);
    case Kind::Message:
      return d.Show<host::MessageRecord>(*kind, sel, 1, big);
    case Kind::Journal:
      // The journal starts at record 0, unlike the other lists, which leave that record out unless
      // a selection names it.
      return d.Show<host::JournalRecord>(*kind, sel, 0, big);
  }
  return 2;
}

}  // namespace tools
