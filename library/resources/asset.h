#pragma once
// A loaded asset of any type: the object and the type it is. What the resource manager hands
// out; the object lives as long as anything holds it.

#include <memory>
#include <string_view>

#include "platform/core/log.h"
#include "platform/reflection/type_of.h"

namespace VelPlugin::Update {

struct Asset {
  std::shared_ptr<void> Object;
  const Engine::Reflection::TypeInfo* Type = nullptr; // the exact type Object points to

  Asset() = default;
  Asset(std::shared_ptr<void> object, const Engine::Reflection::TypeInfo* type)
      : Object(std::move(object)), Type(Object ? type : nullptr) {}
  template <class T>
  Asset(std::shared_ptr<T> object) // NOLINT: an asset of a known type converts implicitly
      : Asset(std::static_pointer_cast<void>(std::move(object)), &Engine::Reflection::TypeOf<T>()) {}

  explicit operator bool() const { return Object != nullptr; }
  bool Is(const Engine::Reflection::TypeInfo& type) const { return Object && Type == &type; }
  template <class T> bool Is() const { return Is(Engine::Reflection::TypeOf<T>()); }

  // The object as a T; nullptr when empty. An object of another type is a cast error: logged
  // (naming path, when given) and nullptr.
  template <class T> std::shared_ptr<T> As(std::string_view path = {}) const {
    if (!Object) return nullptr;
    if (Is<T>()) return std::static_pointer_cast<T>(Object);
    Engine::Log::Error("Resource \"" + std::string(path) + "\" is a " + Type->Name() + ", not a " +
                       Engine::Reflection::TypeOf<T>().Name());
    return nullptr;
  }

  friend bool operator==(const Asset& a, const Asset& b) { return a.Object == b.Object; }
};

} // namespace VelPlugin::Update
