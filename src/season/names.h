#pragma once
// Names written by players, made safe to show: no control byte, no escape sequence, no
// direction override, valid UTF-8, and escaped for HTML and SVG where they go into markup.
#include <string>
#include <string_view>

namespace season {

// A name of a host record (code page 437) as UTF-8, control bytes left out.
std::string NameFromCp437(std::string_view bytes);
// UTF-8 from the history: control characters (C0, DEL, C1) and direction overrides left out,
// a byte that is not UTF-8 shown as U+FFFD.
std::string CleanUtf8(std::string_view text);
// Text for an element's content or a quoted attribute value.
std::string EscapeXml(std::string_view text);
// Every character that is not ASCII as '?' (a terminal without UTF-8).
std::string ToAscii(std::string_view utf8);
// The number of characters (code points) of UTF-8 text.
std::size_t Width(std::string_view utf8);

}  // namespace season
