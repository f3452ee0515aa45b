#pragma once
// Get-or-add for components: the object's first live component of a kind, or a new one.

#include "platform/scene/scene_object.h"

namespace VelUI {

struct ObjectExtension {
  // The object's first T that is not being destroyed; when there is none, a new T added to the
  // object (its wake and enable run before this returns when the object is active).
  template <class T> static T& GetOrAddComponent(Engine::SceneObject& object) {
    for (int i = 0; i < object.ComponentCount(); ++i)
      if (T* found = dynamic_cast<T*>(object.ComponentAt(i)); found && !found->IsBeingDestroyed())
        return *found;
    return object.AddComponent<T>();
  }
};

} // namespace VelUI
