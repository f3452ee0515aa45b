// The first ten levels are won by replaying their stored solutions through the pointer: a press on
// the car, one frame per point of the drag, a release; then the cars drive until the last one parks
// (levels_test.cpp replays the later ones).
// And the puzzles are puzzles: the obvious straight routes crash.

#include "game/car/normal_car.h"
#include "game/level/game_manager.h"
#include "game/road/road_end_point.h"
#include "tests/assets/shipped_data.h"

namespace {

using namespace AssetsData;
using Engine::Vector3;

class Replay : public ShippedData {
protected:
  void Load(int level) {
    ASSERT_TRUE(World().Scenes().LoadScene(LevelName(level)));
    Headless().Step();
    ASSERT_TRUE(Game::GameManager::Ins());
    camera = Game::GameManager::Ins()->gameCamera.Get();
    ASSERT_TRUE(camera);
  }
  // Press on the car, framesPerPoint frames on each point, release.
  void Draw(const Route& route, int framesPerPoint = 1) {
    Engine::SceneObject* car = World().Find(route.car);
    ASSERT_TRUE(car) << route.car;
    Pointer().PointerDown(ScreenOf(car->GetTransform().Position()));
    Headless().Step();
    for (const Vector3& p : route.points) {
      Pointer().PointerMove(ScreenOf(p));
      Headless().Step(framesPerPoint);
    }
    Pointer().PointerUp();
    Headless().Step();
  }
  // Runs the cars until the level is won or a car crashed (at most 20 s).
  void Drive() {
    Headless().StepUntil([&] { return wins > 0 || Crashed(); }, 60 * 20);
  }

  Engine::Vector2 ScreenOf(Vector3 world) const {
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  bool Crashed() {
    for (const auto& line : Log().Lines())
      if (line.Message.find("Car crashed") != std::string::npos) return true;
    return false;
  }
  Engine::Camera* camera = nullptr;
};

// Level, and frames spent on each point: a slow hand leaves the cars launched earlier further
// along while the next route is drawn, which must not matter.
class LevelReplay : public ::testing::TestWithParam<std::tuple<int, int>>, public Replay {};

TEST_P(LevelReplay, TheStoredSolutionWins) {
  const auto [level, framesPerPoint] = GetParam();
  std::string why;
  const auto routes = ReadSolution(level, &why);
  ASSERT_TRUE(routes) << why;
  Load(level);
  for (const Route& route : *routes) {
    SCOPED_TRACE(route.car);
    Draw(route, framesPerPoint);
    ASSERT_FALSE(Crashed()) << "crashed while drawing";
  }
  Drive();
  EXPECT_FALSE(Crashed());
  EXPECT_EQ(wins, 1);
  for (auto* car : World().FindObjectsOfType<Game::Car::NormalCar>())
    EXPECT_EQ(car->state, Game::Car::CarState::End) << car->Name();
  EXPECT_EQ(Complaints(), "");
}

// The first ten levels; levels_test.cpp replays every later one once.
INSTANTIATE_TEST_SUITE_P(Levels, LevelReplay,
                         ::testing::Combine(::testing::Range(1, 11), ::testing::Values(1, 4)),
                         [](const auto& info) {
                           return LevelName(std::get<0>(info.param)) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "FramesPerPoint";
                         });

// The obvious play: each car drawn straight to its spot, in the given order.
struct NaiveCase {
  int level;
  std::vector<std::string> cars;
  const char* why;
};

class NaiveRoutes : public ::testing::TestWithParam<NaiveCase>, public Replay {
protected:
  // Points every half unit on the straight line from the car to its spot, from where the line
  // leaves the car; the spot's centre last.
  Route Straight(const std::string& name) {
    Route route{name, {}};
    Engine::SceneObject* object = World().Find(name);
    EXPECT_TRUE(object) << name;
    if (!object) return route;
    auto* car = object->GetComponent<Game::Car::CarBase>();
    const Vector3 from = object->GetTransform().Position();
    const Vector3 to = car->roadEndPoint->GetTransform().Position();
    const float length = Vector3::Distance(from, to);
    for (float d = 1.8f; d < length - 1.6f; d += 0.5f)
      route.points.push_back(Vector3::Lerp(from, to, d / length));
    route.points.push_back(to);
    return route;
  }
};

TEST_P(NaiveRoutes, Crash) {
  const NaiveCase& c = GetParam();
  Load(c.level);
  for (const std::string& car : c.cars) Draw(Straight(car));
  Drive();
  EXPECT_TRUE(Crashed()) << c.why;
  EXPECT_EQ(wins, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, NaiveRoutes,
    ::testing::Values(NaiveCase{2, {"RedCar", "BlueCar"}, "the block stands in the blue lane"},
                      NaiveCase{3, {"BlueCar", "RedCar"}, "the crossing routes meet in the middle"},
                      NaiveCase{4, {"RedCar"}, "the forklift waits in the red lane"},
                      NaiveCase{5, {"YellowCar"}, "the yellow car queues behind the green one"}),
    [](const auto& info) { return LevelName(info.param.level); });

} // namespace
