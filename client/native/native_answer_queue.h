#pragma once
// Answers and events that a stand-in native layer sends back later: posted now, handed to the
// bridge's callback proxy on the main thread in the early stage of the next frame of the current
// World (a small persistent object, "NativeHost(AUTO)", does the per-frame work). Used by the
// desktop stand-in and by the test fake. Make it with std::make_shared. Main thread only.

#include "client/native/native_host.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace Engine {
class World;
}

namespace GameClient {

class NativeAnswerQueue : public std::enable_shared_from_this<NativeAnswerQueue> {
public:
  // The proxy answers go to ("setCallback").
  void SetProxy(std::shared_ptr<INativeCallback> proxy) { proxy_ = std::move(proxy); }
  const std::shared_ptr<INativeCallback>& Proxy() const { return proxy_; }

  // Queued for the next frame; a callback id below 0 (no callback) is dropped.
  void PostCallback(int id, std::string content);
  void PostEvent(std::string evt, std::string content);

  // Hands over everything posted before the call, in posting order (what the frame stage does).
  // Without a proxy the answers are dropped.
  void DeliverPending();
  std::size_t PendingCount() const { return pending_.size(); }

private:
  struct Answer {
    bool isEvent;
    int id;
    std::string name;
    std::string content;
  };
  void EnsurePump();

  std::shared_ptr<INativeCallback> proxy_;
  std::deque<Answer> pending_;
  Engine::Ref<Engine::Component> pump_;
};

} // namespace GameClient
