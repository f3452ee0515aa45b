/*
 * Pins down the conventions of the math types with small, hand-checkable numbers. The first
 * helpers compare vectors, rotations, angles and matrices within a tolerance and return a result
 * that explains a mismatch; SweepAngles supplies repeatable angles for the broader checks. Tests
 * then move from scalars to vectors, quaternions, matrices, and finally colours and shapes. The
 * later ones lean on the earlier: matrices are compared with quaternion rotation, and quaternions
 * with vector products. Several results depend on one convention, above all z, then x, then y for
 * Euler angles.
 */
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Engine::Bounds;
using Engine::Color;
using Engine::Matrix4x4;
using Engine::Plane;
using Engine::Quaternion;
using Engine::Ray;
using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;
namespace Math = Engine::Math;

// An absolute tolerance, suited to the small coordinates used here; tests with larger rounding
// pass their own.
constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = kTol) {
  // Written with <= so that a NaN component makes the comparison false and counts as a mismatch.
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// Same rotation: q and -q are equal.
::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float degrees = 0.01f) {
  // Compares by the angle between the rotations, not by components, since q and -q turn a vector
  // the same way. A NaN angle fails the test below and is reported as a difference.
  const float angle = Quaternion::Angle(a, b);
  if (angle <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rotations differ by " << angle << " degrees: (" << a.x << ", " << a.y << ", " << a.z << ", "
         << a.w << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// Angles equal modulo 360.
::testing::AssertionResult SameAngles(Vector3 a, Vector3 b, float tol = 0.01f) {
  // DeltaAngle takes the short way round, so 359.995 and 0 differ by 0.005 and count as equal.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(Math::DeltaAngle(a[i], b[i])) > tol)
      return ::testing::AssertionFailure() << "axis " << i << ": " << a[i] << " vs " << b[i];
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult InRange360(Vector3 e) {
  // The range is half open: 0 is allowed and 360 is not. The negated form also turns a NaN into a
  // failure, which "e < 0 or e >= 360" would let through.
  for (int i = 0; i < 3; ++i)
    if (!(e[i] >= 0.0f && e[i] < 360.0f))
      return ::testing::AssertionFailure() << "axis " << i << " = " << e[i];
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tol = kTol) {
  // The first index is the column and the second the row, matching the storage order that
  // LayoutIsColumnMajor checks.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (std::fabs(a.m[c][r] - b.m[c][r]) > tol)
        return ::testing::AssertionFailure()
               << "m[" << c << "][" << r << "] " << a.m[c][r] << " vs " << b.m[c][r];
  return ::testing::AssertionSuccess();
}

// Deterministic angles spread over the whole circle, negatives included.
std::vector<Vector3> SweepAngles() {
  std::vector<Vector3> out;
  // A fixed seed gives the same angles on each run, so a failure can be reproduced.
  std::uint32_t s = 12345u;
  auto next = [&s] {
    // The unsigned product wraps modulo 2 to the power 32, which is what the generator needs. The
    // upper 24 bits fit a float exactly and are scaled to run from -360 up to 360. The first step
    // gives s = 87628868, shifted 342300, a fraction of about 0.0204 and so an angle of about
    // -345.31.
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24) * 720.0f - 360.0f;
  };
  // Braces evaluate their elements from left to right, so x, y and z take the generator's values
  // in a fixed order. Parentheses would leave the order to the compiler.
  for (int i = 0; i < 500; ++i) out.push_back({next(), next(), next()});
  return out;
}

// ---------------------------------------------------------------- scalars

TEST(MathScalar, WrappingFunctions) {
  struct Case {
    const char* what;
    float got, want;
  };
  // The calls run while the table is built and the loop only compares. Some worked rows:
  // Repeat(-0.5, 2) is -0.5 + 2 = 1.5; PingPong(3, 2) has turned back at 2 and gives 1;
  // DeltaAngle(0, 725) drops two turns and leaves 5. Repeat(-1e-9, 360) matters because 360 - 1e-9
  // rounds to 360 in a float, which would equal the excluded upper end. LerpAngle does not wrap
  // its result: 350 plus half of 20 is 360.
  const Case cases[] = {
      {"Repeat inside", Math::Repeat(3.5f, 2.0f), 1.5f},
      {"Repeat negative", Math::Repeat(-0.5f, 2.0f), 1.5f},
      {"Repeat exact multiple", Math::Repeat(4.0f, 2.0f), 0.0f},
      {"Repeat tiny negative stays below length", Math::Repeat(-1e-9f, 360.0f), 0.0f},
      {"Repeat zero length", Math::Repeat(5.0f, 0.0f), 0.0f},
      {"PingPong rising", Math::PingPong(0.5f, 2.0f), 0.5f},
      {"PingPong falling", Math::PingPong(3.0f, 2.0f), 1.0f},
      {"PingPong peak", Math::PingPong(2.0f, 2.0f), 2.0f},
      {"PingPong negative", Math::PingPong(-0.5f, 2.0f), 0.5f},
      {"DeltaAngle across zero", Math::DeltaAngle(350.0f, 10.0f), 20.0f},
      {"DeltaAngle backwards", Math::DeltaAngle(10.0f, 350.0f), -20.0f},
      {"DeltaAngle half turn", Math::DeltaAngle(0.0f, 180.0f), 180.0f},
      {"DeltaAngle many turns", Math::DeltaAngle(0.0f, 725.0f), 5.0f},
      {"LerpAngle short way", Math::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
      {"LerpAngle clamps t", Math::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f},
      {"Lerp clamps", Math::Lerp(1.0f, 3.0f, 1.5f), 3.0f},
      {"Lerp clamps below", Math::Lerp(1.0f, 3.0f, -1.0f), 1.0f},
      {"LerpUnclamped extrapolates", Math::LerpUnclamped(1.0f, 3.0f, 1.5f), 4.0f},
      {"InverseLerp", Math::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f},
      {"InverseLerp clamps", Math::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f},
      {"InverseLerp equal ends", Math::InverseLerp(2.0f, 2.0f, 2.0f), 0.0f},
      {"Clamp", Math::Clamp(5.0f, 0.0f, 2.0f), 2.0f},
      {"Clamp01", Math::Clamp01(-3.0f), 0.0f},
      {"Deg2Rad", Math::Deg2Rad(180.0f), Math::PI},
      {"Rad2Deg", Math::Rad2Deg(Math::PI / 2.0f), 90.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
  // With int arguments the result is compared exactly, with no tolerance.
  EXPECT_EQ(Math::Clamp(7, 1, 5), 5);
}

TEST(MathScalar, ApproximatelyIsRelative) {
  struct Case {
    float a, b;
    bool equal;
  };
  // The allowed gap grows with the size of the numbers: 0.05 apart at 100000 counts as equal,
  // while 0.001 apart at 1 does not. Near zero there is hardly any slack, so 0 and 1e-30 differ.
  const Case cases[] = {
      {1.0f, 1.0f + 1e-7f, true},
      {1.0f, 1.001f, false},
      {100000.0f, 100000.05f, true},
      {100000.0f, 100010.0f, false},
      {1e-3f, 1.0000001e-3f, true},
      {1e-3f, 1.1e-3f, false},
      {0.0f, 0.0f, true},
      {0.0f, 1e-30f, false},
      {-2.0f, 2.0f, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Math::Approximately(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
}

TEST(MathScalar, MoveTowardsNeverOvershoots) {
  struct Case {
    float from, to, step, want;
  };
  // The step is a limit on the distance, whichever way the target lies: from 10 to 0 by 3 gives 7.
  // A step longer than the remaining way lands on the target.
  const Case cases[] = {
      {0.0f, 10.0f, 3.0f, 3.0f}, {0.0f, 10.0f, 30.0f, 10.0f}, {10.0f, 0.0f, 3.0f, 7.0f},
      {1.0f, 1.5f, 1.0f, 1.5f},  {5.0f, 5.0f, 1.0f, 5.0f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Math::MoveTowards(c.from, c.to, c.step), c.want);

  for (float step : {0.3f, 1.0f, 7.0f}) {
    float v = -4.0f;
    // The iteration limit keeps a stuck function from looping forever. Even the 0.3 step needs
    // only about 34 moves for the distance of 10.
    for (int i = 0; i < 100 && v != 6.0f; ++i) {
      const float next = Math::MoveTowards(v, 6.0f, step);
      ASSERT_LE(next, 6.0f);
      // Each move must make progress. Without this check a function that stalls would show up only
      // as a wrong final value.
      ASSERT_GT(next, v);
      v = next;
    }
    // Exact equality is intended: the last, shortened move has to return the target itself and not
    // a sum that is merely close.
    EXPECT_EQ(v, 6.0f) << "step " << step;
  }
}

TEST(MathScalar, SmoothDampConvergesWithoutOvershoot) {
  struct Case {
    // The velocity is the starting speed. SmoothDamp reads and updates it, so each case copies it
    // into a local before the steps begin.
    float from, to, smoothTime, dt, maxSpeed, velocity;
  };
  const Case cases[] = {
      {0.0f, 10.0f, 0.3f, 1.0f / 60.0f, Math::Infinity, 0.0f},
      {10.0f, -5.0f, 0.1f, 0.02f, Math::Infinity, 0.0f},
      {0.0f, 100.0f, 1.0f, 0.25f, Math::Infinity, 0.0f}, // coarse steps
      {0.0f, 1.0f, 0.0f, 0.02f, Math::Infinity, 0.0f},   // zero smooth time
      {0.0f, 50.0f, 0.5f, 0.02f, 20.0f, 0.0f},           // speed-limited
      {0.0f, 1.0f, 0.3f, 0.02f, Math::Infinity, 200.0f}, // arrives fast
      {5.0f, 0.0f, 0.5f, 0.1f, Math::Infinity, -90.0f},
  };
  for (const auto& c : cases) {
    float v = c.from, vel = c.velocity;
    // Lets rising and falling cases share the same inequalities. Going from 10 to -5 the direction
    // is -1, so a value of -5.1 gives (-5.1 + 5) * -1 = 0.1, a positive overshoot.
    const float dir = c.to > c.from ? 1.0f : -1.0f;
    for (int i = 0; i < 2000; ++i) {
      const float before = v;
      // vel must be carried from one call to the next, as it holds the state of the motion.
      // Resetting it would start each step from rest.
      v = Math::SmoothDamp(v, c.to, vel, c.smoothTime, c.dt, c.maxSpeed);
      // Allows a tiny rounding error past the target but no visible overshoot, even when the
      // starting speed alone would carry the value far beyond it.
      ASSERT_LE((v - c.to) * dir, 1e-4f) << "overshot at step " << i << " from " << c.from;
      ASSERT_GE((v - before) * dir, -1e-6f) << "moved backwards at step " << i;
      // Checked just for the speed-limited case that starts at rest. There a step may cover at
      // most 20 * 0.02 = 0.4, and the factor 1.01 leaves room for rounding.
      if (c.maxSpeed < Math::Infinity && c.velocity == 0.0f) {
        ASSERT_LE(std::fabs(v - before), c.maxSpeed * c.dt * 1.01f);
      }
    }
    // The smallest time step, 1/60, still adds up to about 33 seconds over 2000 steps, far longer
    // than the smooth times used.
    EXPECT_NEAR(v, c.to, 1e-3f) << "from " << c.from;
  }
}

TEST(MathScalar, SmoothDampWithoutElapsedTimeChangesNothing) {
  // With a time step of zero both the value and the velocity must come back untouched.
  float vel = 3.0f;
  EXPECT_EQ(Math::SmoothDamp(1.0f, 5.0f, vel, 0.2f, 0.0f), 1.0f);
  EXPECT_EQ(vel, 3.0f);
  vel = 0.0f;
  // Already at the target and with no time passed, a velocity worked out as distance over time
  // would be 0 / 0. The NaN check below guards against that, since a NaN would spread into each
  // later step.
  const float out = Math::SmoothDamp(5.0f, 5.0f, vel, 0.2f, 0.0f);
  EXPECT_EQ(out, 5.0f);
  EXPECT_FALSE(std::isnan(vel));
}

// ---------------------------------------------------------------- vectors

TEST(Vector3Test, HandednessAndBasis) {
  // Fixes the axes as x right, y up and z forward, with cross products that cycle through them: up
  // x forward = right, and forward x right = up.
  EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
  EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
  // Seen about the up axis, turning from forward to right is positive. The quaternion check at the
  // end makes sure that AngleAxis turns the same way.
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f);
  // A positive turn about y carries forward to where SignedAngle says positive.
  const Vector3 turned = Quaternion::AngleAxis(30.0f, Vector3::Up()) * Vector3::Forward();
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), turned, Vector3::Up()), 30.0f, 1e-3f);
}

TEST(Vector3Test, Operations) {
  const Vector3 v{3.0f, 4.0f, 0.0f};
  EXPECT_FLOAT_EQ(v.Magnitude(), 5.0f);
  EXPECT_FLOAT_EQ(v.SqrMagnitude(), 25.0f);
  // The 3-4-5 triangle keeps the numbers easy to follow: (3, 4, 0) / 5 is (0.6, 0.8, 0).
  EXPECT_TRUE(Near(v.Normalized(), {0.6f, 0.8f, 0.0f}));
  EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
  // Very short vectors count as having no direction: 1e-7 long gives zero and not a unit vector
  // along x. Code that normalises has to expect a zero result.
  EXPECT_EQ(Vector3(1e-7f, 0.0f, 0.0f).Normalized(), Vector3::Zero());
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Up(), Vector3::Right()), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Up(), Vector3::Down()), 180.0f);
  // An angle with a zero vector has no meaning and is reported as 0 rather than NaN.
  EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Right()), 0.0f);
  // The target need not have unit length: the dot product is 15 and the squared length 25, so the
  // result is 15/25 of (0, 5, 0), which is (0, 3, 0).
  EXPECT_TRUE(Near(Vector3::Project({2, 3, 4}, {0, 5, 0}), {0, 3, 0}));
  EXPECT_EQ(Vector3::Project({2, 3, 4}, Vector3::Zero()), Vector3::Zero());
  // What remains after taking away the part along the normal. The normal is given with length 2,
  // so it must not be assumed to be a unit vector.
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane({2, 3, 4}, {0, 2, 0}), {2, 0, 4}));
  EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::Up()), {1, 1, 0}));
  EXPECT_EQ(Vector3::Scale({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
  EXPECT_EQ(Vector3::Min({1, 5, 3}, {4, 2, 6}), Vector3(1, 2, 3));
  EXPECT_EQ(Vector3::Max({1, 5, 3}, {4, 2, 6}), Vector3(4, 5, 6));
  // Longer vectors are scaled down to the limit with their direction kept; shorter ones come back
  // unchanged, as the next line shows.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 10, 0}, 2.0f), {0, 2, 0}));
  EXPECT_EQ(Vector3::ClampMagnitude({0, 1, 0}, 2.0f), Vector3(0, 1, 0));
  EXPECT_TRUE(Near(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2.0f), {2, 4, 6}));
  EXPECT_TRUE(Near(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 1.5f), {3, 6, 9}));

  Vector3 w{1, 2, 3};
  w[1] = 7.0f;
  EXPECT_EQ(w[0], 1.0f);
  EXPECT_EQ(w.y, 7.0f);
  EXPECT_EQ(w[2], 3.0f);
  // With w at (1, 7, 3), adding one gives (2, 8, 4) and doubling gives (4, 16, 8). Both operators
  // change w in place, so the checks below see the combined effect.
  w += {1, 1, 1};
  w *= 2.0f;
  EXPECT_EQ(w, Vector3(4, 16, 8));
  EXPECT_EQ(-w / 4.0f, Vector3(-1, -4, -2));
}

