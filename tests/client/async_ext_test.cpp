// The sequential asynchronous loop: order, nesting, deferred steps and the end of the loop.
#include "client/core/async_ext.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using GameClient::AsyncExt;

// Calls a copy: the block may store a new next over the one being called.
void CallCopy(AsyncExt::Next next) { next(); }

TEST(AsyncExt, NoItemsCallsDoneAtOnce) {
  int done = 0;
  AsyncExt::ForEachAsync<int>(
      {}, [](const int&, AsyncExt::Next) { FAIL() << "no item to run"; }, [&] { ++done; });
  EXPECT_EQ(done, 1);
}

TEST(AsyncExt, ItemsThatFinishAtOnceRunNestedInOneCall) {
  std::vector<std::string> trace;
  AsyncExt::ForEachAsync<int>(
      {1, 2, 3},
      [&](const int& item, AsyncExt::Next next) {
        trace.push_back("begin " + std::to_string(item));
        next();
        trace.push_back("end " + std::to_string(item));
      },
      [&] { trace.push_back("done"); });
  // Whatever an item does after calling next happens only after every following item (and the end).
  EXPECT_EQ(trace,
            (std::vector<std::string>{"begin 1", "begin 2", "begin 3", "done", "end 3", "end 2", "end 1"}));
}

TEST(AsyncExt, TheNextItemWaitsUntilNextIsCalled) {
  std::vector<int> started;
  std::vector<AsyncExt::Next> pending;
  int done = 0;
  AsyncExt::ForEachAsync<int>(
      {10, 20},
      [&](const int& item, AsyncExt::Next next) {
        started.push_back(item);
        pending.push_back(std::move(next));
      },
      [&] { ++done; });
  EXPECT_EQ(started, (std::vector<int>{10}));
  CallCopy(pending.at(0));
  EXPECT_EQ(started, (std::vector<int>{10, 20}));
  EXPECT_EQ(done, 0);
  CallCopy(pending.at(1));
  EXPECT_EQ(done, 1);
}

TEST(AsyncExt, CallingNextTwiceAdvancesTwiceButNeverPastTheEnd) {
  std::vector<int> started;
  std::vector<AsyncExt::Next> pending;
  int done = 0;
  AsyncExt::ForEachAsync<int>(
      {1, 2, 3},
      [&](const int& item, AsyncExt::Next next) {
        started.push_back(item);
        pending.push_back(std::move(next));
      },
      [&] { ++done; });
  CallCopy(pending.at(0));
  CallCopy(pending.at(0)); // the same next again: the third item starts
  EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(done, 0);
  CallCopy(pending.at(2)); // past the last item: the end
  CallCopy(pending.at(1)); // every further call: nothing
  CallCopy(pending.at(2));
  EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(done, 1);
}

TEST(AsyncExt, TheItemsAreTakenWhenTheLoopStarts) {
  std::vector<int> items = {1, 2};
  std::vector<int> started;
  AsyncExt::Next later;
  AsyncExt::ForEachAsync<int>(
      items,
      [&](const int& item, AsyncExt::Next next) {
        started.push_back(item);
        later = std::move(next);
      },
      [] {});
  items.clear();
  items.push_back(99);
  CallCopy(later);
  EXPECT_EQ(started, (std::vector<int>{1, 2}));
}

} // namespace
