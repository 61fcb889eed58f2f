/*
 * Builds the run's log through Write, which filters each line and then passes it to the open file
 * or, while held_ is set, adds it to heldText_. Open or OpenHeld comes first, as Write drops its
 * text while neither file_ nor held_ is set. A held log becomes a file through Release, called by
 * StartNew or Close. Errors end in Failed and the run goes on.
 */
#include "foundation/run_log.h"

#include <cerrno>
#include <utility>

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

// Writes no footer, and lines still held are lost: only Close or StartNew brings them to the file.
RunLog::~RunLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void RunLog::Failed(int error) {
  if (failure_ == 0) failure_ = error;
}

std::FILE* RunLog::OpenFile(const std::filesystem::path& path, bool startNew) {
  path_ = path;
  int error = 0;
  std::FILE* f = nullptr;
  if (!startNew) f = platform::OpenRegularForWriting(path, true, &error);
  // Also reached when appending failed; if this creation works, no failure is kept.
  if (f == nullptr) f = platform::OpenRegularForWriting(path, false, &error);
  if (f == nullptr) Failed(error);
  return f;
}

bool RunLog::Open(const std::filesystem::path& path, bool startNew, std::string_view dateText,
                  std::string_view timeText) {
  if (IsOpen()) return true;
  std::FILE* f = OpenFile(path, startNew);
  if (f == nullptr) return false;
  // Set before the header, since Write does nothing on a log that is not open.
  file_ = f;
  WriteHeader(dateText, timeText);
  return true;
}

void RunLog::OpenHeld(const std::filesystem::path& path, std::string_view dateText,
                      std::string_view timeText) {
  if (IsOpen()) return;
  held_ = true;
  path_ = path;
  heldText_.clear();
  WriteHeader(dateText, timeText);
}

void RunLog::StartNew() {
  if (held_) Release(true);
}

void RunLog::Release(bool startNew) {
  held_ = false;
  file_ = OpenFile(path_, startNew);
  const std::string held = std::move(heldText_);
  heldText_.clear();
  // Put and not Write: the held lines were filtered and given their line ends when they came in.
  // If the file could not be opened they are dropped, and IsOpen is false from here on.
  if (file_ != nullptr && !held.empty()) Put(held);
}

void RunLog::WriteHeader(std::string_view dateText, std::string_view timeText) {
  Write(LightBlue() + SeparatorLine, true);
  Write(Yellow() + std::string(dateText) + Green() + " - " + Yellow() + std::string(timeText),
        true);
  Write(LightBlue() + SeparatorLine, true);
}

void RunLog::Close() {
  if (!IsOpen()) return;
  // Written before the release below, so the footer of a held log goes out with its other lines.
  Write(LightBlue() + SeparatorLine + Grey(), true);
  // Never started anew: this run's section follows the old log.
  if (held_) Release(false);
  if (file_ == nullptr) return;
  if (std::fclose(file_) != 0) Failed(platform::DosErrorFromErrno(errno, platform::IoOp::Close));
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
      // The index stays, as the next byte has moved into this place and may be an ESC too. ESC
      // "]0;x" becomes "]0;x".
      line.erase(i, 1);
    }
  }
  if (newline) line += "\r\n";
  if (held_) {
    heldText_ += line;
    return;
  }
  if (!line.empty()) Put(line);
}

void RunLog::Put(std::string_view bytes) {
  // Flushed after each line, so the log is up to date if the program dies, and a failure shows at
  // the line that met it.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
      std::fflush(file_) != 0) {
    Failed(platform::DosErrorFromErrno(errno, platform::IoOp::Write));
  }
  // The stream's error flag would otherwise outlast this write; later lines are still tried.
  std::clearerr(file_);
}

}  // namespace foundation