TEST(Vector3Test, MoveTowardsNeverOvershoots) {
  const Vector3 target{3.0f, -2.0f, 6.0f};
  for (float step : {0.1f, 1.0f, 5.0f, 100.0f}) {
    Vector3 p{-1.0f, 1.0f, 0.0f};
    // The start is the square root of 61 from the target, about 7.81. The 0.1 step therefore needs
    // some 79 moves, well inside the limit of 200.
    float last = Vector3::Distance(p, target);
    for (int i = 0; i < 200 && p != target; ++i) {
      p = Vector3::MoveTowards(p, target, step);
      const float d = Vector3::Distance(p, target);
      // The distance may not grow from one move to the next, apart from a small allowance for
      // rounding.
      ASSERT_LE(d, last + 1e-5f);
      last = d;
    }
    // The comparison is exact: the loop's own end condition uses !=, so a function that only gets
    // close would run to the limit and fail here.
    EXPECT_EQ(p, target) << "step " << step;
  }
}

TEST(Vector2Test, Operations) {
  EXPECT_FLOAT_EQ(Vector2(3, 4).Magnitude(), 5.0f);
  // In two dimensions the positive direction runs from right towards up, with no axis argument
  // needed.
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f);
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f);
  EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 10.0f), Vector2(3, 4));
  // Converted to Vector3, which sets z to 0, so that the Near helper can be reused.
  EXPECT_TRUE(Near(Vector3(Vector2::MoveTowards({0, 0}, {3, 4}, 1.0f)), {0.6f, 0.8f, 0}));
  // Going down to two components drops z; going up takes the extra component from the second
  // argument.
  EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
  EXPECT_EQ(Vector3(Vector2(1, 2), 5), Vector3(1, 2, 5));
  EXPECT_EQ(Vector4(Vector3(1, 2, 3), 1).XYZ(), Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(Vector4::Dot({1, 2, 3, 4}, {1, 1, 1, 1}), 10.0f);
}

