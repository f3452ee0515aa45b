// Per-World services: made on first use, one per World, destroyed with their World after every
// object (destroy hooks may still reach them), newest first.
#include "platform/scene/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine::Testing {
namespace {

std::vector<std::string> gone;

struct Counter {
  explicit Counter(World&) {}
  ~Counter() { gone.push_back("Counter"); }
  int hits = 0;
};

struct Other {
  explicit Other(World& world) : counter(world.Service<Counter>()) {}
  ~Other() { gone.push_back("Other"); }
  Counter& counter;
};

// A component whose destroy hook still reaches the service of its World.
class UsesCounter : public Component {
public:
  void OnDestroy() override {
    if (Counter* c = GetWorld().FindService<Counter>()) c->hits += 100;
    gone.push_back("component");
  }
};

TEST(Services, OnePerWorldMadeOnFirstUse) {
  World a, b;
  EXPECT_EQ(a.FindService<Counter>(), nullptr);
  a.Service<Counter>().hits = 3;
  EXPECT_EQ(a.FindService<Counter>()->hits, 3);
  EXPECT_EQ(&a.Service<Counter>(), a.FindService<Counter>());
  EXPECT_EQ(b.FindService<Counter>(), nullptr);
  EXPECT_EQ(b.Service<Counter>().hits, 0);
}

TEST(Services, DestroyedAfterObjectsNewestFirst) {
  gone.clear();
  {
    World world;
    world.Service<Other>(); // makes Counter first, then Other
    world.CreateObject("o").AddComponent<UsesCounter>();
  }
  EXPECT_EQ(gone, (std::vector<std::string>{"component", "Other", "Counter"}));
}

TEST(Services, ReleaseMakesAFreshOneNextTime) {
  World world;
  world.Service<Counter>().hits = 5;
  EXPECT_TRUE(world.ReleaseService<Counter>());
  EXPECT_FALSE(world.ReleaseService<Counter>());
  EXPECT_EQ(world.FindService<Counter>(), nullptr);
  EXPECT_EQ(world.Service<Counter>().hits, 0);
}

} // namespace
} // namespace Engine::Testing
