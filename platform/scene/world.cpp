/*
 * Implements the World: it owns the objects, scene records and services, and drives them through
 * Step. A frame runs its stages, component passes, routines and scheduled calls in a fixed order,
 * then destroys what was marked, frees it and compacts the lists. Destruction is split the same
 * way: marking, running hooks and unlinking, then freeing from a graveyard, so pointers held
 * across a hook can still be read. Hooks may create, move or destroy things while a loop is under
 * way, so loops work by index or handle and check state again, and lists get null slots or flags
 * instead of being erased from.
 */
#include "platform/scene/world.h"

#include "platform/core/log.h"
#include "platform/scene/guard.h"
#include "platform/scene/world_core.h"

#include <algorithm>
#include <atomic>

namespace Engine {

namespace {

World* currentWorld = nullptr;
// Shared by all Worlds, so ids differ between them too. It is incremented before use, which makes
// the first id 1 and leaves 0 for an object not yet registered.
std::int64_t nextInstanceId = 0;

// A function-local static is built on first use, so a copier can be installed during static
// initialization of another source file.
ComponentCopier& Copier() {
  static ComponentCopier copier;
  return copier;
}

// Seconds of slack when due times are compared: something due at 2.0 is still taken when the clock
// reads 1.9999995.
constexpr double TimeTolerance = 1e-6;
// Rounds of destruction per frame; hooks that keep destroying what they create cannot hang the frame.
constexpr int MaxDestructionRounds = 64;

// Lists parents before their children, the order in which the destroy hooks run.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.GetTransform().Children()) CollectSubtree(child->GetObject(), out);
}

} // namespace

void SetComponentCopier(ComponentCopier copier) { Copier() = std::move(copier); }

// A handle that was not cloned maps to itself, so a copy keeps pointing at the same things outside
// the copied subtree.
Handle CloneMap::Map(Handle source) const {
  for (const auto& [from, to] : pairs_)
    if (from == source) return to;
  return source;
}

SceneObject* CloneMap::MapObject(const SceneObject* source) const {
  if (!source) return nullptr;
  return Ref<SceneObject>::FromHandle(Map(Detail::HandleOf(source))).Get();
}

namespace Detail {

WorldCore::WorldCore(World& w, const WorldSettings& s) : world(w), settings(s), scenes(w) {
  clock.SetFixedDeltaTime(s.fixedDeltaTime);
  // Built by hand because its id is fixed and not drawn from nextSceneId. The persistent flag
  // keeps Compact from erasing the record while it has no roots.
  auto persistent = std::make_unique<SceneRecord>();
  persistent->id = PersistentSceneId;
  persistent->name = "Persistent";
  persistent->persistent = true;
  sceneRecords.push_back(std::move(persistent));
  activeSceneId = NewScene("").id; // the untitled scene objects go to before any load
}

WorldCore::~WorldCore() = default;

// The order matters: objects go first, while routines, scheduled calls and services still exist
// for their hooks, and services go last, after the destructors of objects and components have run.
void WorldCore::Teardown() {
  tearingDown = true;
  scenes.DropPending();
  // Everything goes through the normal destroy hooks, so single-instance statics are cleared.
  for (int round = 0; round < MaxDestructionRounds; ++round) {
    std::vector<SceneObject*> roots;
    for (auto& record : sceneRecords)
      if (!record->persistent) record->roots.AppendTo(roots);
    // Persistent roots come after those of the other scenes in each round, so the hooks of scene
    // objects can still reach them.
    if (SceneRecord* p = FindScene(PersistentSceneId)) p->roots.AppendTo(roots);
    if (roots.empty()) break;
    for (SceneObject* root : roots)
      if (!root->destroyed_) DestroyObjectNow(*root);
  }
  for (auto& s : routines)
    if (!s->finished) {
      s->running = false;
      Kill(s.get());
    }
  calls.clear();
  FreeGraveyard();
  // Objects still alive here were made by destroy hooks in the last round: drop them without hooks.
  for (auto& o : objects) {
    // Handles are released before the first object is freed, so a Ref used in a destructor below
    // does not resolve to something already gone.
    for (auto& c : o->components_) ReleaseHandle(c->handle_);
    ReleaseHandle(o->handle_);
  }
  objects.clear();
  routines.clear();
  FreeGraveyard();
  DestroyServices();
}

void WorldCore::DestroyServices() {
  // Newest first: a service made later may use one made earlier while it goes.
  while (!services.empty()) {
    // Copied and popped before the destroy call, so the list no longer holds a service that is
    // going away, and one added by that call is handled by a later round of the loop.
    ServiceSlot slot = services.back();
    services.pop_back();
    slot.destroy(slot.service);
  }
}

// ---- objects ----

SceneObject& WorldCore::CreateObject(std::string name, Transform* parent) {
  // The constructor is private and open to this class as a friend, so std::make_unique cannot call
  // it.
  std::unique_ptr<SceneObject> owned(new SceneObject(&world, std::move(name)));
  SceneObject& o = *owned;
  o.handle_ = AllocateHandle(&o);
  o.instanceId_ = ++nextInstanceId;
  // Must match the position in objects, since destruction uses it to take the object out without a
  // search.
  o.ownerIndex_ = std::uint32_t(objects.size());
  objects.push_back(std::move(owned));
  if (parent && parent->GetObject().destroyed_) {
    Log::Error("CreateObject: the parent of \"" + o.name_ +
               "\" has been destroyed; it is made a root object");
    parent = nullptr;
  }
  if (parent) {
    parent->AttachChild(&o.transform_, -1);
    // A new object has its own flag on, so its state in the hierarchy is simply that of its
    // parent.
    o.activeInHierarchy_ = parent->GetObject().activeInHierarchy_;
    // The parent's subtree was collected when it was marked, before this child existed, so the
    // child is marked and queued by itself.
    if (parent->GetObject().IsBeingDestroyed()) {
      o.marked_ = true;
      destroyQueue.push_back({o.handle_, true});
    }
  } else {
    AddRoot(o, TargetSceneForNewRoot());
  }
  o.transform_.MarkDirty();
  return o;
}

void WorldCore::AttachComponent(SceneObject& o, std::unique_ptr<Component> owned, std::uint32_t hooks) {
  Component& c = *owned;
  c.object_ = &o;
  c.world_ = &world;
  c.hooks_ = hooks & HookAll;
  if (o.destroyed_) {
    Log::Error("AddComponent: object \"" + o.name_ + "\" has been destroyed; the component is discarded");
    // Parked instead of freed because AddComponent still hands the caller a reference to it.
    c.destroyed_ = true;
    componentGraveyard.push_back(std::move(owned));
    return;
  }
  c.handle_ = AllocateHandle(&c);
  // Bit k of the hooks selects list k: a value of 5 puts the component on lists 0 and 2. The
  // remembered slot lets destruction clear the entry without a search.
  for (int k = 0; k < 3; ++k) {
    if (c.hooks_ & (1u << k)) {
      c.listIndex_[k] = std::uint32_t(lists[size_t(k)].size());
      lists[size_t(k)].push_back(&c);
    }
  }
  o.components_.push_back(std::move(owned));
  // A component joining an object that is going away is marked and not woken. With no OnWake there
  // is no OnDestroy either, and it leaves together with the object.
  if (o.IsBeingDestroyed()) {
    c.marked_ = true;
    return;
  }
  // Inside a build scope waking waits for EndBuild. A handle is queued because the component may
  // be destroyed before the scope closes.
  if (buildDepth_ > 0) {
    c.buildPending_ = true;
    buildPending.push_back(c.handle_);
    return;
  }
  if (o.activeInHierarchy_) WakeComponent(c);
}

void WorldCore::WakeComponent(Component& c) {
  if (c.woken_ || c.marked_ || c.destroyed_ || c.buildPending_) return;
  // Set before the hook so that a nested activation cannot wake it twice. A component that
  // disables itself in OnWake gets neither OnEnable nor OnDisable, because it is not live yet.
  c.woken_ = true;
  Guard([&c] { c.OnWake(); });
  SyncEnabled(c);
}

// Compares what the component should be (woken, enabled and active in the hierarchy) with live_,
// and calls a hook only when they differ. Calling it again without a change does nothing.
void WorldCore::SyncEnabled(Component& c) {
  if (c.marked_ || c.destroyed_) return;
  const bool want = c.woken_ && c.enabled_ && c.object_->activeInHierarchy_;
  if (want && !c.live_) {
    c.live_ = true;
    // Queued before OnEnable runs. If that hook disables the component again, the entry stays and
    // RunStarts skips it, so OnStart waits until the component is enabled once more.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue.push_back(&c);
    }
    Guard([&c] { c.OnEnable(); });
  } else if (!want && c.live_) {
    c.live_ = false;
    Guard([&c] { c.OnDisable(); });
  }
}

