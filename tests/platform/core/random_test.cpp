/*
 * Checks a seeded random generator, with fixed seeds so that a failing draw can be repeated.
 * Integer ranges leave out their maximum and give the minimum when empty or reversed, while float
 * ranges accept their ends in either order and may return both. The last tests replay sequences
 * from a seed and swap the shared default generator, which has to be put back afterwards.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using Engine::Random;

TEST(RandomIntRange, EmptyOrReversedRangeGivesMin) {
  struct Case {
    int min, max;
  };
  // INT_MIN - INT_MAX does not fit in an int, so the ends have to be compared before a width is
  // taken from them.
  const Case cases[] = {{5, 5}, {5, 3}, {0, -1}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN}, {-3, -3}};
  Random random(1);
  for (const Case& c : cases)
    for (int i = 0; i < 20; ++i) EXPECT_EQ(random.Range(c.min, c.max), c.min) << c.min << "," << c.max;
}

TEST(RandomIntRange, ExcludesMaxAndReachesEveryOtherValue) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {{0, 1}, {0, 2}, {-3, 4}, {10, 15}, {-1, 0}};
  Random random(7);
  for (const Case& c : cases) {
    std::vector<int> seen(static_cast<std::size_t>(c.max - c.min), 0);
    for (int i = 0; i < 2000; ++i) {
      const int v = random.Range(c.min, c.max);
      // These stop the test before a stray value could index outside seen. For {-3, 4} there are 7
      // slots: -3 goes to slot 0 and 3 to slot 6, and 4 has none.
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      ++seen[static_cast<std::size_t>(v - c.min)];
    }
    for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_GT(seen[k], 0) << c.min + static_cast<int>(k);
  }
}

TEST(RandomIntRange, WholeIntRangeStaysInside) {
  Random random(99);
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    // The width here is 2^32 - 1, more than a signed int can hold.
    const int v = random.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RandomIntRange, IsRoughlyUniform) {
  Random random(2024);
  constexpr int kBuckets = 10;
  constexpr int kDraws = 100000;
  int counts[kBuckets] = {};
  for (int i = 0; i < kDraws; ++i) ++counts[random.Range(0, kBuckets)];
  for (int count : counts) {
    // Each bucket expects 10000 draws and must stay between 9500 and 10500, about five standard
    // deviations either way.
    EXPECT_GT(count, kDraws / kBuckets * 95 / 100);
    EXPECT_LT(count, kDraws / kBuckets * 105 / 100);
  }
}

TEST(RandomFloatRange, StaysWithinBothEnds) {
  struct Case {
    float min, max;
  };
  // The last pair spans 6.8e38, beyond the largest float, so max - min would be infinite, yet
  // draws must stay inside.
  const Case cases[] = {{0.0f, 1.0f}, {0.1f, 0.3f},     {-50.0f, 50.0f},    {-50.0f, 0.0f},
                        {5.0f, 2.0f}, {1e-30f, 2e-30f}, {-3.4e38f, 3.4e38f}};
  Random random(3);
  for (const Case& c : cases) {
    const float lo = c.min < c.max ? c.min : c.max;
    const float hi = c.min < c.max ? c.max : c.min;
    // Each starts at the opposite end, so draws can only move them outwards.
    float least = hi, most = lo;
    for (int i = 0; i < 5000; ++i) {
      const float v = random.Range(c.min, c.max);
      ASSERT_GE(v, lo) << c.min << "," << c.max;
      ASSERT_LE(v, hi) << c.min << "," << c.max;
      least = v < least ? v : least;
      most = v > most ? v : most;
    }
    // Draws spread over the range rather than sticking to one end.
    EXPECT_LT(least, lo + (hi - lo) * 0.01f);
    EXPECT_GT(most, hi - (hi - lo) * 0.01f);
  }
  EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomValue, IsInUnitInterval) {
  Random random(11);
  for (int i = 0; i < 10000; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

// Mixes the three kinds of draw so that a comparison covers them all. A double holds each of these
// ints and floats exactly.
std::vector<double> Draws(Random& random) {
  std::vector<double> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(random.Range(0, 1000));
    out.push_back(random.Range(-1.0f, 1.0f));
    out.push_back(random.Value());
  }
  return out;
}

TEST(RandomSeed, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  const std::vector<double> first = Draws(a);
  EXPECT_EQ(first, Draws(b));
  EXPECT_NE(first, Draws(c));
  // Reseeding after 150 draws has to restart the sequence from its first value.
  a.InitState(42);
  EXPECT_EQ(Draws(a), first);
  Random zero(0); // a zero seed must not leave the generator stuck
  const std::uint32_t x = zero.NextUInt32();
  EXPECT_NE(x, zero.NextUInt32());
}

TEST(RandomDefault, ScopeInjectsAndRestores) {
  Random& builtIn = Random::Default();
  Random seeded(5);
  {
    Random::Scope scope(seeded);
    EXPECT_EQ(&Random::Default(), &seeded);
    Random inner(6);
    {
      Random::Scope nested(inner);
      EXPECT_EQ(&Random::Default(), &inner);
    }
    EXPECT_EQ(&Random::Default(), &seeded);
  }
  EXPECT_EQ(&Random::Default(), &builtIn);

  Random expected(5);
  Random replay(5);
  // A null previous default stands for the built-in one, and passing it back restores that. replay
  // is a local, so this must happen before the test ends.
  Random* previous = Random::SetDefault(&replay);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(Random::Default().Range(0, 1000000), expected.Range(0, 1000000));
  Random::SetDefault(previous);
  EXPECT_EQ(&Random::Default(), &builtIn);
}

} // namespace
