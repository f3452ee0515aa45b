/*
 * Converts numbers to and from text by a fixed table of cultures, and fills composite format
 * strings such as "{0,8:F2}". Formatting first lets std::to_chars produce plain ASCII digits, then
 * the Append helpers place the signs, separators and exponents of the culture; parsing goes the
 * other way, rewriting the text to ASCII before std::from_chars reads it. FormatArgs splits the
 * format string and sends each argument through AppendArg to the same helpers. The one piece of
 * shared state is the current culture, an atomic pointer that Culture::Scope swaps and restores.
 */
#include "platform/core/culture.h"

#include "platform/core/utf8.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace Engine {

namespace {

// Values follow the modern culture data (CLDR): the invariant culture spells the infinities out,
// the named cultures use the sign. NaN is "NaN" everywhere. Group separators: fr-FR U+202F,
// ru-RU and pt-PT U+00A0.
constexpr std::string_view kNbsp = "\xC2\xA0";
constexpr std::string_view kNarrowNbsp = "\xE2\x80\xAF";
constexpr std::string_view kInf = "\xE2\x88\x9E";
constexpr std::string_view kNegInf = "-\xE2\x88\x9E";

// The order matters at the top: Invariant(), EnUS() and the initial current culture pick entries 0
// and 1 by index. Each row lists name, decimal separator, group separator, negative and positive
// sign, then the NaN and infinity texts.
constexpr CultureInfo kCultures[] = {
    {"", ".", ",", "-", "+", "NaN", "Infinity", "-Infinity"},
    {"en-US", ".", ",", "-", "+", "NaN", kInf, kNegInf},
    {"zh-CN", ".", ",", "-", "+", "NaN", kInf, kNegInf},
    {"zh-TW", ".", ",", "-", "+", "NaN", kInf, kNegInf},
    {"fr-FR", ",", kNarrowNbsp, "-", "+", "NaN", kInf, kNegInf},
    {"vi-VN", ",", ".", "-", "+", "NaN", kInf, kNegInf},
    {"ja-JP", ".", ",", "-", "+", "NaN", kInf, kNegInf},
    {"ko-KR", ".", ",", "-", "+", "NaN", kInf, kNegInf},
    {"de-DE", ",", ".", "-", "+", "NaN", kInf, kNegInf},
    {"ru-RU", ",", kNbsp, "-", "+", "NaN", kInf, kNegInf},
    {"pt-PT", ",", kNbsp, "-", "+", "NaN", kInf, kNegInf},
    {"es-ES", ",", ".", "-", "+", "NaN", kInf, kNegInf},
    {"it-IT", ",", ".", "-", "+", "NaN", kInf, kNegInf},
    {"nl-NL", ",", ".", "-", "+", "NaN", kInf, kNegInf},
    {"th-TH", ".", ",", "-", "+", "NaN", kInf, kNegInf},
};

// Holds an address, not a copy, so a culture made current must stay alive for as long as it is
// current.
std::atomic<const CultureInfo*> g_current{&kCultures[1]};

// The 128 characters in AppendGeneralFloat and the 512 in AppendFixedDouble are sized for this
// limit, so raising it means checking both buffers.
constexpr int kMaxPrecision = 99;
// The limit itself is already refused; 999999 is the largest number accepted.
constexpr std::size_t kMaxFormatNumber = 1'000'000; // index and alignment width

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view t) {
  while (!t.empty() && IsWhite(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsWhite(t.back())) t.remove_suffix(1);
  return t;
}

bool StartsWith(std::string_view t, std::size_t at, std::string_view prefix) {
  // at must not exceed t.size(), or the unsigned subtraction wraps. An empty prefix counts as no
  // match, so a culture text that is empty is never taken as found.
  return !prefix.empty() && t.size() - at >= prefix.size() && t.compare(at, prefix.size(), prefix) == 0;
}

// Reads a leading sign text; returns whether it was the negative one.
bool TakeSign(std::string_view& t, const CultureInfo& c) {
  if (StartsWith(t, 0, c.NegativeSign)) {
    t.remove_prefix(c.NegativeSign.size());
    return true;
  }
  if (StartsWith(t, 0, c.PositiveSign)) t.remove_prefix(c.PositiveSign.size());
  return false;
}

// ---- Formatting ---------------------------------------------------------------------------

void AppendGrouped(std::string& out, std::string_view digits, const CultureInfo& c) {
  // The first group takes what is left over by threes: 1234567 starts with 1 and becomes
  // 1,234,567, while 123456 has no remainder and starts with a full 123.
  std::size_t first = digits.size() % 3;
  if (first == 0) first = 3;
  out.append(digits.substr(0, first));
  for (std::size_t i = first; i < digits.size(); i += 3) {
    out.append(c.GroupSeparator);
    out.append(digits.substr(i, 3));
  }
}

void AppendExponent(std::string& out, int exp, const CultureInfo& c) {
  out.push_back('E');
  out.append(exp < 0 ? c.NegativeSign : c.PositiveSign);
  char buf[8];
  auto r = std::to_chars(buf, buf + sizeof buf, exp < 0 ? -exp : exp);
  // Pads the exponent to at least two digits: 5 becomes E+05, 123 stays E+123.
  if (r.ptr - buf < 2) out.push_back('0');
  out.append(buf, r.ptr);
}

// digits: the significant digits, no leading or trailing zeros (at least one digit); exp: the
// decimal exponent of the first digit. Chooses fixed or scientific as the general format does.
void AppendGeneralDigits(std::string& out, bool negative, std::string_view digits, int exp, int precision,
                         const CultureInfo& c) {
  if (negative) out.append(c.NegativeSign);
  const int n = static_cast<int>(digits.size());
  // With precision 7, exponents from -4 to 6 are written out: 1234567 stays plain and 12345678
  // turns into 1.234568E+07.
  if (exp > -5 && exp < precision) {
    if (exp < 0) {
      out.push_back('0');
      out.append(c.DecimalSeparator);
      // Digits "12" with exponent -3 need two zeros after the point: 0.0012.
      out.append(static_cast<std::size_t>(-exp - 1), '0');
      out.append(digits);
    } else if (n <= exp + 1) {
      out.append(digits);
      // Fills up to the units place: "15" with exponent 3 becomes 1500.
      out.append(static_cast<std::size_t>(exp + 1 - n), '0');
    } else {
      // The first exp + 1 digits are the whole part: "12345" with exponent 1 becomes 12.345.
      out.append(digits.substr(0, exp + 1));
      out.append(c.DecimalSeparator);
      out.append(digits.substr(exp + 1));
    }
    return;
  }
  // Scientific: one digit before the separator, so "15" with exponent 20 becomes 1.5E+20.
  out.push_back(digits[0]);
  if (n > 1) {
    out.append(c.DecimalSeparator);
    out.append(digits.substr(1));
  }
  AppendExponent(out, exp, c);
}

// NaN and the infinities are written as the culture's symbols; true when value was one of them.
template <class F> bool AppendNonFinite(std::string& out, F value, const CultureInfo& c) {
  if (std::isnan(value)) {
    out.append(c.NaNSymbol);
    return true;
  }
  if (std::isinf(value)) {
    out.append(value < 0 ? c.NegativeInfinitySymbol : c.PositiveInfinitySymbol);
    return true;
  }
  return false;
}

// Takes digits and exponent apart from the std::to_chars output, so that the choice between fixed
// and scientific and the culture's texts are applied in one place. precision must be between 1 and
// kMaxPrecision.
template <class F> void AppendGeneralFloat(std::string& out, F value, int precision, const CultureInfo& c) {
  if (AppendNonFinite(out, value, c)) return;
  const bool negative = std::signbit(value);
  if (value == 0) {
    // Negative zero keeps its sign, as the other number texts of the system do.
    if (negative) out.append(c.NegativeSign);
    out.push_back('0');
    return;
  }
  char buf[128];
  // Scientific with precision-1 rounds the exact binary value to `precision` significant digits.
  auto r = std::to_chars(buf, buf + sizeof buf, negative ? -value : value, std::chars_format::scientific,
                         precision - 1);
  // The text looks like 1.234500e+02; the digits before the 'e' are collected without the point,
  // and trailing zeros are then cut, giving "12345" and exponent 2.
  const char* e = std::find(buf, r.ptr, 'e');
  char digits[kMaxPrecision + 1];
  std::size_t n = 0;
  for (const char* p = buf; p != e; ++p)
    if (IsDigit(*p)) digits[n++] = *p;
  while (n > 1 && digits[n - 1] == '0') --n;
  int exp = 0;
  const char* ep = e + 1;
  // std::from_chars accepts a leading '-' but not a '+'.
  if (ep != r.ptr && *ep == '+') ++ep;
  std::from_chars(ep, r.ptr, exp);
  AppendGeneralDigits(out, negative, std::string_view(digits, n), exp, precision, c);
}

void AppendInteger(std::string& out, bool negative, std::string_view digits, const CultureInfo& c) {
  if (negative) out.append(c.NegativeSign);
  out.append(digits);
}

// Integer digits as (negative, magnitude digits) in a caller buffer.
struct IntDigits {
  char buf[24];
  std::size_t size = 0;
  bool negative = false;
  std::string_view View() const { return std::string_view(buf, size); }
};

IntDigits ToDigits(std::int64_t v) {
  IntDigits d;
  d.negative = v < 0;
  // Negating in unsigned arithmetic also works for the smallest int64, whose magnitude doesn't fit
  // the signed type.
  const std::uint64_t mag = d.negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  d.size = static_cast<std::size_t>(std::to_chars(d.buf, d.buf + sizeof d.buf, mag).ptr - d.buf);
  return d;
}

IntDigits ToDigits(std::uint64_t v) {
  IntDigits d;
  d.size = static_cast<std::size_t>(std::to_chars(d.buf, d.buf + sizeof d.buf, v).ptr - d.buf);
  return d;
}

// General format of an integer: plain digits, unless a precision below the digit count asks for
// rounding (halves away from zero), which may turn it scientific.
void AppendIntegerGeneral(std::string& out, const IntDigits& d, int precision, const CultureInfo& c) {
  const std::string_view all = d.View();
  if (precision <= 0 || static_cast<std::size_t>(precision) >= all.size()) {
    AppendInteger(out, d.negative, all, c);
    return;
  }
  char digits[24];
  std::size_t n = static_cast<std::size_t>(precision);
  std::copy_n(all.data(), n, digits);
  int exp = static_cast<int>(all.size()) - 1;
  // Looking at the first dropped digit is enough for halves away from zero. 1999 at precision 2
  // keeps "19", the 9 rolls over and the 1 becomes 2; with the zero trimmed, AppendGeneralDigits
  // writes 2E+03.
  if (all[n] >= '5') {
    std::size_t i = n;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    // Every kept digit was a 9, so the number gains a place: 9996 at precision 3 becomes "1" with
    // exponent 4, written 1E+04.
    if (i == 0) {
      digits[0] = '1';
      n = 1;
      ++exp;
    } else {
      ++digits[i - 1];
    }
  }
  while (n > 1 && digits[n - 1] == '0') --n;
  AppendGeneralDigits(out, d.negative, std::string_view(digits, n), exp, precision, c);
}

void AppendFixedDouble(std::string& out, double value, int decimals, bool grouped, const CultureInfo& c) {
  if (AppendNonFinite(out, value, c)) return;
  // Keeps the longest result inside buf whatever the caller passes; negative counts act as 0.
  decimals = std::clamp(decimals, 0, kMaxPrecision);
  const bool negative = std::signbit(value);
  char buf[512]; // 309 integer digits + point + 99 decimals
  auto r =
      std::to_chars(buf, buf + sizeof buf, negative ? -value : value, std::chars_format::fixed, decimals);
  const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  // With 0 decimals std::to_chars writes no point; find then gives npos, and substr takes the
  // whole text.
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  // The sign comes from the unrounded value, so -0.001 with 2 decimals reads -0.00.
  if (negative) out.append(c.NegativeSign);
  if (grouped)
    AppendGrouped(out, whole, c);
  else
    out.append(whole);
  if (point != std::string_view::npos) {
    out.append(c.DecimalSeparator);
    out.append(text.substr(point + 1));
  }
}

void AppendFixedInteger(std::string& out, const IntDigits& d, int decimals, bool grouped,
                        const CultureInfo& c) {
  if (d.negative) out.append(c.NegativeSign);
  if (grouped)
    AppendGrouped(out, d.View(), c);
  else
    out.append(d.View());
  // An integer has no fraction, so the decimals are plain zeros: 1234 grouped with 2 decimals in
  // en-US is 1,234.00.
  if (decimals > 0) {
    out.append(c.DecimalSeparator);
    out.append(static_cast<std::size_t>(decimals), '0');
  }
}

// ---- Parsing ------------------------------------------------------------------------------

template <class Int> std::optional<Int> ParseIntegerStyle(std::string_view text, const CultureInfo& c) {
  // Accepts white space around an optional sign and digits, nothing else: group separators,
  // decimal points and exponents give nullopt.
  std::string_view t = Trim(text);
  const bool negative = TakeSign(t, c);
  if (t.empty()) return std::nullopt;
  for (char ch : t)
    if (!IsDigit(ch)) return std::nullopt;
  std::uint64_t mag = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), mag);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  constexpr std::uint64_t max = static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
  if (negative) {
    if (mag > max + 1) return std::nullopt;
    // The magnitude of the minimum is one above the maximum, so it can't be built by negating: for
    // int32, 2147483648 is returned as min() directly.
    if (mag == max + 1) return std::numeric_limits<Int>::min();
    return static_cast<Int>(-static_cast<Int>(mag));
  }
  if (mag > max) return std::nullopt;
  return static_cast<Int>(mag);
}

