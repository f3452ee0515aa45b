#pragma once
// Components: behaviour attached to a scene object. Derive, override the hooks you need, add with
// SceneObject::AddComponent<T>(). The World owns every component; refer to one across frames with a
// Ref<T>, never a raw pointer. Hook order and timing: docs/engine.md.

#include "platform/routines/routine.h"
#include "platform/scene/fwd.h"
#include "platform/scene/ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

class Collider; // physics
struct Contact; // physics

// Which per-step hooks a component type overrides; only those components are kept in the World's
// per-step lists. Computed by HookMaskOf<T>() when adding by type.
enum HookBits : std::uint32_t {
  HookNone = 0,
  HookFixedStep = 1u << 0,
  HookFrame = 1u << 1,
  HookLateFrame = 1u << 2,
  HookAll = HookFixedStep | HookFrame | HookLateFrame,
};

class Component {
public:
  Component() = default;
  virtual ~Component();

  // The object this component is on. Valid from the wake hook on (not in the constructor).
  SceneObject& GetObject() const { return *object_; }
  Transform& GetTransform() const;
  World& GetWorld() const;
  // The object's name and tag (shortcuts).
  const std::string& Name() const;
  bool CompareTag(std::string_view tag) const;

  bool Enabled() const { return enabled_; }
  // Disabling sends OnDisable (when it was enabled and active); enabling sends OnEnable and, the
  // first time, schedules OnStart.
  void SetEnabled(bool enabled);
  // Enabled, woken, on an object active in the hierarchy, and not being destroyed.
  bool IsActiveAndEnabled() const { return live_; }
  // Marked for destruction (Destroy) or already destroyed: gets no further hooks.
  bool IsBeingDestroyed() const { return marked_ || destroyed_; }

  // Shortcuts to the object's queries.
  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;

  // ---- hooks (override what you need; each runs behind the exception border) ----
  // Once, when first active in the hierarchy (synchronously inside add/instantiate/activation).
  virtual void OnWake() {}
  // Each time it becomes enabled and active (right after OnWake the first time).
  virtual void OnEnable() {}
  // Once, before its first OnFrame (in the frame's per-frame stage).
  virtual void OnStart() {}
  virtual void OnFixedStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnDisable() {}
  // Once, when destroyed (only if it woke).
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnContactEnter(const Contact&) {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppQuit() {}

  // ---- copying, for World::Instantiate ----
  // A fresh copy of this component's settings, or nullptr when it cannot be copied (then the
  // registered copier is tried). Typical: `return std::make_unique<Foo>(*this);` — the base's copy
  // constructor copies only the enabled flag, never the engine's bookkeeping.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }
  // Called on the copy once the whole clone exists: point Refs into the source hierarchy at
  // their counterparts (map.Remap(field)).
  virtual void RemapReferences(const CloneMap& /*map*/) {}

  // ---- routines ----
  // Runs the routine up to its first wait, then resumes it from the frame loop. Refused (logged,
  // none returned) when the object is not active in the hierarchy or the component is being destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  // ---- scheduled calls (scaled time) ----
  // Calls fn after delay seconds (at the earliest on the next frame), then every repeatInterval
  // seconds when repeatInterval >= 0 (0 = every frame); repeatInterval < 0 = once. Several calls may
  // share a key. Scheduled calls keep running while the object is inactive or the component disabled;
  // they end with the component's (or its object's) destruction.
  void ScheduleCall(std::string key, float delay, float repeatInterval, std::function<void()> fn);
  void CancelScheduled(std::string_view key);
  void CancelAllScheduled();
  bool IsScheduled(std::string_view key) const;
  bool IsAnyScheduled() const;

protected:
  // Copies the settings a component type declares, never the engine's bookkeeping.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

private:
  friend class World;
  friend class SceneObject;
  friend Handle Detail::HandleOf(const Component*) noexcept;
  friend class Detail::WorldCore;

  SceneObject* object_ = nullptr;
  World* world_ = nullptr;
  Handle handle_{};
  std::uint32_t hooks_ = HookAll;
  std::uint32_t listIndex_[3] = {~0u, ~0u, ~0u};
  bool enabled_ = true;
  bool woken_ = false;
  bool live_ = false; // OnEnable delivered, OnDisable not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool buildPending_ = false; // created inside an open build scope: wakes when it closes
  bool marked_ = false;
  bool destroyed_ = false;
};

namespace Detail {
// True when T (or a base between T and Component) declares the hook; inaccessible counts as declared.
template <class T>
concept FrameDefault = std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
template <class T>
concept LateFrameDefault = std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>;
template <class T>
concept FixedStepDefault = std::is_same_v<decltype(&T::OnFixedStep), void (Component::*)()>;
} // namespace Detail

template <class T> constexpr std::uint32_t HookMaskOf() {
  static_assert(std::is_base_of_v<Component, T>);
  std::uint32_t mask = 0;
  if constexpr (!Detail::FrameDefault<T>) mask |= HookFrame;
  if constexpr (!Detail::LateFrameDefault<T>) mask |= HookLateFrame;
  if constexpr (!Detail::FixedStepDefault<T>) mask |= HookFixedStep;
  return mask;
}

} // namespace Engine
