#pragma once
// Scene objects: name, tag, layer, own active flag, a transform, ordered components. Made by a
// World (World::CreateObject / Instantiate), owned by it, destroyed through it.

#include "platform/scene/component.h"
#include "platform/scene/fwd.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

class SceneObject {
public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // "Untagged" until set.
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // 0..31; other values are refused (logged).
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  // Own flag, and whether it and every ancestor are active.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Activation wakes (first time) and enables the components of every object that becomes active in
  // the hierarchy; deactivation disables them and stops their routines.
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  World& GetWorld() const { return *world_; }
  Scene GetScene() const;
  // Unique per process, never reused.
  std::int64_t InstanceId() const { return instanceId_; }
  // Marked by Destroy (goes at the end of the frame) or already destroyed.
  bool IsBeingDestroyed() const { return marked_ || destroyed_; }
  bool IsDestroyed() const { return destroyed_; }

  // ---- components ----
  // Constructs T, attaches it and, when the object is active in the hierarchy, wakes and enables it
  // before returning (unless a build scope is open: then when it closes).
  template <class T, class... Args> T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Engine::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned), HookMaskOf<T>());
    return ref;
  }
  // For factories (reflection, loaders): hooks = HookMaskOf<ConcreteType>() when known.
  Component& AddComponent(std::unique_ptr<Component> component, std::uint32_t hooks = HookAll);

  int ComponentCount() const { return int(components_.size()); }
  Component* ComponentAt(int index) const {
    return index >= 0 && index < int(components_.size()) ? components_[size_t(index)].get() : nullptr;
  }

  // First component that is a T (derived types and interfaces count), in order; nullptr if none.
  template <class T> T* GetComponent() const {
    for (const auto& c : components_)
      if (T* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T> bool TryGetComponent(T*& out) const { return (out = GetComponent<T>()) != nullptr; }
  template <class T> void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (T* p = dynamic_cast<T*>(c.get())) out.push_back(p);
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // Depth first, this object first; objects not active in the hierarchy are skipped unless
  // includeInactive.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* p = GetComponent<T>()) return p;
    for (const Transform* child : transform_.Children())
      if (T* p = child->GetObject().template GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (const Transform* child : transform_.Children())
      child->GetObject().template GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // This object, then its ancestors upwards.
  template <class T> T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o; o = o->ParentObject())
      if (includeInactive || o->activeInHierarchy_)
        if (T* p = o->GetComponent<T>()) return p;
    return nullptr;
  }
  template <class T> void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const {
    for (const SceneObject* o = this; o; o = o->ParentObject())
      if (includeInactive || o->activeInHierarchy_) o->GetComponents(out);
  }

  // The parent's object, or nullptr for a root.
  SceneObject* ParentObject() const {
    return transform_.Parent() ? &transform_.Parent()->GetObject() : nullptr;
  }

private:
  friend class World;
  friend class Transform;
  friend class Component;
  friend class Detail::WorldCore;
  friend class Detail::RootList;
  friend Handle Detail::HandleOf(const SceneObject*) noexcept;

  SceneObject(World* world, std::string name);
  void Attach(std::unique_ptr<Component> component, std::uint32_t hooks);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  Handle handle_{};
  std::int64_t instanceId_ = 0;
  std::uint32_t sceneId_ = 0;
  std::uint32_t ownerIndex_ = 0; // position in the World's owning list
  std::uint32_t rootSlot_ = 0;   // slot in its scene's root list while it is a root
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool marked_ = false;
  bool dying_ = false; // destroy hooks have run
  bool destroyed_ = false;
};

template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
  return object_->GetComponentInParent<T>(includeInactive);
}

} // namespace Engine
