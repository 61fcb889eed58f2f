/*
 * Expands colour markup in one left-to-right pass: plain text is copied, a named tag becomes what
 * the code function returns, and empty braces take the next argument; screen tags get background
 * 0.
 */
#include "base/markup.h"

#include <cstdlib>

namespace base::markup {

void InvalidMarkup() {
  std::abort();  // never reached: markup is checked when it is compiled
}

std::string ScreenTags::Code(std::string_view name) {
  return ColourCode(ColourOf(name), 0);
}

std::string Paint(std::string_view format, const std::string* args, std::size_t count) {
  return Paint(format, args, count, ScreenTags::Code);
}

std::string Paint(std::string_view format, const std::string* args, std::size_t count,
                  std::string (*code)(std::string_view)) {
  std::string out;
  out.reserve(format.size() + 32);
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '{') {
      out += c;
      continue;
    }
    // For "{{}" this prints one brace and skips the second; the "}" is then copied as plain text,
    // giving "{}".
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    const std::size_t close = format.find('}', i);
    if (close == std::string_view::npos) {
      out += format.substr(i);
      break;
    }
    const std::string_view name = format.substr(i + 1, close - i - 1);
    if (name.empty()) {
      // A placeholder beyond the last argument prints nothing, which keeps the read inside args.
      if (next < count) out += args[next++];
    } else {
      out += code(name);
    }
    i = close;
  }
  return out;
}

}  // namespace base::markup
