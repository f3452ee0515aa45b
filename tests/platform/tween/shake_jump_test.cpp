// Shakes end where they began and stay within their strength; jumps hop and end on their end point.
#include "tests/platform/tween/tween_fixture.h"

#include "platform/core/random.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine::Testing {
namespace {

// Samples shakes and jumps update by update and checks their peaks, their path and the pose they
// finish in. In the parameterized suite a Part value selects both the shake that Make starts and
// the property that Offset measures, so the two switches have to stay in step. Every shake test
// installs a seeded Random through a scope before it creates its tween. The jump tests compare
// positions at known points of a hop, in world or local space.
enum class Part { Position, Rotation, Scale };

struct ShakeCase {
  const char* name;
  Part part;
  Vector3 strength;
  int vibrato;
  float randomness;
  bool fadeOut;
};

class Shakes : public TweenFixture, public ::testing::WithParamInterface<ShakeCase> {
protected:
  Random random{1234};
  // Must stay declared after random: members are built in this order and destroyed in reverse, so
  // the scope never outlives the generator it refers to.
  Random::Scope seeded{random};

  Tween Make(Transform& t, float duration) {
    const ShakeCase& c = GetParam();
    switch (c.part) {
    case Part::Position:
      return Tween::ShakePosition(t, duration, c.strength, c.vibrato, c.randomness, c.fadeOut);
    case Part::Rotation:
      return Tween::ShakeRotation(t, duration, c.strength, c.vibrato, c.randomness, c.fadeOut);
    case Part::Scale: return Tween::ShakeScale(t, duration, c.strength, c.vibrato, c.randomness, c.fadeOut);
    }
    return {};
  }
  // How far the shaken part is from where it began, per axis.
  static Vector3 Offset(const Transform& t, Part part, Vector3 p0, Quaternion r0, Vector3 s0) {
    switch (part) {
    case Part::Position: return t.LocalPosition() - p0;
    case Part::Scale: return t.LocalScale() - s0;
    case Part::Rotation: {
      // The rotation since the start, as seen from the start pose, so the initial 10, 20, 30
      // degrees do not count as shake.
      Vector3 e = (Quaternion::Inverse(r0) * t.LocalRotation()).EulerAngles();
      // Maps angles above 180 to negative ones: a tilt read as 359.5 becomes -0.5. Without this a
      // small backward tilt would look like nearly a full turn and break the strength limit.
      for (int i = 0; i < 3; ++i)
        if (e[i] > 180.0f) e[i] -= 360.0f;
      return e;
    }
    }
    return {};
  }
};

TEST_P(Shakes, EndExactlyWhereTheyBeganAndStayWithinTheirStrength) {
  Transform& t = NewTransform("t", {1, 2, 3});
  t.SetLocalEulerAngles({10, 20, 30});
  t.SetLocalScale({2, 2, 2});
  const Vector3 p0 = t.LocalPosition();
  const Quaternion r0 = t.LocalRotation();
  const Vector3 s0 = t.LocalScale();
  Make(t, 1.0f).SetEase(Ease::Linear);
  Vector3 largest{};
  // 100 updates of 0.01 s cover the 1 s duration, so the last one also ends the shake.
  for (int i = 0; i < 100; ++i) {
    tweens.Update(0.01f);
    const Vector3 off = Offset(t, GetParam().part, p0, r0, s0);
    for (int a = 0; a < 3; ++a) largest[a] = std::max(largest[a], std::fabs(off[a]));
  }
  // All three parts are compared exactly whichever was shaken, which also shows that the other two
  // were left alone.
  EXPECT_EQ(t.LocalPosition(), p0);
  EXPECT_EQ(t.LocalRotation(), r0);
  EXPECT_EQ(t.LocalScale(), s0);
  const Vector3 s = GetParam().strength;
  for (int a = 0; a < 3; ++a) {
    // For a strength of 20 the limit is 20.2001. On an axis with strength 0 only the 1e-4 is left,
    // so that axis must hold still.
    EXPECT_LE(largest[a], std::fabs(s[a]) * 1.01f + 1e-4f) << "axis " << a;
    if (s[a] != 0.0f) {
      EXPECT_GT(largest[a], std::fabs(s[a]) * 0.3f) << "axis " << a << " did not shake";
    }
  }
}

TEST_P(Shakes, KilledWithCompletingAlsoEndWhereTheyBegan) {
  Transform& t = NewTransform("t", {4, 0, 0});
  const Vector3 p0 = t.LocalPosition();
  const Quaternion r0 = t.LocalRotation();
  const Vector3 s0 = t.LocalScale();
  Tween tw = Make(t, 2.0f).SetLoops(-1);
  // 3.3 s of a 2 s endless shake stops 1.3 s into the second loop, where the part may be away from
  // its start.
  Advance(3.3f, 0.05f);
  tw.Kill(true);
  EXPECT_EQ(t.LocalPosition(), p0);
  EXPECT_EQ(t.LocalRotation(), r0);
  EXPECT_EQ(t.LocalScale(), s0);
}

INSTANTIATE_TEST_SUITE_P(
    Tweens, Shakes,
    ::testing::Values(ShakeCase{"PositionStraightAlongY", Part::Position, {0, 0.2f, 0}, 10, 0.0f, false},
                      ShakeCase{"PositionRandomFading", Part::Position, {1, 1, 1}, 10, 90.0f, true},
                      ShakeCase{"PositionSlowShake", Part::Position, {0.5f, 0, 0.5f}, 1, 0.0f, false},
                      ShakeCase{"RotationFading", Part::Rotation, {0.5f, 0.5f, 0.5f}, 10, 10.0f, true},
                      ShakeCase{"RotationWide", Part::Rotation, {20, 0, 20}, 5, 180.0f, false},
                      ShakeCase{"ScaleIdleBounce", Part::Scale, {0, 0.2f, 0}, 1, 0.0f, false},
                      ShakeCase{"ScaleRandom", Part::Scale, {0.3f, 0.3f, 0.3f}, 20, 45.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

using ShakeShape = TweenFixture;

TEST_F(ShakeShape, FadingShakesDieDownTowardsTheEnd) {
  Random random{7};
  Random::Scope seeded{random};
  Transform& t = NewTransform();
  Tween::ShakePosition(t, 2.0f, Vector3(0, 1, 0), 10, 0.0f, true).SetEase(Ease::Linear);
  float early = 0.0f;
  float late = 0.0f;
  for (int i = 0; i < 200; ++i) {
    tweens.Update(0.01f);
    const float y = std::fabs(t.LocalPosition().y);
    // Keeps the peak of the first and of the last quarter (0 to 0.5 s and 1.5 to 2 s). Single
    // samples would not do, since a shake passes through its start on the way.
    if (i < 50) early = std::max(early, y);
    if (i >= 150) late = std::max(late, y);
  }
  EXPECT_LT(late, early * 0.5f);
}

TEST_F(ShakeShape, TheSameSeedShakesTheSameWay) {
  // Shakes from earlier calls last 1 s and are updated along with the new one, so the result has
  // to depend on the seed alone. It is read at 0.37 s because a finished shake is back at its
  // start for any seed.
  auto run = [this](std::uint32_t seed) {
    Random random{seed};
    Random::Scope seeded{random};
    Transform& t = NewTransform();
    Tween::ShakePosition(t, 1.0f, 1.0f, 10, 90.0f);
    tweens.Update(0.37f);
    return t.LocalPosition();
  };
  EXPECT_EQ(run(5), run(5));
  EXPECT_NE(run(5), run(6));
}

// ---- jumps ----

using Jumps = TweenFixture;

TEST_F(Jumps, HopTheGivenNumberOfTimesAndLandOnTheEnd) {
  Transform& t = NewTransform("t", {0, 1, 0});
  Tween::Jump(t, {4, 1, 0}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
  tweens.Update(0.25f); // top of the first hop
  // Each of the two hops lasts 0.5 s. At 0.25 s x is a quarter of the way to 4, and y is the base
  // 1 plus the height 2.
  ExpectNear(t.Position(), {1, 3, 0});
  tweens.Update(0.25f); // down between the hops
  ExpectNear(t.Position(), {2, 1, 0});
  tweens.Update(0.25f); // top of the second
  ExpectNear(t.Position(), {3, 3, 0});
  tweens.Update(0.25f);
  EXPECT_EQ(t.Position(), Vector3(4, 1, 0));
}

TEST_F(Jumps, InPlaceHopsComeBackToTheStart) {
  Transform& parent = NewTransform("parent", {10, 0, 0});
  // The parent at x = 10 separates local from world space: an end point taken as a world position
  // would leave the coin far from its local start.
  Transform& coin = world.CreateObject("coin", &parent).GetTransform();
  coin.SetLocalPosition({0.5f, 0.25f, -1});
  const Vector3 start = coin.LocalPosition();
  float highest = 0.0f;
  Tween::LocalJump(coin, start, 2.5f, 1, 0.2f);
  for (int i = 0; i < 20; ++i) {
    tweens.Update(0.01f);
    highest = std::max(highest, coin.LocalPosition().y - start.y);
  }
  EXPECT_EQ(coin.LocalPosition(), start);
  // The tolerance allows for a peak that falls between two samples, 0.01 s apart.
  EXPECT_NEAR(highest, 2.5f, 0.05f);
}

TEST_F(Jumps, RelativeAndIncrementalJumpsMoveOnByTheOffset) {
  Transform& t = NewTransform("t", {1, 0, 0});
  // Each 0.5 s loop adds the offset of 2 to where the last one ended: 1 + 3 * 2 = 7.
  Tween::Jump(t, {2, 0, 0}, 1.0f, 1, 0.5f).SetRelative().SetLoops(3, LoopMode::Incremental);
  Advance(1.5f, 0.05f);
  ExpectNear(t.Position(), {7, 0, 0});
}

TEST_F(Jumps, NoHopsIsAPlainMove) {
  Transform& t = NewTransform();
  // With 0 hops the height of 5 has no effect: half way along, y is still 0.
  Tween::Jump(t, {2, 0, 0}, 5.0f, 0, 1.0f).SetEase(Ease::Linear);
  tweens.Update(0.5f);
  ExpectNear(t.Position(), {1, 0, 0});
}

} // namespace
} // namespace Engine::Testing
