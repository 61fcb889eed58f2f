#pragma once
// The banner every engine program shows under a cleared screen (screen only).
#include <string>
#include <vector>

namespace foundation {

class Console;
struct Environment;

// The title line's text before centring.
std::string BannerTitle(bool subtitle);

// Separator, title (with "  INSTALLATION UTILITY" when subtitle), two lines about the
// program, separator, the time-slicing line when the environment is not plain DOS and time
// slices are enabled, an empty line.
void ShowBanner(Console& console, bool subtitle, const Environment& environment,
                bool enableTimeSlices);

}  // namespace foundation
