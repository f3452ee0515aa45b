// Cost of one frame of level play: 30 cars driving their routes while the player draws the route of
// one more car, reported as CPU time per frame and heap allocations per frame once warm (the
// program counts every allocation by replacing the global operator new). The level is built in
// code: 30 lanes side by side, each car on a long gently weaving route, and the drawn car's route
// following a finger that circles over open ground.

#include "game/car/normal_car.h"
#include "game/game.h"
#include "game/level/game_manager.h"
#include "game/road/road_base.h"
#include "game/road/road_end_point.h"
#include "platform/assets/assets.h"
#include "platform/assets/scene_files.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/screen.h"
#include "platform/scene/world.h"
#include "platform/shapes/primitive_mesh.h"
#include "platform/storage/storage.h"
#include "platform/tween/tween_manager.h"
#include "tests/support/allocation_counter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace Engine;
using Game::Car::CarBase;
using Game::Car::CarState;

constexpr float FrameDelta = 1.0f / 60.0f;
constexpr int CarCount = 30;
constexpr float LaneSpacing = 2.0f;
constexpr float RouteStart = -30.0f;
constexpr float RouteEnd = 30.0f;
// The drawn route is started again once it holds this many points.
constexpr int DrawnRouteLimit = 200;
const Vector3 DrawCentre{0.0f, 0.0f, 38.0f};
constexpr float DrawRadius = 3.0f;

// A finger: one pointer event per frame, written straight into the input system's batch.
class Finger : public InputBackend {
public:
  void Down(Vector2 at) { next_ = {InputEvent::Kind::PointerDown, at, 0, KeyCode::None}, pending_ = true; }
  void Move(Vector2 at) { next_ = {InputEvent::Kind::PointerMove, at, 0, KeyCode::None}, pending_ = true; }
  void Poll(std::vector<InputEvent>& out) override {
    if (pending_) out.push_back(next_);
    pending_ = false;
  }

private:
  InputEvent next_;
  bool pending_ = false;
};

class Level {
public:
  Level() : world_(WorldSettings{}), input_(world_, finger_) {
    World::SetCurrent(&world_);
    Build();
    TweenManager::Of(world_).Reserve(256);
  }
  ~Level() { World::SetCurrent(nullptr); }

  // One frame, with the finger one step further round its circle.
  void Frame() {
    angle_ += 0.05f;
    const Vector3 at =
        DrawCentre + Vector3{std::cos(angle_) * DrawRadius, 0.0f, std::sin(angle_) * DrawRadius};
    finger_.Move(ScreenOf(at));
    world_.Step(FrameDelta);
  }

  // Keeps the measured situation: every car driving, the drawn route below its limit.
  bool NeedsUpkeep() const {
    if (drawnRoad_->LinePointsCount() >= DrawnRouteLimit) return true;
    for (CarBase* car : cars_)
      if (car->state != CarState::Moving) return true;
    return false;
  }
  void Upkeep(bool relaunchAll = false) {
    if (drawnRoad_->LinePointsCount() >= DrawnRouteLimit) {
      drawnRoad_->Clear();
      const Vector3 p = drawn_->GetTransform().Position();
      drawnRoad_->AddPosition({p.x, manager_->RouteHeight(manager_->IndexOf(*drawn_)), p.z});
    }
    for (CarBase* car : cars_)
      if (relaunchAll || car->state != CarState::Moving) Launch(*car);
  }

  void Start() {
    for (CarBase* car : cars_) Launch(*car);
    manager_->state = Game::GameState::Playing;
    // The finger goes down on the drawn car and starts circling.
    finger_.Down(ScreenOf(drawn_->GetTransform().Position()));
    world_.Step(FrameDelta);
  }

  Game::GameManager& Manager() { return *manager_; }

private:
  Vector2 ScreenOf(Vector3 p) const {
    const Vector3 s = camera_->WorldToScreenPoint(p);
    return {s.x, s.y};
  }

