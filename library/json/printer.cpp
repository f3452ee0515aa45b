#include "library/json/detail/access.h"
#include "library/json/detail/number.h"
#include "library/json/detail/text.h"
#include "library/json/json_node.h"

#include "platform/core/culture.h"

namespace VelPlugin::Data::Json {

using Detail::Access;
using Detail::Kind;

namespace {

// Prints a tree exactly as driving a fresh JsonWriter would, without its per-call checks.
template <bool Pretty> class Printer {
public:
  explicit Printer(std::string& out) : out_(out) {}

  void Value(const JToken& t, int level) {
    switch (Access::KindOf(t)) {
    case Kind::Object: Object(static_cast<const JObject&>(t), level); return;
    case Kind::Array: Array(static_cast<const JArray&>(t), level); return;
    default: Scalar(t); return;
    }
  }

private:
  void Tabs(int level) {
    if (Pretty && level > 0) out_.append(static_cast<std::size_t>(level), '\t');
  }

  void String(std::string_view text) {
    out_.push_back('"');
    Detail::AppendEscaped(out_, text);
    out_.push_back('"');
  }

  void Scalar(const JToken& t) {
    switch (Access::KindOf(t)) {
    case Kind::String:
      if (Access::NullText(t))
        out_.append("null");
      else
        String(Access::TextOf(t));
      return;
    case Kind::Int: Detail::AppendInteger(out_, static_cast<std::int64_t>(Access::IntOf(t))); return;
    case Kind::Long: Detail::AppendInteger(out_, Access::LongOf(t)); return;
    case Kind::Float: Detail::AppendJsonNumber(out_, Access::FloatOf(t)); return;
    case Kind::Double: Detail::AppendJsonNumber(out_, Access::DoubleOf(t)); return;
    case Kind::Bool: out_.append(Access::BoolOf(t) ? "true" : "false"); return;
    default: out_.append("null"); return;
    }
  }

  // level: the indentation of the line the container opens on.
  void Object(const JObject& o, int level) {
    if (level >= MaxDepth) Detail::FailDepth();
    out_.push_back('{');
    const std::uint32_t n = Access::Size(o);
    const JObject::Slot* slots = Access::Slots(o);
    for (std::uint32_t i = 0; i < n; ++i) {
      if (i) out_.push_back(',');
      if (Pretty) {
        out_.push_back('\n');
        Tabs(level + 1);
      }
      String(slots[i].key->View());
      if (Pretty)
        out_.append(": ", 2);
      else
        out_.push_back(':');
      Value(*slots[i].value, level + 1);
    }
    Close('}', level);
  }

  void Array(const JArray& a, int level) {
    if (level >= MaxDepth) Detail::FailDepth();
    out_.push_back('[');
    const std::uint32_t n = Access::Size(a);
    const JTokenPtr* items = Access::Items(a);
    for (std::uint32_t i = 0; i < n; ++i) {
      if (i) out_.push_back(',');
      if (Pretty) {
        out_.push_back('\n');
        Tabs(level + 1);
      }
      Value(*items[i], level + 1);
    }
    Close(']', level);
  }

  void Close(char bracket, int level) {
    if (Pretty) {
      out_.push_back('\n');
      Tabs(level);
    }
    out_.push_back(bracket);
  }

  std::string& out_;
};

// Prints into a buffer kept per thread, so a large text grows its buffer once rather than on
// every print, and the result is one exact allocation.
template <bool Pretty> std::string PrintTo(const JToken& t) {
  thread_local std::string buffer;
  buffer.clear();
  try {
    Printer<Pretty>(buffer).Value(t, 0);
  } catch (...) {
    buffer.clear();
    throw;
  }
  std::string out(buffer);
  if (buffer.capacity() > (std::size_t{64} << 20)) std::string().swap(buffer); // keep no huge buffer
  return out;
}

void WriteNode(const JToken& t, JsonWriter& writer, int depth) {
  switch (Access::KindOf(t)) {
  case Kind::Object: {
    if (depth > MaxDepth) Detail::FailDepth();
    const auto& o = static_cast<const JObject&>(t);
    writer.WriteObjectStart();
    for (std::uint32_t i = 0; i < Access::Size(o); ++i) {
      const JObject::Slot& slot = Access::Slots(o)[i];
      writer.WritePropertyName(slot.key->View());
      WriteNode(*slot.value, writer, depth + 1);
    }
    writer.WriteObjectEnd();
    return;
  }
  case Kind::Array: {
    if (depth > MaxDepth) Detail::FailDepth();
    const auto& a = static_cast<const JArray&>(t);
    writer.WriteArrayStart();
    for (std::uint32_t i = 0; i < Access::Size(a); ++i) WriteNode(*Access::Items(a)[i], writer, depth + 1);
    writer.WriteArrayEnd();
    return;
  }
  case Kind::String:
    if (Access::NullText(t))
      writer.WriteNull();
    else
      writer.Write(Access::TextOf(t));
    return;
  case Kind::Int: writer.Write(Access::IntOf(t)); return;
  case Kind::Long: writer.Write(Access::LongOf(t)); return;
  case Kind::Float: writer.Write(Access::FloatOf(t)); return;
  case Kind::Double: writer.Write(Access::DoubleOf(t)); return;
  case Kind::Bool: writer.Write(Access::BoolOf(t)); return;
  case Kind::None:
  case Kind::Null: writer.WriteNull(); return;
  }
}

} // namespace

void JToken::Write(JsonWriter& writer) const { WriteNode(*this, writer, 1); }

std::string JToken::ToString() const {
  switch (kind_) {
  case Kind::Object:
  case Kind::Array: return PrintTo<false>(*this);
  case Kind::String: return std::string(Access::TextOf(*this));
  case Kind::Bool: return Access::BoolOf(*this) ? "True" : "False";
  case Kind::Int: return Engine::FormatInteger(static_cast<std::int64_t>(Access::IntOf(*this)));
  case Kind::Long: return Engine::FormatInteger(Access::LongOf(*this));
  case Kind::Float: return Engine::FormatGeneral(Access::FloatOf(*this));
  case Kind::Double: return Engine::FormatGeneral(Access::DoubleOf(*this));
  case Kind::None:
  case Kind::Null: return "null";
  }
  return std::string();
}

std::string JToken::ToFormatString() const {
  if (kind_ != Kind::Object && kind_ != Kind::Array) throw JsonException("Can't add a value here");
  return PrintTo<true>(*this);
}

} // namespace VelPlugin::Data::Json
