#pragma once
// Status texts written as colour markup, so that one line reads as one expression:
//   Paint("{green}  \xAF {lightgreen}{}{green} is comprised of {lightgreen}{}{green} sectors...",
//         name, size)
// A tag is a colour shortcut's name in lower case and stands for its code (base/colours.h;
// another tag set, such as the host game's colours, can stand in: TaggedMarkup);
// "{}" takes the next argument as it is (a text) or in decimal (a number); "{{" is a "{".
// The markup is checked where it is written: an unknown colour, an unclosed tag or a number of
// "{}" that differs from the arguments does not compile.
#include <array>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/colours.h"

namespace base {

namespace markup {

struct Tag {
  std::string_view name;
  int colour;
};
inline constexpr std::array<Tag, 14> kTags = {{
    {"green", 2},
    {"red", 4},
    {"magenta", 5},
    {"grey", 7},
    {"darkgrey", 8},
    {"lightblue", 9},
    {"blinklightblue", 25},
    {"lightgreen", 10},
    {"lightcyan", 11},
    {"lightred", 12},
    {"blinklightred", 28},
    {"lightmagenta", 13},
    {"yellow", 14},
    {"white", 15},
}};

// The colour number of a tag name, or -1.
constexpr int ColourOf(std::string_view name) {
  for (const Tag& tag : kTags) {
    if (tag.name == name) return tag.colour;
  }
  return -1;
}

constexpr bool ScreenTag(std::string_view name) {
  return ColourOf(name) >= 0;
}

// The number of "{}" in `format`, or -1 when a tag is not one `known` takes or not closed.
constexpr int Placeholders(std::string_view format, bool (*known)(std::string_view) = ScreenTag) {
  int count = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '{') continue;
    if (i + 1 < format.size() && format[i + 1] == '{') {
      ++i;
      continue;
    }
    const std::size_t close = format.find('}', i);
    if (close == std::string_view::npos) return -1;
    const std::string_view name = format.substr(i + 1, close - i - 1);
    if (name.empty()) {
      ++count;
    } else if (!known(name)) {
      return -1;
    }
    i = close;
  }
  return count;
}

// Not constexpr: reached while a markup is checked at compile time, it stops the build.
void InvalidMarkup();

inline void Append(std::string& out, std::string_view text) {
  out += text;
}
template <std::integral T>
void Append(std::string& out, T n) {
  if constexpr (std::is_signed_v<T>) {
    out += std::to_string(static_cast<long long>(n));
  } else {
    out += std::to_string(static_cast<unsigned long long>(n));
  }
}
// A class that reads as a signed number (a typed record number).
template <class T>
requires(std::is_class_v<T> && !std::convertible_to<const T&, std::string_view> &&
         std::convertible_to<const T&, long long>) void Append(std::string& out, const T& n) {
  out += std::to_string(static_cast<long long>(n));
}

std::string Paint(std::string_view format, const std::string* args, std::size_t count);
// The same with the tags' codes from `code`.
std::string Paint(std::string_view format, const std::string* args, std::size_t count,
                  std::string (*code)(std::string_view));

// The screen's tags: the colour shortcuts.
struct ScreenTags {
  static constexpr bool Known(std::string_view name) { return ScreenTag(name); }
  static std::string Code(std::string_view name);
};

}  // namespace markup

// What "{}" takes: a text, or a whole number other than a character or a truth value (also a
// class that reads as one).
template <class T>
concept MarkupArgument = std::convertible_to<const T&, std::string_view> ||
                         (std::integral<T> && !std::same_as<T, char> && !std::same_as<T, bool>) ||
                         (std::is_class_v<T> && std::convertible_to<const T&, long long>);

// A markup whose tags `Tags` knows (Known at compile time, Code when painted).
template <class Tags, MarkupArgument... Args>
class TaggedMarkup {
 public:
  template <class S>
  requires std::convertible_to<const S&, std::string_view>
  consteval TaggedMarkup(const S& text) : text_(text) {  // NOLINT: implicit by design
    if (markup::Placeholders(text_, Tags::Known) != static_cast<int>(sizeof...(Args))) {
      markup::InvalidMarkup();
    }
  }
  constexpr std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
};

template <MarkupArgument... Args>
using MarkupString = TaggedMarkup<markup::ScreenTags, Args...>;

// The markup for arguments of types Args; as a parameter it takes its types from the
// arguments that follow it.
template <class... Args>
using Markup = MarkupString<std::type_identity_t<Args>...>;

// Paint for a markup of any tag set.
template <class Tags, class... Args>
std::string PaintTagged(TaggedMarkup<Tags, std::type_identity_t<Args>...> format,
                        const Args&... args) {
  const std::array<std::string, sizeof...(Args)> texts = {[&args] {
    std::string text;
    markup::Append(text, args);
    return text;
  }()...};
  return markup::Paint(format.Text(), texts.data(), texts.size(), Tags::Code);
}

template <class... Args>
std::string Paint(Markup<Args...> format, const Args&... args) {
  return PaintTagged<markup::ScreenTags, Args...>(format, args...);
}

}  // namespace base
