/*
 * Turns each frame's raw delta into unscaled and scaled time and pays out fixed steps from an
 * accumulator. BeginFrame must come before TakeFixedSteps, which only counts the steps due; fixed
 * time moves when BeginFixedStep is called for a step, and EndFixedSteps switches Time() back to
 * frame time.
 */
#include "platform/scene/clock.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// Frame deltas arrive as floats; sums of them must not miss a step by a rounding error.
constexpr double StepTolerance = 1e-6;
} // namespace

void Clock::SetFixedDeltaTime(float seconds) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    Log::Error("Clock: the fixed delta must be a positive number of seconds");
    return;
  }
  fixedDelta_ = seconds;
}

void Clock::SetTimeScale(float scale) {
  if (!(scale >= 0.0f) || !std::isfinite(scale)) {
    Log::Error("Clock: the time scale must be zero or positive");
    return;
  }
  timeScale_ = scale;
}

void Clock::SetMaximumDeltaTime(float seconds) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    Log::Error("Clock: the maximum delta must be a positive number of seconds");
    return;
  }
  maxDelta_ = seconds;
}

int Clock::MaxFixedStepsPerFrame() const {
  // With the defaults, 0.333 / 0.02 = 16.7 gives 17 steps; the tolerance keeps a ratio just above
  // a whole number from adding one.
  const double steps = std::ceil(double(maxDelta_) / double(fixedDelta_) - StepTolerance);
  return std::max(1, int(std::min(steps, 1000.0)));
}

void Clock::BeginFrame(float unscaledDelta) {
  // A negative, NaN or infinite delta becomes an empty frame that still counts; a NaN would
  // otherwise stay in the time sums for good.
  if (!(unscaledDelta >= 0.0f) || !std::isfinite(unscaledDelta)) unscaledDelta = 0.0f;
  ++frameCount_;
  unscaledDelta_ = unscaledDelta;
  unscaledTime_ += unscaledDelta;
  // The cap applies before the scale.
  deltaTime_ = std::min(unscaledDelta, maxDelta_) * timeScale_;
  time_ += deltaTime_;
  accumulator_ += deltaTime_;
}

int Clock::TakeFixedSteps() {
  const int max = MaxFixedStepsPerFrame();
  int steps = 0;
  // An accumulator of 0.05 yields 2 steps and carries about 0.01 over.
  while (accumulator_ + StepTolerance >= fixedDelta_ && steps < max) {
    accumulator_ -= fixedDelta_;
    ++steps;
  }
  if (accumulator_ < 0.0) accumulator_ = 0.0;
  // What the cap left over is dropped, so a slow frame never snowballs into the next.
  if (steps == max && accumulator_ + StepTolerance >= fixedDelta_) accumulator_ = 0.0;
  return steps;
}

void Clock::BeginFixedStep() {
  inFixedStep_ = true;
  fixedTime_ += fixedDelta_;
}

void Clock::EndFixedSteps() { inFixedStep_ = false; }

} // namespace Engine
