/*
 * Keeps the record of old nebula names as fixed-column text, one line per converted sector.
 * UninstallLine and ParseUninstallLine hold the format, and the writer and reader pass each line
 * through them. A writer must be created or opened for appending before WriteLine, and its Close
 * reports whether the lines reached the disk.
 */
#include "empire/uninstall_file.h"

#include <limits>

namespace empire {
namespace {

std::int32_t NumberOf(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c != ' ') digits += c;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) {
    negative = digits[i] == '-';
    ++i;
  }
  // Nothing left after the blanks and an optional sign reads as 0.
  if (i == digits.size()) return 0;
  std::int64_t value = 0;
  for (; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return 0;
    value = value * 10 + (digits[i] - '0');
    // Tested after each digit, so the 64-bit value stays far from overflow. The magnitude is
    // compared, so -2147483648 also gives 0.
    if (value > std::numeric_limits<std::int32_t>::max()) return 0;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::string UninstallLine(std::int32_t sector, std::string_view oldNebula) {
  std::string line = std::to_string(sector);
  // Sector 42 gets two blanks in front, which keeps the name starting at the fifth character.
  if (line.size() < 4) line.insert(0, 4 - line.size(), ' ');
  line += oldNebula;
  return line;
}

UninstallEntry ParseUninstallLine(std::string_view line) {
  UninstallEntry entry;
  entry.sector = NumberOf(line.substr(0, 4));
  if (line.size() > 4) entry.nebula = std::string(line.substr(4));
  return entry;
}

int UninstallWriter::Create(const std::filesystem::path& workingDir) {
  return file_.Create(workingDir, kUninstallFileName);
}

int UninstallWriter::OpenAppend(const std::filesystem::path& workingDir) {
  return file_.OpenAppend(workingDir, kUninstallFileName);
}

int UninstallWriter::WriteLine(std::int32_t sector, std::string_view oldNebula) {
  return file_.WriteLine(UninstallLine(sector, oldNebula));
}

int UninstallWriter::Close() {
  if (!file_.IsOpen()) return 0;
  // The old names are the only way back for the sectors: on the disk before the run ends.
  const int synced = file_.Sync();
  // Closes even when the sync failed; the sync error, being the first, is the one returned.
  const int closed = file_.Close();
  return synced != 0 ? synced : closed;
}

bool AppendUninstallLine(const std::filesystem::path& workingDir, std::int32_t sector,
                         std::string_view oldNebula) {
  UninstallWriter writer;
  if (writer.OpenAppend(workingDir) != 0) return false;
  const int written = writer.WriteLine(sector, oldNebula);
  // Runs after a failed write too, so the file does not stay open.
  const int closed = writer.Close();
  return written == 0 && closed == 0;
}

int UninstallReader::Open(const std::filesystem::path& workingDir) {
  return file_.OpenRead(workingDir, kUninstallFileName);
}

bool UninstallReader::Next(UninstallEntry& entry) {
  std::string line;
  // At the end of the file entry keeps its previous contents.
  if (!file_.ReadLine(line)) return false;
  entry = ParseUninstallLine(line);
  return true;
}

bool UninstallFileExists(const std::filesystem::path& workingDir) {
  return platform::DosFileExists(workingDir, kUninstallFileName);
}

int DeleteUninstallFile(const std::filesystem::path& workingDir) {
  return platform::DeleteDosFile(workingDir, kUninstallFileName);
}

}  // namespace empire
