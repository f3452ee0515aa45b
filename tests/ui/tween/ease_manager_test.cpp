/*
 * Checks the easing curves of EaseManager against fixed numbers and against each other. A table
 * gives the expected value of EasingFromType for each id at four times, and the named functions
 * are then compared with EasingFromType, which ties each of them to its id. The remaining tests
 * cover what the table does not show: times outside 0 to 1, the ends of the expo curves, angles
 * that wrap, and the decaying punch. The tests share only the constant table, so they can run in
 * any order.
 */
#include "ui/tween/ease_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

using UI::EaseManager;
using UI::EaseType;

// The id is a plain int so that a row can also hold values outside the enum's table. Expected
// values are absolute: id 0 at t = 0.25 is 2 + 4 * 0.0625 = 2.25.
struct EaseRow {
  int id;
  std::array<float, 4> expected; // at t = 0, 0.25, 0.5, 1, from 2 to 6
};

// Every id of the table, and ids outside it, from 2 to 6 (a non-zero start catches equations
// that forget it).
const EaseRow kRows[] = {
    {0, {2.0000000f, 2.2500000f, 3.0000000f, 6.0000000f}},
    {1, {2.0000000f, 3.7500000f, 5.0000000f, 6.0000000f}},
    {2, {2.0000000f, 2.5000000f, 4.0000000f, 6.0000000f}},
    {3, {2.0000000f, 2.0625000f, 2.5000000f, 6.0000000f}},
    {4, {2.0000000f, 4.3125000f, 5.5000000f, 6.0000000f}},
    {5, {2.0000000f, 2.2500000f, 4.0000000f, 6.0000000f}},
    {6, {2.0000000f, 2.0156250f, 2.2500000f, 6.0000000f}},
    {7, {2.0000000f, 4.7343750f, 5.7500000f, 6.0000000f}},
    {8, {2.0000000f, 2.1250000f, 4.0000000f, 6.0000000f}},
    {9, {2.0000000f, 2.0039062f, 2.1250000f, 6.0000000f}},
    {10, {2.0000000f, 5.0507812f, 5.8750000f, 6.0000000f}},
    {11, {2.0000000f, 2.0625000f, 4.0000000f, 6.0000000f}},
    {12, {2.0000000f, 2.3044819f, 3.1715729f, 6.0000000f}},
    {13, {2.0000000f, 3.5307337f, 4.8284271f, 6.0000000f}},
    {14, {2.0000000f, 2.5857864f, 4.0000000f, 6.0000000f}},
    {15, {2.0039062f, 2.0220971f, 2.1250000f, 6.0000000f}},
    {16, {2.0000000f, 5.2928932f, 5.8750000f, 5.9960938f}},
    {17, {2.0019531f, 2.0625000f, 4.0000000f, 5.9980469f}},
    {18, {2.0000000f, 2.1270167f, 2.5358984f, 6.0000000f}},
    {19, {2.0000000f, 4.6457513f, 5.4641016f, 6.0000000f}},
    {20, {2.0000000f, 2.2679492f, 4.0000000f, 6.0000000f}},
    {21, {2.0000000f, 3.0000000f, 4.0000000f, 6.0000000f}},
    {22, {2.0000000f, 4.6533468f, 6.2040632f, 6.0000000f}},
    {23, {2.0000000f, 2.1093750f, 2.9375000f, 6.0000000f}},
    {24, {2.0000000f, 3.8906250f, 5.0625000f, 6.0000000f}},
    {25, {2.0000000f, 2.4687500f, 4.0000000f, 6.0000000f}},
    {26, {2.0000000f, 1.7434538f, 1.6492100f, 6.0000000f}},
    {27, {2.0000000f, 5.2696388f, 6.3507900f, 6.0000000f}},
    {28, {2.0000000f, 1.6012726f, 4.0000000f, 6.0000000f}},
    {29, {2.0000000f, 1.9779029f, 1.9375000f, 6.0000000f}},
    {30, {2.0000000f, 5.6464466f, 6.0625000f, 6.0000000f}},
    {31, {2.0000000f, 1.9687500f, 4.0000000f, 6.0000000f}},
    {32, {2.0000000f, 3.0000000f, 4.0000000f, 6.0000000f}},
    {-1, {2.0000000f, 3.0000000f, 4.0000000f, 6.0000000f}},
    {33, {2.0000000f, 3.0000000f, 4.0000000f, 6.0000000f}},
    {40, {2.0000000f, 3.0000000f, 4.0000000f, 6.0000000f}},
};

// The order of the times must match the order of the four numbers in a row. The tolerance leaves
// room for float rounding.
TEST(EaseManagerTest, EveryIdAtQuarterPoints) {
  const float times[4] = {0.0f, 0.25f, 0.5f, 1.0f};
  for (const EaseRow& row : kRows)
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(EaseManager::EasingFromType(2.0f, 6.0f, times[i], static_cast<EaseType>(row.id)),
                  row.expected[std::size_t(i)], 2e-5f)
          << "id " << row.id << " at t = " << times[i];
}

