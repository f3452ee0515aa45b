#include "library/json/detail/access.h"
#include "library/json/detail/lexer_inline.h"
#include "library/json/detail/number.h"
#include "library/json/detail/scan.h"
#include "library/json/detail/text.h"
#include "library/json/json_node.h"

#include <algorithm>
#include <cstring>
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
namespace {

constexpr int kEnd = -1; // no further token
constexpr int kNumber = static_cast<int>(ParserToken::Number);
constexpr int kTrue = static_cast<int>(ParserToken::True);
constexpr int kFalse = static_cast<int>(ParserToken::False);
constexpr int kNull = static_cast<int>(ParserToken::Null);

[[noreturn]] void FailUnfinished() { throw JsonException("Input doesn't evaluate to proper JSON text"); }

// Whether a text goes into JSON output unchanged: printable ASCII without '"' or '\\'.
inline std::uint32_t PrintsPlain(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return 0;
  }
  return 1;
}

// Member keys of one parse, each text hashed and stored once. Objects find repeated keys by
// comparing stamps instead of texts, and copy each key for their own slots.
class KeyTable {
public:
  struct Entry {
    std::uint64_t head[2]; // the first sixteen bytes, zero past the end
    JStr* str;             // the table's own reference, given back by Clear
    std::uint32_t hash;
    std::uint32_t stamp; // the last object that took this key
    std::uint32_t slot;  // and its slot there
  };

  KeyTable() = default;
  KeyTable(const KeyTable&) = delete;
  KeyTable& operator=(const KeyTable&) = delete;
  ~KeyTable() { Clear(); }

  Entry& operator[](std::uint32_t i) noexcept { return entries_[i]; }

  // The entry of the key text; bytes up to limit may be read past its end.
  std::uint32_t Intern(const char* p, std::size_t n, const char* limit) {
    std::uint64_t head[2] = {0, 0};
    if (n >= 16) {
      std::memcpy(head, p, 16);
    } else if (n > 8) {
      std::memcpy(&head[0], p, 8);
      std::memcpy(&head[1], p + n - 8, 8);
      head[1] >>= 8 * (16 - n);
    } else if (limit - p >= 8) {
      std::memcpy(&head[0], p, 8);
      if (n < 8) head[0] &= (std::uint64_t{1} << (8 * n)) - 1;
    } else {
      std::memcpy(&head[0], p, n);
    }
    std::uint64_t h = (head[0] * 0x9E3779B97F4A7C15ull) ^ (head[1] * 0xC2B2AE3D27D4EB4Full) ^ n;
    if (n > 16) {
      std::uint64_t tail;
      std::memcpy(&tail, p + n - 8, 8);
      h ^= tail * 0xD6E8FEB86659FD93ull;
    }
    // Folded twice, so that every input byte reaches the low bits the table uses.
    h ^= h >> 32;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    const auto hash = static_cast<std::uint32_t>(h);
    if (index_.empty()) Rehash(64);
    for (std::uint32_t i = hash & mask_;; i = (i + 1) & mask_) {
      const std::uint32_t e = index_[i];
      if (e == 0) break;
      const Entry& k = entries_[e - 1];
      if (k.hash == hash && k.head[0] == head[0] && k.head[1] == head[1] && k.str->size == n &&
          (n <= 16 || std::memcmp(k.str->Data() + 16, p + 16, n - 16) == 0))
        return e - 1;
    }
    entries_.reserve(entries_.size() + 1);
    JStr* str = JStr::Make(std::string_view(p, n));
    str->plain = PrintsPlain(p, n);
    entries_.push_back(Entry{{head[0], head[1]}, str, hash, 0, 0});
    const auto at = static_cast<std::uint32_t>(entries_.size());
    if (at * 2 > mask_ + 1) {
      Rehash((mask_ + 1) * 2);
    } else {
      std::uint32_t i = hash & mask_;
      while (index_[i] != 0) i = (i + 1) & mask_;
      index_[i] = at;
    }
    return at - 1;
  }