// ---------------------------------------------------------------- quaternion

TEST(QuaternionTest, EulerRotatesBasisInZThenXThenYOrder) {
  struct Case {
    Vector3 euler, in, want;
  };
  // Angles are in degrees. In the combined rows a different order would give a different answer:
  // for {90, 90, 0} the x turn sends forward to down, which the y turn leaves alone, whereas y
  // first would end at right. For {90, 90, 90} right goes to up, then forward, and finally back to
  // right.
  const Case cases[] = {
      {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
      {{0, 90, 0}, Vector3::Right(), Vector3::Back()},
      {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
      {{90, 0, 0}, Vector3::Up(), Vector3::Forward()},
      {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
      {{0, 0, 90}, Vector3::Up(), Vector3::Left()},
      // The order shows only when axes combine: X before Y, Z before X, Z before Y.
      {{90, 90, 0}, Vector3::Forward(), Vector3::Down()},
      {{90, 0, 90}, Vector3::Right(), Vector3::Forward()},
      {{0, 90, 90}, Vector3::Right(), Vector3::Up()},
      {{90, 90, 90}, Vector3::Right(), Vector3::Right()},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.want))
        << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
}

TEST(QuaternionTest, EulerMatchesComposedAxisRotations) {
  for (const Vector3& e : SweepAngles()) {
    // The rightmost factor acts first, so this product turns about z, then x, then y. It ties
    // Euler to AngleAxis over 500 mixed angles and not just at right angles.
    const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                                Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                Quaternion::AngleAxis(e.z, Vector3::Forward());
    ASSERT_TRUE(SameRotation(Quaternion::Euler(e), composed));
  }
}

TEST(QuaternionTest, EulerAnglesReadBackInRange) {
  struct Case {
    Vector3 in, want;
  };
  // The expected angles may differ from the input yet describe the same rotation. At x = 90 only y
  // - z matters, so {90, 0, 40} reads back as y = -40, that is 320. At x = -90 it is y + z, so
  // {270, 10, 15} gives y = 25. In both cases z comes back as 0.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{45, 370, 720}, {45, 10, 0}},
      {{89.5f, 45, 30}, {89.5f, 45, 30}},
      {{-89.5f, 200, 300}, {270.5f, 200, 300}},
      {{0, -1e-6f, 0}, {0, 0, 0}},
      // x beyond +-90 reads back as the equivalent with x in range.
      {{120, 0, 0}, {60, 180, 180}},
      {{180, 0, 0}, {0, 180, 180}},
      // Gimbal lock: the turn about y and z collapses into y.
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 0, 40}, {90, 320, 0}},
      {{90, 50, 20}, {90, 30, 0}},
      {{-90, 30, 0}, {270, 30, 0}},
      {{-90, 0, 40}, {270, 40, 0}},
      {{270, 10, 15}, {270, 25, 0}},
  };
  for (const auto& c : cases) {
    const Vector3 got = Quaternion::Euler(c.in).EulerAngles();
    // Three separate demands: the angles lie in the range from 0 up to 360, they are the chosen
    // ones, and they rebuild the same rotation. SameAngles alone would accept 360 in place of 0.
    EXPECT_TRUE(InRange360(got)) << c.in.x << ", " << c.in.y << ", " << c.in.z;
    EXPECT_TRUE(SameAngles(got, c.want, 0.05f)) << c.in.x << ", " << c.in.y << ", " << c.in.z;
    EXPECT_TRUE(SameRotation(Quaternion::Euler(got), Quaternion::Euler(c.in), 0.05f));
  }
}

