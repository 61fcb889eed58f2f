/*
 * Gives each record type its decoding, encoding and equality from one macro, all driven by the
 * field table in its Layout. Adding a record type therefore needs a line in the list below as well
 * as its declaration.
 */
#include "host/records.h"

namespace host {

namespace {

// Equality is judged on the encoded form, so characters beyond a string's length count too: two
// records with equal visible names can still differ. The buffers have the record's exact size.
template <class R>
bool SameBytes(const R& a, const R& b) {
  std::array<std::uint8_t, R::kSize> x{};
  std::array<std::uint8_t, R::kSize> y{};
  a.Encode(x);
  b.Encode(y);
  return x == y;
}

}  // namespace

#define GRAX_RECORD_DEFINE(X)                                     \
  X X::Decode(std::span<const std::uint8_t, X::kSize> bytes) {    \
    X r;                                                          \
    Layout::Decode(bytes.data(), r);                              \
    return r;                                                     \
  }                                                               \
  void X::Encode(std::span<std::uint8_t, X::kSize> bytes) const { \
    Layout::Encode(bytes.data(), *this);                          \
  }                                                               \
  bool operator==(const X& a, const X& b) {                       \
    return SameBytes(a, b);                                       \
  }

GRAX_RECORD_DEFINE(UserRecord)
GRAX_RECORD_DEFINE(ShipRecord)
GRAX_RECORD_DEFINE(SectorRecord)
GRAX_RECORD_DEFINE(PlanetRecord)
GRAX_RECORD_DEFINE(PortRecord)
GRAX_RECORD_DEFINE(CorpRecord)
GRAX_RECORD_DEFINE(GameConfigRecord)
GRAX_RECORD_DEFINE(MessageRecord)
GRAX_RECORD_DEFINE(JournalRecord)

#undef GRAX_RECORD_DEFINE

}  // namespace host
