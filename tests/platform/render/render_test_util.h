/*
 * Compares vectors axis by axis and gives a fixture that resets the process-wide Screen around a
 * test, so a size set in one test can't leak into the next.
 */
#pragma once
// Shared set-up for the render tests: a World with the screen at a known size.

#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine::Testing {

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class RenderFixture : public ::testing::Test {
protected:
  void SetUp() override {
    Screen::Reset();
    // Twice as wide as high, so swapping width and height changes a result.
    Screen::SetSize(1000, 500);
  }
  void TearDown() override { Screen::Reset(); }

  // The reference points into world and ends with it.
  Camera& MakeCamera(const std::string& name, Vector3 position, Vector3 euler = {}) {
    SceneObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
  }

  World world;
};

} // namespace Engine::Testing
