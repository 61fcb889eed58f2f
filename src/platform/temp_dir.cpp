/*
 * Builds a name template under the system's temporary path and lets mkdtemp make a unique
 * directory from it.
 */
#include "platform/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

std::optional<std::filesystem::path> MakeTempDirectory(std::string_view prefix,
                                                       std::string& error) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  // mkdtemp overwrites the six X's in place, so it needs this writable string, which afterwards
  // holds the real path.
  std::string name = (base / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp makes the directory with mode 0700.
  if (::mkdtemp(name.data()) == nullptr) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  return std::filesystem::path(name);
}

}  // namespace platform
