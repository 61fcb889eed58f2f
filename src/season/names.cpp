/*
 * Cleans and measures names before they are shown. Host records come in as code page 437 and
 * history text as UTF-8; both leave as UTF-8 without control characters. Next decodes one code
 * point at a time and is the shared base of CleanUtf8, ToAscii and Width, so the three agree on
 * what counts as one character, broken bytes included. Escaping is a separate last step, done
 * where text enters markup.
 */
#include "season/names.h"

#include <cstdint>

#include "platform/terminal.h"

namespace season {

namespace {

void Append(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The next code point at text[i], advancing i; 0xFFFD for a byte that starts none.
std::uint32_t Next(std::string_view text, std::size_t& i) {
  const auto b = static_cast<unsigned char>(text[i++]);
  if (b < 0x80) return b;
  int extra = 0;
  std::uint32_t c = 0, least = 0;
  if ((b & 0xE0) == 0xC0) {
    extra = 1, c = b & 0x1F, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, c = b & 0x0F, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, c = b & 0x07, least = 0x10000;
  } else {
    return 0xFFFD;
  }
  // A copy of i, so that a broken sequence uses up only its first byte and the rest is tried
  // again: E2 82 41 gives U+FFFD twice and then 'A'.
  std::size_t j = i;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
  }
  // least refuses overlong forms: C0 AF would decode to 2F, a slash, which must be a single byte.
  // Surrogates and values above 10FFFF are not valid UTF-8 either.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  i = j;
  return c;
}

// Besides the control characters, this takes out the marks, embeddings, overrides and isolates
// that can reorder the text around a name.
bool Hidden(std::uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F;
}

}  // namespace

std::string NameFromCp437(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes 80 to 9F stay, as they are letters in code page 437 and not controls.
    if (c < 0x20 || c == 0x7F) continue;
    out += platform::Cp437ToUtf8(c);
  }
  return out;
}

std::string CleanUtf8(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t c = Next(text, i);
    if (!Hidden(c)) Append(out, c);
  }
  return out;
}

// Goes through the input once, so the '&' of an entity it wrote is not escaped again; a second
// call on the result would do that.
std::string EscapeXml(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string ToAscii(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint32_t c = Next(utf8, i);
    // One character out for each code point in, so columns lined up by Width stay lined up.
    out += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

std::size_t Width(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    Next(utf8, i);
    ++n;
  }
  return n;
}

}  // namespace season
