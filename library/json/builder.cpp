#include "library/json/detail/access.h"
#include "library/json/detail/lexer_inline.h"
#include "library/json/detail/number.h"
#include "library/json/json_node.h"

#include <vector>

namespace VelPlugin::Data::Json {

using Detail::Access;
using Detail::JStr;

namespace {

[[noreturn]] void FailUnsigned(std::uint64_t value) {
  throw JsonException("Number " + std::to_string(value) + " does not fit a JLong");
}

// A scalar node for the reader's current token; nullptr for tokens that start no scalar.
JToken* ScalarFromReader(const JsonReader& reader) {
  switch (reader.Token()) {
  case JsonToken::Null: return Access::NewNull();
  case JsonToken::String: return Access::NewString(reader.StringValue(), false);
  case JsonToken::Boolean: return Access::NewBool(reader.BoolValue());
  case JsonToken::Int: return Access::NewInt(reader.IntValue());
  case JsonToken::Long:
    if (reader.LongIsUnsigned()) FailUnsigned(reader.UnsignedLongValue());
    return Access::NewLong(reader.LongValue());
  case JsonToken::Float: return Access::NewFloat(reader.FloatValue());
  case JsonToken::Double: return Access::NewDouble(reader.DoubleValue());
  default: return nullptr;
  }
}

struct Frame {
  bool isObject;
  std::uint32_t valueStart;
  std::uint32_t keyStart;
  std::uint8_t state = 0; // the text builder's grammar state
};

// Scratch stacks shared by every build on this thread; a build only ever appends above the
// marks it started from, and gives back what it holds when it fails.
struct Scratch {
  std::vector<JToken*> values;
  std::vector<JStr*> keys;
  std::vector<Frame> frames;
};
thread_local Scratch tScratch;

class BuildGuard {
public:
  explicit BuildGuard(Scratch& s)
      : s_(s), values_(s.values.size()), keys_(s.keys.size()), frames_(s.frames.size()) {}
  ~BuildGuard() {
    for (std::size_t i = values_; i < s_.values.size(); ++i) JTokenPtr(Detail::Adopt{}, s_.values[i]);
    for (std::size_t i = keys_; i < s_.keys.size(); ++i) JStr::Release(s_.keys[i]);
    s_.values.resize(values_);
    s_.keys.resize(keys_);
    s_.frames.resize(frames_);
  }

private:
  Scratch& s_;
  std::size_t values_, keys_, frames_;
};

JToken* BuildContainer(JsonReader& reader) {
  Scratch& s = tScratch;
  BuildGuard guard(s);
  const std::size_t base = s.frames.size();
  auto open = [&](bool isObject) {
    if (s.frames.size() - base >= static_cast<std::size_t>(MaxDepth)) Detail::FailDepth();
    s.frames.push_back(Frame{isObject, static_cast<std::uint32_t>(s.values.size()),
                             static_cast<std::uint32_t>(s.keys.size())});
  };
  open(reader.Token() == JsonToken::ObjectStart);

  for (;;) {
    Frame& f = s.frames.back();
    bool finish = false;
    if (!reader.Read()) {
      finish = true;
    } else if (f.isObject) {
      const JsonToken tok = reader.Token();
      if (tok == JsonToken::ObjectEnd) {
        finish = true;
      } else if (tok == JsonToken::PropertyName) {
        JStr* key = JStr::Make(reader.StringValue());
        s.keys.push_back(key);
        if (!reader.Read()) {
          s.keys.pop_back();
          JStr::Release(key);
          finish = true;
        } else if (reader.Token() == JsonToken::ArrayStart || reader.Token() == JsonToken::ObjectStart) {
          open(reader.Token() == JsonToken::ObjectStart); // the key waits for the container
          continue;
        } else if (JToken* node = ScalarFromReader(reader)) {
          s.values.push_back(node);
        } else {
          s.keys.pop_back();
          JStr::Release(key);
          finish = true;
        }
      }
      // Any other token inside an object is skipped.
    } else {
      const JsonToken tok = reader.Token();
      if (tok == JsonToken::ArrayEnd) {
        finish = true;
      } else if (tok == JsonToken::ArrayStart || tok == JsonToken::ObjectStart) {
        open(tok == JsonToken::ObjectStart);
        continue;
      } else if (JToken* node = ScalarFromReader(reader)) {
        s.values.push_back(node);
      } else {
        finish = true;
      }
    }
    if (!finish) continue;

    // Close the innermost container and hand it to its parent.
    const Frame done = s.frames.back();
    const auto valueCount = static_cast<std::uint32_t>(s.values.size() - done.valueStart);
    JToken* container;
    if (done.isObject) {
      container =
          Access::NewObject(s.keys.data() + done.keyStart, s.values.data() + done.valueStart, valueCount);
      s.keys.resize(done.keyStart);
    } else {
      container = Access::NewArray(s.values.data() + done.valueStart, valueCount);
    }
    s.values.resize(done.valueStart);
    s.frames.pop_back();
    if (s.frames.size() == base) return container;
    s.values.push_back(container);
  }
}

} // namespace

namespace Detail {

// Builds the first value of a text straight from the lexer. It accepts, refuses and reports
// exactly as a JsonReader read by ParseToken does (the fuzz target holds the two together),
// including the one token lexed beyond the value, but skips the token stream in between.
struct TextBuilder {
  enum State : std::uint8_t { First, Value, Next, Key, Colon };

