#pragma once
// Data references to components the registry does not describe (camera, line renderer), for
// hand-written property bindings: a field takes either the object that carries the component or
// the component itself, and reads back as the object.

#include "platform/reflection/variant.h"

#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include <string>
#include <string_view>

namespace Engine::Reflection {

// The T that v names: the component itself, or the first T on the object it names; none otherwise.
template <class T> Engine::Ref<T> ComponentFrom(const Engine::Variant& v) {
  if (const Engine::Ref<Engine::SceneObject>* object = v.GetObject())
    if (Engine::SceneObject* o = object->Get()) return Engine::Ref<T>(o->GetComponent<T>());
  if (const Engine::Ref<Engine::Component>* component = v.GetComponent())
    return Engine::Ref<T>(dynamic_cast<T*>(component->Get()));
  return {};
}

// The same for a property setter that reports: null sets none; an object without a T, a component
// of another kind or a value that is no reference is refused with the reason (typeName names T).
template <class T>
bool ComponentFrom(const Engine::Variant& v, std::string_view typeName, Engine::Ref<T>& out,
                   std::string* error) {
  auto refuse = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (v.IsNull()) {
    out = {};
    return true;
  }
  if (const Engine::Ref<Engine::SceneObject>* object = v.GetObject()) {
    Engine::SceneObject* o = object->Get();
    T* found = o ? o->GetComponent<T>() : nullptr;
    if (o && !found) return refuse("the object \"" + o->Name() + "\" has no " + std::string(typeName));
    out = Engine::Ref<T>(found);
    return true;
  }
  if (const Engine::Ref<Engine::Component>* component = v.GetComponent()) {
    Engine::Component* c = component->Get();
    T* found = c ? dynamic_cast<T*>(c) : nullptr;
    if (c && !found)
      return refuse("the reference names a component that is not a " + std::string(typeName) + " (on \"" +
                    c->GetObject().Name() + "\")");
    out = Engine::Ref<T>(found);
    return true;
  }
  return refuse("must be a reference to an object or a " + std::string(typeName));
}

// The object of the component, as data reads it back.
template <class T> Engine::Variant ObjectOf(const Engine::Ref<T>& ref) {
  if (T* c = ref.Get()) return Engine::Variant(Engine::Ref<Engine::SceneObject>(&c->GetObject()));
  return Engine::Variant();
}

} // namespace Engine::Reflection