// Without the clamp, t = 1.5 would give 2 + 4 * 1.5 = 8 and t = -0.5 would give 0. Ids outside the
// table fall back to the same clamped line.
TEST(EaseManagerTest, LinearIdsClampTheTime) {
  for (int id : {21, 32, -1, -100, 33, 40}) {
    EXPECT_FLOAT_EQ(EaseManager::EasingFromType(2.0f, 6.0f, 1.5f, static_cast<EaseType>(id)), 6.0f) << id;
    EXPECT_FLOAT_EQ(EaseManager::EasingFromType(2.0f, 6.0f, -0.5f, static_cast<EaseType>(id)), 2.0f) << id;
  }
}

TEST(EaseManagerTest, NamedFunctionsMatchTheTable) {
  using Fn = float (*)(float, float, float);
  // The position in this array is the id, so a new or moved entry must keep the order of the enum.
  const Fn named[] = {EaseManager::easeInQuad,     EaseManager::easeOutQuad,     EaseManager::easeInOutQuad,
                      EaseManager::easeInCubic,    EaseManager::easeOutCubic,    EaseManager::easeInOutCubic,
                      EaseManager::easeInQuart,    EaseManager::easeOutQuart,    EaseManager::easeInOutQuart,
                      EaseManager::easeInQuint,    EaseManager::easeOutQuint,    EaseManager::easeInOutQuint,
                      EaseManager::easeInSine,     EaseManager::easeOutSine,     EaseManager::easeInOutSine,
                      EaseManager::easeInExpo,     EaseManager::easeOutExpo,     EaseManager::easeInOutExpo,
                      EaseManager::easeInCirc,     EaseManager::easeOutCirc,     EaseManager::easeInOutCirc,
                      EaseManager::linear,         EaseManager::spring,          EaseManager::easeInBounce,
                      EaseManager::easeOutBounce,  EaseManager::easeInOutBounce, EaseManager::easeInBack,
                      EaseManager::easeOutBack,    EaseManager::easeInOutBack,   EaseManager::easeInElastic,
                      EaseManager::easeOutElastic, EaseManager::easeInOutElastic};
  // Stops at 31 because id 32 has no named function here. It is one of the linear ids checked
  // above.
  for (int id = 0; id < 32; ++id)
    for (float t : {0.1f, 0.3f, 0.6f, 0.85f})
      EXPECT_FLOAT_EQ(named[id](-1.0f, 3.0f, t), EaseManager::EasingFromType(-1.0f, 3.0f, t, EaseType(id)))
          << "id " << id << " at " << t;
}

// The curves use 2^-10 where an exact end would need 0. Over a range of 1024 that is 1024 / 1024 =
// 1, so the first starts at 1 and the second stops at 1023.
TEST(EaseManagerTest, ExpoEndsAreOffByOneIn1024) {
  EXPECT_FLOAT_EQ(EaseManager::easeInExpo(0.0f, 1024.0f, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(EaseManager::easeOutExpo(0.0f, 1024.0f, 1.0f), 1023.0f);
}

// A difference of more than 180 degrees is shifted by a full turn. From 350 to 10 it is -340,
// which becomes 20, and half of that gives 360. The result is not wrapped back, so it may be 360
// or -10. A difference of exactly 180 stays as it is.
TEST(EaseManagerTest, ClerpTakesTheShorterArc) {
  struct Case {
    float start, end, value, expected;
  } cases[] = {
      {350.0f, 10.0f, 0.5f, 360.0f}, // d = -340: forwards through 360
      {10.0f, 350.0f, 0.5f, 0.0f},   // d = 340: backwards through 0
      {10.0f, 350.0f, 1.0f, -10.0f}, {10.0f, 100.0f, 0.5f, 55.0f}, {0.0f, 180.0f, 1.0f, 180.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(EaseManager::clerp(c.start, c.end, c.value), c.expected) << c.start << " -> " << c.end;
}

TEST(EaseManagerTest, PunchDecaysAndIsZeroAtItsEnds) {
  // Both ends are compared exactly. At 1 the formula alone would leave about 0.0017 for an
  // amplitude of 2, so the end has to be handled as a case of its own.
  EXPECT_EQ(EaseManager::punch(2.0f, 0.0f), 0.0f);
  EXPECT_EQ(EaseManager::punch(2.0f, 1.0f), 0.0f);
  // 2 · 2^-1 · sin(0.1 · 2π / 0.3)
  EXPECT_NEAR(EaseManager::punch(2.0f, 0.1f), 1.0f * std::sin(0.1f * 2.0f * 3.14159265f / 0.3f), 1e-5f);
}

} // namespace
