#pragma once
// Host encodings shared by every record: little-endian integers, length-prefixed strings,
// IEEE doubles and the 6-byte real. Each field type has a Codec<T> that moves it between a
// record buffer and its value with plain byte shifts and memcpy; a record's Layout is the
// table of its fields (member, offset, name), walked by one routine in both directions, and
// is written out by GRAX_RECORD from the one field list of the record (records.h).
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace host {

// A length byte followed by N character bytes (code page 437). Bytes beyond the length are
// kept exactly as they were read.
template <std::size_t N>
struct PString {
  static_assert(N >= 1 && N <= 255);
  static constexpr std::size_t kCapacity = N;
  static constexpr std::size_t kWidth = N + 1;

  std::uint8_t length = 0;
  std::array<char, N> chars{};

  // A length byte above N (a damaged file) reads as N.
  std::string Get() const {
    const std::size_t n = length > N ? N : length;
    return std::string(chars.data(), n);
  }
  // Cuts the text to N characters; characters beyond the new length stay as they were.
  void Set(std::string_view text) {
    const std::size_t n = text.size() > N ? N : text.size();
    std::memmove(chars.data(), text.data(), n);  // the text may be a view of these bytes
    length = static_cast<std::uint8_t>(n);
  }
  // Only the length byte: the old characters stay behind.
  void Clear() { length = 0; }
  bool Empty() const { return length == 0; }

  friend bool operator==(const PString&, const PString&) = default;
};

// The 6-byte real: byte 0 the exponent biased by 129 (0 is the value 0), bytes 1 to 5 a
// 39-bit fraction, least significant byte first, with the sign in the top bit of byte 5.
// The raw bytes are carried unchanged; conversions are explicit.
struct Real48 {
  std::array<std::uint8_t, 6> bytes{};

  double ToDouble() const;

  // The nearest 6-byte value (ties to the even fraction). 0 and NaN give six zero bytes;
  // magnitudes beyond the largest value saturate; those below 2^-129 become 0.
  static constexpr Real48 FromDouble(double x) {
    Real48 r;
    if (!(x == x) || x == 0.0) return r;
    const bool negative = x < 0;
    double a = negative ? -x : x;
    int e = 129;
    if (a > std::numeric_limits<double>::max()) {
      a = 1.0;  // infinity saturates below
      e = 1000;
    }
    while (a >= 2.0) {
      a /= 2.0;
      ++e;
    }
    while (a < 1.0) {
      a *= 2.0;
      --e;
      if (e < -100) return r;
    }
    // a in [1, 2): 39 fraction bits, rounded half to even.
    const double scaled = (a - 1.0) * 549755813888.0;  // 2^39
    std::uint64_t f = static_cast<std::uint64_t>(scaled);
    const double rest = scaled - static_cast<double>(f);
    if (rest > 0.5 || (rest == 0.5 && (f & 1) != 0)) ++f;
    if (f == (std::uint64_t{1} << 39)) {
      f = 0;
      ++e;
    }
    if (e < 1) {
      // Below the smallest value 2^-128: nearest is 0 or 2^-128.
      if (e == 0 && f > 0) {
        e = 1;
        f = 0;
      } else {
        return r;
      }
    }
    if (e > 255) {
      e = 255;
      f = (std::uint64_t{1} << 39) - 1;
    }
    r.bytes[0] = static_cast<std::uint8_t>(e);
    for (int i = 0; i < 5; ++i) r.bytes[1 + i] = static_cast<std::uint8_t>(f >> (8 * i));
    if (negative) r.bytes[5] = static_cast<std::uint8_t>(r.bytes[5] | 0x80);
    return r;
  }

  friend bool operator==(const Real48&, const Real48&) = default;
};

// A range of bytes carried as they are: a bitmap, or bytes the module does not interpret.
template <std::size_t N>
using Bytes = std::array<std::uint8_t, N>;

// --- Codecs -----------------------------------------------------------------------------

template <class T, class = void>
struct Codec;

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T>>> {
  // A flag byte is a std::uint8_t: the file may hold any value in it.
  static_assert(!std::is_same_v<T, bool>);
  static constexpr std::size_t kWidth = sizeof(T);
  // On a little-endian machine the value's bytes are the file's: one copy moves them.
  static void Decode(const std::uint8_t* p, T& v) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, p, sizeof(T));
    } else {
      using U = std::make_unsigned_t<T>;
      U u = 0;
      for (std::size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | (U(p[i]) << (8 * i)));
      v = static_cast<T>(u);
    }
  }
  static void Encode(std::uint8_t* p, const T& v) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(p, &v, sizeof(T));
    } else {
      using U = std::make_unsigned_t<T>;
      const U u = static_cast<U>(v);
      for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
  }
};

// Doubles travel as their 64-bit pattern (NaN payloads included); no arithmetic touches them.
template <>
struct Codec<double> {
  static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8);
  static constexpr std::size_t kWidth = 8;
  static void Decode(const std::uint8_t* p, double& v) {
    std::uint64_t u = 0;
    Codec<std::uint64_t>::Decode(p, u);
    std::memcpy(&v, &u, sizeof v);
  }
  static void Encode(std::uint8_t* p, const double& v) {
    std::uint64_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    Codec<std::uint64_t>::Encode(p, u);
  }
};

template <>
struct Codec<Real48> {
  static constexpr std::size_t kWidth = 6;
  static void Decode(const std::uint8_t* p, Real48& v) { std::memcpy(v.bytes.data(), p, 6); }
  static void Encode(std::uint8_t* p, const Real48& v) { std::memcpy(p, v.bytes.data(), 6); }
};

