/*
 * Puts together the opening title block and sends it line by line to the console. Each WriteStatus
 * call ends its line and passes false for the log, so the banner stays on the screen only.
 * BannerTitle supplies the plain title, which ShowBanner then colours and centres to 79 columns.
 */
#include "foundation/banner.h"

#include "base/colours.h"
#include "base/text.h"
#include "foundation/console.h"
#include "foundation/environment.h"
#include "platform/country.h"

namespace foundation {

using base::CentreText;
using base::Green;
using base::LightBlue;
using base::LightGreen;
using base::LightRed;
using base::Red;
using base::SeparatorLine;

std::string BannerTitle(bool subtitle) {
  std::string title = "THE GRAXIANS  v2.0.";
  if (subtitle) title += "  INSTALLATION UTILITY";
  return title;
}

void ShowBanner(Console& console, bool subtitle, const Environment& environment,
                bool enableTimeSlices) {
  console.WriteStatus(LightBlue() + SeparatorLine, true, false);
  console.WriteStatus(LightGreen() + CentreText(BannerTitle(subtitle), 79), true, false);
  console.WriteStatus(
      Green() + CentreText("A computer-run hostile empire for your game universe", 79), true,
      false);
  console.WriteStatus(
      Green() + CentreText("Linux edition - run it nightly from cron or by hand", 79), true, false);
  console.WriteStatus(LightBlue() + SeparatorLine, true, false);
  // Both must hold: a detected environment with time slices switched off gets no line, since the
  // text says that slicing is enabled.
  if (environment.EnvironmentKind != kEnvironmentPlain && enableTimeSlices) {
    console.WriteStatus(LightRed() + platform::UpcaseText(environment.EnvironmentName) + Red() +
                            " DETECTED, TIME SLICING ENABLED...",
                        true, false);
  }
  console.WriteStatus("", true, false);
}

}  // namespace foundation