void WorldCore::SetEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  SyncEnabled(c);
}

void WorldCore::SetActive(SceneObject& o, bool active) {
  if (o.activeSelf_ == active) return;
  o.activeSelf_ = active;
  if (o.destroyed_) return;
  const SceneObject* parent = o.ParentObject();
  // Under an inactive parent just the own flag changes. The hierarchy state stays off and no hook
  // runs until the parent is activated.
  const bool hierarchy = active && (!parent || parent->activeInHierarchy_);
  if (hierarchy != o.activeInHierarchy_) PropagateActivation(o, hierarchy);
}

void WorldCore::PropagateActivation(SceneObject& root, bool active) {
  // The walk works in two buffers owned by the World, kept between calls so that showing and
  // hiding screens allocates nothing once they have grown. A hook may start a nested walk: it
  // appends after this walk's part and gives it back when done, so this walk reads its own part
  // by index (the buffers may move while a nested walk grows them).
  const std::size_t objectsBase = activationObjects.size();
  auto collect = [&](auto& self, SceneObject& o) -> void {
    if (&o != &root && !o.activeSelf_) return; // stays inactive, and so does everything under it
    o.activeInHierarchy_ = active;             // the whole subtree first, so hooks see a consistent hierarchy
    activationObjects.push_back(&o);
    for (Transform* child : o.transform_.Children()) self(self, child->GetObject());
  };
  collect(collect, root);
  const std::size_t objectsEnd = activationObjects.size();

  for (std::size_t i = objectsBase; i < objectsEnd; ++i) {
    SceneObject* o = activationObjects[i];
    // Plain pointers will do for objects: one destroyed by a hook stays in the graveyard until
    // later, so its flag can be read.
    if (o->destroyed_) continue;
    const std::size_t componentsBase = activationComponents.size();
    // Collected as handles before the first hook, because a hook may add or destroy components of
    // this very object.
    for (auto& c : o->components_) activationComponents.push_back(c->handle_);
    const std::size_t componentsEnd = activationComponents.size();
    for (std::size_t k = componentsBase; k < componentsEnd; ++k) {
      Component* c = Ref<Component>::FromHandle(activationComponents[k]).Get();
      if (!c || c->object_ != o) continue;
      if (active) {
        if (!o->activeInHierarchy_) break; // a hook turned it off again
        // Still held back by an open build scope; EndBuild wakes it.
        if (c->buildPending_) continue;
        if (!c->woken_) {
          WakeComponent(*c);
        } else {
          SyncEnabled(*c);
        }
      } else {
        // A hook turned the object on again, and that nested walk has already brought its
        // components in line.
        if (o->activeInHierarchy_) break;
        SyncEnabled(*c);
        KillRoutinesOf(*c);
      }
    }
    // Nested walks have cut back their own parts by now, so this drops exactly the handles
    // collected for this object.
    activationComponents.resize(componentsBase);
  }
  activationObjects.resize(objectsBase);
}

