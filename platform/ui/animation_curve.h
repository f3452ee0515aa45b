#pragma once
// Animation curves: a value over time through keys joined by cubic Hermite segments.
//
// Each key has a time, a value and the slopes (value per unit of time) with which the curve
// arrives (inTangent) and leaves (outTangent). Between two keys the curve is the Hermite cubic of
// their values and tangents; an infinite tangent holds the left key's value up to the next key
// (a step). Before the first key and after the last, the wrap modes decide:
//   Clamp     the end key's value
//   Loop      the keys repeat
//   PingPong  the keys repeat, every other pass backwards
//   Linear    the straight line through the end key along its tangent, so a curve that eases or
//             overshoots (tween factors outside 0..1) keeps doing so
// An empty curve is 0 everywhere. Keys are kept sorted by time; two keys never share a time.
// A value type; not thread-safe to change while read.

#include "platform/reflection/reflect.h"

#include <cstdint>
#include <vector>

namespace Engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};
// At namespace scope: inside the struct the description would not be found and data could not
// name the key's fields.
BOOST_DESCRIBE_STRUCT(Keyframe, (), (time, value, inTangent, outTangent))
PARKLINE_REFLECT_DECLARE(Keyframe);

enum class CurveWrapMode : std::uint8_t { Clamp, Loop, PingPong, Linear };
BOOST_DESCRIBE_ENUM(CurveWrapMode, Clamp, Loop, PingPong, Linear)

class AnimationCurve {
public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1), extrapolated linearly on both sides.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat at both keys (smooth start and stop), clamped outside.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;

  const std::vector<Keyframe>& Keys() const { return keys_; }
  // Sorts them; of keys with the same time the first one given is kept.
  void SetKeys(std::vector<Keyframe> keys);
  int Length() const { return int(keys_.size()); }
  // Adds a key; its index, or -1 when a key at that time exists already.
  int AddKey(const Keyframe& key);
  // Adds a key whose tangents follow its neighbours: the slope from the key before to the key after
  // (at an end, the slope to its one neighbour; alone, flat).
  int AddKey(float time, float value);
  // Replaces key index (moved in order by its new time); the new index, or -1 when index is out of
  // range or another key has that time.
  int MoveKey(int index, const Keyframe& key);
  bool RemoveKey(int index);

  CurveWrapMode PreWrapMode() const { return pre_; }
  void SetPreWrapMode(CurveWrapMode mode) { pre_ = mode; }
  CurveWrapMode PostWrapMode() const { return post_; }
  void SetPostWrapMode(CurveWrapMode mode) { post_ = mode; }

private:
  float Segment(float time) const;
  std::vector<Keyframe> keys_;
  CurveWrapMode pre_ = CurveWrapMode::Clamp;
  CurveWrapMode post_ = CurveWrapMode::Clamp;
};
PARKLINE_REFLECT_DECLARE(AnimationCurve);

} // namespace Engine
