/*
 * Reads a JSON token as a C++ value, with the token's kind_ deciding the outcome. Three families
 * answer a mismatch differently: As... throws JInvalidTypeException, Get... returns an empty
 * result, and Opt... returns a default. The scalar Opt... forms also convert, for instance numbers
 * from text. Numeric accessors check IsNumberKind first and then share the NumberTo... helpers, so
 * the three families round and clamp alike. Container accessors hand back the token itself, not a
 * copy.
 */
#include "library/json/detail/access.h"
#include "library/json/detail/text.h"
#include "library/json/json_node.h"

#include "platform/core/culture.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace VelPlugin::Data::Json {

using Detail::Access;
using Detail::Kind;

namespace {

// Truncation toward zero that saturates at the bounds and gives 0 for NaN.
template <class I, class F> I TruncSaturate(F v) {
  // NaN has to be caught first: it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(v)) return 0;
  constexpr F lo = static_cast<F>(std::numeric_limits<I>::min()); // exact: a power of two
  constexpr F hi = -lo;                                           // 2^(bits-1), one above the maximum
  if (v <= lo) return std::numeric_limits<I>::min();
  // The test is >= because hi itself does not fit I. For a 32-bit I, 3e9 gives 2147483647, while
  // -2.7 passes both tests and truncates to -2.
  if (v >= hi) return std::numeric_limits<I>::max();
  return static_cast<I>(v);
}

// Nearest single; beyond the single range an infinity, as IEEE conversion gives.
float ToSingle(double v) {
  // C++ leaves a narrowing cast undefined when the value lies beyond the float range, so finite
  // values above FLT_MAX are rounded by hand here.
  if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) {
    // Halfway between FLT_MAX and the next power of two rounds up to infinity.
    const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    // FLT_MAX is 2^128 - 2^104, so half the gap to 2^128 is 2^103. Anything nearer than that falls
    // back to FLT_MAX; the exact midpoint and larger values such as 3.5e38 become infinity.
    if (std::fabs(v) < limit) return v < 0 ? -FLT_MAX : FLT_MAX;
    return v < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  // In-range values, infinities and NaN all convert directly.
  return static_cast<float>(v);
}

// Guard for the NumberTo... helpers, whose default branch reads the token as a Double without
// checking.
bool IsNumberKind(Kind k) {
  return k == Kind::Int || k == Kind::Long || k == Kind::Float || k == Kind::Double;
}

// The token must already have passed IsNumberKind.
std::int32_t NumberToInt(const JToken& t) {
  switch (Access::KindOf(t)) {
  case Kind::Int: return Access::IntOf(t);
  // A Long wraps to its low 32 bits instead of saturating like Float and Double: Long 4294967297
  // gives 1, but Double 4294967297.0 gives 2147483647.
  case Kind::Long: return static_cast<std::int32_t>(static_cast<std::uint32_t>(Access::LongOf(t)));
  case Kind::Float: return TruncSaturate<std::int32_t>(Access::FloatOf(t));
  default: return TruncSaturate<std::int32_t>(Access::DoubleOf(t));
  }
}

std::int64_t NumberToLong(const JToken& t) {
  switch (Access::KindOf(t)) {
  case Kind::Int: return Access::IntOf(t);
  case Kind::Long: return Access::LongOf(t);
  case Kind::Float: return TruncSaturate<std::int64_t>(Access::FloatOf(t));
  default: return TruncSaturate<std::int64_t>(Access::DoubleOf(t));
  }
}

float NumberToFloat(const JToken& t) {
  switch (Access::KindOf(t)) {
  case Kind::Int: return static_cast<float>(Access::IntOf(t));
  // A float holds 24 significant bits, so large integers round: 16777217 becomes 16777216.
  case Kind::Long: return static_cast<float>(Access::LongOf(t));
  case Kind::Float: return Access::FloatOf(t);
  default: return ToSingle(Access::DoubleOf(t));
  }
}

double NumberToDouble(const JToken& t) {
  switch (Access::KindOf(t)) {
  case Kind::Int: return Access::IntOf(t);
  // Exact up to 2^53 in magnitude; beyond that a Long may round, as 9007199254740993 does to
  // 9007199254740992.
  case Kind::Long: return static_cast<double>(Access::LongOf(t));
  case Kind::Float: return Access::FloatOf(t);
  default: return Access::DoubleOf(t);
  }
}

// White space that a boolean text may carry around it (ASCII, NUL, and the Unicode spaces).
bool IsBoolSpace(char32_t c) {
  return c == ' ' || (c >= 9 && c <= 13) || c == 0 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Returns 0 when there is no white space at pos. Going backwards, pos is one past the last byte
// examined. Three bytes are enough, since no character in IsBoolSpace needs more in UTF-8.
std::size_t SpaceLength(std::string_view text, std::size_t pos, bool backwards) {
  // Length of the white-space character that starts (or ends, backwards) at pos.
  for (std::size_t len = 1; len <= 3 && len <= (backwards ? pos : text.size() - pos); ++len) {
    const std::size_t start = backwards ? pos - len : pos;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data() + start);
    char32_t cp;
    // An ASCII byte settles the matter alone. A byte of 0x80 or above is part of a longer
    // sequence, so the loop widens the window.
    if (len == 1) {
      if (*p < 0x80 && IsBoolSpace(*p)) return 1;
      if (*p < 0x80) return 0;
      continue;
    }
    // The decoded length must fill the window exactly. For "true" followed by the bytes C2 A0,
    // scanning back from 6 skips the lone A0, then decodes both bytes as U+00A0 and returns 2.
    if (Detail::DecodeMultiByte(p, p + len, cp) == static_cast<int>(len) && IsBoolSpace(cp)) return len;
  }
  return 0;
}

// Trims both ends, then accepts "true" or "false" in any ASCII case: " TRUE\n" is true, while "1",
// "yes" and empty text give nullopt.
std::optional<bool> ParseBoolText(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end) {
    const std::size_t n = SpaceLength(text, begin, false);
    if (!n) break;
    begin += n;
  }
  while (end > begin) {
    const std::size_t n = SpaceLength(text, end, true);
    if (!n) break;
    end -= n;
  }
  const std::string_view t = text.substr(begin, end - begin);
  // Only a is lowered, so b must be passed in lower case.
  auto equalsIgnoreCase = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      char c = a[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != b[i]) return false;
    }
    return true;
  };
  if (equalsIgnoreCase(t, "true")) return true;
  if (equalsIgnoreCase(t, "false")) return false;
  return std::nullopt;
}

} // namespace

