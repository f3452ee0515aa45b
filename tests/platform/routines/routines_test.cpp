// Routines: when each wait resumes (scaled and real time, time scale 0, fixed steps, end of frame,
// conditions, operations, nested routines) and when routines stop.
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Engine::Testing {
namespace {

// Counts live routine frames: its destructor runs when the frame is destroyed.
struct Sentinel {
  // Not owned: the counter has to outlive the routine frames that hold a Sentinel.
  int* alive;
  explicit Sentinel(int* a) : alive(a) { ++*alive; }
  ~Sentinel() { --*alive; }
};

struct Runner : Component {
  std::vector<std::string> log;
  int alive = 0;
  std::uint64_t FrameNow() const { return GetWorld().GetClock().FrameCount(); }
};

class Routines : public ::testing::Test {
protected:
  // The references below are initialised from h and from each other, so the order of these members
  // matters. One step advances 0.1 seconds.
  HeadlessWorld h{HeadlessOptions{.frameDelta = 0.1f}};
  World& world = h.GetWorld();
  SceneObject& object = world.CreateObject("o");
  Runner& runner = object.AddComponent<Runner>();

  // Frames stepped until the flag turns true (-1 when it did not within the cap).
  int FramesUntil(const bool& flag, int cap = 100) {
    for (int i = 1; i <= cap; ++i) {
      h.Step();
      if (flag) return i;
    }
    return -1;
  }
};

TEST_F(Routines, RunsSynchronouslyUpToTheFirstWait) {
  bool before = false, after = false;
  // A lambda coroutine reaches its captures through the lambda object, not through its own frame.
  // The lambda therefore needs a name and has to live as long as the routine may resume; a
  // temporary would leave the captures dangling.
  auto body = [&]() -> Routine {
    before = true;
    co_await WaitFrames(1);
    after = true;
  };
  RoutineHandle handle = runner.StartRoutine(body());
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
  EXPECT_TRUE(runner.IsRoutineRunning(handle));
  h.Step();
  EXPECT_TRUE(after);
  EXPECT_FALSE(runner.IsRoutineRunning(handle));
}

TEST_F(Routines, TimedWaitsResumeInTheFirstFrameTheirTimeHasPassed) {
  struct Case {
    const char* name;
    float timeScale;
    bool real;
    float seconds;
    int expectedFrames; // -1: never within the cap
  };
  // At 0.1 seconds a frame, 0.5 seconds take 5 frames. Half speed adds 0.05 a frame and so takes
  // 10. At scale 0 scaled time stands still, while real time still needs 5.
  const Case cases[] = {
      {"scaled", 1.0f, false, 0.5f, 5},
      {"scaled, half speed", 0.5f, false, 0.5f, 10},
      {"scaled, frozen", 0.0f, false, 0.5f, -1},
      {"real, frozen", 0.0f, true, 0.5f, 5},
      {"zero waits for the next frame", 1.0f, false, 0.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.GetClock().SetTimeScale(c.timeScale);
    bool done = false;
    // The case values are parameters, which are copied into the routine's frame, while done is
    // captured by reference.
    auto body = [&done](bool real, float s) -> Routine {
      if (real) {
        co_await WaitRealSeconds(s);
      } else {
        co_await WaitSeconds(s);
      }
      done = true;
    };
    RoutineHandle handle = runner.StartRoutine(body(c.real, c.seconds));
    EXPECT_EQ(FramesUntil(done, 30), c.expectedFrames);
    // The frozen case is still waiting here. It has to stop before done and body go out of scope
    // at the end of this pass.
    runner.StopRoutine(handle);
  }
}

TEST_F(Routines, WaitsStartedDuringAFrameNeverResumeInThatSameFrame) {
  struct Starter : Component {
    std::vector<std::string> resumed;
    Routine Zero() {
      co_await WaitSeconds(0.0f);
      resumed.push_back("seconds " + std::to_string(GetWorld().GetClock().FrameCount()));
    }
    Routine Already() {
      co_await WaitUntil([] { return true; });
      resumed.push_back("until " + std::to_string(GetWorld().GetClock().FrameCount()));
    }
    Routine End() {
      co_await WaitEndOfFrame();
      resumed.push_back("end " + std::to_string(GetWorld().GetClock().FrameCount()));
    }
    void OnFrame() override {
      // Starts the three routines once, from inside frame 1.
      if (GetWorld().GetClock().FrameCount() != 1) return;
      StartRoutine(Zero());
      StartRoutine(Already());
      StartRoutine(End());
    }
  };
  Starter& s = object.AddComponent<Starter>();
  h.Step(3);
  // The end of frame 1 is still ahead when the routines start, so that wait resumes in frame 1.
  // The other two wait for frame 2, although their conditions already hold.
  EXPECT_EQ(s.resumed, (std::vector<std::string>{"end 1", "seconds 2", "until 2"}));
}

TEST_F(Routines, WaitFramesCountsFramesFromTheOneItWaitedIn) {
  std::vector<std::uint64_t> frames;
  auto body = [&]() -> Routine {
    co_await WaitFrames(2);
    frames.push_back(runner.FrameNow());
    co_await WaitFrames(0); // no wait
    frames.push_back(runner.FrameNow());
    co_await WaitFrames(1);
    frames.push_back(runner.FrameNow());
  };
  runner.StartRoutine(body());
  h.Step(4);
  // The routine starts at frame count 0, so waiting 2 frames resumes in frame 2. Waiting 0 goes
  // straight on in frame 2, and waiting 1 more gives 3.
  EXPECT_EQ(frames, (std::vector<std::uint64_t>{2, 2, 3}));
}

TEST_F(Routines, FixedStepWaitsNeedAFixedStep) {
  int steps = 0;
  auto body = [&]() -> Routine {
    while (true) {
      co_await WaitFixedStep();
      ++steps;
      EXPECT_TRUE(runner.GetWorld().GetClock().InFixedStep());
    }
  };
  runner.StartRoutine(body());
  h.Step(); // 0.1 s = 5 fixed steps
  EXPECT_EQ(steps, 5);
  // Scaled time no longer advances, so no fixed step falls due and the count stays at 5.
  world.GetClock().SetTimeScale(0.0f);
  h.Step(3);
  EXPECT_EQ(steps, 5);
}

TEST_F(Routines, StoppingOneWaiterLeavesTheOthersOfTheSameWaitRunning) {
  int fixed = 0, ends = 0;
  auto onFixed = [&]() -> Routine {
    co_await WaitFixedStep();
    ++fixed;
  };
  auto atEnd = [&]() -> Routine {
    co_await WaitEndOfFrame();
    ++ends;
  };
  // The first of two waiters is stopped, so removing it must not disturb the one behind it.
  RoutineHandle a = runner.StartRoutine(onFixed());
  runner.StartRoutine(onFixed());
  RoutineHandle c = runner.StartRoutine(atEnd());
  runner.StartRoutine(atEnd());
  runner.StopRoutine(a);
  runner.StopRoutine(a); // twice changes nothing
  runner.StopRoutine(c);
  h.Step();
  EXPECT_EQ(fixed, 1);
  EXPECT_EQ(ends, 1);
  // New waiters must still be accepted after some were removed; each count rises by exactly one.
  runner.StartRoutine(onFixed());
  runner.StartRoutine(atEnd());
  h.Step();
  EXPECT_EQ(fixed, 2);
  EXPECT_EQ(ends, 2);
}

TEST_F(Routines, WaitUntilChecksEachFrameAndAThrowingConditionEndsTheRoutine) {
  int value = 0;
  bool done = false;
  auto waits = [&]() -> Routine {
    co_await WaitUntil([&] { return value >= 3; });
    done = true;
  };
  runner.StartRoutine(waits());
  // The steps see the values 0, 1 and 2. The value becomes 3 only after the third step, so the
  // fourth one resumes the routine.
  for (int i = 0; i < 3; ++i) {
    h.Step();
    EXPECT_FALSE(done);
    ++value;
  }
  h.Step();
  EXPECT_TRUE(done);

  bool reached = false;
  auto throws = [&]() -> Routine {
    co_await WaitUntil([]() -> bool { throw std::runtime_error("bad condition"); });
    reached = true;
  };
  RoutineHandle handle = runner.StartRoutine(throws());
  h.Step(2);
  EXPECT_FALSE(reached);
  // The exception is logged and ends the routine; it does not come out of h.Step().
  EXPECT_FALSE(runner.IsRoutineRunning(handle));
  EXPECT_TRUE(h.Log().Contains(LogLevel::Exception, "bad condition"));
}

// An operation that finishes when the test sets the flag.
struct ManualOperation : AsyncOperation {
  bool done = false;
  bool IsDone() const override { return done; }
};

TEST_F(Routines, AwaitsAnOperationAndAStartedRoutine) {
  auto op = std::make_shared<ManualOperation>();
  bool afterOp = false, afterOther = false;
  auto waitsOp = [&]() -> Routine {
    co_await op;
    afterOp = true;
  };
  auto other = [&]() -> Routine { co_await WaitFrames(3); };
  runner.StartRoutine(waitsOp());
  RoutineHandle started = runner.StartRoutine(other());
  // The handle is a parameter, so the routine's frame keeps its own copy.
  auto waitsOther = [&](RoutineHandle target) -> Routine {
    co_await target;
    afterOther = true;
  };
  runner.StartRoutine(waitsOther(started));
  h.Step(2);
  EXPECT_FALSE(afterOp);
  op->done = true;
  // In this third step the operation is done and the other routine's 3 frames are over. Its waiter
  // goes on in the same step, not one frame later.
  h.Step();
  EXPECT_TRUE(afterOp);
  EXPECT_TRUE(afterOther);
}

TEST_F(Routines, NestedRoutineResumesItsParentWhenItEndsAndStopsWithIt) {
  std::vector<std::string>& log = runner.log;
  auto child = [&](int frames) -> Routine {
    Sentinel s(&runner.alive);
    log.push_back("child start");
    co_await WaitFrames(frames);
    log.push_back("child end");
  };
  auto parent = [&]() -> Routine {
    Sentinel s(&runner.alive);
    // Awaiting a Routine directly runs it as a child of this one, unlike awaiting the handle of a
    // routine started separately.
    co_await child(2);
    log.push_back("parent after child");
    co_await child(0); // finishes at once: no wait
    log.push_back("parent after instant child");
    co_await child(5);
    log.push_back("never");
  };
  RoutineHandle handle = runner.StartRoutine(parent());
  // Both frames exist already: the parent ran into its child, and the child is at its first wait.
  EXPECT_EQ(runner.alive, 2);
  h.Step(2);
  // All entries after the first come from the second step: the child ends, the parent goes on, the
  // instant child passes without a wait and the third child starts.
  EXPECT_EQ(log, (std::vector<std::string>{"child start", "child end", "parent after child", "child start",
                                           "child end", "parent after instant child", "child start"}));
  runner.StopRoutine(handle);
  EXPECT_EQ(runner.alive, 0) << "stopping the parent destroys the child's frame too";
  h.Step(10);
  // The last entry is from the third child, which was stopped before its 5 frames were over.
  EXPECT_EQ(log.back(), "child start");
}

TEST_F(Routines, ExceptionEndsOnlyThatRoutine) {
  int ticks = 0;
  auto ticking = [&]() -> Routine {
    while (true) {
      co_await WaitFrames(1);
      ++ticks;
    }
  };
  auto failing = [&]() -> Routine {
    Sentinel s(&runner.alive);
    co_await WaitFrames(1);
    throw std::runtime_error("routine broke");
  };
  runner.StartRoutine(ticking());
  RoutineHandle bad = runner.StartRoutine(failing());
  h.Step(3);
  // The ticking routine misses no frame, although the other one throws in the first.
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(runner.IsRoutineRunning(bad));
  // The failed routine's frame is destroyed, not just left unresumed.
  EXPECT_EQ(runner.alive, 0);
  EXPECT_EQ(h.Log().Count(LogLevel::Exception), 1u);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Exception, "routine broke"));
}

TEST_F(Routines, StopWhenTheObjectIsDeactivatedOrDestroyedButNotWhenDisabled) {
  int ticks = 0;
  auto ticking = [&]() -> Routine {
    Sentinel s(&runner.alive);
    while (true) {
      co_await WaitFrames(1);
      ++ticks;
    }
  };
  runner.StartRoutine(ticking());
  runner.SetEnabled(false);
  h.Step(2);
  EXPECT_EQ(ticks, 2) << "a disabled component's routines go on";

  object.SetActive(false);
  // Checked without a step in between: deactivation destroys the frames at once.
  EXPECT_EQ(runner.alive, 0);
  object.SetActive(true);
  h.Step(2);
  EXPECT_EQ(ticks, 2) << "reactivation does not bring a routine back";

  runner.StartRoutine(ticking());
  EXPECT_EQ(runner.alive, 1);
  // Unlike deactivation this takes effect later, but the routine must not resume in the meantime.
  world.Destroy(runner);
  h.Step();
  EXPECT_EQ(ticks, 2) << "marked for destruction: not resumed";
}

TEST_F(Routines, StartOnAnInactiveObjectIsRefused) {
  object.SetActive(false);
  bool ran = false;
  auto body = [&]() -> Routine {
    ran = true;
    co_return;
  };
  RoutineHandle handle = runner.StartRoutine(body());
  EXPECT_TRUE(handle.IsNone());
  // Calling body() only creates the routine. Its code runs when StartRoutine accepts it, so a
  // refused start runs none of it.
  EXPECT_FALSE(ran);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "inactive"));
}

