// All the levels a player moves through: level 1 to LEVEL_MAX exist, no two are the same, each
// one's stored solution wins when drawn through the pointer (a press on the car, frames on each
// point of the drag, a release; then the cars drive until the last ordinary one parks), and the
// puzzles are puzzles: the obvious straight routes crash in the first levels, and from level 3 on
// the naive play (every ordinary car dragged straight onto its own spot, forklifts left standing)
// does not win.
//
// The sanitizer build plays a sample: PARKLINE_LEVEL_SAMPLE=N keeps every N-th level (and the
// first ten).

#include "game/car/car_base.h"
#include "game/car/normal_car.h"
#include "game/level/game_manager.h"
#include "game/progress/game_module.h"
#include "game/road/road_end_point.h"
#include "tests/assets/shipped_data.h"

#include <cstdlib>
#include <map>
#include <tuple>

namespace {

using namespace AssetsData;
using Engine::Vector3;

constexpr int kLevelMax = GameClient::GameModule::LEVEL_MAX;

// The levels from `from` on, sampled as PARKLINE_LEVEL_SAMPLE asks.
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

// Plays a shipped level: loads it, draws routes through the pointer, drives the cars.
class LevelPlay : public ShippedData {
protected:
  void Load(int level) {
    ASSERT_TRUE(World().Scenes().LoadScene(LevelName(level)));
    Headless().Step();
    manager = Game::GameManager::Ins();
    ASSERT_TRUE(manager);
    camera = manager->gameCamera.Get();
    ASSERT_TRUE(camera);
  }
  // A press on the car, framesPerPoint frames on each point, a release.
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
  // Until the level is won or the attempt ended (at most 30 s).
  void Drive() {
    Headless().StepUntil([&] { return Wins() > 0 || manager->state == Game::GameState::End; }, 60 * 30);
  }
  // Points every half unit on the straight line from the car to its spot, from where the line
  // leaves the car; the spot's centre last.
  static Route Straight(const Game::Car::CarBase& car) {
    Route route{car.Name(), {}};
    const Vector3 from = car.GetTransform().Position();
    const Vector3 to = car.roadEndPoint->GetTransform().Position();
    const float length = Vector3::Distance(from, to);
    for (float d = 1.8f; d < length - 1.6f; d += 0.5f)
      route.points.push_back(Vector3::Lerp(from, to, d / length));
    route.points.push_back(to);
    return route;
  }
  bool Crashed() { return Log().Contains("Car crashed"); }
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

// Level, and frames spent on each point: a slow hand leaves the cars launched earlier further
// along while the next route is drawn, which must not matter (the first ten levels are drawn at
// both speeds).
class SolutionReplay : public ::testing::TestWithParam<std::tuple<int, int>>, public LevelPlay {};

TEST_P(SolutionReplay, Wins) {
  const auto [level, framesPerPoint] = GetParam();
  std::string why;
  const auto routes = ReadSolution(level, &why);
  ASSERT_TRUE(routes) << why;
  Load(level);
  for (const Route& route : *routes) {
    SCOPED_TRACE(route.car);
    Draw(route, framesPerPoint);
    ASSERT_FALSE(Crashed()) << "crashed while drawing: " << CrashedCars();
    ASSERT_NE(manager->state, Game::GameState::End) << "the attempt ended while drawing";
  }
  Drive();
  EXPECT_EQ(Wins(), 1) << "crashed: " << CrashedCars();
  EXPECT_EQ(manager->state, Game::GameState::End);
  EXPECT_FALSE(Crashed());
  for (const auto& car : manager->carBases)
    if (!car->IsForklift()) {
      EXPECT_EQ(car->state, Game::Car::CarState::End) << car->Name();
    }
  for (auto* car : World().FindObjectsOfType<Game::Car::NormalCar>())
    EXPECT_EQ(car->state, Game::Car::CarState::End) << car->Name();
  EXPECT_EQ(Complaints(), "");
}

std::vector<std::tuple<int, int>> ReplayCases() {
  std::vector<std::tuple<int, int>> out;
  for (int level : Levels(1)) {
    out.emplace_back(level, 1);
    if (level <= 10) out.emplace_back(level, 4);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, SolutionReplay, ::testing::ValuesIn(ReplayCases()), [](const auto& info) {
  return LevelName(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param)) +
         "FramesPerPoint";
});

// The obvious play of a first level: each named car drawn straight to its spot, in that order.
struct NaiveCase {
  int level;
  std::vector<std::string> cars;
  const char* why;
};

class NaiveRoutes : public ::testing::TestWithParam<NaiveCase>, public LevelPlay {};

TEST_P(NaiveRoutes, Crash) {
  const NaiveCase& c = GetParam();
  Load(c.level);
  for (const std::string& name : c.cars) {
    Engine::SceneObject* object = World().Find(name);
    ASSERT_TRUE(object) << name;
    Draw(Straight(*object->GetComponent<Game::Car::CarBase>()));
  }
  Headless().StepUntil([&] { return Wins() > 0 || Crashed(); }, 60 * 20);
  EXPECT_TRUE(Crashed()) << c.why;
  EXPECT_EQ(Wins(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, NaiveRoutes,
    ::testing::Values(NaiveCase{2, {"RedCar", "BlueCar"}, "the block stands in the blue lane"},
                      NaiveCase{3, {"BlueCar", "RedCar"}, "the crossing routes meet in the middle"},
                      NaiveCase{4, {"RedCar"}, "the forklift waits in the red lane"},
                      NaiveCase{5, {"YellowCar"}, "the yellow car queues behind the green one"}),
    [](const auto& info) { return LevelName(info.param.level); });

// Every ordinary car dragged straight onto its own spot, in the order the cars registered.
class NaivePlay : public ::testing::TestWithParam<int>, public LevelPlay {};

TEST_P(NaivePlay, DoesNotWin) {
  Load(GetParam());
  std::vector<Route> straight;
  for (const auto& ref : manager->carBases) {
    const Game::Car::CarBase* car = ref.Get();
    ASSERT_TRUE(car);
    if (car->IsForklift()) continue;
    ASSERT_TRUE(car->roadEndPoint) << car->Name();
    straight.push_back(Straight(*car));
  }
  for (const Route& route : straight) Draw(route);
  Drive();
  EXPECT_EQ(Wins(), 0) << "the straight routes win: the level is no puzzle";
}

INSTANTIATE_TEST_SUITE_P(Levels, NaivePlay, ::testing::ValuesIn(Levels(3)),
                         [](const auto& info) { return LevelName(info.param); });

} // namespace
