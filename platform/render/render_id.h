#pragma once
// The identity of a mesh or texture for the caches of a GPU backend: unique for the process and
// never reused, so a cache keyed on it cannot mistake a new object at a freed one's address for
// the old. A copy is another object and gets an id of its own.

#include <atomic>
#include <cstdint>

namespace Engine {

class RenderId {
public:
  RenderId() : value_(Next()) {}
  RenderId(const RenderId&) : value_(Next()) {}
  RenderId& operator=(const RenderId&) {
    value_ = Next(); // the content changes: an id cached for the old one must not match
    return *this;
  }
  std::uint64_t Value() const { return value_; }

private:
  static std::uint64_t Next() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  std::uint64_t value_;
};

} // namespace Engine