TEST_F(Routines, RoutineMayStopItselfOrDestroyItsObject) {
  auto stopsAll = [&]() -> Routine {
    Sentinel s(&runner.alive);
    co_await WaitFrames(1);
    // The routine is executing at this moment, so its frame can't be destroyed under it. It runs
    // on to its next wait and ends there, which is why one more log entry appears.
    runner.StopAllRoutines();
    runner.log.push_back("still running until the next wait");
    co_await WaitFrames(1);
    runner.log.push_back("never");
  };
  runner.StartRoutine(stopsAll());
  h.Step(3);
  EXPECT_EQ(runner.log, (std::vector<std::string>{"still running until the next wait"}));
  EXPECT_EQ(runner.alive, 0);

  auto destroys = [&]() -> Routine {
    co_await WaitFrames(1);
    // Destroys the runner while its own routine is executing. Nothing after this line may use
    // runner.
    runner.GetWorld().DestroyImmediate(runner.GetObject());
    co_await WaitFrames(1);
  };
  // Turns false once the object is gone, so it can be checked where the plain reference can't be
  // used any more.
  Ref<SceneObject> ref(object);
  runner.StartRoutine(destroys());
  h.Step(2);
  EXPECT_FALSE(ref);
}

} // namespace
} // namespace Engine::Testing
