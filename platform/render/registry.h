#pragma once
// Internal to engine_render: the enabled cameras, renderers and lights of each World, in the order
// they were enabled. Components add themselves when enabled and active and remove themselves when
// disabled or destroyed, so the render stage never walks the whole scene.

#include <vector>

namespace Engine {

class World;
class Camera;
class Renderer;
class Light;

namespace Detail {

struct RenderRegistry {
  std::vector<Camera*> cameras;
  std::vector<Renderer*> renderers;
  std::vector<Light*> lights;
  bool Empty() const { return cameras.empty() && renderers.empty() && lights.empty(); }
};

// The World's registry (made on first use).
RenderRegistry& RegistryOf(const World& world);
// nullptr when the World has none.
RenderRegistry* FindRegistry(const World& world);
// Every World's registry in the order they were made (for lookups without a World).
std::vector<RenderRegistry*> AllRegistries();
// Drops a World's registry once it is empty.
void ReleaseIfEmpty(const World& world);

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

} // namespace Detail
} // namespace Engine
