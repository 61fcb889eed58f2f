/*
 * Stateless helpers that build or parse short strings, ask whether a file exists and flip bits in
 * a byte. The number functions rest on the text ones: a real is expanded to digits, rounded,
 * padded by PadText and only then grouped, because GroupThousands pays for its commas with the
 * leading blanks that padding put there. Parsing and the file check first strip blanks with
 * RemoveBlanks. Bad input gives an empty, zero, false or unaltered result instead of an error.
 */
#include "base/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/dos_files.h"

namespace base {

namespace {

// A plain range test does not depend on the locale and is defined for negative char values.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string Replicate(char c, int n) {
  // Tested before the cast, since a negative n would turn into a huge size_t.
  if (n <= 0) return {};
  return std::string(static_cast<std::size_t>(n), c);
}

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

std::string TrimRight(std::string_view text) {
  // e is one past the last character kept, so a text of blanks alone ends at 0 and gives an empty
  // string.
  std::size_t e = text.size();
  while (e > 0 && text[e - 1] == ' ') --e;
  return std::string(text.substr(0, e));
}

std::string TrimLeft(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  return std::string(text.substr(b));
}

std::string PadText(std::string_view text, int width, bool right) {
  std::string out(text);
  // The width test comes first: a negative width cast to size_t would look enormous.
  if (width <= 0 || out.size() >= static_cast<std::size_t>(width)) return out;
  const std::size_t fill = static_cast<std::size_t>(width) - out.size();
  if (right) return out.append(fill, ' ');
  return std::string(fill, ' ') + out;
}

std::string CentreText(std::string_view text, int width) {
  if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) return std::string(text);
  const std::size_t fill = static_cast<std::size_t>(width) - text.size();
  // An odd blank goes behind: 3 characters in width 8 leave 5 blanks, 2 in front and 3 after.
  const std::size_t front = fill / 2;
  return std::string(front, ' ') + std::string(text) + std::string(fill - front, ' ');
}

std::string WrapText(std::string_view lead, std::string_view text, std::size_t indent,
                     std::size_t width) {
  std::string out(lead);
  std::size_t column = lead.size();
  if (!lead.empty() && column >= indent) {
    out += "\n";
    column = 0;
  }
  bool lineEmpty = true;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    // At the last word find gives npos, which min turns into the end of the text.
    const std::size_t end = std::min(text.find(' ', i), text.size());
    const std::string_view word = text.substr(i, end - i);
    i = end;
    // The 1 is the blank before the word. With width 9, indent 4 and lead "Hi", the words "aa bb"
    // end at column 9 and "cc" moves to the next line.
    if (!lineEmpty && column + 1 + word.size() > width) {
      out += "\n";
      column = 0;
      lineEmpty = true;
    }
    if (column < indent) {
      out.append(indent - column, ' ');
      column = indent;
    }
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineEmpty = false;
  }
  return out + "\n";
}

bool FileExists(const std::filesystem::path& directory, std::string_view name) {
  // The cut comes before the blanks are removed, so blanks count towards the 79 characters.
  const std::string cleaned = RemoveBlanks(name.substr(0, 79));
  if (cleaned.empty()) return false;
  return platform::DosFileExists(directory, cleaned);
}

std::string IntToText(std::int32_t n, int width) {
  return PadText(std::to_string(n), width, false);
}

std::int32_t TextToLong(std::string_view text) {
  const std::string s = RemoveBlanks(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i == s.size()) return 0;
  std::int64_t value = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return 0;
    value = value * 10 + (s[i] - '0');
    // Checked after each digit so that value cannot overflow 64 bits. 2147483648 itself must pass
    // here, because with a minus sign it is the lowest 32-bit number; without one the range test
    // below rejects it.
    if (value > std::int64_t{1} << 31) return 0;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<std::int32_t>(value);
}

std::string GroupThousands(std::string_view text) {
  std::string s(text);
  std::size_t d = 0;
  if (const std::size_t dot = s.find('.'); dot != std::string::npos) {
    d = s.size() - dot - 1;
    if (d > 24) d = 24;
  }
  // p counts from 1: the position before which "," goes.
  long p = d != 0 ? static_cast<long>(s.size()) - static_cast<long>(d) - 3
                  : static_cast<long>(s.size()) - 2;
  int inserted = 0;
  // For "1234567" p starts at 5, giving "1234,567", then 2, giving "1,234,567". The loop stops at
  // a sign, a blank or the start, so "-123" gets no comma.
  while (p > 1 && IsDigit(s[static_cast<std::size_t>(p - 2)])) {
    s.insert(static_cast<std::size_t>(p - 1), 1, ',');
    ++inserted;
    p -= 3;
  }
  std::size_t drop = 0;
  while (inserted > 0 && drop < s.size() && s[drop] == ' ') {
    ++drop;
    --inserted;
  }
  return s.substr(drop);
}

std::string RealToText(double x, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 24) decimals = 24;
  std::string body;
  if (std::isnan(x)) {
    body = "NAN";
  } else if (std::isinf(x)) {
    body = x < 0 ? "-INF" : "INF";
  } else {
    // The exact decimal expansion, rounded by hand so that halves go away from zero.
    std::vector<char> buf(1500);
    // No double has more than 1074 decimals, so 1100 lose nothing; with at most 309 digits before
    // the point the text fits the buffer.
    std::snprintf(buf.data(), buf.size(), "%.1100f", std::fabs(x));
    std::string digits(buf.data());
    const std::size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot);
    std::string frac = digits.substr(dot + 1);
    const bool up = frac[static_cast<std::size_t>(decimals)] >= '5';
    std::string kept = whole + frac.substr(0, static_cast<std::size_t>(decimals));
    // The carry runs leftwards through nines. 9.96875 with one decimal keeps "99", which becomes
    // "00", then "100", and is printed as 10.0.
    if (up) {
      std::size_t i = kept.size();
      while (i > 0) {
        --i;
        if (kept[i] == '9') {
          kept[i] = '0';
        } else {
          ++kept[i];
          break;
        }
        if (i == 0) {
          kept.insert(kept.begin(), '1');
          break;
        }
      }
    }
    const std::size_t wholeDigits = kept.size() - static_cast<std::size_t>(decimals);
    body = kept.substr(0, wholeDigits);
    if (decimals > 0) body += "." + kept.substr(wholeDigits);
    // Judged on the rounded digits, so -0.001 with two decimals prints as 0.00 without a sign.
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    if (std::signbit(x) && !zero) body = "-" + body;
  }
  return GroupThousands(PadText(body, width, false));
}

void SetBit(std::uint8_t& b, int i) {
  // The range is tested first because a shift by a negative or too large count is undefined.
  if (i >= 0 && i < 8) b = static_cast<std::uint8_t>(b | (1u << i));
}

void ClearBit(std::uint8_t& b, int i) {
  if (i >= 0 && i < 8) b = static_cast<std::uint8_t>(b & ~(1u << i));
}

bool TestBit(std::uint8_t b, int i) {
  return i >= 0 && i < 8 && ((b >> i) & 1u) != 0;
}

}  // namespace base
