#include "library/json/detail/number.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace VelPlugin::Data::Json::Detail {
namespace {

// Powers of ten that long double holds exactly (5^27 < 2^64).
constexpr long double kPow10L[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                   1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                   1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
constexpr int kMaxExactPow = 27;

constexpr std::uint64_t kPow10U[] = {1ull,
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

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The 64-bit significand of an x87 long double.
inline std::uint64_t Significand(long double v) {
  std::uint64_t m;
  std::memcpy(&m, &v, sizeof m);
  return m;
}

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

bool SplitDecimal(std::string_view text, Decimal& d) {
  const char* p = text.data();
  const char* end = p + text.size();
  if (p != end && *p == '-') {
    d.negative = true;
    ++p;
  }
  int significant = 0;
  int scale = 0; // value = w * 10^(scale + exponent)
  bool first = false;
  int firstPos = 0;
  const char* intStart = p;
  while (p != end && IsDigit(*p)) ++p;
  const int intLen = static_cast<int>(p - intStart);
  for (int i = 0; i < intLen; ++i) {
    const int digit = intStart[i] - '0';
    if (!first && digit != 0) {
      first = true;
      firstPos = intLen - i - 1;
    }
    if (!first) continue;
    if (significant < 19) {
      d.w = d.w * 10 + static_cast<std::uint64_t>(digit);
      ++significant;
    } else {
      ++scale;
      if (digit) d.truncated = true;
    }
  }
  if (p != end && *p == '.') {
    ++p;
    for (int index = 0; p != end && IsDigit(*p); ++index, ++p) {
      const int digit = *p - '0';
      if (!first && digit != 0) {
        first = true;
        firstPos = -(index + 1);
      }
      if (!first) {
        --scale;
      } else if (significant < 19) {
        d.w = d.w * 10 + static_cast<std::uint64_t>(digit);
        ++significant;
        --scale;
      } else if (digit) {
        d.truncated = true;
      }
    }
  }
  long long exponent = 0;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negExp = false;
    if (p != end && (*p == '+' || *p == '-')) {
      negExp = *p == '-';
      ++p;
    }
    if (p == end || !IsDigit(*p)) return false;
    for (; p != end && IsDigit(*p); ++p)
      if (exponent < 1000000) exponent = exponent * 10 + (*p - '0');
    if (negExp) exponent = -exponent;
  }
  if (p != end) return false;
  d.zero = !first;
  d.q = static_cast<int>(scale + exponent);
  d.magnitude = static_cast<int>(firstPos + exponent);
  return true;
}

bool FastFloat(const Decimal& d, float& out) {
  if (d.truncated || d.q < -kMaxExactPow || d.q > kMaxExactPow) return false;
  long double v = static_cast<long double>(d.w);
  v = d.q >= 0 ? v * kPow10L[d.q] : v / kPow10L[-d.q];
  if (!(v >= static_cast<long double>(FLT_MIN) && v <= static_cast<long double>(FLT_MAX))) return false;
  // One rounding to 64 bits happened; a second one to 24 bits is exact unless the first one
  // landed exactly halfway between two floats.
  if ((Significand(v) & ((std::uint64_t{1} << 40) - 1)) == (std::uint64_t{1} << 39)) return false;
  const float f = static_cast<float>(v);
  out = d.negative ? -f : f;
  return true;
}

NumberKind ClassifyFraction(std::string_view text, NumberValue& out) {
  Decimal d;
  if (!SplitDecimal(text, d)) return NumberKind::Invalid;
  if (d.zero) {
    out.single = d.negative ? -0.0f : 0.0f;
    return NumberKind::Float;
  }
  if (FastFloat(d, out.single)) return NumberKind::Float;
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

// Decimal exponent estimate from the binary one (floor(log10), possibly one too small).
inline int EstimateExp10(int e2) { return static_cast<int>(std::floor((e2 - 1) * 0.30102999566398119521)); }

template <class F, int P> int FastDigits(F value, int e2, char* digits, int& count) {
  constexpr long double kEps = P <= 9 ? 1e-6L : 1e-3L;
  int k = EstimateExp10(e2);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int s = P - 1 - k;
    if (s > kMaxExactPow || s < -kMaxExactPow) break;
    const long double v = static_cast<long double>(value);
    const long double y = s >= 0 ? v * kPow10L[s] : v / kPow10L[-s];
    if (y < static_cast<long double>(kPow10U[P - 1])) {
      --k;
      continue;
    }
    if (y >= static_cast<long double>(kPow10U[P])) {
      ++k;
      continue;
    }
    std::uint64_t n = static_cast<std::uint64_t>(y);
    const long double frac = y - static_cast<long double>(n);
    const long double off = frac - 0.5L;
    if (off < kEps && off > -kEps) break; // too close to a half to trust
    if (frac > 0.5L) ++n;
    if (n == kPow10U[P]) {
      n = kPow10U[P - 1];
      ++k;
    }
    char tmp[24];
    int len = 0;
    while (n) {
      tmp[len++] = static_cast<char>('0' + n % 10);
      n /= 10;
    }
    count = 0;
    for (int i = len - 1; i >= 0; --i) digits[count++] = tmp[i];
    return k;
  }
  return SlowDigits(value, P, digits, count);
}

void AppendGeneral(std::string& out, bool negative, const char* digits, int n, int exp, int precision) {
  char buf[48];
  int len = 0;
  if (negative) buf[len++] = '-';
  while (n > 1 && digits[n - 1] == '0') --n;
  bool point = false;
  if (exp > -5 && exp < precision) {
    if (exp < 0) {
      buf[len++] = '0';
      buf[len++] = '.';
      for (int i = 0; i < -exp - 1; ++i) buf[len++] = '0';
      for (int i = 0; i < n; ++i) buf[len++] = digits[i];
      point = true;
    } else if (n <= exp + 1) {
      for (int i = 0; i < n; ++i) buf[len++] = digits[i];
      for (int i = n; i < exp + 1; ++i) buf[len++] = '0';
    } else {
      for (int i = 0; i <= exp; ++i) buf[len++] = digits[i];
      buf[len++] = '.';
      for (int i = exp + 1; i < n; ++i) buf[len++] = digits[i];
      point = true;
    }
    if (!point) {
      buf[len++] = '.';
      buf[len++] = '0';
    }
  } else {
    buf[len++] = digits[0];
    if (n > 1) {
      buf[len++] = '.';
      for (int i = 1; i < n; ++i) buf[len++] = digits[i];
    }
    buf[len++] = 'E';
    buf[len++] = exp < 0 ? '-' : '+';
    int a = exp < 0 ? -exp : exp;
    if (a >= 100) {
      buf[len++] = static_cast<char>('0' + a / 100);
      a %= 100;
      buf[len++] = static_cast<char>('0' + a / 10);
      buf[len++] = static_cast<char>('0' + a % 10);
    } else {
      buf[len++] = static_cast<char>('0' + a / 10);
      buf[len++] = static_cast<char>('0' + a % 10);
    }
  }
  out.append(buf, static_cast<std::size_t>(len));
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void AppendUnsigned(std::string& out, bool negative, std::uint64_t v) {
  char buf[24];
  char* p = buf + sizeof buf;
  while (v >= 100) {
    const unsigned i = static_cast<unsigned>(v % 100) * 2;
    v /= 100;
    *--p = kDigitPairs[i + 1];
    *--p = kDigitPairs[i];
  }
  if (v >= 10) {
    const unsigned i = static_cast<unsigned>(v) * 2;
    *--p = kDigitPairs[i + 1];
    *--p = kDigitPairs[i];
  } else {
    *--p = static_cast<char>('0' + v);
  }
  if (negative) *--p = '-';
  out.append(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

} // namespace

NumberKind ClassifyNumber(std::string_view text, bool fraction, NumberValue& out) {
  return fraction ? ClassifyFraction(text, out) : ClassifyInteger(text, out);
}

int GeneralDigits(float value, char* digits, int& count) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const int field = static_cast<int>((bits >> 23) & 0xFF);
  if (field == 0) return SlowDigits(value, 7, digits, count);
  return FastDigits<float, 7>(value, field - 126, digits, count);
}

int GeneralDigits(double value, char* digits, int& count) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  if (field == 0) return SlowDigits(value, 15, digits, count);
  return FastDigits<double, 15>(value, field - 1022, digits, count);
}

void AppendJsonNumber(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  const bool negative = std::signbit(value);
  if (value == 0) {
    out.append(negative ? "-0.0" : "0.0");
    return;
  }
  char digits[32];
  int n = 0;
  const int exp = GeneralDigits(negative ? -value : value, digits, n);
  AppendGeneral(out, negative, digits, n, exp, 7);
}

void AppendJsonNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  const bool negative = std::signbit(value);
  if (value == 0) {
    out.append(negative ? "-0.0" : "0.0");
    return;
  }
  char digits[32];
  int n = 0;
  const int exp = GeneralDigits(negative ? -value : value, digits, n);
  AppendGeneral(out, negative, digits, n, exp, 15);
}

void AppendInteger(std::string& out, std::int64_t value) {
  if (value < 0)
    AppendUnsigned(out, true, 0 - static_cast<std::uint64_t>(value));
  else
    AppendUnsigned(out, false, static_cast<std::uint64_t>(value));
}

void AppendInteger(std::string& out, std::uint64_t value) { AppendUnsigned(out, false, value); }

} // namespace VelPlugin::Data::Json::Detail
