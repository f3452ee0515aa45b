#pragma once
// en-US number texts of the reader and writer: classification of number tokens and the general
// numeric format, without locales.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace VelPlugin::Data::Json::Detail {

enum class NumberKind : std::uint8_t { Int, Long, UnsignedLong, Float, Double, Invalid };

struct NumberValue {
  std::int64_t integer = 0; // Int, Long; UnsignedLong as its bit pattern
  float single = 0;
  double dbl = 0;
};

// text has the lexer's number shape (optional minus, digits, optional fraction and exponent);
// fraction tells whether it has '.', 'e' or 'E'. A fraction prefers Float, then Double; an
// integer Int, then Long, then an unsigned Long. Invalid when no kind holds it.
// intEnd: offset where the integer digits end; fracEnd: where the fraction digits end (intEnd
// without a fraction). Both are known to the lexer, which checked the digits. readable: how many
// bytes from text.data() on may be read (at least text.size()).
NumberKind ClassifyNumber(std::string_view text, bool fraction, std::size_t intEnd, std::size_t fracEnd,
                          std::size_t readable, NumberValue& out);

// General format with 7 (float) or 15 (double) significant digits, en-US, then ".0" when there is
// neither a '.' nor an 'E'. Non-finite values append "null".
void AppendJsonNumber(std::string& out, float value);
void AppendJsonNumber(std::string& out, double value);
void AppendInteger(std::string& out, std::int64_t value);
void AppendInteger(std::string& out, std::uint64_t value);

// The same texts written at out, which must have NumberRoom bytes of room (more than the text
// needs: whole words are stored past its end). Return the end of the text.
inline constexpr std::size_t NumberRoom = 48;
char* WriteJsonNumber(char* out, float value) noexcept;
char* WriteJsonNumber(char* out, double value) noexcept;
// WriteInteger(out, value) for 32- and 64-bit values follows below, inline.

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

namespace Digits {
inline void Two(char* out, std::uint32_t v) { std::memcpy(out, kDigitPairs + v * 2, 2); }
inline void Four(char* out, std::uint32_t v) {
  Two(out, v / 100);
  Two(out + 2, v % 100);
}
inline void Eight(char* out, std::uint32_t v) {
  Four(out, v / 10000);
  Four(out + 4, v % 10000);
}
// One to four digits without leading zeros.
inline char* UpToFour(char* out, std::uint32_t v) {
  if (v < 100) {
    if (v < 10) {
      *out = static_cast<char>('0' + v);
      return out + 1;
    }
    Two(out, v);
    return out + 2;
  }
  if (v < 1000) {
    *out = static_cast<char>('0' + v / 100);
    Two(out + 1, v % 100);
    return out + 3;
  }
  Four(out, v);
  return out + 4;
}
// Halves and quarters instead of a chain of divisions by 100.
inline char* U32(char* out, std::uint32_t v) {
  if (v < 10000) return UpToFour(out, v);
  if (v < 100000000) {
    out = UpToFour(out, v / 10000);
    Four(out, v % 10000);
    return out + 4;
  }
  out = UpToFour(out, v / 100000000);
  Eight(out, v % 100000000);
  return out + 8;
}
inline char* U64(char* out, std::uint64_t v) {
  if (v <= 0xFFFFFFFFu) return U32(out, static_cast<std::uint32_t>(v));
  const std::uint64_t hi = v / 100000000;
  const auto lo = static_cast<std::uint32_t>(v % 100000000);
  if (hi <= 0xFFFFFFFFu) {
    out = U32(out, static_cast<std::uint32_t>(hi));
  } else {
    out = UpToFour(out, static_cast<std::uint32_t>(hi / 100000000));
    Eight(out, static_cast<std::uint32_t>(hi % 100000000));
    out += 8;
  }
  Eight(out, lo);
  return out + 8;
}
} // namespace Digits

inline char* WriteInteger(char* out, std::int64_t value) noexcept {
  if (value < 0) {
    *out++ = '-';
    return Digits::U64(out, 0 - static_cast<std::uint64_t>(value));
  }
  return Digits::U64(out, static_cast<std::uint64_t>(value));
}
inline char* WriteInteger(char* out, std::uint64_t value) noexcept { return Digits::U64(out, value); }
inline char* WriteInteger(char* out, std::int32_t value) noexcept {
  if (value < 0) {
    *out++ = '-';
    return Digits::U32(out, 0u - static_cast<std::uint32_t>(value));
  }
  return Digits::U32(out, static_cast<std::uint32_t>(value));
}

// Significant digits of a finite, non-zero, positive value rounded to precision digits (trailing
// zeros dropped) and the decimal exponent of the first digit. Exposed for tests.
int GeneralDigits(float value, char* digits, int& count);
int GeneralDigits(double value, char* digits, int& count);

} // namespace VelPlugin::Data::Json::Detail
