#pragma once
// Engine::Variant: one dynamically typed value, used to read and write reflected members and to
// pass arguments to methods called by name. Copies are cheap for lists, maps and structs: their
// contents are shared and never changed in place.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/reflection/fwd.h"
#include "platform/scene/fwd.h"
#include "platform/scene/ref.h"

namespace Engine {

namespace Reflection {
template <class T> const TypeInfo& TypeOf();
} // namespace Reflection

using VariantList = std::vector<Variant>;
// Text-keyed members in insertion order (a JSON object, or the fields of a struct by name).
using VariantMap = std::vector<std::pair<std::string, Variant>>;

// A resource named by its path; Object holds the loaded resource once there is one.
struct AssetValue {
  std::string Path;
  std::shared_ptr<void> Object;
  const Reflection::TypeInfo* Type = nullptr; // the type Object points to
  bool operator==(const AssetValue& o) const { return Path == o.Path && Object == o.Object; }
};

// A value of a registered struct type, shared read-only.
struct StructValue {
  std::shared_ptr<const void> Data;
  const Reflection::TypeInfo* Type = nullptr;
  bool operator==(const StructValue&) const = default;
};

class Variant {
public:
  enum class Kind : std::uint8_t {
    Null,
    Bool,
    Int,  // std::int64_t
    UInt, // std::uint64_t, only for values above the int64 range
    Float,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Object,    // Ref<SceneObject>
    Component, // Ref<Component>
    Asset,
    List,
    Map,
    Struct,
  };

  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(bool v) : value_(v) {}
  template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) Variant(I v) {
    if constexpr (std::is_signed_v<I>) {
      value_ = static_cast<std::int64_t>(v);
    } else if (static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(INT64_MAX)) {
      value_ = static_cast<std::int64_t>(v);
    } else {
      value_ = static_cast<std::uint64_t>(v);
    }
  }
  Variant(float v) : value_(static_cast<double>(v)) {}
  Variant(double v) : value_(v) {}
  Variant(const char* v) : value_(std::string(v ? v : "")) {}
  Variant(std::string v) : value_(std::move(v)) {}
  Variant(std::string_view v) : value_(std::string(v)) {}
  Variant(Vector2 v) : value_(v) {}
  Variant(Vector3 v) : value_(v) {}
  Variant(Vector4 v) : value_(v) {}
  Variant(Quaternion v) : value_(v) {}
  Variant(Color v) : value_(v) {}
  Variant(Ref<SceneObject> v) : value_(std::move(v)) {}
  Variant(Ref<Component> v) : value_(std::move(v)) {}
  template <class T>
  requires(std::is_base_of_v<Component, T> && !std::is_same_v<T, Component>) Variant(const Ref<T>& v)
      : Variant(Ref<Component>(v.Get())) {}
  Variant(AssetValue v) : value_(std::move(v)) {}
  Variant(VariantList v) : value_(std::make_shared<const VariantList>(std::move(v))) {}
  Variant(VariantMap v) : value_(std::make_shared<const VariantMap>(std::move(v))) {}
  Variant(StructValue v) : value_(std::move(v)) {}

  // Any reflected C++ value (a registered struct, a vector, an enum...), read through its type.
  template <class T> static Variant From(const T& value);

  Kind GetKind() const { return static_cast<Kind>(value_.index()); }
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsNumber() const {
    return GetKind() == Kind::Int || GetKind() == Kind::UInt || GetKind() == Kind::Float;
  }

  // Direct access to the stored alternative; nullptr when the variant holds another kind.
  const bool* GetBool() const { return std::get_if<bool>(&value_); }
  const std::int64_t* GetInt() const { return std::get_if<std::int64_t>(&value_); }
  const std::uint64_t* GetUInt() const { return std::get_if<std::uint64_t>(&value_); }
  const double* GetFloat() const { return std::get_if<double>(&value_); }
  const std::string* GetString() const { return std::get_if<std::string>(&value_); }
  const Vector2* GetVector2() const { return std::get_if<Vector2>(&value_); }
  const Vector3* GetVector3() const { return std::get_if<Vector3>(&value_); }
  const Vector4* GetVector4() const { return std::get_if<Vector4>(&value_); }
  const Quaternion* GetQuaternion() const { return std::get_if<Quaternion>(&value_); }
  const Color* GetColor() const { return std::get_if<Color>(&value_); }
  const Ref<SceneObject>* GetObject() const { return std::get_if<Ref<SceneObject>>(&value_); }
  const Ref<Component>* GetComponent() const { return std::get_if<Ref<Component>>(&value_); }
  const AssetValue* GetAsset() const { return std::get_if<AssetValue>(&value_); }
  const VariantList* GetList() const;
  const VariantMap* GetMap() const;
  const StructValue* GetStruct() const { return std::get_if<StructValue>(&value_); }
  // A member of a map by name; nullptr when absent or not a map.
  const Variant* Find(std::string_view key) const;

  // Converts to any reflected C++ type with the field-write rules; nullopt when it does not
  // convert (error, when given, says why).
  template <class T> std::optional<T> As(std::string* error = nullptr) const;

  // The name of the held value's type: "null", "bool", "int64", "double", "string", "Vector3",
  // "SceneObject", the component's or struct's registered type name, "list", "map", "asset".
  std::string TypeName() const;
  // A short text for messages ("3", "\"abc\"", "(1, 2, 3)", "[1, 2]").
  std::string ToString() const;

  friend bool operator==(const Variant& a, const Variant& b);

private:
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Vector2, Vector3,
               Vector4, Quaternion, Color, Ref<SceneObject>, Ref<Component>, AssetValue,
               std::shared_ptr<const VariantList>, std::shared_ptr<const VariantMap>, StructValue>
      value_;
};

std::string_view VariantKindName(Variant::Kind kind);

} // namespace Engine
