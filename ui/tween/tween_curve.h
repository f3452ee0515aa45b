#pragma once
// The shaping curve of a UI tween: keys with in and out tangents, cubic Hermite between them.
// Outside its keys the curve goes on in a straight line along the slope it has at its end, so
// a value that an overshooting ease carries past 0..1 stays past it (the identity curve stays the
// identity everywhere). Kept here until the toolkit's animation curve can take its place.

#include "platform/reflection/reflect.h"

#include <vector>

namespace UI {

struct TweenKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
  BOOST_DESCRIBE_STRUCT(TweenKey, (), (time, value, inTangent, outTangent))
};

struct TweenCurve {
  // Sorted by time; fewer than two keys give a constant (0 without keys).
  std::vector<TweenKey> keys;

  // (0, 0) and (1, 1) with slope 1 at both ends: evaluates to t.
  static TweenCurve Identity();
  float Evaluate(float t) const;
  BOOST_DESCRIBE_STRUCT(TweenCurve, (), (keys))
};

PARKLINE_REFLECT_DECLARE(TweenKey);
PARKLINE_REFLECT_DECLARE(TweenCurve);

} // namespace UI
