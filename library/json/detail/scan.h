#pragma once
// Scanners for the common shapes of numbers and strings, inline for the document builder. Each
// one either settles its token exactly as the lexer and ClassifyNumber would, or declines without
// consuming anything, and the lexer then takes over from the same place.

#include "library/json/detail/lexer_inline.h"
#include "library/json/detail/number.h"
#include "library/json/detail/text.h"

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VelPlugin::Data::Json::Detail {

static_assert(std::endian::native == std::endian::little, "digit words are read in memory order");

inline constexpr std::uint64_t kPow10U[] = {1ull,
                                            10ull,
                                            100ull,
                                            1000ull,
                                            10000ull,
                                            100000ull,
                                            1000000ull,
                                            10000000ull,
                                            100000000ull,
                                            1000000000ull,
                                            10000000000ull,
                                            100000000000ull,
                                            1000000000000ull,
                                            10000000000000ull,
                                            100000000000000ull,
                                            1000000000000000ull,
                                            10000000000000000ull};

// Nearest doubles to the powers of ten a float can need.
inline constexpr double kPow10D[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                     1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                     1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29,
                                     1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38};
inline constexpr double kInvPow10D[] = {1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,
                                        1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19,
                                        1e-20, 1e-21, 1e-22, 1e-23, 1e-24, 1e-25, 1e-26, 1e-27, 1e-28, 1e-29,
                                        1e-30, 1e-31, 1e-32, 1e-33, 1e-34, 1e-35, 1e-36, 1e-37, 1e-38, 1e-39,
                                        1e-40, 1e-41, 1e-42, 1e-43, 1e-44, 1e-45};

// Eight ASCII digits, first digit in the lowest byte, as a number (they are known to be digits).
inline std::uint64_t EightDigits(std::uint64_t v) {
  v = (v & 0x0F0F0F0F0F0F0F0Full) * 2561 >> 8;
  v = (v & 0x00FF00FF00FF00FFull) * 6553601 >> 16;
  return (v & 0x0000FFFF0000FFFFull) * 42949672960001ull >> 32;
}
inline std::uint64_t EightDigits(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return EightDigits(v);
}

// w followed by the digits from b to e. limit: how far the text may be read (at least e); a short
// tail is read as one word when the bytes after it are readable.
inline std::uint64_t Accumulate(std::uint64_t w, const char* b, const char* e, const char* limit) {
  while (e - b >= 8) {
    w = w * 100000000ull + EightDigits(b);
    b += 8;
  }
  const auto n = static_cast<int>(e - b);
  if (n == 0) return w;
  if (limit - b >= 8) {
    std::uint64_t v;
    std::memcpy(&v, b, 8);
    v <<= 8 * (8 - n); // the n digits to the top, zero bytes (digit 0) in front of them
    return w * kPow10U[n] + EightDigits(v);
  }
  for (; b < e; ++b) w = w * 10 + static_cast<std::uint64_t>(*b - '0');
  return w;
}

// The float nearest to w * 10^q when a double computation settles it: three roundings in double at
// most (of w, of the power, of the product) stay a few double ulps, far below a float's resolution,
// so rounding to float is exact unless the result sits within that distance of a float midpoint.
// False for that case and outside the range of normal floats.
inline bool FastFloat(std::uint64_t w, int q, bool negative, float& out) {
  if (q < -45 || q > 38) return false;
  const double v = static_cast<double>(w) * (q >= 0 ? kPow10D[q] : kInvPow10D[-q]);
  if (!(v >= static_cast<double>(FLT_MIN) && v <= static_cast<double>(FLT_MAX))) return false;
  const std::uint64_t low = std::bit_cast<std::uint64_t>(v) & ((std::uint64_t{1} << 29) - 1);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 28;
  if (low + 16 >= kHalf && low <= kHalf + 16) return false;
  const float f = static_cast<float>(v);
  out = negative ? -f : f;
  return true;
}

// Whether c may follow a number: white space, ',', ']' or '}'.
struct NumberEndTable {
  bool ends[256];
  constexpr NumberEndTable() : ends() {
    for (int c : {' ', '\t', '\n', '\v', '\f', '\r', ',', ']', '}'}) ends[c] = true;
  }
};
inline constexpr NumberEndTable kNumberEnd;
inline bool EndsNumber(char c) { return kNumberEnd.ends[static_cast<unsigned char>(c)]; }

// The number at p (a '-' or a digit) when it has a common shape: an Int or Long of at most 18
// digits, or a fraction of at most 19 significant digits and a short exponent that FastFloat
// settles. The number must be followed by a character that ends it; p is left on that character.
// False for everything else, with p unchanged.
// A whole number of magnitude w (at most 18 digits) with its sign, as the smallest kind that holds it.
[[gnu::always_inline]] inline void FinishInteger(std::uint64_t w, bool negative, NumberKind& kind,
                                                 NumberValue& out) {
  if (negative) {
    out.integer = -static_cast<std::int64_t>(w);
    kind = w <= 2147483648ull ? NumberKind::Int : NumberKind::Long;
  } else {
    out.integer = static_cast<std::int64_t>(w);
    kind = w <= 2147483647ull ? NumberKind::Int : NumberKind::Long;
  }
}

inline bool ScanNumber(const char*& pos, const char* end, NumberKind& kind, NumberValue& out) {
  const char* p = pos;
  const bool negative = *p == '-';
  p += negative;
  if (p == end) return false;
  const char* ip = p;
  std::uint64_t w = 0;
  if (*p == '0') {
    ++p;
  } else {
    if (!IsDigit(*p)) return false;
    p = SkipDigits(p, end);
    if (p - ip > 18) return false;
    w = Accumulate(0, ip, p, end);
  }
  if (p == end) return false;
  char c = *p;
  if (c != '.' && c != 'e' && c != 'E') {
    if (!EndsNumber(c)) return false;
    FinishInteger(w, negative, kind, out);
    pos = p;
    return true;
  }
  int fracDigits = 0;
  if (c == '.') {
    ++p;
    if (p == end || !IsDigit(*p)) return false;
    const char* fp = p;
    p = SkipDigits(p, end);
    if (p == end) return false;
    fracDigits = static_cast<int>(p - fp);
    // Significant digits: leading zeros of a zero integer part add nothing to w.
    if ((w ? (fp - 1 - ip) : 0) + fracDigits > 19) return false;
    w = Accumulate(w, fp, p, end);
    c = *p;
  }
  int exponent = 0;
  if (c == 'e' || c == 'E') {
    ++p;
    if (p == end) return false;
    const bool negExp = *p == '-';
    p += *p == '-' || *p == '+';
    const char* ep = p;
    while (p != end && IsDigit(*p) && p - ep < 4) exponent = exponent * 10 + (*p++ - '0');
    if (p == ep || p == end || IsDigit(*p)) return false;
    if (negExp) exponent = -exponent;
  }
  if (!EndsNumber(*p)) return false;
  if (w == 0) {
    out.single = negative ? -0.0f : 0.0f;
  } else if (!FastFloat(w, exponent - fracDigits, negative, out.single)) {
    return false;
  }
  kind = NumberKind::Float;
  pos = p;
  return true;
}

inline std::uint64_t Load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// How many of the eight bytes of w, in memory order, are digits before the first other byte.
inline int LeadingDigits(std::uint64_t w) {
  const std::uint64_t x = w ^ 0x3030303030303030ull; // digits become 0..9
  // A byte above 9 gets its top bit from the addition, one from 0x80 up has it already; carries
  // only reach bytes after such a byte.
  const std::uint64_t other = ((x + 0x7676767676767676ull) | x) & 0x8080808080808080ull;
  return other ? __builtin_ctzll(other) >> 3 : 8;
}

// The value of the first n (1..8) digits of w.
inline std::uint64_t LeadingValue(std::uint64_t w, int n) { return EightDigits(w << (8 * (8 - n))); }

// The first n (1..7) digits of w followed by zeros up to eight digits.
inline std::uint64_t PadWithZeros(std::uint64_t w, int n) {
  const std::uint64_t keep = (std::uint64_t{1} << (8 * n)) - 1;
  return (w & keep) | (0x3030303030303030ull & ~keep);
}

#if defined(__SSE2__)
// The sixteen bytes at p: how many of them are digits before the first other byte (16 when all
// are), and the value of those digits followed by zeros up to sixteen digits.
inline std::uint64_t SixteenDigits(const char* p, int& count) {
  const __m128i v = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i digit = _mm_cmpeq_epi8(_mm_max_epu8(v, nine), nine); // 0..9 as unsigned
  const unsigned other = static_cast<unsigned>(_mm_movemask_epi8(digit)) ^ 0xFFFFu;
  const int n = other ? __builtin_ctz(other) : 16;
  count = n;
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i d = _mm_and_si128(v, _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(n))));
  // Digit pairs, then groups of four, then of eight, by multiply-and-add of neighbours.
  const __m128i zero = _mm_setzero_si128();
  const __m128i by10 = _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1);
  const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(d, zero), by10),
                                        _mm_madd_epi16(_mm_unpackhi_epi8(d, zero), by10));
  const __m128i quads = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
  const __m128i eights =
      _mm_madd_epi16(_mm_packs_epi32(quads, quads), _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
  const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
  return (both & 0xFFFFFFFFu) * 100000000ull + (both >> 32);
}
#else
inline std::uint64_t SixteenDigits(const char* p, int& count) {
  std::uint64_t f0 = Load8(p);
  std::uint64_t f1 = Load8(p + 8);
  int m = LeadingDigits(f0);
  if (m == 8) {
    const int m1 = LeadingDigits(f1);
    if (m1 < 8) f1 = m1 ? PadWithZeros(f1, m1) : 0x3030303030303030ull;
    m += m1;
  } else {
    f0 = m ? PadWithZeros(f0, m) : 0x3030303030303030ull;
    f1 = 0x3030303030303030ull;
  }
  count = m;
  return EightDigits(f0) * 100000000ull + EightDigits(f1);
}
#endif

