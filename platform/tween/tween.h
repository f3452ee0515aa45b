#pragma once
// Tweens: a transform's placement or any value moved to a target over time, one update per frame of
// the World's tweens stage (game time unless told otherwise). Overview and rules: docs/tween.md.
//
//   Tween::Move(car, {4, 0, 2}, 0.5f).SetEase(Ease::Linear).OnComplete([this] { Park(); });
//   Sequence s = Sequence::Create(world);
//   s.Append(Tween::Scale(button, 0.9f, 0.5f)).AppendInterval(2.0f).AppendCallback([] { ... });
//
// A Tween or Sequence is a small value handle to a pooled tween owned by the World's TweenManager.
// It reads as none once the tween has ended (completed and auto-killed, killed, or dropped with its
// target); every call on a none handle does nothing. Tweens on a transform are tied to its object:
// when the object is destroyed (or being destroyed) the tween is dropped at its next update without
// any callback, so callbacks never run against a dead target. Callbacks run behind the engine's
// exception border. Main thread only.

#include "platform/core/math.h"
#include "platform/scene/fwd.h"
#include "platform/tween/ease.h"
#include "platform/tween/fwd.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

namespace Engine {

enum class LoopMode : std::uint8_t {
  Restart,     // every loop starts again from the start value
  YoYo,        // every second loop plays backwards
  Incremental, // every loop continues from where the last ended (by the same change)
};

// Which clock advances a tween.
enum class TweenTime : std::uint8_t {
  Scaled,    // game time: follows the World's time scale (0 freezes); the default
  Unscaled,  // real frame time, whatever the time scale
  FixedStep, // game time in fixed steps, before the physics pose sync of each step
};

enum class RotationMode : std::uint8_t {
  Shortest,  // the shorter way to the end rotation
  Beyond360, // every Euler angle runs the full way from start to end, so 0 -> 360 turns once
};

enum class LookAxes : std::uint8_t {
  None,         // (paths) keep the rotation
  VerticalOnly, // turn about the world's vertical axis only; tilt and roll stay
  All,          // forward points at the target, up as close to the world's up as possible
};

struct PathOptions {
  // Straight pieces per section between two points; they measure the arc (and so the speed).
  int resolution = 10;
  // Turn along the path while moving (None: the rotation is left alone).
  LookAxes lookAt = LookAxes::None;
  // How far ahead the look-at aims, as a fraction of the whole path.
  float lookAhead = 0.01f;
  // The target carries a physics body: the tween advances in fixed steps (TweenTime::FixedStep)
  // and reports the pose as driven (TweenManager::IsPoseDriven), so the physics pose sync moves a
  // kinematic body there with the velocity of that motion (pushing what it meets) instead of
  // teleporting it. Jumps (a restart, a restart loop, Kill(true)) are not driven motion.
  bool rigidBody = false;
};

namespace Detail {

struct TweenId {
  std::uint32_t manager = 0;
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
};

enum class TweenEvent : std::uint8_t { Update, StepComplete, Complete, Kill, Count };

// The settings every tween and sequence shares; each returns the handle for chaining.
template <class Self> class TweenControl {
public:
  // Still running (or paused), not ended.
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  bool IsPlaying() const;
  // Played to its end (only seen while auto-kill is off, or from its own completion callback).
  bool IsComplete() const;

  // amplitude / period: see EaseValue (EaseDefault keeps the ease's own).
  Self& SetEase(Ease ease, float amplitude = EaseDefault, float period = EaseDefault);
  // Seconds before it starts (once, not per loop). Only before it has started.
  Self& SetDelay(float seconds);
  // loops >= 1 plays that many times; -1 (any negative) plays without end.
  Self& SetLoops(int loops, LoopMode mode = LoopMode::Restart);
  // 1 = normal, 2 = twice as fast, 0 = frozen. Negative values are refused (logged).
  Self& SetTimeScale(float scale);
  // The duration given at creation is a speed instead (units, or degrees, per second); the
  // duration follows from the distance when the tween starts. Not inside sequences.
  Self& SetSpeedBased(bool on = true);
  Self& SetUpdate(TweenTime time);
  // The end value given at creation is an offset from the start value.
  Self& SetRelative(bool on = true);
  // On by default: the tween ends (and its handle reads as none) once complete. Off: it stays,
  // complete, until killed, and can be restarted.
  Self& SetAutoKill(bool on);
  // Ties the tween to an object or a component: killed by Tween::KillAll(target) and dropped when
  // the target is destroyed. Transform tweens are tied to their object already.
  Self& SetTarget(const SceneObject& object);
  Self& SetTarget(const Component& component);

  // Callbacks (one of each; a later call replaces it). OnUpdate runs after every update that moved
  // it, OnStepComplete after each loop, OnComplete once at the end, OnKill when it ends for any
  // reason but the loss of its target.
  Self& OnUpdate(std::function<void()> fn) { return On(TweenEvent::Update, std::move(fn)); }
  Self& OnStepComplete(std::function<void()> fn) { return On(TweenEvent::StepComplete, std::move(fn)); }
  Self& OnComplete(std::function<void()> fn) { return On(TweenEvent::Complete, std::move(fn)); }
  Self& OnKill(std::function<void()> fn) { return On(TweenEvent::Kill, std::move(fn)); }

  Self& Pause();
  // Resumes a paused tween.
  Self& Play();
  // Back to its start values and plays again from the beginning (the delay is not repeated).
  Self& Restart();
  // Ends it where it is; with complete, it first jumps to its end and runs OnComplete. OnKill runs
  // either way. Tweens inside a sequence are ended through their sequence.
  void Kill(bool complete = false);

  float TimeScale() const;
  // Seconds per loop (known once started when speed-based).
  float Duration() const;
  // Seconds played since it started (after the delay), over all loops.
  float Elapsed() const;
  int CompletedLoops() const;

  TweenId Id() const { return id_; }
  friend bool operator==(const TweenControl& a, const TweenControl& b) {
    return a.id_.manager == b.id_.manager && a.id_.slot == b.id_.slot && a.id_.generation == b.id_.generation;
  }

protected:
  TweenControl() = default;
  explicit TweenControl(TweenId id) : id_(id) {}
  Self& self() { return static_cast<Self&>(*this); }
  Self& On(TweenEvent event, std::function<void()> fn);
  TweenId id_{};
};

} // namespace Detail

class Tween : public Detail::TweenControl<Tween> {
public:
  Tween() = default;
  explicit Tween(Detail::TweenId id) : TweenControl(id) {}