template <std::size_t N>
struct Codec<PString<N>> {
  static constexpr std::size_t kWidth = N + 1;
  static void Decode(const std::uint8_t* p, PString<N>& v) {
    v.length = p[0];
    std::memcpy(v.chars.data(), p + 1, N);
  }
  static void Encode(std::uint8_t* p, const PString<N>& v) {
    p[0] = v.length;
    std::memcpy(p + 1, v.chars.data(), N);
  }
};

// Uninterpreted byte ranges and bitmaps are copied whole.
template <std::size_t K>
struct Codec<std::array<std::uint8_t, K>> {
  static constexpr std::size_t kWidth = K;
  static void Decode(const std::uint8_t* p, std::array<std::uint8_t, K>& v) {
    std::memcpy(v.data(), p, K);
  }
  static void Encode(std::uint8_t* p, const std::array<std::uint8_t, K>& v) {
    std::memcpy(p, v.data(), K);
  }
};

template <class T, std::size_t K>
struct Codec<std::array<T, K>> {
  static constexpr std::size_t kWidth = Codec<T>::kWidth * K;
  static void Decode(const std::uint8_t* p, std::array<T, K>& v) {
    for (std::size_t i = 0; i < K; ++i) Codec<T>::Decode(p + i * Codec<T>::kWidth, v[i]);
  }
  static void Encode(std::uint8_t* p, const std::array<T, K>& v) {
    for (std::size_t i = 0; i < K; ++i) Codec<T>::Encode(p + i * Codec<T>::kWidth, v[i]);
  }
};

// --- Field tables -----------------------------------------------------------------------

template <class M>
struct MemberTraits;
template <class R, class T>
struct MemberTraits<T R::*> {
  using Record = R;
  using Type = T;
};

// A field's name, carried as a template argument.
template <std::size_t N>
struct FieldName {
  char text[N]{};
  constexpr FieldName(const char (&s)[N]) {  // NOLINT: implicit from a literal on purpose
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  constexpr std::string_view View() const { return {text, N - 1}; }
};

// One field of a record layout: the member, its byte offset and its name; the width is the
// codec's.
template <auto Member, std::size_t Offset, FieldName Name>
struct Field {
  using Record = typename MemberTraits<decltype(Member)>::Record;
  using Type = typename MemberTraits<decltype(Member)>::Type;
  static constexpr auto kMember = Member;
  static constexpr std::size_t kOffset = Offset;
  static constexpr std::size_t kWidth = Codec<Type>::kWidth;
  static constexpr std::string_view kName = Name.View();
  static void Decode(const std::uint8_t* record, Record& r) {
    Codec<Type>::Decode(record + Offset, r.*Member);
  }
  static void Encode(std::uint8_t* record, const Record& r) {
    Codec<Type>::Encode(record + Offset, r.*Member);
  }
};

template <auto A, auto B>
constexpr bool SameMember() {
  if constexpr (std::is_same_v<decltype(A), decltype(B)>) {
    return A == B;
  } else {
    return false;
  }
}

// The first of `Fs` whose member is `Member`, or void.
template <auto Member, class... Fs>
struct FindField {
  using type = void;
};
template <auto Member, class F, class... Rest>
struct FindField<Member, F, Rest...> {
  using type = std::conditional_t<SameMember<Member, F::kMember>(), F,
                                  typename FindField<Member, Rest...>::type>;
};

// A whole record: its fields in offset order. Tiles() is true when they cover bytes 0 to
// Size - 1 exactly once, without gaps or overlaps.
template <class R, std::size_t Size, class... Fields>
struct Layout {
  static constexpr std::size_t kFields = sizeof...(Fields);

  static constexpr bool Tiles() {
    std::size_t next = 0;
    bool ok = true;
    ((ok = ok && Fields::kOffset == next, next = Fields::kOffset + Fields::kWidth), ...);
    return ok && next == Size;
  }
  static void Decode(const std::uint8_t* record, R& r) { (Fields::Decode(record, r), ...); }
  static void Encode(std::uint8_t* record, const R& r) { (Fields::Encode(record, r), ...); }

  // Calls visit(F{}) for every field F, in offset order.
  template <class Visit>
  static constexpr void Each(Visit&& visit) {
    (visit(Fields{}), ...);
  }

  // The field of `Member`, or void when the layout has none.
  template <auto Member>
  using FieldOf = typename FindField<Member, Fields...>::type;

  // One field's value straight from a record's bytes, without decoding the rest.
  template <auto Member>
  static auto DecodeField(const std::uint8_t* record) {
    using F = FieldOf<Member>;
    typename F::Type v{};
    Codec<typename F::Type>::Decode(record + F::kOffset, v);
    return v;
  }
};

// A record declared once, inside its struct, from a field list FIELDS(F) of entries
// F(offset, name, type): the members, in offset order, with their zero values; the Layout of
// the codec; Decode, Encode and the byte-wise ==.
#define GRAX_RECORD_MEMBER(offset, name, ...) __VA_ARGS__ name{};
#define GRAX_RECORD_FIELD(offset, name, ...) , ::host::Field<&Self::name, offset, #name>
#define GRAX_RECORD(X, FIELDS)                                                     \
  FIELDS(GRAX_RECORD_MEMBER)                                                       \
                                                                                   \
 private:                                                                          \
  using Self = X;                                                                  \
                                                                                   \
 public:                                                                           \
  using Layout = ::host::Layout<X, kSize FIELDS(GRAX_RECORD_FIELD)>;               \
  static X Decode(std::span<const std::uint8_t, kSize> bytes);                     \
  void Encode(std::span<std::uint8_t, kSize> bytes) const;                         \
  /* Equal when the encoded bytes are equal (a NaN double equals its own copy). */ \
  friend bool operator==(const X& a, const X& b);

}  // namespace host
