/*
 * Finds the members of described types, reads and writes them as Variant values, and turns loose
 * Variant data into exact C++ values. A field write goes from FieldInfo::Set through
 * TypeInfo::Write to the function pointer stored for that type, which for scalars, math values and
 * references ends in a Detail::To... converter. Look-ups climb the base_ chain and can report the
 * declaring type, because an instance pointer must pass through Upcast to that type before the
 * member may use it. Failures travel as false plus an optional message.
 */
#include "platform/reflection/type.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>

#include "platform/core/log.h"
#include "platform/reflection/registry.h"
#include "platform/reflection/type_of.h"

namespace Engine::Reflection {

std::string_view TypeKindName(TypeKind kind) {
  switch (kind) {
  case TypeKind::Void: return "void";
  case TypeKind::Any: return "any";
  case TypeKind::Bool: return "bool";
  case TypeKind::Integer: return "integer";
  case TypeKind::Float: return "float";
  case TypeKind::String: return "string";
  case TypeKind::Enum: return "enum";
  case TypeKind::Vector2: return "Vector2";
  case TypeKind::Vector3: return "Vector3";
  case TypeKind::Vector4: return "Vector4";
  case TypeKind::Quaternion: return "Quaternion";
  case TypeKind::Color: return "Color";
  case TypeKind::Object: return "object";
  case TypeKind::TransformRef: return "transform";
  case TypeKind::ComponentRef: return "component reference";
  case TypeKind::Asset: return "asset";
  case TypeKind::List: return "list";
  case TypeKind::Map: return "map";
  case TypeKind::Optional: return "optional";
  case TypeKind::Struct: return "struct";
  case TypeKind::Component: return "component";
  }
  // Reached only for a number that matches no enumerator. The switch has no default label, so a
  // compiler can warn when a new TypeKind is added without a name.
  return "?";
}

namespace {

// Exact, case-sensitive comparison; the three HasTag methods share it.
bool Contains(const std::vector<std::string>& tags, std::string_view tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

} // namespace

bool FieldInfo::HasTag(std::string_view tag) const { return Contains(tags_, tag); }

Variant FieldInfo::Get(const void* owner) const { return type_->Read(Address(owner)); }

// The member's own type does the conversion, so range checks and error texts come from
// TypeInfo::Write, and the member is assigned only after the value has converted.
bool FieldInfo::Set(void* owner, const Variant& value, std::string* error) const {
  return type_->Write(Address(owner), value, error);
}

bool PropertyInfo::HasTag(std::string_view tag) const { return Contains(tags_, tag); }

// Getters and setters are the type's own code: what they throw stops here, logged.
Variant PropertyInfo::Get(const void* owner) const {
  // A write-only property reads as null, the same result as a getter that threw; CanRead() tells
  // the two apart.
  if (!getter_) return Variant();
  try {
    return getter_(owner);
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception(std::string_view("unknown exception in the getter of a property"));
  }
  return Variant();
}

bool PropertyInfo::Set(void* owner, const Variant& value, std::string* error) const {
  if (!setter_) return Detail::Fail(error, "property '" + name_ + "' is read-only");
  try {
    return setter_(owner, value, error);
  } catch (const std::exception& e) {
    Log::Exception(e);
    // The exception text goes to the caller as well as to the log, so ApplyMembers can put the
    // property name in front of it and pass it on.
    return Detail::Fail(error, "the setter of '" + name_ + "' threw: " + e.what());
  } catch (...) {
    Log::Exception(std::string_view("unknown exception in the setter of a property"));
    return Detail::Fail(error, "the setter of '" + name_ + "' threw");
  }
}

// Void has a description of its own, so return_ is set for void methods too and needs no null test
// here.
bool MethodInfo::ReturnsVoid() const { return return_->Kind() == TypeKind::Void; }

bool MethodInfo::HasTag(std::string_view tag) const { return Contains(tags_, tag); }

std::string MethodInfo::Signature() const {
  std::string s = return_->Name() + " " + name_ + "(";
  for (std::size_t i = 0; i < params_.size(); ++i) {
    if (i) s += ", ";
    s += params_[i]->Name();
  }
  return s + ")";
}

// The stored callable checks the argument count, converts the arguments and catches exceptions;
// TypeBuilder::CallWith holds that logic.
CallResult MethodInfo::Call(void* self, std::span<const Variant> args) const { return invoke_(self, args); }

const EnumEntry* TypeInfo::FindEnumerator(std::string_view name) const {
  for (const EnumEntry& e : enumerators_) {
    if (e.Name == name) return &e;
  }
  return nullptr;
}

// Returns the first match in declaration order. When two enumerators share a value, the one
// described first therefore supplies the name.
const EnumEntry* TypeInfo::FindEnumerator(std::int64_t value) const {
  for (const EnumEntry& e : enumerators_) {
    if (e.Value == value) return &e;
  }
  return nullptr;
}

// Comparing addresses is enough because each type has one description. A type counts as its own
// base here, so t.IsA(t) is true.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base_) {
    if (t == &other) return true;
  }
  return false;
}

