#pragma once
// Run-time descriptions of reflected types: kind, base, fields, properties and methods.
// Descriptions are built once per type (see type_of.h) and live for the whole run; pointers
// to them stay valid and may be compared for identity.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/reflection/fwd.h"
#include "platform/reflection/variant.h"
#include "platform/scene/fwd.h"

namespace Engine::Reflection {

enum class TypeKind : std::uint8_t {
  Void,
  Any, // Engine::Variant itself: takes every value unchanged
  Bool,
  Integer, // Size() bytes, IsSigned()
  Float,   // Size() 4 or 8
  String,
  Enum, // Underlying() is the integer type; Enumerators() names the values
  Vector2,
  Vector3,
  Vector4,
  Quaternion,
  Color,
  Object,       // Ref<SceneObject>
  TransformRef, // Ref<Transform> (held in a variant as its object's Ref<SceneObject>)
  ComponentRef, // Ref<T> with Element() the component type T
  Asset,        // std::shared_ptr<T>, a resource loaded by path; Element() is T
  List,         // std::vector<T> or std::array<T, N>; Element() is T
  Map,          // std::map<K, V>; Key() is K, Element() is V
  Optional,     // std::optional<T>; Element() is T
  Struct,       // a registered value type with fields
  Component,    // a registered component type; reached only through references
};

std::string_view TypeKindName(TypeKind kind);

struct EnumEntry {
  std::string Name;
  std::int64_t Value = 0;
};

// A data member reached through its owner's address.
class FieldInfo {
public:
  const std::string& Name() const { return name_; }
  const TypeInfo& Type() const { return *type_; }
  // Whether the member is part of the public interface (members listed as protected or
  // private in the description are still reachable, e.g. for scene data).
  bool IsPublic() const { return public_; }
  const std::vector<std::string>& Tags() const { return tags_; }
  bool HasTag(std::string_view tag) const;

  // owner points to an instance of the type that declared the field.
  void* Address(void* owner) const { return address_(owner); }
  const void* Address(const void* owner) const { return address_(const_cast<void*>(owner)); }
  Variant Get(const void* owner) const;
  // Converts and writes; on failure the member is unchanged and error (when given) says why.
  bool Set(void* owner, const Variant& value, std::string* error = nullptr) const;

private:
  template <class T> friend class TypeBuilder;
  friend class TypeInfo;
  std::string name_;
  const TypeInfo* type_ = nullptr;
  bool public_ = true;
  std::vector<std::string> tags_;
  std::function<void*(void*)> address_;
};

// A getter/setter pair; either side may be missing.
class PropertyInfo {
public:
  const std::string& Name() const { return name_; }
  const TypeInfo& Type() const { return *type_; }
  bool CanRead() const { return static_cast<bool>(getter_); }
  bool CanWrite() const { return static_cast<bool>(setter_); }
  const std::vector<std::string>& Tags() const { return tags_; }
  bool HasTag(std::string_view tag) const;

  // A property that cannot be read, or whose getter throws (logged), gives null.
  Variant Get(const void* owner) const;
  // False for a read-only property, a value that does not convert, or a setter that throws (logged).
  bool Set(void* owner, const Variant& value, std::string* error = nullptr) const;

private:
  template <class T> friend class TypeBuilder;
  std::string name_;
  const TypeInfo* type_ = nullptr;
  std::vector<std::string> tags_;
  std::function<Variant(const void*)> getter_;
  std::function<bool(void*, const Variant&, std::string*)> setter_;
};

struct CallResult {
  bool Ok = false;
  bool Ran = false; // the method body was entered (a failure after that is its own exception)
  Variant Value;    // the return value (null for void methods)
  std::string Error;
  explicit operator bool() const { return Ok; }
};

// A callable member. Arguments are converted to the parameter types with the same rules as
// field writes; a wrong count or a value that does not convert fails without calling.
class MethodInfo {
public:
  const std::string& Name() const { return name_; }
  const TypeInfo& ReturnType() const { return *return_; }
  bool ReturnsVoid() const;
  std::span<const TypeInfo* const> Parameters() const { return params_; }
  const std::vector<std::string>& Tags() const { return tags_; }
  bool HasTag(std::string_view tag) const;
  // "void Name(int32, string)".
  std::string Signature() const;

  // self points to an instance of the type that declared the method. Exceptions thrown by the
  // method are caught, logged at exception level and reported as a failed call.
  CallResult Call(void* self, std::span<const Variant> args) const;

private:
  template <class T> friend class TypeBuilder;
  std::string name_;
  const TypeInfo* return_ = nullptr;
  std::vector<const TypeInfo*> params_;
  std::vector<std::string> tags_;
  std::function<CallResult(void*, std::span<const Variant>)> invoke_;
};

class TypeInfo {
public:
  TypeInfo(const TypeInfo&) = delete;
  TypeInfo& operator=(const TypeInfo&) = delete;