bool WorldCore::SetParent(Transform& t, Transform* parent, bool keepWorld) {
  SceneObject& o = t.GetObject();
  // Nothing changes for the same parent, not even the position among the siblings.
  if (parent == t.parent_) return true;
  if (o.destroyed_) return false;
  // IsChildOf is true for the transform itself as well, so this also refuses making it its own
  // parent. A cycle would make each climb to the root endless.
  if (parent && parent->IsChildOf(t)) {
    Log::Error("SetParent: \"" + o.name_ + "\" cannot be moved under itself or its own descendant");
    return false;
  }
  if (parent && parent->GetObject().destroyed_) {
    Log::Error("SetParent: the new parent of \"" + o.name_ + "\" has been destroyed");
    return false;
  }
  if (parent && &parent->GetObject().GetWorld() != &world) {
    Log::Error("SetParent: \"" + o.name_ + "\" cannot be moved under an object of another World");
    return false;
  }
  Vector3 worldPos{}, worldScale{};
  Quaternion worldRot{};
  if (keepWorld) {
    // Has to be read before the old parent is unlinked, since the world values are derived through
    // it.
    worldPos = t.Position();
    worldRot = t.Rotation();
    worldScale = t.LossyScale();
  }
  // Also read before unlinking: scene membership comes from the current root, and a child that
  // becomes a root stays in that scene.
  const std::uint32_t sceneId = SceneIdOf(o);
  if (t.parent_) {
    t.parent_->DetachChild(&t);
  } else {
    RemoveRoot(o);
  }
  if (parent) {
    parent->AttachChild(&t, -1);
  } else {
    AddRoot(o, sceneId);
  }
  if (keepWorld) {
    if (parent) {
      t.localPosition_ = parent->InverseTransformPoint(worldPos);
      t.localRotation_ = (Quaternion::Inverse(parent->Rotation()) * worldRot).Normalized();
      const Vector3 ps = parent->LossyScale();
      // Divides the world scale by that of the new parent: 6 under a parent of 2 becomes 3. On an
      // axis where the parent's scale is 0 the old local value stays, which avoids a division by
      // zero.
      t.localScale_ = {ps.x != 0.0f ? worldScale.x / ps.x : t.localScale_.x,
                       ps.y != 0.0f ? worldScale.y / ps.y : t.localScale_.y,
                       ps.z != 0.0f ? worldScale.z / ps.z : t.localScale_.z};
    } else {
      t.localPosition_ = worldPos;
      t.localRotation_ = worldRot;
      t.localScale_ = worldScale;
    }
  }
  // The fields above were written directly, so the subtree is marked stale once here. This is
  // needed without keepWorld too, because the parent has changed.
  t.MarkDirty();
  // Whatever is moved under an object that is going away goes with it.
  if (parent && parent->GetObject().IsBeingDestroyed() && !o.IsBeingDestroyed()) MarkForDestroy(o);
  const bool hierarchy = o.activeSelf_ && (!parent || parent->GetObject().activeInHierarchy_);
  if (hierarchy != o.activeInHierarchy_) PropagateActivation(o, hierarchy);
  return true;
}

void WorldCore::KeepAcrossLoads(SceneObject& o) {
  if (o.destroyed_) return;
  // Scenes hold roots, not single objects, so keeping a child moves its topmost ancestor and
  // everything under that.
  SceneObject& root = o.transform_.Root().GetObject();
  if (SceneIdOf(root) == PersistentSceneId) return;
  RemoveRoot(root);
  AddRoot(root, PersistentSceneId);
}

void WorldCore::EndBuild() {
  // Scopes nest, and the components wait for the outermost one to close.
  if (--buildDepth_ > 0) return;
  std::vector<Handle> pending;
  // Swapped out because the OnWake hooks below may open a new scope, which then fills a fresh list
  // instead of the one being walked.
  pending.swap(buildPending);
  for (Handle h : pending) {
    Component* c = Ref<Component>::FromHandle(h).Get();
    if (!c) continue;
    // Cleared even if the object is inactive; otherwise a later activation would go on skipping
    // this component.
    c->buildPending_ = false;
    if (c->object_->activeInHierarchy_) WakeComponent(*c);
  }
}