// A group separator at t[i]; a no-break space separator also accepts a plain space, which is
// what people type.
std::size_t MatchGroup(std::string_view t, std::size_t i, const CultureInfo& c) {
  if (StartsWith(t, i, c.GroupSeparator)) return c.GroupSeparator.size();
  if ((c.GroupSeparator == kNbsp || c.GroupSeparator == kNarrowNbsp) && i < t.size() && t[i] == ' ') return 1;
  return 0;
}

// Must see the text before TakeSign removes the sign, as the sign decides between the infinities.
// The sign has to match exactly, the symbol in any ASCII case, so "-infinity" works under the
// invariant culture.
template <class F> std::optional<F> MatchSpecial(std::string_view t, const CultureInfo& c) {
  auto is = [&](std::string_view sign, std::string_view symbol) {
    return !symbol.empty() && t.size() == sign.size() + symbol.size() && t.substr(0, sign.size()) == sign &&
           EqualsIgnoreCase(t.substr(sign.size()), symbol);
  };
  if (is("", c.NaNSymbol) || is(c.PositiveSign, c.NaNSymbol) || is(c.NegativeSign, c.NaNSymbol))
    return std::numeric_limits<F>::quiet_NaN();
  if (is("", c.PositiveInfinitySymbol) || is(c.PositiveSign, c.PositiveInfinitySymbol))
    return std::numeric_limits<F>::infinity();
  if (is("", c.NegativeInfinitySymbol) || is(c.NegativeSign, c.PositiveInfinitySymbol))
    return -std::numeric_limits<F>::infinity();
  return std::nullopt;
}

