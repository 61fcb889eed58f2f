#pragma once
// A private scratch directory under the system's temporary directory (TMPDIR).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A new directory "<prefix>XXXXXX" that only the user may enter; nullopt, with the reason in
// `error`, when none could be made.
std::optional<std::filesystem::path> MakeTempDirectory(std::string_view prefix, std::string& error);

}  // namespace platform