// Clones the subtree, places the root, then remaps references, all inside one build scope. The
// copies therefore wake when the scope closes on return, with placement and references already
// set.
SceneObject* WorldCore::Instantiate(const SceneObject& source, Transform* parent, bool keepWorld,
                                    const Vector3* position, const Quaternion* rotation) {
  if (source.destroyed_) {
    Log::Error("Instantiate: the source object has been destroyed");
    return nullptr;
  }
  if (parent && parent->GetObject().destroyed_) {
    Log::Error("Instantiate: the parent has been destroyed");
    return nullptr;
  }
  World::BuildScope scope(world);
  CloneMap map;
  std::vector<Component*> copies;
  auto clone = [&](auto& self, const SceneObject& src, Transform* under) -> SceneObject& {
    SceneObject& copy = CreateObject(src.name_, under);
    copy.tag_ = src.tag_;
    copy.layer_ = src.layer_;
    copy.transform_.localPosition_ = src.transform_.localPosition_;
    copy.transform_.localRotation_ = src.transform_.localRotation_;
    copy.transform_.localScale_ = src.transform_.localScale_;
    copy.transform_.MarkDirty();
    // Switched off before any component is attached, so no hook runs for it, and the children
    // cloned under it start out inactive in the hierarchy.
    if (!src.activeSelf_) SetActive(copy, false);
    map.Add(src.handle_, copy.handle_);
    for (const auto& c : src.components_) {
      std::unique_ptr<Component> dup;
      // The component's own Clone comes first and the installed copier second. If neither gives a
      // copy, this component is left out and the rest of the object is still cloned.
      Guard([&] { dup = c->Clone(); });
      if (!dup && Copier().copy) Guard([&] { dup = Copier().copy(*c); });
      if (!dup) {
        Log::Error("Instantiate: a component of \"" + src.name_ + "\" cannot be copied and is left out");
        continue;
      }
      Component& added = *dup;
      AttachComponent(copy, std::move(dup), c->hooks_);
      if (added.destroyed_) continue;
      map.Add(c->handle_, added.handle_);
      copies.push_back(&added);
    }
    for (const Transform* child : src.transform_.Children()) self(self, child->GetObject(), &copy.transform_);
    return copy;
  };
  SceneObject& root = clone(clone, source, parent);
  Transform& t = root.transform_;
  // With a parent, no explicit placement and keepWorld off, neither branch applies and the copied
  // local values stand. An explicit position and rotation leave the copied local scale alone.
  if (position || rotation) {
    t.SetPositionAndRotation(position ? *position : source.transform_.Position(),
                             rotation ? *rotation : source.transform_.Rotation());
  } else if (!parent || keepWorld) {
    // A root copy, or one asked to keep the world placement: take the source's world values.
    t.SetPositionAndRotation(source.transform_.Position(), source.transform_.Rotation());
    const Vector3 ws = source.transform_.LossyScale();
    const Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
    // A source of world scale 4 placed under a parent of scale 2 gets local scale 2. Where the
    // parent's scale is 0 the world scale is used as it is.
    t.SetLocalScale({ps.x != 0.0f ? ws.x / ps.x : ws.x, ps.y != 0.0f ? ws.y / ps.y : ws.y,
                     ps.z != 0.0f ? ws.z / ps.z : ws.z});
  }
  // Done after the whole subtree is cloned, because a component may refer to an object or
  // component that was copied later than itself.
  for (Component* c : copies) {
    Guard([&] { c->RemapReferences(map); });
    if (Copier().remap) Guard([&] { Copier().remap(*c, map); });
  }
  return &root;
}

// ---- destruction ----

void WorldCore::MarkForDestroy(SceneObject& o) {
  if (o.IsBeingDestroyed()) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(o, subtree);
  for (SceneObject* x : subtree) {
    if (x->IsBeingDestroyed()) continue;
    x->marked_ = true;
    // Component passes skip marked components, so these get no more frame hooks while they wait.
    for (auto& c : x->components_) c->marked_ = true;
    destroyQueue.push_back({x->handle_, true});
  }
}

void WorldCore::MarkForDestroy(Component& c) {
  if (c.IsBeingDestroyed()) return;
  c.marked_ = true;
  destroyQueue.push_back({c.handle_, false});
}

void WorldCore::DestroyDelayed(Handle h, bool isObject, float delay) {
  // Stores the due time on the World's clock: a delay of 1.5 requested at 10.0 is due at 11.5. The
  // target is not marked until then and goes on working.
  delayedDestroys.push_back({h, isObject, clock.TimeAsDouble() + double(delay)});
}

// Runs the hooks over the whole subtree while it is still linked, then takes it apart with
// children released before their parent. The dying_ flag stops a hook that destroys the same
// object again from starting a second pass.
void WorldCore::DestroyObjectNow(SceneObject& root) {
  if (root.destroyed_ || root.dying_) return;
  // Destroy hooks for the subtree: every OnDisable first, then every OnDestroy, parents before children.
  auto runHooks = [](SceneObject& top) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(top, subtree);
    std::vector<Handle> comps;
    for (SceneObject* x : subtree) {
      x->marked_ = true;
      x->dying_ = true;
      for (auto& c : x->components_) {
        c->marked_ = true;
        // Handles, because a hook may destroy a component that is listed further on.
        comps.push_back(c->handle_);
      }
    }
    for (Handle h : comps)
      if (Component* c = Ref<Component>::FromHandle(h).Get(); c && c->live_ && !c->destroyed_) {
        c->live_ = false;
        Guard([c] { c->OnDisable(); });
      }
    for (Handle h : comps)
      if (Component* c = Ref<Component>::FromHandle(h).Get(); c && c->woken_ && !c->destroyed_) {
        c->woken_ = false; // OnDestroy runs once
        Guard([c] { c->OnDestroy(); });
      }
  };
  auto release = [this, &runHooks](auto& self, SceneObject& o) -> void {
    // Children made or moved in by the hooks go too.
    while (!o.transform_.children_.empty()) {
      // Each recursion detaches the child it was given, which is what shortens the list and ends
      // the loop.
      SceneObject& child = o.transform_.children_.back()->GetObject();
      // Children present when the hooks ran are already dying; this catches later arrivals, which
      // still need their own hooks.
      if (!child.dying_) runHooks(child);
      self(self, child);
    }
    auto components = std::move(o.components_);
    o.components_.clear();
    for (auto& c : components) {
      KillRoutinesOf(*c);
      CancelCalls(*c, nullptr);
      c->destroyed_ = true;
      c->live_ = false;
      for (int k = 0; k < 3; ++k)
        if (c->listIndex_[k] != ~0u) {
          // Cleared, not erased: a pass may be walking this list by index, and shifting the
          // entries would make it skip one. Compact closes the gap later.
          lists[size_t(k)][c->listIndex_[k]] = nullptr;
          c->listIndex_[k] = ~0u;
          listDirty[size_t(k)] = true;
        }
      if (c->startQueued_) {
        // The start queue may be in the middle of its pass too, and it must not keep a pointer to
        // memory that is freed at the end of the frame.
        std::replace(startQueue.begin(), startQueue.end(), c.get(), static_cast<Component*>(nullptr));
        c->startQueued_ = false;
      }
      ReleaseHandle(c->handle_);
      componentGraveyard.push_back(std::move(c));
    }
    if (o.transform_.parent_) {
      o.transform_.parent_->DetachChild(&o.transform_);
    } else {
      RemoveRoot(o);
    }
    o.destroyed_ = true;
    ReleaseHandle(o.handle_);
    const std::uint32_t index = o.ownerIndex_;
    std::unique_ptr<SceneObject> owned = std::move(objects[index]);
    // Fills the gap with the last object instead of shifting the rest: of 5 objects, removing
    // index 1 moves the one at 4 to 1 and updates its ownerIndex_. The list is therefore not in
    // creation order.
    if (index + 1 != objects.size()) {
      objects[index] = std::move(objects.back());
      objects[index]->ownerIndex_ = index;
    }
    objects.pop_back();
    objectGraveyard.push_back(std::move(owned));
  };
  runHooks(root);
  if (root.destroyed_) return; // a hook destroyed it already
  release(release, root);
}

