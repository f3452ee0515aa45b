#include "platform/core/random.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>

namespace Engine {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint32_t EntropySeed() {
  std::uint32_t seed = 0;
  try {
    std::random_device device;
    seed = device();
  } catch (...) {
    // No entropy device: the clock is still different from run to run.
  }
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return seed ^ static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32);
}

std::atomic<Random*> g_override{nullptr};

} // namespace

Random::Random() { InitState(EntropySeed()); }
Random::Random(std::uint32_t seed) { InitState(seed); }

void Random::InitState(std::uint32_t seed) {
  // Spread the seed over the whole state so that close seeds give unrelated sequences.
  std::uint64_t x = seed;
  const std::uint64_t a = SplitMix64(x);
  const std::uint64_t b = SplitMix64(x);
  state_[0] = static_cast<std::uint32_t>(a);
  state_[1] = static_cast<std::uint32_t>(a >> 32);
  state_[2] = static_cast<std::uint32_t>(b);
  state_[3] = static_cast<std::uint32_t>(b >> 32);
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1; // all-zero never moves
}

std::uint32_t Random::NextUInt32() {
  std::uint32_t t = state_[0] ^ (state_[0] << 11);
  state_[0] = state_[1];
  state_[1] = state_[2];
  state_[2] = state_[3];
  state_[3] = state_[3] ^ (state_[3] >> 19) ^ t ^ (t >> 8);
  return state_[3];
}

float Random::Value() {
  // 24 bits fit a float exactly; dividing by the largest one makes 1 reachable.
  constexpr float kMax = 16777215.0f;
  return static_cast<float>(NextUInt32() >> 8) / kMax;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  // Multiply-shift with rejection of the few values that would favour the low results.
  std::uint64_t m = static_cast<std::uint64_t>(NextUInt32()) * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < span) {
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextUInt32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float Random::Range(float min, float max) {
  const float t = Value();
  // This form gives min and max exactly at t = 0 and 1 and cannot overflow for finite ends;
  // the clamp keeps rounding in between from stepping outside.
  float r = min * (1.0f - t) + max * t;
  const float lo = std::min(min, max);
  const float hi = std::max(min, max);
  if (r < lo) r = lo;
  if (r > hi) r = hi;
  return r;
}

Random& Random::Default() {
  if (Random* r = g_override.load(std::memory_order_acquire)) return *r;
  static Random builtIn;
  return builtIn;
}

Random* Random::SetDefault(Random* random) { return g_override.exchange(random, std::memory_order_acq_rel); }

} // namespace Engine
