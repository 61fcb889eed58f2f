#pragma once
// Colour codes carried inside status texts as ANSI sequences, and the separator line.
#include <string>
#include <string_view>

namespace base {

// ESC "[" + foreground entry fg (0..31; 16..31 blink) + background entry bg (0..7) + "m".
// Out-of-range numbers are taken modulo the table sizes.
std::string ColourCode(int fg, int bg);

std::string Green();           // 2
std::string Red();             // 4
std::string Magenta();         // 5
std::string Grey();            // 7
std::string DarkGrey();        // 8
std::string LightBlue();       // 9
std::string BlinkLightBlue();  // 25
std::string LightGreen();      // 10
std::string LightCyan();       // 11
std::string LightRed();        // 12
std::string BlinkLightRed();   // 28
std::string LightMagenta();    // 13
std::string Yellow();          // 14
std::string White();           // 15

// 79 characters, "-" and "=" alternating, starting and ending with "-".
inline const std::string SeparatorLine =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

// The status-line marker "»" in code page 437.
inline constexpr std::string_view kMarker = "\xAF";

}  // namespace base