void WorldCore::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  // Marked first, so SyncEnabled refuses to bring the component back to life while its hooks run.
  c.marked_ = true;
  if (c.live_) {
    c.live_ = false;
    Guard([&c] { c.OnDisable(); });
  }
  if (c.woken_) {
    c.woken_ = false;
    Guard([&c] { c.OnDestroy(); });
  }
  // One of the hooks may have destroyed this component itself, and then the nested call has done
  // everything below.
  if (c.destroyed_) return;
  KillRoutinesOf(c);
  CancelCalls(c, nullptr);
  c.destroyed_ = true;
  for (int k = 0; k < 3; ++k)
    if (c.listIndex_[k] != ~0u) {
      lists[size_t(k)][c.listIndex_[k]] = nullptr;
      c.listIndex_[k] = ~0u;
      listDirty[size_t(k)] = true;
    }
  if (c.startQueued_) {
    std::replace(startQueue.begin(), startQueue.end(), &c, static_cast<Component*>(nullptr));
    c.startQueued_ = false;
  }
  ReleaseHandle(c.handle_);
  auto& comps = c.object_->components_;
  auto it = std::find_if(comps.begin(), comps.end(), [&c](const auto& p) { return p.get() == &c; });
  if (it != comps.end()) {
    // Ownership moves to the graveyard before the slot is erased, so the caller's reference stays
    // readable until the graveyard is freed.
    componentGraveyard.push_back(std::move(*it));
    comps.erase(it);
  }
}

// Each round moves delayed entries that are due into the queue, empties the queue and then applies
// scene loads. Hooks and loads can queue more work, so rounds repeat until nothing is left or the
// limit is reached.
void WorldCore::ProcessDestruction() {
  for (int round = 0; round < MaxDestructionRounds; ++round) {
    const double now = clock.TimeAsDouble();
    for (auto& d : delayedDestroys) {
      if (d.handle.IsNone() || d.due > now + TimeTolerance) continue;
      destroyQueue.push_back({d.handle, d.isObject});
      d.handle = {};
    }
    std::erase_if(delayedDestroys, [](const DelayedDestroy& d) { return d.handle.IsNone(); });
    const bool loads = std::any_of(scenes.pending_.begin(), scenes.pending_.end(),
                                   [this](const auto& p) { return p.notBeforeFrame <= clock.FrameCount(); });
    if (destroyQueue.empty() && !loads) return;
    destroyScratch.clear();
    // Swapped out so that hooks can queue further destruction while this batch is walked; the next
    // round takes those entries.
    destroyScratch.swap(destroyQueue);
    for (const DestroyEntry& e : destroyScratch) {
      if (e.isObject) {
        if (SceneObject* o = Ref<SceneObject>::FromHandle(e.handle).Get()) DestroyObjectNow(*o);
      } else if (Component* c = Ref<Component>::FromHandle(e.handle).Get()) {
        DestroyComponentNow(*c);
      }
    }
    // Loads wait for a round that leaves the queue empty, so destruction requested earlier is
    // finished before a scene is brought in.
    if (destroyQueue.empty() && loads) scenes.ApplyDueLoads(clock.FrameCount());
  }
  Log::Warning("World: destruction and scene loads went on for too many rounds this frame; the rest waits "
               "for the next frame");
}

void WorldCore::FreeGraveyard() {
  // Components first: their destructors may still look at their object.
  while (!componentGraveyard.empty() || !objectGraveyard.empty()) {
    // Moved into a local before clearing, because a destructor may send more to the graveyard. The
    // outer loop repeats until both lists stay empty.
    auto comps = std::move(componentGraveyard);
    componentGraveyard.clear();
    comps.clear();
    auto objs = std::move(objectGraveyard);
    objectGraveyard.clear();
    objs.clear();
  }
}

// Has to run when no pass is walking these lists, since erasing shifts entries that the passes
// read by index. The dirty flags spare lists that had no removals.
void WorldCore::Compact() {
  for (int k = 0; k < 3; ++k) {
    if (!listDirty[size_t(k)]) continue;
    auto& list = lists[size_t(k)];
    std::erase(list, nullptr);
    // Slots have shifted, so each component is told its new one; destruction later clears the slot
    // by this number.
    for (std::uint32_t i = 0; i < list.size(); ++i) list[i]->listIndex_[k] = i;
    listDirty[size_t(k)] = false;
  }
  if (routinesDirty) {
    std::erase_if(routines, [](const auto& s) { return s->finished; });
    routinesDirty = false;
  }
  if (callsDirty) {
    std::erase_if(calls, [](const ScheduledCall& c) { return c.cancelled; });
    callsDirty = false;
  }
  // An unloaded scene keeps its record while it still has roots, because those roots find their
  // scene through its id.
  std::erase_if(sceneRecords, [](const auto& r) { return !r->loaded && !r->persistent && r->roots.empty(); });
  if (stagesDirty) {
    for (auto& stage : stages) std::erase_if(stage, [](const StageCallback& s) { return s.removed; });
    // Stages added during the frame join the lists now, unless they were removed again in the
    // meantime.
    auto pending = std::move(pendingStages);
    pendingStages.clear();
    for (auto& p : pending)
      if (!p.callback.removed) InsertStage(p.stage, std::move(p.callback));
    stagesDirty = false;
  }
}

