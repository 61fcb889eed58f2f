// GRAXIANS.INI as any bytes: the engine programs' reader and the editor's take it without a
// fault, and once the editor has saved a file it loads back what it saved. (The first save
// may change the file: the editor's fields are narrower than what the programs read, and a
// value it does not know is left out.)
#include <filesystem>
#include <string_view>

#include "foundation/settings.h"
#include "fuzz_check.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "support/temp_dir.h"

namespace {

class QuietWindows : public foundation::SettingsWindows {
 public:
  void Message(std::string_view) override {}
  void OpenStatus(std::string_view) override {}
  void CloseStatus() override {}
};

// The file and the editor's backups are removed before each input.
void Clear(const std::filesystem::path& dir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace

// What the engine programs make of the file, on a Friday (so the built-in days are in play).
bool EngineRead(const std::filesystem::path& dir) {
  const platform::FixedClock clock(platform::DateTime{2026, 12, 25, 4, 30, 0, 0});
  platform::Random random(7);
  foundation::ModuleSettings settings;
  return foundation::ReadSettings(settings, dir, clock, random, [](std::string_view) {});
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fixture::TempDir dir;
  Clear(dir.Path());
  dir.Write("GRAXIANS.INI", fuzz::Text(data, size));
  FUZZ_CHECK(EngineRead(dir.Path()));

  QuietWindows windows;
  foundation::EditorSettings loaded;
  FUZZ_CHECK(foundation::LoadSettings(loaded, dir.Path(), windows));
  FUZZ_CHECK(foundation::SaveSettings(loaded, dir.Path(), windows));
  FUZZ_CHECK(EngineRead(dir.Path()));

  foundation::EditorSettings saved;
  FUZZ_CHECK(foundation::LoadSettings(saved, dir.Path(), windows));
  FUZZ_CHECK(foundation::SaveSettings(saved, dir.Path(), windows));
  foundation::EditorSettings again;
  FUZZ_CHECK(foundation::LoadSettings(again, dir.Path(), windows));
  FUZZ_CHECK(again == saved);
  return 0;
}
