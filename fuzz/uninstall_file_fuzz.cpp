// GRAXIANS.UI as any bytes: every line reads as a sector and an old name, and a line made of
// them again reads the same. A line the daily run writes for a sector of the universe comes
// back through the file as the uninstaller needs it.
#include <algorithm>
#include <cstring>
#include <string>

#include "empire/uninstall_file.h"
#include "fuzz_check.h"
#include "support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fixture::TempDir dir;
  dir.Write(empire::kUninstallFileName, fuzz::Text(data, size));
  empire::UninstallReader reader;
  FUZZ_CHECK(reader.Open(dir.Path()) == 0);
  for (empire::UninstallEntry entry; reader.Next(entry);) {
    const empire::UninstallEntry again =
        empire::ParseUninstallLine(empire::UninstallLine(entry.sector, entry.nebula));
    FUZZ_CHECK(again.sector == entry.sector && again.nebula == entry.nebula);
  }
  reader.Close();

  // A sector of at most 5000 and a nebula name of at most 41 characters, as the sector record
  // holds them; line ends and the DOS end-of-file mark cannot be part of a line.
  std::uint16_t raw = 0;
  if (size >= 2) std::memcpy(&raw, data, 2);
  const std::int32_t sector = raw % 5001;
  std::string name =
      fuzz::Text(data + std::min<std::size_t>(size, 2), size - std::min<std::size_t>(size, 2));
  std::erase_if(name, [](char c) { return c == '\r' || c == '\n' || c == '\x1A'; });
  if (name.size() > 41) name.resize(41);
  empire::UninstallWriter writer;
  FUZZ_CHECK(writer.Create(dir.Path()) == 0);
  FUZZ_CHECK(writer.WriteLine(sector, name) == 0);
  FUZZ_CHECK(writer.Close() == 0);
  FUZZ_CHECK(reader.Open(dir.Path()) == 0);
  empire::UninstallEntry entry;
  FUZZ_CHECK(reader.Next(entry));
  FUZZ_CHECK(entry.sector == sector && entry.nebula == name);
  FUZZ_CHECK(!reader.Next(entry));
  reader.Close();
  return 0;
}
