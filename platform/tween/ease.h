#pragma once
// Ease curves: how a tween's progress (0..1 of its time) maps to its value progress. Every curve
// gives exactly 0 at 0 and 1 at 1; Back and Elastic leave 0..1 in between.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace Engine {

enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  // Flashes: the value swings up to 1 and back `amplitude` times (rounded, default 1) before it
  // settles at 1. period (0..1, default 0) makes each return fall short of the start: 0 returns all
  // the way, 1 not at all. The In/Out/InOut forms shape every single swing.
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
  Count
};

// The project-wide default ease of every tween but sequences (which run their children linearly
// unless given an ease) and delayed calls.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// "Use the ease's own default" for amplitude or period.
inline constexpr float EaseDefault = std::numeric_limits<float>::quiet_NaN();

// Defaults: Back overshoot 1.70158; Elastic amplitude 1 (values below 1 count as 1), period 0.3;
// Flash 1 flash, period 0.
inline constexpr float DefaultBackOvershoot = 1.70158f;
inline constexpr float DefaultElasticPeriod = 0.3f;

// The eased progress for t in 0..1 (t is limited to 0..1). amplitude is Back's overshoot,
// Elastic's amplitude and the number of flashes; period is Elastic's period and the flashes' fall.
float EaseValue(Ease ease, float t, float amplitude = EaseDefault, float period = EaseDefault);

// "OutQuad", ...; "" for a value outside the set.
std::string_view EaseName(Ease ease);

} // namespace Engine