// Stable by order: equal orders keep their registration order.
void WorldCore::InsertStage(FrameStage stage, StageCallback callback) {
  auto& list = stages[size_t(stage)];
  // Finds the first entry with a greater order: among 0, 5, 5, 10 a new 5 goes to index 3, just
  // before the 10.
  auto it = std::upper_bound(list.begin(), list.end(), callback.order,
                             [](int o, const StageCallback& s) { return o < s.order; });
  list.insert(it, std::move(callback));
}

// ---- scenes (records) ----

WorldCore::SceneRecord* WorldCore::FindScene(std::uint32_t id) const {
  if (id == 0) return nullptr;
  for (const auto& r : sceneRecords)
    if (r->id == id) return r.get();
  return nullptr;
}

// Climbs to the root because AddRoot sets sceneId_ on roots alone; the value on a child may be
// left over from earlier.
std::uint32_t WorldCore::SceneIdOf(const SceneObject& o) const {
  const Transform* t = &o.transform_;
  while (t->parent_) t = t->parent_;
  return t->object_->sceneId_;
}

WorldCore::SceneRecord* WorldCore::SceneOf(const SceneObject& o) const { return FindScene(SceneIdOf(o)); }

WorldCore::SceneRecord& WorldCore::NewScene(std::string name) {
  auto record = std::make_unique<SceneRecord>();
  record->id = nextSceneId++;
  record->name = std::move(name);
  sceneRecords.push_back(std::move(record));
  return *sceneRecords.back();
}

// Prefers the build target, then the active scene. If the active one is gone or unloaded, a new
// untitled scene becomes active, so the returned id has a record, which AddRoot depends on.
std::uint32_t WorldCore::TargetSceneForNewRoot() {
  if (buildTargetScene != 0 && FindScene(buildTargetScene)) return buildTargetScene;
  SceneRecord* active = FindScene(activeSceneId);
  if (!active || !active->loaded) activeSceneId = NewScene("").id;
  return activeSceneId;
}

// slots_ keeps the roots in sibling order with null holes where roots were erased, live_ counts
// the real entries, and each root remembers its own slot.
void RootList::PushBack(SceneObject& o) {
  o.rootSlot_ = std::uint32_t(slots_.size());
  slots_.push_back(&o);
  ++live_;
}

void RootList::Insert(SceneObject& o, int index) {
  if (index < 0 || std::size_t(index) >= live_) return PushBack(o);
  // The index counts live roots and equals a slot number only without holes: in A, null, B, index
  // 1 means before B, which sits in slot 2 until compaction.
  Compact();
  slots_.insert(slots_.begin() + index, &o);
  ++live_;
  for (std::size_t i = std::size_t(index); i < slots_.size(); ++i) slots_[i]->rootSlot_ = std::uint32_t(i);
}

void RootList::Erase(SceneObject& o) {
  // rootSlot_ may be stale for an object that is not in this list, so the slot has to point back
  // at the object before it is cleared.
  if (o.rootSlot_ >= slots_.size() || slots_[o.rootSlot_] != &o) return;
  slots_[o.rootSlot_] = nullptr;
  --live_;
  if (live_ == 0) {
    slots_.clear();
  } else if (slots_.size() >= 64 && live_ * 2 < slots_.size()) {
    // Closing holes waits until fewer than half of at least 64 slots are in use: of 100 slots, 49
    // live ones compact and 50 do not. Erasing many roots in a row thus avoids shifting the list
    // each time.
    Compact();
  } else {
    while (!slots_.empty() && !slots_.back()) slots_.pop_back();
  }
}

int RootList::IndexOf(const SceneObject& o) {
  if (o.rootSlot_ >= slots_.size() || slots_[o.rootSlot_] != &o) return -1;
  // A slot number is a sibling index only when there are no holes, so asking for the index may
  // renumber the roots.
  if (live_ != slots_.size()) Compact();
  return int(o.rootSlot_);
}

void RootList::Compact() {
  std::size_t out = 0;
  for (SceneObject* o : slots_)
    if (o) {
      o->rootSlot_ = std::uint32_t(out);
      slots_[out++] = o;
    }
  slots_.resize(out);
}

void WorldCore::RemoveRoot(SceneObject& o) {
  if (SceneRecord* r = FindScene(o.sceneId_)) r->roots.Erase(o);
}

void WorldCore::AddRoot(SceneObject& o, std::uint32_t sceneId, int index) {
  SceneRecord* r = FindScene(sceneId);
  if (!r) {
    // The wanted scene may have been removed, so the root goes where a newly created one would go.
    sceneId = TargetSceneForNewRoot();
    r = FindScene(sceneId);
  }
  o.sceneId_ = sceneId;
  r->roots.Insert(o, index);
}

std::vector<WorldCore::SceneRecord*> WorldCore::LoadedScenes() const {
  std::vector<SceneRecord*> out;
  for (const auto& r : sceneRecords)
    if (r->loaded && !r->persistent) out.push_back(r.get());
  return out;
}

// ---- the frame ----

