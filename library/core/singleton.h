#pragma once
// Single-instance component base. Ins() is the instance that woke last and has not been destroyed
// since; it is never searched for or created. Subclass as `class GameManager : public
// Singleton<GameManager>`; a subclass that needs its own wake or destroy step overrides
// RegisterInstance / ReleaseInstance and calls the base operation first.

#include "platform/core/log.h"
#include "platform/scene/component.h"

#include <type_traits>

namespace VelPlugin {

template <class T> class Singleton : public Engine::Component {
public:
  // The registered instance, or nullptr.
  static T* Ins() { return _instance; }

  // The wake and destroy steps are these two virtual operations, so subclasses override those.
  void OnWake() final { RegisterInstance(); }
  void OnDestroy() final { ReleaseInstance(); }

protected:
  Singleton() = default;
  Singleton(const Singleton& other) : Engine::Component(other) {}

  // Runs when the component wakes: this becomes the instance. A component that derives from the
  // Singleton of another class is no T: it is refused (logged) rather than handed out as one.
  virtual void RegisterInstance() {
    static_assert(std::is_base_of_v<Singleton<T>, T>, "Singleton<T>: T must derive from Singleton<T>");
    T* self = dynamic_cast<T*>(this);
    if (!self) {
      Engine::Log::Error("Singleton: a component on \"" + Name() +
                         "\" is not of the class its Singleton base names; it is not registered");
      return;
    }
    _instance = self;
  }
  // Runs when it is destroyed: clears the instance only when it is this one.
  virtual void ReleaseInstance() {
    if (_instance && static_cast<Engine::Component*>(_instance) == this) _instance = nullptr;
  }

private:
  static inline T* _instance = nullptr;
};

} // namespace VelPlugin