// Containers.

JObjectPtr JToken::AsObject() const {
  if (kind_ != Kind::Object) throw JInvalidTypeException(*this, "AsObject");
  // The kind check above is what makes this downcast valid. The const_cast means a const token
  // yields a handle through which the same node can be changed.
  return JObjectPtr(static_cast<JObject*>(const_cast<JToken*>(this)));
}
JObjectPtr JToken::GetObject() const {
  if (kind_ != Kind::Object) return nullptr;
  return JObjectPtr(static_cast<JObject*>(const_cast<JToken*>(this)));
}
JObjectPtr JToken::OptObject(JObjectPtr def) const {
  if (kind_ != Kind::Object) return def;
  return JObjectPtr(static_cast<JObject*>(const_cast<JToken*>(this)));
}
JObjectPtr JToken::OptObject() const {
  // The explicit nullptr selects the one-argument overload. The object made on a mismatch is not
  // attached to this token, so changes to it do not reach the tree.
  JObjectPtr o = OptObject(nullptr);
  return o ? o : JObject::New();
}

JArrayPtr JToken::AsArray() const {
  if (kind_ != Kind::Array) throw JInvalidTypeException(*this, "AsArray");
  return JArrayPtr(static_cast<JArray*>(const_cast<JToken*>(this)));
}
JArrayPtr JToken::GetArray() const {
  if (kind_ != Kind::Array) return nullptr;
  return JArrayPtr(static_cast<JArray*>(const_cast<JToken*>(this)));
}
JArrayPtr JToken::OptArray(JArrayPtr def) const {
  if (kind_ != Kind::Array) return def;
  return JArrayPtr(static_cast<JArray*>(const_cast<JToken*>(this)));
}
JArrayPtr JToken::OptArray() const {
  JArrayPtr a = OptArray(nullptr);
  return a ? a : JArray::New();
}

JCollectionPtr JToken::AsCollection() const {
  if (kind_ != Kind::Object && kind_ != Kind::Array) throw JInvalidTypeException(*this, "AsCollection");
  return JCollectionPtr(static_cast<JCollection*>(const_cast<JToken*>(this)));
}
JCollectionPtr JToken::GetCollection() const {
  if (kind_ != Kind::Object && kind_ != Kind::Array) return nullptr;
  return JCollectionPtr(static_cast<JCollection*>(const_cast<JToken*>(this)));
}
JCollectionPtr JToken::OptCollection(JCollectionPtr def) const {
  if (kind_ != Kind::Object && kind_ != Kind::Array) return def;
  return JCollectionPtr(static_cast<JCollection*>(const_cast<JToken*>(this)));
}
JCollectionPtr JToken::OptCollection() const {
  JCollectionPtr c = OptCollection(nullptr);
  // The fallback is an array, so a caller that needs an object should use OptObject.
  return c ? c : JCollectionPtr(JArray::New());
}

// Plain values.

JPlainValue JToken::AsValue() const {
  if (!IsValue()) throw JInvalidTypeException(*this, "AsValue");
  return static_cast<const JValue&>(*this).Value();
}
JPlainValue JToken::GetValue() const {
  if (!IsValue()) return std::monostate();
  return static_cast<const JValue&>(*this).Value();
}
JPlainValue JToken::OptValue(JPlainValue def) const {
  if (!IsValue()) return def;
  return static_cast<const JValue&>(*this).Value();
}

