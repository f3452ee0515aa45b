// Path tables made ready up front: paths started and killed over and over (a level relaunching
// its cars) allocate nothing once sized, whichever pool slot each one lands on, and a path longer
// than the tables still runs.
#include "tests/platform/tween/tween_fixture.h"
#include "tests/support/allocation_counter.h"

#include "platform/scene/scene_object.h"

#include <string>
#include <vector>

namespace Engine::Testing {
namespace {

class PathTables : public ::testing::Test {
protected:
  HeadlessWorld h{HeadlessOptions{.frameDelta = 0.1f}};
  World& world = h.GetWorld();

  static std::vector<Vector3> Route(int points, float step) {
    std::vector<Vector3> route;
    route.reserve(std::size_t(points));
    for (int i = 1; i <= points; ++i) route.push_back({float(i) * step, 0.0f, float(i % 2)});
    return route;
  }
};

TEST_F(PathTables, RelaunchedPathsAllocateNothingOnceTheTablesAreReady) {
  TweenManager& tweens = TweenManager::Of(world);
  tweens.Reserve(256);
  constexpr int Cars = 6;
  tweens.ReservePaths(2 * Cars, 200, 10);
  std::vector<Transform*> cars;
  for (int i = 0; i < Cars; ++i)
    cars.push_back(&world.CreateObject("car" + std::to_string(i)).GetTransform());
  // Routes of every length up to the tables' size, made before counting.
  std::vector<std::vector<Vector3>> routes;
  for (int n : {2, 17, 60, 120, 200}) routes.push_back(Route(n, 0.5f));
  // Other tweens come and go meanwhile, so the paths land on ever other slots.
  std::vector<Tween> paths(Cars);
  const long before = static_cast<long>(Engine::Testing::NewCount());
  for (int round = 0; round < 200; ++round) {
    for (int c = 0; c < Cars; ++c) {
      paths[std::size_t(c)].Kill();
      const auto& route = routes[std::size_t((round + c) % int(routes.size()))];
      paths[std::size_t(c)] = Tween::Path(*cars[std::size_t(c)], route, 4.0f).SetSpeedBased();
    }
    for (int k = 0; k < round % 5; ++k) Tween::MoveY(*cars[std::size_t(k % Cars)], 1.0f, 0.05f);
    tweens.Update(0.1f);
    tweens.Update(0.1f);
  }
  EXPECT_EQ(static_cast<long>(Engine::Testing::NewCount()) - before, 0);
  EXPECT_GT(cars[0]->Position().x, 0.0f); // they did drive
}

TEST_F(PathTables, APathLongerThanTheTablesStillRunsToItsEnd) {
  TweenManager& tweens = TweenManager::Of(world);
  tweens.ReservePaths(1, 8, 4);
  Transform& car = world.CreateObject("car").GetTransform();
  const std::vector<Vector3> route = Route(50, 1.0f);
  bool done = false;
  Tween::Path(car, route, 1.0f).OnComplete([&] { done = true; });
  for (int i = 0; i < 12 && !done; ++i) tweens.Update(0.1f);
  EXPECT_TRUE(done);
  EXPECT_NEAR(car.Position().x, route.back().x, 1e-3f);
  // And the table comes back for the next one.
  Tween::Path(car, Route(8, 0.5f), 1.0f);
  for (int i = 0; i < 12; ++i) tweens.Update(0.1f);
  EXPECT_NEAR(car.Position().x, 4.0f, 1e-3f);
}

} // namespace
} // namespace Engine::Testing
