// The levels with props and obstacles: each stored solution wins when replayed through touches,
// with the scene's own effect manager and camera shake answering, and the obvious route that
// ignores a level's props or obstacles loses.

#include "tests/game/props_fixture.h"

#include "game/solution/solution.h"
#include "platform/shapes/primitive_mesh.h"
#include "tests/support/headless_scene_files.h"

#include <optional>

namespace GameTest {
namespace {

using Game::Route;

class PropsLevels : public PropsLevelTest {
protected:
  void SetUp() override {
    PropsLevelTest::SetUp();
    Engine::Shapes::RegisterTypes();
    Headless().Use<Engine::Testing::HeadlessSceneFiles>();
    // The scene's effect manager and camera shake answer, not the recording hooks.
    Calls().Behind().playEffect = Game::GameHooks().playEffect;
    Calls().Behind().shakeCamera = Game::GameHooks().shakeCamera;
  }

  void Load(int level) {
    ASSERT_TRUE(World().Scenes().LoadScene("Level_" + std::to_string(level)));
    manager = Game::GameManager::Ins();
    ASSERT_NE(manager, nullptr);
    Step();
    camera = manager->gameCamera.Get();
    ASSERT_NE(camera, nullptr);
  }
  std::vector<Route> Solution(int level) {
    std::string why;
    auto routes = Game::ReadSolution(Game::SolutionFile("Level_" + std::to_string(level)), &why);
    EXPECT_TRUE(routes) << why;
    return routes ? *routes : std::vector<Route>{};
  }
  // Drives until the attempt ends (a win or a crash) or nothing has happened for 30 s.
  bool DriveToTheEnd() {
    return StepUntil([&] { return manager->state == Game::GameState::End; }, 60 * 30);
  }
  int Complaints() const {
    int n = 0;
    for (const auto& line : const_cast<PropsLevels*>(this)->Log().Lines())
      if (line.Level != Engine::LogLevel::Info) ++n;
    return n;
  }
};

// Level, and frames spent on each point: a slow hand leaves the cars launched earlier further
// along while the next route is drawn, which must not matter.
class PropsLevelReplay : public PropsLevels, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
  void DrawSlowly(const Route& route, int framesPerPoint) {
    Press(Car(route.car).GetTransform().Position());
    for (const Vector3& p : route.points) {
      MoveTo(p);
      Step(framesPerPoint - 1);
    }
    Release();
  }
};

TEST_P(PropsLevelReplay, TheStoredSolutionWins) {
  const auto [level, framesPerPoint] = GetParam();
  const std::vector<Route> routes = Solution(level);
  ASSERT_FALSE(routes.empty());
  Load(level);
  ASSERT_TRUE(FX::EffectManager::Ins());
  ASSERT_TRUE(camera->GetComponent<Game::CameraShake>());
  EXPECT_FALSE(manager->propsBases.empty() && manager->obstacles.empty()) << "a level of props and obstacles";

  for (const Route& route : routes) {
    SCOPED_TRACE(route.car);
    ASSERT_NE(World().Find(route.car), nullptr);
    DrawSlowly(route, framesPerPoint);
    ASSERT_NE(manager->state, Game::GameState::End) << "the attempt ended while drawing";
  }
  ASSERT_TRUE(DriveToTheEnd());
  EXPECT_EQ(Calls().Count("showGamePassDialog"), 1);
  EXPECT_EQ(CountLog("Car crashed"), 0);
  for (const auto& car : manager->carBases)
    if (!car->IsForklift()) {
      EXPECT_EQ(car->state, CarState::End) << car->Name();
    }
  // Every level has pickups on the winning routes.
  EXPECT_GT(tempCoin + tempKey, 0);
  EXPECT_EQ(Complaints(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, PropsLevelReplay,
                         ::testing::Combine(::testing::Range(6, 11), ::testing::Values(1, 4)),
                         [](const auto& info) {
                           return "Level_" + std::to_string(std::get<0>(info.param)) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "_frames_per_point";
                         });

// ---- the obvious routes lose ----

struct Trap {
  const char* name;
  int level;
  // Drawn in this order, each straight from its car to its spot.
  std::vector<const char*> straight;
  bool crashes; // else: the cars drive out without the win
};

class PropsLevelTraps : public PropsLevels, public ::testing::WithParamInterface<Trap> {
protected:
  std::vector<Vector3> StraightRoute(const std::string& name) {
    CarBase& car = Car(name);
    const Vector3 from = car.GetTransform().Position();
    const Vector3 to = car.roadEndPoint->GetTransform().Position();
    std::vector<Vector3> points;
    const float length = Vector3::Distance({from.x, 0, from.z}, {to.x, 0, to.z});
    for (float d = 1.8f; d < length; d += 0.5f) {
      const Vector3 p = Vector3::Lerp({from.x, 0, from.z}, {to.x, 0, to.z}, d / length);
      points.push_back(p);
    }
    points.push_back({to.x, 0, to.z});
    return points;
  }
};

TEST_P(PropsLevelTraps, TheObviousRoutesLose) {
  const Trap& trap = GetParam();
  Load(trap.level);
  for (const char* name : trap.straight) Draw(name, StraightRoute(name));
  if (trap.crashes) {
    ASSERT_TRUE(DriveToTheEnd());
    EXPECT_GE(CountLog("Car crashed"), 1);
    EXPECT_EQ(Calls().Count("showGamePassDialog"), 0);
    // The crash shook the level camera.
    EXPECT_TRUE(camera->GetComponent<Game::CameraShake>()->startShake ||
                camera->GetComponent<Game::CameraShake>()->seconds > 0.0f);
  } else {
    StepSeconds(8.0f);
    EXPECT_EQ(Calls().Count("showGamePassDialog"), 0);
    EXPECT_NE(manager->state, Game::GameState::End);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, PropsLevelTraps,
                         ::testing::Values(Trap{"Level_6_through_the_barrier", 6, {"RedCar"}, true},
                                           Trap{"Level_7_without_the_forklift", 7, {"RedCar"}, true},
                                           Trap{"Level_8_without_the_forklift", 8, {"RedCar"}, true},
                                           Trap{"Level_9_into_the_columns", 9, {"RedCar", "BlueCar"}, true},
                                           Trap{"Level_10_over_the_change_park_pad",
                                                10,
                                                {"GreenCar", "RedCar", "BlueCar"},
                                                false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace GameTest