// The nearest declaration wins: a field in a derived type hides one of the same name in its base.
// owner is left untouched when nothing is found, so test the returned pointer before using it.
const FieldInfo* TypeInfo::FindField(std::string_view name, const TypeInfo** owner) const {
  for (const TypeInfo* t = this; t; t = t->base_) {
    for (const FieldInfo& f : t->fields_) {
      if (f.Name() == name) {
        if (owner) *owner = t;
        return &f;
      }
    }
  }
  return nullptr;
}

const PropertyInfo* TypeInfo::FindProperty(std::string_view name, const TypeInfo** owner) const {
  for (const TypeInfo* t = this; t; t = t->base_) {
    for (const PropertyInfo& p : t->properties_) {
      if (p.Name() == name) {
        if (owner) *owner = t;
        return &p;
      }
    }
  }
  return nullptr;
}

// Unlike FindField this does not stop at the first hit, so a name declared in both a derived type
// and its base gives two entries. Owner is kept with each because Call needs self as an address of
// that declaring type.
std::vector<TypeInfo::MethodMatch> TypeInfo::FindMethods(std::string_view name) const {
  std::vector<MethodMatch> found;
  for (const TypeInfo* t = this; t; t = t->base_) {
    for (const MethodInfo& m : t->methods_) {
      if (m.Name() == name) found.push_back({&m, t});
    }
  }
  return found;
}

std::vector<TypeInfo::MethodMatch> TypeInfo::FindMethodsWithTag(std::string_view tag) const {
  std::vector<MethodMatch> found;
  for (const TypeInfo* t = this; t; t = t->base_) {
    for (const MethodInfo& m : t->methods_) {
      if (m.HasTag(tag)) found.push_back({&m, t});
    }
  }
  return found;
}

// Applies one toBase_ step per level, since a base part may lie at another address than the whole
// object. With C deriving from B and B from A, going from C to A runs C's step, then B's. A null p
// gives nullptr even when target is this type.
void* TypeInfo::Upcast(void* p, const TypeInfo& target) const {
  for (const TypeInfo* t = this; t && p; t = t->base_) {
    if (t == &target) return p;
    if (!t->toBase_) break;
    p = t->toBase_(p);
  }
  return nullptr;
}

// The description passes itself along because one read function pointer may need the details of
// its type, such as the element or key description of a container.
Variant TypeInfo::Read(const void* p) const { return read_ ? read_(*this, p) : Variant(); }

bool TypeInfo::Write(void* p, const Variant& value, std::string* error) const {
  if (!write_) {
    // Component descriptions get no write_, as assigning one component over another is not a
    // supported operation; the separate text points the caller to references instead.
    if (kind_ == TypeKind::Component)
      return Detail::Fail(error, "a component (" + name_ + ") is set through a reference, not by value");
    return Detail::Fail(error, "values of type " + name_ + " cannot be written");
  }
  return write_(*this, p, value, error);
}

// Yields nullptr both when no creator is stored and when the creator finds that the type has no
// default constructor.
std::shared_ptr<void> TypeInfo::Create() const { return create_ ? create_() : nullptr; }

