#pragma once
// Internal to engine_tween: the pooled tween record and the play logic shared by the handles and
// the manager.

#include "platform/scene/fwd.h"
#include "platform/scene/ref.h"
#include "platform/tween/fwd.h"
#include "platform/tween/tween.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine::Detail {

enum class TweenKind : std::uint8_t {
  Position,
  LocalPosition,
  PositionAxis,
  LocalPositionAxis,
  Rotation,
  LocalRotation,
  Euler,
  LocalEuler,
  LookAt,
  Scale,
  Jump,
  LocalJump,
  ShakePosition,
  ShakeRotation,
  ShakeScale,
  Path,
  Float,
  Vector2,
  Vector3,
  Color,
  Alpha,
  Call,
  Sequence,
};

enum class CoreState : std::uint8_t { Free, Live, Dead };

struct SequenceItem {
  double at = 0.0;            // place in the sequence's timeline
  double span = 0.0;          // the child's delay plus all its loops; 0 for a callback
  TweenCore* child = nullptr; // nullptr: a callback
  std::function<void()> callback;
};

// The parts only some kinds use, kept apart so the update loop touches less memory.
struct TweenExtra {
  std::array<std::function<void()>, std::size_t(TweenEvent::Count)> events;
  std::function<void(int)> waypoint;
  std::function<void()> call;   // delayed calls
  std::function<Vector4()> get; // getter/setter tweens
  std::function<void(const Vector4&)> set;
  std::vector<Engine::Vector3> points; // path: start + waypoints; shakes: offsets
  std::vector<float> lengths;          // path: arc length at every piece boundary
  std::vector<float> waypointAt;       // path: arc length at every waypoint
  std::vector<SequenceItem> items;     // sequence timeline, by start time once started
  float pathLength = 0.0f;
  int piece = -1; // path: the piece where it last was, and its ends
  Engine::Vector3 pieceFrom, pieceTo;
  Engine::Vector3 drivenPosition; // path: the pose it last wrote (its start before that)
  Engine::Quaternion drivenRotation;
};

// Laid out for the update loop: what every update reads comes first (the first two cache lines),
// what only creation, sequences or handles need comes last.
struct TweenCore {
  TweenExtra* extra = nullptr;
  Handle target{};
  double elapsed = 0.0;
  std::int64_t completedLoops = 0;
  Vector4 a{}, b{}; // start, end

  float duration = 0.0f; // per loop (the speed until started, when speed-based)
  float timeScale = 1.0f;
  float delayLeft = 0.0f;
  float amplitude = EaseDefault;
  float period = EaseDefault;
  float power = 0.0f; // jumps: height; path: look-ahead
  int count = 0;      // jumps: hops; path: resolution
  int loops = 1;      // < 0: endless
  // Turns (rotations, look-ats): the arc between a and b, measured once; turnAngle < 0 interpolates
  // linearly (ends nearly equal). turnReady false: not measured for the current a and b.
  float turnAngle = 0.0f;
  float turnSin = 0.0f;
  std::uint32_t epoch = 0; // bumped by restart and kill: a running update stops touching it
  CoreState state = CoreState::Free;
  TweenKind kind = TweenKind::Call;
  TweenTime time = TweenTime::Scaled;
  LoopMode loopMode = LoopMode::Restart;
  Ease ease = DefaultEase;
  std::uint8_t axis = 0;   // axis moves: 0..2; look-at and path look-at: LookAxes
  std::uint8_t events = 0; // bit per TweenEvent that has a callback
  bool hasTarget = false;
  bool targetIsComponent = false;
  bool started = false;
  bool playing = true;
  bool complete = false;
  bool autoKill = true;
  bool inSequence = false;
  bool rigidBody = false;
  bool pathLoan = false; // its path tables are borrowed from the manager (ReservePaths)
  bool hasWaypoint = false;
  bool turnReady = false;
  bool turnFlip = false; // b is taken negated, for the shorter arc

  bool speedBased = false;
  bool relative = false;
  bool fromSet = false;
  bool lost = false; // inside a sequence, its target is gone: skipped from then on
  int lastWaypoint = -1;
  float delay = 0.0f;
  std::uint32_t slot = 0;
  std::uint32_t generation = 1;
  TweenManager* manager = nullptr;
  TweenCore* parent = nullptr; // the sequence it belongs to
  double seqTime = -1.0;       // as a sequence child: its place last played (-1: before it)
  double seqPos = -1.0;        // as a sequence: timeline position last played (-1: before anything)
  Vector4 given{};             // the value given at creation
};

// Registry of live managers by id (0 is never used).
TweenManager* ManagerById(std::uint32_t id) noexcept;
std::uint32_t RegisterManager(TweenManager* manager);
void UnregisterManager(std::uint32_t id);

// ---- the handles' settings and queries (playback.cpp) ----
TweenCore* Resolve(TweenId id) noexcept; // nullptr once the tween has ended
void SetEase(TweenId id, Ease ease, float amplitude, float period);
void SetDelay(TweenId id, float seconds);
void SetLoops(TweenId id, int loops, LoopMode mode);
void SetTimeScale(TweenId id, float scale);
void SetSpeedBased(TweenId id, bool on);
void SetUpdate(TweenId id, TweenTime time);
void SetRelative(TweenId id, bool on);
void SetAutoKill(TweenId id, bool on);
void SetTarget(TweenId id, const SceneObject* object, const Component* component);
void SetCallback(TweenId id, TweenEvent event, std::function<void()> fn);
void Pause(TweenId id);
void Play(TweenId id);
void Restart(TweenId id);
void Kill(TweenId id, bool complete);
bool IsPlaying(TweenId id);
bool IsComplete(TweenId id);
float TimeScaleOf(TweenId id);
float DurationOf(TweenId id);
float ElapsedOf(TweenId id);
int CompletedLoopsOf(TweenId id);

// ---- making records (factories.cpp) ----
// A new record of the manager; a duration below 0 (or not a number) counts as 0 (logged).
TweenCore* MakeCore(TweenManager& m, TweenKind kind, float duration);
// The handle id of a record; none for nullptr.
TweenId IdOf(const TweenCore* c);
// The current World's manager; nullptr (logged, naming what) without a current World.
TweenManager* CurrentManagerOrLog(const char* what);

// ---- paths (paths.cpp) ----
// Measures the path from the transform's position through the waypoints.
void BuildPath(TweenCore& c, const Transform& t);
// The point at arc length s.
Vector3 PathPoint(const TweenCore& c, float s);
// The same for where the path moves the target (keeps the piece it is on between calls).
Vector3 PathPosition(TweenCore& c, float s);
// Turns t to face along direction (no turn for a direction too short to tell).
void Face(Transform& t, Vector3 direction, LookAxes axes);

// ---- play logic (playback.cpp) ----
// One update of a top-level tween by delta seconds (already scaled by the manager).
void UpdateTop(TweenCore& c, float delta);
// Ends the tween; fires OnKill unless the target was lost. Sequences end their children too.
// forgetDriven false keeps a rigid-body path's pose note of this step (it completed, not killed).
void KillCore(TweenCore& c, bool fireKill, bool forgetDriven = true);
// Back to pristine state for reuse (keeps the generation and the vectors' capacity).
void ResetCore(TweenCore& c);

} // namespace Engine::Detail
