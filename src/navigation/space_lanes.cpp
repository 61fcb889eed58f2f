/*
 * Turns plotted courses into a lane list and moves that list, the port sectors and the course
 * bound to and from text files with one value per line. LaneCourses gives the pairs to plot,
 * LaneSectors reduces the sectors found to lanes, and the writers share WriteLines. When reading,
 * LaneFileFits checks the upper bound that SpaceLanes::ReadLaneFile does not, and SamePorts
 * compares stored ports with the configuration. SpaceLanes holds the list twice, and both copies
 * must change together.
 */
#include "navigation/space_lanes.h"

#include <algorithm>
#include <string>

#include "base/text.h"
#include "host/record_helpers.h"
#include "host/records.h"
#include "navigation/warp_map.h"
#include "platform/dos_files.h"

namespace navigation {

namespace {

int WriteLines(const std::filesystem::path& workingDir, std::string_view name,
               const std::vector<std::string>& lines, platform::IoOp* failed) {
  std::string text;
  // The last line gets its CR LF too; no lines at all give an empty text, which LaneFileFits later
  // rejects as a lane file.
  for (const std::string& line : lines) text += line + "\r\n";
  return platform::WriteWholeDosFile(workingDir, name, text, failed);
}

}  // namespace

std::int32_t MaxCourseLengthFromAnswer(std::string_view answer) {
  std::int32_t n = base::TextToLong(answer);
  // Too large becomes 0 first, so the next test handles it: 300 turns to 0, then to the default.
  if (n > kDefaultMaxCourseLength) n = 0;
  if (n <= 0) n = kDefaultMaxCourseLength;
  return n;
}

std::int32_t MaxCourseLengthFromFile(std::string_view line) {
  const std::int32_t n = base::TextToLong(line);
  if (n <= 0) return kDefaultMaxCourseLength;
  return std::min(n, kDefaultMaxCourseLength);
}

std::array<LaneCourse, 8> LaneCourses(const host::GameConfigRecord& config) {
  const std::int32_t p1 = config.SpecialPortSectors[0];
  const std::int32_t p2 = config.SpecialPortSectors[1];
  const std::int32_t p3 = config.SpecialPortSectors[2];
  // Warps are one-way, so the course back may pass other sectors and is plotted separately.
  return {{{1, p1}, {p1, 1}, {p1, p2}, {p2, p1}, {p1, p3}, {p3, p1}, {p2, p3}, {p3, p2}}};
}

std::vector<std::int32_t> LaneSectors(std::vector<std::int32_t> courseSectors,
                                      const host::GameConfigRecord& config) {
  // unique drops only neighbouring duplicates, so the sort must come first: with 20 a special
  // port, {5, 20, 0, 5, 1} becomes {0, 1, 5, 20}, then {1, 5}.
  std::sort(courseSectors.begin(), courseSectors.end());
  courseSectors.erase(std::unique(courseSectors.begin(), courseSectors.end()), courseSectors.end());
  std::erase_if(courseSectors,
                [&](std::int32_t s) { return s <= 0 || host::IsSpecialPortSector(config, s); });
  return courseSectors;
}

int WriteFedSpaceFile(const std::filesystem::path& workingDir,
                      const std::vector<std::int32_t>& lanes, platform::IoOp* failed) {
  std::vector<std::string> lines;
  for (std::int32_t s : lanes) lines.push_back(std::to_string(s));
  return WriteLines(workingDir, kFedSpaceFile, lines, failed);
}

int WriteSpecialPortFile(const std::filesystem::path& workingDir,
                         const host::GameConfigRecord& config, platform::IoOp* failed) {
  std::vector<std::string> lines;
  for (std::int32_t port : config.SpecialPortSectors) lines.push_back(base::IntToText(port, 4));
  return WriteLines(workingDir, kSpecialPortFile, lines, failed);
}

int WriteMaxHopsFile(const std::filesystem::path& workingDir, std::int32_t maxCourseLength,
                     platform::IoOp* failed) {
  return WriteLines(workingDir, kMaxHopsFile, {base::IntToText(maxCourseLength, 3)}, failed);
}

bool LaneFileFits(const std::filesystem::path& workingDir, std::int32_t sectors) {
  platform::TextFile file;
  if (file.OpenRead(workingDir, kFedSpaceFile) != 0) return true;
  std::string line;
  bool any = false;
  while (file.ReadLine(line)) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const std::int32_t n = base::TextToLong(line);
    // The first bad number settles the answer; a file with nothing but blank lines also fails,
    // because any stays false.
    if (n < 1 || n > sectors) return false;
    any = true;
  }
  return any;
}

std::optional<std::int32_t> ReadMaxHopsFile(const std::filesystem::path& workingDir) {
  // Tested apart from the open, so a file that exists but cannot be opened gives the default
  // instead of nothing.
  if (!base::FileExists(workingDir, kMaxHopsFile)) return std::nullopt;
  platform::TextFile file;
  std::string line;
  if (file.OpenRead(workingDir, kMaxHopsFile) == 0) {
    if (!file.ReadLine(line)) line.clear();
    file.Close();
  }
  return MaxCourseLengthFromFile(line);
}

int ReadSpecialPortFile(const std::filesystem::path& workingDir,
                        std::array<std::int32_t, 3>& ports) {
  // Zeroed before the open, so a failed open leaves three zeros, not the caller's old values.
  ports = {};
  platform::TextFile file;
  const int error = file.OpenRead(workingDir, kSpecialPortFile);
  if (error != 0) return error;
  std::string line;
  for (std::int32_t& port : ports) {
    if (file.ReadLine(line)) port = base::TextToLong(line);
  }
  file.Close();
  return 0;
}

bool SamePorts(const std::array<std::int32_t, 3>& ports, const host::GameConfigRecord& config) {
  return ports[0] == config.SpecialPortSectors[0] && ports[1] == config.SpecialPortSectors[1] &&
         ports[2] == config.SpecialPortSectors[2];
}

bool SpaceLanes::ReadLaneFile(const std::filesystem::path& workingDir) {
  Clear();
  platform::TextFile file;
  if (file.OpenRead(workingDir, kFedSpaceFile) != 0) return false;
  std::string line;
  while (file.ReadLine(line)) {
    const std::int32_t n = base::TextToLong(line);
    if (n > 0) lanes_.push_back(n);
  }
  file.Close();
  sorted_ = lanes_;
  std::sort(sorted_.begin(), sorted_.end());
  return true;
}

void SpaceLanes::Clear() {
  lanes_.clear();
  sorted_.clear();
}

bool SpaceLanes::IsSpaceLane(std::int32_t sector) const {
  // Needs sorted_ in ascending order; duplicates do no harm.
  return std::binary_search(sorted_.begin(), sorted_.end(), sector);
}

}  // namespace navigation