  // Gives back the table's references and forgets every key.
  void Clear() noexcept {
    for (const Entry& e : entries_) JStr::Release(e.str);
    if (entries_.capacity() > 4096)
      std::vector<Entry>().swap(entries_);
    else
      entries_.clear();
    if (index_.size() > 4096) {
      std::vector<std::uint32_t>().swap(index_); // a large table is not kept for later parses
    } else {
      std::fill(index_.begin(), index_.end(), 0u);
    }
  }

private:
  void Rehash(std::size_t size) {
    index_.assign(size, 0u);
    mask_ = static_cast<std::uint32_t>(size - 1);
    for (std::uint32_t e = 0; e < entries_.size(); ++e) {
      std::uint32_t i = entries_[e].hash & mask_;
      while (index_[i] != 0) i = (i + 1) & mask_;
      index_[i] = e + 1;
    }
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> index_; // entry + 1, 0 for a free place
  std::uint32_t mask_ = 0;
};

// A finished value waiting for its container to close; key is a KeyTable entry inside objects.
struct Member {
  JToken* value;
  std::uint32_t key;
};

// An open container: where its members start, and its own key when it is an object's member.
struct OpenContainer {
  std::uint32_t start;
  std::uint32_t key;
  bool isObject;
};

struct BuildScratch {
  KeyTable keys;
  std::vector<Member> members; // storage only: the builder keeps the top in a register
  OpenContainer open[MaxDepth];
  std::uint32_t stamp = 0;
  std::vector<JStr*> made;           // an object's keys while it is made
  std::vector<std::uint32_t> target; // the slot of each of its members
};
thread_local BuildScratch tBuild;

// A key of its own for one member. Keys are not shared between objects: trees taken apart from
// one parse may be used on different threads, and key counts are not atomic.
inline JStr* CopyKey(const JStr* from) {
  const std::uint32_t n = from->size;
  auto* k = static_cast<JStr*>(Allocate(sizeof(JStr) + n));
  k->refs = 1;
  k->size = n;
  k->hash = 0;
  k->plain = from->plain;
  const char* src = from->Data();
  char* dst = k->Data();
  Detail::CopyText(dst, src, n);
  return k;
}

// The object of the members from m on. A repeated key replaces the earlier value in the earlier
// position; the capacity stays the member count. The members stay the caller's until the object
// is complete, so a failure part way leaves them to the caller.
JToken* MakeObject(BuildScratch& s, const Member* m, std::uint32_t count) {
  if (s.made.size() < count) {
    s.made.resize(count);
    s.target.resize(count);
  }
  JObject* o = Access::RawObject(count);
  if (!count) return o;
  const std::uint32_t id = ++s.stamp;
  JStr** made = s.made.data();
  std::uint32_t* target = s.target.data();
  std::uint32_t n = 0;
  bool repeated = false;
  try {
    for (std::uint32_t i = 0; i < count; ++i) {
      KeyTable::Entry& e = s.keys[m[i].key];
      if (e.stamp == id) [[unlikely]] {
        target[i] = e.slot;
        repeated = true;
        continue;
      }
      e.stamp = id;
      e.slot = n;
      target[i] = n;
      made[n] = CopyKey(e.str);
      ++n;
    }
  } catch (...) {
    for (std::uint32_t j = 0; j < n; ++j) JStr::Release(made[j]);
    Destroy(o);
    throw;
  }
  JObject::Slot* slots = Access::RawSlots(*o);
  if (!repeated) [[likely]] {
    for (std::uint32_t i = 0; i < count; ++i) {
      new (&slots[i]) JObject::Slot{made[i], JTokenPtr(Adopt{}, m[i].value)};
      Access::NameFresh(*m[i].value, made[i]);
    }
  } else {
    for (std::uint32_t j = 0; j < n; ++j) new (&slots[j]) JObject::Slot{made[j], JTokenPtr()};
    for (std::uint32_t i = 0; i < count; ++i) {
      JObject::Slot& slot = slots[target[i]];
      slot.value = JTokenPtr(Adopt{}, m[i].value); // releases the value it replaces
      Access::NameFresh(*m[i].value, slot.key);
    }
  }
  Access::SetRawSize(*o, n);
  return o;
}

JToken* MakeArray(const Member* m, std::uint32_t count) {
  JArray* a = Access::RawArray(count);
  JTokenPtr* items = Access::RawItems(*a);
  for (std::uint32_t i = 0; i < count; ++i) new (&items[i]) JTokenPtr(Adopt{}, m[i].value);
  return a;
}

} // namespace

