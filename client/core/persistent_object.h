#pragma once
// The long-lived service objects of the client and the game (the client itself, the native answer
// pump, the car pool): an object of their own, kept across scene loads, with the service on it.

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

#include <string>
#include <utility>

namespace GameClient {

// Creates the object name in world, keeps it across scene loads, then adds a T made from args
// (so the T wakes already in the scene no load replaces) and returns it.
template <class T, class... A>
T& CreatePersistent(Engine::World& world, const std::string& name, A&&... args) {
  Engine::SceneObject& object = world.CreateObject(name);
  world.KeepAcrossLoads(object);
  return object.AddComponent<T>(std::forward<A>(args)...);
}

} // namespace GameClient
