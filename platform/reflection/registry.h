#pragma once
// The reflection registry: registered types by name, and dynamic access to their members.
// Every failure here (unknown name, wrong arguments, a value that does not convert) is logged
// at error level with a clear message and reported through the result; nothing throws.
//
// Registration: a type becomes reachable by name once its description is built, which happens
// on the first TypeOf<T>() / Register<T>(). Each module that defines components or data types
// offers one function that registers them all (e.g. Game::RegisterTypes() calling
// Reflection::Register<CarBase>(), ...), and the program calls those functions at start-up,
// before loading any scene; tests call them in their set-up. Static initialisers of a static
// library's unreferenced object files are not linked, so the explicit call is what counts.

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/reflection/type.h"
#include "platform/reflection/type_of.h"
#include "platform/reflection/variant.h"

namespace Engine::Reflection {

// Builds T's description (and its bases') so that it can be found by name; returns it.
template <class T> const TypeInfo& Register() { return TypeOf<T>(); }
template <class... T> void RegisterAll() { (Register<T>(), ...); }

// A registered class or enum by its registered name; nullptr when none.
const TypeInfo* FindType(std::string_view name);
// The description of a C++ type that has been built; nullptr when none has.
const TypeInfo* FindType(std::type_index type);
// The most derived registered type of a component (its own class, or the nearest registered
// base of an unregistered subclass); nullptr when no type of it is registered.
const TypeInfo* TypeOfComponent(const Component& component);

// Resources named in data ({"asset": path}) are loaded through the resolver. The asset module
// installs the default one (built-in resources); a resolver set with SetAssetResolver (e.g. one
// that looks at downloaded resources first) takes precedence until it is reset with nullptr.
// Without either, every asset reference resolves to nothing.
using AssetResolver = std::function<AssetValue(std::string_view path, const TypeInfo& type)>;
void SetAssetResolver(AssetResolver resolver);
void SetDefaultAssetResolver(AssetResolver resolver);
AssetValue ResolveAsset(std::string_view path, const TypeInfo& type);

// An instance together with its described type; Ptr points to that type's part of it.
struct Instance {
  void* Ptr = nullptr;
  const TypeInfo* Type = nullptr;

  // The component as its most derived registered type (empty when none is registered).
  static Instance Of(Component& component);
  template <class T> static Instance Of(T& value) {
    if constexpr (std::is_base_of_v<Component, T>) {
      return Of(static_cast<Component&>(value));
    } else {
      return Instance{&value, &TypeOf<T>()};
    }
  }
  explicit operator bool() const { return Ptr && Type; }
};

// Adds a component of the named registered type to the object. Logs and returns nullptr for
// an unknown name, a type that is no component, an abstract one, or a constructor that throws.
Component* AddComponent(SceneObject& object, std::string_view typeName);

// Reads a field or property (the type's own first, then its bases'); nullopt, logged, when the
// type has no such member or the property cannot be read.
std::optional<Variant> GetMember(Instance instance, std::string_view name);
// Converts and writes a field or property; false, logged, when there is no such member or the
// value does not convert (the member is then unchanged).
bool SetMember(Instance instance, std::string_view name, const Variant& value);

// Calls a method by name. Of several methods with that name (overloads, or methods of bases),
// the first whose parameters take the arguments is called, the type's own before its bases'.
// Logs and fails when none exists or none takes the arguments.
CallResult Call(Instance instance, std::string_view name, std::span<const Variant> args = {});
namespace Detail {
template <class A> Variant MakeArg(A&& value) {
  if constexpr (std::is_constructible_v<Variant, A&&>) {
    return Variant(std::forward<A>(value));
  } else {
    return Variant::From<std::decay_t<A>>(value);
  }
}
} // namespace Detail
// A list or span of variants is the argument list itself, not one argument.
template <class... A>
requires(!(sizeof...(A) == 1 && (std::is_convertible_v<A&&, std::span<const Variant>> && ...))) CallResult
    Call(Instance instance, std::string_view name, A&&... args) {
  const Variant list[] = {Detail::MakeArg(std::forward<A>(args))..., Variant()};
  return Call(instance, name, std::span<const Variant>(list, sizeof...(A)));
}
// The same without logging, for callers that decide themselves what a failure means.
CallResult TryCall(Instance instance, std::string_view name, std::span<const Variant> args);

// Whether the instance's type (or a base) has a method of that name.
bool HasMethod(const TypeInfo& type, std::string_view name);

} // namespace Engine::Reflection
