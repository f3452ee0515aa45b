/*
 * Issues handles made of a slot index and a generation, and takes them back. Released slots go on
 * a free list for reuse, and the raised generation is what makes older handles to the same slot
 * stop matching.
 */
#include "platform/scene/ref.h"

#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

#include <cstring>
#include <vector>

namespace Engine::Detail {

namespace {

// Never destroyed: handles may be released during static teardown.
std::vector<std::uint32_t>& FreeSlots() {
  static auto* slots = new std::vector<std::uint32_t>();
  return *slots;
}

} // namespace

Handle AllocateHandle(void* target) {
  HandleTable& t = handleTable;
  auto& freeSlots = FreeSlots();
  if (!freeSlots.empty()) {
    const std::uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    t.slots[index].target = target;
    // ReleaseHandle has already raised the generation: slot 5 first issued as {5, 1} comes back as
    // {5, 2}.
    return {index, t.slots[index].generation};
  }
  if (t.size == t.capacity) {
    // Growing moves the slots to a new array, so a HandleSlot pointer must not be kept across an
    // allocation.
    const std::uint32_t capacity = t.capacity == 0 ? 1024 : t.capacity * 2;
    auto* slots = new HandleSlot[capacity];
    if (t.size) std::memcpy(slots, t.slots, sizeof(HandleSlot) * t.size);
    delete[] t.slots;
    t.slots = slots;
    t.capacity = capacity;
    if (t.size == 0) { // slot 0 is never issued
      t.slots[0] = {nullptr, 0};
      t.size = 1;
    }
  }
  const std::uint32_t index = t.size++;
  t.slots[index] = {target, 1};
  return {index, 1};
}

void ReleaseHandle(Handle h) {
  HandleTable& t = handleTable;
  if (h.index == 0 || h.index >= t.size) return;
  HandleSlot& s = t.slots[h.index];
  // A second release of the same handle stops here, so its slot cannot enter the free list twice.
  if (s.generation != h.generation) return;
  s.target = nullptr;
  // A slot whose generation would wrap is retired rather than risk an old handle matching again.
  if (++s.generation != 0) FreeSlots().push_back(h.index);
}

Handle HandleOf(const SceneObject* object) noexcept { return object ? object->handle_ : Handle{}; }
Handle HandleOf(const Component* component) noexcept { return component ? component->handle_ : Handle{}; }
// A transform shares its object's handle, whose target is not the transform; TransformOf makes the
// step back from the object.
Handle HandleOf(const Transform* transform) noexcept {
  return transform ? HandleOf(&transform->GetObject()) : Handle{};
}
Transform* TransformOf(SceneObject* object) noexcept { return object ? &object->GetTransform() : nullptr; }

} // namespace Engine::Detail
