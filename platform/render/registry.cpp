/*
 * Keeps a process-wide list that pairs a World's address with its render registry. FindRegistry
 * only looks, RegistryOf adds an entry on first use, and ReleaseIfEmpty drops one that holds
 * nothing.
 */
#include "platform/render/registry.h"

#include <memory>
#include <utility>

namespace Engine::Detail {

namespace {
// The registries sit behind unique_ptr, so a reference from RegistryOf stays valid when the vector
// grows, until that entry is erased.
std::vector<std::pair<const World*, std::unique_ptr<RenderRegistry>>>& Registries() {
  static std::vector<std::pair<const World*, std::unique_ptr<RenderRegistry>>> all;
  return all;
}
} // namespace

RenderRegistry* FindRegistry(const World& world) {
  for (auto& [w, r] : Registries())
    if (w == &world) return r.get();
  return nullptr;
}

RenderRegistry& RegistryOf(const World& world) {
  if (RenderRegistry* r = FindRegistry(world)) return *r;
  Registries().emplace_back(&world, std::make_unique<RenderRegistry>());
  return *Registries().back().second;
}

std::vector<RenderRegistry*> AllRegistries() {
  std::vector<RenderRegistry*> out;
  for (auto& [w, r] : Registries()) out.push_back(r.get());
  return out;
}

void ReleaseIfEmpty(const World& world) {
  auto& all = Registries();
  for (auto it = all.begin(); it != all.end(); ++it)
    if (it->first == &world) {
      if (it->second->Empty()) all.erase(it);
      return;
    }
}

} // namespace Engine::Detail
