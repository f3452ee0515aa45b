#pragma once
// The printer's common float case, inline so that it is compiled into the print loop: a normal
// float from 10^-6 up to 10^7 printed with seven significant digits, decided exactly with integers.
// WriteJsonNumber (number.h) prints every float, this case included, with the same text.

#include "library/json/detail/number.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace VelPlugin::Data::Json::Detail {

// Three ASCII digits of every number below 1000, one per 32-bit entry.
struct ThreeDigits {
  std::uint32_t text[1000];
  constexpr ThreeDigits() : text() {
    for (std::uint32_t i = 0; i < 1000; ++i)
      text[i] = ('0' + i / 100) | (('0' + i / 10 % 10) << 8) | (('0' + i % 10) << 16);
  }
};
inline constexpr ThreeDigits kThreeDigits;

// The digits of v < 10^7 as a word of ASCII digits in memory order: the seven digits, first digit
// in the lowest byte, then a '0'. Three table lookups instead of a chain of divisions.
inline std::uint64_t SevenDigitsWord(std::uint32_t v) {
  const std::uint32_t low = v % 10000;
  std::uint64_t pair1, pair2;
  std::uint16_t t;
  std::memcpy(&t, kDigitPairs + (low / 100) * 2, 2);
  pair1 = t;
  std::memcpy(&t, kDigitPairs + (low % 100) * 2, 2);
  pair2 = t;
  return kThreeDigits.text[v / 10000] | (pair1 << 24) | (pair2 << 40) | (std::uint64_t{'0'} << 56);
}

inline constexpr std::uint64_t kPow5[] = {1,     5,      25,      125,     625,      3125,      15625,
                                          78125, 390625, 1953125, 9765625, 48828125, 244140625, 1220703125};

// A float from 10^-6 up to 10^7, times the power of ten that brings it to seven integer digits, is
// m * 5^s * 2^-sh with a 24-bit m and s <= 12: an exact 52-bit integer and a shift, so the rounding
// to seven digits, halves to even, is decided exactly. Gives the digits as SevenDigitsWord does,
// their count without trailing zeros and the decimal exponent; false outside that range.
inline bool ExactFloatDigits(std::uint32_t bits, std::uint64_t& word, int& count, int& k) {
  const int field = static_cast<int>(bits >> 23);
  const int e2 = field - 126;        // value in [2^(e2-1), 2^e2)
  int kk = ((e2 - 1) * 78913) >> 18; // floor(log10(2^(e2-1))): the exponent, or one below it
  if (kk < -7 || kk > 6) return false;
  // Both scalings at once; the exponent is one more when the first reaches 10^7 (an exact test:
  // it compares the value itself with 10^(kk + 1)).
  const std::uint64_t m = (bits & 0x7FFFFF) | 0x800000;
  const int s0 = 6 - kk;            // 0..13
  const int sh0 = 150 - field - s0; // value * 10^s0 = p0 * 2^-sh0
  const std::uint64_t p0 = m * kPow5[s0];
  const std::uint64_t p1 = m * kPow5[s0 > 0 ? s0 - 1 : 0];
  const bool up = (p0 >> sh0) >= 10000000;
  kk += up;
  const int s = s0 - up;
  if (s < 0 || s > 12) return false;
  const std::uint64_t p = up ? p1 : p0;
  const int sh = sh0 + up; // within [10^6, 10^7) now: 0 <= sh <= 32
  auto n = static_cast<std::uint32_t>(p >> sh);
  const std::uint64_t rest = (p << 1) << (63 - sh); // the bits shifted out, at the top
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  n += static_cast<std::uint32_t>((rest > kHalf) | ((rest == kHalf) & (n & 1)));
  if (n == 10000000) [[unlikely]] {
    n = 1000000;
    ++kk;
  }
  word = SevenDigitsWord(n);
  // Trailing zero digits are the top '0' bytes; the eighth byte always is one.
  count = 8 - (__builtin_clzll(word ^ 0x3030303030303030ull) >> 3);
  k = kk;
  return true;
}

// EmitGeneral for the digit word of ExactFloatDigits, assembled in registers: stores of single
// digits read back as one block would stall.
inline char* EmitFloatWord(char* out, bool negative, std::uint64_t w, int n, int k) {
  *out = '-';
  out += negative;
  if (k >= 0 && k < 7) {
    const int ib = 8 * (k + 1); // bits of the integer digits
    const std::uint64_t word =
        (w & ((std::uint64_t{1} << ib) - 1)) | (std::uint64_t{'.'} << ib) | (((w >> ib) << 8) << ib);
    std::memcpy(out, &word, 8);
    out[8] = '0'; // the eighth byte, pushed out of the word
    const int frac = n - k - 1;
    return out + k + 2 + (frac > 0 ? frac : 1);
  }
  if (k < 0 && k > -5) {
    std::memcpy(out, "0.000000", 8);
    std::memcpy(out + 1 - k, &w, 8);
    return out + 1 - k + n;
  }
  const std::uint64_t word = (w & 0xFF) | (std::uint64_t{'.'} << 8) | ((w >> 8) << 16);
  std::memcpy(out, &word, 8);
  char* p = out + (n > 1 ? n + 1 : 1);
  const unsigned a = static_cast<unsigned>(k < 0 ? -k : k); // below 100 for a float
  p[0] = 'E';
  p[1] = k < 0 ? '-' : '+';
  std::memcpy(p + 2, kDigitPairs + a * 2, 2);
  return p + 4;
}

// The text of value as WriteJsonNumber writes it, for the common case above; nullptr for any other
// value (nothing is written then).
[[gnu::always_inline]] inline char* WriteCommonFloat(char* out, float value) noexcept {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu;
  if (bits - 0x00800000u >= 0x7F000000u) return nullptr; // zero, subnormal or not finite
  std::uint64_t word;
  int n, k;
  if (!ExactFloatDigits(bits, word, n, k)) return nullptr;
  return EmitFloatWord(out, (std::bit_cast<std::uint32_t>(value) >> 31) != 0, word, n, k);
}

} // namespace VelPlugin::Data::Json::Detail
