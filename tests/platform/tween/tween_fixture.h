#pragma once
// Shared set-up of the tween suites: a headless World with its tween manager, advanced by hand
// unless a test steps the World itself.

#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Engine::Testing {

inline void ExpectNear(Vector3 actual, Vector3 expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Same rotation (q and -q count as equal).
inline void ExpectSameRotation(Quaternion actual, Quaternion expected, float degrees = 0.05f) {
  EXPECT_LE(Quaternion::Angle(actual, expected), degrees);
}

class TweenFixture : public ::testing::Test {
protected:
  HeadlessWorld h;
  World& world = h.GetWorld();
  TweenManager& tweens = TweenManager::Of(world);

  Transform& NewTransform(const char* name = "target", Vector3 position = {}) {
    Transform& t = world.CreateObject(name).GetTransform();
    t.SetPosition(position);
    return t;
  }

  // Advances the manager by hand in steps of `step` until `seconds` have passed.
  void Advance(float seconds, float step = 0.1f) {
    const int steps = int(std::lround(seconds / step));
    for (int i = 0; i < steps; ++i) tweens.Update(step);
  }
};

} // namespace Engine::Testing
