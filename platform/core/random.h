#pragma once
// The engine's random source: a small deterministic generator (xorshift128) with the range
// semantics game code expects. Game code draws from Random::Default(); tests seed it or put
// their own instance in its place. One instance is used from one thread at a time (the default
// one from the main thread).

#include <cstdint>

namespace Engine {

class Random {
public:
  // Seeded from the system's entropy source.
  Random();
  explicit Random(std::uint32_t seed);

  // Restarts the sequence: the same seed always gives the same draws.
  void InitState(std::uint32_t seed);

  // Uniform over all 32-bit values.
  std::uint32_t NextUInt32();
  // Uniform in [0, 1], both ends included.
  float Value();
  // Uniform in [min, max): max itself is never drawn; min when max <= min.
  int Range(int min, int max);
  // Uniform in [min, max], both ends included (also when max < min: between the two).
  float Range(float min, float max);

  // The process-wide instance: the one set by SetDefault, else a built-in one seeded at start.
  static Random& Default();
  // Puts random in place of the default (nullptr puts the built-in one back); returns the one it
  // replaces. The caller keeps random alive while it is set.
  static Random* SetDefault(Random* random);

  // Makes random the default for a scope and puts the previous one back (tests).
  class Scope {
  public:
    explicit Scope(Random& random) : previous_(SetDefault(&random)) {}
    ~Scope() { SetDefault(previous_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    Random* previous_;
  };

private:
  std::uint32_t state_[4];
};

} // namespace Engine