// Whether a well-formed ASCII number ("-12.5e3") that the parser found out of range is too large
// rather than too small: the decimal exponent of its first non-zero digit is positive.
bool IsOverflow(std::string_view ascii) {
  std::int64_t firstExp = 0; // decimal exponent of the first non-zero digit, before the exponent part
  bool found = false;
  bool afterPoint = false;
  std::int64_t intDigits = 0;
  std::int64_t fracDigits = 0;
  std::int64_t intIndex = -1;
  std::size_t i = 0;
  for (; i < ascii.size() && ascii[i] != 'e'; ++i) {
    const char ch = ascii[i];
    if (ch == '.') {
      afterPoint = true;
      continue;
    }
    if (!IsDigit(ch)) continue;
    if (afterPoint)
      ++fracDigits;
    else
      ++intDigits;
    if (found || ch == '0') continue;
    found = true;
    // In "0.001" the first non-zero digit is the third after the point, giving -3. In front of the
    // point only its position is known so far, as more digits may follow.
    if (afterPoint)
      firstExp = -fracDigits;
    else
      intIndex = intDigits;
  }
  if (!found) return false;
  // "12.5" has 2 whole digits and its first non-zero one is number 1, giving exponent 1.
  if (intIndex >= 0) firstExp = intDigits - intIndex;
  std::int64_t exp = 0;
  if (i < ascii.size()) {
    ++i;
    bool negExp = false;
    if (i < ascii.size() && (ascii[i] == '-' || ascii[i] == '+')) negExp = ascii[i++] == '-';
    // Capped so that an exponent of any length can't overflow; the cap is far beyond what a double
    // can hold.
    for (; i < ascii.size(); ++i) exp = std::min<std::int64_t>(exp * 10 + (ascii[i] - '0'), 1'000'000'000);
    if (negExp) exp = -exp;
  }
  // For "0.001e400" this is -3 + 400, so too large; for "12.5e-400" it is 1 - 400, so too small.
  return firstExp + exp > 0;
}

template <class F> std::optional<F> ParseFloatStyle(std::string_view text, const CultureInfo& c) {
  std::string_view t = Trim(text);
  if (auto special = MatchSpecial<F>(t, c)) return special;
  const bool negative = TakeSign(t, c);
  // Collects the number in the plain form std::from_chars reads: "1 234,5" in fr-FR becomes
  // "1234.5", with a plain space accepted for the group separator.
  std::string ascii;
  ascii.reserve(t.size() + 1);
  if (negative) ascii.push_back('-');
  std::size_t i = 0;
  bool sawDigit = false;
  while (i < t.size()) {
    if (IsDigit(t[i])) {
      ascii.push_back(t[i++]);
      sawDigit = true;
    } else if (std::size_t g = sawDigit ? MatchGroup(t, i, c) : 0) {
      // Separators are skipped without checking group sizes, but only after a first digit: en-US
      // "1,2,34" reads as 1234 and ",5" is refused.
      i += g;
    } else {
      break;
    }
  }
  if (StartsWith(t, i, c.DecimalSeparator)) {
    i += c.DecimalSeparator.size();
    ascii.push_back('.');
    while (i < t.size() && IsDigit(t[i])) {
      ascii.push_back(t[i++]);
      sawDigit = true;
    }
  }
  // "5." and ".5" pass, a lone decimal separator doesn't.
  if (!sawDigit) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::string_view rest = t.substr(i + 1);
    const bool negExp = TakeSign(rest, c);
    // Without a digit after it the 'e' isn't consumed, so "5e" and "5e+" fail the end check below.
    if (!rest.empty() && IsDigit(rest.front())) {
      ascii.push_back('e');
      if (negExp) ascii.push_back('-');
      std::size_t j = 0;
      while (j < rest.size() && IsDigit(rest[j])) ascii.push_back(rest[j++]);
      // rest has lost its sign by now, so t.size() - rest.size() is where the exponent digits
      // begin.
      i = t.size() - rest.size() + j;
    }
  }
  if (i != t.size()) return std::nullopt;
  F value{};
  const char* end = ascii.data() + ascii.size();
  auto r = std::from_chars(ascii.data(), end, value, std::chars_format::general);
  if (r.ptr != end) return std::nullopt;
  if (r.ec == std::errc::result_out_of_range) {
    // Out of range is still a number: it rounds to an infinity or to zero.
    const F mag = IsOverflow(ascii) ? std::numeric_limits<F>::infinity() : F(0);
    // Negative values that are too small come back as -0.
    return negative ? -mag : mag;
  }
  if (r.ec != std::errc()) return std::nullopt;
  return value;
}

