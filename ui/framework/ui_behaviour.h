#pragma once
// What screens hear from the page stack and the screen pool, and the typed show arguments.
//
// Hook order within one show: OnUISpawned (pool) -> OnUIShow, then OnUIShowArgs (stack; the
// canvas order is already set) -> any number of OnUIPause / OnUIResume (false: overlaid and
// un-overlaid, true: covered and uncovered) -> OnUIClose -> OnUIDespawn.
//
// Typed show arguments: a screen class that declares
//     void OnUIShowArgs(int score, std::string playerName, std::any go);
// and registers it (RegisterShowArgs<ActivePanelDialog>()) is called with the show arguments
// spread over its parameters after OnUIShow. Types must match exactly (an int is no float, a
// const char* no std::string); a std::any parameter takes anything. A mismatch is logged and that
// call skipped; the other hooks still run. Main thread only.

#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace VelUI {

// The arguments of one show, passed through unchanged.
using ShowArgs = std::vector<std::any>;

class IUIStackBehaviour {
public:
  virtual ~IUIStackBehaviour() = default;
  virtual void OnUIShow(const ShowArgs& args) = 0;
  virtual void OnUIClose() = 0;
  virtual void OnUIPause(bool cover) = 0;
  virtual void OnUIResume(bool fromCover) = 0;
};

class IUIPoolBehaviour {
public:
  virtual ~IUIPoolBehaviour() = default;
  virtual void OnUISpawned() = 0;
  virtual void OnUIDespawn() = 0;
};

// The base of every screen; all six hooks are empty here.
class UIBehaviour : public Engine::Component, public IUIStackBehaviour, public IUIPoolBehaviour {
public:
  UIBehaviour() = default;
  void OnUIResume(bool /*fromCover*/) override {}
  void OnUISpawned() override {}
  void OnUIDespawn() override {}
  void OnUIPause(bool /*cover*/) override {}
  void OnUIShow(const ShowArgs& /*args*/) override {}
  void OnUIClose() override {}

  BOOST_DESCRIBE_CLASS(UIBehaviour, (Engine::Component), (), (), ())

protected:
  UIBehaviour(const UIBehaviour& other) = default;
};
PARKLINE_REFLECT_DECLARE(UIBehaviour);

// A screen whose static Ins is the instance of T shown last (none once that one closes).
template <class T> class SingleUiBehaviour : public UIBehaviour {
public:
  static T* Ins() { return instance_.Get(); }
  void OnUIShow(const ShowArgs& args) override {
    instance_ = Engine::Ref<T>(static_cast<T*>(this));
    UIBehaviour::OnUIShow(args);
  }
  void OnUIClose() override {
    UIBehaviour::OnUIClose();
    if (instance_.Get() == static_cast<T*>(this)) instance_.Reset();
  }

protected:
  SingleUiBehaviour() = default;
  SingleUiBehaviour(const SingleUiBehaviour& other) = default;

private:
  static inline Engine::Ref<T> instance_;
};

// ---- typed show arguments ----

class ShowArgsTable {
public:
  // Calls the operation with args; false with the reason in error when they do not fit.
  using Invoker = std::function<bool(Engine::Component& self, const ShowArgs& args, std::string& error)>;
  struct Entry {
    std::string ClassName;
    Invoker Invoke;
  };
  // Registers (or replaces) the operation of a class.
  static void Add(std::type_index type, Entry entry);
  // The operation of the component's own class, else of its nearest registered base; null when
  // none has one.
  static const Entry* Find(const Engine::Component& component);
  // Calls the component's operation, when it has one; a mismatch is logged and skipped.
  static void Call(Engine::Component& component, const ShowArgs& args);

  // Readable name of a C++ type for messages.
  static std::string TypeName(const std::type_info& type);
};

namespace Detail {

template <class P> bool Fits(const std::any& value) {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, std::any>) {
    return true;
  } else {
    return value.type() == typeid(D);
  }
}

template <class P> decltype(auto) Take(const std::any& value) {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, std::any>) {
    return value;
  } else {
    return *std::any_cast<D>(&value);
  }
}

template <class... P> std::string Signature() {
  std::string out;
  ((out += (out.empty() ? "" : ", ") + ShowArgsTable::TypeName(typeid(std::remove_cvref_t<P>))), ...);
  return out;
}

template <class T, class C, class... P, std::size_t... I>
bool InvokeShowArgs(void (C::*fn)(P...), Engine::Component& self, const ShowArgs& args, std::string& error,
                    std::index_sequence<I...>) {
  if (args.size() == sizeof...(P) && (Fits<P>(args[I]) && ...)) {
    (static_cast<T&>(self).*fn)(Take<P>(args[I])...);
    return true;
  }
  std::string received;
  for (const std::any& a : args)
    received += (received.empty() ? "" : ", ") + ShowArgsTable::TypeName(a.type());
  error = "expected (" + Signature<P...>() + "), received (" + received + ")";
  return false;
}

} // namespace Detail

// Registers T's typed show operation (any accessible member function returning void).
template <class T, class C, class... P> void RegisterShowArgs(void (C::*fn)(P...)) {
  static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Engine::Component, T>);
  ShowArgsTable::Add(typeid(T), {ShowArgsTable::TypeName(typeid(T)),
                                 [fn](Engine::Component& self, const ShowArgs& args, std::string& error) {
                                   return Detail::InvokeShowArgs<T>(fn, self, args, error,
                                                                    std::index_sequence_for<P...>{});
                                 }});
}
template <class T> void RegisterShowArgs() { RegisterShowArgs<T>(&T::OnUIShowArgs); }

} // namespace VelUI
