#include "library/json/detail/number.h"

#include "library/json/detail/float_text.h"

#include "library/json/detail/scan.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace VelPlugin::Data::Json::Detail {
namespace {

// Powers of ten that long double holds exactly (5^27 < 2^64).
constexpr long double kPow10L[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                   1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                   1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
constexpr int kMaxExactPow = 27;

// Decimal parts of a fraction token: value = w * 10^q; magnitude is the decimal exponent of the
// first non-zero digit. False for an exponent without digits.
struct Decimal {
  std::uint64_t w = 0;
  int q = 0;
  int magnitude = 0;
  bool negative = false;
  bool truncated = false; // more than 19 significant digits
  bool zero = true;
};

bool SplitDecimal(std::string_view text, std::size_t intEnd, std::size_t fracEnd, const char* limit,
                  Decimal& d) {
  const char* p = text.data();
  const char* end = p + text.size();
  const char* ip = p;
  if (*ip == '-') {
    d.negative = true;
    ++ip;
  }
  const char* ipEnd = p + intEnd;
  const char* fp = ipEnd == p + fracEnd ? ipEnd : ipEnd + 1;
  const char* fpEnd = p + fracEnd;
  p = fpEnd;
  long long exponent = 0;
  if (p != end) { // 'e' or 'E'
    ++p;
    bool negExp = false;
    if (p != end && (*p == '+' || *p == '-')) {
      negExp = *p == '-';
      ++p;
    }
    if (p == end) return false; // an exponent without digits
    for (; p != end; ++p)
      if (exponent < 1000000) exponent = exponent * 10 + (*p - '0');
    if (negExp) exponent = -exponent;
  }

  const char* s = ip;
  while (s < ipEnd && *s == '0') ++s;
  const char* f = fp;
  if (s == ipEnd)
    while (f < fpEnd && *f == '0') ++f;
  const long long intSig = ipEnd - s;
  const long long fracSig = fpEnd - f;
  if (intSig + fracSig == 0) return true; // zero
  d.zero = false;
  d.magnitude = static_cast<int>((intSig ? intSig - 1 : -((f - fp) + 1)) + exponent);
  if (intSig + fracSig > 19) {
    d.truncated = true; // left to the exact parser
    return true;
  }
  d.w = Accumulate(Accumulate(0, s, ipEnd, limit), f, fpEnd, limit);
  d.q = static_cast<int>(exponent - (fpEnd - fp));
  return true;
}

NumberKind ClassifyFraction(std::string_view text, std::size_t intEnd, std::size_t fracEnd,
                            std::size_t readable, NumberValue& out) {
  Decimal d;
  if (!SplitDecimal(text, intEnd, fracEnd, text.data() + readable, d)) return NumberKind::Invalid;
  if (d.zero) {
    out.single = d.negative ? -0.0f : 0.0f;
    return NumberKind::Float;
  }
  if (!d.truncated && FastFloat(d.w, d.q, d.negative, out.single)) return NumberKind::Float;
  const char* first = text.data();
  const char* last = first + text.size();
  float f = 0;
  auto rf = std::from_chars(first, last, f);
  if (rf.ptr != last) return NumberKind::Invalid;
  if (rf.ec == std::errc()) {
    out.single = f;
    return NumberKind::Float;
  }
  if (d.magnitude < 0) { // too small for a float: rounds to zero
    out.single = d.negative ? -0.0f : 0.0f;
    return NumberKind::Float;
  }
  double v = 0;
  auto rd = std::from_chars(first, last, v);
  if (rd.ptr != last || rd.ec != std::errc() || !std::isfinite(v)) return NumberKind::Invalid;
  out.dbl = v;
  return NumberKind::Double;
}

NumberKind ClassifyInteger(std::string_view text, NumberValue& out) {
  const char* p = text.data();
  const char* end = p + text.size();
  bool negative = false;
  if (p != end && *p == '-') {
    negative = true;
    ++p;
  }
  const std::size_t digits = static_cast<std::size_t>(end - p);
  if (digits == 0 || digits > 20) return NumberKind::Invalid;
  std::uint64_t m = 0;
  if (digits < 20) {
    for (; p != end; ++p) {
      if (!IsDigit(*p)) return NumberKind::Invalid;
      m = m * 10 + static_cast<std::uint64_t>(*p - '0');
    }
  } else {
    for (; p != end; ++p) {
      if (!IsDigit(*p)) return NumberKind::Invalid;
      if (__builtin_mul_overflow(m, 10u, &m) ||
          __builtin_add_overflow(m, static_cast<unsigned>(*p - '0'), &m))
        return NumberKind::Invalid;
    }
  }
  if (negative) {
    if (m <= 2147483648ull) {
      out.integer = -static_cast<std::int64_t>(m);
      return NumberKind::Int;
    }
    if (m <= 9223372036854775808ull) {
      out.integer = static_cast<std::int64_t>(0 - m);
      return NumberKind::Long;
    }
    return NumberKind::Invalid;
  }
  out.integer = static_cast<std::int64_t>(m);
  if (m <= 2147483647ull) return NumberKind::Int;
  if (m <= 9223372036854775807ull) return NumberKind::Long;
  return NumberKind::UnsignedLong;
}

// Rounds through to_chars (exact, ties to even) when the fast path cannot decide.
template <class F> int SlowDigits(F value, int precision, char* digits, int& count) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
  const char* e = std::find(buf, r.ptr, 'e');
  count = 0;
  for (const char* p = buf; p != e; ++p)
    if (IsDigit(*p)) digits[count++] = *p;
  int exp = 0;
  const char* ep = e + 1;
  if (ep != r.ptr && *ep == '+') ++ep;
  std::from_chars(ep, r.ptr, exp);
  return exp;
}

// Scales value by 10^s in the working type W: double for floats (a few roundings, each far below
// the margin kept from a half), long double with exact powers for doubles.

template <class W> constexpr int kMaxPow = std::is_same_v<W, double> ? 38 : kMaxExactPow;
template <class W> constexpr int kMinPow = std::is_same_v<W, double> ? 45 : kMaxExactPow;
template <class W> inline W Pow10(int s) {
  if constexpr (std::is_same_v<W, double>)
    return kPow10D[s];
  else
    return kPow10L[s];
}

template <class F, int P>
[[gnu::always_inline]] inline int FastDigits(F value, int e2, char* digits, int& count) {
  using W = std::conditional_t<std::is_same_v<F, float>, double, long double>;
  constexpr W kEps = P <= 9 ? W(1e-6) : W(1e-3);
  // floor(log10(2^(e2-1))): the decimal exponent, or one below it.
  int k = ((e2 - 1) * 78913) >> 18;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int s = P - 1 - k;
    if (s > kMaxPow<W> || s < -kMinPow<W>) break;
    const W v = static_cast<W>(value);
    W y;
    if constexpr (std::is_same_v<W, double>)
      y = v * (s >= 0 ? kPow10D[s] : kInvPow10D[-s]); // the reciprocal's rounding stays far below kEps
    else
      y = s >= 0 ? v * Pow10<W>(s) : v / Pow10<W>(-s);
    if (y < static_cast<W>(kPow10U[P - 1])) {
      --k;
      continue;
    }
    if (y >= static_cast<W>(kPow10U[P])) {
      ++k;
      continue;
    }
    std::uint64_t n = static_cast<std::uint64_t>(y);
    const W off = (y - static_cast<W>(n)) - W(0.5);
    if (off < kEps && off > -kEps) break; // too close to a half to trust
    if (off > 0) ++n;
    if (n == kPow10U[P]) {
      n = kPow10U[P - 1];
      ++k;
    }
    char* out = digits + P;
    for (int i = 0; i < P / 2; ++i) {
      const unsigned pair = static_cast<unsigned>(n % 100) * 2;
      n /= 100;
      *--out = kDigitPairs[pair + 1];
      *--out = kDigitPairs[pair];
    }
    if (P % 2) *--out = static_cast<char>('0' + n);
    count = P;
    return k;
  }
  return SlowDigits(value, P, digits, count);
}