// ScanNumber reading whole words: for a number with at most seven integer digits and at most
// sixteen fraction digits, or an integer of at most fifteen digits. At least 40 bytes from pos on
// must be readable. Falls back to ScanNumber for everything else.
[[gnu::always_inline]] inline bool ScanNumberWords(const char*& pos, const char* end, NumberKind& kind,
                                                   NumberValue& out) {
  const char* p = pos;
  const bool negative = *p == '-';
  p += negative;
  const std::uint64_t w0 = Load8(p);
  const int n = LeadingDigits(w0);
  if (n == 0) return false;             // a '-' without a digit: the lexer reports it
  if (*p == '0' && n > 1) return false; // a leading zero: the lexer reports it
  std::uint64_t w;
  if (n == 8) {
    const std::uint64_t w1 = Load8(p + 8);
    const int n1 = LeadingDigits(w1);
    if (n1 == 8) return ScanNumber(pos, end, kind, out);
    w = EightDigits(w0);
    if (n1) w = w * kPow10U[n1] + LeadingValue(w1, n1);
    p += 8 + n1;
    const char c = *p;
    if (c == '.' || c == 'e' || c == 'E') return ScanNumber(pos, end, kind, out);
    if (!EndsNumber(c)) return false;
    FinishInteger(w, negative, kind, out);
    pos = p;
    return true;
  }
  w = LeadingValue(w0, n);
  p += n;
  char c = *p;
  if (c != '.' && c != 'e' && c != 'E') {
    if (!EndsNumber(c)) return false;
    out.integer = negative ? -static_cast<std::int64_t>(w) : static_cast<std::int64_t>(w); // below 10^7
    kind = NumberKind::Int;
    pos = p;
    return true;
  }
  int q = 0;
  if (c == '.') {
    // Sixteen fraction digits, zeros past the real ones: w * 10^16 + those digits, over 10^16.
    int m;
    const std::uint64_t fraction = SixteenDigits(p + 1, m);
    if (m == 0) return false;                                        // a point without a digit
    if (m == 16 || w > 1843) return ScanNumber(pos, end, kind, out); // more digits, or no room
    w = w * 10000000000000000ull + fraction;
    q = -16;
    p += 1 + m;
    c = *p;
  }
  if (c == 'e' || c == 'E') {
    ++p;
    const bool negExp = *p == '-';
    p += *p == '-' || *p == '+';
    const char* ep = p;
    int exponent = 0;
    while (IsDigit(*p) && p - ep < 4) exponent = exponent * 10 + (*p++ - '0');
    if (p == ep || IsDigit(*p)) return ScanNumber(pos, end, kind, out);
    q += negExp ? -exponent : exponent;
  } else if (q == -16 && w != 0) {
    // The common shape, with the scale known.
    if (!EndsNumber(c)) return false;
    if (!FastFloat(w, -16, negative, out.single)) return ScanNumber(pos, end, kind, out);
    kind = NumberKind::Float;
    pos = p;
    return true;
  }
  if (!EndsNumber(*p)) return false;
  if (w == 0) {
    out.single = negative ? -0.0f : 0.0f;
  } else if (!FastFloat(w, q, negative, out.single)) {
    return ScanNumber(pos, end, kind, out);
  }
  kind = NumberKind::Float;
  pos = p;
  return true;
}

