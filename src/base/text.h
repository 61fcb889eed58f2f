#pragma once
// Text, number and bit helpers shared by every program. A blank is the space character.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace base {

// n copies of c; empty when n is 0 or less.
std::string Replicate(char c, int n);
std::string RemoveBlanks(std::string_view text);
std::string TrimRight(std::string_view text);
std::string TrimLeft(std::string_view text);
// Shorter than width: blanks appended (right true) or put in front (right false) up to
// width; otherwise unaltered.
std::string PadText(std::string_view text, int width, bool right);
// Shorter than width: floor((width - length) / 2) blanks in front, the rest behind.
std::string CentreText(std::string_view text, int width);
// `lead`, then the words of `text` filled into lines of at most `width` columns, the later
// lines indented by `indent` blanks; every line ended by "\n". A non-empty lead of `indent`
// columns or more stands on a line of its own. A word longer than a line keeps a line to itself.
std::string WrapText(std::string_view lead, std::string_view text, std::size_t indent,
                     std::size_t width);

// `name` cut to 79 characters with its blanks removed; false when that is empty, else whether
// a file of that name exists. A name without a directory part is looked up in `directory`
// (the program's working directory); directory parts match case-insensitively as DOS would.
bool FileExists(const std::filesystem::path& directory, std::string_view name);

// Decimal form of n, right-aligned with blanks to at least width characters.
std::string IntToText(std::int32_t n, int width = 0);
// Blanks removed, then an optionally signed decimal 32-bit number; 0 for an empty text, for
// anything that is not such a number and for a number outside the 32-bit range.
std::int32_t TextToLong(std::string_view text);
// "," between the groups of three digits of a number text; a right-aligned text gives up one
// leading blank per "," so that it keeps its width.
std::string GroupThousands(std::string_view text);
// x in fixed-point form with `decimals` digits after the "." (0 to 24; halves round away
// from zero), right-aligned to width, then grouped as by GroupThousands.
std::string RealToText(double x, int width, int decimals);

// Bits of a byte, bit 0 the lowest; an index outside 0 to 7 sets nothing and tests false.
void SetBit(std::uint8_t& b, int i);
void ClearBit(std::uint8_t& b, int i);
bool TestBit(std::uint8_t b, int i);

}  // namespace base
