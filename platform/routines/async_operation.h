#pragma once
// Something that finishes later (a scene load, a resource load, a request). Routines can wait on
// one with `co_await op` (any std::shared_ptr to a type derived from AsyncOperation).

namespace Engine {

class AsyncOperation {
public:
  virtual ~AsyncOperation() = default;
  virtual bool IsDone() const = 0;
  // 0..1; 1 once done.
  virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

} // namespace Engine