// Builds the first value of a text. It accepts, refuses and reports exactly as a JsonReader read
// by ParseToken does (the fuzz target holds the two together), including the one token lexed
// beyond the value. Common tokens are scanned here straight from the characters; anything else
// (comments, single quotes, escapes, unusual numbers, every error) goes to the lexer from the same
// place, and the grammar then goes on with the lexer's token.
struct TextBuilder {
  struct Lexed {
    int token;
    const char* p;
  };
  struct Body {
    std::string_view text;
    const char* limit; // bytes up to here may be read past the text's end
    const char* p;     // after the closing quote
  };

  [[gnu::noinline]] static Lexed SlowNext(Lexer& lx, const char* p) {
    lx.p_ = p;
    lx.mode_ = Lexer::Mode::Normal;
    if (!lx.NextFast()) return Lexed{kEnd, p};
    return Lexed{lx.token_, lx.p_};
  }

  // The text and the closing quote of a string whose opening quote the lexer delivered.
  [[gnu::noinline]] static Body LexedBody(Lexer& lx, const char* end) {
    if (!lx.NextFast()) FailUnfinished();
    const std::string_view text = lx.value_;
    const char* limit = lx.valueInBuffer_ ? text.data() + text.size() : end;
    lx.NextFast(); // the closing quote
    return Body{text, limit, lx.p_};
  }

  // A double-quoted string from p (after the quote) that ScanPlainString declined.
  [[gnu::noinline]] static Body QuotedBody(Lexer& lx, const char* p, const char* end) {
    lx.p_ = p;
    lx.mode_ = Lexer::Mode::InDouble;
    return LexedBody(lx, end);
  }

  // The number the lexer delivered.
  [[gnu::noinline]] static JToken* LexedNumber(Lexer& lx) {
    NumberValue v;
    switch (ClassifyNumber(lx.value_, lx.numberFraction_, lx.numberIntEnd_, lx.numberFracEnd_,
                           lx.ReadableFromValue(), v)) {
    case NumberKind::Int: return Access::MakeInt(static_cast<std::int32_t>(v.integer));
    case NumberKind::Long: return Access::MakeLong(v.integer);
    case NumberKind::Float: return Access::MakeFloat(v.single);
    case NumberKind::Double: return Access::MakeDouble(v.dbl);
    case NumberKind::UnsignedLong:
      // The reader delivers the token, and the builder refuses it, after the lookahead.
      if (!lx.NextFast()) FailUnfinished();
      FailUnsigned(static_cast<std::uint64_t>(v.integer));
    case NumberKind::Invalid: break;
    }
    throw JsonException("Invalid number '" + std::string(lx.value_) + "' in input string");
  }

  [[gnu::noinline]] static Member* GrowMembers(BuildScratch& s, Member* top) {
    const auto used = static_cast<std::size_t>(top - s.members.data());
    s.members.resize(s.members.size() * 2);
    return s.members.data() + used;
  }

  // Forgets the parse's keys; scratch grown by a huge text is not kept.
  static void Finish(BuildScratch& s) noexcept {
    s.keys.Clear();
    s.stamp = 0;
    constexpr std::size_t kKeep = std::size_t{1} << 16;
    if (s.members.size() > kKeep) std::vector<Member>().swap(s.members);
    if (s.made.size() > kKeep) {
      std::vector<JStr*>().swap(s.made);
      std::vector<std::uint32_t>().swap(s.target);
    }
  }

