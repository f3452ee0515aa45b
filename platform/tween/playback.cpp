// Playing tweens: reading and applying values, loops, sequences' timelines, the manager's entry
// points and the settings behind the handles.
#include "platform/tween/tween.h"

#include "platform/core/log.h"
#include "platform/scene/component.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_core.h"
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Engine::Detail {

namespace {

using V3 = Engine::Vector3;

// A whole loop more than this many per update is skipped rather than played (no hang on a tiny
// duration with a long frame).
constexpr int MaxLoopsPerUpdate = 4096;
// Times this close to a loop's end or a delay's end count as reached: frame deltas summed in
// floating point land a hair short of round numbers.
constexpr double TimeSlack = 1e-6;

// While a sequence sets a child back in time, or rewinds, no callback runs (main thread only).
bool suppressCallbacks = false;

class Suppress {
public:
  Suppress() : was_(suppressCallbacks) { suppressCallbacks = true; }
  ~Suppress() { suppressCallbacks = was_; }
  Suppress(const Suppress&) = delete;
  Suppress& operator=(const Suppress&) = delete;

private:
  bool was_;
};

Vector4 ToV4(V3 v) { return {v.x, v.y, v.z, 0.0f}; }
V3 ToV3(const Vector4& v) { return {v.x, v.y, v.z}; }
Vector4 ToV4(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion ToQ(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

bool IsTransformKind(TweenKind k) { return k <= TweenKind::Path; }

bool IsValueKind(TweenKind k) {
  switch (k) {
  case TweenKind::LookAt:
  case TweenKind::ShakePosition:
  case TweenKind::ShakeRotation:
  case TweenKind::ShakeScale:
  case TweenKind::Path:
  case TweenKind::Call:
  case TweenKind::Sequence: return false;
  default: return true;
  }
}

bool Alive(const TweenCore& c, std::uint32_t epoch) { return c.state == CoreState::Live && c.epoch == epoch; }

bool TargetAlive(const TweenCore& c) {
  if (!c.hasTarget) return true;
  void* p = Resolve(c.target);
  if (!p) return false;
  return c.targetIsComponent ? !static_cast<Component*>(p)->IsBeingDestroyed()
                             : !static_cast<SceneObject*>(p)->IsBeingDestroyed();
}

Transform* TargetTransform(const TweenCore& c) {
  void* p = Resolve(c.target);
  return p ? &static_cast<SceneObject*>(p)->GetTransform() : nullptr;
}

// Runs a stored callback. It is moved out while it runs, so a callback that replaces itself (or
// ends its tween) never destroys the function that is executing.
template <class Fn, class... Args> void RunStored(Fn& slot, Args... args) {
  if (suppressCallbacks || !slot) return;
  Fn fn;
  fn.swap(slot);
  Guard([&] { fn(args...); });
  if (!slot) slot.swap(fn);
}

void Fire(TweenCore& c, TweenEvent e) {
  if (!(c.events & (1u << unsigned(e)))) return;
  RunStored(c.extra->events[std::size_t(e)]);
}

// ---- values ----

bool ReadValue(TweenCore& c, Vector4& out) {
  if (IsTransformKind(c.kind)) {
    Transform* t = TargetTransform(c);
    if (!t) return false;
    switch (c.kind) {
    case TweenKind::Position:
    case TweenKind::Jump: out = ToV4(t->Position()); return true;
    case TweenKind::LocalPosition:
    case TweenKind::LocalJump: out = ToV4(t->LocalPosition()); return true;
    case TweenKind::PositionAxis: out = {t->Position()[c.axis], 0.0f, 0.0f, 0.0f}; return true;
    case TweenKind::LocalPositionAxis: out = {t->LocalPosition()[c.axis], 0.0f, 0.0f, 0.0f}; return true;
    case TweenKind::Rotation: out = ToV4(t->Rotation()); return true;
    case TweenKind::LocalRotation: out = ToV4(t->LocalRotation()); return true;
    case TweenKind::Euler: out = ToV4(t->EulerAngles()); return true;
    case TweenKind::LocalEuler: out = ToV4(t->LocalEulerAngles()); return true;
    case TweenKind::Scale: out = ToV4(t->LocalScale()); return true;
    default: return false;
    }
  }
  if (!c.extra->get) return false;
  Vector4 v{};
  if (!Guard([&] { v = c.extra->get(); })) return false;
  out = c.kind == TweenKind::Alpha ? Vector4{v.w, 0.0f, 0.0f, 0.0f} : v;
  return true;
}

// The end value from the current one and the value given at creation.
Vector4 EndFrom(const TweenCore& c, const Vector4& current) {
  if (c.kind == TweenKind::Rotation || c.kind == TweenKind::LocalRotation) {
    const Quaternion by = Quaternion::Euler(ToV3(c.given));
    return ToV4(c.relative ? ToQ(current) * by : by);
  }
  return c.relative ? current + c.given : c.given;
}

V3 JumpEnd(const TweenCore& c, std::int64_t inc) {
  if (inc == 0) return ToV3(c.b);
  return ToV3(c.a) + (ToV3(c.b) - ToV3(c.a)) * float(inc + 1);
}

// ---- turns ----

// Measures the arc from a to b once per start, so each update of a turn costs two sines instead of
// an arc cosine and three sines. The arithmetic is Quaternion::SlerpUnclamped's, step for step, so
// the result is the same to the bit.
void MeasureTurn(TweenCore& c) {
  float cosom = Quaternion::Dot(ToQ(c.a), ToQ(c.b));
  c.turnFlip = cosom < 0.0f; // shorter arc
  if (c.turnFlip) cosom = -cosom;
  if (cosom < 0.9995f) {
    c.turnAngle = std::acos(cosom);
    c.turnSin = std::sin(c.turnAngle);
  } else { // nearly equal: linear is exact enough and avoids dividing by ~0
    c.turnAngle = -1.0f;
    c.turnSin = 0.0f;
  }
  c.turnReady = true;
}

Quaternion TurnAt(TweenCore& c, float f) {
  if (!c.turnReady) MeasureTurn(c);
  const Quaternion a = ToQ(c.a);
  Quaternion b = ToQ(c.b);
  if (c.turnFlip) b = {-b.x, -b.y, -b.z, -b.w};
  float s0, s1;
  if (c.turnAngle >= 0.0f) {
    s0 = std::sin((1.0f - f) * c.turnAngle) / c.turnSin;
    s1 = std::sin(f * c.turnAngle) / c.turnSin;
  } else {
    s0 = 1.0f - f;
    s1 = f;
  }
  return Quaternion{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}
      .Normalized();
}

// Quaternion::Euler without the sine and cosine of the axes that do not turn (sin 0 = 0 and
// cos 0 = 1 exactly): most Euler tweens turn about one axis, mostly the vertical one.
Quaternion EulerTurn(V3 degrees) {
  const float hx = Math::Deg2Rad(degrees.x) * 0.5f, hy = Math::Deg2Rad(degrees.y) * 0.5f,
              hz = Math::Deg2Rad(degrees.z) * 0.5f;
  // About the vertical alone the products below give {+0, sin, +0, cos} to the bit (neither sin
  // nor cos of a finite non-zero float is 0), so they are skipped.
  if (hx == 0.0f && hz == 0.0f && hy != 0.0f && std::isfinite(hy))
    return {0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  const Quaternion qx{hx == 0.0f ? hx : std::sin(hx), 0.0f, 0.0f, hx == 0.0f ? 1.0f : std::cos(hx)};
  const Quaternion qy{0.0f, hy == 0.0f ? hy : std::sin(hy), 0.0f, hy == 0.0f ? 1.0f : std::cos(hy)};
  const Quaternion qz{0.0f, 0.0f, hz == 0.0f ? hz : std::sin(hz), hz == 0.0f ? 1.0f : std::cos(hz)};
  return qy * qx * qz;
}

// ---- applying a progress ----

void Drop(TweenCore& c) { KillCore(c, false); }

// Sets the target to eased progress f of loop inc (incremental loops). False when the tween ended.
[[gnu::always_inline]] inline bool ApplyInline(TweenCore& c, float f, std::int64_t inc, bool backward) {
  if (c.kind == TweenKind::Call) return true;
  if (IsTransformKind(c.kind)) {
    Transform* t = TargetTransform(c);
    if (!t) {
      Drop(c);
      return false;
    }
    // The value at f, for the kinds that move from a to b; exact end points: no rounding on the way
    // out. Only the kinds that use it pay for it.
    const auto value = [&c, f, inc] {
      return inc == 0 && f == 0.0f ? c.a : inc == 0 && f == 1.0f ? c.b : c.a + (c.b - c.a) * (float(inc) + f);
    };
    switch (c.kind) {
    case TweenKind::Position: t->SetPosition(ToV3(value())); break;
    case TweenKind::LocalPosition: t->SetLocalPosition(ToV3(value())); break;
    case TweenKind::PositionAxis: {
      V3 p = t->Position();
      p[c.axis] = value().x;
      t->SetPosition(p);
      break;
    }
    case TweenKind::LocalPositionAxis: {
      V3 p = t->LocalPosition();
      p[c.axis] = value().x;
      t->SetLocalPosition(p);
      break;
    }
    case TweenKind::Rotation:
    case TweenKind::LocalRotation:
    case TweenKind::LookAt: {
      const Quaternion q = f == 0.0f ? ToQ(c.a) : f == 1.0f ? ToQ(c.b) : TurnAt(c, f);
      if (c.kind == TweenKind::LocalRotation)
        t->SetLocalRotation(q);
      else
        t->SetRotation(q);
      break;
    }
    case TweenKind::Euler: t->SetRotation(EulerTurn(ToV3(value()))); break;
    case TweenKind::LocalEuler: t->SetLocalRotation(EulerTurn(ToV3(value()))); break;
    case TweenKind::Scale: t->SetLocalScale(ToV3(value())); break;
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
      const V3 end = JumpEnd(c, inc);
      const V3 start = inc == 0 ? ToV3(c.a) : JumpEnd(c, inc - 1);
      V3 p = f == 1.0f ? end : V3::LerpUnclamped(start, end, f);
      if (f > 0.0f && f < 1.0f && c.count > 0) {
        const float phase = f * float(c.count);
        const float u = phase - std::floor(phase);
        p.y += c.power * 4.0f * u * (1.0f - u);
      }
      if (c.kind == TweenKind::Jump)
        t->SetPosition(p);
      else
        t->SetLocalPosition(p);
      break;
    }
    case TweenKind::ShakePosition:
    case TweenKind::ShakeRotation:
    case TweenKind::ShakeScale: {
      const auto& pts = c.extra->points;
      V3 off{};
      const int m = int(pts.size()) - 1;
      if (f > 0.0f && f < 1.0f && m > 0) {
        const float x = f * float(m);
        const int i = std::min(int(x), m - 1);
        off = V3::LerpUnclamped(pts[std::size_t(i)], pts[std::size_t(i + 1)], x - float(i));
      }
      if (c.kind == TweenKind::ShakePosition)
        t->SetLocalPosition(ToV3(c.a) + off);
      else if (c.kind == TweenKind::ShakeScale)
        t->SetLocalScale(ToV3(c.a) + off);
      else
        t->SetLocalRotation(off == V3::Zero() ? ToQ(c.a) : ToQ(c.a) * Quaternion::Euler(off));
      break;
    }
    case TweenKind::Path: {
      TweenExtra& x = *c.extra;
      const int n = int(x.points.size()) - 1;
      if (n <= 0) break;
      const float s = f * x.pathLength;
      V3 p = PathPosition(c, s);
      if (inc != 0) p += (x.points[std::size_t(n)] - x.points[0]) * float(inc);
      const bool turns = c.axis != std::uint8_t(LookAxes::None);
      // This step's motion begins where the path itself last put the transform, whatever moved it
      // since (the path overrides that). The physics takes any difference as a jump.
      if (c.rigidBody && c.duration > 0.0f)
        c.manager->Driven().Note(c.target, x.drivenPosition, turns ? x.drivenRotation : t->Rotation());
      t->SetPosition(p);
      if (turns && x.pathLength > 0.0f) {
        const float ahead = std::max(1e-4f, c.power) * x.pathLength;
        const float s1 = std::min(s + ahead, x.pathLength);
        const float s0 = std::max(0.0f, s1 - ahead);
        Face(*t, PathPoint(c, s1) - PathPoint(c, s0), LookAxes(c.axis));
      }
      x.drivenPosition = p;
      // Read back only where the next step's note needs it: reading the world rotation right after
      // moving the transform recomputes its whole world matrix.
      if (c.rigidBody && turns) x.drivenRotation = t->Rotation();
      if (!backward) {
        const std::uint32_t epoch = c.epoch;
        while (c.lastWaypoint + 1 < n && x.waypointAt[std::size_t(c.lastWaypoint + 1)] <= s) {
          ++c.lastWaypoint;
          if (c.hasWaypoint) RunStored(x.waypoint, c.lastWaypoint);
          if (!Alive(c, epoch)) return false;
        }
      }
      break;
    }
    default: break;
    }
    return true;
  }
  // Getter/setter tweens.
  const Vector4 v = inc == 0 && f == 0.0f   ? c.a
                    : inc == 0 && f == 1.0f ? c.b
                                            : c.a + (c.b - c.a) * (float(inc) + f);
  TweenExtra& x = *c.extra;
  bool ok;
  if (c.kind == TweenKind::Alpha) {
    ok = Guard([&] {
      Vector4 col = x.get();
      col.w = v.x;
      x.set(col);
    });
  } else {
    ok = Guard([&] { x.set(v); });
  }
  if (!ok) { // a throwing getter or setter would throw again every frame
    Drop(c);
    return false;
  }
  return true;
}

bool Apply(TweenCore& c, float f, std::int64_t inc, bool backward) {
  return ApplyInline(c, f, inc, backward);
}

void SeqMoveTo(TweenCore& s, double pos);
void SeqRewind(TweenCore& s);

// The eased progress; the default ease and Linear without a call (most tweens use one of them).
// The same arithmetic as EaseValue's.
float Eased(const TweenCore& c, float frac) {
  if (c.ease == Ease::Linear || c.ease == Ease::OutQuad) {
    if (!(frac > 0.0f)) return 0.0f; // also NaN
    if (frac >= 1.0f) return 1.0f;
    if (c.ease == Ease::Linear) return frac;
    return 1.0f - (1.0f - frac) * (1.0f - frac);
  }
  return EaseValue(c.ease, frac, c.amplitude, c.period);
}

// Renders loop k at time t of the loop (end: the loop's end, whatever the duration). Hot: the
// update's own step within a loop, where the value is applied inline.
template <bool Hot = false>
[[gnu::always_inline]] inline bool Render(TweenCore& c, std::int64_t k, double t, bool end) {
  const bool back = c.loopMode == LoopMode::YoYo && (k & 1) != 0;
  const double d = c.duration;
  if (c.kind == TweenKind::Sequence) {
    double pos;
    if (c.ease == Ease::Linear) {
      pos = end ? (back ? 0.0 : d) : (back ? d - t : t);
    } else {
      const float frac = end ? 1.0f : d > 0.0 ? float(t / d) : 0.0f;
      pos = d * double(EaseValue(c.ease, back ? 1.0f - frac : frac, c.amplitude, c.period));
    }
    const std::uint32_t epoch = c.epoch;
    SeqMoveTo(c, std::clamp(pos, 0.0, std::max(d, 0.0)));
    return Alive(c, epoch);
  }
  float frac = end ? 1.0f : d > 0.0 ? float(std::clamp(t / d, 0.0, 1.0)) : 0.0f;
  if (back) frac = 1.0f - frac;
  const float f = c.kind == TweenKind::Call ? frac : Eased(c, frac);
  const std::int64_t inc = c.loopMode == LoopMode::Incremental ? k : 0;
  if constexpr (Hot)
    return ApplyInline(c, f, inc, back);
  else
    return Apply(c, f, inc, back);
}

void Rewind(TweenCore& c) {
  {
    Suppress quiet;
    if (c.kind == TweenKind::Sequence)
      SeqRewind(c);
    else
      Render(c, 0, 0.0, false);
  }
  c.elapsed = 0.0;
  c.completedLoops = 0;
  c.complete = false;
  c.lastWaypoint = -1;
}

void BeginLoop(TweenCore& c, std::int64_t k) {
  if (c.kind == TweenKind::Sequence && c.loopMode != LoopMode::YoYo) {
    Suppress quiet;
    SeqRewind(c);
  }
  if (c.kind == TweenKind::Path && !(c.loopMode == LoopMode::YoYo && (k & 1) != 0)) c.lastWaypoint = -1;
  if (c.kind == TweenKind::Path && c.rigidBody && c.loopMode == LoopMode::Restart) {
    // Back to the start is a jump, not motion: the rest of this step's motion begins there.
    c.manager->Driven().Forget(c.target);
    c.extra->drivenPosition = c.extra->points[0];
  }
}

bool Finish(TweenCore& c, bool top, std::uint32_t epoch) {
  c.complete = true;
  if (c.kind == TweenKind::Call) RunStored(c.extra->call);
  if (!Alive(c, epoch)) return false;
  Fire(c, TweenEvent::Complete);
  if (!Alive(c, epoch)) return false;
  if (top && c.autoKill) {
    // Its last step was still driven motion: the physics sync of this step moves the body there.
    KillCore(c, true, false);
    return false;
  }
  return true;
}

// PlayForward for every step but one within the current loop.
bool PlayAcross(TweenCore& c, double to, bool top) {
  const std::uint32_t epoch = c.epoch;
  const double d = c.duration;
  if (!(d > 0.0)) {
    const std::int64_t k = c.loops < 0 ? c.completedLoops : std::max(c.loops, 1) - 1;
    if (!Render(c, k, 0.0, true)) return false;
    Fire(c, TweenEvent::Update);
    if (!Alive(c, epoch)) return false;
    c.completedLoops = k + 1;
    Fire(c, TweenEvent::StepComplete);
    if (!Alive(c, epoch)) return false;
    if (c.loops < 0) return true;
    return Finish(c, top, epoch);
  }
  const double total = c.loops < 0 ? std::numeric_limits<double>::infinity() : d * double(c.loops);
  if (to + TimeSlack >= total) to = total;
  int crossed = 0;
  while (true) {
    const std::int64_t k = c.completedLoops;
    const double loopEnd = d * double(k + 1);
    if (to + TimeSlack < loopEnd) {
      c.elapsed = to;
      if (!Render(c, k, to - d * double(k), false)) return false;
      break;
    }
    c.elapsed = loopEnd;
    if (!Render(c, k, d, true)) return false;
    c.completedLoops = k + 1;
    if (c.loops >= 0 && c.completedLoops >= c.loops) {
      Fire(c, TweenEvent::Update);
      if (!Alive(c, epoch)) return false;
      Fire(c, TweenEvent::StepComplete);
      if (!Alive(c, epoch)) return false;
      return Finish(c, top, epoch);
    }
    Fire(c, TweenEvent::StepComplete);
    if (!Alive(c, epoch)) return false;
    if (++crossed >= MaxLoopsPerUpdate) {
      std::int64_t skipTo = std::int64_t(std::floor(to / d));
      if (c.loops >= 0) skipTo = std::min<std::int64_t>(skipTo, c.loops - 1);
      if (skipTo > c.completedLoops) c.completedLoops = skipTo;
      crossed = 0;
    }
    BeginLoop(c, c.completedLoops);
    if (!Alive(c, epoch)) return false;
  }
  Fire(c, TweenEvent::Update);
  return Alive(c, epoch);
}

// Plays forward to elapsed time `to`, firing callbacks. False once the tween ended or a callback
// restarted it; the caller must then leave it alone. Most steps stay within the current loop: those
// are played here, inline at the two callers, with the value applied inline too.
[[gnu::always_inline]] inline bool PlayForward(TweenCore& c, double to, bool top) {
  const double d = c.duration;
  if (d > 0.0) {
    const std::int64_t k = c.completedLoops;
    const double loopEnd = d * double(k + 1);
    if (to + TimeSlack < loopEnd && (c.loops < 0 || to + TimeSlack < d * double(c.loops))) {
      const std::uint32_t epoch = c.epoch;
      c.elapsed = to;
      if (!Render<true>(c, k, to - d * double(k), false)) return false;
      Fire(c, TweenEvent::Update);
      return Alive(c, epoch);
    }
  }
  return PlayAcross(c, to, top);
}

bool Startup(TweenCore& c);

// Sets a sequence child back to an earlier time, without callbacks.
void SetBack(TweenCore& c, double lt) {
  Suppress quiet;
  const double d = c.duration;
  const int loops = std::max(c.loops, 1);
  if (!(d > 0.0)) {
    Render(c, loops - 1, 0.0, true);
    c.completedLoops = loops;
    c.complete = true;
    return;
  }
  const double total = d * double(loops);
  lt = std::min(lt, total);
  const std::int64_t k = std::min<std::int64_t>(std::int64_t(std::floor(lt / d)), loops - 1);
  if (c.kind == TweenKind::Sequence && k != c.completedLoops && c.loopMode != LoopMode::YoYo) SeqRewind(c);
  c.completedLoops = k;
  c.elapsed = lt;
  c.complete = false;
  c.lastWaypoint = -1;
  Render(c, k, lt - d * double(k), false);
}

void ChildGoto(TweenCore& c, double t) {
  const double previous = c.seqTime;
  c.seqTime = t;
  if (c.state != CoreState::Live || c.lost) return;
  if (!TargetAlive(c)) {
    c.lost = true;
    return;
  }
  const double lt = t - double(c.delay);
  if (t < 0.0 || lt < 0.0) {
    if (c.started && previous >= 0.0) Rewind(c);
    return;
  }
  if (!c.started && !Startup(c)) {
    c.lost = true;
    return;
  }
  if (lt >= c.elapsed) {
    if (!c.complete) PlayForward(c, lt, false);
  } else {
    SetBack(c, lt);
  }
}

void SeqRewind(TweenCore& s) {
  auto& items = s.extra->items;
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->child && it->child->seqTime >= 0.0) ChildGoto(*it->child, -1.0);
  s.seqPos = -1.0;
}

// One pass over the timeline from prev to pos, with no item boundary strictly between them.
void SeqPass(TweenCore& s, double prev, double pos, std::uint32_t epoch) {
  auto& items = s.extra->items;
  const bool forward = pos > prev;
  const std::size_t n = items.size();
  for (std::size_t i = 0; i < n; ++i) {
    SequenceItem& it = items[forward ? i : n - 1 - i];
    if (!it.child) {
      // Reached a hair early rather than a frame late (float times summed up by frame deltas).
      const double at = forward ? it.at - TimeSlack : it.at + TimeSlack;
      const bool hit = forward ? (prev < at && at <= pos) : (pos <= at && at < prev);
      if (hit) RunStored(it.callback);
    } else {
      TweenCore& child = *it.child;
      const double t = pos < it.at - TimeSlack ? -1.0 : std::clamp(pos - it.at, 0.0, it.span);
      if (t != child.seqTime) ChildGoto(child, t);
    }
    if (!Alive(s, epoch)) return;
  }
}

// Moves the timeline to pos. A long step is cut at every start, end and callback it passes, so
// whatever happens in it happens in time order, as it would have with small steps.
void SeqMoveTo(TweenCore& s, double pos) {
  double prev = s.seqPos;
  if (pos == prev) return;
  const std::uint32_t epoch = s.epoch;
  const bool forward = pos > prev;
  while (prev != pos) {
    double next = pos;
    for (const SequenceItem& it : s.extra->items) {
      const double start = it.at;
      const double end = it.at + it.span;
      if (forward) {
        if (start > prev && start < next) next = start;
        if (end > prev && end < next) next = end;
      } else {
        if (start < prev && start > next) next = start;
        if (end < prev && end > next) next = end;
      }
    }
    s.seqPos = next;
    SeqPass(s, prev, next, epoch);
    if (!Alive(s, epoch)) return;
    prev = next;
  }
}

float SpeedDistance(TweenCore& c) {
  switch (c.kind) {
  case TweenKind::Rotation:
  case TweenKind::LocalRotation:
  case TweenKind::LookAt: return Quaternion::Angle(ToQ(c.a), ToQ(c.b));
  case TweenKind::Path: return c.extra->pathLength;
  case TweenKind::Float:
  case TweenKind::Alpha:
  case TweenKind::PositionAxis:
  case TweenKind::LocalPositionAxis: return std::fabs(c.b.x - c.a.x);
  case TweenKind::Color: return (c.b - c.a).Magnitude();
  default: return (ToV3(c.b) - ToV3(c.a)).Magnitude();
  }
}

// First update after the delay: read the start values. False when the target is gone.
bool Startup(TweenCore& c) {
  c.started = true;
  Transform* t = nullptr;
  if (IsTransformKind(c.kind) && !(t = TargetTransform(c))) return false;
  switch (c.kind) {
  case TweenKind::LookAt: {
    c.turnReady = false;
    c.a = ToV4(t->Rotation());
    V3 dir = ToV3(c.given) - t->Position();
    c.b = c.a;
    if (c.axis == std::uint8_t(LookAxes::VerticalOnly)) {
      dir.y = 0.0f;
      if (dir.SqrMagnitude() >= 1e-12f) {
        const V3 e = t->EulerAngles();
        c.b = ToV4(Quaternion::Euler(e.x, Math::Rad2Deg(std::atan2(dir.x, dir.z)), e.z));
      }
    } else if (dir.SqrMagnitude() >= 1e-12f) {
      c.b = ToV4(Quaternion::LookRotation(dir, V3::Up()));
    }
    break;
  }
  case TweenKind::ShakePosition: c.a = ToV4(t->LocalPosition()); break;
  case TweenKind::ShakeRotation: c.a = ToV4(t->LocalRotation()); break;
  case TweenKind::ShakeScale: c.a = ToV4(t->LocalScale()); break;
  case TweenKind::Path:
    BuildPath(c, *t);
    c.extra->drivenPosition = t->Position();
    c.extra->drivenRotation = t->Rotation();
    break;
  case TweenKind::Call: break;
  case TweenKind::Sequence: {
    // By start time, keeping the order of equal times; insertion sort, as it needs no buffer.
    auto& items = c.extra->items;
    for (std::size_t i = 1; i < items.size(); ++i)
      for (std::size_t j = i; j > 0 && items[j].at < items[j - 1].at; --j) std::swap(items[j], items[j - 1]);
  }
    c.seqPos = -1.0;
    break;
  default:
    if (!c.fromSet) {
      Vector4 current;
      if (!ReadValue(c, current)) return false;
      c.a = current;
      c.b = EndFrom(c, current);
      c.turnReady = false;
    }
    break;
  }
  if (c.speedBased && c.kind != TweenKind::Call && c.kind != TweenKind::Sequence &&
      c.kind != TweenKind::ShakePosition && c.kind != TweenKind::ShakeRotation &&
      c.kind != TweenKind::ShakeScale) {
    const float speed = c.duration;
    if (speed > 0.0f) {
      c.duration = SpeedDistance(c) / speed;
    } else {
      Log::Warning("Tween: a speed-based tween needs a speed above 0; it completes at once");
      c.duration = 0.0f;
    }
  }
  if (c.kind == TweenKind::Path && c.extra->points.size() <= 2) c.duration = 0.0f;
  return true;
}

} // namespace

// ---- entry points used by the manager ----

void UpdateTop(TweenCore& c, float delta) {
  if (!c.playing) return;
  if (!TargetAlive(c)) {
    Drop(c);
    return;
  }
  if (c.complete) { // auto-kill was off, and may have been switched on since
    if (c.autoKill) KillCore(c, true);
    return;
  }
  delta *= c.timeScale;
  if (!(delta > 0.0f)) return;
  double dt = delta;
  if (c.delayLeft > 0.0f) {
    const double left = double(c.delayLeft) - dt;
    if (left > TimeSlack) {
      c.delayLeft = float(left);
      return;
    }
    c.delayLeft = 0.0f;
    dt = std::max(0.0, -left);
  }
  if (!c.started && !Startup(c)) {
    Drop(c);
    return;
  }
  PlayForward(c, c.elapsed + dt, true);
}

void KillCore(TweenCore& c, bool fireKill, bool forgetDriven) {
  if (c.state != CoreState::Live) return;
  c.state = CoreState::Dead;
  ++c.epoch;
  if (++c.generation == 0) c.generation = 1;
  if (c.rigidBody && forgetDriven) c.manager->Driven().Forget(c.target);
  if (c.kind == TweenKind::Sequence)
    for (SequenceItem& it : c.extra->items)
      if (it.child) KillCore(*it.child, fireKill, forgetDriven);
  if (fireKill) Fire(c, TweenEvent::Kill);
  c.manager->ScheduleRecycle(c);
}

void ResetCore(TweenCore& c) {
  TweenManager* manager = c.manager;
  TweenExtra* extra = c.extra;
  const std::uint32_t slot = c.slot;
  const std::uint32_t generation = c.generation;
  const std::uint32_t epoch = c.epoch;
  c = TweenCore{};
  c.manager = manager;
  c.extra = extra;
  c.slot = slot;
  c.generation = generation;
  c.epoch = epoch;
  for (auto& e : extra->events) e = nullptr;
  extra->waypoint = nullptr;
  extra->call = nullptr;
  extra->get = nullptr;
  extra->set = nullptr;
  extra->points.clear();
  extra->lengths.clear();
  extra->waypointAt.clear();
  extra->items.clear();
  extra->pathLength = 0.0f;
}

TweenCore* Resolve(TweenId id) noexcept {
  TweenManager* m = ManagerById(id.manager);
  if (!m) return nullptr;
  TweenCore* c = m->CoreAt(id.slot);
  if (!c || c->generation != id.generation || c->state != CoreState::Live) return nullptr;
  return c;
}

// ---- settings ----

namespace {

TweenCore* Top(TweenId id, const char* what) {
  TweenCore* c = Resolve(id);
  if (c && c->inSequence) {
    Log::Warning(std::string("Tween.") + what + ": a tween inside a sequence is controlled by its sequence");
    return nullptr;
  }
  return c;
}

} // namespace

void SetEase(TweenId id, Ease ease, float amplitude, float period) {
  if (TweenCore* c = Resolve(id)) {
    c->ease = ease < Ease::Count ? ease : DefaultEase;
    c->amplitude = amplitude;
    c->period = period;
  }
}

void SetDelay(TweenId id, float seconds) {
  TweenCore* c = Resolve(id);
  if (!c || c->started) return;
  if (!(seconds >= 0.0f)) {
    Log::Warning("Tween.SetDelay: a delay below 0 counts as 0");
    seconds = 0.0f;
  }
  c->delay = seconds;
  c->delayLeft = c->inSequence ? 0.0f : seconds;
}

void SetLoops(TweenId id, int loops, LoopMode mode) {
  if (TweenCore* c = Resolve(id)) {
    c->loops = loops < 0 ? -1 : std::max(loops, 1);
    c->loopMode = mode;
  }
}

void SetTimeScale(TweenId id, float scale) {
  TweenCore* c = Resolve(id);
  if (!c) return;
  if (!(scale >= 0.0f)) {
    Log::Error("Tween.SetTimeScale: the scale must not be negative; kept " + std::to_string(c->timeScale));
    return;
  }
  c->timeScale = scale;
}

void SetSpeedBased(TweenId id, bool on) {
  TweenCore* c = Resolve(id);
  if (!c || c->started) return;
  if (on && c->inSequence) {
    Log::Warning("Tween.SetSpeedBased: not inside a sequence; the value stays a duration");
    return;
  }
  c->speedBased = on;
}

void SetUpdate(TweenId id, TweenTime time) {
  if (TweenCore* c = Top(id, "SetUpdate")) c->time = time;
}

void SetRelative(TweenId id, bool on) {
  TweenCore* c = Resolve(id);
  if (!c || c->started || c->fromSet) return;
  c->relative = on;
}

void SetAutoKill(TweenId id, bool on) {
  if (TweenCore* c = Resolve(id)) c->autoKill = on;
}

void SetTarget(TweenId id, const SceneObject* object, const Component* component) {
  TweenCore* c = Resolve(id);
  if (!c) return;
  if (IsTransformKind(c->kind)) {
    Log::Warning("Tween.SetTarget: a transform tween's target is its object");
    return;
  }
  c->hasTarget = true;
  c->targetIsComponent = component != nullptr;
  c->target = component ? HandleOf(component) : HandleOf(object);
}

void SetCallback(TweenId id, TweenEvent event, std::function<void()> fn) {
  TweenCore* c = Resolve(id);
  if (!c || event >= TweenEvent::Count) return;
  const auto bit = std::uint8_t(1u << unsigned(event));
  if (fn)
    c->events |= bit;
  else
    c->events &= std::uint8_t(~bit);
  c->extra->events[std::size_t(event)] = std::move(fn);
}

void Pause(TweenId id) {
  if (TweenCore* c = Top(id, "Pause")) c->playing = false;
}

void Play(TweenId id) {
  if (TweenCore* c = Top(id, "Play")) c->playing = true;
}

void Restart(TweenId id) {
  TweenCore* c = Top(id, "Restart");
  if (!c) return;
  c->playing = true;
  if (!c->started) return;
  ++c->epoch;
  c->delayLeft = 0.0f;
  if (!TargetAlive(*c)) {
    Drop(*c);
    return;
  }
  Rewind(*c);
  // Put back at its start at once: a jump, not driven motion.
  if (c->rigidBody) c->manager->Driven().Forget(c->target);
}

void Kill(TweenId id, bool complete) {
  TweenCore* c = Top(id, "Kill");
  if (!c) return;
  if (complete && !c->complete) {
    if (!TargetAlive(*c) || (!c->started && !Startup(*c))) {
      Drop(*c);
      return;
    }
    const std::uint32_t epoch = ++c->epoch;
    c->delayLeft = 0.0f;
    const std::int64_t last = c->loops < 0 ? c->completedLoops : std::max(c->loops, 1) - 1;
    if (last != c->completedLoops) {
      BeginLoop(*c, last);
      c->completedLoops = last;
    }
    if (!Render(*c, last, c->duration, true)) return;
    c->completedLoops = last + 1;
    c->elapsed = double(c->duration) * double(last + 1);
    Fire(*c, TweenEvent::Update);
    if (!Alive(*c, epoch)) return;
    Fire(*c, TweenEvent::StepComplete);
    if (!Alive(*c, epoch)) return;
    c->complete = true;
    if (c->kind == TweenKind::Call) RunStored(c->extra->call);
    if (!Alive(*c, epoch)) return;
    Fire(*c, TweenEvent::Complete);
    if (!Alive(*c, epoch)) return;
  }
  KillCore(*c, true);
}

bool IsPlaying(TweenId id) {
  const TweenCore* c = Resolve(id);
  return c && c->playing && !c->complete;
}
bool IsComplete(TweenId id) {
  const TweenCore* c = Resolve(id);
  return c && c->complete;
}
float TimeScaleOf(TweenId id) {
  const TweenCore* c = Resolve(id);
  return c ? c->timeScale : 0.0f;
}
float DurationOf(TweenId id) {
  const TweenCore* c = Resolve(id);
  return c ? c->duration : 0.0f;
}
float ElapsedOf(TweenId id) {
  const TweenCore* c = Resolve(id);
  return c ? float(c->elapsed) : 0.0f;
}
int CompletedLoopsOf(TweenId id) {
  const TweenCore* c = Resolve(id);
  return c ? int(std::min<std::int64_t>(c->completedLoops, std::numeric_limits<int>::max())) : 0;
}

} // namespace Engine::Detail

// ---- the handles ----

namespace Engine {

using Detail::TweenCore;
using Detail::TweenKind;

// ---- per kind ----

Tween& Tween::OnWaypoint(std::function<void(int)> fn) {
  TweenCore* c = Detail::Resolve(id_);
  if (!c) return *this;
  if (c->kind != TweenKind::Path) {
    Log::Warning("Tween.OnWaypoint: only paths have waypoints");
    return *this;
  }
  c->hasWaypoint = bool(fn);
  c->extra->waypoint = std::move(fn);
  return *this;
}

Tween& Tween::From(bool relative) {
  TweenCore* c = Detail::Resolve(id_);
  if (!c) return *this;
  if (c->started || c->fromSet || !Detail::IsValueKind(c->kind)) {
    Log::Warning("Tween.From: only for value tweens, before they start");
    return *this;
  }
  if (!Detail::TargetAlive(*c)) return *this;
  Vector4 current;
  if (!Detail::ReadValue(*c, current)) {
    Detail::KillCore(*c, false);
    return *this;
  }
  c->relative = relative;
  c->a = Detail::EndFrom(*c, current);
  c->b = current;
  c->turnReady = false;
  c->fromSet = true;
  Detail::Apply(*c, 0.0f, 0, false);
  return *this;
}

namespace Detail {

template <class Self> bool TweenControl<Self>::IsActive() const { return Resolve(id_) != nullptr; }
template <class Self> bool TweenControl<Self>::IsPlaying() const { return Detail::IsPlaying(id_); }
template <class Self> bool TweenControl<Self>::IsComplete() const { return Detail::IsComplete(id_); }
template <class Self> Self& TweenControl<Self>::SetEase(Ease ease, float amplitude, float period) {
  Detail::SetEase(id_, ease, amplitude, period);
  return self();
}
template <class Self> Self& TweenControl<Self>::SetDelay(float seconds) {
  Detail::SetDelay(id_, seconds);
  return self();
}
template <class Self> Self& TweenControl<Self>::SetLoops(int loops, LoopMode mode) {
  Detail::SetLoops(id_, loops, mode);
  return self();
}
template <class Self> Self& TweenControl<Self>::SetTimeScale(float scale) {
  Detail::SetTimeScale(id_, scale);
  return self();
}
template <class Self> Self& TweenControl<Self>::SetSpeedBased(bool on) {
  Detail::SetSpeedBased(id_, on);
  return self();
}
template <class Self> Self& TweenControl<Self>::SetUpdate(TweenTime time) {
  Detail::SetUpdate(id_, time);
  return self();
}
template <class Self> Self& TweenControl<Self>::SetRelative(bool on) {
  Detail::SetRelative(id_, on);
  return self();
}
template <class Self> Self& TweenControl<Self>::SetAutoKill(bool on) {
  Detail::SetAutoKill(id_, on);
  return self();
}
template <class Self> Self& TweenControl<Self>::SetTarget(const SceneObject& object) {
  Detail::SetTarget(id_, &object, nullptr);
  return self();
}
template <class Self> Self& TweenControl<Self>::SetTarget(const Component& component) {
  Detail::SetTarget(id_, nullptr, &component);
  return self();
}
template <class Self> Self& TweenControl<Self>::Pause() {
  Detail::Pause(id_);
  return self();
}
template <class Self> Self& TweenControl<Self>::Play() {
  Detail::Play(id_);
  return self();
}
template <class Self> Self& TweenControl<Self>::Restart() {
  Detail::Restart(id_);
  return self();
}
template <class Self> void TweenControl<Self>::Kill(bool complete) { Detail::Kill(id_, complete); }
template <class Self> float TweenControl<Self>::TimeScale() const { return TimeScaleOf(id_); }
template <class Self> float TweenControl<Self>::Duration() const { return DurationOf(id_); }
template <class Self> float TweenControl<Self>::Elapsed() const { return ElapsedOf(id_); }
template <class Self> int TweenControl<Self>::CompletedLoops() const { return CompletedLoopsOf(id_); }
template <class Self> Self& TweenControl<Self>::On(TweenEvent event, std::function<void()> fn) {
  Detail::SetCallback(id_, event, std::move(fn));
  return self();
}

template class TweenControl<Tween>;
template class TweenControl<Sequence>;

} // namespace Detail
} // namespace Engine
