#pragma once
// The screen pool: instances of object templates handed out and taken back, kept ones reused
// oldest first. Instances live under the pool's own object while they are kept. Main thread only.

#include "platform/assets/object_template.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace VelUI {

using UITemplate = std::shared_ptr<const Engine::ObjectTemplate>;

// The instances of one template.
class UIPoolObjList {
public:
  UITemplate Template;
  std::vector<Engine::Ref<Engine::SceneObject>> _spawned;   // handed out
  std::vector<Engine::Ref<Engine::SceneObject>> _despawned; // kept, oldest first
};

class UIPool : public Engine::Component {
public:
  UIPool() = default;

  // An instance of the template: the oldest kept one (a kept one destroyed meanwhile is dropped
  // with an error) or a new one under this object. It is activated and its root's pool hooks
  // hear OnUISpawned. Null (logged) for a null template or a failed instantiation.
  Engine::SceneObject* Spawn(const UITemplate& templ);
  // Takes an instance back: its root's pool hooks hear OnUIDespawn, then it is destroyed (at the
  // end of the frame) or kept inactive under this object. Ignored for a destroyed instance or one
  // this pool did not hand out.
  void Despawn(Engine::SceneObject& instance, bool destroy);
  // Forgets every instance of every template; destroy destroys them all first.
  void Clean(bool destroy);

  // Instances handed out / kept for a template (0 when it was never spawned).
  int SpawnedCount(const UITemplate& templ) const;
  int DespawnedCount(const UITemplate& templ) const;

  void OnWake() override { WakeStep(); }

  BOOST_DESCRIBE_CLASS(UIPool, (Engine::Component), (), (), ())

protected:
  UIPool(const UIPool& other) : Engine::Component(other) {}
  // Sets up the pool's maps; subclasses extend it (and call it first).
  virtual void WakeStep();

  std::unordered_map<const Engine::ObjectTemplate*, std::unique_ptr<UIPoolObjList>> _templateToList;
  // Handed-out instance (handle value) -> its list; a sorted flat map, so that a spawn of a kept
  // instance allocates nothing.
  std::vector<std::pair<std::uint64_t, UIPoolObjList*>> _insToList;

private:
  UIPoolObjList* ListOf(const Engine::SceneObject& instance) const;
  void SetListOf(const Engine::SceneObject& instance, UIPoolObjList* list);
};
PARKLINE_REFLECT_DECLARE(UIPool);

} // namespace VelUI
