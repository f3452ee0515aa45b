/*
 * Inspects, prints and compares the dynamically typed values that Variant holds. Everything
 * branches on GetKind(), which is the index of the stored alternative, so the order of Kind must
 * match the order of alternatives in value_. Once a case is chosen, the matching getter can be
 * dereferenced without a null check. ToString and equality recurse through lists and maps, and
 * ToString takes component and struct names from TypeName.
 */
#include "platform/reflection/variant.h"

#include "platform/core/culture.h"
#include "platform/reflection/registry.h"
#include "platform/reflection/type.h"
#include "platform/scene/scene_object.h"

namespace Engine {

std::string_view VariantKindName(Variant::Kind kind) {
  switch (kind) {
  case Variant::Kind::Null: return "null";
  case Variant::Kind::Bool: return "bool";
  case Variant::Kind::Int: return "int64";
  case Variant::Kind::UInt: return "uint64";
  case Variant::Kind::Float: return "double";
  case Variant::Kind::String: return "string";
  case Variant::Kind::Vector2: return "Vector2";
  case Variant::Kind::Vector3: return "Vector3";
  case Variant::Kind::Vector4: return "Vector4";
  case Variant::Kind::Quaternion: return "Quaternion";
  case Variant::Kind::Color: return "Color";
  case Variant::Kind::Object: return "SceneObject";
  case Variant::Kind::Component: return "Component";
  case Variant::Kind::Asset: return "asset";
  case Variant::Kind::List: return "list";
  case Variant::Kind::Map: return "map";
  case Variant::Kind::Struct: return "struct";
  }
  // Reached only by a value outside the enumerators, such as 255, which GetKind() yields when
  // value_ is valueless (npos cut to eight bits).
  return "?";
}

// Unwraps the shared pointer, so callers get a borrowed list that lives only as long as some
// Variant still shares it.
const VariantList* Variant::GetList() const {
  auto* p = std::get_if<std::shared_ptr<const VariantList>>(&value_);
  return p ? p->get() : nullptr;
}

const VariantMap* Variant::GetMap() const {
  auto* p = std::get_if<std::shared_ptr<const VariantMap>>(&value_);
  return p ? p->get() : nullptr;
}

// Scans linearly in insertion order, so with duplicate keys the first one wins. The result points
// into the shared map and must not outlive it.
const Variant* Variant::Find(std::string_view key) const {
  const VariantMap* map = GetMap();
  if (!map) return nullptr;
  for (const auto& [name, value] : *map) {
    if (name == key) return &value;
  }
  return nullptr;
}

std::string Variant::TypeName() const {
  switch (GetKind()) {
  case Kind::Component:
    // An empty reference or a component without type information falls back to the plain
    // "Component".
    if (Component* c = GetComponent()->Get()) {
      if (const Reflection::TypeInfo* t = Reflection::TypeOfComponent(*c)) return t->Name();
    }
    return "Component";
  case Kind::Struct:
    if (GetStruct()->Type) return GetStruct()->Type->Name();
    return "struct";
  case Kind::Asset:
    if (GetAsset()->Type) return "asset<" + GetAsset()->Type->Name() + ">";
    return "asset";
  default: return std::string(VariantKindName(GetKind()));
  }
}

namespace {

void AppendFloats(std::string& out, std::initializer_list<float> values) {
  out += '(';
  bool first = true;
  for (float v : values) {
    if (!first) out += ", ";
    first = false;
    // The invariant culture keeps the decimal separator a point, so it cannot be confused with the
    // commas between values.
    out += FormatGeneral(v, CultureInfo::Invariant());
  }
  out += ')';
}

} // namespace

std::string Variant::ToString() const {
  std::string out;
  switch (GetKind()) {
  case Kind::Null: return "null";
  case Kind::Bool: return *GetBool() ? "true" : "false";
  case Kind::Int: return std::to_string(*GetInt());
  case Kind::UInt: return std::to_string(*GetUInt());
  case Kind::Float: return FormatGeneral(*GetFloat(), CultureInfo::Invariant());
  case Kind::String: return "\"" + *GetString() + "\"";
  case Kind::Vector2: AppendFloats(out, {GetVector2()->x, GetVector2()->y}); return out;
  case Kind::Vector3: AppendFloats(out, {GetVector3()->x, GetVector3()->y, GetVector3()->z}); return out;
  case Kind::Vector4:
    AppendFloats(out, {GetVector4()->x, GetVector4()->y, GetVector4()->z, GetVector4()->w});
    return out;
  case Kind::Quaternion:
    AppendFloats(out, {GetQuaternion()->x, GetQuaternion()->y, GetQuaternion()->z, GetQuaternion()->w});
    return out;
  case Kind::Color:
    AppendFloats(out, {GetColor()->r, GetColor()->g, GetColor()->b, GetColor()->a});
    return out;
  case Kind::Object:
    if (SceneObject* o = GetObject()->Get()) return "SceneObject \"" + o->Name() + "\"";
    return "SceneObject (none)";
  case Kind::Component:
    if (Component* c = GetComponent()->Get()) return TypeName() + " on \"" + c->GetObject().Name() + "\"";
    return "Component (none)";
  case Kind::Asset: return "asset \"" + GetAsset()->Path + "\"";
  case Kind::List: {
    out = "[";
    bool first = true;
    for (const Variant& v : *GetList()) {
      if (!first) out += ", ";
      first = false;
      // Elements format themselves, so nesting works to any depth: a list of 1 and "a" gives [1,
      // "a"], and an empty one gives [].
      out += v.ToString();
    }
    return out + "]";
  }
  case Kind::Map: {
    out = "{";
    bool first = true;
    for (const auto& [k, v] : *GetMap()) {
      if (!first) out += ", ";
      first = false;
      out += "\"" + k + "\": " + v.ToString();
    }
    return out + "}";
  }
  case Kind::Struct: return TypeName();
  }
  return out;
}

bool operator==(const Variant& a, const Variant& b) {
  // No numeric conversion takes place: Int 1 and Float 1.0 differ. Signed 5 and unsigned 5 are
  // equal, because the constructor stores both as Int.
  if (a.GetKind() != b.GetKind()) return false;
  switch (a.GetKind()) {
  // Dereferenced to compare contents; comparing value_ would only compare the shared pointers'
  // addresses.
  case Variant::Kind::List: return *a.GetList() == *b.GetList();
  // Maps are vectors of pairs, so order counts: {"a": 1, "b": 2} differs from {"b": 2, "a": 1}.
  case Variant::Kind::Map: return *a.GetMap() == *b.GetMap();
  case Variant::Kind::Struct:
    // Data is compared by address, so copies of one Variant are equal, but separately created
    // structs with identical fields are not.
    return a.GetStruct()->Type == b.GetStruct()->Type && a.GetStruct()->Data == b.GetStruct()->Data;
  default: return a.value_ == b.value_;
  }
}

} // namespace Engine
