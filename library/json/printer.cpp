#include "library/json/detail/access.h"
#include "library/json/detail/float_text.h"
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

// Output straight into a char buffer. The printer keeps the write position in a local (a store
// through a char pointer could change any member) and asks once per item for the room the item
// can need at most, so the bytes themselves are stored without checks.
class Sink {
public:
  explicit Sink(std::string& buffer) : buffer_(buffer) {
    if (buffer_.size() < kStart) buffer_.resize(kStart);
  }
  char* Begin() { return buffer_.data(); }
  char* Limit() { return buffer_.data() + buffer_.size(); }
  // Grows the buffer so that n bytes fit after cur; gives cur's new place.
  [[gnu::noinline]] char* Grow(char* cur, std::size_t n) {
    const auto used = static_cast<std::size_t>(cur - buffer_.data());
    std::size_t size = buffer_.size() * 2;
    while (size - used < n) size *= 2;
    buffer_.resize(size);
    return buffer_.data() + used;
  }

private:
  static constexpr std::size_t kStart = 4096;
  std::string& buffer_;
};

// Prints a tree exactly as driving a fresh JsonWriter would, without its per-call checks. Iterative,
// with one frame per open container; level is the indentation of a container's opening line.
template <bool Pretty> class Printer {
public:
  explicit Printer(Sink& sink) : sink_(sink), cur_(sink.Begin()), limit_(sink.Limit()) {}

  std::string_view Print(const JToken& root) {
    char* cur = cur_;
    char* limit = limit_;
    auto need = [&](std::size_t n) __attribute__((always_inline)) {
      if (static_cast<std::size_t>(limit - cur) < n) [[unlikely]] {
        cur = sink_.Grow(cur, n);
        limit = sink_.Limit();
      }
    };
    auto tabs = [&](int level) __attribute__((always_inline)) {
      if (Pretty && level > 0) {
        std::memset(cur, '\t', static_cast<std::size_t>(level));
        cur += level;
      }
    };
    auto string = [&](std::string_view text) __attribute__((always_inline)) {
      const char* p = text.data();
      const char* end = p + text.size();
      if (text.size() <= kPiece) [[likely]] {
        need(Detail::EscapedRoom(text.size()) + 2);
        *cur++ = '"';
        cur = Detail::WriteEscaped(cur, p, end, end);
        *cur++ = '"';
        return;
      }
      need(1);
      *cur++ = '"';
      while (p < end) {
        const std::size_t n = std::min<std::size_t>(kPiece, static_cast<std::size_t>(end - p));
        need(Detail::EscapedRoom(n));
        cur = Detail::WriteEscaped(cur, p, p + n, end);
      }
      need(1);
      *cur++ = '"';
    };

    Frame* frames = frames_;
    int depth = 0; // open containers; the value in hand sits at this level
    const JToken* t = &root;
    for (;;) {
      // The value in hand.
      switch (Access::KindOf(*t)) {
      case Kind::Object:
      case Kind::Array: {
        if (depth >= MaxDepth) Detail::FailDepth();
        const bool isObject = Access::KindOf(*t) == Kind::Object;
        Frame& f = frames[depth];
        if (isObject) {
          const auto& o = static_cast<const JObject&>(*t);
          f.slots = Access::Slots(o);
          f.n = Access::Size(o);
          f.i = 0;
        } else {
          const auto& a = static_cast<const JArray&>(*t);
          const JTokenPtr* items = Access::Items(a);
          const std::uint32_t n = Access::Size(a);
          need(1);
          *cur++ = '[';
          // Leading floats (coordinates, matrices) are printed at once; an array of nothing else
          // needs no frame.
          std::uint32_t i = 0;
          for (; i < n; ++i) {
            const JToken& item = *items[i];
            if (Access::KindOf(item) != Kind::Float) break;
            need(Detail::NumberRoom + (Pretty ? static_cast<std::size_t>(depth) + 3 : 1));
            if (i) *cur++ = ',';
            if (Pretty) {
              *cur++ = '\n';
              tabs(depth + 1);
            }
            const float value = Access::FloatOf(item);
            if (char* end = Detail::WriteCommonFloat(cur, value)) [[likely]]
              cur = end;
            else
              cur = Detail::WriteJsonNumber(cur, value);
          }
          if (i == n) {
            need(Pretty ? static_cast<std::size_t>(depth) + 2 : 1);
            if (Pretty) {
              *cur++ = '\n';
              tabs(depth);
            }
            *cur++ = ']';
            break;
          }
          f.items = items;
          f.n = n;
          f.i = i;
        }
        f.isObject = isObject;
        if (isObject) {
          need(1);
          *cur++ = '{';
        }
        ++depth;
        break;
      }
      case Kind::String:
        if (Access::NullText(*t)) {
          need(8);
          std::memcpy(cur, "null", 4);
          cur += 4;
        } else {
          string(Access::TextOf(*t));
        }
        break;
      case Kind::Int:
        need(Detail::NumberRoom);
        cur = Detail::WriteInteger(cur, Access::IntOf(*t));
        break;
      case Kind::Long:
        need(Detail::NumberRoom);
        cur = Detail::WriteInteger(cur, Access::LongOf(*t));
        break;
      case Kind::Float: {
        need(Detail::NumberRoom);
        const float value = Access::FloatOf(*t);
        if (char* end = Detail::WriteCommonFloat(cur, value)) [[likely]]
          cur = end;
        else
          cur = Detail::WriteJsonNumber(cur, value);
        break;
      }
      case Kind::Double:
        need(Detail::NumberRoom);
        cur = Detail::WriteJsonNumber(cur, Access::DoubleOf(*t));
        break;
      case Kind::Bool:
        need(8);
        if (Access::BoolOf(*t)) {
          std::memcpy(cur, "true", 4);
          cur += 4;
        } else {
          std::memcpy(cur, "false", 5);
          cur += 5;
        }
        break;
      case Kind::None:
      case Kind::Null:
        need(8);
        std::memcpy(cur, "null", 4);
        cur += 4;
        break;
      }

      // The next value: the following item of the innermost open container, closing every
      // container that has none left.
      for (;;) {
        if (depth == 0) {
          cur_ = cur;
          return std::string_view(sink_.Begin(), static_cast<std::size_t>(cur - sink_.Begin()));
        }
        Frame& f = frames[depth - 1];
        if (f.i < f.n) {
          need(Pretty ? static_cast<std::size_t>(depth) + 2 : 1);
          if (f.i) *cur++ = ',';
          if (Pretty) {
            *cur++ = '\n';
            tabs(depth);
          }
          if (f.isObject) {
            const JObject::Slot& slot = f.slots[f.i++];
            const Detail::JStr* key = slot.key;
            if (key->plain) {
              // A parsed key known to need no escapes: copied as it is.
              const std::size_t n = key->size;
              need(n + 2 + 16);
              *cur++ = '"';
              Detail::CopyText(cur, key->Data(), n);
              cur += n;
              *cur++ = '"';
            } else {
              string(key->View());
            }
            need(2);
            *cur++ = ':';
            if (Pretty) *cur++ = ' ';
            t = slot.value.Get();
          } else {
            t = f.items[f.i++].Get();
          }
          break;
        }
        --depth;
        need(Pretty ? static_cast<std::size_t>(depth) + 2 : 1);
        if (Pretty) {
          *cur++ = '\n';
          tabs(depth);
        }
        *cur++ = f.isObject ? '}' : ']';
      }
    }
  }

private:
  static constexpr std::size_t kPiece = 4096; // longer texts are escaped in pieces of this size

  struct Frame {
    union {
      const JObject::Slot* slots;
      const JTokenPtr* items;
    };
    std::uint32_t i;
    std::uint32_t n;
    bool isObject;
  };

  Sink& sink_;
  char* cur_;
  char* limit_;
  Frame frames_[MaxDepth];
};

// Prints into a buffer kept per thread, so a large text grows its buffer once rather than on
// every print, and the result is one exact allocation.
template <bool Pretty> std::string PrintTo(const JToken& t) {
  thread_local std::string buffer;
  Sink sink(buffer);
  std::string out(Printer<Pretty>(sink).Print(t));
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
