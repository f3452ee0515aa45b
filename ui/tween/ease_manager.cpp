/*
 * Computes eased values between start and end from a progress value that normally runs from 0 to
 * 1. EasingFromType is the dispatcher: short formulas are written in its switch and their named
 * methods forward to it, while longer ones live in their own methods and are called by it. Each
 * formula must therefore stay in exactly one of the two places, or the two would call each other
 * without end. clerp and the punch method are reachable only by direct call. Nothing here keeps
 * state between calls.
 */
#include "ui/tween/ease_manager.h"

#include "platform/core/math.h"

#include <cmath>

namespace UI {

namespace {
constexpr float kPi = Engine::Math::PI;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 2.5949094f; // kBack * 1.525
constexpr float kPeriod = 0.3f;          // elastic period
// A quarter period turns the sine back by a quarter turn, so at value 0 in easeOutElastic it is -1
// and the terms -c and +c cancel to start.
constexpr float kPhase = 0.075f;         // kPeriod / 4

// The factor 10 used with it makes the curves span 2^-10 to 1, so the small end is 1/1024 rather
// than zero.
float Pow2(float x) { return std::exp2(x); }
} // namespace

float EaseManager::EasingFromType(float start, float end, float t, EaseType type) {
  const float c = end - start;
  switch (type) {
  case EaseType::easeInQuad: return c * t * t + start;
  // From 10 to 20 at t = 0.5 this gives 17.5, where easeInQuad gives 12.5.
  case EaseType::easeOutQuad: return -c * t * (t - 2.0f) + start;
  case EaseType::easeInOutQuad: return easeInOutQuad(start, end, t);
  case EaseType::easeInCubic: return c * t * t * t + start;
  case EaseType::easeOutCubic: {
    // Shifting to u in -1..0 lets the power shrink to zero at the end: at t = 0.5, u cubed is
    // -0.125 and the factor is 0.875.
    const float u = t - 1.0f;
    return c * (u * u * u + 1.0f) + start;
  }
  case EaseType::easeInOutCubic: return easeInOutCubic(start, end, t);
  case EaseType::easeInQuart: return c * t * t * t * t + start;
  case EaseType::easeOutQuart: {
    const float u = t - 1.0f;
    // An even power loses the sign of u, hence the negated form: at t = 0.5 the factor is -(0.0625
    // - 1) = 0.9375.
    return -c * (u * u * u * u - 1.0f) + start;
  }
  case EaseType::easeInOutQuart: return easeInOutQuart(start, end, t);
  case EaseType::easeInQuint: return c * t * t * t * t * t + start;
  case EaseType::easeOutQuint: {
    const float u = t - 1.0f;
    return c * (u * u * u * u * u + 1.0f) + start;
  }
  case EaseType::easeInOutQuint: return easeInOutQuint(start, end, t);
  case EaseType::easeInSine: return easeInSine(start, end, t);
  case EaseType::easeOutSine: return easeOutSine(start, end, t);
  case EaseType::easeInOutSine: return easeInOutSine(start, end, t);
  case EaseType::easeInExpo: return easeInExpo(start, end, t);
  case EaseType::easeOutExpo: return easeOutExpo(start, end, t);
  case EaseType::easeInOutExpo: return easeInOutExpo(start, end, t);
  case EaseType::easeInCirc: return easeInCirc(start, end, t);
  case EaseType::easeOutCirc: return easeOutCirc(start, end, t);
  case EaseType::easeInOutCirc: return easeInOutCirc(start, end, t);
  case EaseType::spring: return spring(start, end, t);
  // The out curve run backwards and flipped: at t = 0 easeOutBounce returns c, which leaves start.
  case EaseType::easeInBounce: return c - easeOutBounce(0.0f, c, 1.0f - t) + start;
  case EaseType::easeOutBounce: return easeOutBounce(start, end, t);
  case EaseType::easeInOutBounce: return easeInOutBounce(start, end, t);
  // Dips below start before rising: at t = 0.5 the factor is about -0.088. easeOutBack mirrors
  // this and passes end, with about 1.088.
  case EaseType::easeInBack: return c * t * t * ((kBack + 1.0f) * t - kBack) + start;
  case EaseType::easeOutBack: {
    const float u = t - 1.0f;
    return c * (u * u * ((kBack + 1.0f) * u + kBack) + 1.0f) + start;
  }
  case EaseType::easeInOutBack: return easeInOutBack(start, end, t);
  case EaseType::easeInElastic: return easeInElastic(start, end, t);
  case EaseType::easeOutElastic: return easeOutElastic(start, end, t);
  case EaseType::easeInOutElastic: return easeInOutElastic(start, end, t);
  // The punch type and unknown values fall back to linear, since punch takes an amplitude instead
  // of a start and an end.
  case EaseType::linear:
  case EaseType::punch:
  default: return linear(start, end, t);
  }
}

// Interpolates angles in degrees the short way round by adding or removing one turn. From 350 to
// 10 the step is 20, so value 0.5 gives 360 and value 1 gives 370; the result is not wrapped. A
// difference of exactly 180 takes the plain path.
float EaseManager::clerp(float start, float end, float value) {
  const float d = end - start;
  if (d < -180.0f) return (360.0f - start + end) * value + start;
  if (d > 180.0f) return -(360.0f - end + start) * value + start;
  return d * value + start;
}

// Returns an offset around zero, not a position. The ends are handled apart because at value 1 the
// decayed sine would still leave a small remainder. With amplitude 10, value 0.075 is the first
// crest, about 5.9.
float EaseManager::punch(float amplitude, float value) {
  if (value == 0.0f || value == 1.0f) return 0.0f;
  return amplitude * Pow2(-10.0f * value) * std::sin(value * (2.0f * kPi) / kPeriod);
}

float EaseManager::linear(float start, float end, float value) {
  return Engine::Math::Lerp(start, end, value);
}

float EaseManager::spring(float start, float end, float value) {
  // The clamp also keeps the base of pow from going negative, which would give NaN with the
  // exponent 2.2. The curve overshoots: at 0.5 the factor is about 1.05, and at 1 it is exactly 1.
  const float t = Engine::Math::Clamp01(value);
  const float v = (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t) *
                  (1.0f + 1.2f * (1.0f - t));
  return start + (end - start) * v;
}

float EaseManager::easeInQuad(float start, float end, float value) {
  return EasingFromType(start, end, value, EaseType::easeInQuad);
}
float EaseManager::easeOutQuad(float start, float end, float value) {
  return EasingFromType(start, end, value, EaseType::easeOutQuad);
}
float EaseManager::easeInOutQuad(float start, float end, float value) {
  const float c = end - start;
  // The in-out curves stretch value to 0..2 and join two half-height curves at u = 1. Both
  // branches here give c * 0.5 there, so there is no jump.
  const float u = value * 2.0f;
  if (u < 1.0f) return c * 0.5f * u * u + start;
  return -c * 0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f) + start;
}
float EaseManager::easeInCubic(float start, float end, float value) {
  return EasingFromType(start, end, value, EaseType::easeInCubic);
}
float EaseManager::easeOutCubic(float start, float end, float value) {
  return EasingFromType(start, end, value, EaseType::easeOutCubic);
}
float EaseManager::easeInOutCubic(float start, float end, float value) {
  const float c = end - start;
  const float u = value * 2.0f;
  if (u < 1.0f) return c * 0.5f * u * u * u + start;
  // Maps the second half to -1..0. At value 0.75, w is -0.5 and the factor is 0.5 * 1.875 =
  // 0.9375.
  const float w = u - 2.0f;
  return c * 0.5f * (w * w * w + 2.0f) + start;
}
float EaseManager::easeInQuart(float start, float end, float value) {
  return EasingFromType(start, end, value, EaseType::easeInQuart);
}
float EaseManager::easeOutQuart(float start, float end, float value) {
  return EasingFromType(start, end, value, EaseType::easeOutQuart);
}
float EaseManager::easeInOutQuart(float start, float end, float value) {
  const float c = end - start;
  const float u = value * 2.0f;
  if (u < 1.0f) return c * 0.5f * u * u * u * u + start;
  const float w = u - 2.0f;
  return -c * 0.5f * (w * w * w * w - 2.0f) + start;
}
float EaseManager::easeInQuint(float start, float end, float value) {
  return EasingFromType(start, end, value, EaseType::easeInQuint);
}
float EaseManager::easeOutQuint(float start, float end, float value) {
  return EasingFromType(start, end, value, EaseType::easeOutQuint);
}
float EaseManager::easeInOutQuint(float start, float end, float value) {
  const float c = end - start;
  const float u = value * 2.0f;
  if (u < 1.0f) return c * 0.5f * u * u * u * u * u + start;
  const float w = u - 2.0f;
  return c * 0.5f * (w * w * w * w * w + 2.0f) + start;
}
float EaseManager::easeInSine(float start, float end, float value) {
  const float c = end - start;
  // The cosine falls from 1 to 0, so the added c cancels the first term at value 0 and remains
  // alone at value 1.
  return -c * std::cos(value * (kPi * 0.5f)) + c + start;
}
float EaseManager::easeOutSine(float start, float end, float value) {
  return (end - start) * std::sin(value * (kPi * 0.5f)) + start;
}
float EaseManager::easeInOutSine(float start, float end, float value) {
  return -(end - start) * 0.5f * (std::cos(kPi * value) - 1.0f) + start;
}
float EaseManager::easeInExpo(float start, float end, float value) {
  // Starts 1/1024 of the range above start: from 0 to 100, value 0 gives about 0.098. easeOutExpo
  // ends short of end by the same share.
  return (end - start) * Pow2(10.0f * (value - 1.0f)) + start;
}
float EaseManager::easeOutExpo(float start, float end, float value) {
  return (end - start) * (1.0f - Pow2(-10.0f * value)) + start;
}
float EaseManager::easeInOutExpo(float start, float end, float value) {
  const float c = end - start;
  // The halves meet at c * 0.5; at values 0 and 1 the result is c / 2048 away from start and end.
  const float u = value * 2.0f;
  if (u < 1.0f) return c * 0.5f * Pow2(10.0f * (u - 1.0f)) + start;
  return c * 0.5f * (2.0f - Pow2(-10.0f * (u - 1.0f))) + start;
}
float EaseManager::easeInCirc(float start, float end, float value) {
  // A value beyond 1 makes the root negative and the result NaN, as does a value outside 0..2 in
  // easeOutCirc.
  return -(end - start) * (std::sqrt(1.0f - value * value) - 1.0f) + start;
}
float EaseManager::easeOutCirc(float start, float end, float value) {
  const float u = value - 1.0f;
  return (end - start) * std::sqrt(1.0f - u * u) + start;
}
float EaseManager::easeInOutCirc(float start, float end, float value) {
  const float c = end - start;
  const float u = value * 2.0f;
  if (u < 1.0f) return -c * 0.5f * (std::sqrt(1.0f - u * u) - 1.0f) + start;
  const float w = u - 2.0f;
  return c * 0.5f * (std::sqrt(1.0f - w * w) + 1.0f) + start;
}
float EaseManager::easeInBounce(float start, float end, float value) {
  return EasingFromType(start, end, value, EaseType::easeInBounce);
}
// Four parabolas of equal steepness, where 7.5625 is 2.75 squared. Each later arc is centred by
// the subtraction and lifted so that it meets its neighbours at 1: the second has half width 0.5 /
// 2.75, which adds 0.25 to its low point of 0.75.
float EaseManager::easeOutBounce(float start, float end, float value) {
  const float c = end - start;
  float t = value;
  if (t < 1.0f / 2.75f) return c * (7.5625f * t * t) + start;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return c * (7.5625f * t * t + 0.75f) + start;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return c * (7.5625f * t * t + 0.9375f) + start;
  }
  t -= 2.625f / 2.75f;
  return c * (7.5625f * t * t + 0.984375f) + start;
}
float EaseManager::easeInOutBounce(float start, float end, float value) {
  const float c = end - start;
  // Each half plays a full bounce at half height, the first one mirrored; both give c * 0.5 at
  // value 0.5.
  if (value < 0.5f) return (c - easeOutBounce(0.0f, c, 1.0f - 2.0f * value)) * 0.5f + start;
  return easeOutBounce(0.0f, c, 2.0f * value - 1.0f) * 0.5f + c * 0.5f + start;
}
float EaseManager::easeInBack(float start, float end, float value) {
  return EasingFromType(start, end, value, EaseType::easeInBack);
}
float EaseManager::easeOutBack(float start, float end, float value) {
  return EasingFromType(start, end, value, EaseType::easeOutBack);
}
float EaseManager::easeInOutBack(float start, float end, float value) {
  const float c = end - start;
  const float u = value * 2.0f;
  // Each half is scaled by 0.5, and the larger constant keeps the dip visible: at value 0.25 the
  // factor is about -0.1.
  if (u < 1.0f) return c * 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut) + start;
  const float w = u - 2.0f;
  return c * 0.5f * (w * w * ((kBackInOut + 1.0f) * w + kBackInOut) + 2.0f) + start;
}
float EaseManager::easeInElastic(float start, float end, float value) {
  // At 0 the formula would land c / 2048 below start, so the exact end is returned instead;
  // easeOutElastic would miss end by the same amount at 1.
  if (value == 0.0f) return start;
  if (value == 1.0f) return end;
  const float c = end - start;
  const float w = value - 1.0f;
  return -c * Pow2(10.0f * w) * std::sin((w - kPhase) * (2.0f * kPi) / kPeriod) + start;
}
float EaseManager::easeOutElastic(float start, float end, float value) {
  if (value == 0.0f) return start;
  if (value == 1.0f) return end;
  const float c = end - start;
  return c * Pow2(-10.0f * value) * std::sin((value - kPhase) * (2.0f * kPi) / kPeriod) + c + start;
}
float EaseManager::easeInOutElastic(float start, float end, float value) {
  if (value == 0.0f) return start;
  const float u = value * 2.0f;
  if (u == 2.0f) return end;
  const float c = end - start;
  // Runs from -1 to 1. At the joint w is 0 and a is -1, so both branches give c * 0.5 above start.
  const float w = u - 1.0f;
  const float a = std::sin((w - kPhase) * (2.0f * kPi) / kPeriod);
  if (u < 1.0f) return -0.5f * c * Pow2(10.0f * w) * a + start;
  return 0.5f * c * Pow2(-10.0f * w) * a + c + start;
}

} // namespace UI
