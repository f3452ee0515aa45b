#pragma once
// Cultures: number texts that follow a language, without std::locale, strtod or printf.
// The current culture is process-wide; reading it is safe from any thread.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace Engine {

// The table holds the invariant culture and every culture a language maps to: zh-CN, zh-TW,
// en-US, fr-FR, vi-VN, ja-JP, ko-KR, de-DE, ru-RU, pt-PT, es-ES, it-IT, nl-NL, th-TH. Texts are
// UTF-8: fr-FR groups with U+202F, ru-RU and pt-PT with U+00A0. NaN is "NaN" everywhere; the
// infinities are "Infinity"/"-Infinity" in the invariant culture and "∞"/"-∞" in the others.
struct CultureInfo {
  std::string_view Name;             // "en-US"; "" for the invariant culture
  std::string_view DecimalSeparator; // "."
  std::string_view GroupSeparator;   // ","
  std::string_view NegativeSign;     // "-"
  std::string_view PositiveSign;     // "+"
  std::string_view NaNSymbol;        // "NaN"
  std::string_view PositiveInfinitySymbol;
  std::string_view NegativeInfinitySymbol;

  static const CultureInfo& Invariant();
  static const CultureInfo& EnUS();
  // The culture of that name ("zh-CN", "fr-FR", ...; case ignored, "" is the invariant one), or
  // nullptr when the table has none.
  static const CultureInfo* Find(std::string_view name);
};

namespace Culture {
// en-US until SetCurrent is called.
const CultureInfo& Current();
void SetCurrent(const CultureInfo& culture); // the table's entries live for the whole run

// Sets the current culture for a scope and restores the previous one (tests).
class Scope {
public:
  explicit Scope(const CultureInfo& culture);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

private:
  const CultureInfo* previous_;
};
} // namespace Culture

// General numeric format: 7 significant digits for float, 15 for double, trailing zeros
// dropped; fixed notation while -5 < exponent < digits, else d.dddE+XX. No ".0" is added (1 gives
// "1"); negative zero gives "-0"; NaN and the infinities give the culture's texts.
std::string FormatGeneral(float value, const CultureInfo& culture = Culture::Current());
std::string FormatGeneral(double value, const CultureInfo& culture = Culture::Current());
// Appends to out without allocating beyond the growth of out.
void AppendGeneral(std::string& out, float value, const CultureInfo& culture);
void AppendGeneral(std::string& out, double value, const CultureInfo& culture);
std::string FormatInteger(std::int64_t value, const CultureInfo& culture = Culture::Current());
std::string FormatInteger(std::uint64_t value, const CultureInfo& culture = Culture::Current());
// Fixed-point with that many decimals (clamped to 0..99), halves rounded to even ("F2"). Rounds
// the exact binary value, so 1.005 (stored just below) gives "1.00"; a negative value keeps its
// sign even when it rounds to zero ("-0.00").
std::string FormatFixed(double value, int decimals, const CultureInfo& culture = Culture::Current());

// "Integer style": optional surrounding white space and a leading sign. nullopt on
// anything else, and on overflow.
std::optional<std::int32_t> ParseInt32(std::string_view text,
                                       const CultureInfo& culture = Culture::Current());
std::optional<std::int64_t> ParseInt64(std::string_view text,
                                       const CultureInfo& culture = Culture::Current());
// "Float style" with group separators allowed: surrounding white space, leading sign,
// digits with the culture's group separators, the culture's decimal separator, exponent;
// also the culture's NaN and infinity texts (case ignored, optionally signed). A no-break space
// group separator also accepts a plain space. A number beyond the type's range gives an infinity,
// one below it zero. nullopt when the text does not parse.
std::optional<float> ParseFloat(std::string_view text, const CultureInfo& culture = Culture::Current());
std::optional<double> ParseDouble(std::string_view text, const CultureInfo& culture = Culture::Current());

// One argument of a composite format.
class FormatArg {
public:
  FormatArg(bool v) : value_(v) {}
  FormatArg(int v) : value_(static_cast<std::int64_t>(v)) {}
  FormatArg(long v) : value_(static_cast<std::int64_t>(v)) {}
  FormatArg(long long v) : value_(static_cast<std::int64_t>(v)) {}
  FormatArg(unsigned v) : value_(static_cast<std::uint64_t>(v)) {}
  FormatArg(unsigned long v) : value_(static_cast<std::uint64_t>(v)) {}
  FormatArg(unsigned long long v) : value_(static_cast<std::uint64_t>(v)) {}
  FormatArg(float v) : value_(v) {}
  FormatArg(double v) : value_(v) {}
  FormatArg(const char* v) : value_(std::string(v ? v : "")) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}
  FormatArg(const std::string& v) : value_(v) {}
  FormatArg(std::string&& v) : value_(std::move(v)) {}

  using Value = std::variant<bool, std::int64_t, std::uint64_t, float, double, std::string>;
  const Value& Get() const { return value_; }
  // The argument's own text in that culture: general format for numbers, "True"/"False".
  std::string ToString(const CultureInfo& culture) const;

private:
  Value value_;
};

// Thrown by Format for a malformed format text or an index beyond the arguments.
class FormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Composite formatting: "{0}", "{0,5}" / "{0,-5}" (alignment), "{0:F2}" / "{0:N0}" / "{0:D3}" /
// "{0:G}" (standard format strings), "{{" and "}}" for braces. F and N default to 2 decimals, N
// groups by 3, Dn pads integers with zeros, Gn rounds to n significant digits; precisions go up to
// 99. Texts and bools ignore the format string; other specifiers, and D for a float, throw.
// Alignment pads with spaces to that many code points.
std::string Format(std::string_view format, std::initializer_list<FormatArg> args,
                   const CultureInfo& culture = Culture::Current());
std::string FormatArgs(std::string_view format, const FormatArg* args, std::size_t count,
                       const CultureInfo& culture = Culture::Current());

} // namespace Engine
