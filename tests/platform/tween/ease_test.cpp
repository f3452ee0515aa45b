// The ease set: exact end points, no jump next to them, the shapes that tell the families apart,
// and the flash swings.
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Engine {
namespace {

std::vector<Ease> AllEases() {
  std::vector<Ease> all;
  for (int i = 0; i < int(Ease::Count); ++i) all.push_back(Ease(i));
  return all;
}

std::string Name(const ::testing::TestParamInfo<Ease>& info) { return std::string(EaseName(info.param)); }

class EveryEase : public ::testing::TestWithParam<Ease> {};

TEST_P(EveryEase, StartsAtZeroAndEndsAtOne) {
  EXPECT_EQ(EaseValue(GetParam(), 0.0f), 0.0f);
  EXPECT_EQ(EaseValue(GetParam(), 1.0f), 1.0f);
}

TEST_P(EveryEase, MeetsItsEndPointsWithoutAJump) {
  // A formula that misses 0 or 1 (and is only rescued by the end-point guard) shows up here.
  EXPECT_NEAR(EaseValue(GetParam(), 1e-6f), 0.0f, 0.01f);
  EXPECT_NEAR(EaseValue(GetParam(), 1.0f - 1e-6f), 1.0f, 0.01f);
}

TEST_P(EveryEase, TimesOutsideTheRangeAreLimited) {
  EXPECT_EQ(EaseValue(GetParam(), -0.5f), 0.0f);
  EXPECT_EQ(EaseValue(GetParam(), 1.5f), 1.0f);
  EXPECT_EQ(EaseValue(GetParam(), std::nanf("")), 0.0f);
}

TEST_P(EveryEase, HasANameOfItsOwn) { EXPECT_FALSE(EaseName(GetParam()).empty()); }

INSTANTIATE_TEST_SUITE_P(Eases, EveryEase, ::testing::ValuesIn(AllEases()), Name);

// Eases that never leave 0..1 and never turn back.
class MonotoneEase : public ::testing::TestWithParam<Ease> {};

TEST_P(MonotoneEase, RisesSteadilyWithinRange) {
  float previous = 0.0f;
  for (int i = 1; i <= 1000; ++i) {
    const float v = EaseValue(GetParam(), float(i) / 1000.0f);
    ASSERT_GE(v, previous - 1e-6f) << "at t = " << float(i) / 1000.0f;
    ASSERT_LE(v, 1.0f + 1e-6f);
    previous = v;
  }
}

INSTANTIATE_TEST_SUITE_P(Eases, MonotoneEase,
                         ::testing::Values(Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine,
                                           Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                                           Ease::OutCubic, Ease::InOutCubic, Ease::InQuart, Ease::OutQuart,
                                           Ease::InOutQuart, Ease::InQuint, Ease::OutQuint, Ease::InOutQuint,
                                           Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, Ease::InCirc,
                                           Ease::OutCirc, Ease::InOutCirc),
                         Name);

struct Sample {
  Ease ease;
  float t;
  float expected;
};

class EaseSample : public ::testing::TestWithParam<Sample> {};

TEST_P(EaseSample, GivesTheFamilysValue) {
  EXPECT_NEAR(EaseValue(GetParam().ease, GetParam().t), GetParam().expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Eases, EaseSample,
    ::testing::Values(Sample{Ease::Linear, 0.3f, 0.3f}, Sample{Ease::InQuad, 0.5f, 0.25f},
                      Sample{Ease::OutQuad, 0.5f, 0.75f}, Sample{Ease::InCubic, 0.5f, 0.125f},
                      Sample{Ease::OutCubic, 0.5f, 0.875f}, Sample{Ease::InQuart, 0.5f, 0.0625f},
                      Sample{Ease::InQuint, 0.5f, 0.03125f}, Sample{Ease::OutQuint, 0.5f, 0.96875f},
                      Sample{Ease::InSine, 0.5f, 1.0f - std::cos(3.14159265f / 4.0f)},
                      Sample{Ease::OutSine, 0.5f, std::sin(3.14159265f / 4.0f)},
                      Sample{Ease::InCirc, 0.6f, 0.2f}, Sample{Ease::OutCirc, 0.4f, 0.8f},
                      Sample{Ease::OutBounce, 1.0f / 2.75f, 1.0f},
                      // Each InOut form passes the middle at one half.
                      Sample{Ease::InOutSine, 0.5f, 0.5f}, Sample{Ease::InOutQuad, 0.5f, 0.5f},
                      Sample{Ease::InOutCubic, 0.5f, 0.5f}, Sample{Ease::InOutQuart, 0.5f, 0.5f},
                      Sample{Ease::InOutQuint, 0.5f, 0.5f}, Sample{Ease::InOutExpo, 0.5f, 0.5f},
                      Sample{Ease::InOutCirc, 0.5f, 0.5f}, Sample{Ease::InOutBack, 0.5f, 0.5f},
                      Sample{Ease::InOutElastic, 0.5f, 0.5f}, Sample{Ease::InOutBounce, 0.5f, 0.5f}));

TEST(EaseShape, BackOvershootsByItsAmplitude) {
  float low = 1.0f;
  float high = 0.0f;
  for (int i = 1; i < 1000; ++i) {
    low = std::fmin(low, EaseValue(Ease::InBack, float(i) / 1000.0f));
    high = std::fmax(high, EaseValue(Ease::OutBack, float(i) / 1000.0f));
  }
  EXPECT_LT(low, -0.09f); // about -0.1 with the default overshoot
  EXPECT_GT(high, 1.09f);
  // No overshoot at all with 0.
  for (int i = 1; i < 100; ++i) EXPECT_GE(EaseValue(Ease::InBack, float(i) / 100.0f, 0.0f), 0.0f);
}

TEST(EaseShape, ElasticSwingsAroundTheEnd) {
  int crossings = 0;
  float previous = EaseValue(Ease::OutElastic, 0.01f) - 1.0f;
  for (int i = 2; i < 1000; ++i) {
    const float d = EaseValue(Ease::OutElastic, float(i) / 1000.0f) - 1.0f;
    if ((d > 0.0f) != (previous > 0.0f)) ++crossings;
    previous = d;
  }
  EXPECT_GE(crossings, 4);
}

TEST(EaseShape, OnlyDefaultParametersGiveTheDefaultCurve) {
  EXPECT_EQ(EaseValue(Ease::OutBack, 0.7f), EaseValue(Ease::OutBack, 0.7f, DefaultBackOvershoot));
  EXPECT_NE(EaseValue(Ease::OutBack, 0.7f), EaseValue(Ease::OutBack, 0.7f, 3.0f));
  EXPECT_NE(EaseValue(Ease::OutElastic, 0.35f), EaseValue(Ease::OutElastic, 0.35f, 1.0f, 0.1f));
  EXPECT_NE(EaseValue(Ease::OutElastic, 0.35f), EaseValue(Ease::OutElastic, 0.35f, 2.0f));
}

TEST(EaseFlash, SwingsUpAndBackTheGivenNumberOfTimes) {
  // Two flashes: five equal swings, up at 1/5 and 3/5, back at 2/5 and 4/5.
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.2f, 2.0f), 1.0f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.4f, 2.0f), 0.0f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.6f, 2.0f), 1.0f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.8f, 2.0f), 0.0f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.1f, 2.0f), 0.5f, 1e-5f);
  // The default is one flash: up, back, up.
  EXPECT_NEAR(EaseValue(Ease::Flash, 1.0f / 3.0f), 1.0f, 1e-4f);
  EXPECT_NEAR(EaseValue(Ease::Flash, 2.0f / 3.0f), 0.0f, 1e-4f);
  // No flash at all is a straight line.
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.3f, 0.0f), 0.3f, 1e-6f);
}

TEST(EaseFlash, PeriodMakesTheReturnsFallShort) {
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.4f, 2.0f, 0.5f), 0.5f, 1e-5f);  // first return: halfway
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.8f, 2.0f, 0.5f), 0.75f, 1e-5f); // second: three quarters
  // With a full fall it never comes back down once up.
  for (int i = 21; i <= 100; ++i)
    EXPECT_NEAR(EaseValue(Ease::Flash, float(i) / 100.0f, 2.0f, 1.0f), 1.0f, 1e-5f);
}

TEST(EaseFlash, InAndOutShapeEverySwing) {
  // Within the first swing (0..1/3 for one flash): In starts slow, Out starts fast.
  const float t = 1.0f / 6.0f; // the middle of the first swing
  EXPECT_NEAR(EaseValue(Ease::InFlash, t), 0.25f, 1e-4f);
  EXPECT_NEAR(EaseValue(Ease::OutFlash, t), 0.75f, 1e-4f);
  EXPECT_NEAR(EaseValue(Ease::InOutFlash, t), 0.5f, 1e-4f);
}

} // namespace
} // namespace Engine
