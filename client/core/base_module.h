#pragma once
// The module interface of the client. The client calls Init on each module in turn, the next one
// only once the previous has called its callback; then Ready on all of them in the same order;
// Destroy when the client object goes.

#include <functional>

namespace GameClient {

using Action = std::function<void()>;

class BaseModule {
public:
  virtual ~BaseModule() = default;
  // Starts the module; it calls cb exactly once when it has finished starting, at once or later.
  virtual void Init(Action cb) = 0;
  // After every module has finished Init, in creation order.
  virtual void Ready() = 0;
  // When the client object is destroyed.
  virtual void Destroy() = 0;
};

} // namespace GameClient