// First byte at or after p that is the quote, a backslash or >= 0x80; end when none.
inline const char* FindStringStop(const char* p, const char* end, char quote) {
#if defined(__SSE2__)
  const __m128i q = _mm_set1_epi8(quote);
  const __m128i bs = _mm_set1_epi8('\\');
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, q), _mm_cmpeq_epi8(v, bs))) | _mm_movemask_epi8(v);
    if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && *p != quote && *p != '\\' && static_cast<unsigned char>(*p) < 0x80) ++p;
  return p;
}

// The body of a double-quoted string from p (just after the opening quote) when it holds no escape
// and only well-formed UTF-8: then the text is a view of the input and stop is its closing quote.
// False when the lexer has to decode it (or the text ends inside it).
inline bool ScanPlainString(const char* p, const char* end, const char*& stop) {
  const char* q = p;
  for (;;) {
    q = FindStringStop(q, end, '"');
    if (q == end || *q == '\\') return false;
    if (*q == '"') {
      stop = q;
      return true;
    }
    // A run of multi-byte characters, checked as the lexer checks them.
    do {
      char32_t cp;
      const int len = DecodeMultiByte(reinterpret_cast<const unsigned char*>(q),
                                      reinterpret_cast<const unsigned char*>(end), cp);
      if (len == 0) return false;
      q += len;
    } while (q != end && static_cast<unsigned char>(*q) >= 0x80);
  }
}

} // namespace VelPlugin::Data::Json::Detail