  void Launch(CarBase& car) {
    car.ResetCar();
    car.ReadyToMove();
    car.StartMove();
  }

  CarBase& AddCar(const std::string& name, Vector3 position, Vector3 spot) {
    SceneObject& spotObject = world_.CreateObject("Spot_" + name);
    spotObject.SetLayer(Game::LayerPark);
    spotObject.GetTransform().SetPosition(spot);
    auto& trigger = spotObject.AddComponent<BoxCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetSize({1.4f, 1.0f, 1.4f});
    trigger.SetCenter({0.0f, 0.5f, 0.0f});
    auto& point = spotObject.AddComponent<Game::Road::RoadEndPoint>();
    point.color = Game::Car::CarColor::Red;

    SceneObject& roadObject = world_.CreateObject("Road_" + name);
    roadObject.AddComponent<LineRenderer>();
    auto& road = roadObject.AddComponent<Game::Road::RoadBase>();

    SceneObject& carObject = world_.CreateObject(name);
    carObject.SetLayer(Game::LayerCar);
    carObject.GetTransform().SetPosition({position.x, 0.5f, position.z});
    SceneObject& body = world_.CreateObject("Body", &carObject.GetTransform());
    SceneObject& modelBase = world_.CreateObject("ModelBase", &body.GetTransform());
    carObject.AddComponent<BoxCollider>().SetSize({1.0f, 0.8f, 1.6f});
    auto& rig = carObject.AddComponent<Rigidbody>();
    rig.SetIsKinematic(true);
    rig.SetUseGravity(false);
    auto& car = carObject.AddComponent<Game::Car::NormalCar>();
    car.body = Ref<Transform>(&body.GetTransform());
    car.ModelBase = Ref<Transform>(&modelBase.GetTransform());
    car.roadBase = Ref<Game::Road::RoadBase>(&road);
    car.roadEndPoint = Ref<Game::Road::RoadEndPoint>(&point);
    car.thisCarColor = Game::Car::CarColor::Red;
    car.velocity = 1.0f;
    return car;
  }

  void Build() {
    {
      World::BuildScope scope(world_);
      SceneObject& managerObject = world_.CreateObject("GameManager");
      manager_ = &managerObject.AddComponent<Game::GameManager>();
      SceneObject& cameraObject = world_.CreateObject("Camera");
      cameraObject.GetTransform().SetPosition({0.0f, 60.0f, 0.0f});
      cameraObject.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
      camera_ = &cameraObject.AddComponent<Camera>();
      camera_->SetOrthographic(true);
      manager_->gameCamera = Ref<Camera>(camera_);

      SceneObject& ground = world_.CreateObject("Ground");
      ground.SetLayer(Game::LayerPlane);
      auto& box = ground.AddComponent<BoxCollider>();
      box.SetSize({100.0f, 1.0f, 100.0f});
      box.SetCenter({0.0f, -0.5f, 0.0f});

      for (int i = 0; i < CarCount; ++i) {
        const float x = (float(i) - float(CarCount - 1) * 0.5f) * LaneSpacing;
        cars_.push_back(
            &AddCar("Car" + std::to_string(i), {x, 0.0f, RouteStart}, {x, 0.0f, RouteEnd + 2.0f}));
      }
      drawn_ = &AddCar("Drawn", DrawCentre + Vector3{DrawRadius, 0.0f, 0.0f}, {0.0f, 0.0f, 46.0f});
    }
    // The whole board in view (the level rule sized it for a phone board on wake).
    camera_->SetOrthographicSize(48.0f);
    drawnRoad_ = drawn_->roadBase.Get();

    // Each lane weaves a little, so the cars keep turning towards the waypoints ahead.
    for (std::size_t i = 0; i < cars_.size(); ++i) {
      CarBase& car = *cars_[i];
      const Vector3 start = car.GetTransform().Position();
      const float h = manager_->RouteHeight(int(i));
      for (int k = 0; k <= 120; ++k) {
        const float z = RouteStart + (RouteEnd - RouteStart) * float(k) / 120.0f;
        const float weave = (k % 8 < 4) ? 0.0f : 0.3f;
        car.roadBase->AddPosition({start.x + weave, h, z});
      }
    }
  }