Engine::Component* TypeInfo::AddTo(Engine::SceneObject& object) const {
  return addTo_ ? addTo_(object) : nullptr;
}

std::unique_ptr<Engine::Component> TypeInfo::NewComponent() const {
  return newComponent_ ? newComponent_() : nullptr;
}

// A null result also serves as a type test: ToComponent uses it to refuse a component of the wrong
// type.
void* TypeInfo::FromComponent(Engine::Component& component) const {
  return fromComponent_ ? fromComponent_(component) : nullptr;
}

namespace Detail {

// One lock covers the building of every description. It is recursive because filling one type
// calls TypeOf for its fields, elements and bases on the same thread, which locks again.
std::recursive_mutex& BuildMutex() {
  static std::recursive_mutex* mutex = new std::recursive_mutex(); // lives through static teardown
  return *mutex;
}

std::string DottedName(std::string_view cppName) {
  std::string out;
  out.reserve(cppName.size());
  for (std::size_t i = 0; i < cppName.size(); ++i) {
    // Only a pair of colons becomes a dot, and the extra step skips its second colon. A single
    // colon is copied as it is.
    if (cppName[i] == ':' && i + 1 < cppName.size() && cppName[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += cppName[i];
    }
  }
  return out;
}

std::string LastName(std::string_view dotted) {
  // Template arguments may hold dots of their own: cut only before the first '<'.
  std::size_t end = dotted.find('<');
  // For "Game.Box<Game.Item>" head is "Game.Box", the last dot is at index 4, and the result is
  // "Box<Game.Item>". Without '<', find gives npos and head is the whole name.
  std::string_view head = dotted.substr(0, end);
  std::size_t dot = head.rfind('.');
  return std::string(dot == std::string_view::npos ? dotted : dotted.substr(dot + 1));
}

// The result is false in all cases, so a converter can report and leave in one return statement.
// error may be null when the caller does not want the reason.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

namespace {

bool CannotConvert(const Variant& v, std::string_view target, std::string* error) {
  return Fail(error, "cannot convert " + v.TypeName() + " to " + std::string(target));
}

bool OutOfRange(const Variant& v, const TypeInfo& target, std::string* error) {
  return Fail(error, "value " + v.ToString() + " is out of range for " + target.Name());
}

// The integral value of a double, when it has one inside the int64 or uint64 range.
bool IntegralDouble(double d) { return std::isfinite(d) && std::trunc(d) == d; }

bool Number(const Variant& v, float& out, std::string* error) {
  double d = 0;
  if (const auto* i = v.GetInt()) {
    d = static_cast<double>(*i);
  } else if (const auto* u = v.GetUInt()) {
    d = static_cast<double>(*u);
  } else if (const auto* f = v.GetFloat()) {
    d = *f;
  } else {
    return CannotConvert(v, "float", error);
  }
  // Only finite values are tested: 1e39 is refused because float ends near 3.4e38, while an
  // infinity or NaN is passed through as such.
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
    return Fail(error, "value " + v.ToString() + " is out of range for float");
  out = static_cast<float>(d);
  return true;
}

// Reads n floats from a list of exactly n numbers or from a map with the given member names.
bool Floats(const Variant& v, float* out, std::size_t n, std::size_t required, const char* const* names,
            std::string_view target, std::string* error) {
  if (const VariantList* list = v.GetList()) {
    // A list may stop early only after the required components. Color asks for 3 of 4, so three
    // numbers are accepted and out[3] keeps the value the caller put there.
    if (list->size() < required || list->size() > n)
      return Fail(error, std::string(target) + " needs " + std::to_string(required) +
                             (required == n ? "" : " to " + std::to_string(n)) + " numbers, got " +
                             std::to_string(list->size()));
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (!Number((*list)[i], out[i], error)) return false;
    }
    return true;
  }
  if (const VariantMap* map = v.GetMap()) {
    for (const auto& member : *map) {
      const std::string& key = member.first;
      // Only the first n names count, so for Vector3 a member "w" is refused although kXyzw
      // contains it. Unknown keys are an error so that a misspelled member does not vanish
      // silently.
      if (std::find_if(names, names + n, [&key](const char* name) { return key == name; }) == names + n)
        return Fail(error, std::string(target) + " has no member '" + key + "'");
    }
    for (std::size_t i = 0; i < n; ++i) {
      const Variant* item = v.Find(names[i]);
      if (!item) {
        if (i < required) return Fail(error, std::string(target) + " needs member '" + names[i] + "'");
        continue;
      }
      if (!Number(*item, out[i], error)) return false;
    }
    return true;
  }
  return CannotConvert(v, target, error);
}

constexpr const char* kXyzw[] = {"x", "y", "z", "w"};
constexpr const char* kRgba[] = {"r", "g", "b", "a"};

} // namespace

bool ToInt64(const Variant& v, std::int64_t min, std::int64_t max, const TypeInfo& target, std::int64_t& out,
             std::string* error) {
  if (const auto* i = v.GetInt()) {
    if (*i < min || *i > max) return OutOfRange(v, target, error);
    out = *i;
    return true;
  }
  // Target ranges here lie within int64, and a number held in the unsigned form is reported as out
  // of range rather than converted.
  if (v.GetUInt()) return OutOfRange(v, target, error);
  if (const auto* f = v.GetFloat()) {
    if (!IntegralDouble(*f))
      return Fail(error, "value " + v.ToString() + " is not a whole number (" + target.Name() + ")");
    // Both bounds are powers of two that a double holds exactly. INT64_MAX is not: it would round
    // up to 2^63, so the upper test uses that number and excludes it. Casting a double outside
    // this range is undefined, hence the test before the cast.
    if (*f < -9223372036854775808.0 || *f >= 9223372036854775808.0) return OutOfRange(v, target, error);
    auto i = static_cast<std::int64_t>(*f);
    if (i < min || i > max) return OutOfRange(v, target, error);
    out = i;
    return true;
  }
  return CannotConvert(v, target.Name(), error);
}

bool ToUInt64(const Variant& v, std::uint64_t max, const TypeInfo& target, std::uint64_t& out,
              std::string* error) {
  if (const auto* i = v.GetInt()) {
    // The sign is tested before the cast, as -1 would otherwise turn into the largest uint64 and
    // could pass a 64-bit maximum.
    if (*i < 0 || static_cast<std::uint64_t>(*i) > max) return OutOfRange(v, target, error);
    out = static_cast<std::uint64_t>(*i);
    return true;
  }
  if (const auto* u = v.GetUInt()) {
    if (*u > max) return OutOfRange(v, target, error);
    out = *u;
    return true;
  }
  if (const auto* f = v.GetFloat()) {
    if (!IntegralDouble(*f))
      return Fail(error, "value " + v.ToString() + " is not a whole number (" + target.Name() + ")");
    // The limit is 2^64, excluded for the same reason as in ToInt64: UINT64_MAX has no exact
    // double.
    if (*f < 0 || *f >= 18446744073709551616.0) return OutOfRange(v, target, error);
    auto u = static_cast<std::uint64_t>(*f);
    if (u > max) return OutOfRange(v, target, error);
    out = u;
    return true;
  }
  return CannotConvert(v, target.Name(), error);
}

bool ToDouble(const Variant& v, bool single, const TypeInfo& target, double& out, std::string* error) {
  double d = 0;
  if (const auto* i = v.GetInt()) {
    d = static_cast<double>(*i);
  } else if (const auto* u = v.GetUInt()) {
    d = static_cast<double>(*u);
  } else if (const auto* f = v.GetFloat()) {
    d = *f;
  } else {
    return CannotConvert(v, target.Name(), error);
  }
  // Guards the cast to float that the writer does afterwards. Only magnitude is checked; a value
  // with more digits than a float can hold is rounded without an error.
  if (single && std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
    return OutOfRange(v, target, error);
  out = d;
  return true;
}

bool ToBool(const Variant& v, bool& out, std::string* error) {
  if (const bool* b = v.GetBool()) {
    out = *b;
    return true;
  }
  return CannotConvert(v, "bool", error);
}

bool ToText(const Variant& v, std::string& out, std::string* error) {
  if (const std::string* s = v.GetString()) {
    out = *s;
    return true;
  }
  return CannotConvert(v, "string", error);
}

// Text must name an enumerator. A number only has to fit the underlying integer type, so values
// without a name, such as combined flags, are accepted.
bool ToEnum(const Variant& v, const TypeInfo& target, std::int64_t& out, std::string* error) {
  if (const std::string* s = v.GetString()) {
    if (const EnumEntry* e = target.FindEnumerator(*s)) {
      out = e->Value;
      return true;
    }
    return Fail(error, "'" + *s + "' is not a value of " + target.Name());
  }
  const TypeInfo& u = *target.Underlying();
  const unsigned bits = static_cast<unsigned>(u.Size() * 8);
  if (u.IsSigned()) {
    // For 8 bits this gives 127, and -max - 1 gives -128. The 64-bit case is separate because the
    // shift would reach the sign bit.
    const std::int64_t max = bits >= 64 ? INT64_MAX : (std::int64_t(1) << (bits - 1)) - 1;
    return ToInt64(v, -max - 1, max, target, out, error);
  }
  const std::uint64_t max = bits >= 64 ? UINT64_MAX : (std::uint64_t(1) << bits) - 1;
  std::uint64_t value = 0;
  if (!ToUInt64(v, max, target, value, error)) return false;
  // Large unsigned values wrap to negative here. The enum writer casts back through the underlying
  // type, which restores them, and the enumerator table stores its values the same way.
  out = static_cast<std::int64_t>(value);
  return true;
}

namespace {

// A math value held as itself, or built from its components as numbers (a list, or an object by
// member name); components a short list leaves out keep their start values.
template <class T, std::size_t N>
bool ToFloats(const Variant& v, const T* held, T& out, std::array<float, N> f, std::size_t required,
              const char* const* names, std::string_view target, std::string* error) {
  if (held) {
    out = *held;
    return true;
  }
  // f is this function's own copy, so a failure halfway through the components leaves out
  // unchanged.
  if (!Floats(v, f.data(), N, required, names, target, error)) return false;
  out = std::apply([](auto... c) { return T(c...); }, f);
  return true;
}

} // namespace

bool ToVector2(const Variant& v, Vector2& out, std::string* error) {
  return ToFloats<Vector2, 2>(v, v.GetVector2(), out, {}, 2, kXyzw, "Vector2", error);
}

bool ToVector3(const Variant& v, Vector3& out, std::string* error) {
  return ToFloats<Vector3, 3>(v, v.GetVector3(), out, {}, 3, kXyzw, "Vector3", error);
}

bool ToVector4(const Variant& v, Vector4& out, std::string* error) {
  return ToFloats<Vector4, 4>(v, v.GetVector4(), out, {}, 4, kXyzw, "Vector4", error);
}

bool ToQuaternion(const Variant& v, Quaternion& out, std::string* error) {
  return ToFloats<Quaternion, 4>(v, v.GetQuaternion(), out, {}, 4, kXyzw, "Quaternion", error);
}

bool ToColor(const Variant& v, Color& out, std::string* error) {
  // Alpha 1 when left out.
  return ToFloats<Color, 4>(v, v.GetColor(), out, {0, 0, 0, 1}, 3, kRgba, "Color", error);
}

bool ToObjectRef(const Variant& v, Ref<SceneObject>& out, std::string* error) {
  if (v.IsNull()) {
    out = Ref<SceneObject>();
    return true;
  }
  if (const Ref<SceneObject>* r = v.GetObject()) {
    out = *r;
    return true;
  }
  return CannotConvert(v, "SceneObject", error);
}

bool ToComponent(const Variant& v, const TypeInfo& target, Component*& out, std::string* error) {
  out = nullptr;
  if (v.IsNull()) return true;
  const Ref<Component>* r = v.GetComponent();
  if (!r) return CannotConvert(v, target.Name(), error);
  Component* c = r->Get();
  // Success with out still null: the reference is then written as empty instead of failing the
  // whole load.
  if (!c) return true; // a destroyed component reads as none
  if (!target.FromComponent(*c)) return CannotConvert(v, target.Name(), error);
  out = c;
  return true;
}

bool ToAsset(const Variant& v, const TypeInfo& assetType, std::shared_ptr<void>& out, std::string* error) {
  out.reset();
  if (v.IsNull()) return true;
  const AssetValue* a = v.GetAsset();
  if (!a) return CannotConvert(v, "asset<" + assetType.Name() + ">", error);
  AssetValue loaded;
  // An object already in hand is used without consulting the path; a path alone is resolved, and
  // an empty path means no asset.
  if (a->Object) {
    loaded = *a;
  } else if (a->Path.empty()) {
    return true;
  } else {
    loaded = ResolveAsset(a->Path, assetType);
    if (!loaded.Object)
      return Fail(error, "asset \"" + a->Path + "\" (" + assetType.Name() + ") was not found");
  }
  void* part = loaded.Type ? loaded.Type->Upcast(loaded.Object.get(), assetType) : nullptr;
  if (!part) return CannotConvert(v, "asset<" + assetType.Name() + ">", error);
  // Shares ownership with the loaded object but points at its assetType part, so the asset stays
  // alive even when that part is a base at another address.
  out = std::shared_ptr<void>(loaded.Object, part);
  return true;
}

// Members applied before a failure stay applied, so callers that need all or nothing pass a copy,
// as the struct writer does. Fields are searched through all bases before any property, so a base
// field wins over a derived property of the same name.
bool ApplyMembers(const VariantMap& members, const TypeInfo& target, void* instance, std::string* error) {
  for (const auto& [name, value] : members) {
    const TypeInfo* owner = nullptr;
    std::string why;
    if (const FieldInfo* f = target.FindField(name, &owner)) {
      if (!f->Set(target.Upcast(instance, *owner), value, &why))
        return Fail(error, "field '" + name + "': " + why);
    } else if (const PropertyInfo* p = target.FindProperty(name, &owner)) {
      if (!p->Set(target.Upcast(instance, *owner), value, &why))
        return Fail(error, "property '" + name + "': " + why);
    } else {
      return Fail(error, target.Name() + " has no field or property '" + name + "'");
    }
  }
  return true;
}

bool KeyFromText(const std::string& text, const TypeInfo& keyType, Variant& out, std::string* error) {
  if (keyType.Kind() == TypeKind::String) {
    out = Variant(text);
    return true;
  }
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (keyType.IsSigned() || keyType.Kind() == TypeKind::Enum) {
    std::int64_t i = 0;
    // The whole text must be a number: "12a" stops before end and is refused. Width is not checked
    // here; "300" for an int8 key parses and then fails in the key type's Write.
    auto [ptr, ec] = std::from_chars(begin, end, i);
    if (ec == std::errc() && ptr == end && !text.empty()) {
      out = Variant(i);
      return true;
    }
  } else {
    std::uint64_t u = 0;
    auto [ptr, ec] = std::from_chars(begin, end, u);
    if (ec == std::errc() && ptr == end && !text.empty()) {
      out = Variant(u);
      return true;
    }
  }
  // Text that is not a number may be an enumerator name; it is passed on as text and ToEnum looks
  // it up.
  if (keyType.Kind() == TypeKind::Enum) {
    out = Variant(text);
    return true;
  }
  return Fail(error, "key '" + text + "' is not a " + keyType.Name());
}

// The reverse of KeyFromText, used when a map is read. Enum keys become their names where one
// exists, other numbers become decimal text, and text keys fall through unchanged.
Variant KeyToVariant(const Variant& key, const TypeInfo& keyType) {
  if (keyType.Kind() == TypeKind::Enum) {
    if (const auto* i = key.GetInt()) {
      if (const EnumEntry* e = keyType.FindEnumerator(*i)) return Variant(e->Name);
    }
  }
  if (const auto* i = key.GetInt()) return Variant(std::to_string(*i));
  if (const auto* u = key.GetUInt()) return Variant(std::to_string(*u));
  return key;
}

} // namespace Detail

} // namespace Engine::Reflection
