#pragma once
// JSON text reader: turns text into a stream of JsonTokens, one per Read.
//
// Dialect: JSON plus comments (// to the end of the line, /* ... */) and strings in single quotes,
// both on by default; raw control characters are allowed inside strings; the top level must be an
// object or an array, and several top-level values may follow each other in one text. Numbers use
// the en-US format whatever the current culture. A fraction or exponent reads as Float when a
// single float holds it, else as Double; an integer reads as Int, else Long.
//
// Text is UTF-8. Invalid UTF-8 and lone escaped surrogates read as U+FFFD; an escaped surrogate
// pair reads as one character. Nesting deeper than MaxDepth containers fails, and so does a number
// that no numeric kind can hold (beyond the unsigned 64-bit range, beyond the double range, or an
// exponent without digits). Every failure is a JsonException and leaves the reader unusable.

#include "library/json/json_tokens.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace VelPlugin::Data::Json {

namespace Detail {
struct TextBuilder;
}

// Token value: nothing (monostate), text, Int, Long, Long above the signed range, Float, Double, Boolean.
using JsonValue =
    std::variant<std::monostate, std::string, std::int32_t, std::int64_t, std::uint64_t, float, double, bool>;

// Character-level scanner. A string arrives as three tokens: '"', CharSeq (StringValue holds the
// text) and '"'; a single-quoted string is reported the same way.
class Lexer {
public:
  // Scans text in place; the text must outlive the lexer.
  explicit Lexer(std::string_view text);

  // False at the end of the text. Throws JsonException on a character no state accepts.
  bool NextToken();
  // A structural character's code or a ParserToken value.
  int Token() const { return token_; }
  // Text of the last token; valid until the next NextToken.
  std::string_view StringValue() const { return value_; }
  bool EndOfInput() const { return endOfInput_; }

  bool AllowComments() const { return allowComments_; }
  void SetAllowComments(bool allow) { allowComments_ = allow; }
  bool AllowSingleQuotedStrings() const { return allowSingleQuotes_; }
  void SetAllowSingleQuotedStrings(bool allow) { allowSingleQuotes_ = allow; }

  // Whether the last Number token had a fraction or an exponent.
  bool NumberHasFraction() const { return numberFraction_; }
  // Offsets in the last Number's text where the integer digits and the fraction digits end.
  std::size_t NumberIntEnd() const { return numberIntEnd_; }
  std::size_t NumberFracEnd() const { return numberFracEnd_; }
  // Bytes readable from the start of the last token's text (to the end of the text).
  std::size_t ReadableFromValue() const { return static_cast<std::size_t>(end_ - value_.data()); }
  // Whether StringValue points into the lexer's own buffer (it then changes with the next token).
  bool ValueInBuffer() const { return valueInBuffer_; }
  // Swaps the lexer's buffer with out, so a buffered StringValue survives the next token.
  void TakeBuffer(std::string& out);

private:
  enum class Mode : std::uint8_t { Normal, InDouble, InSingle, AfterDouble, AfterSingle };
  friend struct Detail::TextBuilder;

  // NextToken with its common cases inline (detail/lexer_inline.h).
  bool NextFast();
  bool NextSlow();

  bool ScanString(char quote);
  [[noreturn]] void FailAt(const char* at) const;
  [[noreturn]] static void FailEnd();

  const char* p_;
  const char* end_;
  Mode mode_ = Mode::Normal;
  int token_ = 0;
  bool endOfInput_ = false;
  bool allowComments_ = true;
  bool allowSingleQuotes_ = true;
  bool numberFraction_ = false;
  bool valueInBuffer_ = false;
  std::size_t numberIntEnd_ = 0;
  std::size_t numberFracEnd_ = 0;
  std::string_view value_;
  std::string buffer_;
};

class JsonReader {
public:
  static constexpr int MaxDepth = 512;

  // Reads the text; the reader owns it.
  explicit JsonReader(std::string text);
  // Reads a stream, which is read to its end on the first Read. Owned: deleted by Close.
  // A null stream throws std::invalid_argument naming "reader".
  explicit JsonReader(std::istream* source, bool owned = false);
  // Reads text in place without copying it; the text must outlive the reader.
  static JsonReader OverText(std::string_view text);

  // Not movable: the lexer points into the owned text.
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;
  ~JsonReader();

  // Advances to the next token; false when the text holds none. Throws JsonException on bad text.
  bool Read();
  JsonToken Token() const { return token_; }
  JsonValue Value() const;
  bool EndOfInput() const { return endOfInput_; }
  bool EndOfJson() const { return endOfJson_; }
  // Ends the reading; deletes the stream when owned.
  void Close();

  bool AllowComments() const { return lexer_.AllowComments(); }
  void SetAllowComments(bool allow) { lexer_.SetAllowComments(allow); }
  bool AllowSingleQuotedStrings() const { return lexer_.AllowSingleQuotedStrings(); }
  void SetAllowSingleQuotedStrings(bool allow) { lexer_.SetAllowSingleQuotedStrings(allow); }
  // For the object mapper; the reader itself does not use it.
  bool SkipNonMembers() const { return skipNonMembers_; }
  void SetSkipNonMembers(bool skip) { skipNonMembers_ = skip; }

  // Typed views of Value, valid until the next Read.
  std::string_view StringValue() const { return text_; } // String and PropertyName
  std::int32_t IntValue() const { return static_cast<std::int32_t>(integer_); }
  std::int64_t LongValue() const { return integer_; }
  bool LongIsUnsigned() const { return unsigned_; } // Long above the signed range
  std::uint64_t UnsignedLongValue() const { return static_cast<std::uint64_t>(integer_); }
  float FloatValue() const { return float_; }
  double DoubleValue() const { return double_; }
  bool BoolValue() const { return integer_ != 0; }

private:
  struct ViewTag {};
  JsonReader(ViewTag, std::string_view text);

  enum class State : std::uint8_t {
    Text,
    ArrayFirst,
    ArrayValue,
    ArrayNext,
    ObjectFirst,
    ObjectKey,
    ObjectColon,
    ObjectValue,
    ObjectNext,
    Done,
  };

  void Start();
  bool Fetch();
  void MatchAndFetch();
  void TakeString();
  void ProcessNumber();
  void Open(State inner, JsonToken token);
  void CloseContainer(JsonToken token);
  bool ReadStep();

  std::string owned_;
  std::istream* source_ = nullptr;
  bool sourceOwned_ = false;
  Lexer lexer_;
  std::vector<State> stack_;
  State state_ = State::Text;
  int input_ = 0;
  JsonToken token_ = JsonToken::None;
  bool endOfJson_ = false;
  bool endOfInput_ = false;
  bool readStarted_ = false;
  bool skipNonMembers_ = true;
  bool unsigned_ = false;
  bool failed_ = false;
  std::string failure_;
  std::string_view text_;
  std::string textStore_;
  std::int64_t integer_ = 0;
  float float_ = 0;
  double double_ = 0;
};

} // namespace VelPlugin::Data::Json
