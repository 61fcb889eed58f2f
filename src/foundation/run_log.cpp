#include "foundation/run_log.h"

#include <cerrno>

#include "base/colours.h"
#include "foundation/console.h"
#include "platform/io_error.h"
#include "platform/plain_files.h"

namespace foundation {

using base::Green;
using base::Grey;
using base::LightBlue;
using base::SeparatorLine;
using base::Yellow;

RunLog::~RunLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void RunLog::Failed(int error) {
  if (failure_ == 0) failure_ = error;
}

bool RunLog::Open(const std::filesystem::path& path, bool startNew, std::string_view dateText,
                  std::string_view timeText) {
  if (file_ != nullptr) return true;
  path_ = path;
  int error = 0;
  std::FILE* f = nullptr;
  if (!startNew) f = platform::OpenRegularForWriting(path, true, &error);
  if (f == nullptr) f = platform::OpenRegularForWriting(path, false, &error);
  if (f == nullptr) {
    Failed(error);
    return false;
  }
  file_ = f;
  Write(LightBlue() + SeparatorLine, true);
  Write(Yellow() + std::string(dateText) + Green() + " - " + Yellow() + std::string(timeText),
        true);
  Write(LightBlue() + SeparatorLine, true);
  return true;
}

void RunLog::Close() {
  if (file_ == nullptr) return;
  Write(LightBlue() + SeparatorLine + Grey(), true);
  if (std::fclose(file_) != 0) Failed(platform::DosErrorFromErrno(errno, platform::IoOp::Close));
  file_ = nullptr;
}

void RunLog::Write(std::string_view text, bool newline) {
  if (file_ == nullptr) return;
  std::string line = ansiInLog_ ? std::string(text) : StripAnsi(text);
  // Names in the host files are the players' own bytes and reach the log inside status lines.
  // Only the sequences the lines are coloured with (ESC "[") stay, so a log shown on a terminal
  // cannot make it run other control strings (window titles, clipboard, ...).
  for (std::size_t i = line.find('\x1b'); i != std::string::npos; i = line.find('\x1b', i)) {
    if (i + 1 < line.size() && line[i + 1] == '[') {
      ++i;
    } else {
      line.erase(i, 1);
    }
  }
  if (newline) line += "\r\n";
  if (!line.empty() &&
      (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0)) {
    Failed(platform::DosErrorFromErrno(errno, platform::IoOp::Write));
  }
  std::clearerr(file_);
}

}  // namespace foundation
