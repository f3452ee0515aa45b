// Making tweens: transform placements, shakes, paths, getter/setter tweens and delayed calls.
#include "platform/tween/tween.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_core.h"
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine {

namespace Detail {

// `duration` holds whatever the factory was given. For a tween made speed-based later it is really
// a speed, and Startup replaces it with distance / speed once the start and end are known. A
// duration of 0 doesn't finish here: the tween completes on its first update after any delay.
TweenCore* MakeCore(TweenManager& m, TweenKind kind, float duration) {
  TweenCore* c = m.NewCore();
  c->kind = kind;
  if (duration >= 0.0f) {
    c->duration = duration;
  } else {
    Log::Warning("Tween: a duration below 0 (or not a number) counts as 0");
    c->duration = 0.0f;
  }
  return c;
}

// KillCore raises the generation, so an id taken here stops resolving once its tween is dead, even
// if the slot is used again. A null core gives the default id.
TweenId IdOf(const TweenCore* c) {
  return c ? TweenId{c->manager->IdNumber(), c->slot, c->generation} : TweenId{};
}

// May return null, already logged. Callers then return an empty Tween instead of failing.
TweenManager* CurrentManagerOrLog(const char* what) {
  TweenManager* m = TweenManager::Current();
  if (!m) Log::Error(std::string(what) + ": there is no current World to run the tween in");
  return m;
}

} // namespace Detail

using Detail::TweenCore;
using Detail::TweenKind;

namespace {

// The handle carries only the id, never the pointer, so it may outlive the core.
Tween ToHandle(const TweenCore* c) { return c ? Tween(Detail::IdOf(c)) : Tween(); }

TweenCore* Make(TweenManager& m, TweenKind kind, float duration) {
  return Detail::MakeCore(m, kind, duration);
}

// The manager comes from the transform's own world, so these factories need no current World.
// Playback resolves the stored handle to a SceneObject, and UpdateTop drops the tween once that
// object is gone or being destroyed.
TweenCore* MakeOn(Transform& t, TweenKind kind, float duration) {
  TweenCore* c = Make(TweenManager::Of(t.GetObject().GetWorld()), kind, duration);
  c->hasTarget = true;
  c->target = Detail::HandleOf(&t);
  return c;
}

// Nothing is read from the transform yet. `given` stays raw until Startup reads the start value
// and EndFrom derives the end, so a delay, SetRelative or From can still change what it means.
// `axis` is the component index (0 to 2) for the single-axis kinds, but holds the LookAxes value
// for LookAt.
Tween MakeValue(Transform& t, TweenKind kind, Vector4 given, float duration, std::uint8_t axis = 0) {
  TweenCore* c = MakeOn(t, kind, duration);
  c->given = given;
  c->axis = axis;
  return ToHandle(c);
}

TweenManager* CurrentOrLog(const char* what) { return Detail::CurrentManagerOrLog(what); }

// Without a target the tween counts as alive whatever happens to the objects that `get` and `set`
// use. It runs until it completes, is killed or one of the two throws, so bind it with SetTarget
// if the captures can die earlier.
Tween MakeGetSet(TweenManager& m, TweenKind kind, std::function<Vector4()> get,
                 std::function<void(const Vector4&)> set, Vector4 to, float duration) {
  TweenCore* c = Make(m, kind, duration);
  c->given = to;
  c->extra->get = std::move(get);
  c->extra->set = std::move(set);
  return ToHandle(c);
}

// Builds the offsets that playback adds to the start value, joined by straight lines. With vibrato
// 10, duration 0.5, strength 1, randomness 0 and fadeOut there are 5 shakes, and each axis goes 0,
// 1, -0.8, 0.6, -0.4, 0.2, 0. The points are made once, here, so loops and Restart repeat the same
// shake.
Tween MakeShake(Transform& t, TweenKind kind, float duration, Vector3 strength, int vibrato, float randomness,
                bool fadeOut) {
  TweenCore* c = MakeOn(t, kind, duration);
  auto& pts = c->extra->points;
  pts.clear();
  // Vibrato is shakes per second. The core's duration is used, not the parameter, because MakeCore
  // has already turned negative and NaN values into 0. At least one shake remains even then.
  const int shakes = std::max(1, int(std::lround(float(std::max(0, vibrato)) * c->duration)));
  const float spread = Math::Clamp(randomness, 0.0f, 180.0f);
  Random& random = Random::Default();
  pts.push_back(Vector3::Zero());
  for (int i = 1; i <= shakes; ++i) {
    Vector3 dir = Vector3::One();
    if (spread > 0.0f) {
      // Tilt the straight direction by up to `spread` degrees about a random axis across it.
      const Vector3 r{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
      // The cross product is perpendicular to the direction, so turning about it tilts the
      // direction by the full angle. It vanishes when `r` is zero or parallel to (1, 1, 1); the
      // fallback axis is then (0, 1, -1), which is not zero.
      Vector3 axis = Vector3::Cross(dir, r);
      if (axis.SqrMagnitude() < 1e-8f) axis = Vector3::Cross(dir, Vector3::Right());
      dir = Quaternion::AngleAxis(random.Range(-spread, spread), axis) * dir;
      // (1, 1, 1) is about 1.73 long, so a tilt can push one component above 1. The clamp keeps
      // each axis within its strength.
      dir = {Math::Clamp(dir.x, -1.0f, 1.0f), Math::Clamp(dir.y, -1.0f, 1.0f),
             Math::Clamp(dir.z, -1.0f, 1.0f)};
    }
    // Odd shakes go one way and even ones the other. The fade starts at full strength and ends at
    // 1 / shakes, not 0; the closing zero point brings the target back to rest.
    const float sign = i % 2 == 1 ? 1.0f : -1.0f;
    const float fade = fadeOut ? 1.0f - float(i - 1) / float(shakes) : 1.0f;
    pts.push_back(Vector3::Scale(dir, strength) * (sign * fade));
  }
  pts.push_back(Vector3::Zero());
  return ToHandle(c);
}

Vector4 V4(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }
// A single number travels in x, where playback reads and writes the one-component kinds.
Vector4 V4(float v) { return {v, 0.0f, 0.0f, 0.0f}; }

} // namespace

Tween Tween::Move(Transform& t, Vector3 to, float duration) {
  return MakeValue(t, TweenKind::Position, V4(to), duration);
}
// Only x is tweened. Each update reads the position again and replaces that one component, so
// other tweens may move y and z meanwhile.
Tween Tween::MoveX(Transform& t, float to, float duration) {
  return MakeValue(t, TweenKind::PositionAxis, V4(to), duration, 0);
}
Tween Tween::MoveY(Transform& t, float to, float duration) {
  return MakeValue(t, TweenKind::PositionAxis, V4(to), duration, 1);
}
Tween Tween::MoveZ(Transform& t, float to, float duration) {
  return MakeValue(t, TweenKind::PositionAxis, V4(to), duration, 2);
}
Tween Tween::LocalMove(Transform& t, Vector3 to, float duration) {
  return MakeValue(t, TweenKind::LocalPosition, V4(to), duration);
}
Tween Tween::LocalMoveX(Transform& t, float to, float duration) {
  return MakeValue(t, TweenKind::LocalPositionAxis, V4(to), duration, 0);
}
Tween Tween::LocalMoveY(Transform& t, float to, float duration) {
  return MakeValue(t, TweenKind::LocalPositionAxis, V4(to), duration, 1);
}
Tween Tween::LocalMoveZ(Transform& t, float to, float duration) {
  return MakeValue(t, TweenKind::LocalPositionAxis, V4(to), duration, 2);
}

// The Rotation kinds take the shorter arc: from y 0 to y 270 turns 90 degrees backwards. Beyond360
// interpolates the angles themselves, so y 0 to 720 makes two full turns.
Tween Tween::Rotate(Transform& t, Vector3 eulerTo, float duration, RotationMode mode) {
  return MakeValue(t, mode == RotationMode::Beyond360 ? TweenKind::Euler : TweenKind::Rotation, V4(eulerTo),
                   duration);
}
Tween Tween::LocalRotate(Transform& t, Vector3 eulerTo, float duration, RotationMode mode) {
  return MakeValue(t, mode == RotationMode::Beyond360 ? TweenKind::LocalEuler : TweenKind::LocalRotation,
                   V4(eulerTo), duration);
}

// The direction is worked out once, when the tween starts, from the target's position at that
// moment. Moving the target afterwards doesn't change the final rotation.
Tween Tween::LookAt(Transform& t, Vector3 worldPoint, float duration, LookAxes axes) {
  if (axes == LookAxes::None) axes = LookAxes::All;
  return MakeValue(t, TweenKind::LookAt, V4(worldPoint), duration, std::uint8_t(axes));
}

Tween Tween::Scale(Transform& t, Vector3 to, float duration) {
  return MakeValue(t, TweenKind::Scale, V4(to), duration);
}
Tween Tween::Scale(Transform& t, float to, float duration) { return Scale(t, Vector3{to, to, to}, duration); }

namespace {
// `power` is the height of each hop and `count` the number of hops, added in y to the straight
// line. With power 3 and count 2 the target is 3 above the line at eased progress 0.25 and back on
// it at 0.5. A count of 0 just slides along the line.
Tween MakeJump(Transform& t, TweenKind kind, Vector3 end, float power, int count, float duration) {
  TweenCore* c = MakeOn(t, kind, duration);
  c->given = V4(end);
  c->power = power;
  c->count = std::max(0, count);
  return ToHandle(c);
}
} // namespace

Tween Tween::Jump(Transform& t, Vector3 end, float power, int count, float duration) {
  return MakeJump(t, TweenKind::Jump, end, power, count, duration);
}
Tween Tween::LocalJump(Transform& t, Vector3 end, float power, int count, float duration) {
  return MakeJump(t, TweenKind::LocalJump, end, power, count, duration);
}

// The offsets are added to the local position, so strength is in the parent's space.
Tween Tween::ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                           bool fadeOut) {
  return MakeShake(t, TweenKind::ShakePosition, duration, strength, vibrato, randomness, fadeOut);
}
Tween Tween::ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                           bool fadeOut) {
  return ShakePosition(t, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}
// Strength is in degrees: each offset becomes an Euler rotation applied after the starting local
// rotation.
Tween Tween::ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                           bool fadeOut) {
  return MakeShake(t, TweenKind::ShakeRotation, duration, strength, vibrato, randomness, fadeOut);
}
Tween Tween::ShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness,
                           bool fadeOut) {
  return ShakeRotation(t, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}
Tween Tween::ShakeScale(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                        bool fadeOut) {
  return MakeShake(t, TweenKind::ShakeScale, duration, strength, vibrato, randomness, fadeOut);
}
Tween Tween::ShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness,
                        bool fadeOut) {
  return ShakeScale(t, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

Tween Tween::Path(Transform& t, std::span<const Vector3> waypoints, float duration, PathOptions options) {
  TweenCore* c = MakeOn(t, TweenKind::Path, duration);
  // One more than the waypoints, for the start point pushed below.
  c->manager->LendPathTable(*c, waypoints.size() + 1);
  auto& pts = c->extra->points;
  pts.clear();
  pts.push_back(Vector3::Zero()); // the start, read when the tween starts
  pts.insert(pts.end(), waypoints.begin(), waypoints.end());
  if (options.resolution < 1) {
    Log::Warning("Tween.Path: a resolution below 1 counts as 1");
    options.resolution = 1;
  }
  // The general fields take on path meanings here: `count` is the straight pieces per section,
  // `axis` the LookAxes value and `power` the look-ahead as a fraction of the whole length. Four
  // waypoints at resolution 10 give 40 pieces.
  c->count = options.resolution;
  c->axis = std::uint8_t(options.lookAt);
  c->power = Math::Clamp(options.lookAhead, 0.0f, 1.0f);
  c->rigidBody = options.rigidBody;
  // Each applied step notes the motion for the physics, so the path follows the fixed step. A
  // later SetUpdate can still change this.
  if (options.rigidBody) c->time = TweenTime::FixedStep;
  return ToHandle(c);
}

// ---- getter/setter tweens ----

Tween Tween::To(TweenManager& m, std::function<float()> get, std::function<void(float)> set, float to,
                float duration) {
  // `get` isn't called here. It first runs when the tween starts or in From.
  return MakeGetSet(
      m, TweenKind::Float,
      [g = std::move(get)] {
        return Vector4{g(), 0.0f, 0.0f, 0.0f};
      },
      [s = std::move(set)](const Vector4& v) { s(v.x); }, V4(to), duration);
}
Tween Tween::To(TweenManager& m, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to,
                float duration) {
  return MakeGetSet(
      m, TweenKind::Vector2,
      [g = std::move(get)] {
        const Vector2 v = g();
        return Vector4{v.x, v.y, 0.0f, 0.0f};
      },
      [s = std::move(set)](const Vector4& v) {
        s(Vector2{v.x, v.y});
      },
      Vector4{to.x, to.y, 0.0f, 0.0f}, duration);
}
Tween Tween::To(TweenManager& m, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
                float duration) {
  return MakeGetSet(
      m, TweenKind::Vector3, [g = std::move(get)] { return V4(g()); },
      [s = std::move(set)](const Vector4& v) {
        s(Vector3{v.x, v.y, v.z});
      },
      V4(to), duration);
}
Tween Tween::To(TweenManager& m, std::function<Color()> get, std::function<void(Color)> set, Color to,
                float duration) {
  return MakeGetSet(
      m, TweenKind::Color,
      [g = std::move(get)] {
        const Color c = g();
        return Vector4{c.r, c.g, c.b, c.a};
      },
      [s = std::move(set)](const Vector4& v) {
        s(Color{v.x, v.y, v.z, v.w});
      },
      Vector4{to.r, to.g, to.b, to.a}, duration);
}
Tween Tween::Alpha(TweenManager& m, std::function<Color()> get, std::function<void(Color)> set, float to,
                   float duration) {
  // The getter runs on every update, not just at the start: playback reads the colour, replaces
  // its alpha and sets it again, so changes made elsewhere to red, green and blue survive. The
  // target alpha goes in x because ReadValue moves the current alpha there too.
  return MakeGetSet(
      m, TweenKind::Alpha,
      [g = std::move(get)] {
        const Color c = g();
        return Vector4{c.r, c.g, c.b, c.a};
      },
      [s = std::move(set)](const Vector4& v) {
        s(Color{v.x, v.y, v.z, v.w});
      },
      V4(to), duration);
}

Tween Tween::To(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  // Without a current World both functions are discarded uncalled and the handle is empty.
  TweenManager* m = CurrentOrLog("Tween.To");
  return m ? To(*m, std::move(get), std::move(set), to, duration) : Tween();
}
Tween Tween::To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float duration) {
  TweenManager* m = CurrentOrLog("Tween.To");
  return m ? To(*m, std::move(get), std::move(set), to, duration) : Tween();
}
Tween Tween::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration) {
  TweenManager* m = CurrentOrLog("Tween.To");
  return m ? To(*m, std::move(get), std::move(set), to, duration) : Tween();
}
Tween Tween::To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration) {
  TweenManager* m = CurrentOrLog("Tween.To");
  return m ? To(*m, std::move(get), std::move(set), to, duration) : Tween();
}
Tween Tween::Alpha(std::function<Color()> get, std::function<void(Color)> set, float to, float duration) {
  TweenManager* m = CurrentOrLog("Tween.Alpha");
  return m ? Alpha(*m, std::move(get), std::move(set), to, duration) : Tween();
}

