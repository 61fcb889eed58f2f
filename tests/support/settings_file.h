#pragma once
// A test's GRAXIANS.INI, written the way graxcfg writes it.
#include <filesystem>
#include <string_view>

#include "foundation/settings.h"

namespace fixture {

// Writes `settings` as the settings file of `dir`; false when it could not be written.
inline bool WriteSettingsFile(const std::filesystem::path& dir,
                              const foundation::EditorSettings& settings) {
  struct Quiet : foundation::SettingsWindows {
    void Message(std::string_view) override {}
    void OpenStatus(std::string_view) override {}
    void CloseStatus() override {}
  } windows;
  return foundation::SaveSettings(settings, dir, windows);
}

}  // namespace fixture
