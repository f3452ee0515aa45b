#include "library/json/detail/access.h"
#include "library/json/detail/number.h"
#include "library/json/detail/text.h"
#include "library/json/json_node.h"

#include "platform/core/culture.h"

#include <algorithm>
#include <cstring>

namespace VelPlugin::Data::Json {

using Detail::Access;
using Detail::Kind;

namespace {

// Output straight into a char buffer: every item asks once for the room it can need at most, so
// the bytes themselves are stored without checks.
class Sink {
public:
  explicit Sink(std::string& buffer) : buffer_(buffer) {
    if (buffer_.size() < kStart) buffer_.resize(kStart);
    base_ = buffer_.data();
    cur = base_;
    limit_ = base_ + buffer_.size();
  }
  void Need(std::size_t n) {
    if (static_cast<std::size_t>(limit_ - cur) < n) [[unlikely]]
      Grow(n);
  }
  std::string_view Text() const { return std::string_view(base_, static_cast<std::size_t>(cur - base_)); }

  char* cur;

private:
  static constexpr std::size_t kStart = 4096;
  [[gnu::noinline]] void Grow(std::size_t n) {
    const auto used = static_cast<std::size_t>(cur - base_);
    std::size_t size = buffer_.size() * 2;
    while (size - used < n) size *= 2;
    buffer_.resize(size);
    base_ = buffer_.data();
    cur = base_ + used;
    limit_ = base_ + size;
  }

  std::string& buffer_;
  char* base_;
  char* limit_;
};

// Prints a tree exactly as driving a fresh JsonWriter would, without its per-call checks.
template <bool Pretty> class Printer {
public:
  explicit Printer(Sink& out) : out_(out) {}

  void Value(const JToken& t, int level) {
    switch (Access::KindOf(t)) {
    case Kind::Object: Object(static_cast<const JObject&>(t), level); return;
    case Kind::Array: Array(static_cast<const JArray&>(t), level); return;
    default: Scalar(t); return;
    }
  }

private:
  static constexpr std::size_t kPiece = 4096; // longer texts are escaped in pieces of this size

  // Room for a comma, a line feed and the indentation of level.
  static std::size_t Lead(int level) { return Pretty ? static_cast<std::size_t>(level) + 2 : 1; }

  void Tabs(int level) {
    if (Pretty && level > 0) {
      std::memset(out_.cur, '\t', static_cast<std::size_t>(level));
      out_.cur += level;
    }
  }

  void Word(const char (&text)[5]) {
    out_.Need(8);
    std::memcpy(out_.cur, text, 4);
    out_.cur += 4;
  }

  void String(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    if (text.size() <= kPiece) {
      out_.Need(Detail::EscapedRoom(text.size()) + 2);
      *out_.cur++ = '"';
      out_.cur = Detail::WriteEscaped(out_.cur, p, end, end);
      *out_.cur++ = '"';
      return;
    }
    out_.Need(1);
    *out_.cur++ = '"';
    while (p < end) {
      const std::size_t n = std::min<std::size_t>(kPiece, static_cast<std::size_t>(end - p));
      out_.Need(Detail::EscapedRoom(n));
      out_.cur = Detail::WriteEscaped(out_.cur, p, p + n, end);
    }
    out_.Need(1);
    *out_.cur++ = '"';
  }

  void Scalar(const JToken& t) {
    switch (Access::KindOf(t)) {
    case Kind::String:
      if (Access::NullText(t))
        Word("null");
      else
        String(Access::TextOf(t));
      return;
    case Kind::Int:
      out_.Need(Detail::NumberRoom);
      out_.cur = Detail::WriteInteger(out_.cur, static_cast<std::int64_t>(Access::IntOf(t)));
      return;
    case Kind::Long:
      out_.Need(Detail::NumberRoom);
      out_.cur = Detail::WriteInteger(out_.cur, Access::LongOf(t));
      return;
    case Kind::Float:
      out_.Need(Detail::NumberRoom);
      out_.cur = Detail::WriteJsonNumber(out_.cur, Access::FloatOf(t));
      return;
    case Kind::Double:
      out_.Need(Detail::NumberRoom);
      out_.cur = Detail::WriteJsonNumber(out_.cur, Access::DoubleOf(t));
      return;
    case Kind::Bool:
      if (Access::BoolOf(t)) {
        Word("true");
      } else {
        out_.Need(8);
        std::memcpy(out_.cur, "false", 5);
        out_.cur += 5;
      }
      return;
    default: Word("null"); return;
    }
  }

  // level: the indentation of the line the container opens on.
  void Object(const JObject& o, int level) {
    if (level >= MaxDepth) Detail::FailDepth();
    out_.Need(1);
    *out_.cur++ = '{';
    const std::uint32_t n = Access::Size(o);
    const JObject::Slot* slots = Access::Slots(o);
    for (std::uint32_t i = 0; i < n; ++i) {
      out_.Need(Lead(level + 1));
      if (i) *out_.cur++ = ',';
      if (Pretty) {
        *out_.cur++ = '\n';
        Tabs(level + 1);
      }
      String(slots[i].key->View());
      out_.Need(2);
      *out_.cur++ = ':';
      if (Pretty) *out_.cur++ = ' ';
      Value(*slots[i].value, level + 1);
    }
    Close('}', level);
  }

  void Array(const JArray& a, int level) {
    if (level >= MaxDepth) Detail::FailDepth();
    out_.Need(1);
    *out_.cur++ = '[';
    const std::uint32_t n = Access::Size(a);
    const JTokenPtr* items = Access::Items(a);
    for (std::uint32_t i = 0; i < n; ++i) {
      out_.Need(Lead(level + 1));
      if (i) *out_.cur++ = ',';
      if (Pretty) {
        *out_.cur++ = '\n';
        Tabs(level + 1);
      }
      Value(*items[i], level + 1);
    }
    Close(']', level);
  }

  void Close(char bracket, int level) {
    out_.Need(Lead(level));
    if (Pretty) {
      *out_.cur++ = '\n';
      Tabs(level);
    }
    *out_.cur++ = bracket;
  }

  Sink& out_;
};

// Prints into a buffer kept per thread, so a large text grows its buffer once rather than on
// every print, and the result is one exact allocation.
template <bool Pretty> std::string PrintTo(const JToken& t) {
  thread_local std::string buffer;
  Sink sink(buffer);
  Printer<Pretty>(sink).Value(t, 0);
  std::string out(sink.Text());
  if (buffer.size() > (std::size_t{64} << 20)) std::string().swap(buffer); // keep no huge buffer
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
