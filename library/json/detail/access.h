#pragma once
// Internal access to node storage for the builder, the printers and the container code.

#include "library/json/json_node.h"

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

  // Stores under an existing key text without making a new key when it is new.
  static void SetMember(JObject& o, JStr* key, JTokenPtr node);
  static std::uint32_t Find(const JObject& o, std::string_view key) noexcept { return o.Find(key); }
};

[[noreturn]] void FailDepth();

// Deep copy; depth is the nesting level of t when it is a container.
JTokenPtr CopyNode(const JToken& t, int depth);

} // namespace VelPlugin::Data::Json::Detail
