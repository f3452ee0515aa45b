#pragma once
// A list of no-argument callbacks keyed by their owner, so an owner can take its own out again.
// Invoke runs them in the order they were added; a callback that throws is logged and the others
// still run. Main thread only.

#include "platform/scene/guard.h"

#include <functional>
#include <utility>
#include <vector>

namespace Game::Car {

class CallbackList {
public:
  void Add(const void* owner, std::function<void()> fn) { entries_.push_back({owner, std::move(fn)}); }
  // Removes every callback of the owner.
  void Remove(const void* owner) {
    std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
  }
  void Clear() { entries_.clear(); }
  int Count() const { return int(entries_.size()); }
  // Callbacks added while it runs wait for the next call.
  void Invoke() const {
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) Engine::Guard(entries_[i].fn);
  }

private:
  struct Entry {
    const void* owner;
    std::function<void()> fn;
  };
  std::vector<Entry> entries_;
};

} // namespace Game::Car
