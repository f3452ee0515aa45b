#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the World's frame loop.
//
//   Engine::Routine Blink() {
//     while (true) { co_await Engine::WaitSeconds(0.5f); Toggle(); }
//   }
//   StartRoutine(Blink());
//
// A routine runs synchronously inside StartRoutine up to its first wait. It can wait for frames,
// scaled seconds, real seconds, the next fixed step, the end of the frame, a condition, an
// AsyncOperation (`co_await op`), another routine (`co_await Child()`, which it then owns) or a
// started routine (`co_await handle`). It stops (its frame and locals are destroyed) when it
// returns, throws (logged at exception level), is stopped, or when its object is deactivated or
// destroyed or its component destroyed. Disabling the component does not stop it.
// See docs/engine.md for where in the frame each kind of wait resumes.
// Write routines as member functions (or coroutines taking their inputs by value): a coroutine
// lambda's captures live in the lambda object, which must then outlive the routine.

#include "platform/routines/async_operation.h"
#include "platform/routines/fwd.h"

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Engine {

namespace Detail {
struct RoutineAwaitable {}; // tag: only the engine's waits may be awaited inside a Routine
template <class T> struct IsAsyncPtr : std::false_type {};
template <class T>
struct IsAsyncPtr<std::shared_ptr<T>> : std::bool_constant<std::derived_from<T, AsyncOperation>> {};
} // namespace Detail

namespace Detail {
template <class A>
concept Awaitable = std::derived_from<std::remove_cvref_t<A>, RoutineAwaitable> ||
    std::is_same_v<std::remove_cvref_t<A>, Routine> ||
    std::is_same_v<std::remove_cvref_t<A>, RoutineHandle> || IsAsyncPtr<std::remove_cvref_t<A>>::value;
} // namespace Detail

// Identifies a started routine; none (0) when StartRoutine refused to start it.
struct RoutineHandle {
  std::uint64_t id = 0;
  constexpr bool IsNone() const { return id == 0; }
  explicit constexpr operator bool() const { return id != 0; }
  friend constexpr bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
};

enum class WaitKind : std::uint8_t {
  None,        // ready to run (just started)
  Frames,      // until frame `frame` (routine stage)
  Seconds,     // until scaled time `until` (routine stage)
  RealSeconds, // until unscaled time `until` (routine stage)
  FixedStep,   // the next fixed step (after contacts)
  EndOfFrame,  // the end-of-frame stage
  Until,       // predicate true (routine stage)
  Async,       // operation done (routine stage)
  Child,       // a nested routine finished (resumes as soon as it finishes)
  Started,     // another started routine finished (routine stage)
};

class Routine {
public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct WaitState {
    WaitKind kind = WaitKind::None;
    std::uint64_t frame = 0;
    double until = 0.0;
    std::uint64_t pass = 0;   // the resume pass in which it suspended; never resumed in that same pass
    std::uint64_t target = 0; // RoutineHandle id for Started
    std::function<bool()> predicate;
    std::shared_ptr<const AsyncOperation> operation;
  };

  struct promise_type {
    Detail::RoutineScheduler* scheduler = nullptr; // set by the scheduler that starts it
    Detail::RoutineState* state = nullptr;         // that scheduler's record of it
    WaitState wait;
    std::exception_ptr error;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    template <class A>
    requires std::derived_from<std::remove_cvref_t<A>, Detail::RoutineAwaitable> A &&
        await_transform(A&& awaitable)
    noexcept { return std::forward<A>(awaitable); }
    // Only the engine's waits can suspend a Routine (anything else would never be resumed).
    template <class A>
    requires(!Detail::Awaitable<A>) void await_transform(A&&) = delete;
    struct ChildAwait;
    ChildAwait await_transform(Routine&& child) noexcept;
    struct StartedAwait;
    StartedAwait await_transform(RoutineHandle started) noexcept;
    struct AsyncAwait;
    template <class Op>
    requires std::derived_from<Op, AsyncOperation> AsyncAwait await_transform(std::shared_ptr<Op> op)
    noexcept;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  // A routine never started is discarded without running.
  ~Routine() { Reset(); }

  bool Valid() const { return bool(handle_); }
  // Hands the coroutine over (to the scheduler).
  Handle Release() noexcept { return std::exchange(handle_, {}); }

private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() noexcept {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_{};
};

namespace Detail {

// What runs started routines (the World): it keeps their records and decides when each resumes.
// The waits reach it through the routine's promise, so this module never names its owner.
class RoutineScheduler {
public:
  // The routine suspends on a wait of that kind (frames or seconds in amount).
  virtual void SuspendOn(Routine::promise_type& promise, WaitKind kind, double amount) = 0;
  // Starts child as the parent's awaited routine; false when it finished at once.
  virtual bool StartChild(Routine::promise_type& parent, Routine&& child) = 0;
  // Whether the started routine target still runs.
  virtual bool IsRunning(RoutineHandle target) const = 0;

protected:
  ~RoutineScheduler() = default;
};

// A routine not started by a scheduler only notes its wait.
inline void SuspendOn(Routine::promise_type& promise, WaitKind kind, double amount) {
  promise.wait.kind = kind;
  if (promise.scheduler) promise.scheduler->SuspendOn(promise, kind, amount);
}
inline bool StartChild(Routine::promise_type& parent, Routine&& child) { // false: finished at once
  return parent.scheduler && parent.scheduler->StartChild(parent, std::move(child));
}
inline bool IsRoutineRunning(const Routine::promise_type& promise, RoutineHandle target) {
  return promise.scheduler && promise.scheduler->IsRunning(target);
}

} // namespace Detail

// Resumes in the routine stage `frames` frames later (0 or less: no wait).
struct WaitFrames : Detail::RoutineAwaitable {
  int frames;
  explicit WaitFrames(int n = 1) : frames(n) {}
  bool await_ready() const noexcept { return frames <= 0; }
  void await_suspend(Routine::Handle h) const { Detail::SuspendOn(h.promise(), WaitKind::Frames, frames); }
  void await_resume() const noexcept {}
};

// Resumes in the routine stage of the first later frame at which `seconds` of scaled time have
// passed; with time scale 0 it does not advance.
struct WaitSeconds : Detail::RoutineAwaitable {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { Detail::SuspendOn(h.promise(), WaitKind::Seconds, seconds); }
  void await_resume() const noexcept {}
};

// As WaitSeconds, in unscaled time (unaffected by the time scale).
struct WaitRealSeconds : Detail::RoutineAwaitable {
  float seconds;
  explicit WaitRealSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    Detail::SuspendOn(h.promise(), WaitKind::RealSeconds, seconds);
  }
  void await_resume() const noexcept {}
};

// Resumes in the next fixed step, after the contact callbacks and before OnFixedStep.
struct WaitFixedStep : Detail::RoutineAwaitable {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { Detail::SuspendOn(h.promise(), WaitKind::FixedStep, 0); }
  void await_resume() const noexcept {}
};

// Resumes in the end-of-frame stage (this frame's, unless already in it).
struct WaitEndOfFrame : Detail::RoutineAwaitable {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { Detail::SuspendOn(h.promise(), WaitKind::EndOfFrame, 0); }
  void await_resume() const noexcept {}
};

// Checks the predicate in the routine stage of each later frame and resumes once it is true.
// A throwing predicate ends the routine (logged).
struct WaitUntil : Detail::RoutineAwaitable {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> pred) : predicate(std::move(pred)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    h.promise().wait.predicate = std::move(predicate);
    Detail::SuspendOn(h.promise(), WaitKind::Until, 0);
  }
  void await_resume() const noexcept {}
};

// Waits for an AsyncOperation; `co_await op` does the same for any shared_ptr to an operation.
// A null operation does not wait.
struct WaitFor : Detail::RoutineAwaitable {
  std::shared_ptr<const AsyncOperation> operation;
  explicit WaitFor(std::shared_ptr<const AsyncOperation> op) : operation(std::move(op)) {}
  bool await_ready() const noexcept { return !operation || operation->IsDone(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait.operation = std::move(operation);
    Detail::SuspendOn(h.promise(), WaitKind::Async, 0);
  }
  void await_resume() const noexcept {}
};

struct Routine::promise_type::ChildAwait {
  Routine child;
  bool await_ready() const noexcept { return !child.Valid(); }
  bool await_suspend(Routine::Handle h) { return Detail::StartChild(h.promise(), std::move(child)); }
  void await_resume() const noexcept {}
};

struct Routine::promise_type::StartedAwait {
  RoutineHandle target;
  bool await_ready() const noexcept { return target.IsNone(); }
  bool await_suspend(Routine::Handle h) {
    if (!Detail::IsRoutineRunning(h.promise(), target)) return false;
    h.promise().wait.target = target.id;
    Detail::SuspendOn(h.promise(), WaitKind::Started, 0);
    return true;
  }
  void await_resume() const noexcept {}
};

struct Routine::promise_type::AsyncAwait {
  WaitFor inner;
  bool await_ready() const noexcept { return inner.await_ready(); }
  void await_suspend(Routine::Handle h) { inner.await_suspend(h); }
  void await_resume() const noexcept {}
};

inline Routine::promise_type::ChildAwait Routine::promise_type::await_transform(Routine&& child) noexcept {
  return ChildAwait{std::move(child)};
}
inline Routine::promise_type::StartedAwait
Routine::promise_type::await_transform(RoutineHandle started) noexcept {
  return StartedAwait{started};
}
template <class Op>
requires std::derived_from<Op, AsyncOperation> Routine::promise_type::AsyncAwait
Routine::promise_type::await_transform(std::shared_ptr<Op> op)
noexcept { return AsyncAwait{WaitFor(std::shared_ptr<const AsyncOperation>(std::move(op)))}; }

} // namespace Engine