// ---- Composite formatting -----------------------------------------------------------------

[[noreturn]] void Fail(std::string message) { throw FormatError("Format: " + message); }

// A parsed format such as "F2"; precision -1 means that no number was given, which differs from 0.
struct NumberSpec {
  char kind = 0; // 0 = none, else upper-case letter
  int precision = -1;
};

NumberSpec ParseSpec(std::string_view specifier) {
  NumberSpec s;
  if (specifier.empty()) return s;
  const char k =
      specifier[0] >= 'a' && specifier[0] <= 'z' ? static_cast<char>(specifier[0] - 'a' + 'A') : specifier[0];
  if (k != 'D' && k != 'F' && k != 'G' && k != 'N')
    Fail("unsupported format specifier \"" + std::string(specifier) + "\"");
  s.kind = k;
  const std::string_view digits = specifier.substr(1);
  if (!digits.empty()) {
    int p = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), p);
    // std::from_chars would take "-1", so the first character is checked to be a digit as well.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || !IsDigit(digits[0]) ||
        p > kMaxPrecision)
      Fail("unsupported format specifier \"" + std::string(specifier) + "\"");
    s.precision = p;
  }
  return s;
}

void AppendArg(std::string& out, const FormatArg& arg, std::string_view specText, const CultureInfo& c) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // Texts and bools have no format of their own: a format string is ignored for them.
        if constexpr (std::is_same_v<T, bool>) {
          out.append(v ? "True" : "False");
        } else if constexpr (std::is_same_v<T, std::string>) {
          out.append(v);
        } else if constexpr (std::is_integral_v<T>) {
          const NumberSpec specifier = ParseSpec(specText);
          const IntDigits d = ToDigits(v);
          switch (specifier.kind) {
          case 'D':
            if (d.negative) out.append(c.NegativeSign);
            // The precision counts digits without the sign: -42 with D5 becomes -00042.
            if (specifier.precision > 0 && static_cast<std::size_t>(specifier.precision) > d.size)
              out.append(static_cast<std::size_t>(specifier.precision) - d.size, '0');
            out.append(d.View());
            break;
          case 'F':
            AppendFixedInteger(out, d, specifier.precision < 0 ? 2 : specifier.precision, false, c);
            break;
          case 'N':
            AppendFixedInteger(out, d, specifier.precision < 0 ? 2 : specifier.precision, true, c);
            break;
          case 'G': AppendIntegerGeneral(out, d, specifier.precision, c); break;
          default: AppendInteger(out, d.negative, d.View(), c); break;
          }
        } else {
          const NumberSpec specifier = ParseSpec(specText);
          // Seven or fifteen digits hide the binary tail: the double 0.1 + 0.2 prints as 0.3.
          const int general = std::is_same_v<T, float> ? 7 : 15;
          switch (specifier.kind) {
          case 'D': Fail("format specifier \"" + std::string(specText) + "\" needs an integer argument");
          case 'F':
            AppendFixedDouble(out, v, specifier.precision < 0 ? 2 : specifier.precision, false, c);
            break;
          case 'N':
            AppendFixedDouble(out, v, specifier.precision < 0 ? 2 : specifier.precision, true, c);
            break;
          case 'G':
            AppendGeneralFloat(out, v, specifier.precision > 0 ? specifier.precision : general, c);
            break;
          default: AppendGeneralFloat(out, v, general, c); break;
          }
        }
      },
      arg.Get());
}

