#pragma once
// GRAXIANS.LOG: the record of each run, header to footer. An I/O error never stops the run;
// the first one is kept, so that the run can say at its end that its log is not complete.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace foundation {

inline constexpr std::string_view kLogFileName = "GRAXIANS.LOG";

class RunLog {
 public:
  RunLog() = default;
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // Keep the ANSI sequences in the log (true) or strip them (false).
  void SetANSIInLog(bool keep) { ansiInLog_ = keep; }
  bool ANSIInLog() const { return ansiInLog_; }

  // Creates the file afresh (startNew) or appends to it (creating it when that fails), then
  // writes the three header lines. dateText is MM/DD/YY, timeText HH:MM:SS AM|PM. False (and
  // no log for the run) when the file cannot be opened or created, or is not a regular file
  // (a pipe would hold the run at the open).
  bool Open(const std::filesystem::path& path, bool startNew, std::string_view dateText,
            std::string_view timeText);
  // The same for a log that must not replace the old one before its program knows it goes
  // ahead: the header and every line are held in memory, the file left alone. StartNew then
  // replaces the file with them (later lines follow), and a Close before that appends them.
  void OpenHeld(const std::filesystem::path& path, std::string_view dateText,
                std::string_view timeText);
  void StartNew();
  // Writes the footer and closes; nothing when not open.
  void Close();
  bool IsOpen() const { return file_ != nullptr || held_; }

  // The text (stripped unless ANSIInLog), then CR LF when newline. Nothing when not open.
  void Write(std::string_view text, bool newline);

  // The error number of the first open, write or close that failed since the program
  // started, or 0: the log lacks what came after it.
  int Failure() const { return failure_; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  void Failed(int error);
  // Opens the file as Open does; nullptr, with the failure kept, when it cannot be.
  std::FILE* OpenFile(const std::filesystem::path& path, bool startNew);
  // Bytes to the open file; a write that fails is kept.
  void Put(std::string_view bytes);
  void WriteHeader(std::string_view dateText, std::string_view timeText);
  // The held lines into the file, created afresh or appended to; the log is then an open file.
  void Release(bool startNew);

  std::FILE* file_ = nullptr;
  bool held_ = false;
  std::string heldText_;
  bool ansiInLog_ = true;
  int failure_ = 0;
  std::filesystem::path path_;
};

}  // namespace foundation
