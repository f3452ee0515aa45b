#pragma once
// The World's clock. Scaled ("game") time follows the time scale; unscaled time follows the frame
// deltas as given. Times are seconds. Headless, the caller steps frames with a fixed delta, so the
// clock is fully deterministic; in the app the delta is the measured frame time.

#include <cstdint>

namespace Engine {

class Clock {
public:
  // Scaled time since the World began (start of the current frame, or of the current fixed step
  // while fixed steps run).
  float Time() const { return float(inFixedStep_ ? fixedTime_ : time_); }
  double TimeAsDouble() const { return inFixedStep_ ? fixedTime_ : time_; }
  // Unscaled time since the World began.
  float UnscaledTime() const { return float(unscaledTime_); }
  double UnscaledTimeAsDouble() const { return unscaledTime_; }
  // Real time since start-up; headless this is the sum of the stepped deltas.
  float RealtimeSinceStartup() const { return float(unscaledTime_); }

  // Scaled duration of the current frame (the fixed delta while fixed steps run).
  float DeltaTime() const { return inFixedStep_ ? fixedDelta_ : deltaTime_; }
  // Unscaled duration of the current frame.
  float UnscaledDeltaTime() const { return unscaledDelta_; }

  // Length of one fixed step in scaled seconds; 0.02 unless changed.
  float FixedDeltaTime() const { return fixedDelta_; }
  // Values <= 0 are refused (logged) and leave the step unchanged.
  void SetFixedDeltaTime(float seconds);
  // Scaled time of the last fixed step.
  float FixedTime() const { return float(fixedTime_); }
  bool InFixedStep() const { return inFixedStep_; }

  // 1 = real speed, 0 = frozen (no scaled time, no fixed steps). Negative values are refused.
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale);

  // Longest frame, in unscaled seconds, that scaled time and fixed steps account for; a longer
  // frame advances game time by this much only (a stall does not run a burst of fixed steps).
  float MaximumDeltaTime() const { return maxDelta_; }
  void SetMaximumDeltaTime(float seconds);
  // Most fixed steps one frame may run; the rest of the accumulated time is dropped.
  int MaxFixedStepsPerFrame() const;

  // Frames begun since the World was made; the first frame is 1.
  std::uint64_t FrameCount() const { return frameCount_; }

  // Used by the World's frame loop.
  void BeginFrame(float unscaledDelta);
  // Number of fixed steps due this frame (consumes the accumulator).
  int TakeFixedSteps();
  void BeginFixedStep();
  void EndFixedSteps();

private:
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedTime_ = 0.0;
  double accumulator_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDelta_ = 0.0f;
  float fixedDelta_ = 0.02f;
  float timeScale_ = 1.0f;
  float maxDelta_ = 1.0f / 3.0f;
  std::uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

} // namespace Engine
