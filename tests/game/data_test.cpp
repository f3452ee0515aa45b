// What level data relies on: layer names, registered type and field names, and that a scene file
// using them builds a playable level.

#include "tests/game/level_fixture.h"

#include "platform/assets/scene_files.h"
#include "platform/reflection/registry.h"
#include "platform/scene/layers.h"

namespace GameTest {
namespace {

// Checks that the strings level data relies on resolve to the right things in the engine and the
// game. One test compares layer names with their indices, the next writes fields through
// reflection on components of a level built in code, and the last loads LevelText as a scene and
// inspects what the manager collected from it. Each test gets its own headless world from the
// fixture, so values written in one do not reach another.
class DataTest : public LevelTest {};

TEST_F(DataTest, LayerNames) {
  const std::pair<int, const char*> layers[] = {
      {9, "Car"}, {10, "Plane"}, {11, "Park"}, {12, "Wall"}, {13, "Obstacle"}};
  for (const auto& [index, name] : layers) {
    EXPECT_EQ(Engine::LayerMask::NameToLayer(name), index);
    EXPECT_EQ(Engine::LayerMask::LayerToName(index), name);
  }
  // With one bit per layer index, 9, 10 and 11 give 512 + 1024 + 2048 = 3584. Wall and Obstacle
  // stay out of this mask.
  EXPECT_EQ(Game::GameManager::RayLayerMask, Engine::LayerMask::GetMask({"Car", "Plane", "Park"}).value);
}

TEST_F(DataTest, RegisteredFieldsAreSettableByName) {
  // The default spec gives the car a road and a spot, which the cases below dereference.
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  CarBase& car = Car("A");
  Engine::SceneObject& tips = World().CreateObject("Tips");
  struct Case {
    const char* type;
    Engine::Component* target;
    const char* field;
    Engine::Variant value;
  };
  // Values come in the forms a scene file can hold: enums by name or by number, and a reference to
  // an object where the field holds one of its components.
  const Case cases[] = {
      {"GameManager", manager, "roadHeight", Engine::Variant(0.75)},
      {"GameManager", manager, "gameCamera",
       Engine::Variant(Engine::Ref<Engine::SceneObject>(&camera->GetObject()))},
      {"GameManager", manager, "RoadTips", Engine::Variant(Engine::Ref<Engine::SceneObject>(&tips))},
      {"GameManager", manager, "state", Engine::Variant("Playing")},
      {"GameManager", manager, "isShowTips", Engine::Variant(true)},
      {"NormalCar", &car, "velocity", Engine::Variant(6)},
      {"NormalCar", &car, "explosionPower", Engine::Variant(300)},
      {"NormalCar", &car, "sharkPower", Engine::Variant(0.1)},
      {"NormalCar", &car, "carType", Engine::Variant("Forklift")},
      {"NormalCar", &car, "state", Engine::Variant(3)},
      {"NormalCar", &car, "thisCarColor", Engine::Variant("Bule")},
      {"NormalCar", &car, "body", Engine::Variant(Engine::Ref<Engine::SceneObject>(&car.GetObject()))},
      {"NormalCar", &car, "ModelBase", Engine::Variant(Engine::Ref<Engine::SceneObject>(&car.GetObject()))},
      {"NormalCar", &car, "roadBase", Engine::Variant(Engine::Ref<Engine::Component>(car.roadBase.Get()))},
      {"NormalCar", &car, "roadEndPoint",
       Engine::Variant(Engine::Ref<Engine::Component>(car.roadEndPoint.Get()))},
      {"RoadBase", car.roadBase.Get(), "lineRenderer",
       Engine::Variant(Engine::Ref<Engine::SceneObject>(&car.roadBase->GetObject()))},
      {"RoadEndPoint", car.roadEndPoint.Get(), "color", Engine::Variant("Green")},
      {"RoadEndPoint", car.roadEndPoint.Get(), "initPoint", Engine::Variant(Vector3{1, 2, 3})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    const Engine::Reflection::TypeInfo* type = Engine::Reflection::FindType(c.type);
    ASSERT_NE(type, nullptr);
    // The car is held as a CarBase, yet its registered type must be that of the concrete class,
    // NormalCar.
    EXPECT_EQ(Engine::Reflection::TypeOfComponent(*c.target), type);
    EXPECT_TRUE(Engine::Reflection::SetMember(Engine::Reflection::Instance::Of(*c.target), c.field, c.value));
  }
  // SetMember's result says only that a write was accepted, so a few fields are read back.
  EXPECT_FLOAT_EQ(manager->roadHeight, 0.75f);
  // The case passed the camera's object; the field must end up with the Camera component on it.
  EXPECT_EQ(manager->gameCamera.Get(), camera);
  EXPECT_EQ(car.thisCarColor, CarColor::Bule);
  // The case wrote the number 3, so this ties stored numbers to the order of the enum.
  EXPECT_EQ(car.state, CarState::Stopped);
  EXPECT_EQ(car.roadBase->lineRenderer.Get(), car.roadBase->GetComponent<Engine::LineRenderer>());
  for (const char* name : {"CarBase", "ForkliftCar", "EffectMountPoint"})
    EXPECT_NE(Engine::Reflection::FindType(name), nullptr) << name;
}

// A level from a scene file: the manager, a car with its road and spot references, in file order.
constexpr const char* LevelText = R"({
  "objects": [
    {"id": 1, "name": "GameManager", "components": [{"type": "GameManager", "fields": {"roadHeight": 0.6}}]},
    {"id": 10, "name": "Road", "components": [{"type": "RoadBase", "id": 11}]},
    {"id": 20, "name": "Spot", "layer": "Park", "transform": {"position": [0, 0, 6]},
     "components": [{"type": "RoadEndPoint", "id": 21, "fields": {"color": "Red"}}]},
    {"id": 30, "name": "A", "layer": "Car", "transform": {"position": [0, 0.5, -6]},
     "components": [{"type": "NormalCar", "id": 31, "fields": {
        "thisCarColor": "Red", "body": {"ref": 32}, "ModelBase": {"ref": 33},
        "roadBase": {"ref": 11}, "roadEndPoint": {"ref": 21}, "effectMountPoint": {"ref": 34}}},
       {"type": "EffectMountPoint", "id": 34, "fields": {"mountEffect": {"ref": 32}}}],
     "children": [{"id": 32, "name": "Body", "children": [{"id": 33, "name": "ModelBase"}]}]}
  ]
})";

TEST_F(DataTest, ASceneFileBuildsALevel) {
  World().Scenes().RegisterScene("FileLevel", [](Engine::SceneBuilder& builder) {
    // A failed ASSERT leaves only this lambda, so the test itself carries on to the checks after
    // it.
    ASSERT_TRUE(Engine::Assets::BuildScene(LevelText, "FileLevel", builder));
  });
  ASSERT_TRUE(World().Scenes().LoadScene("FileLevel"));
  // BuildLevel is not called here, so the fixture's own manager pointer is still null.
  Game::GameManager* m = Game::GameManager::Ins();
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->roadHeight, 0.6f);
  // The sizes are asserted because the lines below index element 0.
  ASSERT_EQ(m->carBases.size(), 1u);
  ASSERT_EQ(m->roadEndPoint.size(), 1u);
  CarBase& car = *m->carBases[0];
  EXPECT_EQ(car.Name(), "A");
  // Reference 21 in the file and the manager's list must lead to the same component, not to two
  // copies.
  EXPECT_EQ(car.roadEndPoint.Get(), m->roadEndPoint[0].Get());
  ASSERT_TRUE(car.roadBase);
  EXPECT_EQ(car.body->GetObject().Name(), "Body");
  ASSERT_TRUE(car.carModel);
  // LevelText has no object of this name: the model is added during loading, under the ModelBase
  // that reference 33 names.
  EXPECT_EQ(car.carModel->Name(), "Model1R");
  EXPECT_EQ(car.carModel->GetTransform().Parent(), car.ModelBase.Get());
  EXPECT_EQ(Log().Count(Engine::LogLevel::Error), 0u);
}

} // namespace
} // namespace GameTest
