#pragma once
// The typed in-process event bus. A ClientEvent is usually a static member of the component that
// raises it; its listeners are kept by the client's EventModule, keyed by the event's id, so a
// client restart drops every registration while the ids go on counting.
//
//   static ClientEvent EventOnRefreshCoinKey;
//   EventOnRefreshCoinKey.Register({this, &GameBoard::OnRefresh});   // removed with the same pair
//   connection_ = EventOnRefreshCoinKey.Connect([this](ClientEvent&, const EventArgs&) { ... });
//   EventOnRefreshCoinKey.Trigger(3, std::string("coins"));
//
// Every operation of a ClientEvent does nothing when there is no client or it has no event
// module yet. Main thread only.

#include "client/core/base_module.h"
#include "platform/core/signal.h"

#include <any>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace GameClient {

class ClientEvent;
using EventArgs = std::vector<std::any>;

// A listener with an identity, so that Remove finds it again: listeners made from the same owner
// and method, or from the same free function, are equal; a listener made from any other callable
// equals only its own copies.
class EventListener {
public:
  using Signature = void(ClientEvent& evt, const EventArgs& args);

  EventListener() = default;
  EventListener(void (*fn)(ClientEvent&, const EventArgs&)) : fn_(fn) {
    if (fn) SetKey(nullptr, typeid(void), fn);
  }
  template <class C> EventListener(C* owner, void (C::*method)(ClientEvent&, const EventArgs&)) {
    if (!owner || !method) return;
    fn_ = [owner, method](ClientEvent& evt, const EventArgs& args) { (owner->*method)(evt, args); };
    SetKey(owner, typeid(C), method);
  }
  // Any other callable: a fresh identity shared by its copies only (a lambda without captures
  // counts as its function).
  template <class F>
  requires(std::is_invocable_v<F&, ClientEvent&, const EventArgs&> &&
           !std::is_same_v<std::remove_cvref_t<F>, EventListener>) EventListener(F fn) {
    if constexpr (std::is_convertible_v<F, void (*)(ClientEvent&, const EventArgs&)>) {
      auto* pointer = static_cast<void (*)(ClientEvent&, const EventArgs&)>(fn);
      fn_ = pointer;
      SetKey(nullptr, typeid(void), pointer);
    } else {
      fn_ = std::move(fn);
      token_ = NextToken();
    }
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()(ClientEvent& evt, const EventArgs& args) const { fn_(evt, args); }

  friend bool operator==(const EventListener& a, const EventListener& b) {
    if (!a.fn_ || !b.fn_) return !a.fn_ && !b.fn_;
    if (a.token_ || b.token_) return a.token_ == b.token_;
    return a.owner_ == b.owner_ && *a.ownerType_ == *b.ownerType_ && a.key_ == b.key_;
  }

private:
  template <class P> void SetKey(const void* owner, const std::type_info& type, P pointer) {
    static_assert(sizeof(P) <= sizeof(key_), "pointer to member too large for a listener key");
    owner_ = owner;
    ownerType_ = &type;
    std::memcpy(key_.data(), &pointer, sizeof(P));
  }
  static std::uint64_t NextToken();

  std::function<Signature> fn_;
  const void* owner_ = nullptr;
  const std::type_info* ownerType_ = &typeid(void);
  std::array<unsigned char, 2 * sizeof(void*)> key_{};
  std::uint64_t token_ = 0;
};

// Removes one registration when it is destroyed or disconnected: exactly the one it made, from the
// client it was made with (nothing once that client, or the event's chain, is gone).
using EventConnection = Engine::Connection;

class ClientEvent {
public:
  // Takes the next id: EvtID + 1 (the first event of a run gets 1).
  ClientEvent() : ID(++EvtID) {}
  ClientEvent(const ClientEvent&) = delete;
  ClientEvent& operator=(const ClientEvent&) = delete;

  // The last id handed out; 0 before the first event.
  static inline int EvtID = 0;
  // This event's id, unique within the run.
  const int ID;

  // Adds listener at the end of the chain.
  void Register(EventListener listener);
  // Register, undone when the connection goes (for subscribers that live shorter than the event).
  [[nodiscard]] EventConnection Connect(EventListener listener);
  // Removes one occurrence of listener (the last one added).
  void Remove(const EventListener& listener);
  void RemoveAll();
  // Calls every listener in order with (this event, the arguments).
  template <class... A> void Trigger(A&&... args) {
    TriggerArgs(EventArgs{std::any(std::forward<A>(args))...});
  }
  void TriggerArgs(const EventArgs& args);
};

// The listener chains of every event, held by the client.
class EventModule : public BaseModule {
public:
  using Chain = Engine::Signal<ClientEvent&, const EventArgs&>;

  // Event id -> listener chain; an entry may hold an empty chain.
  std::map<int, Chain> evtMap;

  void Register(const ClientEvent& evt, EventListener listener);
  // Register, undone when the connection goes.
  [[nodiscard]] EventConnection Connect(const ClientEvent& evt, EventListener listener);
  void Remove(const ClientEvent& evt, const EventListener& listener);
  void RemoveAll(const ClientEvent& evt);
  void RemoveAll();
  // Calls the chain present when the call starts. A listener that throws is logged at exception
  // level and ends this trigger: the listeners after it are not called.
  void Trigger(ClientEvent& evt, const EventArgs& args);

  void Init(Action cb) override {
    if (cb) cb();
  }
  void Ready() override {}
  void Destroy() override {}
};

} // namespace GameClient
