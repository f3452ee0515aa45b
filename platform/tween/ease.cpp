/*
 * Maps progress t from 0 to 1 onto an eased value, with one curve per Ease entry. EaseValue
 * settles both ends first, so the helpers see only values strictly between 0 and 1 from its direct
 * calls and the ends come out exact. In-out curves run the in form at half size up to 0.5 and the
 * out form after it. A NaN amplitude or period means "not given" and picks a default, and their
 * meaning depends on the curve family: overshoot, swing height and length, or flash count and
 * fall.
 */
#include "platform/tween/ease.h"

#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr float HalfPi = Math::PI * 0.5f;
constexpr float TwoPi = Math::PI * 2.0f;

// Needs n of at least 1; the result starts as t and is multiplied n - 1 times.
float PowIn(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}
float PowOut(float t, int n) { return 1.0f - PowIn(1.0f - t, n); }
float PowInOut(float t, int n) {
  if (t < 0.5f) return PowIn(2.0f * t, n) * 0.5f;
  return 1.0f - PowIn(2.0f - 2.0f * t, n) * 0.5f;
}

// Four parabolas that meet at height 1. As n equals d * d, the first reaches 1 at t = 1/d; the
// second is centred on 1.5/d with edges 0.5/d away, so it gives 0.25 + 0.75 = 1 there. Changing
// one constant alone opens a jump.
float BounceOut(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Phase shift so that the curve starts (and ends) at the right value for the amplitude.
float ElasticShift(float amplitude, float period) { return period / TwoPi * std::asin(1.0f / amplitude); }
// The shift makes the sine equal -1/a at u = 0, so the curve arrives at exactly the target height
// of 1 whatever the amplitude. asin needs a >= 1, which EaseValue ensures.
float ElasticIn(float t, float a, float p) {
  const float s = ElasticShift(a, p);
  const float u = t - 1.0f;
  return -(a * std::exp2(10.0f * u) * std::sin((u - s) * TwoPi / p));
}
float ElasticOut(float t, float a, float p) {
  const float s = ElasticShift(a, p);
  return a * std::exp2(-10.0f * t) * std::sin((t - s) * TwoPi / p) + 1.0f;
}

float Shape(Ease ease, float u) {
  switch (ease) {
  case Ease::InFlash: return u * u;
  case Ease::OutFlash: return 1.0f - (1.0f - u) * (1.0f - u);
  case Ease::InOutFlash: return PowInOut(u, 2);
  default: return u;
  }
}

// 2n + 1 equal swings: up, back, up, ... The k-th return (from 1) comes down to 1 - (1 - fall)^k.
float FlashValue(Ease ease, float t, float amplitude, float period) {
  const float count = std::isnan(amplitude) ? 1.0f : amplitude;
  // NaN has been replaced by now, because lround has no defined result for it. A count of 0 leaves
  // a single swing, the plain ease.
  const int n = int(std::lround(Math::Clamp(count, 0.0f, 64.0f)));
  const float fall = std::isnan(period) ? 0.0f : Math::Clamp01(period);
  const int swings = 2 * n + 1;
  const float scaled = t * float(swings);
  // Rounding can lift t * swings to swings itself when t is just below 1; the cap keeps that in
  // the last swing.
  const int j = std::min(int(scaled), swings - 1);
  const float u = Shape(ease, scaled - float(j));
  auto level = [&](int k) { return k == 0 ? 0.0f : 1.0f - std::pow(1.0f - fall, float(k)); };
  // Even swings rise from the level the previous swing fell to, so the pieces join. With amplitude
  // 2, period 0.5 and plain Flash there are 5 swings; t = 0.5 gives scaled 2.5, j = 2 and u = 0.5,
  // rising from level(1) = 0.5 to 0.75.
  if (j % 2 == 0) {
    const float low = level(j / 2);
    return low + (1.0f - low) * u;
  }
  const float low = level((j + 1) / 2);
  return 1.0f - (1.0f - low) * u;
}

} // namespace

