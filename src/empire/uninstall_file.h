#pragma once
// GRAXIANS.UI: for every sector the empire converted, the nebula name it had before, one
// CR LF line each: the sector number right-aligned in four columns, then the old name as
// stored (nothing when the sector had none).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/dos_files.h"

namespace empire {

inline constexpr std::string_view kUninstallFileName = "GRAXIANS.UI";

// The line for one sector, without its line end. Numbers of five or more digits are written
// whole and push the name to the right.
std::string UninstallLine(std::int32_t sector, std::string_view oldNebula);

struct UninstallEntry {
  std::int32_t sector = 0;
  std::string nebula;  // as written; the reader does not interpret it
};

// The first four characters without blanks are the sector number (0 unless they are an
// optionally signed decimal number); the rest of the line is the old name.
UninstallEntry ParseUninstallLine(std::string_view line);

class UninstallWriter {
 public:
  // Creates the file in `workingDir`, replacing any file of that name; 0 or an error number.
  int Create(const std::filesystem::path& workingDir);
  // The existing file, for appending; a missing file is error 2.
  int OpenAppend(const std::filesystem::path& workingDir);
  int WriteLine(std::int32_t sector, std::string_view oldNebula);
  // Puts the file on the disk and closes it; 0 or the error of either.
  int Close();
  bool IsOpen() const { return file_.IsOpen(); }

 private:
  platform::TextFile file_;
};

// The daily run's append: open, one line, close. False, with nothing written, when the file
// cannot be opened for appending.
bool AppendUninstallLine(const std::filesystem::path& workingDir, std::int32_t sector,
                         std::string_view oldNebula);

class UninstallReader {
 public:
  int Open(const std::filesystem::path& workingDir);
  // The next line; false at the end of the file.
  bool Next(UninstallEntry& entry);
  void Close() { file_.Close(); }

 private:
  platform::TextFile file_;
};

bool UninstallFileExists(const std::filesystem::path& workingDir);
int DeleteUninstallFile(const std::filesystem::path& workingDir);

}  // namespace empire