  struct Scanned {
    JToken* node; // null when the lexer has to read the number
    const char* p;
  };

  // The number at p as a node, and where it ends; both come back in registers.
  [[gnu::noinline]] static Scanned NumberAt(const char* p, const char* end) {
    NumberKind kind;
    NumberValue v;
    if (!(end - p >= 40 ? ScanNumberWords(p, end, kind, v) : ScanNumber(p, end, kind, v)))
      return Scanned{nullptr, p};
    switch (kind) {
    case NumberKind::Int: return Scanned{Access::MakeInt(static_cast<std::int32_t>(v.integer)), p};
    case NumberKind::Long: return Scanned{Access::MakeLong(v.integer), p};
    default: return Scanned{Access::MakeFloat(v.single), p};
    }
  }

  static JToken* Build(std::string_view text) {
    BuildScratch& s = tBuild;
    if (s.members.empty()) s.members.resize(256);
    Lexer lx(text);
    const char* p = text.data();
    const char* const end = p + text.size();
    Member* base = s.members.data();
    Member* top = base;
    Member* limit = base + s.members.size();
    OpenContainer* const open = s.open;
    int depth = 0;
    bool inObject = false;
    std::uint32_t key = 0; // the pending member's key inside an object
    JToken* node;
    int t;
    try {
      {
        const Lexed l = SlowNext(lx, p);
        t = l.token;
        p = l.p;
      }
      if (t == kEnd) return nullptr;
      if (t != '[' && t != '{') throw JsonException::InvalidToken(t);

    open: // t is '[' or '{', just read
      if (depth >= MaxDepth) FailDepth();
      inObject = t == '{';
      open[depth++] = OpenContainer{static_cast<std::uint32_t>(top - base), key, inObject};
      p = SkipSpace(p, end);
      if (inObject) {
        if (p != end && *p == '"') {
          ++p;
          goto name;
        }
        if (p != end && *p == '}') {
          ++p;
          goto close;
        }
        {
          const Lexed l = SlowNext(lx, p);
          t = l.token;
          p = l.p;
        }
        if (t == kEnd) FailUnfinished();
        if (t == '}') goto close;
        goto lexedName;
      }
      if (p != end && *p == ']') {
        ++p;
        goto close;
      }
      if (p != end && *p == '/') {
        // A comment may hide the closing bracket: only the lexer's token tells.
        const Lexed l = SlowNext(lx, p);
        t = l.token;
        p = l.p;
        if (t == ']') goto close;
        goto lexedToken;
      }
      goto value;

    member: // inside an object after ',': a name is due
      p = SkipSpace(p, end);
      if (p != end && *p == '"') [[likely]] {
        ++p;
        goto name;
      }
      {
        const Lexed l = SlowNext(lx, p);
        t = l.token;
        p = l.p;
      }
      if (t == kEnd) FailUnfinished();
    lexedName:
      if (t != '"') throw JsonException::InvalidToken(t);
      {
        const Body b = LexedBody(lx, end);
        key = s.keys.Intern(b.text.data(), b.text.size(), b.limit);
        p = b.p;
      }
      goto colon;
    name : { // p after the opening quote
      const char* stop;
      if (ScanPlainString(p, end, stop)) [[likely]] {
        key = s.keys.Intern(p, static_cast<std::size_t>(stop - p), end);
        p = stop + 1;
      } else {
        const Body b = QuotedBody(lx, p, end);
        key = s.keys.Intern(b.text.data(), b.text.size(), b.limit);
        p = b.p;
      }
    }
    colon:
      p = SkipSpace(p, end);
      if (p != end && *p == ':') [[likely]] {
        ++p;
      } else {
        const Lexed l = SlowNext(lx, p);
        if (l.token == kEnd) FailUnfinished();
        if (l.token != ':') throw JsonException::InvalidToken(l.token);
        p = l.p;
      }

    value: // a value is due
      if (top == limit) [[unlikely]] {
        top = GrowMembers(s, top);
        base = s.members.data();
        limit = base + s.members.size();
      }
    valueAt:
      if (p == end) goto lexedValue;
      switch (*p) {
      case ' ':
      case '\t':
      case '\n':
      case '\v':
      case '\f':
      case '\r': p = SkipSpace(p, end); goto valueAt;
      case '"': {
        ++p;
        const char* stop;
        if (ScanPlainString(p, end, stop)) [[likely]] {
          node = Access::MakeString(std::string_view(p, static_cast<std::size_t>(stop - p)));
          p = stop + 1;
        } else {
          const Body b = QuotedBody(lx, p, end);
          node = Access::MakeString(b.text);
          p = b.p;
        }
        break;
      }
      case '[':
      case '{': t = *p++; goto open;
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9': {
        const Scanned n = NumberAt(p, end);
        if (!n.node) goto lexedValue;
        node = n.node;
        p = n.p;
        break;
      }
      case 't':
        if (end - p >= 4 && std::memcmp(p, "true", 4) == 0) {
          p += 4;
          node = Access::MakeBool(true);
          break;
        }
        goto lexedValue;
      case 'f':
        if (end - p >= 5 && std::memcmp(p, "false", 5) == 0) {
          p += 5;
          node = Access::MakeBool(false);
          break;
        }
        goto lexedValue;
      case 'n':
        if (end - p >= 4 && std::memcmp(p, "null", 4) == 0) {
          p += 4;
          node = Access::MakeNull();
          break;
        }
        goto lexedValue;
      default: goto lexedValue;
      }
      *top++ = Member{node, key};
      goto after;

    lexedValue : {
      const Lexed l = SlowNext(lx, p);
      t = l.token;
      p = l.p;
    }
    lexedToken:
      switch (t) {
      case kEnd: FailUnfinished();
      case '"': {
        const Body b = LexedBody(lx, end);
        node = Access::MakeString(b.text);
        p = b.p;
        break;
      }
      case '[':
      case '{': goto open;
      case kNumber: node = LexedNumber(lx); break;
      case kTrue: node = Access::MakeBool(true); break;
      case kFalse: node = Access::MakeBool(false); break;
      case kNull: node = Access::MakeNull(); break;
      default: throw JsonException::InvalidToken(t);
      }
      *top++ = Member{node, key};

    after: // after a member or element
      if (p != end) [[likely]] {
        char c = *p;
        if (IsSpace(c)) {
          p = SkipSpace(p, end);
          c = p != end ? *p : '\0';
        }
        if (c == ',') {
          ++p;
          if (inObject) goto member;
          goto value;
        }
        if (c == (inObject ? '}' : ']')) {
          ++p;
          goto close;
        }
      }
      {
        const Lexed l = SlowNext(lx, p);
        t = l.token;
        p = l.p;
      }
      if (t == kEnd) FailUnfinished();
      if (t == ',') {
        if (inObject) goto member;
        goto value;
      }
      if (t == (inObject ? '}' : ']')) goto close;
      throw JsonException::InvalidToken(t);

    close : {
      const OpenContainer done = open[--depth];
      const Member* first = base + done.start;
      const auto count = static_cast<std::uint32_t>(top - first);
      node = done.isObject ? MakeObject(s, first, count) : MakeArray(first, count);
      top = base + done.start; // the members belong to the container now
      if (depth == 0) {
        Finish(s);
        try {
          lx.p_ = p;
          lx.mode_ = Lexer::Mode::Normal;
          lx.NextFast(); // the one token beyond the value: only its lexical errors count
        } catch (...) {
          JTokenPtr(Adopt{}, node);
          throw;
        }
        return node;
      }
      key = done.key;
      inObject = open[depth - 1].isObject;
      *top++ = Member{node, key};
      goto after;
    }
    } catch (...) {
      for (Member* m = base; m != top; ++m) JTokenPtr(Adopt{}, m->value);
      Finish(s);
      throw;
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