// General format of the digits d (count n after dropping trailing zeros; d holds at least 32 bytes,
// '0' past the significant ones) with decimal exponent k, then ".0" when there is neither a point
// nor an exponent. Whole blocks are copied, so up to 40 bytes past out are written.
template <int P> inline char* EmitGeneral(char* out, bool negative, const char* d, int n, int k) {
  if (negative) *out++ = '-';
  if (k > -5 && k < P) {
    if (k >= 0) {
      // Integer digits, the point, then the fraction; with no fraction digit d[k + 1] is the '0'.
      std::memcpy(out, d, 16);
      std::memcpy(out + k + 2, d + k + 1, 16);
      out[k + 1] = '.';
      const int frac = n - k - 1;
      return out + k + 2 + (frac > 0 ? frac : 1);
    }
    std::memcpy(out, "0.000000", 8);
    std::memcpy(out + 1 - k, d, 16);
    return out + 1 - k + n;
  }
  out[0] = d[0];
  char* p = out + 1;
  if (n > 1) {
    *p = '.';
    std::memcpy(p + 1, d + 1, 16);
    p += n;
  }
  *p++ = 'E';
  *p++ = k < 0 ? '-' : '+';
  unsigned a = static_cast<unsigned>(k < 0 ? -k : k);
  if (a >= 100) {
    *p++ = static_cast<char>('0' + a / 100);
    a %= 100;
  }
  std::memcpy(p, kDigitPairs + a * 2, 2);
  return p + 2;
}

} // namespace

