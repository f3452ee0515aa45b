// Delayed and repeating calls keyed by name, in scaled time, with cancel and pending checks.
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Engine::Testing {
namespace {

// Runs named calls on one component in frames of 0.1 s and checks in which frames they fire.
// Callbacks append a frame number to firedAt or bump a local counter, and the checks follow once
// the headless world has stepped. Between steps the tests change the time scale, the caller's
// state or the schedule itself, to show what holds a call back, what ends it and what leaves it
// running.
struct Caller : Component {};

class ScheduledCalls : public ::testing::Test {
protected:
  // Members initialise in declaration order, and each reference below is obtained from the one
  // before it, so this world has to come first.
  HeadlessWorld h{HeadlessOptions{.frameDelta = 0.1f}};
  World& world = h.GetWorld();
  SceneObject& object = world.CreateObject("o");
  Caller& caller = object.AddComponent<Caller>();
  std::vector<std::uint64_t> firedAt;

  std::function<void()> Record() {
    return [this] { firedAt.push_back(world.GetClock().FrameCount()); };
  }
};

TEST_F(ScheduledCalls, OnceAndRepeatingFireOnTimeInLaterFrames) {
  struct Case {
    const char* name;
    // A negative interval means the call runs once, while zero repeats it every frame.
    float delay, interval;
    int frames;
    std::vector<std::uint64_t> expected;
  };
  // Frames are counted from the moment of scheduling. With delay 0.1 and interval 0.2 the first
  // call lands in frame 1, then one follows every second frame: 3, 5, 7.
  const Case cases[] = {
      {"once after 0.3 s", 0.3f, -1.0f, 10, {3}},
      {"delay 0 runs on the next frame", 0.0f, -1.0f, 3, {1}},
      {"repeating every 0.2 s", 0.1f, 0.2f, 7, {1, 3, 5, 7}},
      {"interval 0 runs every frame", 0.0f, 0.0f, 3, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    firedAt.clear();
    const std::uint64_t start = world.GetClock().FrameCount();
    caller.ScheduleCall("Tick", c.delay, c.interval,
                        [this, start] { firedAt.push_back(world.GetClock().FrameCount() - start); });
    h.Step(c.frames);
    EXPECT_EQ(firedAt, c.expected);
    // The cases share one caller, so a repeating call left over from this case would also fire in
    // the next one.
    caller.CancelScheduled("Tick");
  }
}

TEST_F(ScheduledCalls, DelayZeroFromInsideAFrameRunsOnTheNextFrame) {
  struct Scheduler : Component {
    std::vector<std::uint64_t>* fired = nullptr;
    bool done = false;
    void OnFrame() override {
      if (done) return;
      done = true;
      ScheduleCall("Resize", 0.0f, -1.0f, [this] { fired->push_back(GetWorld().GetClock().FrameCount()); });
    }
  };
  Scheduler& s = object.AddComponent<Scheduler>();
  s.fired = &firedAt;
  h.Step(3);
  // OnFrame schedules during frame 1, and even with no delay the call waits for frame 2.
  EXPECT_EQ(firedAt, (std::vector<std::uint64_t>{2}));
}

TEST_F(ScheduledCalls, CancelByNameAndIsScheduled) {
  caller.ScheduleCall("A", 0.5f, -1.0f, Record());
  // A second call under the same name is added beside the first, not in place of it.
  caller.ScheduleCall("A", 0.7f, -1.0f, Record());
  caller.ScheduleCall("B", 0.5f, -1.0f, Record());
  EXPECT_TRUE(caller.IsScheduled("A"));
  caller.CancelScheduled("A");
  EXPECT_FALSE(caller.IsScheduled("A")) << "cancels every call under the name";
  EXPECT_TRUE(caller.IsScheduled("B"));
  // Ten frames cover 1.0 s, long enough for both "A" calls had they survived; only "B" fires.
  h.Step(10);
  EXPECT_EQ(firedAt.size(), 1u);
  EXPECT_FALSE(caller.IsAnyScheduled()) << "a call that ran is no longer pending";

  caller.ScheduleCall("C", 0.1f, 0.1f, Record());
  caller.ScheduleCall("D", 0.1f, -1.0f, Record());
  caller.CancelAllScheduled();
  h.Step(3);
  EXPECT_EQ(firedAt.size(), 1u);
}

TEST_F(ScheduledCalls, KeepRunningWhileInactiveAndStopWithTheObject) {
  caller.ScheduleCall("Tick", 0.0f, 0.0f, Record());
  caller.SetEnabled(false);
  object.SetActive(false);
  h.Step(2);
  EXPECT_EQ(firedAt.size(), 2u);
  world.Destroy(object);
  h.Step(3);
  EXPECT_EQ(firedAt.size(), 2u);
}

TEST_F(ScheduledCalls, FrozenTimeHoldsThemAndACallMayCancelItself) {
  world.GetClock().SetTimeScale(0.0f);
  caller.ScheduleCall("Later", 0.2f, -1.0f, Record());
  h.Step(5);
  EXPECT_TRUE(firedAt.empty());
  world.GetClock().SetTimeScale(1.0f);
  // The five frozen frames used up none of the 0.2 s delay, so two frames of 0.1 s are still
  // needed.
  h.Step(2);
  EXPECT_EQ(firedAt.size(), 1u);

  int runs = 0;
  caller.ScheduleCall("Self", 0.0f, 0.0f, [&] {
    if (++runs == 2) caller.CancelScheduled("Self");
  });
  h.Step(5);
  EXPECT_EQ(runs, 2);
}

TEST_F(ScheduledCalls, ThrowingCallIsLoggedAndARepeatingOneGoesOn) {
  int runs = 0;
  caller.ScheduleCall("Boom", 0.0f, 0.0f, [&] {
    ++runs;
    throw std::runtime_error("call broke");
  });
  h.Step(3);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(h.Log().Count(LogLevel::Exception), 3u);
}

TEST_F(ScheduledCalls, CallMayScheduleAnotherFromInsideWithoutLosingItself) {
  int outer = 0, inner = 0;
  caller.ScheduleCall("Outer", 0.0f, 0.0f, [&] {
    ++outer;
    // Each outer run queues twenty calls for the following frame. After two frames the first batch
    // has run and the second is still pending, hence 20 and not 40.
    for (int i = 0; i < 20; ++i) caller.ScheduleCall("Inner", 0.0f, -1.0f, [&] { ++inner; });
  });
  h.Step(2);
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(inner, 20);
}

} // namespace
} // namespace Engine::Testing
