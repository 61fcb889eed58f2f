#include "foundation/parameters.h"

#include <algorithm>

#include "platform/dos_files.h"
#include "platform/exit.h"
#include "platform/output.h"

namespace foundation {

namespace {

constexpr std::size_t kFileNameLength = 79;
constexpr std::size_t kLineLength = 255;
constexpr std::size_t kMaxParameterFileBytes = std::size_t{1} << 20;

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

void Add(ParameterTable& table, std::string_view text) {
  // Entries beyond kMaxParameters are dropped silently.
  if (table.Entries.size() < kMaxParameters) table.Entries.push_back(MakeParameter(text));
}

}  // namespace

Parameter MakeParameter(std::string_view text) {
  Parameter p;
  const std::size_t colon = text.find(':');
  const std::string_view name = colon == std::string_view::npos ? text : text.substr(0, colon);
  const std::string_view value =
      colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  // Only the first colon splits: "-path:c:\tw" gives PATH and C:\TW. The cut to 40 characters
  // comes before the leading "-" or "/" is removed, so such a name keeps at most 39.
  p.Name = AsciiUpper(name.substr(0, kParameterLength));
  p.Value = AsciiUpper(value.substr(0, kParameterLength));
  if (!p.Name.empty() && (p.Name[0] == '-' || p.Name[0] == '/')) p.Name.erase(0, 1);
  return p;
}

ParameterTable ReadParameters(const std::vector<std::string>& args,
                              const std::filesystem::path& workDir, platform::Output& err) {
  ParameterTable table;
  table.HasArguments = !args.empty();
  for (const std::string& arg : args) {
    const std::size_t at = arg.find('@');
    if (at == std::string::npos) continue;
    const std::string name = arg.substr(at + 1, kFileNameLength);
    // Found as DOS would find it; a bound on what is read: 20 entries need little of a file,
    // and a device such as /dev/zero never ends.
    std::string bytes;
    if (platform::ReadDosText(workDir, name, kMaxParameterFileBytes, bytes, true) != 0) {
      // Nothing done for want of the file is a failure, not a run that went well.
      err.Write("Error opening parameter file: " + name + ".\n");
      platform::EndProgram(kFailureExit);
    }
    for (std::string line : platform::DosTextLines(bytes)) {
      line.resize(std::min(line.size(), kLineLength));
      while (!line.empty() && line.back() == ' ') line.pop_back();
      Add(table, line);
    }
    return table;
  }
  for (const std::string& arg : args) Add(table, arg);
  return table;
}

}  // namespace foundation
