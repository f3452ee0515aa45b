/*
 * Builds JSON text call by call, with names, values and container starts and ends given in
 * document order. A write first validates and counts itself in the current context, then puts
 * comma, line break, indentation and text, and last calls Flush. A property name sets
 * ExpectingValue, which makes the value after it follow on the same line without a comma. All text
 * goes through out_: the writer's own string, the caller's string or a buffer that Flush moves to
 * the stream.
 */
#include "library/json/detail/number.h"
#include "library/json/detail/text.h"
#include "library/json/json_exception.h"
#include "library/json/json_writer.h"

#include <stdexcept>

namespace VelPlugin::Data::Json {

JsonWriter::JsonWriter() : out_(&own_) { ctxStack_.emplace_back(); }

JsonWriter::JsonWriter(std::string& builder) : out_(&builder) { ctxStack_.emplace_back(); }

JsonWriter::JsonWriter(std::ostream* writer) {
  if (!writer) throw std::invalid_argument("writer");
  stream_ = writer;
  out_ = &streamBuffer_;
  ctxStack_.emplace_back();
}

void JsonWriter::SetIndentValue(int value) {
  // Keeps the nesting depth when the width changes: 4 tabs at a width of 2 are 2 levels, which
  // become 6 tabs at a width of 3. An old width of 0 can't be divided by and gives 0.
  indentation_ = indentValue_ == 0 ? 0 : indentation_ / indentValue_ * value;
  indentValue_ = value;
}

void JsonWriter::Flush() {
  if (stream_ && !streamBuffer_.empty()) {
    stream_->write(streamBuffer_.data(), static_cast<std::streamsize>(streamBuffer_.size()));
    streamBuffer_.clear();
  }
}

void JsonWriter::DoValidation(Condition cond) {
  WriterContext& ctx = Context();
  // Counted even with validation off, because PutNewline takes its commas from Count. A property's
  // value is not counted, as its name already was: in {"a":1,"b":2} Count is 1 at a and 2 at b, so
  // one comma is written.
  if (!ctx.ExpectingValue) ++ctx.Count;
  if (!validate_) return;
  if (hasReachedEnd_) throw JsonException("A complete JSON symbol has already been written");
  switch (cond) {
  case Condition::InArray:
    if (!ctx.InArray) throw JsonException("Can't close an array here");
    break;
  case Condition::InObject:
    if (!ctx.InObject || ctx.ExpectingValue) throw JsonException("Can't close an object here");
    break;
  case Condition::NotAProperty:
    if (ctx.InObject && !ctx.ExpectingValue) throw JsonException("Expected a property");
    break;
  case Condition::Property:
    if (!ctx.InObject || ctx.ExpectingValue) throw JsonException("Can't add a property here");
    break;
  case Condition::Value:
    // A plain value needs an array or a property name before it, so with validation on it can't
    // stand at the root. An object or array can, since its start is checked as NotAProperty.
    if (!ctx.InArray && (!ctx.InObject || !ctx.ExpectingValue)) throw JsonException("Can't add a value here");
    break;
  }
}

void JsonWriter::PutRaw(std::string_view text) {
  if (text.empty()) return;
  out_->append(text);
  hasWritten_ = true;
}

void JsonWriter::PutRaw(char c) {
  out_->push_back(c);
  hasWritten_ = true;
}

void JsonWriter::PutNewline(bool addComma) {
  const WriterContext& ctx = Context();
  if (addComma && !ctx.ExpectingValue && ctx.Count > 1) PutRaw(',');
  // hasWritten_ keeps the output from starting with a line break.
  if (prettyPrint_ && !ctx.ExpectingValue && hasWritten_) PutRaw('\n');
}

void JsonWriter::Put(std::string_view text) {
  if (prettyPrint_ && !Context().ExpectingValue && indentation_ > 0) {
    out_->append(static_cast<std::size_t>(indentation_), '\t');
    hasWritten_ = true;
  }
  PutRaw(text);
}

void JsonWriter::PutString(std::string_view text) {
  // An empty text puts just the indentation, so the opening quote comes right after it.
  Put(std::string_view());
  out_->push_back('"');
  Detail::AppendEscaped(*out_, text);
  out_->push_back('"');
  hasWritten_ = true;
}

void JsonWriter::WritePropertyName(std::string_view name) {
  DoValidation(Condition::Property);
  PutNewline();
  PutString(name);
  PutRaw(prettyPrint_ ? std::string_view(": ") : std::string_view(":"));
  Context().ExpectingValue = true;
  Flush();
}

void JsonWriter::ValueText(std::string_view text) {
  DoValidation(Condition::Value);
  PutNewline();
  Put(text);
  Context().ExpectingValue = false;
  Flush();
}

void JsonWriter::Write(bool value) { ValueText(value ? "true" : "false"); }

void JsonWriter::Write(std::int32_t value) { Write(static_cast<std::int64_t>(value)); }

void JsonWriter::Write(std::int64_t value) {
  std::string text;
  Detail::AppendInteger(text, value);
  ValueText(text);
}

void JsonWriter::Write(std::uint64_t value) {
  std::string text;
  Detail::AppendInteger(text, value);
  ValueText(text);
}

void JsonWriter::Write(float value) {
  std::string text;
  Detail::AppendJsonNumber(text, value);
  ValueText(text);
}

void JsonWriter::Write(double value) {
  std::string text;
  Detail::AppendJsonNumber(text, value);
  ValueText(text);
}

void JsonWriter::Write(std::string_view value) {
  DoValidation(Condition::Value);
  PutNewline();
  PutString(value);
  Context().ExpectingValue = false;
  Flush();
}

// Without this overload a string literal would pick Write(bool), since pointer to bool is a
// built-in conversion and wins over the one to string_view.
void JsonWriter::Write(const char* value) {
  if (value)
    Write(std::string_view(value));
  else
    WriteNull();
}

void JsonWriter::Write(const std::optional<std::string>& value) {
  if (value)
    Write(std::string_view(*value));
  else
    WriteNull();
}

void JsonWriter::WriteNull() { ValueText("null"); }

void JsonWriter::WriteObjectStart() {
  DoValidation(Condition::NotAProperty);
  PutNewline();
  Put("{");
  ctxStack_.emplace_back();
  ctxStack_.back().InObject = true;
  atClosed_ = false;
  if (prettyPrint_) indentation_ += indentValue_;
  Flush();
}

void JsonWriter::WriteArrayStart() {
  DoValidation(Condition::NotAProperty);
  PutNewline();
  Put("[");
  ctxStack_.emplace_back();
  ctxStack_.back().InArray = true;
  atClosed_ = false;
  if (prettyPrint_) indentation_ += indentValue_;
  Flush();
}

void JsonWriter::WriteObjectEnd() {
  DoValidation(Condition::InObject);
  PutNewline(false);
  // The pop and the smaller indentation come before the bracket, so that it lines up with the line
  // that opened the object. The pop also clears ExpectingValue in a parent that held this object
  // as a property's value; while that is set, Put leaves the indentation out.
  PopContext();
  if (prettyPrint_) indentation_ -= indentValue_;
  Put("}");
  Flush();
}

void JsonWriter::WriteArrayEnd() {
  DoValidation(Condition::InArray);
  PutNewline(false);
  PopContext();
  if (prettyPrint_) indentation_ -= indentValue_;
  Put("]");
  Flush();
}

void JsonWriter::PopContext() {
  // Only reachable at the root with validation off; the root context is never popped.
  if (ctxStack_.size() <= 1 || atClosed_) return;
  closed_ = ctxStack_.back();
  ctxStack_.pop_back();
  // Back at the root, the outermost container is closed: with validation on, further writes throw
  // until Reset.
  if (ctxStack_.size() == 1) {
    hasReachedEnd_ = true;
    atClosed_ = true;
  } else {
    ctxStack_.back().ExpectingValue = false;
  }
}

void JsonWriter::Reset() {
  hasReachedEnd_ = false;
  hasWritten_ = false;
  ctxStack_.clear();
  ctxStack_.emplace_back();
  atClosed_ = false;
  own_.clear();
}

std::string JsonWriter::ToString() const { return out_ == &own_ ? own_ : std::string(); }

} // namespace VelPlugin::Data::Json
