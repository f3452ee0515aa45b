/*
 * Evaluates a value over time from a sorted list of keys and edits that list. SetKeys and the two
 * AddKey overloads keep times finite, unique and ascending, and evaluation relies on this: segment
 * lengths are then never zero. Evaluate first maps a time outside the keys back into their range,
 * or answers at once, as the wrap mode says; Segment then blends the two keys around it.
 */
#include "platform/ui/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Two equal times would divide by zero, so the slope falls back to 0; SetKeys then drops the
  // second key and the curve is v0 everywhere.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  AnimationCurve c({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
  c.pre_ = c.post_ = CurveWrapMode::Linear;
  return c;
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  // The sort must be stable: unique keeps the first of each run of equal times, which is then the
  // first one the caller gave.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys.erase(std::unique(keys.begin(), keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
             keys.end());
  std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time); });
  keys_ = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  if (!std::isfinite(key.time)) return -1;
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  // lower_bound gives the first key not earlier than the new one, so a duplicate time can only be
  // at this position.
  if (it != keys_.end() && it->time == key.time) return -1;
  const auto index = it - keys_.begin();
  keys_.insert(it, key);
  return int(index);
}

int AnimationCurve::AddKey(float time, float value) {
  const int i = AddKey(Keyframe{time, value, 0.0f, 0.0f});
  if (i < 0) return i;
  const int n = int(keys_.size());
  float slope = 0.0f;
  if (n > 1) {
    // The clamped indices make an end key use itself as one of the two points. Between (0, 0) and
    // (4, 8) a new key gets slope 2, whatever its own value. The times differ because no two keys
    // share one.
    const Keyframe& a = keys_[std::size_t(std::max(0, i - 1))];
    const Keyframe& b = keys_[std::size_t(std::min(n - 1, i + 1))];
    slope = (b.value - a.value) / (b.time - a.time);
  }
  keys_[std::size_t(i)].inTangent = keys_[std::size_t(i)].outTangent = slope;
  return i;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= int(keys_.size()) || !std::isfinite(key.time)) return -1;
  // Every reason for AddKey to refuse is checked before the erase, so a failed move leaves the
  // curve as it was.
  for (int i = 0; i < int(keys_.size()); ++i)
    if (i != index && keys_[std::size_t(i)].time == key.time) return -1;
  keys_.erase(keys_.begin() + index);
  return AddKey(key);
}

bool AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= int(keys_.size())) return false;
  keys_.erase(keys_.begin() + index);
  return true;
}

// Needs at least two keys and a time within their range; Evaluate ensures both.
float AnimationCurve::Segment(float time) const {
  // Keys are few: a linear walk beats a binary search here.
  std::size_t i = 1;
  const std::size_t n = keys_.size();
  while (i < n - 1 && keys_[i].time < time) ++i;
  const Keyframe& a = keys_[i - 1];
  const Keyframe& b = keys_[i];
  const float dt = b.time - a.time;
  // Comes before the step test, so a stepped segment switches to the next key's value exactly at
  // that key's time.
  if (time >= b.time) return b.value;
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, so they are scaled by dt.
  return h00 * a.value + h10 * a.outTangent * dt + h01 * b.value + h11 * b.inTangent * dt;
}

float AnimationCurve::Evaluate(float time) const {
  const std::size_t n = keys_.size();
  if (n == 0 || std::isnan(time)) return 0.0f;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  if (time < first.time || time > last.time) {
    const bool before = time < first.time;
    const CurveWrapMode mode = before ? pre_ : post_;
    const float length = last.time - first.time;
    switch (mode) {
    case CurveWrapMode::Linear: {
      const Keyframe& end = before ? first : last;
      const float tangent = before ? end.inTangent : end.outTangent;
      return std::isfinite(tangent) ? end.value + tangent * (time - end.time) : end.value;
    }
    case CurveWrapMode::Loop:
      if (length <= 0.0f || !std::isfinite(time)) return before ? first.value : last.value;
      // fmod keeps the sign of its input, so the length is added and the remainder taken again.
      // With keys from 1 to 3, time 0.5 gives -0.5, then 1.5, and so 2.5.
      time = first.time + std::fmod(std::fmod(time - first.time, length) + length, length);
      break;
    case CurveWrapMode::PingPong: {
      if (length <= 0.0f || !std::isfinite(time)) return before ? first.value : last.value;
      // One period is a pass forwards and one back. With keys from 1 to 3, time 4 gives u = 3,
      // which folds to 1 and so to time 2.
      float u = std::fmod(std::fmod(time - first.time, 2.0f * length) + 2.0f * length, 2.0f * length);
      if (u > length) u = 2.0f * length - u;
      time = first.time + u;
      break;
    }
    case CurveWrapMode::Clamp: return before ? first.value : last.value;
    }
  }
  if (n == 1) return first.value;
  return Segment(time);
}

PARKLINE_REGISTER_STRUCT(Keyframe, "Keyframe") {}

PARKLINE_REGISTER_STRUCT(AnimationCurve, "AnimationCurve") {
  // Writing goes through SetKeys, so keys set by reflection are sorted and rid of duplicates too.
  type.Property("keys", &AnimationCurve::Keys, &AnimationCurve::SetKeys);
  type.Property("preWrapMode", &AnimationCurve::PreWrapMode, &AnimationCurve::SetPreWrapMode);
  type.Property("postWrapMode", &AnimationCurve::PostWrapMode, &AnimationCurve::SetPostWrapMode);
}

} // namespace Engine
