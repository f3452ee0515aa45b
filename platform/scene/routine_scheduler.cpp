// The World as the routines' scheduler, and its scheduled calls.
#include "platform/core/log.h"
#include "platform/routines/routine.h"
#include "platform/scene/guard.h"
#include "platform/scene/world_core.h"

#include <algorithm>

namespace Engine::Detail {

namespace {
// Slack in seconds added to the current time before it is compared with a due time, so a sum of
// frame times that rounding leaves just short still counts. A wait until 2.0 ends with the clock
// at 1.9999995.
constexpr double TimeTolerance = 1e-6;
} // namespace

// Records a wait in two places: the state's kind feeds the counters kept by SetWait, the promise's
// WaitState holds the details that RunRoutinePass tests.
void WorldCore::SuspendOn(Routine::promise_type& promise, WaitKind kind, double amount) {
  RoutineState* s = promise.state;
  Routine::WaitState& w = promise.wait;
  w.kind = kind;
  if (!s) return;
  SetWait(*s, kind);
  // RunRoutinePass skips a wait stamped with its own pass number, so a routine that suspends again
  // during pass 7 is not resumed before pass 8.
  w.pass = pass;
  w.frame = clock.FrameCount();
  switch (kind) {
  // The amount is truncated to whole frames: 2 asked for in frame 10 gives 12. The timed waits
  // below leave w.frame at the current frame, which makes them last into a later one.
  case WaitKind::Frames: w.frame = clock.FrameCount() + std::uint64_t(amount); break;
  case WaitKind::Seconds: w.until = clock.TimeAsDouble() + amount; break;
  case WaitKind::RealSeconds: w.until = clock.UnscaledTimeAsDouble() + amount; break;
  default: break;
  }
}

// Returns true when the parent has to stay suspended. The child gets the parent's owner, so
// KillRoutinesOf on that component finds both.
bool WorldCore::StartChild(Routine::promise_type& parentPromise, Routine&& child) {
  RoutineState* parent = parentPromise.state;
  if (!parent) return false;
  RoutineState* c = StartState(*parent->owner, child.Release());
  if (!c || c->finished) return false; // ran to its end at once: the parent goes on without waiting
  // Linked only after the child's first step. A child that ends within that step has no parent for
  // Finish to resume, and the parent simply carries on from the false return.
  c->parent = parent;
  parent->child = c;
  SuspendOn(parentPromise, WaitKind::Child, 0);
  return true;
}

bool WorldCore::IsRunning(RoutineHandle target) const {
  const RoutineState* s = FindRoutine(target.id);
  return s && !s->finished;
}

void WorldCore::SetWait(RoutineState& s, WaitKind kind) {
  // Drops the old wait first, so replacing one kind by another keeps both counters exact.
  // RunRoutinePass relies on them to skip whole passes.
  ClearWait(s);
  s.kind = kind;
  if (kind == WaitKind::FixedStep) ++waitingFixed;
  if (kind == WaitKind::EndOfFrame) ++waitingEndOfFrame;
}

void WorldCore::ClearWait(RoutineState& s) {
  if (s.kind == WaitKind::FixedStep) --waitingFixed;
  if (s.kind == WaitKind::EndOfFrame) --waitingEndOfFrame;
  s.kind = WaitKind::None;
}

// The frame is released from the Routine only after every check has passed. The first step runs
// inside this call, so the returned handle may belong to a routine that has already finished.
RoutineHandle WorldCore::StartRoutine(Component& owner, Routine routine) {
  if (!routine.Valid()) return {};
  if (owner.IsBeingDestroyed()) {
    Log::Error("StartRoutine: the component on \"" + owner.Name() + "\" is being destroyed");
    return {};
  }
  if (!owner.GetObject().ActiveInHierarchy()) {
    Log::Error("StartRoutine: object \"" + owner.Name() + "\" is inactive; the routine is not started");
    return {};
  }
  RoutineState* s = StartState(owner, routine.Release());
  return s ? RoutineHandle{s->id} : RoutineHandle{};
}

RoutineState* WorldCore::StartState(Component& owner, Routine::Handle frame) {
  if (!frame) return nullptr;
  auto state = std::make_unique<RoutineState>();
  RoutineState* s = state.get();
  // Ids rise in the order states are appended, which keeps the list sorted for FindRoutine.
  s->id = nextRoutineId++;
  s->owner = &owner;
  s->frame = frame;
  frame.promise().scheduler = this;
  frame.promise().state = s;
  // Stored before the first step runs, because that step may start further routines and grow the
  // list. The pointer s stays good, as the list moves only the unique_ptrs.
  routines.push_back(std::move(state));
  Resume(s);
  return s;
}

// Runs one step, up to the next suspension or the end. The running flag makes a Kill from inside
// the step set stop instead of destroying the frame being executed; the last line then carries
// that Kill out.
void WorldCore::Resume(RoutineState* s) {
  s->running = true;
  s->frame.resume();
  s->running = false;
  Routine::promise_type& p = s->frame.promise();
  if (p.error) {
    // Taken out of the promise first, since Finish destroys the frame and the promise with it.
    std::exception_ptr error = std::exchange(p.error, nullptr);
    Guard([&] { std::rethrow_exception(error); }); // logged; ends this routine only
    Finish(s);
    return;
  }
  if (s->frame.done()) {
    Finish(s);
    return;
  }
  if (s->stop) Kill(s);
}

void WorldCore::Finish(RoutineState* s) {
  if (s->finished) return;
  ClearWait(*s);
  // Set before the frame is destroyed, so a Kill of this routine from the destructor of one of its
  // locals returns at once.
  s->finished = true;
  routinesDirty = true;
  if (s->frame) s->frame.destroy();
  s->frame = {};
  RoutineState* parent = s->parent;
  s->parent = nullptr;
  if (parent && parent->child == s) {
    parent->child = nullptr;
    // The awaiting routine goes on at once, in the same stage.
    if (!parent->finished && !parent->stop && !parent->running && !parent->owner->IsBeingDestroyed())
      Resume(parent);
  }
}

// Stops a routine and the chain of children it waits for. Unlike Finish it never resumes the
// parent itself.
void WorldCore::Kill(RoutineState* s) {
  if (s->finished) return;
  if (s->running) {
    s->stop = true; // destroyed once its current step returns
    return;
  }
  if (RoutineState* child = s->child) {
    s->child = nullptr;
    // Unlinked on both sides first, so the child's own Kill does not reach back into this routine.
    child->parent = nullptr;
    Kill(child);
  }
  if (RoutineState* parent = s->parent) {
    // A stopped child lets its parent go on at the next routine stage.
    if (parent->child == s) parent->child = nullptr;
    // The parent keeps its Child wait but has no child any more, a pair the Frame pass treats as
    // ready.
    s->parent = nullptr;
  }
  ClearWait(*s);
  s->finished = true;
  routinesDirty = true;
  if (s->frame) s->frame.destroy();
  s->frame = {};
}

void WorldCore::KillRoutinesOf(const Component& owner) {
  const size_t n = routines.size();
  // Walks by index up to the old size, because destroying a frame runs destructors that may append
  // routines.
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = routines[i].get();
    if (s->owner == &owner && !s->finished) Kill(s);
  }
}

