// Every shipped level is won by replaying its stored solution through the pointer, the way the
// player draws: a press on the car, the drag through the route's points, a release; then the cars
// drive until the last ordinary car parks.

#include "tests/game/level_fixture.h"
#include "tests/game/solution.h"

#include "platform/assets/scene_files.h"
#include "platform/reflection/json.h"
#include "platform/shapes/primitive_mesh.h"
#include "platform/storage/storage.h"

#include <boost/json.hpp>

namespace GameTest {
namespace {

class ShippedLevelTest : public LevelTest, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    LevelTest::SetUp();
    Engine::Shapes::RegisterTypes();
    assets = std::string(PARKLINE_SOURCE_DIR) + "/assets";
    Engine::Storage::SetAssetsRoot(assets);
    Engine::Assets::RegisterSceneFiles(World().Scenes());
  }
  std::string assets;
};

TEST_P(ShippedLevelTest, TheStoredSolutionWins) {
  const std::string level = "Level_" + std::to_string(GetParam());
  std::string why;
  const auto routes = ReadSolution(assets + "/Solutions/" + level + ".json", &why);
  ASSERT_TRUE(routes) << why;
  ASSERT_TRUE(World().Scenes().LoadScene(level));
  manager = Game::GameManager::Ins();
  ASSERT_NE(manager, nullptr);
  Step();
  camera = manager->gameCamera.Get();
  ASSERT_NE(camera, nullptr);

  for (const Route& route : *routes) {
    SCOPED_TRACE(route.car);
    ASSERT_NE(World().Find(route.car), nullptr);
    Draw(route.car, route.points);
    ASSERT_NE(manager->state, Game::GameState::End) << "the attempt ended while drawing";
  }
  ASSERT_TRUE(StepUntil([&] { return manager->state == Game::GameState::End; }, 60 * 30));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(CountLog("Car crashed"), 0);
  for (const auto& car : manager->carBases)
    if (!car->IsForklift()) {
      EXPECT_EQ(car->state, CarState::End) << car->Name();
    }
  EXPECT_EQ(Log().Count(Engine::LogLevel::Exception), 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTest, ::testing::Range(1, 6),
                         [](const auto& info) { return "Level_" + std::to_string(info.param); });

} // namespace
} // namespace GameTest
