/*
 * Hands out instances of templates and takes them back, using two indexes that must stay in step:
 * _templateToList owns one list per template, and _insToList finds that list from a handed-out
 * instance. Spawn reuses or instantiates an object, records it in both places, activates it and
 * then runs its hooks. Despawn removes the records before its hooks run, so a nested Despawn of
 * the same instance finds no list and returns. The raw list pointers survive a rehash because each
 * list is held by unique_ptr.
 */
#include "ui/framework/ui_pool.h"

#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "ui/framework/ui_behaviour.h"

#include <algorithm>
#include <string>

namespace VelUI {

namespace {

std::uint64_t KeyOf(const Engine::SceneObject& o) {
  return Engine::Ref<Engine::SceneObject>(const_cast<Engine::SceneObject&>(o)).GetHandle().Value();
}

bool Gone(const Engine::Ref<Engine::SceneObject>& ref) {
  const Engine::SceneObject* o = ref.Get();
  return !o || o->IsBeingDestroyed();
}

// The pool hooks of the instance root, collected before any of them runs (on the stack for the
// usual handful, so that spawning a kept screen allocates nothing).
template <class F> void EachPoolHook(Engine::SceneObject& root, F&& call) {
  constexpr int Inline = 16;
  Engine::Ref<Engine::Component> inlineRefs[Inline];
  std::vector<Engine::Ref<Engine::Component>> more;
  int n = 0;
  for (int i = 0; i < root.ComponentCount(); ++i) {
    Engine::Component* c = root.ComponentAt(i);
    if (!dynamic_cast<IUIPoolBehaviour*>(c) || c->IsBeingDestroyed()) continue;
    if (n < Inline)
      inlineRefs[n] = Engine::Ref<Engine::Component>(c);
    else
      more.emplace_back(c);
    ++n;
  }
  // The second pass resolves each ref again, since an earlier hook may have destroyed a later
  // component. With 18 hooks, indexes 0 to 15 come from the inline array and 16 and 17 from
  // more[0] and more[1].
  for (int i = 0; i < n; ++i) {
    const Engine::Ref<Engine::Component>& ref = i < Inline ? inlineRefs[i] : more[std::size_t(i - Inline)];
    Engine::Component* c = ref.Get();
    if (!c || c->IsBeingDestroyed()) continue;
    auto* hook = dynamic_cast<IUIPoolBehaviour*>(c);
    Engine::Guard([&] { call(*hook); });
  }
}

} // namespace

void UIPool::WakeStep() {
  _templateToList.clear();
  _insToList.clear();
}

UIPoolObjList* UIPool::ListOf(const Engine::SceneObject& instance) const {
  const std::uint64_t key = KeyOf(instance);
  auto it = std::lower_bound(_insToList.begin(), _insToList.end(), key,
                             [](const auto& entry, std::uint64_t k) { return entry.first < k; });
  // lower_bound yields the first key not less than the wanted one, so equality still has to be
  // checked.
  return it != _insToList.end() && it->first == key ? it->second : nullptr;
}

// A null list removes the entry. Inserting at the lower_bound position keeps the vector sorted for
// the next binary search: key 20 goes between 10 and 30.
void UIPool::SetListOf(const Engine::SceneObject& instance, UIPoolObjList* list) {
  const std::uint64_t key = KeyOf(instance);
  auto it = std::lower_bound(_insToList.begin(), _insToList.end(), key,
                             [](const auto& entry, std::uint64_t k) { return entry.first < k; });
  const bool present = it != _insToList.end() && it->first == key;
  if (list) {
    if (present)
      it->second = list;
    else
      _insToList.insert(it, {key, list});
  } else if (present) {
    _insToList.erase(it);
  }
}

Engine::SceneObject* UIPool::Spawn(const UITemplate& templ) {
  if (!templ) {
    Engine::Log::Error("UIPool: no template to spawn");
    return nullptr;
  }
  std::unique_ptr<UIPoolObjList>& slot = _templateToList[templ.get()];
  if (!slot) {
    slot = std::make_unique<UIPoolObjList>();
    // The map key is a bare address; this copy keeps the template alive, so no other template can
    // take that address while the entry exists.
    slot->Template = templ;
  }
  UIPoolObjList& list = *slot;
  Engine::SceneObject* instance = nullptr;
  while (!list._despawned.empty()) {
    Engine::Ref<Engine::SceneObject> kept = list._despawned.front();
    // Taken out before the check, so a destroyed instance is dropped for good and the loop goes on
    // to the next oldest.
    list._despawned.erase(list._despawned.begin());
    if (Gone(kept)) {
      std::string text = "生成物体:{0}时出错，回收池中的一个实例为空，你是否手动的销毁了该物体";
      text.replace(text.find("{0}"), 3, templ->Name());
      Engine::Log::Error(text);
      continue;
    }
    instance = kept.Get();
    break;
  }
  if (!instance) {
    instance = Engine::Instantiate(GetWorld(), *templ, &GetTransform(), false);
    if (!instance) return nullptr; // logged by the instantiation
  }
  // Both records are made before activation and hooks, so code that these trigger can already
  // Despawn the instance.
  list._spawned.emplace_back(*instance);
  SetListOf(*instance, &list);
  instance->SetActive(true);
  EachPoolHook(*instance, [](IUIPoolBehaviour& hook) { hook.OnUISpawned(); });
  return instance;
}

void UIPool::Despawn(Engine::SceneObject& instance, bool destroy) {
  if (instance.IsBeingDestroyed()) return;
  UIPoolObjList* list = ListOf(instance);
  if (!list) return;
  const Engine::Ref<Engine::SceneObject> ref(instance);
  std::erase(list->_spawned, ref);
  if (!destroy) list->_despawned.push_back(ref);
  SetListOf(instance, nullptr);
  EachPoolHook(instance, [](IUIPoolBehaviour& hook) { hook.OnUIDespawn(); });
  Engine::SceneObject* still = ref.Get(); // a hook may have destroyed it
  if (!still || still->IsBeingDestroyed()) return;
  if (destroy) {
    GetWorld().Destroy(*still);
  } else {
    still->SetActive(false);
    // Moves the instance out of its group's holder, which lets the emptied holder be reused.
    still->GetTransform().SetParent(&GetTransform(), true);
  }
}

// With destroy false the objects stay in the scene but are forgotten: a later Despawn of one is
// ignored and Spawn does not reuse it.
void UIPool::Clean(bool destroy) {
  if (destroy) {
    for (auto& [templ, list] : _templateToList) {
      for (auto* kept : {&list->_spawned, &list->_despawned})
        for (const auto& ref : *kept)
          if (!Gone(ref)) GetWorld().Destroy(*ref.Get());
    }
  }
  for (auto& [templ, list] : _templateToList) {
    list->_spawned.clear();
    list->_despawned.clear();
  }
  _templateToList.clear();
  _insToList.clear();
}

// Counts stored refs, so an instance destroyed without Despawn is still included.
int UIPool::SpawnedCount(const UITemplate& templ) const {
  auto it = _templateToList.find(templ.get());
  return it == _templateToList.end() ? 0 : int(it->second->_spawned.size());
}

int UIPool::DespawnedCount(const UITemplate& templ) const {
  auto it = _templateToList.find(templ.get());
  return it == _templateToList.end() ? 0 : int(it->second->_despawned.size());
}

PARKLINE_REGISTER_COMPONENT(UIPool, "UIPool", Engine::Component) {}

} // namespace VelUI
