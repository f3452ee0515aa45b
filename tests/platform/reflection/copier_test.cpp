/*
 * Copies a small hierarchy with World::Instantiate and compares the copied component with its
 * source field by field. References to objects inside the hierarchy must point at their copies,
 * while one leading outside must stay as it is. The types are registered first, because the copy
 * works from their registered fields.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/scene/world.h"
#include "tests/platform/reflection/test_types.h"

namespace {

using namespace ReflectionTest;

// World::Instantiate copies components without a Clone() of their own through their registered fields.
TEST(ComponentCopierTest, CopiesRegisteredFieldsAndMovesInnerReferencesToTheCopies) {
  RegisterTypes();
  Engine::World world;
  Engine::LogCapture log;
  Engine::SceneObject& car = world.CreateObject("Car");
  Engine::SceneObject& wheel = world.CreateObject("Wheel", &car.GetTransform());
  Engine::SceneObject& outside = world.CreateObject("Outside");
  TestCar& source = car.AddComponent<TestCar>();
  TestCar& wheelCar = wheel.AddComponent<TestCar>();
  source.speed = 9;
  source.state = CarState::Moving;
  source.settings.count = 7;
  source.settings.numbers = {1, 2};
  source.target = Engine::Ref<Engine::SceneObject>(wheel);
  source.other = Engine::Ref<TestCar>(wheelCar);
  // The list holds a reference to the component itself, which must become a reference to the copy,
  // so items inside containers need the same treatment as plain fields.
  source.convoy = {Engine::Ref<TestCar>(wheelCar), Engine::Ref<TestCar>(source)};
  source.mount = Engine::Ref<Engine::Transform>(outside.GetTransform());
  // The default would not show whether the enabled state is copied, so it is switched off here.
  source.SetEnabled(false);

  Engine::SceneObject* copy = world.Instantiate(car);
  ASSERT_TRUE(copy);
  TestCar* copied = copy->GetComponent<TestCar>();
  ASSERT_TRUE(copied);
  // Without this check the comparisons below could pass by comparing the source with itself.
  ASSERT_NE(copied, &source);
  Engine::Transform* copiedWheel = copy->GetTransform().Find("Wheel");
  ASSERT_TRUE(copiedWheel);
  TestCar* copiedWheelCar = copiedWheel->GetObject().GetComponent<TestCar>();

  EXPECT_EQ(copied->speed, 9.0f);
  EXPECT_EQ(copied->state, CarState::Moving);
  EXPECT_EQ(copied->settings.count, 7);
  EXPECT_EQ(copied->settings.numbers, (std::vector<int>{1, 2}));
  EXPECT_FALSE(copied->Enabled());
  EXPECT_EQ(copied->target.Get(), &copiedWheel->GetObject());
  EXPECT_EQ(copied->other.Get(), copiedWheelCar);
  ASSERT_EQ(copied->convoy.size(), 2u);
  EXPECT_EQ(copied->convoy[0].Get(), copiedWheelCar);
  EXPECT_EQ(copied->convoy[1].Get(), copied);
  // Outside the copied hierarchy: unchanged.
  EXPECT_EQ(copied->mount.Get(), &outside.GetTransform());
  // Redirecting the references must change the copy and not the source.
  EXPECT_EQ(source.target.Get(), &wheel);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

} // namespace
