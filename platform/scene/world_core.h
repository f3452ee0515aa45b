#pragma once
// Internal to engine_scene: the World's state and the lifecycle machinery behind the public classes.

#include "platform/routines/routine.h"
#include "platform/scene/world.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Detail {

struct RoutineState {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle frame{};
  RoutineState* parent = nullptr; // the routine awaiting this one (co_await Child())
  RoutineState* child = nullptr;  // the routine this one awaits
  WaitKind kind = WaitKind::None; // mirror of the frame's wait, so passes need not touch the frame
  bool running = false;
  bool stop = false;     // stop requested while running
  bool finished = false; // returned, threw or was stopped; the frame is gone
};

// A scene's root objects in order. Removal is constant time: the slot is cleared and the list
// closes its gaps once they are half of it, so tearing down a scene of many roots stays linear.
class RootList {
public:
  class Iterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = SceneObject*;
    using difference_type = std::ptrdiff_t;
    using pointer = SceneObject* const*;
    using reference = SceneObject*;
    Iterator() = default;
    Iterator(SceneObject* const* at, SceneObject* const* end) : at_(at), end_(end) { Skip(); }
    SceneObject* operator*() const { return *at_; }
    Iterator& operator++() {
      ++at_;
      Skip();
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const Iterator& o) const { return at_ == o.at_; }

  private:
    void Skip() {
      while (at_ != end_ && !*at_) ++at_;
    }
    SceneObject* const* at_ = nullptr;
    SceneObject* const* end_ = nullptr;
  };
  Iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
  Iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
  std::size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  void AppendTo(std::vector<SceneObject*>& out) const {
    out.reserve(out.size() + live_);
    for (SceneObject* o : *this) out.push_back(o);
  }
  std::vector<SceneObject*> ToVector() const {
    std::vector<SceneObject*> out;
    AppendTo(out);
    return out;
  }

  void PushBack(SceneObject& o);
  // At position index among the live roots (clamped; the end when index < 0).
  void Insert(SceneObject& o, int index);
  // Constant time (amortised); does nothing when o is not in this list.
  void Erase(SceneObject& o);
  // Position among the live roots, or -1.
  int IndexOf(const SceneObject& o);

private:
  void Compact();
  std::vector<SceneObject*> slots_;
  std::size_t live_ = 0;
};

enum class ListKind : int { FixedStep = 0, Frame = 1, LateFrame = 2 };

class WorldCore final : public RoutineScheduler {
public:
  explicit WorldCore(World& world, const WorldSettings& settings);
  ~WorldCore();
  void Teardown();

  // ---- objects and components ----
  SceneObject& CreateObject(std::string name, Transform* parent);
  void AttachComponent(SceneObject& object, std::unique_ptr<Component> component, std::uint32_t hooks);
  void SetActive(SceneObject& object, bool active);
  void PropagateActivation(SceneObject& root, bool active);
  void SetEnabled(Component& component, bool enabled);
  void WakeComponent(Component& c);
  void SyncEnabled(Component& c);
  bool SetParent(Transform& t, Transform* parent, bool keepWorld);
  void KeepAcrossLoads(SceneObject& object);
  SceneObject* Instantiate(const SceneObject& source, Transform* parent, bool keepWorld,
                           const Vector3* position, const Quaternion* rotation);

  void MarkForDestroy(SceneObject& object);
  void MarkForDestroy(Component& component);
  void DestroyDelayed(Handle h, bool isObject, float delay);
  void DestroyObjectNow(SceneObject& object);
  void DestroyComponentNow(Component& component);

  void BeginBuild() { ++buildDepth_; }
  void EndBuild();

  // ---- scenes ----
  struct SceneRecord {
    std::uint32_t id = 0;
    std::string name;
    RootList roots;
    bool loaded = true;
    bool persistent = false;
  };
  SceneRecord* FindScene(std::uint32_t id) const;
  SceneRecord* SceneOf(const SceneObject& object) const;
  std::uint32_t SceneIdOf(const SceneObject& object) const;
  SceneRecord& NewScene(std::string name);
  std::uint32_t TargetSceneForNewRoot();
  void RemoveRoot(SceneObject& object);
  void AddRoot(SceneObject& object, std::uint32_t sceneId, int index = -1);
  std::vector<SceneRecord*> LoadedScenes() const;