  World world_;
  Finger finger_;
  InputSystem input_;
  Game::GameManager* manager_ = nullptr;
  Camera* camera_ = nullptr;
  std::vector<CarBase*> cars_;
  CarBase* drawn_ = nullptr;
  Game::Road::RoadBase* drawnRoad_ = nullptr;
  float angle_ = 0.0f;
};

void BM_LevelFrame(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Game::RegisterGame();
  Screen::SetSize(1080, 1920);
  std::string folder = (std::filesystem::temp_directory_path() / "parkline-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string data = std::string(PARKLINE_SOURCE_DIR) + "/tests/game/data";
  Storage::SetAssetsRoot(data);
  Storage::SetPersistentDataPath(folder);
  {
    Level level;
    level.Start();
    // Warm: pools, lists and buffers at their working size, through a few relaunches of every car
    // and a few restarts of the drawn route.
    for (int round = 0; round < 3; ++round) {
      level.Upkeep(true);
      for (int i = 0; i < 500; ++i) {
        if (level.NeedsUpkeep()) level.Upkeep();
        level.Frame();
      }
    }
    if (!level.Manager().carBase) {
      state.SkipWithError("the drawn car is not chosen");
      return;
    }
    std::uint64_t counted = 0;
    for (auto _ : state) {
      if (level.NeedsUpkeep()) {
        state.PauseTiming();
        level.Upkeep();
        state.ResumeTiming();
      }
      const std::uint64_t before = Engine::Testing::NewCount();
      level.Frame();
      counted += Engine::Testing::NewCount() - before;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(double(counted) / double(state.iterations()));
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

// Loading a shipped level scene from its file, headless: the file read, parsed and checked with
// its template instances expanded, the objects built, and the level woken (the manager, 8 cars
// with their spots and roads, walls, props). With the templates already cached, as they are from
// the second level on; and with the template cache emptied before every load.
class SceneLoad {
public:
  SceneLoad() : world_(Headless()) {
    Engine::Shapes::RegisterTypes();
    Game::RegisterGame();
    Screen::SetSize(1080, 1920);
    const std::filesystem::path assets = std::filesystem::path(PARKLINE_SOURCE_DIR) / "assets";
    Storage::SetAssetsRoot(assets.string());
    World::SetCurrent(&world_);
    Assets::RegisterSceneFiles(world_.Scenes());
  }
  ~SceneLoad() { World::SetCurrent(nullptr); }
  bool Load() { return world_.Scenes().LoadScene(LevelScene); }
  void Frame() { world_.Step(FrameDelta); }

  // A level of 8 cars.
  static constexpr const char* LevelScene = "Level_200";

private:
  static WorldSettings Headless() {
    WorldSettings settings;
    settings.headless = true;
    return settings;
  }
  World world_;
};

void BM_LevelSceneLoad(benchmark::State& state) {
  LogCapture quiet(true); // keeps the console quiet
  SceneLoad level;
  const bool cold = state.range(0) != 0;
  if (!level.Load()) {
    state.SkipWithError("the level scene does not load");
    return;
  }
  level.Frame();
  for (auto _ : state) {
    if (cold) Assets::ClearCache();
    // The load replaces the level loaded before, as the next level does in the game.
    if (!level.Load()) {
      state.SkipWithError("the level scene does not load");
      return;
    }
    // A frame between loads (the game runs them), not timed: it lets go of what was destroyed.
    state.PauseTiming();
    level.Frame();
    state.ResumeTiming();
  }
  state.SetLabel(std::string(SceneLoad::LevelScene) +
                 (cold ? ", templates read again" : ", templates cached"));
}
BENCHMARK(BM_LevelSceneLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