  // ---- placement of a transform (its object becomes the target) ----
  // World position.
  static Tween Move(Transform& t, Vector3 to, float duration);
  static Tween MoveX(Transform& t, float to, float duration);
  static Tween MoveY(Transform& t, float to, float duration);
  static Tween MoveZ(Transform& t, float to, float duration);
  // Position relative to the parent.
  static Tween LocalMove(Transform& t, Vector3 to, float duration);
  static Tween LocalMoveX(Transform& t, float to, float duration);
  static Tween LocalMoveY(Transform& t, float to, float duration);
  static Tween LocalMoveZ(Transform& t, float to, float duration);
  // To Euler angles in degrees (world rotation / local rotation).
  static Tween Rotate(Transform& t, Vector3 eulerTo, float duration,
                      RotationMode mode = RotationMode::Shortest);
  static Tween LocalRotate(Transform& t, Vector3 eulerTo, float duration,
                           RotationMode mode = RotationMode::Shortest);
  // Turns the transform to face a world point (where it stands when the tween starts). A point at
  // its own position (or straight above, for VerticalOnly) leaves the rotation as it is.
  static Tween LookAt(Transform& t, Vector3 worldPoint, float duration, LookAxes axes = LookAxes::All);
  // Local scale.
  static Tween Scale(Transform& t, Vector3 to, float duration);
  static Tween Scale(Transform& t, float to, float duration);
  // Hops to a world (or local) end position: count hops of height power, ending exactly at end.
  static Tween Jump(Transform& t, Vector3 end, float power, int count, float duration);
  static Tween LocalJump(Transform& t, Vector3 end, float power, int count, float duration);
  // Shakes of the local position, local rotation (degrees) or local scale, ending where they began.
  // vibrato: shakes per second; randomness: 0..180 degrees of spread of each shake's direction
  // (0 = straight back and forth along strength); fadeOut: the shakes die down towards the end.
  static Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakePosition(Transform& t, float duration, float strength = 1.0f, int vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakeRotation(Transform& t, float duration, float strength = 90.0f, int vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakeScale(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakeScale(Transform& t, float duration, float strength = 1.0f, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);
  // Moves the world position along a Catmull-Rom curve through the position at the start and the
  // waypoints, in that order. With no waypoint it completes at once without moving; with one, it
  // completes at once at that waypoint. See OnWaypoint for the index callback.
  static Tween Path(Transform& t, std::span<const Vector3> waypoints, float duration,
                    PathOptions options = {});
  static Tween Path(Transform& t, std::initializer_list<Vector3> waypoints, float duration,
                    PathOptions options = {}) {
    return Path(t, std::span<const Vector3>(waypoints.begin(), waypoints.size()), duration, options);
  }

  // ---- any value, through a getter and a setter (in the current World, or the one given) ----
  static Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
  static Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float duration);
  static Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration);
  static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);
  // Fades a colour's alpha only; the other channels are read anew at every update.
  static Tween Alpha(std::function<Color()> get, std::function<void(Color)> set, float to, float duration);
  static Tween To(TweenManager& m, std::function<float()> get, std::function<void(float)> set, float to,
                  float duration);
  static Tween To(TweenManager& m, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to,
                  float duration);
  static Tween To(TweenManager& m, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
                  float duration);
  static Tween To(TweenManager& m, std::function<Color()> get, std::function<void(Color)> set, Color to,
                  float duration);
  static Tween Alpha(TweenManager& m, std::function<Color()> get, std::function<void(Color)> set, float to,
                     float duration);