float EaseValue(Ease ease, float t, float amplitude, float period) {
  if (!(t > 0.0f)) return 0.0f; // also NaN
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
  case Ease::Linear: return t;
  case Ease::InSine: return 1.0f - std::cos(t * HalfPi);
  case Ease::OutSine: return std::sin(t * HalfPi);
  case Ease::InOutSine: return 0.5f * (1.0f - std::cos(Math::PI * t));
  case Ease::InQuad: return PowIn(t, 2);
  case Ease::OutQuad: return PowOut(t, 2);
  case Ease::InOutQuad: return PowInOut(t, 2);
  case Ease::InCubic: return PowIn(t, 3);
  case Ease::OutCubic: return PowOut(t, 3);
  case Ease::InOutCubic: return PowInOut(t, 3);
  case Ease::InQuart: return PowIn(t, 4);
  case Ease::OutQuart: return PowOut(t, 4);
  case Ease::InOutQuart: return PowInOut(t, 4);
  case Ease::InQuint: return PowIn(t, 5);
  case Ease::OutQuint: return PowOut(t, 5);
  case Ease::InOutQuint: return PowInOut(t, 5);
  // The exponential curves are shifted and rescaled by their value at the far end (2^-10), so they
  // meet 0 and 1 without a jump.
  case Ease::InExpo: return (std::exp2(10.0f * (t - 1.0f)) - 0x1p-10f) / (1.0f - 0x1p-10f);
  case Ease::OutExpo: return (1.0f - std::exp2(-10.0f * t)) / (1.0f - 0x1p-10f);
  case Ease::InOutExpo:
    return t < 0.5f ? 0.5f * EaseValue(Ease::InExpo, 2.0f * t)
                    : 0.5f + 0.5f * EaseValue(Ease::OutExpo, 2.0f * t - 1.0f);
  case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
  case Ease::OutCirc: return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
  case Ease::InOutCirc:
    return t < 0.5f ? 0.5f * EaseValue(Ease::InCirc, 2.0f * t)
                    : 0.5f + 0.5f * EaseValue(Ease::OutCirc, 2.0f * t - 1.0f);
  case Ease::InBack: {
    const float s = std::isnan(amplitude) ? DefaultBackOvershoot : amplitude;
    // Below zero while t < s / (s + 1), which is the pull back before the start: s = 1 and t =
    // 0.25 give -0.03125. OutBack is the same curve turned about, passing 1 before it settles.
    return t * t * ((s + 1.0f) * t - s);
  }
  case Ease::OutBack: {
    const float s = std::isnan(amplitude) ? DefaultBackOvershoot : amplitude;
    const float u = t - 1.0f;
    return 1.0f + u * u * ((s + 1.0f) * u + s);
  }
  case Ease::InOutBack:
    return t < 0.5f ? 0.5f * EaseValue(Ease::InBack, 2.0f * t, amplitude)
                    : 0.5f + 0.5f * EaseValue(Ease::OutBack, 2.0f * t - 1.0f, amplitude);
  case Ease::InElastic:
  case Ease::OutElastic:
  case Ease::InOutElastic: {
    // An amplitude below 1 is raised to 1, since ElasticShift takes asin(1 / a).
    const float a = std::isnan(amplitude) ? 1.0f : std::max(1.0f, amplitude);
    const float p = std::isnan(period) || !(period > 0.0f) ? DefaultElasticPeriod : period;
    if (ease == Ease::InElastic) return ElasticIn(t, a, p);
    if (ease == Ease::OutElastic) return ElasticOut(t, a, p);
    return t < 0.5f ? 0.5f * ElasticIn(2.0f * t, a, p) : 0.5f + 0.5f * ElasticOut(2.0f * t - 1.0f, a, p);
  }
  // The in form is the out form reversed in both time and value, so the small bounces come first.
  case Ease::InBounce: return 1.0f - BounceOut(1.0f - t);
  case Ease::OutBounce: return BounceOut(t);
  case Ease::InOutBounce:
    return t < 0.5f ? 0.5f * (1.0f - BounceOut(1.0f - 2.0f * t)) : 0.5f + 0.5f * BounceOut(2.0f * t - 1.0f);
  case Ease::Flash:
  case Ease::InFlash:
  case Ease::OutFlash:
  case Ease::InOutFlash: return FlashValue(ease, t, amplitude, period);
  case Ease::Count: break;
  }
  return t;
}

std::string_view EaseName(Ease ease) {
  static constexpr std::string_view names[] = {
      "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
      "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
      "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
      "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
      "InBounce",  "OutBounce",  "InOutBounce", "Flash",     "InFlash",   "OutFlash",   "InOutFlash"};
  static_assert(std::size(names) == std::size_t(Ease::Count));
  // The enum value is the index, so names must follow the order of Ease; the assert above checks
  // the number of names, not their order. Count and values beyond it give an empty view.
  const auto i = std::size_t(ease);
  return i < std::size(names) ? names[i] : std::string_view();
}

} // namespace Engine
