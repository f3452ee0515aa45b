#pragma once
// Internal to engine_render: the enabled cameras, renderers and lights of each World (a World
// service), in the order they were enabled. Components add themselves when enabled and active and remove
// themselves when disabled or destroyed, so the render stage never walks the whole scene.

#include "platform/render/fwd.h"
#include "platform/scene/world.h"

#include <span>
#include <vector>

namespace Engine {

namespace Detail {

struct RenderRegistry {
  RenderRegistry() = default;
  explicit RenderRegistry(World&) {}

  std::vector<Camera*> cameras;
  std::vector<Renderer*> renderers;
  std::vector<Light*> lights;
};

// The World's registry (World::Service<RenderRegistry>()).
inline RenderRegistry& RegistryOf(World& world) { return world.Service<RenderRegistry>(); }
// nullptr when the World has none.
inline RenderRegistry* FindRegistry(const World& world) { return world.FindService<RenderRegistry>(); }

template <class T> void AddUnique(std::vector<T*>& list, T* item) {
  for (T* p : list)
    if (p == item) return;
  list.push_back(item);
}
template <class T> void RemoveKeepOrder(std::vector<T*>& list, T* item) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == item) {
      list.erase(it);
      return;
    }
}

// What Camera, Renderer and Light do when enabled, disabled or destroyed, and for All(world). list
// picks the component's list out of the registry; registeredIn remembers the World it went to.
template <class T> void Register(T& item, std::vector<T*> RenderRegistry::*list, World*& registeredIn) {
  registeredIn = &item.GetWorld();
  AddUnique(RegistryOf(*registeredIn).*list, &item);
}
template <class T> void Unregister(T& item, std::vector<T*> RenderRegistry::*list, World*& registeredIn) {
  if (!registeredIn) return;
  if (RenderRegistry* r = FindRegistry(*registeredIn)) RemoveKeepOrder(r->*list, &item);
  registeredIn = nullptr;
}
template <class T> std::span<T* const> Registered(const World& world, std::vector<T*> RenderRegistry::*list) {
  if (RenderRegistry* r = FindRegistry(world)) return r->*list;
  return {};
}

} // namespace Detail
} // namespace Engine
