#pragma once
// The World: owns the scenes, the objects and their components, the clock, the routines and the
// scheduled calls, and runs the frame loop. Make as many as you like in one process (tests make one
// per test). Main thread only. The lifecycle contract is written down in docs/engine.md.

#include "platform/core/math.h"
#include "platform/scene/clock.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class Collider;
struct Contact;

// Where modules plug into the frame (see World::AddFrameStage). In frame order:
enum class FrameStage : std::uint8_t {
  Input,       // input edges of this frame
  EarlyFrame,  // queued completions (network, native answers) before the fixed steps
  PoseSync,    // each fixed step: transforms -> physics bodies
  PhysicsStep, // each fixed step: the simulation
  Contacts,    // each fixed step: trigger and contact callbacks
  Tweens,      // after OnFrame and the routines
  Render,      // after the end-of-frame routines; skipped in a headless World
  Count
};

struct WorldSettings {
  // Headless Worlds skip the Render stage.
  bool headless = true;
  float fixedDeltaTime = 0.02f;
};

// Source-to-copy mapping of one Instantiate, handed to Component::RemapReferences.
class CloneMap {
public:
  // The copy of a source object or component, or the handle unchanged when it was not copied.
  Handle Map(Handle source) const;
  template <class T> void Remap(Ref<T>& ref) const { ref = Ref<T>::FromHandle(Map(ref.GetHandle())); }
  SceneObject* MapObject(const SceneObject* source) const;

  void Add(Handle source, Handle copy) { pairs_.emplace_back(source, copy); }

private:
  std::vector<std::pair<Handle, Handle>> pairs_;
};

// Copier for components whose Clone() returns nullptr (the reflection registry installs one that
// copies the registered fields). Process-wide.
struct ComponentCopier {
  std::function<std::unique_ptr<Component>(const Component& source)> copy;
  std::function<void(Component& copy, const CloneMap& map)> remap;
};
void SetComponentCopier(ComponentCopier copier);

class World {
public:
  explicit World(WorldSettings settings = {});
  // Destroys every object of every scene (destroy hooks run), then everything else.
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The World that static-style code reaches (set by the app or the test harness); may be null.
  static World* Current();
  static void SetCurrent(World* world);

  // ---- objects ----
  // A new active object with no components: a root of the active scene, or a child of parent
  // (local placement zero). During a scene build it goes to the scene being built.
  SceneObject& CreateObject(std::string name = "Object", Transform* parent = nullptr);

  // Deep copy of source (children, components through Component::Clone or the copier), as one
  // build: the copies wake in order once the whole copy exists. Under parent (or a root of the
  // active scene when null); keepWorld keeps source's world placement, otherwise its local values.
  // Returns nullptr (logged) for a destroyed source.
  SceneObject* Instantiate(const SceneObject& source, Transform* parent = nullptr, bool keepWorld = false);
  SceneObject* Instantiate(const SceneObject& source, Vector3 position, Quaternion rotation,
                           Transform* parent = nullptr);

  // Marks now, destroys at the end of the frame (or at the end of the frame in which delay seconds
  // of scaled time have passed). A marked object and its descendants get no further hooks except
  // OnDisable and OnDestroy when they go.
  void Destroy(SceneObject& object, float delaySeconds = 0.0f);
  void Destroy(Component& component, float delaySeconds = 0.0f);
  // Runs the destroy hooks and detaches now; handles read as none at once. For tools and tests, and
  // for the rare hook that must remove its object on the spot. Memory is reclaimed at the end of the
  // frame, so a caller still inside one of the object's hooks stays safe.
  void DestroyImmediate(SceneObject& object);
  void DestroyImmediate(Component& component);

  // Moves the object's root into the persistent scene: it survives single-mode loads.
  void KeepAcrossLoads(SceneObject& object);

  // While a build scope is open, components added (and objects activated for the first time) do not
  // wake; when the outermost scope closes they wake and enable in the order they were added. Loaders
  // use it to set fields before the wake hooks run.
  class BuildScope {
  public:
    explicit BuildScope(World& world);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

  private:
    World* world_;
  };

  // ---- queries (objects active in the hierarchy unless includeInactive) ----
  // By name, or by a path from a root ("Canvas/Panel/Button").
  SceneObject* Find(std::string_view nameOrPath) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
  template <class T> T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    VisitObjects(includeInactive, [&found](SceneObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitObjects(includeInactive, [&out](SceneObject& o) {
      o.GetComponents(out);
      return true;
    });
    return out;
  }
  // Every object, depth first: loaded scenes in load order, then the persistent scene.
  // Stops when visit returns false.
  void VisitObjects(bool includeInactive, const std::function<bool(SceneObject&)>& visit) const;
  // Objects alive (not yet destroyed), including inactive ones.
  int ObjectCount() const;

  Clock& GetClock();
  const Clock& GetClock() const;
  SceneManager& Scenes();
  const SceneManager& Scenes() const;

  // ---- the frame ----
  // Runs one frame of unscaledDelta seconds (see docs/engine.md for the order). Not re-entrant.
  void Step(float unscaledDelta);
  bool InFrame() const;
  bool IsHeadless() const;

  using StageId = std::uint64_t;
  // Adds a callback to a stage; callbacks of one stage run by order, then by registration.
  StageId AddFrameStage(FrameStage stage, std::function<void(World&)> callback, int order = 0);
  void RemoveFrameStage(StageId id);

  // ---- application events ----
  // To every enabled component of the active objects.
  void SendAppPause(bool paused);
  void SendAppQuit();
  // Asks the app's loop to end after this frame.
  void Quit();
  bool QuitRequested() const;

  // ---- physics callbacks (the physics module calls these) ----
  // To every enabled component of the object, when it is active and not being destroyed.
  void SendTriggerEnter(SceneObject& object, Collider& other);
  void SendTriggerExit(SceneObject& object, Collider& other);
  void SendContactEnter(SceneObject& object, const Contact& contact);

  // ---- per-World services ----
  // Module state that belongs to one World (its physics simulation, render registry, tween pool,
  // input). A service is made on first use, owned by the World and destroyed after every object
  // (destroy hooks may still reach it), in the reverse order of creation. Main thread only.
  template <class T> T& Service() {
    if (void* found = FindServiceSlot(ServiceKey<T>())) return *static_cast<T*>(found);
    auto owned = std::make_unique<T>(*this);
    T& made = *owned;
    AddServiceSlot(ServiceKey<T>(), owned.release(), [](void* p) { delete static_cast<T*>(p); });
    return made;
  }
  // The service when it was made, else nullptr; never makes one.
  template <class T> T* FindService() const { return static_cast<T*>(FindServiceSlot(ServiceKey<T>())); }
  // Destroys a service now (the next Service<T>() makes a fresh one). False when there was none.
  template <class T> bool ReleaseService() { return ReleaseServiceSlot(ServiceKey<T>()); }

  Detail::WorldCore& Core() { return *core_; }

private:
  using ServiceId = const void*;
  template <class T> static ServiceId ServiceKey() {
    static const char key = 0;
    return &key;
  }
  void* FindServiceSlot(ServiceId key) const;
  void AddServiceSlot(ServiceId key, void* service, void (*destroy)(void*));
  bool ReleaseServiceSlot(ServiceId key);

  friend class Detail::WorldCore;
  std::unique_ptr<Detail::WorldCore> core_;
};

} // namespace Engine