  // Calls fn after seconds (game time unless SetUpdate says otherwise); a tween, so it can be
  // killed, paused and scaled. The second form is tied to target (killed with its tweens, dropped
  // with it).
  static Tween DelayedCall(float seconds, std::function<void()> fn);
  static Tween DelayedCall(SceneObject& target, float seconds, std::function<void()> fn);
  static Tween DelayedCall(TweenManager& m, float seconds, std::function<void()> fn);

  // ---- by target ----
  // Kills every running tween tied to the target (not tweens inside sequences, which belong to
  // their sequence); returns how many. A transform's target is its object.
  static int KillAll(const SceneObject& target, bool complete = false);
  static int KillAll(const Transform& target, bool complete = false);
  static int KillAll(const Component& target, bool complete = false);
  // Running tweens tied to the target.
  static int CountOf(const SceneObject& target);

  // ---- only for some kinds ----
  // Paths: called with i when the path reaches waypoints[i]; once per index and loop, in order,
  // also when one update passes several (waypoints at the start position are reached at once).
  // Not called while a yo-yo loop runs backwards.
  Tween& OnWaypoint(std::function<void(int)> fn);
  // Value tweens (moves, rotations, scales, jumps, getter/setter tweens): plays from the given value
  // to the current one instead; the target takes the given value at once. relative: from the
  // current value plus the given one.
  Tween& From(bool relative = false);
};

// A timeline of tweens, intervals and callbacks, played as one tween (loops, delay, time scale,
// pause, kill and callbacks as for any tween). Tweens put in a sequence are played by it: they no
// longer run on their own, their own delay counts as part of their place in the timeline, and an
// endless loop count there counts as one loop. Build it before its first update; a sequence that
// has started refuses new items.
class Sequence : public Detail::TweenControl<Sequence> {
public:
  Sequence() = default;
  explicit Sequence(Detail::TweenId id) : TweenControl(id) {}

  // An empty sequence of the World (or of World::Current()).
  static Sequence Create(World& world);
  static Sequence Create(TweenManager& manager);
  static Sequence Create();

  // At the current end.
  Sequence& Append(Tween tween);
  // At a time from the start (seconds); the end moves out when the item reaches past it.
  Sequence& Insert(float atTime, Tween tween);
  Sequence& AppendInterval(float seconds);
  // Runs when the timeline reaches the point (in either direction, as yo-yo loops play back).
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atTime, std::function<void()> fn);

  operator Tween() const { return Tween(id_); }
};

// Defined once, for the two handle types, with the play logic.
extern template class Detail::TweenControl<Tween>;
extern template class Detail::TweenControl<Sequence>;

} // namespace Engine
