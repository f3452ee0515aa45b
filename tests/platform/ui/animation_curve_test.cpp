// Animation curves: values at the keys, between them (Hermite), and outside them by wrap mode.
#include "platform/ui/animation_curve.h"

#include "platform/reflection/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Engine {
namespace {

// (0, 0) flat, (1, 1) slope 2, (2, 0) slope -1, (4, 2) flat.
AnimationCurve FourKeys(CurveWrapMode pre, CurveWrapMode post) {
  AnimationCurve c({{0, 0, 0, 0}, {1, 1, 2, 2}, {2, 0, -1, -1}, {4, 2, 0, 0}});
  c.SetPreWrapMode(pre);
  c.SetPostWrapMode(post);
  return c;
}

struct CurveCase {
  const char* name;
  CurveWrapMode pre, post;
  float time;
  float expected;
};

class CurveCases : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveCases, EvaluatesAtBetweenAndOutsideTheKeys) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(FourKeys(c.pre, c.post).Evaluate(c.time), c.expected, 1e-5f);
}

using W = CurveWrapMode;
// Between keys a (v0, m0) and b (v1, m1), dt = 1, at s = 0.5: (v0 + v1) / 2 + (m0 - m1) / 8.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveCases,
    ::testing::Values(CurveCase{"firstKey", W::Clamp, W::Clamp, 0, 0},
                      CurveCase{"innerKey", W::Clamp, W::Clamp, 1, 1},
                      CurveCase{"lastKey", W::Clamp, W::Clamp, 4, 2},
                      CurveCase{"hermiteFirstSegment", W::Clamp, W::Clamp, 0.5f, 0.5f + (0 - 2) / 8.0f},
                      CurveCase{"hermiteSecondSegment", W::Clamp, W::Clamp, 1.5f, 0.5f + (2 + 1) / 8.0f},
                      // dt = 2 scales the tangents: 1 + (-1 x 2 - 0) / 8.
                      CurveCase{"hermiteLongSegment", W::Clamp, W::Clamp, 3, 1 - 2 / 8.0f},
                      CurveCase{"clampBefore", W::Clamp, W::Clamp, -3, 0},
                      CurveCase{"clampAfter", W::Clamp, W::Clamp, 9, 2},
                      CurveCase{"loopAfter", W::Clamp, W::Loop, 5, 1},
                      CurveCase{"loopBefore", W::Loop, W::Clamp, -3, 1},
                      CurveCase{"pingPongAfterRunsBack", W::Clamp, W::PingPong, 7, 1},
                      CurveCase{"pingPongBefore", W::PingPong, W::Clamp, -1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationCurve, LinearExtrapolationKeepsTheOvershootOfAnEasedFactor) {
  // The identity 0..1 stays the identity outside its keys.
  const AnimationCurve identity = AnimationCurve::Linear(0, 0, 1, 1);
  for (float t : {-0.5f, 0.0f, 0.3f, 1.0f, 1.25f, 2.0f}) EXPECT_NEAR(identity.Evaluate(t), t, 1e-6f) << t;
  // Extrapolation follows each end's own tangent.
  AnimationCurve c({{0, 1, 3, 3}, {1, 2, -2, -2}});
  c.SetPreWrapMode(CurveWrapMode::Linear);
  c.SetPostWrapMode(CurveWrapMode::Linear);
  EXPECT_NEAR(c.Evaluate(-1), 1 - 3, 1e-6f);
  EXPECT_NEAR(c.Evaluate(1.5f), 2 - 1, 1e-6f);
  // A clamped curve would cut it off.
  c.SetPostWrapMode(CurveWrapMode::Clamp);
  EXPECT_EQ(c.Evaluate(1.5f), 2.0f);
}

TEST(AnimationCurve, KeysAddedBySlopeStaySortedAndUnique) {
  AnimationCurve c;
  EXPECT_EQ(c.Evaluate(3), 0.0f) << "empty";
  EXPECT_EQ(c.AddKey(2, 4), 0);
  EXPECT_EQ(c.Evaluate(-10), 4.0f) << "one key";
  EXPECT_EQ(c.AddKey(0, 0), 0);
  EXPECT_EQ(c.AddKey(4, 0), 2);
  EXPECT_EQ(c.AddKey(2, 9), -1) << "a key at that time exists";
  // The middle key's tangents are the slope between its neighbours: flat here.
  EXPECT_EQ(c.Keys()[1].inTangent, 0.0f);
  EXPECT_EQ(c.Keys()[1].outTangent, 0.0f);
  // An end key added later takes the slope to its neighbour.
  EXPECT_EQ(c.AddKey(5, 3), 3);
  EXPECT_EQ(c.Keys()[3].inTangent, 3.0f);
  // Smooth: the peak at the middle key is the largest value around it.
  for (float t = 0.1f; t < 4; t += 0.1f) EXPECT_LE(c.Evaluate(t), 4.0f + 1e-5f) << t;
  EXPECT_EQ(c.MoveKey(0, {4.5f, 1, 0, 0}), 2);
  EXPECT_EQ(c.Keys().front().time, 2.0f);
  EXPECT_EQ(c.MoveKey(0, {5, 1, 0, 0}), -1);
  EXPECT_TRUE(c.RemoveKey(0));
  EXPECT_FALSE(c.RemoveKey(7));
  c.SetKeys({{3, 1, 0, 0}, {1, 5, 0, 0}, {3, 2, 0, 0}});
  ASSERT_EQ(c.Length(), 2);
  EXPECT_EQ(c.Keys()[0].time, 1.0f);
  EXPECT_EQ(c.Keys()[1].value, 1.0f) << "of equal times the first given stays";
}

TEST(AnimationCurve, AnInfiniteTangentIsAStepAndNaNReadsZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve c({{0, 1, 0, inf}, {1, 5, 0, 0}});
  EXPECT_EQ(c.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(c.Evaluate(1), 5.0f);
  EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// Data names a curve by its keys (in any order) and wrap modes, as a tween's template does.
TEST(AnimationCurve, LoadsItsKeysAndWrapModesFromData) {
  Reflection::Register<AnimationCurve>();
  std::string error;
  const auto json =
      Reflection::ParseJson(R"({"keys": [{"time": 1, "value": 2, "inTangent": 2, "outTangent": 2},
                                                       {"time": 0, "value": 0, "inTangent": 2, "outTangent": 2}],
                                              "preWrapMode": "Clamp", "postWrapMode": "Linear"})",
                            &error);
  ASSERT_TRUE(json) << error;
  const auto value = Reflection::FromJson(*json, &error);
  ASSERT_TRUE(value) << error;
  const auto curve = value->As<AnimationCurve>(&error);
  ASSERT_TRUE(curve) << error;
  ASSERT_EQ(curve->Length(), 2);
  EXPECT_EQ(curve->Keys()[0].time, 0.0f);
  EXPECT_EQ(curve->Keys()[1].value, 2.0f);
  EXPECT_EQ(curve->Keys()[1].inTangent, 2.0f);
  EXPECT_EQ(curve->PreWrapMode(), CurveWrapMode::Clamp);
  EXPECT_EQ(curve->PostWrapMode(), CurveWrapMode::Linear);
  EXPECT_NEAR(curve->Evaluate(1.5f), 3.0f, 1e-5f);
  EXPECT_EQ(curve->Evaluate(-1.0f), 0.0f);
}

} // namespace
} // namespace Engine
