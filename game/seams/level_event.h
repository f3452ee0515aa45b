#pragma once
// A small in-process event for the level manager's static events (reset, undo). Listeners get an
// id from Register and are removed by it; a listener that throws is logged and the others still
// run. Main thread only.

#include "platform/scene/guard.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Game::Seams {

template <class... Args> class LevelEvent {
public:
  using Listener = std::function<void(Args...)>;

  int Register(Listener listener) {
    const int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  void Remove(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->id == id) {
        listeners_.erase(it);
        return;
      }
  }
  void RemoveAll() { listeners_.clear(); }
  int Count() const { return int(listeners_.size()); }

  // Listeners registered during the call wait for the next one.
  void Trigger(Args... args) {
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
      Listener fn = listeners_[i].fn;
      Engine::Guard([&] { fn(args...); });
    }
  }

private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

} // namespace Game::Seams
