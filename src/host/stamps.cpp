/*
 * Formats a clock time and a game day number as fixed-width text, 11 and 8 characters, turning the
 * padding blanks into zeros.
 */
#include "host/stamps.h"

#include "base/dates.h"
#include "base/text.h"
#include "platform/country.h"

namespace host {

std::string TimeStamp(const platform::Clock& clock) {
  const platform::DateTime now = clock.Now();
  int hour = now.hour;
  const std::string suffix = hour < 12 ? " am" : " pm";
  // Hour 13 becomes 01 PM, while 12 stays 12 PM and midnight stays 00 AM.
  if (hour > 12) hour -= 12;
  std::string text = base::IntToText(hour, 2) + ":" + base::IntToText(now.minute, 2) + ":" +
                     base::IntToText(now.second, 2) + suffix;
  // Only the first 8 characters are digits and separators; going further would overwrite the blank
  // before the suffix.
  for (std::size_t i = 0; i < 8 && i < text.size(); ++i) {
    if (text[i] == ' ') {
      text[i] = '0';
    } else if (text[i] < '0' || text[i] > '9') {
      text[i] = ':';
    }
  }
  return platform::UpcaseText(text);
}

std::string DateStamp(std::int16_t today) {
  const base::CalendarDate date = base::DateOfDayNumber(std::int32_t{today} - 365);
  const std::string year = base::IntToText(date.year, 4);
  std::string text = base::IntToText(date.month, 2) + "/" + base::IntToText(date.day, 2) + "/" +
                     year.substr(year.size() - 2);
  for (char& c : text) {
    if (c == ' ') c = '0';
  }
  return text;
}

}  // namespace host