TEST(QuaternionTest, EulerRoundTripKeepsTheRotation) {
  for (const Vector3& e : SweepAngles()) {
    const Quaternion q = Quaternion::Euler(e);
    const Vector3 back = q.EulerAngles();
    ASSERT_TRUE(InRange360(back));
    // Compares rotations rather than angles, since many sweep inputs have x beyond 90 degrees and
    // read back as another, equivalent triple.
    ASSERT_TRUE(SameRotation(Quaternion::Euler(back), q, 0.02f)) << e.x << ", " << e.y << ", " << e.z;
    // Reading back again is stable.
    ASSERT_TRUE(SameAngles(Quaternion::Euler(back).EulerAngles(), back, 0.05f));
  }
  // Near the lock the readback still rebuilds the rotation.
  for (float x : {89.9f, 89.99f, 90.0f, 90.01f, -89.99f, -90.0f, 269.99f}) {
    // Turns about both y and z are used, because close to the lock it is hard to tell them apart
    // and errors there would show up in the rebuilt rotation.
    const Quaternion q = Quaternion::Euler(x, 37.0f, 11.0f);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(q.EulerAngles()), q, 0.05f)) << "x = " << x;
  }
}

TEST(QuaternionTest, AngleAxisAndAngle) {
  // The axis is given with length 5, so it has to be normalised inside. A zero axis has no
  // direction and yields the identity, as the next line expects.
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90.0f, {0, 5, 0}) * Vector3::Forward(), Vector3::Right()));
  EXPECT_EQ(Quaternion::AngleAxis(45.0f, Vector3::Zero()), Quaternion::Identity());
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
  // The angle is that of the shortest turn: 350 to 10 is 20 degrees, not 340.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0)), 20.0f, 1e-2f);
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  // Negating all four components keeps the rotation, so the angle must be exactly zero.
  // SameRotation relies on this.
  EXPECT_EQ(Quaternion::Angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f);
}

