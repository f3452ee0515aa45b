/*
 * Passes most calls made on an object or component on to the core of the World that owns it, where
 * activation, routines, scheduled calls and scene records are handled. A component gets its object
 * and World pointers when it is attached. Before that, SetEnabled just stores the flag, routine
 * and scheduling requests are refused or ignored, and the getters that read through the object
 * must not be called.
 */
#include "platform/scene/scene_object.h"

#include "platform/core/log.h"
#include "platform/scene/world.h"
#include "platform/scene/world_core.h"

namespace Engine {

SceneObject::SceneObject(World* world, std::string name)
    : world_(world), name_(std::move(name)), transform_(this) {}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("SceneObject.SetLayer: layer " + std::to_string(layer) + " is outside 0..31 (object \"" +
               name_ + "\")");
    return;
  }
  layer_ = layer;
}

void SceneObject::SetActive(bool active) { Detail::CoreOf(*world_).SetActive(*this, active); }

Scene SceneObject::GetScene() const {
  // Destruction cuts the parent link, so the climb to the root would end at this object and read a
  // scene id that may be stale.
  if (destroyed_) return Scene();
  return Scene(world_, Detail::CoreOf(*world_).SceneIdOf(*this));
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component, std::uint32_t hooks) {
  // The reference is taken before ownership moves and stays usable even if the object is already
  // destroyed, because the core then parks the component until the end of the frame.
  Component& ref = *component;
  Attach(std::move(component), hooks);
  return ref;
}

void SceneObject::Attach(std::unique_ptr<Component> component, std::uint32_t hooks) {
  Detail::CoreOf(*world_).AttachComponent(*this, std::move(component), hooks);
}

Component::~Component() = default;

Transform& Component::GetTransform() const { return object_->GetTransform(); }
World& Component::GetWorld() const { return *world_; }
const std::string& Component::Name() const { return object_->Name(); }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (!world_) {
    enabled_ = enabled; // not attached yet
    return;
  }
  Detail::CoreOf(*world_).SetEnabled(*this, enabled);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!world_) {
    Log::Error("StartRoutine: the component is not on an object");
    return {};
  }
  return Detail::CoreOf(*world_).StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (!world_ || handle.IsNone()) return;
  auto& core = Detail::CoreOf(*world_);
  // The owner check makes a handle to another component's routine a no-op here.
  if (Detail::RoutineState* s = core.FindRoutine(handle.id); s && s->owner == this) core.Kill(s);
}

void Component::StopAllRoutines() {
  if (world_) Detail::CoreOf(*world_).KillRoutinesOf(*this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  if (!world_ || handle.IsNone()) return false;
  const Detail::RoutineState* s = Detail::CoreOf(*world_).FindRoutine(handle.id);
  // A finished routine stays in the core's list until the list is compacted, so finding it does
  // not prove that it still runs.
  return s && s->owner == this && !s->finished;
}

void Component::ScheduleCall(std::string key, float delay, float repeatInterval, std::function<void()> fn) {
  if (!world_) {
    Log::Error("ScheduleCall: the component is not on an object");
    return;
  }
  Detail::CoreOf(*world_).ScheduleCall(*this, std::move(key), delay, repeatInterval, std::move(fn));
}

void Component::CancelScheduled(std::string_view key) {
  if (world_) Detail::CoreOf(*world_).CancelCalls(*this, &key);
}

void Component::CancelAllScheduled() {
  // A null key selects all the calls of this component, where CancelScheduled passes a pointer to
  // one key.
  if (world_) Detail::CoreOf(*world_).CancelCalls(*this, nullptr);
}

bool Component::IsScheduled(std::string_view key) const {
  return world_ && Detail::CoreOf(*world_).IsScheduled(*this, &key);
}

bool Component::IsAnyScheduled() const {
  return world_ && Detail::CoreOf(*world_).IsScheduled(*this, nullptr);
}

} // namespace Engine
