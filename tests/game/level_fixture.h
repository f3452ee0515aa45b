#pragma once
// A headless level built in code: the level manager, a top-down orthographic camera, the ground,
// and cars with their roads and spots. Touches go in as screen points through the camera, one
// frame per pointer event, the way a finger would. The seams are recorded (Calls()): tests assert
// on what level play asked of the systems outside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/core/client.h"
#include "client/core/client_event.h"
#include "game/car/forklift_car.h"
#include "game/car/normal_car.h"
#include "game/game.h"
#include "game/level/game_manager.h"
#include "game/road/road_base.h"
#include "game/road/road_end_point.h"
#include "game/seams/effect_mount_point.h"
#include "game/seams/level_objects.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/world.h"
#include "tests/support/headless_input.h"
#include "tests/support/headless_seams.h"
#include "tests/support/headless_storage.h"
#include "tests/support/headless_world.h"

namespace GameTest {

using Engine::Vector3;
using Game::Car::CarBase;
using Game::Car::CarColor;
using Game::Car::CarState;

enum class CarKind { Normal, Forklift, Base };

struct CarSpec {
  std::string name;
  Vector3 position; // on the ground; the car stands at y = 0.5
  Vector3 spot;     // where its spot lies
  CarKind kind = CarKind::Normal;
  CarColor color = CarColor::Red;
  bool hasSpot = true;
  bool hasRoad = true;
  Vector3 colliderSize{1.0f, 0.8f, 1.6f};
  float yawDegrees = 0.0f;
  float velocity = 5.0f;
};

// An obstacle of a given kind that a forklift can remove.
class TestObstacle : public Game::Seams::LevelObstacle {
public:
  Game::Seams::ObstacleType kind = Game::Seams::ObstacleType::Fixed;
  int undos = 0;
  int resets = 0;
  Game::Seams::ObstacleType Kind() const override { return kind; }
  void OnUndo(CarBase*) override { ++undos; }
  void ResetGame() override { ++resets; }
  void DestroyThis() override { GetObject().SetActive(false); }
};

class TestProps : public Game::Seams::LevelProps {
public:
  int resets = 0;
  void ResetProps() override { ++resets; }
};

struct PlayedEffect {
  std::string name;
  Vector3 position;
  Engine::Transform* parent;
};

class LevelTest : public ::testing::Test {
protected:
  void SetUp() override {
    Game::RegisterGame();
    headless_ = std::make_unique<Engine::Testing::HeadlessWorld>();
    headless_->Use<Engine::Testing::HeadlessStorage>(std::filesystem::path(PARKLINE_SOURCE_DIR) /
                                                     "tests/game/data");
    input_ = &headless_->Use<Engine::Testing::HeadlessInput>().Injector();
    seams_ = &headless_->Use<Engine::Testing::HeadlessSeams>();
    seams_->Behind().nowCarIndex = [this] { return carIndex; };
  }

  void TearDown() override { headless_.reset(); }

  // A client with only its event module, so the client's events (the level manager's reset and
  // undo) reach their listeners. It goes with the World.
  GameClient::Client& CreateEventBus() {
    GameClient::Client* client = GameClient::Client::Create();
    EXPECT_NE(client, nullptr);
    client->AddModule(client->Event);
    return *client;
  }

  Engine::World& World() { return headless_->GetWorld(); }
  Engine::Testing::HeadlessWorld& Headless() { return *headless_; }
  Engine::Testing::HeadlessStorage& Storage() { return *headless_->Find<Engine::Testing::HeadlessStorage>(); }
  Engine::LogCapture& Log() { return headless_->Log(); }
  // What level play called through the seams ("showGamePassDialog", "playSfx", ...); the hooks
  // that answer behind the record are Calls().Behind().
  Engine::Testing::HeadlessSeams& Calls() { return *seams_; }
  const Engine::Testing::HeadlessSeams& Calls() const { return *seams_; }
  // The effects level play asked for, oldest first; the first one of a name.
  std::vector<PlayedEffect> Effects() const {
    std::vector<PlayedEffect> out;
    for (auto& [name, position, parent] :
         seams_->Args<std::string_view, Vector3, Engine::Transform*>("playEffect"))
      out.push_back({name, position, parent});
    return out;
  }
  std::optional<PlayedEffect> Effect(std::string_view name) const {
    for (PlayedEffect& e : Effects())
      if (e.name == name) return e;
    return std::nullopt;
  }
  // The sound clips level play asked for, oldest first.
  std::vector<std::string> Sounds() const { return seams_->FirstArgs<std::string_view>("playSfx"); }
  void Step(int frames = 1) { headless_->Step(frames); }
  bool StepUntil(const std::function<bool()>& pred, int maxFrames = 900) {
    return headless_->StepUntil(pred, maxFrames);
  }

  // ---- building ----

  // The manager, the camera and a ground of 2 * groundHalf units square, in one build.
  void BuildLevel(const std::vector<CarSpec>& cars, float groundHalf = 10.0f) {
    Engine::World::BuildScope scope(World());
    Engine::SceneObject& managerObject = World().CreateObject("GameManager");
    manager = &managerObject.AddComponent<Game::GameManager>();

    Engine::SceneObject& cameraObject = World().CreateObject("Camera");
    cameraObject.SetTag(Engine::Camera::MainCameraTag);
    cameraObject.GetTransform().SetPosition({0.0f, 30.0f, 0.0f});
    cameraObject.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    camera = &cameraObject.AddComponent<Engine::Camera>();
    camera->SetOrthographic(true);
    manager->gameCamera = Engine::Ref<Engine::Camera>(camera);

    Engine::SceneObject& ground = World().CreateObject("Ground");
    ground.SetLayer(Game::LayerPlane);
    auto& groundBox = ground.AddComponent<Engine::BoxCollider>();
    groundBox.SetSize({2.0f * groundHalf, 1.0f, 2.0f * groundHalf});
    groundBox.SetCenter({0.0f, -0.5f, 0.0f});

    for (const CarSpec& layout : cars) AddCar(layout);
  }