  // ---- routines and scheduled calls ----
  // RoutineScheduler: what the waits of the World's routines call.
  void SuspendOn(Routine::promise_type& promise, WaitKind kind, double amount) override;
  bool StartChild(Routine::promise_type& parent, Routine&& child) override;
  bool IsRunning(RoutineHandle target) const override;
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  RoutineState* StartState(Component& owner, Routine::Handle frame);
  void Resume(RoutineState* s);
  void Finish(RoutineState* s);
  void Kill(RoutineState* s);
  void KillRoutinesOf(const Component& owner);
  RoutineState* FindRoutine(std::uint64_t id) const;
  enum class RoutinePass { Fixed, Frame, EndOfFrame };
  void RunRoutinePass(RoutinePass which);

  void ScheduleCall(Component& owner, std::string key, float delay, float interval, std::function<void()> fn);
  void CancelCalls(const Component& owner, const std::string_view* key);
  bool IsScheduled(const Component& owner, const std::string_view* key) const;
  void RunScheduledCalls();

  // ---- the frame ----
  void Step(float dt);
  void RunStage(FrameStage stage);
  void RunList(ListKind kind);
  void RunStarts();
  void EndOfFrame();
  // Destroys what is marked and due and applies due scene loads; loops until nothing is left.
  void ProcessDestruction();
  void FreeGraveyard();
  void Compact();

  template <class F> void VisitComponentsOfActive(F&& fn);

  World& world;
  WorldSettings settings;
  Clock clock;
  SceneManager scenes;

  std::vector<std::unique_ptr<SceneObject>> objects;
  std::vector<std::unique_ptr<SceneObject>> objectGraveyard;
  std::vector<std::unique_ptr<Component>> componentGraveyard;

  std::vector<std::unique_ptr<SceneRecord>> sceneRecords;
  std::uint32_t nextSceneId = 2; // 1 is the persistent scene
  std::uint32_t activeSceneId = 0;
  std::uint32_t buildTargetScene = 0;
  static constexpr std::uint32_t PersistentSceneId = 1;

  std::array<std::vector<Component*>, 3> lists;
  std::array<bool, 3> listDirty{};
  std::vector<Component*> startQueue;

  // Scratch of PropagateActivation (cleared, never freed; nested walks stack on top).
  std::vector<SceneObject*> activationObjects;
  std::vector<Handle> activationComponents;

  int buildDepth_ = 0;
  std::vector<Handle> buildPending;

  struct DestroyEntry {
    Handle handle;
    bool isObject;
  };
  std::vector<DestroyEntry> destroyQueue;
  std::vector<DestroyEntry> destroyScratch;
  struct DelayedDestroy {
    Handle handle;
    bool isObject;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroys;

  struct StageCallback {
    World::StageId id;
    int order;
    std::unique_ptr<std::function<void(World&)>> fn; // stable while it runs
    bool removed;
  };
  std::array<std::vector<StageCallback>, std::size_t(FrameStage::Count)> stages;
  struct PendingStage {
    FrameStage stage;
    StageCallback callback;
  };
  std::vector<PendingStage> pendingStages; // added during a frame: join at its end
  void InsertStage(FrameStage stage, StageCallback callback);
  World::StageId nextStageId = 1;
  bool stagesDirty = false;

  std::vector<std::unique_ptr<RoutineState>> routines;
  std::uint64_t nextRoutineId = 1;
  std::uint64_t pass = 0;
  bool routinesDirty = false;
  // Routines suspended on these waits; their passes are skipped when none are.
  int waitingFixed = 0;
  int waitingEndOfFrame = 0;
  void SetWait(RoutineState& s, WaitKind kind);
  void ClearWait(RoutineState& s);

  struct ScheduledCall {
    Component* owner;
    std::string key;
    double due;
    float interval;      // < 0: once
    std::uint64_t frame; // never fires in the frame it was (re)scheduled
    std::function<void()> fn;
    bool cancelled;
  };
  std::vector<ScheduledCall> calls;
  bool callsDirty = false;

  bool inFrame = false;
  bool quitRequested = false;
  bool tearingDown = false;

  // ---- per-World services (World::Service) ----
  struct ServiceSlot {
    const void* key;
    void* service;
    void (*destroy)(void*);
  };
  std::vector<ServiceSlot> services;
  void DestroyServices();
};

inline WorldCore& CoreOf(const World& w) { return const_cast<World&>(w).Core(); }

} // namespace Engine::Detail
