// The order of one frame, the fixed-step accumulator and the clock.
#include "tests/platform/scene/probe.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

namespace Engine::Testing {
namespace {

using Lines = std::vector<std::string>;

// Checks how a world step orders its work and turns frame time into fixed steps. Stage callbacks,
// component hooks and routines write to a shared list or counter, and the tests compare it with
// the expected sequence after each step. The clock tests feed chosen deltas and time scales to
// World::Step, then read the step count, the times and the logged errors. Changes made from inside
// a running frame are covered too: a stage added there waits for the next frame, and a nested step
// is refused.
TEST(Frame, RunsStagesHooksAndRoutinesInTheDocumentedOrder) {
  Journal journal;
  // The delta equals the fixed step of 0.02 s, so each frame holds exactly one physics step and
  // the expected lists stay free of repeats.
  HeadlessWorld h(HeadlessOptions{.frameDelta = 0.02f});
  World& world = h.GetWorld();
  const FrameStage stages[] = {FrameStage::Input,       FrameStage::EarlyFrame, FrameStage::PoseSync,
                               FrameStage::PhysicsStep, FrameStage::Contacts,   FrameStage::Tweens,
                               FrameStage::Render};
  const char* names[] = {"Input", "EarlyFrame", "PoseSync", "PhysicsStep", "Contacts", "Tweens", "Render"};
  for (int i = 0; i < 7; ++i)
    world.AddFrameStage(stages[i], [&journal, name = names[i]](World&) { journal.Add(name); });

  struct Waiter : Component {
    Journal* journal = nullptr;
    Routine Fixed() {
      co_await WaitFixedStep();
      journal->Add("FixedRoutine");
    }
    Routine NextFrame() {
      co_await WaitFrames(1);
      journal->Add("FrameRoutine");
    }
    Routine EndOfFrame() {
      co_await WaitEndOfFrame();
      journal->Add("EndOfFrameRoutine");
    }
  };
  SceneObject& o = world.CreateObject("o");
  Probe& probe = o.AddComponent<Probe>(journal, "p");
  probe.recordFixed = true;
  Waiter& waiter = o.AddComponent<Waiter>();
  waiter.journal = &journal;
  // The routines start in the reverse of the order in which they should resume, so the journal
  // shows that the kind of wait decides the place, not the start order.
  waiter.StartRoutine(waiter.EndOfFrame());
  waiter.StartRoutine(waiter.NextFrame());
  waiter.StartRoutine(waiter.Fixed());
  Probe& doomed = world.CreateObject("doomed").AddComponent<Probe>(journal, "d", false);
  // Destroying from the late hook shows that removal comes after the end-of-frame routines. The
  // hook must act only once, because the doomed object no longer exists in the second frame.
  probe.onLateFrame = [&](Probe& self) {
    self.onLateFrame = nullptr;
    world.Destroy(doomed.GetObject());
  };
  // Drops the wake and enable lines written during setup.
  journal.Take();
  h.Step();
  EXPECT_EQ(journal.Take(), (Lines{"Input", "EarlyFrame", "PoseSync", "PhysicsStep", "Contacts",
                                   "FixedRoutine", "p.Start", "d.Start", "p.Frame", "FrameRoutine", "Tweens",
                                   "p.LateFrame", "EndOfFrameRoutine", "d.Disable", "d.Destroy"}))
      << "Render is skipped headless; a started component gets fixed steps from the next frame";
  h.Step();
  // The routines have finished and the doomed object is gone, so what remains is the steady frame,
  // now with the probe's fixed step.
  EXPECT_EQ(journal.Take(), (Lines{"Input", "EarlyFrame", "PoseSync", "PhysicsStep", "Contacts",
                                   "p.FixedStep", "p.Frame", "Tweens", "p.LateFrame"}));
}

TEST(Frame, RenderStageRunsWhenNotHeadlessAndStagesRunByOrder) {
  World world(WorldSettings{.headless = false});
  Lines lines;
  world.AddFrameStage(
      FrameStage::Render, [&](World&) { lines.push_back("late"); }, 10);
  world.AddFrameStage(
      FrameStage::Render, [&](World&) { lines.push_back("early"); }, -5);
  const World::StageId removed =
      world.AddFrameStage(FrameStage::Render, [&](World&) { lines.push_back("removed"); });
  // No order is given here, and the default falls between -5 and 10.
  world.AddFrameStage(FrameStage::Render, [&](World&) { lines.push_back("middle"); });
  world.RemoveFrameStage(removed);
  world.Step(0.016f);
  EXPECT_EQ(lines, (Lines{"early", "middle", "late"}));
}

TEST(Frame, StageAddedDuringAFrameRunsFromTheNextFrame) {
  HeadlessWorld h;
  int runs = 0;
  h->AddFrameStage(FrameStage::Input, [&](World& w) {
    // The post-increment lets only the first run add a stage. Frame 1 leaves runs at 1; in frame 2
    // the outer stage makes it 2 and the added one brings it to 102.
    if (runs++ == 0) w.AddFrameStage(FrameStage::Input, [&](World&) { runs += 100; });
  });
  h.Step();
  EXPECT_EQ(runs, 1);
  h.Step();
  EXPECT_EQ(runs, 102);
}

TEST(Clock, FixedStepsFollowScaledTimeWithACap) {
  struct Case {
    const char* name;
    float delta;
    float timeScale;
    int frames;
    int expectedSteps;
  };
  // Expected steps are scaled time divided by 0.02 s: 60 frames of 1/60 s make 1 s and so 50
  // steps. The last two cases hit limits: 5 s would give 250 steps but yields 16, and 0.1 s at
  // tenfold speed would give 50 but yields 17.
  const Case cases[] = {
      {"one per frame", 0.02f, 1.0f, 10, 10},
      {"fractional frames accumulate", 1.0f / 60.0f, 1.0f, 60, 50},
      {"long frames run several", 0.05f, 1.0f, 4, 10},
      {"half speed", 0.02f, 0.5f, 10, 5},
      {"frozen", 0.02f, 0.0f, 10, 0},
      {"a stall counts as the maximum delta", 5.0f, 1.0f, 1, 16},
      {"fast time is capped per frame", 0.1f, 10.0f, 1, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case keeps leftover accumulated time from adding a step to the next
    // one.
    World world;
    world.GetClock().SetTimeScale(c.timeScale);
    int steps = 0;
    world.AddFrameStage(FrameStage::PhysicsStep, [&](World& w) {
      ++steps;
      EXPECT_TRUE(w.GetClock().InFixedStep());
      // Inside a fixed step the delta reads as the fixed step length, whatever the frame delta or
      // time scale.
      EXPECT_FLOAT_EQ(w.GetClock().DeltaTime(), 0.02f);
    });
    for (int i = 0; i < c.frames; ++i) world.Step(c.delta);
    EXPECT_EQ(steps, c.expectedSteps);
  }
}

TEST(Clock, ScaledAndUnscaledTimeAndDeltas) {
  World world;
  Clock& clock = world.GetClock();
  world.Step(0.1f);
  world.GetClock().SetTimeScale(0.0f);
  world.Step(0.1f);
  EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 0.1f);
  clock.SetTimeScale(2.0f);
  world.Step(0.1f);
  // Scaled time adds 0.1, 0 and 0.2 over the three frames, while unscaled time adds 0.1 three
  // times, so both reach 0.3.
  EXPECT_NEAR(clock.Time(), 0.3f, 1e-6);
  EXPECT_NEAR(clock.UnscaledTime(), 0.3f, 1e-6);
  EXPECT_EQ(clock.FrameCount(), 3u);

  LogCapture log;
  clock.SetTimeScale(-1.0f);
  clock.SetFixedDeltaTime(0.0f);
  // Rejected values leave the previous settings in place, with one error logged for each.
  EXPECT_FLOAT_EQ(clock.TimeScale(), 2.0f);
  EXPECT_FLOAT_EQ(clock.FixedDeltaTime(), 0.02f);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  world.Step(-1.0f); // a broken delta counts as zero
  EXPECT_NEAR(clock.UnscaledTime(), 0.3f, 1e-6);
}

TEST(Frame, StepInsideAFrameIsRefused) {
  HeadlessWorld h;
  int frames = 0;
  h->AddFrameStage(FrameStage::Input, [&](World& w) {
    ++frames;
    // If the nested call ran a frame, this stage would run again and step again without end;
    // frames staying at 1 shows that it returns first.
    w.Step(0.1f);
  });
  h.Step();
  EXPECT_EQ(frames, 1);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "inside a frame"));
}

} // namespace
} // namespace Engine::Testing