// Text.

JText JToken::AsString() const {
  if (kind_ != Kind::String) throw JInvalidTypeException(*this, "AsString");
  return static_cast<const JString&>(*this).Value();
}
JText JToken::GetString() const {
  if (kind_ != Kind::String) return std::nullopt;
  return static_cast<const JString&>(*this).Value();
}
// Unlike AsString and GetString, this also renders booleans and numbers. Booleans come out
// capitalised, not in JSON's spelling. A String token returns its own Value() without consulting
// def; containers and other kinds give def.
JText JToken::OptString(JText def) const {
  switch (kind_) {
  case Kind::String: return static_cast<const JString&>(*this).Value();
  case Kind::Bool: return std::string(Access::BoolOf(*this) ? "True" : "False");
  case Kind::Int:
  case Kind::Long:
  case Kind::Float:
  case Kind::Double: return ToString();
  default: return def;
  }
}
std::string JToken::OptString() const {
  JText t = OptString(JText());
  // Absent text becomes an empty string, so a caller cannot tell the two apart here.
  return t ? std::move(*t) : std::string();
}

// Numbers.

std::int32_t JToken::AsInt() const {
  if (!IsNumberKind(kind_)) throw JInvalidTypeException(*this, "AsInt");
  return NumberToInt(*this);
}
std::optional<std::int32_t> JToken::GetInt() const {
  if (!IsNumberKind(kind_)) return std::nullopt;
  return NumberToInt(*this);
}
std::int32_t JToken::OptInt(std::int32_t def) const {
  if (IsNumberKind(kind_)) return NumberToInt(*this);
  // NullText is tested before the text is read. Text that ParseInt32 yields no value for gives
  // def, and so does a boolean token: true does not become 1.
  if (kind_ == Kind::String && !Access::NullText(*this))
    return Engine::ParseInt32(Access::TextOf(*this)).value_or(def);
  return def;
}

std::int64_t JToken::AsLong() const {
  if (!IsNumberKind(kind_)) throw JInvalidTypeException(*this, "AsLong");
  return NumberToLong(*this);
}
std::optional<std::int64_t> JToken::GetLong() const {
  if (!IsNumberKind(kind_)) return std::nullopt;
  return NumberToLong(*this);
}
std::int64_t JToken::OptLong(std::int64_t def) const {
  if (IsNumberKind(kind_)) return NumberToLong(*this);
  // Text is parsed directly as 64-bit, without passing through OptInt's narrower range.
  if (kind_ == Kind::String && !Access::NullText(*this))
    return Engine::ParseInt64(Access::TextOf(*this)).value_or(def);
  return def;
}

float JToken::AsFloat() const {
  if (!IsNumberKind(kind_)) throw JInvalidTypeException(*this, "AsFloat");
  return NumberToFloat(*this);
}
std::optional<float> JToken::GetFloat() const {
  if (!IsNumberKind(kind_)) return std::nullopt;
  return NumberToFloat(*this);
}
float JToken::OptFloat(float def) const {
  if (IsNumberKind(kind_)) return NumberToFloat(*this);
  if (kind_ == Kind::String && !Access::NullText(*this))
    return Engine::ParseFloat(Access::TextOf(*this)).value_or(def);
  return def;
}

double JToken::AsDouble() const {
  if (!IsNumberKind(kind_)) throw JInvalidTypeException(*this, "AsDouble");
  return NumberToDouble(*this);
}
std::optional<double> JToken::GetDouble() const {
  if (!IsNumberKind(kind_)) return std::nullopt;
  return NumberToDouble(*this);
}
double JToken::OptDouble(double def) const {
  if (IsNumberKind(kind_)) return NumberToDouble(*this);
  if (kind_ == Kind::String && !Access::NullText(*this))
    return Engine::ParseDouble(Access::TextOf(*this)).value_or(def);
  return def;
}

// Booleans.

bool JToken::AsBool() const {
  if (kind_ != Kind::Bool) throw JInvalidTypeException(*this, "AsBool");
  return Access::BoolOf(*this);
}
std::optional<bool> JToken::GetBool() const {
  if (kind_ != Kind::Bool) return std::nullopt;
  return Access::BoolOf(*this);
}
bool JToken::OptBool(bool def) const {
  if (kind_ == Kind::Bool) return Access::BoolOf(*this);
  // Text written by OptString, "True" or "False", is read back here. Number tokens are not
  // converted, so 1 gives def.
  if (kind_ == Kind::String && !Access::NullText(*this))
    return ParseBoolText(Access::TextOf(*this)).value_or(def);
  return def;
}

} // namespace VelPlugin::Data::Json
