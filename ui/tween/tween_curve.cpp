/*
 * Samples a keyed curve, with cubic Hermite pieces between the keys and straight lines beyond
 * them, and registers both structs for reflection.
 */
#include "ui/tween/tween_curve.h"

namespace UI {

TweenCurve TweenCurve::Identity() { return TweenCurve{{{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}}}; }

float TweenCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  const TweenKey& first = keys.front();
  const TweenKey& last = keys.back();
  if (keys.size() == 1) return first.value;
  if (t <= first.time) return first.value + (t - first.time) * first.outTangent;
  if (t >= last.time) return last.value + (t - last.time) * last.inTangent;
  std::size_t i = 1;
  while (i + 1 < keys.size() && keys[i].time < t) ++i;
  const TweenKey& a = keys[i - 1];
  const TweenKey& b = keys[i];
  const float dt = b.time - a.time;
  // With sorted keys dt is positive, as the loop leaves a.time < t <= b.time; the test keeps
  // unsorted ones from dividing by zero.
  if (dt <= 0.0f) return b.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to s. Identity at 0.25: 0.140625 +
  // 0.15625 - 0.046875 = 0.25.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

PARKLINE_REGISTER_STRUCT(TweenKey, "TweenKey") {}
PARKLINE_REGISTER_STRUCT(TweenCurve, "TweenCurve") {}

} // namespace UI
