#pragma once
// Generation-checked weak handles to scene objects, transforms and components.
// A Ref never dangles: once its target is destroyed it reads as none (Get() == nullptr,
// `if (ref)` false), also after the slot has been reused by a newer object.
// Main thread only.

#include "platform/scene/fwd.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <type_traits>

namespace Engine {

namespace Detail {}

// Thrown by Ref::operator-> / operator* on a destroyed target; the engine's border logs it.
class MissingReference : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Slot index + generation. Index 0 and generation 0 are never issued: a default Handle is none.
struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  constexpr bool IsNone() const { return generation == 0; }
  constexpr std::uint64_t Value() const { return (std::uint64_t(generation) << 32) | index; }
  friend constexpr bool operator==(Handle a, Handle b) {
    return a.index == b.index && a.generation == b.generation;
  }
};

namespace Detail {

struct HandleSlot {
  void* target;
  std::uint32_t generation;
};

// Process-wide table shared by every World; constant-initialised and never freed, so a Ref may be
// read at any time, even during static teardown.
struct HandleTable {
  HandleSlot* slots;
  std::uint32_t size;
  std::uint32_t capacity;
};
inline constinit HandleTable handleTable{nullptr, 0, 0};

inline void* Resolve(Handle h) noexcept {
  const HandleTable& t = handleTable;
  if (h.index >= t.size) return nullptr;
  const HandleSlot& s = t.slots[h.index];
  return s.generation == h.generation ? s.target : nullptr;
}

// Used by the World only.
Handle AllocateHandle(void* target);
void ReleaseHandle(Handle h);

Handle HandleOf(const SceneObject* object) noexcept;
Handle HandleOf(const Component* component) noexcept;
Handle HandleOf(const Transform* transform) noexcept; // the handle of its object
Transform* TransformOf(SceneObject* object) noexcept;

} // namespace Detail

// T may be incomplete where a Ref is declared (a component may hold a Ref to its own type).
template <class T> class Ref {
public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? HandleFor(target) : Handle{}) {}
  Ref(T& target) : handle_(HandleFor(&target)) {}
  // A Ref to a derived component converts to a Ref to its base.
  template <class U>
  requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Ref(const Ref<U>& other)
      : handle_(other.GetHandle()) {}

  // The target, or nullptr once it has been destroyed.
  T* Get() const noexcept {
    static_assert(std::is_same_v<std::remove_const_t<T>, SceneObject> ||
                      std::is_same_v<std::remove_const_t<T>, Transform> || std::is_base_of_v<Component, T>,
                  "Ref<T> refers to a SceneObject, a Transform or a Component type");
    void* p = Detail::Resolve(handle_);
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(static_cast<Component*>(p));
    } else if constexpr (std::is_same_v<std::remove_const_t<T>, Transform>) {
      return Detail::TransformOf(static_cast<SceneObject*>(p));
    } else {
      return static_cast<SceneObject*>(p);
    }
  }
  explicit operator bool() const noexcept { return Get() != nullptr; }
  // Throws MissingReference when the target is gone (the hook border logs it).
  T* operator->() const { return &**this; }
  T& operator*() const {
    T* p = Get();
    if (!p) throw MissingReference("the referenced object has been destroyed or was never set");
    return *p;
  }

  Handle GetHandle() const noexcept { return handle_; }
  static Ref FromHandle(Handle h) {
    Ref r;
    r.handle_ = h;
    return r;
  }
  void Reset() noexcept { handle_ = {}; }

  // Same target (or both never set). A destroyed target still equals its old Refs.
  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.handle_ == b.handle_; }
  // True when the Ref reads as none: never set, or its target destroyed.
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.Get() == nullptr; }

private:
  template <class P> static Handle HandleFor(P* target) {
    if constexpr (std::is_base_of_v<Component, std::remove_const_t<P>>) {
      return Detail::HandleOf(static_cast<const Component*>(target));
    } else if constexpr (std::is_same_v<std::remove_const_t<P>, Transform>) {
      return Detail::HandleOf(static_cast<const Transform*>(target));
    } else {
      return Detail::HandleOf(static_cast<const SceneObject*>(target));
    }
  }
  Handle handle_{};
};

// A Ref of another component type to the same target when it is a T (dynamic check), else none.
template <class T, class U> Ref<T> RefCast(const Ref<U>& r) {
  U* p = r.Get();
  if (!p) return Ref<T>();
  return Ref<T>(dynamic_cast<T*>(p));
}

} // namespace Engine

template <class T> struct std::hash<Engine::Ref<T>> {
  std::size_t operator()(const Engine::Ref<T>& r) const noexcept {
    return std::hash<std::uint64_t>()(r.GetHandle().Value());
  }
};