void WorldCore::Step(float dt) {
  // A nested frame would free memory and compact lists that the outer frame is still using.
  if (inFrame) {
    Log::Error("World.Step: called from inside a frame; ignored");
    return;
  }
  inFrame = true;
  clock.BeginFrame(dt);
  RunStage(FrameStage::Input);
  RunStage(FrameStage::EarlyFrame);
  const int steps = clock.TakeFixedSteps();
  for (int i = 0; i < steps; ++i) {
    clock.BeginFixedStep();
    RunStage(FrameStage::PoseSync);
    RunStage(FrameStage::PhysicsStep);
    RunStage(FrameStage::Contacts);
    RunRoutinePass(RoutinePass::Fixed);
    RunList(ListKind::FixedStep);
  }
  clock.EndFixedSteps();
  // Starts come after the fixed steps and before the frame pass, so OnStart precedes a component's
  // first OnFrame. One enabled after this point starts in the next frame.
  RunStarts();
  RunList(ListKind::Frame);
  RunScheduledCalls();
  RunRoutinePass(RoutinePass::Frame);
  RunStage(FrameStage::Tweens);
  RunList(ListKind::LateFrame);
  RunRoutinePass(RoutinePass::EndOfFrame);
  if (!settings.headless) RunStage(FrameStage::Render);
  // Comes last because it frees destroyed objects and shifts list entries, which nothing earlier
  // in the frame could tolerate.
  EndOfFrame();
  inFrame = false;
}

void WorldCore::RunStage(FrameStage stage) {
  auto& list = stages[size_t(stage)];
  // The list keeps its size and order during a frame: additions wait in pendingStages and removals
  // just set a flag.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    if (list[i].removed) continue;
    std::function<void(World&)>* fn = list[i].fn.get();
    Guard([&] { (*fn)(world); });
  }
}

void WorldCore::RunList(ListKind kind) {
  auto& list = lists[size_t(kind)];
  const size_t n = list.size(); // components added during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // A null slot belonged to a component destroyed since the last compaction. The other checks
    // skip those that are disabled, not started yet or waiting to be destroyed.
    if (!c || !c->live_ || !c->started_ || c->marked_) continue;
    switch (kind) {
    case ListKind::FixedStep: Guard([c] { c->OnFixedStep(); }); break;
    case ListKind::Frame: Guard([c] { c->OnFrame(); }); break;
    case ListKind::LateFrame: Guard([c] { c->OnLateFrame(); }); break;
    }
  }
}

void WorldCore::RunStarts() {
  // Starts queued by other starts run in this same pass.
  for (size_t i = 0; i < startQueue.size(); ++i) {
    Component* c = startQueue[i];
    if (!c) continue;
    // Cleared before the checks, so a component disabled ahead of its start can be queued again
    // when it is next enabled.
    c->startQueued_ = false;
    if (c->started_ || !c->live_ || c->marked_) continue;
    c->started_ = true;
    Guard([c] { c->OnStart(); });
  }
  startQueue.clear();
}

void WorldCore::EndOfFrame() {
  ProcessDestruction();
  FreeGraveyard();
  Compact();
}

template <class F> void WorldCore::VisitComponentsOfActive(F&& fn) {
  // Handles are gathered before the first call, because fn runs hooks that may change the
  // hierarchy; each component is then looked up and checked again.
  std::vector<Handle> handles;
  world.VisitObjects(false, [&handles](SceneObject& o) {
    for (auto& c : o.components_) handles.push_back(c->handle_);
    return true;
  });
  for (Handle h : handles)
    if (Component* c = Ref<Component>::FromHandle(h).Get(); c && c->live_ && !c->marked_) fn(*c);
}

} // namespace Detail

// ---- World ----

World::World(WorldSettings settings) : core_(std::make_unique<Detail::WorldCore>(*this, settings)) {}

World::~World() {
  // Run while core_ is still in place, since destroy hooks call back into this World.
  core_->Teardown();
  if (currentWorld == this) currentWorld = nullptr;
}

World* World::Current() { return currentWorld; }

void* World::FindServiceSlot(ServiceId key) const {
  for (const auto& slot : core_->services)
    if (slot.key == key) return slot.service;
  return nullptr;
}

void World::AddServiceSlot(ServiceId key, void* service, void (*destroy)(void*)) {
  // Duplicates are not looked for: with two slots under one key, FindServiceSlot returns the
  // earlier one.
  core_->services.push_back({key, service, destroy});
}

bool World::ReleaseServiceSlot(ServiceId key) {
  auto& all = core_->services;
  for (auto it = all.begin(); it != all.end(); ++it)
    if (it->key == key) {
      // Copied and erased before the destroy call, because that call may change the service list
      // and invalidate the iterator.
      Detail::WorldCore::ServiceSlot slot = *it;
      all.erase(it);
      slot.destroy(slot.service);
      return true;
    }
  return false;
}
void World::SetCurrent(World* world) { currentWorld = world; }

SceneObject& World::CreateObject(std::string name, Transform* parent) {
  return core_->CreateObject(std::move(name), parent);
}

SceneObject* World::Instantiate(const SceneObject& source, Transform* parent, bool keepWorld) {
  return core_->Instantiate(source, parent, keepWorld, nullptr, nullptr);
}

SceneObject* World::Instantiate(const SceneObject& source, Vector3 position, Quaternion rotation,
                                Transform* parent) {
  return core_->Instantiate(source, parent, true, &position, &rotation);
}

void World::Destroy(SceneObject& object, float delaySeconds) {
  if (object.destroyed_) return;
  // A delay of zero or less marks the object right away, and it goes at the end of the frame.
  if (delaySeconds > 0.0f) {
    core_->DestroyDelayed(object.handle_, true, delaySeconds);
  } else {
    core_->MarkForDestroy(object);
  }
}

void World::Destroy(Component& component, float delaySeconds) {
  if (component.destroyed_) return;
  if (delaySeconds > 0.0f) {
    core_->DestroyDelayed(component.handle_, false, delaySeconds);
  } else {
    core_->MarkForDestroy(component);
  }
}

// Hooks and unlinking are finished when this returns; the memory itself stays until the graveyard
// is freed.
void World::DestroyImmediate(SceneObject& object) { core_->DestroyObjectNow(object); }
void World::DestroyImmediate(Component& component) { core_->DestroyComponentNow(component); }

