/*
 * Turns a 6-byte real into a double by rebuilding its sign, exponent and 40-bit mantissa.
 */
#include "host/codec.h"

#include <cmath>

namespace host {

double Real48::ToDouble() const {
  if (bytes[0] == 0) return 0.0;
  std::uint64_t f = 0;
  for (int i = 0; i < 5; ++i) f |= std::uint64_t{bytes[1 + i]} << (8 * i);
  const bool negative = (f >> 39) & 1;
  f &= (std::uint64_t{1} << 39) - 1;
  const double mantissa = static_cast<double>((std::uint64_t{1} << 39) | f);  // exact: 40 bits
  // Exponent byte 129 with a zero fraction gives 2^39 x 2^-39 = 1.0.
  const double value = std::ldexp(mantissa, int{bytes[0]} - 129 - 39);
  return negative ? -value : value;
}

}  // namespace host
