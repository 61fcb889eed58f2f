#pragma once
// Texts as lines: the screen's (LF) and the module files' and the log's (CR LF).
#include <sstream>
#include <string>
#include <vector>

namespace fixture {

// The lines of a text whose lines end in LF or CR LF, without their ends; a last line
// without one counts too.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The text of `lines`, each ended by CR LF, as the module writes its files.
inline std::string CrLfText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// Whether `lines` appear in the CR LF `text` one after the other, each a whole line.
inline bool HasLines(const std::string& text, const std::vector<std::string>& lines) {
  return ("\r\n" + text).find("\r\n" + CrLfText(lines)) != std::string::npos;
}

}  // namespace fixture