// Moves i past the digits it reads; what only words the error message. The caller must be at a
// digit: spaces have to be skipped beforehand.
std::size_t ReadNumber(std::string_view f, std::size_t& i, const char* what) {
  if (i >= f.size() || !IsDigit(f[i]))
    Fail(std::string("expected ") + what + " at position " + std::to_string(i));
  std::size_t n = 0;
  while (i < f.size() && IsDigit(f[i])) {
    n = n * 10 + static_cast<std::size_t>(f[i] - '0');
    // Checked after each digit, so n can't overflow however long the number is.
    if (n >= kMaxFormatNumber) Fail(std::string(what) + " too large at position " + std::to_string(i));
    ++i;
  }
  return n;
}

void SkipSpaces(std::string_view f, std::size_t& i) {
  while (i < f.size() && f[i] == ' ') ++i;
}

} // namespace

// ---- Public API ---------------------------------------------------------------------------

const CultureInfo& CultureInfo::Invariant() { return kCultures[0]; }
const CultureInfo& CultureInfo::EnUS() { return kCultures[1]; }

const CultureInfo* CultureInfo::Find(std::string_view name) {
  // Compares the whole name without regard to ASCII case, so "DE-de" finds de-DE but "de" alone
  // gives null.
  for (const CultureInfo& c : kCultures)
    if (EqualsIgnoreCase(c.Name, name)) return &c;
  return nullptr;
}