void World::KeepAcrossLoads(SceneObject& object) { core_->KeepAcrossLoads(object); }

World::BuildScope::BuildScope(World& world) : world_(&world) { world.core_->BeginBuild(); }
World::BuildScope::~BuildScope() { world_->core_->EndBuild(); }

// Walks depth first, loaded scenes before the persistent one. An inactive object hides its whole
// subtree unless includeInactive is set, and a false from visit ends the entire walk. The child
// and root lists are iterated directly, so visit must not change the hierarchy.
void World::VisitObjects(bool includeInactive, const std::function<bool(SceneObject&)>& visit) const {
  auto walk = [&](auto& self, SceneObject& o) -> bool {
    if (!includeInactive && !o.activeInHierarchy_) return true;
    if (o.destroyed_) return true;
    if (!visit(o)) return false;
    for (Transform* child : o.transform_.Children())
      if (!self(self, child->GetObject())) return false;
    return true;
  };
  std::vector<Detail::WorldCore::SceneRecord*> order = core_->LoadedScenes();
  if (auto* p = core_->FindScene(Detail::WorldCore::PersistentSceneId)) order.push_back(p);
  for (auto* record : order)
    for (SceneObject* root : record->roots)
      if (!walk(walk, *root)) return;
}

// A plain name matches an active object at any depth, but with a slash the first part must name a
// root: "Car" finds a nested Car, "/Car" does not.
SceneObject* World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    if (path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    SceneObject* found = nullptr;
    VisitObjects(false, [&](SceneObject& o) {
      if (o.ParentObject() || o.Name() != rootName) return true;
      if (rest.empty()) {
        found = &o;
      } else if (Transform* t = o.GetTransform().Find(rest); t && t->GetObject().ActiveInHierarchy()) {
        found = &t->GetObject();
      }
      // If the rest of the path is missing or inactive under this root, the search goes on with
      // the next root of the same name.
      return found == nullptr;
    });
    return found;
  }
  SceneObject* found = nullptr;
  VisitObjects(false, [&](SceneObject& o) {
    if (o.Name() == nameOrPath) found = &o;
    return found == nullptr;
  });
  return found;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  VisitObjects(false, [&](SceneObject& o) {
    if (o.CompareTag(tag)) found = &o;
    return found == nullptr;
  });
  return found;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  VisitObjects(false, [&](SceneObject& o) {
    if (o.CompareTag(tag)) out.push_back(&o);
    return true;
  });
  return out;
}

int World::ObjectCount() const { return int(core_->objects.size()); }

Clock& World::GetClock() { return core_->clock; }
const Clock& World::GetClock() const { return core_->clock; }
SceneManager& World::Scenes() { return core_->scenes; }
const SceneManager& World::Scenes() const { return core_->scenes; }

void World::Step(float unscaledDelta) { core_->Step(unscaledDelta); }
bool World::InFrame() const { return core_->inFrame; }
bool World::IsHeadless() const { return core_->settings.headless; }

World::StageId World::AddFrameStage(FrameStage stage, std::function<void(World&)> callback, int order) {
  // An id of 0 tells the caller that nothing was registered.
  if (stage >= FrameStage::Count || !callback) return 0;
  const StageId id = core_->nextStageId++;
  Detail::WorldCore::StageCallback entry{
      id, order, std::make_unique<std::function<void(World&)>>(std::move(callback)), false};
  if (core_->inFrame) {
    core_->pendingStages.push_back({stage, std::move(entry)}); // the stage lists stay still mid-frame
    core_->stagesDirty = true;
  } else {
    core_->InsertStage(stage, std::move(entry));
  }
  return id;
}

void World::RemoveFrameStage(StageId id) {
  for (auto& p : core_->pendingStages)
    if (p.callback.id == id) p.callback.removed = true;
  for (auto& stage : core_->stages)
    for (auto& s : stage)
      if (s.id == id && !s.removed) {
        // Inside a frame the entry is just flagged, since RunStage may be walking this list;
        // Compact erases it at the end.
        s.removed = true;
        core_->stagesDirty = true;
        // Stage callbacks only run inside frames, so between frames the entry can go at once.
        if (!core_->inFrame) std::erase_if(stage, [](const auto& e) { return e.removed; });
        return;
      }
}

void World::SendAppPause(bool paused) {
  core_->VisitComponentsOfActive([paused](Component& c) { Guard([&] { c.OnAppPause(paused); }); });
}

void World::SendAppQuit() {
  core_->VisitComponentsOfActive([](Component& c) { Guard([&] { c.OnAppQuit(); }); });
}

// Sets a flag and nothing else: the current frame runs on, and stopping is up to the code that
// calls Step.
void World::Quit() { core_->quitRequested = true; }
bool World::QuitRequested() const { return core_->quitRequested; }

namespace {
template <class F> void SendToObject(SceneObject& o, F&& fn) {
  if (o.IsBeingDestroyed() || !o.ActiveInHierarchy()) return;
  // The count is read again each round because a hook may change the list. A component added by a
  // hook is reached too, and the loop ends if a hook destroys the object at once, which empties
  // its list.
  for (int i = 0; i < o.ComponentCount(); ++i) {
    Component* c = o.ComponentAt(i);
    if (c && c->IsActiveAndEnabled() && !c->IsBeingDestroyed()) Guard([&] { fn(*c); });
  }
}
} // namespace

void World::SendTriggerEnter(SceneObject& object, Collider& other) {
  SendToObject(object, [&other](Component& c) { c.OnTriggerEnter(other); });
}
void World::SendTriggerExit(SceneObject& object, Collider& other) {
  SendToObject(object, [&other](Component& c) { c.OnTriggerExit(other); });
}
void World::SendContactEnter(SceneObject& object, const Contact& contact) {
  SendToObject(object, [&contact](Component& c) { c.OnContactEnter(contact); });
}

} // namespace Engine
