#pragma once
// Internal access to node storage for the builder, the printers and the container code.

#include "library/json/json_node.h"

#include <cstring>
#include <new>

namespace VelPlugin::Data::Json::Detail {

struct Access {
  static Kind KindOf(const JToken& t) noexcept { return t.kind_; }
  static JStr* NameOf(const JToken& t) noexcept { return t.name_; }
  // Names the node by a shared key.
  static void Name(JToken& t, JStr* key) noexcept {
    if (t.name_ == key) return;
    JStr::AddRef(key);
    JStr::Release(t.name_);
    t.name_ = key;
  }

  static const JObject::Slot* Slots(const JObject& o) noexcept { return o.slots_; }
  static std::uint32_t Size(const JObject& o) noexcept { return o.size_; }
  static const JTokenPtr* Items(const JArray& a) noexcept { return a.items_; }
  static std::uint32_t Size(const JArray& a) noexcept { return a.size_; }

  static std::int32_t IntOf(const JToken& t) noexcept { return static_cast<const JInt&>(t).value_; }
  static std::int64_t LongOf(const JToken& t) noexcept { return static_cast<const JLong&>(t).value_; }
  static float FloatOf(const JToken& t) noexcept { return static_cast<const JFloat&>(t).value_; }
  static double DoubleOf(const JToken& t) noexcept { return static_cast<const JDouble&>(t).value_; }
  static bool BoolOf(const JToken& t) noexcept { return t.flags_ != 0; }
  static std::string_view TextOf(const JToken& t) noexcept { return static_cast<const JString&>(t).Text(); }
  static bool NullText(const JToken& t) noexcept { return t.flags_ != 0; }

  // Raw nodes with one reference.
  static JToken* NewString(std::string_view text, bool nullText);
  static JToken* NewInt(std::int32_t v);
  static JToken* NewLong(std::int64_t v);
  static JToken* NewFloat(float v);
  static JToken* NewDouble(double v);
  static JToken* NewBool(bool v);
  static JToken* NewNull();
  static JToken* NewNone();
  // Containers that take over the references in values (and keys).
  static JToken* NewArray(JToken* const* values, std::uint32_t count);
  static JToken* NewObject(JStr* const* keys, JToken* const* values, std::uint32_t count);

  // Inline makers for the document builder's hot path (same nodes as the New... forms).
  static JToken* MakeInt(std::int32_t v) { return new (Allocate(sizeof(JInt))) JInt(v); }
  static JToken* MakeLong(std::int64_t v) { return new (Allocate(sizeof(JLong))) JLong(v); }
  static JToken* MakeFloat(float v) { return new (Allocate(sizeof(JFloat))) JFloat(v); }
  static JToken* MakeDouble(double v) { return new (Allocate(sizeof(JDouble))) JDouble(v); }
  static JToken* MakeBool(bool v) { return new (Allocate(sizeof(JBool))) JBool(v); }
  static JToken* MakeNull() { return new (Allocate(sizeof(JNull))) JNull(); }
  static JToken* MakeString(std::string_view text) {
    void* mem = Allocate(sizeof(JString) + text.size());
    auto* s = new (mem) JString();
    s->size_ = static_cast<std::uint32_t>(text.size());
    if (!text.empty()) std::memcpy(s->Data(), text.data(), text.size());
    return s;
  }
  // Containers whose storage the builder fills in: an array of count elements (to be constructed
  // in place), an object with room for count members and none yet.
  // Up to 255 items or slots stay in the container's own block when it stays small: one block to
  // make and free instead of two. flags_ (unused by containers) records that room.
  static JArray* RawArray(std::uint32_t count) {
    if (count && count <= 255 && sizeof(JArray) + count * sizeof(JTokenPtr) <= kPoolMaxSmall) [[likely]] {
      JArray* a = new (Allocate(sizeof(JArray) + count * sizeof(JTokenPtr))) JArray();
      a->flags_ = static_cast<std::uint8_t>(count);
      a->items_ = reinterpret_cast<JTokenPtr*>(a + 1);
      a->size_ = a->capacity_ = count;
      return a;
    }
    return RawArrayApart(count);
  }
  static JTokenPtr* RawItems(JArray& a) noexcept { return a.items_; }
  static JObject* RawObject(std::uint32_t room) {
    if (room && room <= 255 && sizeof(JObject) + room * sizeof(JObject::Slot) <= kPoolMaxSmall) [[likely]] {
      JObject* o = new (Allocate(sizeof(JObject) + room * sizeof(JObject::Slot))) JObject();
      o->flags_ = static_cast<std::uint8_t>(room);
      o->slots_ = reinterpret_cast<JObject::Slot*>(o + 1);
      o->capacity_ = room;
      return o;
    }
    return RawObjectApart(room);
  }
  // The same with the items or slots in a block of their own.
  static JArray* RawArrayApart(std::uint32_t count);
  static JObject* RawObjectApart(std::uint32_t room);
  static JObject::Slot* RawSlots(JObject& o) noexcept { return o.slots_; }
  static void SetRawSize(JObject& o, std::uint32_t n) noexcept { o.size_ = n; }
  // Names a node that has no name yet, taking one more reference on key.
  static void NameFresh(JToken& t, JStr* key) noexcept {
    ++key->refs;
    t.name_ = key;
  }

  // Stores under an existing key text without making a new key when it is new.
  static void SetMember(JObject& o, JStr* key, JTokenPtr node);
  static std::uint32_t Find(const JObject& o, std::string_view key) noexcept { return o.Find(key); }
};

[[noreturn]] void FailDepth();

// Deep copy; depth is the nesting level of t when it is a container.
JTokenPtr CopyNode(const JToken& t, int depth);

} // namespace VelPlugin::Data::Json::Detail