RoutineState* WorldCore::FindRoutine(std::uint64_t id) const {
  if (id == 0) return nullptr;
  // Ids grow with the list, so a binary search finds it.
  auto it =
      std::lower_bound(routines.begin(), routines.end(), id,
                       [](const std::unique_ptr<RoutineState>& s, std::uint64_t v) { return s->id < v; });
  // lower_bound gives the first id not below the one sought: with 3, 5 and 9 listed, a search for
  // 6 lands on 9 and must yield null.
  return it != routines.end() && (*it)->id == id ? it->get() : nullptr;
}

void WorldCore::RunRoutinePass(RoutinePass which) {
  ++pass;
  if (which == RoutinePass::Fixed && waitingFixed == 0) return;
  if (which == RoutinePass::EndOfFrame && waitingEndOfFrame == 0) return;
  const size_t n = routines.size(); // routines started during the pass wait for the next one
  const std::uint64_t frame = clock.FrameCount();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = routines[i].get();
    // A routine with a live child is left alone here; Finish resumes it when the child ends.
    if (s->finished || s->running || s->child) continue;
    if (which == RoutinePass::Fixed && s->kind != WaitKind::FixedStep) continue;
    if (which == RoutinePass::EndOfFrame && s->kind != WaitKind::EndOfFrame) continue;
    if (which == RoutinePass::Frame && (s->kind == WaitKind::FixedStep || s->kind == WaitKind::EndOfFrame))
      continue;
    Routine::WaitState& w = s->frame.promise().wait;
    if (w.pass >= pass) continue;
    bool ready = false;
    switch (which) {
    case RoutinePass::Fixed:
    case RoutinePass::EndOfFrame: ready = true; break;
    case RoutinePass::Frame:
      switch (w.kind) {
      case WaitKind::None:
      case WaitKind::Child: ready = true; break; // a stopped child
      case WaitKind::Frames: ready = frame >= w.frame; break;
      case WaitKind::Seconds:
        // The frame test makes even a wait of 0 seconds last until a later frame.
        ready = frame > w.frame && clock.TimeAsDouble() + TimeTolerance >= w.until;
        break;
      case WaitKind::RealSeconds:
        ready = frame > w.frame && clock.UnscaledTimeAsDouble() + TimeTolerance >= w.until;
        break;
      case WaitKind::Until:
        if (frame > w.frame) {
          // Guard keeps the exception to itself, so this flag, cleared only after the predicate
          // returns, is what reveals a throw. The routine is then killed rather than tested again
          // each frame.
          bool threw = true;
          Guard([&] {
            ready = !w.predicate || w.predicate();
            threw = false;
          });
          if (threw) {
            Kill(s);
            continue;
          }
        }
        break;
      case WaitKind::Async: ready = frame > w.frame && (!w.operation || w.operation->IsDone()); break;
      case WaitKind::Started: {
        // Looked up by id on each pass, so a target no longer in the list counts as finished.
        const RoutineState* t = FindRoutine(w.target);
        ready = !t || t->finished;
        break;
      }
      default: break;
      }
      break;
    }
    if (!ready || s->owner->IsBeingDestroyed()) continue;
    // The old wait is wiped before Resume, since the next step writes its new wait into the same
    // WaitState.
    ClearWait(*s);
    w.kind = WaitKind::None;
    if (w.predicate) w.predicate = nullptr;
    w.operation.reset();
    Resume(s);
  }
}