  // Built in a scope of its own, so the fields are set before the car wakes.
  CarBase& AddCar(const CarSpec& layout) {
    Engine::World::BuildScope scope(World());
    Engine::Ref<Game::Road::RoadEndPoint> spot;
    if (layout.hasSpot) {
      Engine::SceneObject& spotObject = World().CreateObject("Spot_" + layout.name);
      spotObject.SetLayer(Game::LayerPark);
      spotObject.GetTransform().SetPosition(layout.spot);
      auto& trigger = spotObject.AddComponent<Engine::BoxCollider>();
      trigger.SetIsTrigger(true);
      trigger.SetSize({1.4f, 1.0f, 1.4f});
      trigger.SetCenter({0.0f, 0.5f, 0.0f});
      auto& point = spotObject.AddComponent<Game::Road::RoadEndPoint>();
      point.color = layout.kind == CarKind::Forklift ? CarColor::Fork : layout.color;
      spot = Engine::Ref<Game::Road::RoadEndPoint>(&point);
    }
    Engine::Ref<Game::Road::RoadBase> road;
    if (layout.hasRoad) {
      Engine::SceneObject& roadObject = World().CreateObject("Road_" + layout.name);
      roadObject.AddComponent<Engine::LineRenderer>();
      road = Engine::Ref<Game::Road::RoadBase>(&roadObject.AddComponent<Game::Road::RoadBase>());
    }

    Engine::SceneObject& carObject = World().CreateObject(layout.name);
    carObject.SetLayer(Game::LayerCar);
    carObject.GetTransform().SetPosition({layout.position.x, 0.5f, layout.position.z});
    carObject.GetTransform().SetEulerAngles({0.0f, layout.yawDegrees, 0.0f});
    Engine::SceneObject& bodyObject = World().CreateObject("Body", &carObject.GetTransform());
    Engine::SceneObject& modelBase = World().CreateObject("ModelBase", &bodyObject.GetTransform());
    auto& box = carObject.AddComponent<Engine::BoxCollider>();
    box.SetSize(layout.colliderSize);
    auto& body = carObject.AddComponent<Engine::Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);

    CarBase* car = nullptr;
    switch (layout.kind) {
    case CarKind::Normal: car = &carObject.AddComponent<Game::Car::NormalCar>(); break;
    case CarKind::Forklift: car = &carObject.AddComponent<Game::Car::ForkliftCar>(); break;
    case CarKind::Base: car = &carObject.AddComponent<CarBase>(); break;
    }
    car->body = Engine::Ref<Engine::Transform>(&bodyObject.GetTransform());
    car->ModelBase = Engine::Ref<Engine::Transform>(&modelBase.GetTransform());
    car->roadBase = road;
    car->roadEndPoint = spot;
    car->velocity = layout.velocity;
    car->carType =
        layout.kind == CarKind::Forklift ? Game::Car::CarType::Forklift : Game::Car::CarType::Normal;
    car->thisCarColor = layout.kind == CarKind::Forklift ? CarColor::Fork : layout.color;
    return *car;
  }

  // A static box on a layer (walls, obstacles, decoys).
  Engine::SceneObject& AddBox(const std::string& name, int layer, Vector3 position, Vector3 size) {
    Engine::SceneObject& o = World().CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(position);
    o.AddComponent<Engine::BoxCollider>().SetSize(size);
    return o;
  }

  CarBase& Car(const std::string& name) {
    Engine::SceneObject* o = World().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->GetComponent<CarBase>();
  }
  Game::Road::RoadBase& Road(const std::string& name) { return *Car(name).roadBase; }
  int Points(const std::string& name) { return Road(name).LinePointsCount(); }
  Game::Road::RoadEndPoint& Spot(const std::string& name) { return *Car(name).roadEndPoint; }

  // ---- touching ----

  Engine::Vector2 ScreenOf(Vector3 world) const {
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // One frame each: the event goes in, then the frame runs.
  void Press(Vector3 world) {
    input_->PointerDown(ScreenOf(world));
    Step();
  }
  void PressScreen(Engine::Vector2 screen) {
    input_->PointerDown(screen);
    Step();
  }
  void MoveTo(Vector3 world) {
    input_->PointerMove(ScreenOf(world));
    Step();
  }
  void MoveToScreen(Engine::Vector2 screen) {
    input_->PointerMove(screen);
    Step();
  }
  void Release() {
    input_->PointerUp();
    Step();
  }
  // Press on the car, drag through the points, and (unless told not to) release.
  void Draw(const std::string& car, const std::vector<Vector3>& points, bool release = true) {
    Press(Car(car).GetTransform().Position());
    for (const Vector3& p : points) MoveTo(p);
    if (release) Release();
  }

  bool Near(Vector3 a, Vector3 b, float tolerance = 1e-3f) const { return (a - b).Magnitude() <= tolerance; }
  int CountLog(std::string_view text) const {
    int n = 0;
    for (const auto& line : headless_->Log().Lines())
      if (line.Message.find(text) != std::string::npos) ++n;
    return n;
  }

  Game::GameManager* manager = nullptr;
  Engine::Camera* camera = nullptr;

  // The selected car model the seams answer.
  int carIndex = 1;

private:
  std::unique_ptr<Engine::Testing::HeadlessWorld> headless_;
  Engine::InputInjector* input_ = nullptr;
  Engine::Testing::HeadlessSeams* seams_ = nullptr;
};

} // namespace GameTest