NumberKind ClassifyNumber(std::string_view text, bool fraction, std::size_t intEnd, std::size_t fracEnd,
                          std::size_t readable, NumberValue& out) {
  return fraction ? ClassifyFraction(text, intEnd, fracEnd, readable, out) : ClassifyInteger(text, out);
}

namespace {
[[gnu::always_inline]] inline int DigitsOf(float value, char* digits, int& count) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const int field = static_cast<int>((bits >> 23) & 0xFF);
  if (field == 0) return SlowDigits(value, 7, digits, count);
  std::uint64_t word;
  int k;
  if (ExactFloatDigits(bits, word, count, k)) {
    std::memcpy(digits, &word, 7);
    count = 7;
    return k;
  }
  return FastDigits<float, 7>(value, field - 126, digits, count);
}

[[gnu::always_inline]] inline int DigitsOf(double value, char* digits, int& count) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  if (field == 0) return SlowDigits(value, 15, digits, count);
  return FastDigits<double, 15>(value, field - 1022, digits, count);
}

template <class F, int P> inline char* WriteNumber(char* out, F value) noexcept {
  if (!std::isfinite(value)) {
    std::memcpy(out, "null", 4);
    return out + 4;
  }
  const bool negative = std::signbit(value);
  if (value == 0) {
    if (negative) {
      std::memcpy(out, "-0.0", 4);
      return out + 4;
    }
    std::memcpy(out, "0.0", 3);
    return out + 3;
  }
  char digits[32];
  std::memset(digits, '0', sizeof digits);
  int n = 0;
  const int exp = DigitsOf(negative ? -value : value, digits, n);
  while (n > 1 && digits[n - 1] == '0') --n;
  return EmitGeneral<P>(out, negative, digits, n, exp);
}

template <class F> inline void AppendNumber(std::string& out, F value) {
  const std::size_t start = out.size();
  out.resize(start + NumberRoom);
  char* end = WriteJsonNumber(out.data() + start, value);
  out.resize(static_cast<std::size_t>(end - out.data()));
}
} // namespace

int GeneralDigits(float value, char* digits, int& count) { return DigitsOf(value, digits, count); }
int GeneralDigits(double value, char* digits, int& count) { return DigitsOf(value, digits, count); }

char* WriteJsonNumber(char* out, float value) noexcept {
  if (char* end = WriteCommonFloat(out, value)) return end;
  return WriteNumber<float, 7>(out, value);
}
char* WriteJsonNumber(char* out, double value) noexcept { return WriteNumber<double, 15>(out, value); }

void AppendJsonNumber(std::string& out, float value) { AppendNumber(out, value); }
void AppendJsonNumber(std::string& out, double value) { AppendNumber(out, value); }

void AppendInteger(std::string& out, std::int64_t value) {
  char buf[24];
  out.append(buf, static_cast<std::size_t>(WriteInteger(buf, value) - buf));
}

void AppendInteger(std::string& out, std::uint64_t value) {
  char buf[24];
  out.append(buf, static_cast<std::size_t>(WriteInteger(buf, value) - buf));
}

} // namespace VelPlugin::Data::Json::Detail
