#pragma once
// A scene component that keeps instances of object templates for reuse: one list per template,
// holding the instances handed out and the instances put back. Spawning takes a put-back instance
// when there is one (the one put back first) and makes a new one otherwise; despawning deactivates
// the instance and keeps it for the next spawn. Main thread only.
//
// The pool does not watch its instances: one destroyed while handed out stays recorded until a
// Clean (DespawnAll skips it), one destroyed while put back is skipped, with an error, at the next
// spawn. Failures are logged and reported through the results, never thrown.

#include "platform/assets/object_template.h"
#include "platform/core/math.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace BrimUtility {

// Implemented by a component of a pooled instance that wants to hear of its spawns and despawns
// (only from a pool whose _sendPoolMsg is set).
class IPoolObject {
public:
  virtual ~IPoolObject() = default;
  virtual void OnPoolSpawn() = 0;
  virtual void OnPoolDespawn() = 0;
};

// Instances in the order they were added; look-ups by instance are map look-ups. An instance that
// was destroyed stays in until it is erased (its Ref then reads none).
class InstanceSet {
public:
  // False when it is in already.
  bool Insert(const Engine::Ref<Engine::SceneObject>& instance);
  // False when it was not in.
  bool Erase(const Engine::Ref<Engine::SceneObject>& instance);
  bool Contains(const Engine::Ref<Engine::SceneObject>& instance) const;
  bool Empty() const { return order_.empty(); }
  std::size_t Size() const { return order_.size(); }
  // Takes out the first in order (none when empty).
  Engine::Ref<Engine::SceneObject> PopFront();
  // A copy of the members in order, for walks that change the set.
  std::vector<Engine::Ref<Engine::SceneObject>> Snapshot() const { return {order_.begin(), order_.end()}; }
  void Clear();

private:
  using List = std::list<Engine::Ref<Engine::SceneObject>>;
  List order_;
  std::unordered_map<std::uint64_t, List::iterator> index_;
};

// The instances of one template: handed out (Spawned) and put back (Despawned).
class PoolObjList {
public:
  InstanceSet Spawned;
  InstanceSet Despawned;

  // A put-back instance placed at pos with rot, else a new instance of source made there (in
  // world). nullptr only when the template cannot be instantiated (logged).
  Engine::SceneObject* Spawn(Engine::World& world, const Engine::ObjectTemplate& source, Engine::Vector3 pos,
                             Engine::Quaternion rot);
  // From Spawned to Despawned, deactivated.
  void Despawn(Engine::SceneObject& ins);
  // destroy: every instance of both sets that still exists is destroyed. Then both sets are emptied.
  void Clean(bool destroy);
};

// What Despawn did.
enum class DespawnResult {
  Despawned,        // put back for the next spawn
  DestroyedUnknown, // the pool did not record it (never handed out, or already back): destroyed, logged
  MissingInstance,  // no instance was given (an argument error, logged)
};

class Pool : public Engine::Component {
public:
  using Template = std::shared_ptr<const Engine::ObjectTemplate>;

  Pool() = default;

  // A spawned instance is moved under the pool object.
  bool _asParentWhenSpawn = true;
  // A despawned instance is moved under the pool object.
  bool _asParentAfterDespawn = true;
  // IPoolObject components hear of spawns and despawns.
  bool _sendPoolMsg = false;

  // An active instance of source at a world position and rotation; nullptr (logged) for a missing
  // template or one that cannot be instantiated.
  Engine::SceneObject* Spawn(const Template& source, Engine::Vector3 pos, Engine::Quaternion rot);
  Engine::SceneObject* Spawn(const Template& source) {
    return Spawn(source, Engine::Vector3::Zero(), Engine::Quaternion::Identity());
  }
  Engine::SceneObject* Spawn(const Template& source, Engine::Vector3 pos) {
    return Spawn(source, pos, Engine::Quaternion::Identity());
  }

  // Puts an instance this pool handed out back. An instance it does not record is destroyed, with
  // an error; a missing one is an argument error.
  DespawnResult Despawn(Engine::SceneObject* ins);
  DespawnResult Despawn(const Engine::Ref<Engine::SceneObject>& ins) { return Despawn(ins.Get()); }
  // Puts back every instance of the template that is handed out and still exists (those destroyed
  // meanwhile are forgotten). False, with an argument error logged, when the template has no list.
  bool DespawnAll(const Template& source);
  // Every list cleans itself (destroy: its instances are destroyed), then the pool forgets them all.
  void Clean(bool destroy);

  // ---- queries ----
  // The list of a template, or nullptr when it has none.
  const PoolObjList* ListOf(const Engine::ObjectTemplate& source) const;
  // Whether the pool records the instance as handed out.
  bool IsSpawned(const Engine::SceneObject& ins) const;
  int ListCount() const { return int(_templateToList.size()); }

  void OnWake() override;
  std::unique_ptr<Engine::Component> Clone() const override { return std::unique_ptr<Pool>(new Pool(*this)); }

  BOOST_DESCRIBE_CLASS(Pool, (Engine::Component), (_asParentWhenSpawn, _asParentAfterDespawn, _sendPoolMsg),
                       (), ())

protected:
  Pool(const Pool& other)
      : Engine::Component(other), _asParentWhenSpawn(other._asParentWhenSpawn),
        _asParentAfterDespawn(other._asParentAfterDespawn), _sendPoolMsg(other._sendPoolMsg) {}

private:
  struct TemplateList {
    Template source; // keeps the template alive while the pool keys on it
    std::unique_ptr<PoolObjList> list;
  };
  void Tell(Engine::SceneObject& ins, bool spawned) const;

  std::unordered_map<const Engine::ObjectTemplate*, TemplateList> _templateToList;
  // Handed-out instance (handle value) -> its list.
  std::unordered_map<std::uint64_t, PoolObjList*> _insToList;
};
PARKLINE_REFLECT_DECLARE(Pool);

// A pool that is also a single-instance component: Ins() is the live instance of T.
// (The generic variant; a class and a class template cannot share the name Pool.)
template <class T> class TypedPool : public Pool {
public:
  static T* Ins() { return _instance; }

  void OnWake() override {
    _instance = static_cast<T*>(this);
    Pool::OnWake();
  }
  // Clears the instance only when it is this one, so a second pool's end leaves the live one reachable.
  void OnDestroy() override {
    if (_instance == static_cast<T*>(this)) _instance = nullptr;
  }

protected:
  TypedPool() = default;
  TypedPool(const TypedPool& other) : Pool(other) {}

private:
  static inline T* _instance = nullptr;
};

} // namespace BrimUtility
