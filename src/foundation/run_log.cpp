#include "foundation/run_log.h"

#include "base/colours.h"
#include "foundation/console.h"

namespace foundation {

using base::Green;
using base::Grey;
using base::LightBlue;
using base::SeparatorLine;
using base::Yellow;

RunLog::~RunLog() {
  if (file_ != nullptr) std::fclose(file_);
}

bool RunLog::Open(const std::filesystem::path& path, bool startNew, std::string_view dateText,
                  std::string_view timeText) {
  if (IsOpen()) return true;
  std::FILE* f = nullptr;
  if (!startNew) f = std::fopen(path.c_str(), "ab");
  if (f == nullptr) f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  file_ = f;
  WriteHeader(dateText, timeText);
  return true;
}

void RunLog::OpenHeld(const std::filesystem::path& path, std::string_view dateText,
                      std::string_view timeText) {
  if (IsOpen()) return;
  held_ = true;
  heldPath_ = path;
  heldText_.clear();
  WriteHeader(dateText, timeText);
}

void RunLog::StartNew() {
  if (held_) Release(true);
}

void RunLog::Release(bool startNew) {
  held_ = false;
  std::FILE* f = nullptr;
  if (!startNew) f = std::fopen(heldPath_.c_str(), "ab");
  if (f == nullptr) f = std::fopen(heldPath_.c_str(), "wb");
  file_ = f;
  if (f != nullptr && !heldText_.empty()) {
    std::fwrite(heldText_.data(), 1, heldText_.size(), f);
    std::fflush(f);
    std::clearerr(f);
  }
  heldText_.clear();
}

void RunLog::WriteHeader(std::string_view dateText, std::string_view timeText) {
  Write(LightBlue() + SeparatorLine, true);
  Write(Yellow() + std::string(dateText) + Green() + " - " + Yellow() + std::string(timeText),
        true);
  Write(LightBlue() + SeparatorLine, true);
}

void RunLog::Close() {
  if (!IsOpen()) return;
  Write(LightBlue() + SeparatorLine + Grey(), true);
  // Never started anew: this run's section follows the old log.
  if (held_) Release(false);
  if (file_ == nullptr) return;
  std::fclose(file_);  // a failed close loses the tail; the run goes on
  file_ = nullptr;
}

void RunLog::Write(std::string_view text, bool newline) {
  if (!IsOpen()) return;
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
  if (held_) {
    heldText_ += line;
    return;
  }
  if (!line.empty()) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
  }
  std::clearerr(file_);
}

}  // namespace foundation
