#include "tools/host_text.h"

#include <cstdint>

#include "platform/terminal.h"

namespace tools {

namespace {

// Position of a code letter in its group of eight gives the PC colour number.
constexpr std::string_view kForeground = "aecgbfdh";
constexpr std::string_view kBrightForeground = "AECGBFDH";
constexpr std::string_view kBackground = "imkojnlp";

}  // namespace

std::string Cp437Text(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) s += platform::Cp437ToUtf8(static_cast<unsigned char>(c));
  return s;
}

std::string HostText(std::string_view text, bool colour) {
  std::string s;
  int fg = 7, bg = 0;
  bool blink = false;
  // The attribute is sent before the next character, once for a run of codes.
  int shown = 0x07, wanted = 0x07;
  bool coloured = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '~') {
      if (colour && wanted != shown) {
        s += platform::AttributeSgr(static_cast<std::uint8_t>(wanted));
        shown = wanted;
        coloured = true;
      }
      s += platform::Cp437ToUtf8(static_cast<unsigned char>(text[i]));
      continue;
    }
    if (++i >= text.size()) break;
    const char code = text[i];
    if (const auto k = kForeground.find(code); k != std::string_view::npos) {
      fg = static_cast<int>(k);
      blink = false;
    } else if (const auto b = kBrightForeground.find(code); b != std::string_view::npos) {
      fg = static_cast<int>(b) + 8;
      blink = false;
    } else if (const auto g = kBackground.find(code); g != std::string_view::npos) {
      bg = static_cast<int>(g);
    } else if (code == '8') {
      blink = true;
    }  // anything else is no colour; the pair is dropped all the same
    wanted = fg | (bg << 4) | (blink ? 0x80 : 0);
  }
  if (coloured) s += "\x1b[0m";
  return s;
}

}  // namespace tools