TEST(QuaternionTest, InverseUndoes) {
  for (const Vector3& e : {Vector3{10, 20, 30}, Vector3{90, 0, 45}, Vector3{-170, 33, 200}}) {
    const Quaternion q = Quaternion::Euler(e);
    // The product with the inverse is compared as a rotation, since it may come out as the
    // identity or its negative.
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3}));
  }
  // Not unit length: still the multiplicative inverse.
  const Quaternion s{0.0f, 2.0f, 0.0f, 2.0f};
  // The squared length of s is 8. Flipping the sign of x, y and z alone would give a w of 8 here,
  // so the inverse must also divide by that squared length to reach 1.
  const Quaternion p = s * Quaternion::Inverse(s);
  EXPECT_NEAR(p.w, 1.0f, 1e-6f);
  EXPECT_NEAR(p.y, 0.0f, 1e-6f);
  // A zero quaternion cannot be inverted; the identity is returned in place of a division by zero.
  EXPECT_EQ(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::Identity());
}

TEST(QuaternionTest, CompositionAppliesRightOperandFirst) {
  const Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
  // pitch first: forward -> down, then yaw leaves down alone.
  EXPECT_TRUE(Near((yaw * pitch) * Vector3::Forward(), Vector3::Down()));
  // Turning by the product must match turning twice, inner rotation first.
  EXPECT_TRUE(Near(yaw * (pitch * Vector3::Forward()), Vector3::Down()));
  // yaw first: forward -> right, pitch leaves right alone.
  EXPECT_TRUE(Near((pitch * yaw) * Vector3::Forward(), Vector3::Right()));
}

TEST(QuaternionTest, LookRotation) {
  struct Case {
    Vector3 forward, up;
  };
  // Includes vectors that are not unit length, an up that is not at right angles to forward, and a
  // forward pointing almost straight down, where up x forward becomes very short.
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}},   {{1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}},      {{1, 1, 1}, {0, 1, 0}},
      {{-3, -1, 2}, {0, 1, 0}}, {{0, 0, 1}, {1, 1, 0}}, {{0, -1, 0.001f}, {0, 1, 0}}, {{2, 0, 0}, {0, 0, 7}},
  };
  for (const auto& c : cases) {
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    const Vector3 f = c.forward.Normalized();
    EXPECT_TRUE(Near(q * Vector3::Forward(), f, 1e-3f));
    // Forward is met exactly and up only as nearly as possible, so right is the normalised cross
    // product of up and forward.
    EXPECT_TRUE(Near(q * Vector3::Right(), Vector3::Cross(c.up, f).Normalized(), 1e-3f));
    // Up stays on the side of the requested up.
    EXPECT_GT(Vector3::Dot(q * Vector3::Up(), c.up), -1e-4f);
    // A result that is not of unit length would pass on its scale error to later products.
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-4f);
  }
  // Without a direction to face, the identity is the defined answer.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
  // Looking straight along up has no defined roll, but still faces where asked.
  for (const Vector3& f : {Vector3::Up(), Vector3::Down(), Vector3{0, 3, 0}})
    EXPECT_TRUE(Near(Quaternion::LookRotation(f) * Vector3::Forward(), f.Normalized()));
}

TEST(QuaternionTest, FromToRotation) {
  // The opposite pairs are the hard ones: their cross product is zero and gives no axis, so some
  // perpendicular one has to be chosen. The last pair is already aligned and needs no turn.
  const Vector3 pairs[][2] = {
      {{0, 0, 1}, {1, 0, 0}},  {{1, 2, 3}, {-2, 0, 1}}, {{0, 0, 1}, {0, 0, -1}},
      {{0, 1, 0}, {0, -1, 0}}, {{1, 0, 0}, {1, 0, 0}},
  };
  for (const auto& p : pairs)
    EXPECT_TRUE(Near(Quaternion::FromToRotation(p[0], p[1]) * p[0].Normalized(), p[1].Normalized(), 1e-3f));
}

TEST(QuaternionTest, SlerpEndpointsAndPath) {
  const Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 120, 5);
  // The factor is clamped, so -1 and 2 behave like 0 and 1 in the checks below.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.0f), a));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.0f), b));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
  const float total = Quaternion::Angle(a, b);
  for (float t : {0.25f, 0.5f, 0.8f}) {
    const Quaternion m = Quaternion::Slerp(a, b, t);
    // The angle covered grows evenly with t: at 0.25 a quarter of the whole turn is done and three
    // quarters remain. A plain blend of components would not keep this proportion.
    EXPECT_NEAR(Quaternion::Angle(a, m), total * t, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(m, b), total * (1.0f - t), 0.05f);
  }
  // Shorter arc even when b is given with the opposite sign.
  const Quaternion nb{-b.x, -b.y, -b.z, -b.w};
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, nb, 0.5f), Quaternion::Slerp(a, b, 0.5f)));
  // 350 -> 10 about y goes through 0, not 180.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f),
                           Quaternion::Identity()));
  // Nearly equal rotations stay unit length and between the two.
  const Quaternion c = Quaternion::Euler(0, 0.001f, 0);
  // At such a small angle the usual division by its sine becomes unreliable, so this covers the
  // nearly equal case.
  EXPECT_TRUE(
      SameRotation(Quaternion::Slerp(Quaternion::Identity(), c, 0.5f), Quaternion::Euler(0, 0.0005f, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 1.0f), b));
}

// ---------------------------------------------------------------- matrix

