// Host records as read from a damaged or hostile file: every one of the nine record types
// decodes any bytes, and encodes them back unchanged. The programs rewrite records they have
// read, so a byte lost here would be a byte of the sysop's universe lost.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "fuzz_check.h"
#include "host/codec.h"
#include "host/records.h"

namespace {

template <class R>
void RoundTrip(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, R::kSize> in{};
  std::memcpy(in.data(), data, std::min(size, R::kSize));
  const R record = R::Decode(std::span<const std::uint8_t, R::kSize>(in));
  std::array<std::uint8_t, R::kSize> out{};
  record.Encode(std::span<std::uint8_t, R::kSize>(out));
  FUZZ_CHECK(in == out);
  FUZZ_CHECK(R::Decode(std::span<const std::uint8_t, R::kSize>(out)) == record);
}

// A 6-byte real that is not 0 is a double exactly, and comes back as the same bytes.
void Real48RoundTrip(const std::uint8_t* data, std::size_t size) {
  host::Real48 r;
  std::memcpy(r.bytes.data(), data, std::min<std::size_t>(size, r.bytes.size()));
  const double value = r.ToDouble();
  if (r.bytes[0] == 0) {
    FUZZ_CHECK(value == 0.0);
  } else {
    FUZZ_CHECK(host::Real48::FromDouble(value) == r);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RoundTrip<host::UserRecord>(data, size);
  RoundTrip<host::ShipRecord>(data, size);
  RoundTrip<host::SectorRecord>(data, size);
  RoundTrip<host::PlanetRecord>(data, size);
  RoundTrip<host::PortRecord>(data, size);
  RoundTrip<host::CorpRecord>(data, size);
  RoundTrip<host::GameConfigRecord>(data, size);
  RoundTrip<host::MessageRecord>(data, size);
  RoundTrip<host::JournalRecord>(data, size);
  Real48RoundTrip(data, size);
  return 0;
}
