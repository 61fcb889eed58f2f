#pragma once
// Host texts (code page 437 with "~" colour codes) made readable on a Linux terminal.
#include <string>
#include <string_view>

namespace tools {

// Code page 437 as UTF-8; control characters come out as their PC glyphs, so no byte of a
// file reaches the terminal as a control sequence.
std::string Cp437Text(std::string_view text);

// A message or journal text: each "~" code becomes an ANSI colour when `colour` is set and
// is removed otherwise (a "~" with nothing after it too); the characters as Cp437Text. With
// colour on, a text that set a colour ends with a reset.
std::string HostText(std::string_view text, bool colour);

}  // namespace tools