TEST(Matrix4x4Test, LayoutIsColumnMajor) {
  // The translation sits in the last column, m[3]. Flat storage goes column by column, so its z is
  // element 3 * 4 + 2 = 14. At takes row before column, the reverse of indexing m.
  const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
  EXPECT_EQ(t.m[3][0], 1.0f);
  EXPECT_EQ(t.At(1, 3), 2.0f);
  EXPECT_EQ(t.Data()[14], 3.0f);
  EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
  EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
  EXPECT_EQ(t * Vector4(0, 0, 0, 1), Vector4(1, 2, 3, 1));
  EXPECT_EQ(t.Transpose().GetRow(3), Vector4(1, 2, 3, 1));
}

TEST(Matrix4x4Test, TRSMatchesQuaternionRotation) {
  const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-2, 3.5f, 0.25f}};
  struct Case {
    Vector3 t, euler, s;
  };
  // Mixes plain, rotated and unevenly scaled transforms. The last row has a negative scale on y,
  // which mirrors the points.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
      {{-5, 0, 2}, {30, 60, 90}, {2, 3, 4}},
      {{0, 1, 0}, {90, 10, 0}, {1, -1, 0.5f}},
  };
  for (const auto& c : cases) {
    const Quaternion q = Quaternion::Euler(c.euler);
    const Matrix4x4 m = Matrix4x4::TRS(c.t, q, c.s);
    for (const Vector3& p : points) {
      // Points are scaled, then rotated, then moved. The vector check below leaves out the move,
      // because a direction has no position.
      EXPECT_TRUE(Near(m.MultiplyPoint(p), c.t + q * Vector3::Scale(c.s, p)));
      EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), c.t + q * Vector3::Scale(c.s, p)));
      EXPECT_TRUE(Near(m.MultiplyVector(p), q * Vector3::Scale(c.s, p)));
    }
    // Builds the same matrix from its three parts; with the rightmost factor acting first, scale
    // has to stand last.
    EXPECT_TRUE(NearMatrix(m, Matrix4x4::Translate(c.t) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(c.s)));
  }
  // Parent * child applies the child first, as a hierarchy does.
  const Matrix4x4 parent = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  const Matrix4x4 child = Matrix4x4::TRS({0, 0, 1}, Quaternion::Identity(), Vector3::One());
  // The child's origin lands at (0, 0, 1) in the parent. Doubling gives (0, 0, 2), the 90 degree
  // yaw turns that to (2, 0, 0), and the move adds 10, hence (12, 0, 0).
  EXPECT_TRUE(Near((parent * child).MultiplyPoint(Vector3::Zero()), {12, 0, 0}));
}

TEST(Matrix4x4Test, InverseRoundTrip) {
  // The projection entries matter because their bottom row is not always (0, 0, 0, 1). An inverse
  // that assumes an affine matrix would pass the others and fail on Perspective.
  const Matrix4x4 cases[] = {
      Matrix4x4::Identity(),
      Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 1, 1}),
      Matrix4x4::TRS({-7, 0.5f, 40}, Quaternion::Euler(90, -45, 180), {0.5f, 2, 3}),
      Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f),
      Matrix4x4::Ortho(-4, 4, -3, 3, 0.1f, 50),
      Matrix4x4::LookAt({3, 4, 5}, {0, 0, 0}),
  };
  for (const auto& m : cases) {
    const Matrix4x4 inv = m.Inverse();
    // Both orders are checked, with a looser tolerance since the projection's large depth range
    // magnifies rounding.
    EXPECT_TRUE(NearMatrix(m * inv, Matrix4x4::Identity(), 1e-3f));
    EXPECT_TRUE(NearMatrix(inv * m, Matrix4x4::Identity(), 1e-3f));
  }
  const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(15, 25, 35), {2, 2, 2});
  EXPECT_TRUE(Near(m.Inverse().MultiplyPoint(m.MultiplyPoint({4, 5, 6})), {4, 5, 6}));
  // A rotation keeps volume, so the scale alone counts: 2 * 2 * 2 = 8.
  EXPECT_NEAR(m.Determinant(), 8.0f, 1e-3f);

  // A flattened axis cannot be undone. The defined answer is the zero matrix, not infinities or
  // the identity.
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());
  EXPECT_EQ(Matrix4x4::Zero().Inverse(), Matrix4x4::Zero());
}

TEST(Matrix4x4Test, ProjectionsMapToGLClipSpace) {
  const float n = 0.5f, f = 100.0f, fov = 60.0f, aspect = 2.0f;
  const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
  // Half the height of the view at the near plane: 0.5 * tan(30) is about 0.289. Times the aspect
  // of 2 this gives the right edge, so the corner must land on (1, 1, -1).
  const float top = n * std::tan(Math::Deg2Rad(fov / 2.0f));
  // The view looks along negative z. MultiplyPoint also divides by w, which is why the near plane
  // comes out at -1 and the far plane at 1.
  EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -n}), {0, 0, -1}));
  EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -f}), {0, 0, 1}, 1e-3f));
  EXPECT_TRUE(Near(p.MultiplyPoint({top * aspect, top, -n}), {1, 1, -1}));
  // The w before the division is the distance in front of the eye, the negated z.
  EXPECT_EQ((p * Vector4(0, 0, -7, 1)).w, 7.0f);

  // Uneven borders reveal swapped or missing offsets: the centre of the box is (1, 1, -6), and
  // only that point maps to the origin.
  const Matrix4x4 o = Matrix4x4::Ortho(-4, 6, -1, 3, 1, 11);
  EXPECT_TRUE(Near(o.MultiplyPoint({-4, -1, -1}), {-1, -1, -1}));
  EXPECT_TRUE(Near(o.MultiplyPoint({6, 3, -11}), {1, 1, 1}));
  EXPECT_TRUE(Near(o.MultiplyPoint({1, 1, -6}), {0, 0, 0}));

  // Inputs that would divide by zero, namely no aspect, no field of view or an empty depth or
  // width, give the identity.
  EXPECT_EQ(Matrix4x4::Perspective(60, 0, 1, 10), Matrix4x4::Identity());
  EXPECT_EQ(Matrix4x4::Perspective(0, 1, 1, 10), Matrix4x4::Identity());
  EXPECT_EQ(Matrix4x4::Perspective(60, 1, 5, 5), Matrix4x4::Identity());
  EXPECT_EQ(Matrix4x4::Ortho(1, 1, 0, 1, 0, 1), Matrix4x4::Identity());
}

