// All the levels a player moves through: level 1 to LEVEL_MAX exist, no two are the same, each
// one's stored solution wins when drawn through the pointer, and from level 3 on the naive play
// (every ordinary car dragged straight onto its own spot, forklifts left standing) does not.
//
// The sanitizer build plays a sample: PARKLINE_LEVEL_SAMPLE=N keeps every N-th level (and the
// first ten).

#include "game/car/car_base.h"
#include "game/level/game_manager.h"
#include "game/progress/game_module.h"
#include "game/road/road_end_point.h"
#include "tests/assets/shipped_data.h"

#include <cstdlib>
#include <map>

namespace {

using namespace AssetsData;
using Engine::Vector3;

constexpr int kLevelMax = GameClient::GameModule::LEVEL_MAX;

std::vector<int> Levels(int from) {
  int every = 1;
  if (const char* sample = std::getenv("PARKLINE_LEVEL_SAMPLE"); sample && std::atoi(sample) > 1)
    every = std::atoi(sample);
  std::vector<int> out;
  for (int n = from; n <= kLevelMax; ++n)
    if (n <= 10 || every == 1 || n % every == 0) out.push_back(n);
  return out;
}

TEST(Levels, EveryLevelUpToTheLastExistsAndNoTwoAreTheSame) {
  const std::vector<int> shipped = ShippedLevels();
  ASSERT_FALSE(shipped.empty());
  EXPECT_EQ(shipped.front(), 1);
  EXPECT_EQ(shipped.back(), kLevelMax) << "the game goes on to LEVEL_MAX before it wraps to level 1";
  EXPECT_EQ(shipped.size(), std::size_t(kLevelMax)) << "a level is missing";
  std::map<std::string, int> seen;
  for (int n : shipped) {
    auto text = Engine::Assets::ReadFile(AssetRoot() / "Scenes" / (LevelName(n) + ".scene.json"));
    ASSERT_TRUE(text);
    // The first line names the generator; the rest is the level.
    const std::string body = text->substr(text->find('\n') + 1);
    auto [it, fresh] = seen.emplace(body, n);
    EXPECT_TRUE(fresh) << LevelName(n) << " is the same as " << LevelName(it->second);
  }
}

class LevelPlay : public ShippedData, public ::testing::TestWithParam<int> {
protected:
  void Load() {
    ASSERT_TRUE(World().Scenes().LoadScene(LevelName(GetParam())));
    Headless().Step();
    manager = Game::GameManager::Ins();
    ASSERT_TRUE(manager);
    camera = manager->gameCamera.Get();
    ASSERT_TRUE(camera);
  }
  // A press on the car, one frame on each point, a release.
  void Draw(const Route& route) {
    Engine::SceneObject* car = World().Find(route.car);
    ASSERT_TRUE(car) << route.car;
    Pointer().PointerDown(ScreenOf(car->GetTransform().Position()));
    Headless().Step();
    for (const Vector3& p : route.points) {
      Pointer().PointerMove(ScreenOf(p));
      Headless().Step();
    }
    Pointer().PointerUp();
    Headless().Step();
  }
  // Until the level is won or the attempt ended (at most 30 s).
  void Drive() {
    Headless().StepUntil([&] { return wins > 0 || manager->state == Game::GameState::End; }, 60 * 30);
  }
  std::string CrashedCars() const {
    std::string out;
    for (const auto& car : manager->carBases)
      if (car->state == Game::Car::CarState::Crash) out += car->Name() + " ";
    return out;
  }
  Engine::Vector2 ScreenOf(Vector3 world) const {
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Game::GameManager* manager = nullptr;
  Engine::Camera* camera = nullptr;
};

using SolutionReplay = LevelPlay;

TEST_P(SolutionReplay, Wins) {
  std::string why;
  const auto routes = ReadSolution(GetParam(), &why);
  ASSERT_TRUE(routes) << why;
  Load();
  for (const Route& route : *routes) {
    SCOPED_TRACE(route.car);
    Draw(route);
    ASSERT_NE(manager->state, Game::GameState::End) << "the attempt ended while drawing: " << CrashedCars();
  }
  Drive();
  EXPECT_EQ(wins, 1) << "crashed: " << CrashedCars();
  for (const auto& car : manager->carBases)
    if (!car->IsForklift()) {
      EXPECT_EQ(car->state, Game::Car::CarState::End) << car->Name();
    }
  EXPECT_EQ(Complaints(), "");
}

// The first ten are replayed at two drawing speeds by the replay suite.
INSTANTIATE_TEST_SUITE_P(Levels, SolutionReplay, ::testing::ValuesIn(Levels(11)),
                         [](const auto& info) { return LevelName(info.param); });

using NaivePlay = LevelPlay;

TEST_P(NaivePlay, DoesNotWin) {
  Load();
  std::vector<Route> straight;
  for (const auto& ref : manager->carBases) {
    const Game::Car::CarBase* car = ref.Get();
    ASSERT_TRUE(car);
    if (car->IsForklift()) continue;
    ASSERT_TRUE(car->roadEndPoint) << car->Name();
    // Every half unit on the line from where it leaves the car to the spot, the spot's centre last.
    Route route{car->Name(), {}};
    const Vector3 from = car->GetTransform().Position();
    const Vector3 to = car->roadEndPoint->GetTransform().Position();
    const float length = Vector3::Distance(from, to);
    for (float d = 1.8f; d < length - 1.6f; d += 0.5f)
      route.points.push_back(Vector3::Lerp(from, to, d / length));
    route.points.push_back(to);
    straight.push_back(std::move(route));
  }
  for (const Route& route : straight) Draw(route);
  Drive();
  EXPECT_EQ(wins, 0) << "the straight routes win: the level is no puzzle";
}

INSTANTIATE_TEST_SUITE_P(Levels, NaivePlay, ::testing::ValuesIn(Levels(3)),
                         [](const auto& info) { return LevelName(info.param); });

} // namespace
