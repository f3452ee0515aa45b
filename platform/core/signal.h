#pragma once
// Listener lists reached by token, by owner or by an RAII connection for subscribers that live
// shorter than the source. The one listener-list type of the project. Main thread only.
//
//   Signal<> changed;
//   Connection c = changed.Connect([] { ... });   // removed again when c goes
//   auto id = changed.Add([] { ... });            // removed with changed.Remove(id)
//   changed.Add(this, [this] { ... });            // removed with changed.RemoveOwner(this)
//   changed.EmitThrough([](auto& call) { return Engine::Guard(call); });  // stops at a throw

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// Ends one subscription when it is destroyed or disconnected. Safe when the source went first.
class Connection {
public:
  Connection() = default;
  Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      disconnect_ = std::exchange(other.disconnect_, nullptr);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect() {
    if (auto fn = std::exchange(disconnect_, nullptr)) fn();
  }
  // Whether it still owns a subscription (the source may have gone since).
  bool Owns() const { return disconnect_ != nullptr; }

  explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}

private:
  std::function<void()> disconnect_;
};

template <class... Args> class Signal {
public:
  using Listener = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // Adds at the end; 0 (and nothing added) for an empty listener.
  Id Add(Listener listener) { return Add(nullptr, std::move(listener)); }
  // Adds at the end under owner (may be null), so the owner can take out all of its own at once.
  Id Add(const void* owner, Listener listener) {
    if (!listener) return 0;
    const Id id = state_->next++;
    state_->entries.push_back({id, owner, std::make_shared<Listener>(std::move(listener))});
    return id;
  }
  bool Remove(Id id) {
    auto& entries = state_->entries;
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (it->id == id) {
        entries.erase(it);
        return true;
      }
    return false;
  }
  // Removes every listener added under owner (a null owner removes nothing); how many went.
  std::size_t RemoveOwner(const void* owner) {
    if (!owner) return 0;
    return std::erase_if(state_->entries, [owner](const Entry& e) { return e.owner == owner; });
  }
  // Removes the last listener for which match(const Listener&) is true.
  template <class Match> bool RemoveLast(Match&& match) {
    auto& entries = state_->entries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (match(static_cast<const Listener&>(*it->fn))) {
        entries.erase(std::next(it).base());
        return true;
      }
    return false;
  }
  // Add, removed again when the connection goes.
  [[nodiscard]] Connection Connect(Listener listener) {
    const Id id = Add(std::move(listener));
    if (id == 0) return Connection();
    return Connection([weak = std::weak_ptr<State>(state_), id] {
      if (auto state = weak.lock()) {
        auto& entries = state->entries;
        for (auto it = entries.begin(); it != entries.end(); ++it)
          if (it->id == id) {
            entries.erase(it);
            return;
          }
      }
    });
  }
  bool HasSubscribers() const { return !state_->entries.empty(); }
  std::size_t Count() const { return state_->entries.size(); }
  void Clear() { state_->entries.clear(); }

  // Calls the listeners present when the call starts, in order; an exception ends the call and
  // reaches the caller. Listeners added or removed meanwhile count from the next call.
  void Emit(Args... args) const {
    EmitThrough(
        [](const auto& call) {
          call();
          return true;
        },
        args...);
  }
  // Emit, each listener called as run(call) where call() invokes it: run decides what a throw
  // does (Engine::Guard logs it) and ends the call by returning false. Whether every listener ran.
  // Safe when a listener destroys the signal.
  template <class Run> bool EmitThrough(Run&& run, Args... args) const {
    if (state_->entries.empty()) return true;
    std::vector<std::shared_ptr<Listener>> snapshot;
    snapshot.reserve(state_->entries.size());
    for (const auto& e : state_->entries) snapshot.push_back(e.fn);
    for (const auto& fn : snapshot) {
      const Listener& listener = *fn;
      if (!run([&] { listener(args...); })) return false;
    }
    return true;
  }

private:
  struct Entry {
    Id id;
    const void* owner;
    std::shared_ptr<Listener> fn;
  };
  struct State {
    std::vector<Entry> entries;
    Id next = 1;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace Engine