namespace Culture {

// The acquire load pairs with the release store in SetCurrent, so a thread that sees the new
// pointer also sees the culture it points to.
const CultureInfo& Current() { return *g_current.load(std::memory_order_acquire); }
void SetCurrent(const CultureInfo& culture) { g_current.store(&culture, std::memory_order_release); }

// previous_ is read before the new culture is set. The current culture is shared by all threads,
// and nested scopes must end in reverse order to restore the right one.
Scope::Scope(const CultureInfo& culture) : previous_(&Current()) { SetCurrent(culture); }
Scope::~Scope() { SetCurrent(*previous_); }

} // namespace Culture

void AppendGeneral(std::string& out, float value, const CultureInfo& culture) {
  AppendGeneralFloat(out, value, 7, culture);
}
void AppendGeneral(std::string& out, double value, const CultureInfo& culture) {
  AppendGeneralFloat(out, value, 15, culture);
}

std::string FormatGeneral(float value, const CultureInfo& culture) {
  std::string out;
  AppendGeneral(out, value, culture);
  return out;
}
std::string FormatGeneral(double value, const CultureInfo& culture) {
  std::string out;
  AppendGeneral(out, value, culture);
  return out;
}

std::string FormatInteger(std::int64_t value, const CultureInfo& culture) {
  const IntDigits d = ToDigits(value);
  std::string out;
  AppendInteger(out, d.negative, d.View(), culture);
  return out;
}
std::string FormatInteger(std::uint64_t value, const CultureInfo& /*culture*/) {
  const IntDigits d = ToDigits(value);
  // Unsigned values carry no sign, so nothing here depends on the culture.
  return std::string(d.View());
}