  static JToken* Build(std::string_view text) {
    Lexer lx(text);
    if (!lx.NextFast()) return nullptr;
    Scratch& s = tScratch;
    BuildGuard guard(s);
    const std::size_t base = s.frames.size();
    auto fetch = [&lx]() __attribute__((always_inline)) {
      if (!lx.NextFast()) [[unlikely]]
        throw JsonException("Input doesn't evaluate to proper JSON text");
    };
    auto open = [&](bool isObject) {
      if (s.frames.size() - base >= static_cast<std::size_t>(MaxDepth)) FailDepth();
      s.frames.push_back(Frame{isObject, static_cast<std::uint32_t>(s.values.size()),
                               static_cast<std::uint32_t>(s.keys.size()), First});
      fetch();
    };
    {
      const int t = lx.Token();
      if (t != '[' && t != '{') throw JsonException::InvalidToken(t);
      open(t == '{');
    }
    for (;;) {
      const int t = lx.Token();
      Frame& f = s.frames.back();
      bool close = false;
      if (f.isObject) {
        switch (f.state) {
        case First:
          if (t == '}') {
            close = true;
            break;
          }
          [[fallthrough]];
        case Key: {
          if (t != '"') throw JsonException::InvalidToken(t);
          fetch(); // the name's text
          s.keys.push_back(JStr::Make(lx.StringValue()));
          lx.NextFast(); // the closing quote
          f.state = Colon;
          fetch();
          continue;
        }
        case Colon:
          if (t != ':') throw JsonException::InvalidToken(t);
          f.state = Value;
          fetch();
          continue;
        case Next:
          if (t == ',') {
            f.state = Key;
            fetch();
            continue;
          }
          if (t != '}') throw JsonException::InvalidToken(t);
          close = true;
          break;
        default: break; // Value
        }
      } else {
        switch (f.state) {
        case First:
          if (t == ']') close = true;
          break;
        case Next:
          if (t == ',') {
            f.state = Value;
            fetch();
            continue;
          }
          if (t != ']') throw JsonException::InvalidToken(t);
          close = true;
          break;
        default: break; // Value
        }
      }

      if (!close) {
        // A value; the container goes on after it.
        f.state = Next;
        switch (t) {
        case '"':
          fetch();
          s.values.push_back(Access::NewString(lx.StringValue(), false));
          lx.NextFast();
          fetch();
          continue;
        case '[':
        case '{': open(t == '{'); continue;
        case static_cast<int>(ParserToken::Number): {
          NumberValue v;
          const NumberKind kind = ClassifyNumber(lx.StringValue(), lx.NumberHasFraction(), lx.NumberIntEnd(),
                                                 lx.NumberFracEnd(), lx.ReadableFromValue(), v);
          switch (kind) {
          case NumberKind::Int:
            s.values.push_back(Access::NewInt(static_cast<std::int32_t>(v.integer)));
            break;
          case NumberKind::Long: s.values.push_back(Access::NewLong(v.integer)); break;
          case NumberKind::Float: s.values.push_back(Access::NewFloat(v.single)); break;
          case NumberKind::Double: s.values.push_back(Access::NewDouble(v.dbl)); break;
          case NumberKind::UnsignedLong:
            fetch(); // the reader delivers the token, and the builder refuses it, after the lookahead
            FailUnsigned(static_cast<std::uint64_t>(v.integer));
          case NumberKind::Invalid:
            throw JsonException("Invalid number '" + std::string(lx.StringValue()) + "' in input string");
          }
          fetch();
          continue;
        }
        case static_cast<int>(ParserToken::True): s.values.push_back(Access::NewBool(true)); break;
        case static_cast<int>(ParserToken::False): s.values.push_back(Access::NewBool(false)); break;
        case static_cast<int>(ParserToken::Null): s.values.push_back(Access::NewNull()); break;
        default: throw JsonException::InvalidToken(t);
        }
        fetch();
        continue;
      }

      // Close the innermost container and hand it to its parent.
      const Frame done = s.frames.back();
      const auto count = static_cast<std::uint32_t>(s.values.size() - done.valueStart);
      JToken* container;
      if (done.isObject) {
        container =
            Access::NewObject(s.keys.data() + done.keyStart, s.values.data() + done.valueStart, count);
        s.keys.resize(done.keyStart);
      } else {
        container = Access::NewArray(s.values.data() + done.valueStart, count);
      }
      s.values.resize(done.valueStart);
      s.frames.pop_back();
      if (s.frames.size() == base) {
        JTokenPtr result(Adopt{}, container);
        lx.NextFast(); // the one token beyond the value: only its lexical errors count
        return result.Detach();
      }
      s.values.push_back(container);
      fetch();
    }
  }
};

} // namespace Detail

JTokenPtr JToken::Parse(std::string_view text) {
  return JTokenPtr(Detail::Adopt{}, Detail::TextBuilder::Build(text));
}

JTokenPtr JToken::ParseToken(JsonReader& reader) {
  switch (reader.Token()) {
  case JsonToken::ArrayStart:
  case JsonToken::ObjectStart: return JTokenPtr(Detail::Adopt{}, BuildContainer(reader));
  default: return JTokenPtr(Detail::Adopt{}, ScalarFromReader(reader));
  }
}

} // namespace VelPlugin::Data::Json
