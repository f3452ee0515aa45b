#pragma once
// Page-stack owners that load their screens by resource path. UIMod<> (the plain owner) loads
// each template with LResources (the current language's folder first, download overrides
// included); UIMod<T> (T the subclass itself) is reachable through T::Ins() from the moment its
// object wakes until it is destroyed:
//
//   class ModMenu : public VelUI::UIMod<ModMenu> { ... };
//   ModMenu::Ins()->Overlay({"UI/AlphaBG", "UI/GamePassDialog"});
//
// Every path is resolved before anything changes: a missing template is logged and the call
// shows nothing and returns null. Main thread only.

#include "ui/framework/ui_stack.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace VelUI {

template <class T = void> class UIMod;

template <> class UIMod<void> : public UIStack {
public:
  UIMod() = default;
  // Not read or set by the stack.
  std::string Current;

  using UIPool::Spawn;
  using UIStack::Cover;
  using UIStack::Overlay;

  virtual std::shared_ptr<UIGroup> Overlay(std::span<const std::string> names, const ShowArgs& args = {});
  std::shared_ptr<UIGroup> Overlay(std::initializer_list<std::string> names, const ShowArgs& args = {}) {
    return Overlay(std::span<const std::string>(names.begin(), names.size()), args);
  }
  // A screen outside the pages (tips): loaded and spawned from the pool; null when missing.
  virtual Engine::SceneObject* Spawn(std::string_view name);
  // Always keeps the covered page (destroyBefore is passed on as false).
  virtual std::shared_ptr<UIGroup> Cover(std::span<const std::string> names, bool destroyBefore = false,
                                         const ShowArgs& args = {});
  std::shared_ptr<UIGroup> Cover(std::initializer_list<std::string> names, bool destroyBefore = false,
                                 const ShowArgs& args = {}) {
    return Cover(std::span<const std::string>(names.begin(), names.size()), destroyBefore, args);
  }

  // The object template at a resource path (language folder first); null, logged, when none.
  static UITemplate GetTemplate(std::string_view path);

protected:
  UIMod(const UIMod& other) : UIStack(other), Current(other.Current) {}

private:
  // Every template of names, or false (logged) when one is missing.
  static bool Resolve(std::span<const std::string> names, std::vector<UITemplate>& out);
};
PARKLINE_REFLECT_DECLARE(UIMod<void>);

template <class T> class UIMod : public UIMod<void> {
public:
  // The registered stack: none before it wakes and after it is destroyed.
  static T* Ins() { return instance_.Get(); }

  void OnDestroy() override { ReleaseInstance(); }

protected:
  UIMod() = default;
  UIMod(const UIMod& other) = default;
  void WakeStep() override {
    UIMod<void>::WakeStep();
    instance_ = Engine::Ref<T>(static_cast<T*>(this));
  }
  // Clears the instance when it is this object (another owner that woke later stays). A subclass
  // that overrides it calls it first.
  virtual void ReleaseInstance() {
    if (instance_.Get() == static_cast<T*>(this)) instance_.Reset();
  }

private:
  static inline Engine::Ref<T> instance_;
};

} // namespace VelUI