// ---- delayed calls ----

Tween Tween::DelayedCall(TweenManager& m, float seconds, std::function<void()> fn) {
  // The wait is the tween's duration, not its delay, and `fn` runs when the whole tween finishes.
  // Loops therefore lengthen the wait: 2 seconds with 3 loops makes one call after 6. Even with 0
  // seconds it runs in an update, not inside this function.
  TweenCore* c = Make(m, TweenKind::Call, seconds);
  c->ease = Ease::Linear;
  c->extra->call = std::move(fn);
  return ToHandle(c);
}
Tween Tween::DelayedCall(float seconds, std::function<void()> fn) {
  TweenManager* m = CurrentOrLog("Tween.DelayedCall");
  return m ? DelayedCall(*m, seconds, std::move(fn)) : Tween();
}
Tween Tween::DelayedCall(SceneObject& target, float seconds, std::function<void()> fn) {
  Tween t = DelayedCall(TweenManager::Of(target.GetWorld()), seconds, std::move(fn));
  // Binding the target means that `fn` doesn't run if the object is destroyed first.
  t.SetTarget(target);
  return t;
}

// ---- by target ----

int Tween::KillAll(const SceneObject& target, bool complete) {
  // A world for which Find gives no manager counts as having nothing to kill.
  TweenManager* m = TweenManager::Find(target.GetWorld());
  return m ? m->KillTarget(Detail::HandleOf(&target), complete) : 0;
}
// Transform tweens are stored under the object, so its handle is the one to look for.
int Tween::KillAll(const Transform& target, bool complete) { return KillAll(target.GetObject(), complete); }
int Tween::KillAll(const Component& target, bool complete) {
  TweenManager* m = TweenManager::Find(target.GetWorld());
  // This is the component's own handle, as SetTarget stores it for a component.
  return m ? m->KillTarget(Detail::HandleOf(&target), complete) : 0;
}
int Tween::CountOf(const SceneObject& target) {
  TweenManager* m = TweenManager::Find(target.GetWorld());
  return m ? m->CountOf(Detail::HandleOf(&target)) : 0;
}

} // namespace Engine
