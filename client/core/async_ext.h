#pragma once
// A sequential asynchronous loop: each item's block gets a `next` to call when it is done.
//
//   AsyncExt::ForEachAsync<BaseModule*>(modules,
//       [](BaseModule* m, Action next) { m->Init(next); },
//       [] { Log::Info("all started"); });
//
// There is no scheduling of its own: a block that calls `next` from inside itself runs the
// following item nested in that call. Calling `next` twice advances twice; once every item has
// run, `next` ends the loop: the final callback runs once and any later `next` does nothing.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace GameClient {

struct AsyncExt {
  using Next = std::function<void()>;

  // One run of the loop over a copy of the items taken when it is created.
  template <class T> class AsyncLoop : public std::enable_shared_from_this<AsyncLoop<T>> {
  public:
    using Block = std::function<void(const T& item, Next next)>;

    AsyncLoop(std::vector<T> items, Block block, std::function<void()> done)
        : items_(std::move(items)), block_(std::move(block)), done_(std::move(done)) {}

    // Runs the block of the next item, or ends the loop after the last one.
    void Step() {
      if (finished_) return;
      if (ite >= items_.size()) {
        finished_ = true;
        // Released before the call, so nothing the loop holds outlives it.
        auto done = std::move(done_);
        block_ = nullptr;
        if (done) done();
        return;
      }
      const std::size_t index = ite++;
      Block block = block_; // the block may end the loop (and drop block_) while it runs
      block(items_[index], [self = this->shared_from_this()] { self->Step(); });
    }

    bool Finished() const { return finished_; }

    // Position of the next item to run.
    std::size_t ite = 0;

  private:
    std::vector<T> items_;
    Block block_;
    std::function<void()> done_;
    bool finished_ = false;
  };

  // Runs block(item, next) for the first item; each call of next runs the following one; after
  // the last item next calls done (at once with no items). done runs at most once.
  template <class T>
  static void ForEachAsync(const std::vector<T>& items, typename AsyncLoop<T>::Block block,
                           std::function<void()> done) {
    auto loop = std::make_shared<AsyncLoop<T>>(items, std::move(block), std::move(done));
    loop->Step();
  }
};

} // namespace GameClient
