// Every shipped level is won by replaying its stored solution through the pointer, the way the
// player draws: a press on the car, the drag through the route's points, a release; then the cars
// drive until the last ordinary car parks.

#include "tests/game/level_fixture.h"

#include "platform/assets/scene_files.h"
#include "platform/reflection/json.h"
#include "platform/shapes/primitive_mesh.h"

#include <boost/json.hpp>

namespace GameTest {
namespace {

struct Route {
  std::string car;
  std::vector<Vector3> points;
};

// assets/Solutions/Level_N.json: {"routes": [{"car": name, "points": [[x, y, z], ...]}, ...]}.
std::optional<std::vector<Route>> ReadSolution(const std::string& file, std::string* why) {
  const auto text = Engine::Assets::ReadFile(file);
  if (!text) {
    *why = "cannot read " + file;
    return std::nullopt;
  }
  const auto json = Engine::Reflection::ParseJson(*text, why);
  if (!json) return std::nullopt;
  std::vector<Route> routes;
  try {
    for (const auto& r : json->at("routes").as_array()) {
      Route route{std::string(r.at("car").as_string()), {}};
      for (const auto& p : r.at("points").as_array()) {
        const auto& xyz = p.as_array();
        route.points.push_back({float(xyz.at(0).to_number<double>()), float(xyz.at(1).to_number<double>()),
                                float(xyz.at(2).to_number<double>())});
      }
      routes.push_back(std::move(route));
    }
  } catch (const std::exception& e) {
    *why = file + ": " + e.what();
    return std::nullopt;
  }
  return routes;
}

class ShippedLevelTest : public LevelTest, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    LevelTest::SetUp();
    Engine::Shapes::RegisterTypes();
    assets = std::string(PARKLINE_SOURCE_DIR) + "/assets";
    Engine::Assets::SetRoot(assets);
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
