#pragma once
// Data references to components the registry does not describe (camera, line renderer), for
// hand-written property bindings: a field takes either the object that carries the component or
// the component itself, and reads back as the object.

#include "platform/reflection/variant.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace Engine::Reflection {

// The T that v names: the component itself, or the first T on the object it names; none otherwise.
template <class T> Engine::Ref<T> ComponentFrom(const Engine::Variant& v) {
  if (const Engine::Ref<Engine::SceneObject>* object = v.GetObject())
    if (Engine::SceneObject* o = object->Get()) return Engine::Ref<T>(o->GetComponent<T>());
  if (const Engine::Ref<Engine::Component>* component = v.GetComponent())
    return Engine::Ref<T>(dynamic_cast<T*>(component->Get()));
  return {};
}

// The object of the component, as data reads it back.
template <class T> Engine::Variant ObjectOf(const Engine::Ref<T>& ref) {
  if (T* c = ref.Get()) return Engine::Variant(Engine::Ref<Engine::SceneObject>(&c->GetObject()));
  return Engine::Variant();
}

} // namespace Engine::Reflection
