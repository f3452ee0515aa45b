// Hook order and timing: wake/enable inside add and activation, start before the first frame call,
// deferred destruction, no hooks once destruction is asked for, and the exception border.
#include "tests/platform/scene/probe.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Engine::Testing {
namespace {

using Lines = std::vector<std::string>;

// Traces when component hooks run, from being added to being destroyed. Probes write every hook to
// a journal, and tests step the world and compare the lines. Adding a component to an active
// object wakes and enables it at once, and Start waits for the next frame. Destroy only marks its
// target, which then gets no more ordinary hooks and is removed at the end of the frame, whereas
// DestroyImmediate does both in the call. Take empties the journal, so each comparison covers only
// what happened since the last one.
class Lifecycle : public ::testing::Test {
protected:
  Journal journal; // outlives the world: teardown still writes to it
  HeadlessWorld h;
  World& world = h.GetWorld();

  // Passing false for steps keeps the per-frame lines out of the journal; the hooks still run.
  Probe& Add(SceneObject& o, const std::string& id, bool steps = true) {
    return o.AddComponent<Probe>(journal, id, steps);
  }
};

TEST_F(Lifecycle, AddWakesAndEnablesAtOnceAndStartsInTheNextFrameBeforeItsFirstFrameCall) {
  SceneObject& o = world.CreateObject("o");
  Add(o, "a");
  Add(o, "b");
  EXPECT_EQ(journal.Take(), (Lines{"a.Wake", "a.Enable", "b.Wake", "b.Enable"}));
  h.Step();
  // Each phase finishes for every component before the next one begins, so both starts come before
  // the first Frame line.
  EXPECT_EQ(journal.Take(),
            (Lines{"a.Start", "b.Start", "a.Frame", "b.Frame", "a.LateFrame", "b.LateFrame"}));
  h.Step();
  EXPECT_EQ(journal.Take(), (Lines{"a.Frame", "b.Frame", "a.LateFrame", "b.LateFrame"}));
}

TEST_F(Lifecycle, ComponentAddedDuringFrameStartsNextFrameBeforeItsFirstFrameCall) {
  SceneObject& o = world.CreateObject("o");
  Probe& a = Add(o, "a");
  h.Step();
  journal.Take();
  a.onFrame = [&](Probe&) {
    a.onFrame = nullptr;
    Add(world.CreateObject("late"), "n");
  };
  h.Step();
  // The new component wakes inside the call that adds it, but gets no LateFrame in this frame
  // because it has not started yet.
  EXPECT_EQ(journal.Take(), (Lines{"a.Frame", "n.Wake", "n.Enable", "a.LateFrame"}));
  h.Step();
  EXPECT_EQ(journal.Take(), (Lines{"n.Start", "a.Frame", "n.Frame", "a.LateFrame", "n.LateFrame"}));
}

TEST_F(Lifecycle, ComponentAddedByAStartHookStartsInTheSameFrame) {
  SceneObject& o = world.CreateObject("o");
  Probe& a = Add(o, "a", false);
  a.onStart = [&](Probe&) { Add(o, "b", false); };
  h.Step();
  EXPECT_EQ(journal.Take(), (Lines{"a.Wake", "a.Enable", "a.Start", "b.Wake", "b.Enable", "b.Start"}));
  // The count of 1 shows that the late arrival also got its frame call in the frame in which it
  // started.
  EXPECT_EQ(o.GetComponents<Probe>().back()->frames, 1);
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivationAndDisabledComponentWakesWithoutEnable) {
  SceneObject& o = world.CreateObject("o");
  o.SetActive(false);
  Add(o, "a");
  Probe& b = Add(o, "b");
  // Disabled before its first wake, so activating the object should wake it but neither enable nor
  // start it.
  b.SetEnabled(false);
  h.Step();
  EXPECT_TRUE(journal.lines.empty());
  o.SetActive(true);
  EXPECT_EQ(journal.Take(), (Lines{"a.Wake", "a.Enable", "b.Wake"}));
  h.Step();
  EXPECT_EQ(journal.Take(), (Lines{"a.Start", "a.Frame", "a.LateFrame"}));
  b.SetEnabled(true);
  EXPECT_EQ(journal.Take(), (Lines{"b.Enable"}));
  h.Step();
  // The start postponed by the disabled state happens in the first frame after enabling, still
  // ahead of the frame calls.
  EXPECT_EQ(journal.Take(), (Lines{"b.Start", "a.Frame", "b.Frame", "a.LateFrame", "b.LateFrame"}));
  o.SetActive(false);
  o.SetActive(true);
  // Toggling the object repeats only Disable and Enable; Wake and Start happen once in a
  // component's life.
  EXPECT_EQ(journal.Take(), (Lines{"a.Disable", "b.Disable", "a.Enable", "b.Enable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndStopsFurtherHooksAtOnce) {
  SceneObject& first = world.CreateObject("first");
  SceneObject& second = world.CreateObject("second");
  Probe& a = Add(first, "a");
  Add(second, "b");
  h.Step();
  journal.Take();
  Ref<SceneObject> ref(second);
  a.onFrame = [&](Probe&) {
    a.onFrame = nullptr;
    world.Destroy(second);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EXPECT_TRUE(ref->IsBeingDestroyed());
  };
  h.Step();
  // The second object was marked before its turn, so it misses Frame and LateFrame, and its last
  // two hooks run after the other object's LateFrame.
  EXPECT_EQ(journal.Take(), (Lines{"a.Frame", "a.LateFrame", "b.Disable", "b.Destroy"}));
  EXPECT_FALSE(ref);
  h.Step();
  EXPECT_EQ(journal.Take(), (Lines{"a.Frame", "a.LateFrame"}));
}

TEST_F(Lifecycle, OnceMarkedNothingButDisableAndDestroyReachesIt) {
  // Marked in the first of two fixed steps, before its own turn: none of its fixed steps, not an
  // app pause sent the same frame, not its frame hooks, its routine or its scheduled call.
  SceneObject& first = world.CreateObject("first");
  SceneObject& second = world.CreateObject("second");
  Probe& a = Add(first, "a", false);
  Probe& b = Add(second, "b", false);
  b.recordFixed = true;
  // Lets both components start; until then they would get no fixed steps and the check below would
  // prove nothing.
  h.Step();
  // The journal is passed as a parameter because a coroutine keeps its parameters in its own
  // frame, while captures would live in the lambda object.
  auto routine = [](Journal& j) -> Routine {
    while (true) {
      co_await WaitFrames(1);
      j.Add("b.Routine");
    }
  };
  b.StartRoutine(routine(journal));
  b.ScheduleCall("tick", 0.0f, 0.0f, [this] { journal.Add("b.Call"); });
  h.Step();
  journal.Take();
  a.onFixedStep = [&](Probe& self) {
    self.onFixedStep = nullptr;
    world.Destroy(second);
    world.SendAppPause(true);
  };
  // A delta of 0.04 s holds two fixed steps of 0.02 s, so the mark is set in the first and the
  // second must skip the object as well.
  h.StepDelta(0.04f);
  EXPECT_EQ(journal.Take(), (Lines{"a.Pause", "b.Disable", "b.Destroy"}));
}

TEST_F(Lifecycle, DestroyingAnObjectDestroysItsDescendantsParentsFirst) {
  SceneObject& root = world.CreateObject("root");
  SceneObject& child = world.CreateObject("child", &root.GetTransform());
  SceneObject& grandchild = world.CreateObject("grandchild", &child.GetTransform());
  Add(root, "r", false);
  Add(child, "c", false);
  Add(grandchild, "g", false);
  Ref<SceneObject> g(grandchild);
  journal.Take();
  world.Destroy(root);
  // The mark reaches all descendants inside the Destroy call, before any hook has run.
  EXPECT_TRUE(grandchild.IsBeingDestroyed());
  h.Step();
  // The whole subtree is disabled before the first Destroy hook runs, so a parent's Destroy never
  // meets a child that is still enabled.
  EXPECT_EQ(journal.Take(),
            (Lines{"r.Disable", "c.Disable", "g.Disable", "r.Destroy", "c.Destroy", "g.Destroy"}));
  EXPECT_FALSE(g);
  EXPECT_EQ(world.ObjectCount(), 0);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheObjectAndItsOtherComponents) {
  SceneObject& o = world.CreateObject("o");
  Probe& a = Add(o, "a", false);
  Add(o, "b", false);
  Ref<Probe> ra(a);
  journal.Take();
  world.Destroy(a);
  // The component still counts until the frame ends, just as a marked object does.
  EXPECT_EQ(o.ComponentCount(), 2);
  h.Step();
  EXPECT_EQ(journal.Take(), (Lines{"b.Start", "a.Disable", "a.Destroy"}))
      << "a marked component never starts";
  EXPECT_FALSE(ra);
  ASSERT_EQ(o.ComponentCount(), 1);
  EXPECT_EQ(o.GetComponent<Probe>()->Id(), "b");
}

TEST_F(Lifecycle, DelayedDestroyWaitsForScaledTime) {
  SceneObject& o = world.CreateObject("o");
  Ref<SceneObject> ref(o);
  world.Destroy(o, 0.5f);
  h.StepSeconds(0.45f);
  EXPECT_TRUE(ref);
  world.GetClock().SetTimeScale(0.0f);
  h.StepSeconds(1.0f);
  EXPECT_TRUE(ref) << "scaled time is frozen";
  world.GetClock().SetTimeScale(1.0f);
  // Frozen time added nothing to the 0.45 s already elapsed, so another 0.1 s passes the 0.5 s
  // mark.
  h.StepSeconds(0.1f);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ComponentThatDestroysItsObjectImmediatelyInItsWakeIsSafe) {
  struct DestroyOnWake : Component {
    void OnWake() override { GetWorld().DestroyImmediate(GetObject()); }
  };
  SceneObject& o = world.CreateObject("o");
  SceneObject& child = world.CreateObject("child", &o.GetTransform());
  Add(child, "c", false);
  // While the object is inactive, added components put off their wake. Otherwise DestroyOnWake
  // would remove the object inside AddComponent, before "after" could be added.
  o.SetActive(false);
  o.AddComponent<DestroyOnWake>();
  Add(o, "after", false);
  Ref<SceneObject> ref(o);
  journal.Take();
  o.SetActive(true); // DestroyOnWake wakes first and removes everything
  EXPECT_FALSE(ref);
  EXPECT_FALSE(journal.Has("after.Wake")) << "a destroyed object wakes nothing more";
  EXPECT_FALSE(journal.Has("c.Wake"));
  // Stepping on shows that later frames cope with the object having been removed in the middle of
  // its activation.
  h.Step(2);
  EXPECT_EQ(world.ObjectCount(), 0);
}

TEST_F(Lifecycle, DestroyImmediateRunsTheHooksAtOnce) {
  SceneObject& o = world.CreateObject("o");
  Add(o, "a", false);
  journal.Take();
  Ref<SceneObject> ref(o);
  world.DestroyImmediate(o);
  EXPECT_EQ(journal.Take(), (Lines{"a.Disable", "a.Destroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(world.ObjectCount(), 0);
}

TEST_F(Lifecycle, WorldTeardownRunsDestroyHooksOfEveryObject) {
  {
    HeadlessWorld other;
    SceneObject& o = other->CreateObject("o");
    o.AddComponent<Probe>(journal, "x", false);
    SceneObject& kept = other->CreateObject("kept");
    kept.AddComponent<Probe>(journal, "p", false);
    // Surviving a load does not exempt an object from teardown, so it must appear in the expected
    // lines too.
    other->KeepAcrossLoads(kept);
    journal.Take();
  }
  EXPECT_EQ(journal.Take(), (Lines{"x.Disable", "x.Destroy", "p.Disable", "p.Destroy"}));
}

TEST_F(Lifecycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  SceneObject& o = world.CreateObject("o");
  Probe& a = Add(o, "a");
  Add(o, "b");
  a.onFrame = [](Probe&) { throw std::runtime_error("frame broke"); };
  journal.Take();
  h.Step(2);
  // The throw occurs in both frames. The other component still gets its call, and the failing one
  // is not switched off, as its LateFrame lines show.
  EXPECT_EQ(journal.Count("b.Frame"), 2);
  EXPECT_EQ(journal.Count("a.LateFrame"), 2);
  EXPECT_EQ(h.Log().Count(LogLevel::Exception), 2u);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Exception, "frame broke"));

  SceneObject& d = world.CreateObject("d");
  // Inactive first, so that the throwing hook can be set before the component wakes.
  d.SetActive(false);
  Probe& p = Add(d, "d");
  p.onWake = [](Probe&) { throw std::runtime_error("wake broke"); };
  d.SetActive(true);
  EXPECT_TRUE(journal.Has("d.Enable")) << "a failing wake still lets the component enable";
  EXPECT_TRUE(h.Log().Contains(LogLevel::Exception, "wake broke"));
}

TEST_F(Lifecycle, BuildScopeDefersWakeUntilFieldsAreSet) {
  struct Configured : Component {
    int value = 0;
    int seenAtWake = -1;
    void OnWake() override { seenAtWake = value; }
  };
  Configured* c = nullptr;
  {
    // While the scope lives, new components do not wake. Without it OnWake would run inside
    // AddComponent and see 0 rather than the 7 assigned afterwards.
    World::BuildScope scope(world);
    SceneObject& o = world.CreateObject("o");
    c = &o.AddComponent<Configured>();
    c->value = 7;
    EXPECT_EQ(c->seenAtWake, -1);
  }
  EXPECT_EQ(c->seenAtWake, 7);
}

TEST_F(Lifecycle, AppPauseResumeAndQuitReachEnabledComponentsOfActiveObjects) {
  Add(world.CreateObject("on"), "on", false);
  SceneObject& off = world.CreateObject("off");
  Add(off, "off", false);
  off.SetActive(false);
  Probe& disabled = Add(world.CreateObject("dis"), "dis", false);
  disabled.SetEnabled(false);
  journal.Take();
  world.SendAppPause(true);
  world.SendAppPause(false);
  world.SendAppQuit();
  EXPECT_EQ(journal.Take(), (Lines{"on.Pause", "on.Resume", "on.Quit"}));
  // SendAppQuit only passes the event to components; the request flag is set by Quit.
  EXPECT_FALSE(world.QuitRequested());
  world.Quit();
  EXPECT_TRUE(world.QuitRequested());
}

} // namespace
} // namespace Engine::Testing
