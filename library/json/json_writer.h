#pragma once
// JSON text writer: builds text from a sequence of calls and checks that they form one
// well-formed top-level object or array.
//
// Output is pure ASCII: every character outside 32..126 is escaped (\b \t \n \f \r, or \uXXXX
// with uppercase digits; characters above U+FFFF as two surrogate escapes; invalid UTF-8 as
// \uFFFD). Compact by default; the pretty form puts one item per line, indented with TABs.
// Numbers use the en-US format: floats with 7 and doubles with 15 significant digits, always with
// a '.' or an exponent; a NaN or an infinity is written as null.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace VelPlugin::Data::Json {

// Marks a field or property that the object mapper leaves out. The writer ignores it.
struct JsonIgnoreAttribute {};

enum class Condition : std::uint8_t { InArray = 0, InObject = 1, NotAProperty = 2, Property = 3, Value = 4 };

struct WriterContext {
  int Count = 0; // items begun: each array value, each member name
  bool InArray = false;
  bool InObject = false;
  bool ExpectingValue = false; // a member name is written and its value is due
  int Padding = 0;
};

class JsonWriter {
public:
  // Writes into the writer's own buffer (ToString).
  JsonWriter();
  // Appends to the caller's string, which must outlive the writer.
  explicit JsonWriter(std::string& builder);
  // Writes into a stream, which must outlive the writer. A null stream throws
  // std::invalid_argument naming "writer".
  explicit JsonWriter(std::ostream* writer);

  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  bool PrettyPrint() const { return prettyPrint_; }
  void SetPrettyPrint(bool pretty) { prettyPrint_ = pretty; }
  bool Validate() const { return validate_; }
  void SetValidate(bool validate) { validate_ = validate; }
  int IndentValue() const { return indentValue_; }
  // Rescales the current indentation to the new step.
  void SetIndentValue(int value);
  // The stream sink; nullptr for a writer that writes into a string.
  std::ostream* TextWriter() const { return stream_; }

  // All of these throw JsonException when the call is out of order; the text written before
  // the failing call stays in the sink.
  void WriteObjectStart();
  void WriteObjectEnd();
  void WriteArrayStart();
  void WriteArrayEnd();
  void WritePropertyName(std::string_view name);

  void Write(bool value);
  void Write(std::int32_t value);
  void Write(std::int64_t value);
  void Write(std::uint64_t value);
  void Write(float value);
  void Write(double value);
  void Write(std::string_view value);
  void Write(const char* value); // nullptr writes null
  void Write(const std::string& value) { Write(std::string_view(value)); }
  void Write(const std::optional<std::string>& value); // nullopt writes null
  void Write(std::nullptr_t) { WriteNull(); }
  // Other integer types go through the 64-bit forms.
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) void Write(T value) {
    if constexpr (std::is_signed_v<T>)
      Write(static_cast<std::int64_t>(value));
    else
      Write(static_cast<std::uint64_t>(value));
  }
  void WriteNull();

  // Back to an empty root context; empties the writer's own buffer. Settings stay.
  void Reset();
  // Text of the writer's own buffer; empty for a writer made with a string or a stream.
  std::string ToString() const;

private:
  void DoValidation(Condition cond);
  void PutNewline(bool addComma = true);
  void Put(std::string_view text);
  void PutChar(char c);
  void PutString(std::string_view text);
  void PutRaw(std::string_view text);
  void PutRaw(char c);
  void Flush();
  void PopContext();
  void ValueText(std::string_view text);

  std::vector<WriterContext> ctxStack_;
  bool hasReachedEnd_ = false;
  bool hasWritten_ = false;
  int indentation_ = 0;
  int indentValue_ = 1;
  bool prettyPrint_ = false;
  bool validate_ = true;
  std::string own_;
  std::string* out_ = nullptr;
  std::ostream* stream_ = nullptr;
  std::string streamBuffer_;
  // The current context is the stack's top, or the closed top-level one once the end is reached.
  WriterContext& Context() { return atClosed_ ? closed_ : ctxStack_.back(); }
  bool atClosed_ = false;
  WriterContext closed_;
};

} // namespace VelPlugin::Data::Json
