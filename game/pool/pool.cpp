/*
 * Spawning finds the template's list by the template's address, reuses or creates an instance
 * there, and records the instance's handle against that list. Despawning follows that record back,
 * so callers need not name the template. The record holds plain pointers to lists that
 * _templateToList owns, so the two maps must be emptied together. Beneath them, InstanceSet pairs
 * a linked list for order with a map for look-ups.
 */
#include "game/pool/pool.h"

#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/scene/guard.h"
#include "platform/scene/world.h"

#include <string>

namespace BrimUtility {

PARKLINE_REGISTER_COMPONENT(Pool, "Pool", Engine::Component) {}

namespace {

// The handle value still identifies an instance after its destruction, so dead entries can be
// found and erased.
std::uint64_t KeyOf(const Engine::Ref<Engine::SceneObject>& instance) { return instance.GetHandle().Value(); }

// Still there to be handed out: not destroyed and not on its way out.
bool Usable(const Engine::SceneObject* o) { return o && !o->IsBeingDestroyed(); }

} // namespace

// ---- InstanceSet ----

bool InstanceSet::Insert(const Engine::Ref<Engine::SceneObject>& instance) {
  const std::uint64_t key = KeyOf(instance);
  if (index_.contains(key)) return false;
  order_.push_back(instance);
  // Storing iterators works because std::list keeps them valid while other elements come and go; a
  // vector would not.
  index_.emplace(key, std::prev(order_.end()));
  return true;
}

bool InstanceSet::Erase(const Engine::Ref<Engine::SceneObject>& instance) {
  const auto it = index_.find(KeyOf(instance));
  if (it == index_.end()) return false;
  // The list node goes first, since its iterator is read from the map entry erased next.
  order_.erase(it->second);
  index_.erase(it);
  return true;
}

bool InstanceSet::Contains(const Engine::Ref<Engine::SceneObject>& instance) const {
  return index_.contains(KeyOf(instance));
}

Engine::Ref<Engine::SceneObject> InstanceSet::PopFront() {
  if (order_.empty()) return {};
  Engine::Ref<Engine::SceneObject> first = order_.front();
  index_.erase(KeyOf(first));
  order_.pop_front();
  return first;
}

void InstanceSet::Clear() {
  order_.clear();
  index_.clear();
}

// ---- PoolObjList ----

Engine::SceneObject* PoolObjList::Spawn(Engine::World& world, const Engine::ObjectTemplate& source,
                                        Engine::Vector3 pos, Engine::Quaternion rot) {
  // Each pass drops one entry for good, so the loop ends. With a destroyed A ahead of a live B, A
  // is logged and forgotten and B is returned.
  while (!Despawned.Empty()) {
    const Engine::Ref<Engine::SceneObject> taken = Despawned.PopFront();
    Engine::SceneObject* ins = taken.Get();
    if (Usable(ins)) {
      ins->GetTransform().SetPositionAndRotation(pos, rot);
      Spawned.Insert(taken);
      return ins;
    }
    std::string message = "生成物体:{0}时出错，回收池中的一个实例为空，你是否手动的销毁了该物体";
    message.replace(message.find("{0}"), 3, source.Name());
    Engine::Log::Error(message);
  }
  Engine::SceneObject* created = Engine::Instantiate(world, source, pos, rot, nullptr);
  if (created) Spawned.Insert(Engine::Ref<Engine::SceneObject>(created));
  return created;
}

void PoolObjList::Despawn(Engine::SceneObject& ins) {
  const Engine::Ref<Engine::SceneObject> ref(&ins);
  Spawned.Erase(ref);
  Despawned.Insert(ref);
  ins.SetActive(false);
}

void PoolObjList::Clean(bool destroy) {
  if (destroy) {
    for (InstanceSet* set : {&Spawned, &Despawned})
      for (const Engine::Ref<Engine::SceneObject>& ref : set->Snapshot())
        if (Engine::SceneObject* ins = ref.Get(); Usable(ins)) ins->GetWorld().Destroy(*ins);
  }
  // Without destroy, the instances stay in the world, merely unlisted; those put back remain
  // inactive.
  Spawned.Clear();
  Despawned.Clear();
}

// ---- Pool ----

void Pool::OnWake() {
  _templateToList.clear();
  _insToList.clear();
}

// Runs after the active state has changed: the listener is already active on a spawn and already
// inactive on a despawn.
void Pool::Tell(Engine::SceneObject& ins, bool spawned) const {
  if (!_sendPoolMsg) return;
  IPoolObject* listener = ins.GetComponent<IPoolObject>();
  if (!listener) return;
  Engine::Guard([&] { spawned ? listener->OnPoolSpawn() : listener->OnPoolDespawn(); });
}

Engine::SceneObject* Pool::Spawn(const Template& source, Engine::Vector3 pos, Engine::Quaternion rot) {
  if (!source) {
    Engine::Log::Error("Pool " + Name() + ": no template to spawn");
    return nullptr;
  }
  // The first spawn of a template creates its entry here. Holding source in it also prevents the
  // address used as key from being reused by another template.
  TemplateList& entry = _templateToList[source.get()];
  if (!entry.list) {
    entry.source = source;
    entry.list = std::make_unique<PoolObjList>();
  }
  Engine::SceneObject* ins = entry.list->Spawn(GetWorld(), *source, pos, rot);
  if (!ins) return nullptr;
  // The list has its own heap allocation, so this pointer stays valid as _templateToList grows.
  _insToList[KeyOf(Engine::Ref<Engine::SceneObject>(ins))] = entry.list.get();
  if (_asParentWhenSpawn) ins->GetTransform().SetParent(&GetTransform(), true);
  // Activation comes last, so a reused instance is already placed, recorded and parented when it
  // turns active.
  ins->SetActive(true);
  Tell(*ins, true);
  return ins;
}

DespawnResult Pool::Despawn(Engine::SceneObject* ins) {
  if (!ins || ins->IsDestroyed()) {
    Engine::Log::Error("Value cannot be null. Parameter name: ins回收实例不能为空");
    return DespawnResult::MissingInstance;
  }
  const Engine::Ref<Engine::SceneObject> ref(ins);
  const auto it = _insToList.find(KeyOf(ref));
  if (it == _insToList.end()) {
    Engine::Log::Error(ins->Name() + " 没有找到回收实例对应的列表,将会直接销毁该物体" +
                       std::to_string(ins->InstanceId()));
    // An instance already on its way out is not destroyed a second time, though the result is the
    // same.
    if (!ins->IsBeingDestroyed()) ins->GetWorld().Destroy(*ins);
    return DespawnResult::DestroyedUnknown;
  }
  PoolObjList* list = it->second;
  list->Despawn(*ins);
  Tell(*ins, false);
  // Erased by key, not through the earlier iterator: a listener that spawned during Tell may have
  // caused a rehash, which invalidates iterators.
  _insToList.erase(KeyOf(ref));
  if (_asParentAfterDespawn) ins->GetTransform().SetParent(&GetTransform(), true);
  return DespawnResult::Despawned;
}

bool Pool::DespawnAll(const Template& source) {
  // A null template is mapped to end(), so it shares the error path with an unknown one.
  const auto found = source ? _templateToList.find(source.get()) : _templateToList.end();
  if (found == _templateToList.end()) {
    Engine::Log::Error("There is no instance pool for the template " + (source ? source->Name() : "null"));
    return false;
  }
  PoolObjList& list = *found->second.list;
  // Despawn removes from Spawned during the walk, hence the copy. With three handed out and one of
  // them destroyed, two move to Despawned and the third is dropped.
  for (const Engine::Ref<Engine::SceneObject>& ref : list.Spawned.Snapshot()) {
    Engine::SceneObject* ins = ref.Get();
    if (Usable(ins)) {
      Despawn(ins);
    } else {
      // Destroyed while handed out: nothing to put back.
      list.Spawned.Erase(ref);
      _insToList.erase(KeyOf(ref));
    }
  }
  return true;
}

// Instances that survive a Clean are unknown to the pool afterwards, so a later Despawn destroys
// them instead of keeping them.
void Pool::Clean(bool destroy) {
  for (auto& [source, entry] : _templateToList) entry.list->Clean(destroy);
  _templateToList.clear();
  _insToList.clear();
}

const PoolObjList* Pool::ListOf(const Engine::ObjectTemplate& source) const {
  // Uses find because operator[] would add an empty entry for a template never spawned.
  const auto it = _templateToList.find(&source);
  return it == _templateToList.end() ? nullptr : it->second.list.get();
}

bool Pool::IsSpawned(const Engine::SceneObject& ins) const {
  // The const_cast serves only to build a Ref for its key; the instance is not changed.
  return _insToList.contains(KeyOf(Engine::Ref<Engine::SceneObject>(const_cast<Engine::SceneObject*>(&ins))));
}

} // namespace BrimUtility
