#include "client/native/native_answer_queue.h"

#include "client/core/persistent_object.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace GameClient {

namespace {
// Delivers its queue's answers in the early stage of every frame while it lives.
class NativeAnswerPump final : public Engine::Component {
public:
  explicit NativeAnswerPump(std::weak_ptr<NativeAnswerQueue> queue) : queue_(std::move(queue)) {}

  void OnWake() override {
    stage_ = GetWorld().AddFrameStage(Engine::FrameStage::EarlyFrame, [queue = queue_](Engine::World&) {
      if (auto q = queue.lock()) q->DeliverPending();
    });
  }
  void OnDestroy() override {
    if (stage_) GetWorld().RemoveFrameStage(stage_);
    stage_ = 0;
  }

private:
  std::weak_ptr<NativeAnswerQueue> queue_;
  Engine::World::StageId stage_ = 0;
};
} // namespace

void NativeAnswerQueue::PostCallback(int id, std::string content) {
  if (id < 0) return;
  pending_.push_back({false, id, {}, std::move(content)});
  EnsurePump();
}

void NativeAnswerQueue::PostEvent(std::string evt, std::string content) {
  pending_.push_back({true, 0, std::move(evt), std::move(content)});
  EnsurePump();
}

void NativeAnswerQueue::EnsurePump() {
  if (pump_) return;
  Engine::World* world = Engine::World::Current();
  if (!world) return; // DeliverPending by hand
  pump_ = Engine::Ref<Engine::Component>(
      &CreatePersistent<NativeAnswerPump>(*world, "NativeHost(AUTO)", weak_from_this()));
}

void NativeAnswerQueue::DeliverPending() {
  // Answers posted while these are delivered wait for the next frame.
  std::deque<Answer> batch;
  batch.swap(pending_);
  auto keep = shared_from_this(); // a proxy call may drop the last other owner
  for (Answer& answer : batch) {
    std::shared_ptr<INativeCallback> proxy = proxy_;
    if (!proxy) continue;
    Engine::Guard([&] {
      if (answer.isEvent)
        proxy->onEvent(answer.name, answer.content);
      else
        proxy->onCallback(answer.id, answer.content);
    });
  }
}

} // namespace GameClient
