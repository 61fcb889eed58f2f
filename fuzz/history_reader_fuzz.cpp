// GRAXHIST.DB as any bytes, read for a report: the reader returns a history or throws its
// own error naming the file, never faults or hangs; what it returns renders as a page.
#include <filesystem>

#include "empire/history_reader.h"
#include "empire/world_view.h"
#include "fuzz_check.h"
#include "season/season_report.h"
#include "support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fixture::TempDir dir;
  const std::filesystem::path file = dir.Path() / "GRAXHIST.DB";
  dir.Write("GRAXHIST.DB", fuzz::Text(data, size));
  try {
    empire::History history = empire::ReadHistory(file);
    FUZZ_CHECK(history.exists);
    FUZZ_CHECK(history.hasSeason || history.days.empty());
    empire::WorldView world;
    world.sectorCount = 1;
    world.sectors.resize(2);
    const season::Report report = season::BuildReport(world, std::move(history), {});
    FUZZ_CHECK(season::RenderHtml(report).ends_with("</html>\n"));
  } catch (const empire::HistoryError& e) {
    FUZZ_CHECK(std::string(e.what()).find("GRAXHIST.DB") != std::string::npos);
  }
  return 0;
}