std::string FormatFixed(double value, int decimals, const CultureInfo& culture) {
  std::string out;
  AppendFixedDouble(out, value, decimals, false, culture);
  return out;
}

std::optional<std::int32_t> ParseInt32(std::string_view text, const CultureInfo& culture) {
  return ParseIntegerStyle<std::int32_t>(text, culture);
}
std::optional<std::int64_t> ParseInt64(std::string_view text, const CultureInfo& culture) {
  return ParseIntegerStyle<std::int64_t>(text, culture);
}
std::optional<float> ParseFloat(std::string_view text, const CultureInfo& culture) {
  return ParseFloatStyle<float>(text, culture);
}
std::optional<double> ParseDouble(std::string_view text, const CultureInfo& culture) {
  return ParseFloatStyle<double>(text, culture);
}

std::string FormatArg::ToString(const CultureInfo& culture) const {
  std::string out;
  // An empty specifier selects the default: plain digits for integers, the general form for
  // floating point.
  AppendArg(out, *this, {}, culture);
  return out;
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args,
                   const CultureInfo& culture) {
  return FormatArgs(format, args.begin(), args.size(), culture);
}

// Copies literal text and replaces items of the form {index,width:specifier}, where width and
// specifier are optional. Mistakes in the format throw through Fail; the text is built in a local
// string, so no partial result gets out.
std::string FormatArgs(std::string_view f, const FormatArg* args, std::size_t count,
                       const CultureInfo& culture) {
  std::string out;
  out.reserve(f.size() + 8 * count);
  std::string item;
  std::size_t i = 0;
  while (i < f.size()) {
    const char ch = f[i];
    if (ch == '}') {
      if (i + 1 < f.size() && f[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      Fail("'}' without a matching '{' at position " + std::to_string(i));
    }
    if (ch != '{') {
      const std::size_t next = f.find_first_of("{}", i);
      const std::size_t end = next == std::string_view::npos ? f.size() : next;
      out.append(f.substr(i, end - i));
      i = end;
      continue;
    }
    if (i + 1 < f.size() && f[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    const std::size_t open = i++;
    const std::size_t index = ReadNumber(f, i, "an argument index");
    SkipSpaces(f, i);
    std::size_t width = 0;
    bool left = false;
    if (i < f.size() && f[i] == ',') {
      ++i;
      SkipSpaces(f, i);
      if (i < f.size() && f[i] == '-') {
        left = true;
        ++i;
      }
      width = ReadNumber(f, i, "an alignment");
      SkipSpaces(f, i);
    }
    std::string_view specifier;
    if (i < f.size() && f[i] == ':') {
      const std::size_t start = ++i;
      while (i < f.size() && f[i] != '}') {
        if (f[i] == '{') Fail("'{' inside the format of the item at position " + std::to_string(open));
        ++i;
      }
      specifier = f.substr(start, i - start);
    }
    if (i >= f.size()) Fail("unclosed '{' at position " + std::to_string(open));
    if (f[i] != '}')
      Fail("unexpected character '" + std::string(1, f[i]) + "' in the item at position " +
           std::to_string(open));
    ++i;
    // Checked once the item is complete, so a syntax error in it is reported before a bad index.
    if (index >= count)
      Fail("argument index " + std::to_string(index) + " is beyond the " + std::to_string(count) +
           " arguments");
    if (width == 0) {
      AppendArg(out, args[index], specifier, culture);
      continue;
    }
    item.clear();
    AppendArg(item, args[index], specifier, culture);
    // Width counts code points, not bytes, so a two-byte "é" fills one column. With {0,5}, "ab"
    // gets three spaces in front; with {0,-5} they follow it. Longer text is never cut.
    const std::size_t length = Utf8::CountCodePoints(item);
    const std::size_t pad = length < width ? width - length : 0;
    if (!left) out.append(pad, ' ');
    out.append(item);
    if (left) out.append(pad, ' ');
  }
  return out;
}

} // namespace Engine