// ---- scheduled calls ----

void WorldCore::ScheduleCall(Component& owner, std::string key, float delay, float interval,
                             std::function<void()> fn) {
  if (!fn) return;
  if (owner.IsBeingDestroyed()) {
    Log::Error("ScheduleCall: the component on \"" + owner.Name() + "\" is being destroyed");
    return;
  }
  // Written as a negated test so that NaN becomes 0 along with negative delays.
  if (!(delay > 0.0f)) delay = 0.0f;
  calls.push_back({&owner, std::move(key), clock.TimeAsDouble() + double(delay), interval, clock.FrameCount(),
                   std::move(fn), false});
}

void WorldCore::CancelCalls(const Component& owner, const std::string_view* key) {
  for (auto& c : calls)
    if (!c.cancelled && c.owner == &owner && (!key || c.key == *key)) {
      // Only marked, not erased: this may run from inside a scheduled call, while
      // RunScheduledCalls is walking the list by index.
      c.cancelled = true;
      callsDirty = true;
    }
}

bool WorldCore::IsScheduled(const Component& owner, const std::string_view* key) const {
  for (const auto& c : calls)
    if (!c.cancelled && c.owner == &owner && (!key || c.key == *key)) return true;
  return false;
}

void WorldCore::RunScheduledCalls() {
  const size_t n = calls.size(); // calls scheduled by calls wait for a later frame anyway
  const std::uint64_t frame = clock.FrameCount();
  const double now = clock.TimeAsDouble();
  for (size_t i = 0; i < n; ++i) {
    ScheduledCall& c = calls[i];
    if (c.cancelled || frame <= c.frame || now + TimeTolerance < c.due || c.owner->IsBeingDestroyed())
      continue;
    // An interval of 0 repeats every frame; a negative one means a single call.
    const bool repeat = c.interval >= 0.0f;
    // Moved to a local because the call may schedule others and reallocate the list, which would
    // destroy the function while it runs and leave c dangling.
    std::function<void()> fn = std::move(c.fn);
    if (repeat) {
      // At most once per frame; a long frame catches up over the following frames.
      c.due += double(c.interval);
      // With due 1.0, interval 0.5 and the clock at 2.2, the call runs now and in the next two
      // frames (due 1.5, then 2.0) before it has caught up at 2.5.
      c.frame = frame;
    } else {
      // Retired before it runs, so IsScheduled no longer counts it and the callback can schedule
      // itself anew under the same key.
      c.cancelled = true;
      callsDirty = true;
    }
    Guard([&] { fn(); });
    ScheduledCall& after = calls[i]; // the list may have grown during the call
    // Put back only if the call did not cancel itself while running.
    if (repeat && !after.cancelled) after.fn = std::move(fn);
  }
}

} // namespace Engine::Detail