  // The registered name used in data files ("CarBase"); for built-in types the value type
  // name ("int32", "string", "list<float>").
  const std::string& Name() const { return name_; }
  // Qualified name with "." between scopes ("Game.CarBase"); Name() when none was given.
  const std::string& FullName() const { return fullName_.empty() ? name_ : fullName_; }
  TypeKind Kind() const { return kind_; }
  std::type_index CppType() const { return cppType_; }
  std::size_t Size() const { return size_; }
  bool IsSigned() const { return signed_; }

  const TypeInfo* Base() const { return base_; }
  const TypeInfo* Element() const { return element_; }
  const TypeInfo* Key() const { return key_; }
  const TypeInfo* Underlying() const { return underlying_; }
  const std::vector<EnumEntry>& Enumerators() const { return enumerators_; }
  const EnumEntry* FindEnumerator(std::string_view name) const;
  const EnumEntry* FindEnumerator(std::int64_t value) const;

  // This type or one of its bases is other.
  bool IsA(const TypeInfo& other) const;
  bool IsComponent() const { return kind_ == TypeKind::Component; }
  // Carries members (a struct or a component).
  bool IsClass() const { return kind_ == TypeKind::Struct || kind_ == TypeKind::Component; }

  // Members declared by this type itself, in registration order.
  const std::vector<FieldInfo>& OwnFields() const { return fields_; }
  const std::vector<PropertyInfo>& OwnProperties() const { return properties_; }
  const std::vector<MethodInfo>& OwnMethods() const { return methods_; }

  // Searches this type, then each base in turn; owner (when given) receives the declaring type.
  const FieldInfo* FindField(std::string_view name, const TypeInfo** owner = nullptr) const;
  const PropertyInfo* FindProperty(std::string_view name, const TypeInfo** owner = nullptr) const;
  struct MethodMatch {
    const MethodInfo* Method;
    const TypeInfo* Owner;
  };
  // Every method of that name, this type's first, then each base's.
  std::vector<MethodMatch> FindMethods(std::string_view name) const;
  // Every method carrying the tag, this type's first, then each base's.
  std::vector<MethodMatch> FindMethodsWithTag(std::string_view tag) const;

  // Converts p, the address of an instance of this type, to the address of its base part of
  // type target. nullptr when target is not this type or a base.
  void* Upcast(void* p, const TypeInfo& target) const;
  const void* Upcast(const void* p, const TypeInfo& target) const {
    return Upcast(const_cast<void*>(p), target);
  }

  // Value access: read the value at p into a variant, or convert a variant and write it to p
  // (unchanged on failure). Components have no value access.
  Variant Read(const void* p) const;
  bool Write(void* p, const Variant& value, std::string* error = nullptr) const;
  // Whether a default-constructed value can be made (value types and structs).
  bool CanCreate() const { return static_cast<bool>(create_); }
  std::shared_ptr<void> Create() const;

  // Component types: adds a new component of this type to the object (hooks run as the scene
  // module's add does). nullptr for other kinds.
  Engine::Component* AddTo(Engine::SceneObject& object) const;
  // Component types that can be created (not abstract, default-constructible).
  bool CanAdd() const { return addTo_ != nullptr; }
  // Component types: a new, unattached instance (for copying); nullptr for other kinds.
  std::unique_ptr<Engine::Component> NewComponent() const;
  // Component types: the address of this type's part of component, or nullptr when component
  // is not of this type.
  void* FromComponent(Engine::Component& component) const;

private:
  template <class T> friend class TypeBuilder;
  template <class T> friend struct TypeStorage;
  explicit TypeInfo(std::type_index type) : cppType_(type) {}

  std::string name_;
  std::string fullName_;
  TypeKind kind_ = TypeKind::Void;
  std::type_index cppType_;
  std::size_t size_ = 0;
  bool signed_ = false;
  const TypeInfo* base_ = nullptr;
  const TypeInfo* element_ = nullptr;
  const TypeInfo* key_ = nullptr;
  const TypeInfo* underlying_ = nullptr;
  std::vector<EnumEntry> enumerators_;
  std::vector<FieldInfo> fields_;
  std::vector<PropertyInfo> properties_;
  std::vector<MethodInfo> methods_;

  void* (*toBase_)(void*) = nullptr;
  Variant (*read_)(const TypeInfo&, const void*) = nullptr;
  bool (*write_)(const TypeInfo&, void*, const Variant&, std::string*) = nullptr;
  std::shared_ptr<void> (*create_)() = nullptr;
  Engine::Component* (*addTo_)(Engine::SceneObject&) = nullptr;
  std::unique_ptr<Engine::Component> (*newComponent_)() = nullptr;
  void* (*fromComponent_)(Engine::Component&) = nullptr;
};

} // namespace Engine::Reflection