TEST(Matrix4x4Test, LookAtPlacesAndFaces) {
  const Vector3 from{3, 4, 5}, to{-1, 0, 2};
  const Matrix4x4 m = Matrix4x4::LookAt(from, to);
  // The matrix places an object in the world; it is not a view matrix. The local origin goes to
  // from, and a point ahead on positive z at distance sqrt(41), about 6.4, goes to the target.
  EXPECT_TRUE(Near(m.MultiplyPoint(Vector3::Zero()), from));
  EXPECT_TRUE(Near(m.MultiplyPoint(Vector3::Forward() * Vector3::Distance(from, to)), to));
  EXPECT_GT(m.MultiplyVector(Vector3::Up()).y, 0.0f);
  // The inverse takes world points into the object's own space, where the target lies straight
  // ahead.
  EXPECT_TRUE(Near(m.Inverse().MultiplyPoint(to), Vector3::Forward() * Vector3::Distance(from, to)));
}

// ---------------------------------------------------------------- colour, rect, bounds, plane

TEST(ColorTest, HexParsing) {
  struct Case {
    const char* text;
    bool ok;
    Color want;
  };
  // Requires a leading # and exactly six or eight hex digits in either letter case. With six the
  // alpha is 1; with eight the last pair sets it, so 80 becomes 128 of 255.
  const Case cases[] = {
      {"#FF0000", true, {1, 0, 0, 1}},
      {"#00ff0080", true, Color::FromRGBA32(0, 255, 0, 128)},
      {"#1a2B3c", true, Color::FromRGBA32(0x1a, 0x2b, 0x3c)},
      {"#000000", true, {0, 0, 0, 1}},
      {"FF0000", false, {}},
      {"#FF00", false, {}},
      {"#FF00000", false, {}},
      {"#GG0000", false, {}},
      {"#FF0000FFF", false, {}},
      {"", false, {}},
      {"#", false, {}},
  };
  for (const auto& c : cases) {
    // Starts from a value that no row expects, so the failure branch can tell whether a refused
    // text still wrote to the output.
    Color out{0.25f, 0.25f, 0.25f, 0.25f};
    EXPECT_EQ(Color::TryParseHex(c.text, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, c.want) << c.text;
    } else {
      EXPECT_EQ(out, Color(0.25f, 0.25f, 0.25f, 0.25f)) << c.text << " changed the output";
    }
  }
}

TEST(ColorTest, BytesAndBlend) {
  // Bytes are divided by 255, so 51 becomes 0.2; the alpha left out stands for opaque.
  EXPECT_EQ(Color::FromRGBA32(255, 0, 51), Color(1, 0, 0.2f, 1));
  EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2.0f), Color::White());
  // Alpha is blended like the colour channels, so halfway between clear and white it is 0.5.
  const Color half = Color::Lerp(Color::Clear(), Color::White(), 0.5f);
  EXPECT_FLOAT_EQ(half.a, 0.5f);
  EXPECT_FLOAT_EQ(half.g, 0.5f);
  EXPECT_FLOAT_EQ(Color::LerpUnclamped(Color::Black(), Color::White(), 1.5f).r, 1.5f);
}

TEST(RectTest, ContainsAndOverlaps) {
  // The arguments are x, y, width and height, so the far corner is (10 + 30, 20 + 40) = (40, 60).
  // MinMaxRect takes that corner directly.
  const Rect r{10, 20, 30, 40};
  EXPECT_EQ(r.Min(), Vector2(10, 20));
  EXPECT_EQ(r.Max(), Vector2(40, 60));
  EXPECT_EQ(r.Center(), Vector2(25, 40));
  EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), r);

  struct PointCase {
    Vector2 p;
    bool inside;
  };
  // The lower edges belong to the rectangle and the upper ones do not: (10, 20) is inside, x = 40
  // is outside. Rectangles laid side by side therefore do not both claim a point on their shared
  // edge.
  const PointCase points[] = {
      {{25, 40}, true}, {{10, 20}, true}, {{40, 40}, false}, {{25, 60}, false}, {{9.9f, 40}, false},
  };
  for (const auto& c : points) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;

  struct OverlapCase {
    Rect other;
    bool overlaps;
  };
  // Sharing an edge or a corner is not an overlap: the rectangle starting at x = 40 merely
  // touches, as does the one ending at (10, 10).
  const OverlapCase others[] = {
      {{20, 30, 5, 5}, true},    {{0, 0, 100, 100}, true}, {{35, 55, 10, 10}, true},
      {{40, 20, 10, 10}, false}, {{0, 0, 10, 10}, false},  {{100, 100, 5, 5}, false},
  };
  for (const auto& c : others) {
    EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << c.other.x << ", " << c.other.y;
    // Asking the other way round must give the same answer.
    EXPECT_EQ(c.other.Overlaps(r), c.overlaps);
  }
}

TEST(BoundsTest, ContainsEncapsulateIntersects) {
  // The constructor takes the centre and the full size, while extents holds half of it.
  Bounds b({0, 0, 0}, {2, 4, 6});
  EXPECT_EQ(b.extents, Vector3(1, 2, 3));
  EXPECT_EQ(b.Min(), Vector3(-1, -2, -3));
  EXPECT_EQ(b.Size(), Vector3(2, 4, 6));
  // The surface counts as inside, unlike the upper edges of Rect.
  EXPECT_TRUE(b.Contains({1, 2, 3}));
  EXPECT_FALSE(b.Contains({1.01f, 0, 0}));

  // The box grows just as far as needed: x reaches out to 5 while the other limits stay, so the
  // centre moves as well.
  b.Encapsulate(Vector3{5, 0, 0});
  EXPECT_EQ(b.Min(), Vector3(-1, -2, -3));
  EXPECT_EQ(b.Max(), Vector3(5, 2, 3));
  // A box around y = -10 with size 1 reaches down to -10.5, so that is the new lower limit.
  b.Encapsulate(Bounds({0, -10, 0}, {1, 1, 1}));
  EXPECT_EQ(b.Min(), Vector3(-1, -10.5f, -3));

  const Bounds box = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(box.Intersects(Bounds::FromMinMax({0.5f, 0.5f, 0.5f}, {2, 2, 2})));
  // Touching is enough here, whereas Rect::Overlaps asks for a shared area.
  EXPECT_TRUE(box.Intersects(Bounds::FromMinMax({1, 0, 0}, {2, 1, 1}))); // touching face
  EXPECT_FALSE(box.Intersects(Bounds::FromMinMax({1.1f, 0, 0}, {2, 1, 1})));
  EXPECT_FALSE(box.Intersects(Bounds::FromMinMax({0, 0, 2}, {1, 1, 3})));
}

TEST(BoundsTest, IntersectRay) {
  const Bounds box = Bounds::FromMinMax({-1, -1, -1}, {1, 1, 1});
  struct Case {
    const char* what;
    Vector3 origin, direction;
    bool hit;
    float distance;
  };
  // Distances are in world units whatever the length of the direction: (0, 0, 3) still gives 4.
  // The diagonal meets the box at (-1, -1, 0), two units along each axis, hence sqrt(8). From
  // inside the distance is 0. The rays parallel to a face have direction components of zero, which
  // a slab test must not let turn into NaN.
  const Case cases[] = {
      {"straight on", {0, 0, -5}, {0, 0, 1}, true, 4.0f},
      {"unnormalised direction", {0, 0, -5}, {0, 0, 3}, true, 4.0f},
      {"diagonal", {-3, -3, 0}, {1, 1, 0}, true, std::sqrt(8.0f)},
      {"from inside", {0.5f, 0, 0}, {1, 0, 0}, true, 0.0f},
      {"box behind", {0, 0, 5}, {0, 0, 1}, false, 0.0f},
      {"passes beside", {2, 0, -5}, {0, 0, 1}, false, 0.0f},
      {"parallel inside slab", {0, 0.5f, -5}, {0, 0, 1}, true, 4.0f},
      {"parallel outside slab", {0, 1.5f, -5}, {0, 0, 1}, false, 0.0f},
      {"grazes an edge", {1, 1, -5}, {0, 0, 1}, true, 4.0f},
  };
  for (const auto& c : cases) {
    // An impossible distance, so that a hit which forgets to set d is noticed.
    float d = -1.0f;
    EXPECT_EQ(box.IntersectRay(Ray(c.origin, c.direction), d), c.hit) << c.what;
    // On a miss the distance is left unchecked, and callers should not read anything into it.
    if (c.hit) {
      EXPECT_NEAR(d, c.distance, 1e-4f) << c.what;
    }
  }
}

TEST(PlaneTest, Raycast) {
  // Built from a normal and a point. The normal has length 2 and is stored as a unit vector, which
  // keeps the distance below in world units: y = 4 is 3 above the plane.
  const Plane ground(Vector3{0, 2, 0}, Vector3{0, 1, 0}); // y = 1, normal up
  EXPECT_EQ(ground.normal, Vector3::Up());
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, 4, 5}), 3.0f);
  EXPECT_TRUE(ground.GetSide({0, 2, 0}));
  EXPECT_FALSE(ground.GetSide({0, 0, 0}));
  EXPECT_TRUE(Near(ground.ClosestPointOnPlane({3, 7, -2}), {3, 1, -2}));

  struct Case {
    const char* what;
    Vector3 origin, direction;
    bool hit;
    float enter;
  };
  // A miss still sets the distance: negative if the plane lies behind the ray, so -4 going up from
  // y = 5, and 0 if they are parallel. A ray from below counts as a hit too, so the side does not
  // matter.
  const Case cases[] = {
      {"down from above", {0, 11, 0}, {0, -1, 0}, true, 10.0f},
      {"slanted", {0, 3, 0}, {1, -1, 0}, true, std::sqrt(8.0f)},
      {"up from below", {0, -1, 0}, {0, 1, 0}, true, 2.0f},
      {"pointing away", {0, 5, 0}, {0, 1, 0}, false, -4.0f},
      {"parallel", {0, 5, 0}, {1, 0, 0}, false, 0.0f},
  };
  for (const auto& c : cases) {
    const Ray ray(c.origin, c.direction);
    // None of the rows expects 99, so an output left unset fails, on a miss as well.
    float enter = 99.0f;
    EXPECT_EQ(ground.Raycast(ray, enter), c.hit) << c.what;
    EXPECT_NEAR(enter, c.enter, 1e-4f) << c.what;
    if (c.hit) {
      // Walking the reported distance along the ray must end on the plane at y = 1, which confirms
      // that Raycast and GetPoint measure in the same unit.
      EXPECT_NEAR(ray.GetPoint(enter).y, 1.0f, 1e-4f) << c.what;
    }
  }
}

} // namespace
