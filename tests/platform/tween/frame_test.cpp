// The manager inside the World's frame: where tweens advance, which clock drives them, what
// happens when the World goes, and that warm updates allocate nothing.
#include "tests/platform/tween/tween_fixture.h"
#include "tests/support/allocation_counter.h"

#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Testing {
namespace {

// Records the tweened x of its object in each hook of the frame.
class Watcher : public Component {
public:
  // Borrowed, and must be set before the first step, since Note uses it without a check.
  std::vector<std::string>* journal = nullptr;
  void OnFrame() override { Note("frame"); }
  void OnLateFrame() override { Note("late"); }

private:
  // Writes x in whole hundredths. Adding 0.5 before the cut to int rounds to nearest for x of zero
  // or more, so a position of 0.0999999 still reads as 10.
  void Note(const char* hook) {
    journal->push_back(std::string(hook) + " " +
                       std::to_string(int(GetTransform().Position().x * 100.0f + 0.5f)));
  }
};

class Frames : public ::testing::Test {
protected:
  // Declared before world, which is bound to it during construction. With 0.1 s per frame, a
  // linear one-second tween over one unit moves 0.1 per step.
  HeadlessWorld h{HeadlessOptions{.frameDelta = 0.1f}};
  World& world = h.GetWorld();
};

TEST_F(Frames, TweensAdvanceAfterTheFrameHooksAndBeforeTheLateOnes) {
  std::vector<std::string> journal;
  SceneObject& o = world.CreateObject("o");
  o.AddComponent<Watcher>().journal = &journal;
  Tween::MoveX(o.GetTransform(), 1.0f, 1.0f).SetEase(Ease::Linear);
  h.Step(2);
  // The frame hook sees the value of the previous frame and the late hook the new one: 0 then 10
  // in the first frame, 10 then 20 in the second.
  EXPECT_EQ(journal, (std::vector<std::string>{"frame 0", "late 10", "frame 10", "late 20"}));
}

TEST_F(Frames, GameTimeTweensFollowTheWorldTimeScaleAndUnscaledOnesDoNot) {
  Transform& scaled = world.CreateObject("scaled").GetTransform();
  Transform& unscaled = world.CreateObject("unscaled").GetTransform();
  Tween::MoveX(scaled, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tween::MoveX(unscaled, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(TweenTime::Unscaled);
  h.Step(2);
  // Two normal steps bring both to 0.2. Three steps at scale 0 add 0.3 to the unscaled tween
  // alone, and one step at scale 2 then adds 0.2 to the scaled tween and 0.1 to the other.
  world.GetClock().SetTimeScale(0.0f);
  h.Step(3);
  EXPECT_NEAR(scaled.Position().x, 0.2f, 1e-4f);
  EXPECT_NEAR(unscaled.Position().x, 0.5f, 1e-4f);
  world.GetClock().SetTimeScale(2.0f);
  h.Step(1);
  EXPECT_NEAR(scaled.Position().x, 0.4f, 1e-4f);
  EXPECT_NEAR(unscaled.Position().x, 0.6f, 1e-4f);
}

TEST_F(Frames, FixedStepTweensMoveOnlyInFixedSteps) {
  Transform& t = world.CreateObject("t").GetTransform();
  Tween::MoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(TweenTime::FixedStep);
  h.Step(1); // 0.1 s: five fixed steps of 0.02
  EXPECT_NEAR(t.Position().x, 0.1f, 1e-4f);
  // A whole second would finish the tween if this stage advanced it.
  TweenManager::Of(world).StepFrame(1.0f, 1.0f); // the frame stage leaves it alone
  EXPECT_NEAR(t.Position().x, 0.1f, 1e-4f);
}

TEST_F(Frames, ATweenMadeInAHookAdvancesInThatFramesTweenStage) {
  TweenManager::Of(world); // the World has its manager already
  struct Starter : Component {
    bool started = false;
    void OnFrame() override {
      if (!started) Tween::MoveX(GetTransform(), 1.0f, 1.0f).SetEase(Ease::Linear);
      started = true;
    }
  };
  SceneObject& o = world.CreateObject("o");
  o.AddComponent<Starter>();
  h.Step(1);
  EXPECT_NEAR(o.GetTransform().Position().x, 0.1f, 1e-4f);
}

TEST_F(Frames, TheManagerGoesWithItsWorldAndOldHandlesReadAsNone) {
  // Held in an optional so that the World can be destroyed in mid-test while the handles tw and s
  // live on.
  std::optional<HeadlessWorld> other;
  other.emplace();
  Transform& t = other->GetWorld().CreateObject("t").GetTransform();
  int kills = 0;
  Tween tw = Tween::MoveX(t, 1.0f, 10.0f).OnKill([&] { ++kills; });
  Sequence s = Sequence::Create(other->GetWorld());
  s.AppendInterval(5.0f);
  ASSERT_NE(TweenManager::Find(other->GetWorld()), nullptr);
  other->Step(2);
  other.reset();
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(s.IsActive());
  tw.Kill(); // harmless
  // Tearing down the World drops its tweens without running OnKill. The next test shows that a
  // kill made from a destroy hook does run it.
  EXPECT_EQ(kills, 0);
}

TEST_F(Frames, ADestroyHookMayStillKillTweensWhileTheWorldGoes) {
  struct Owner : Component {
    Tween tween;
    void OnDestroy() override { Tween::KillAll(GetObject()); }
  };
  // Declared outside the block because the callback writes to it while the World is being
  // destroyed.
  int kills = 0;
  {
    HeadlessWorld w;
    SceneObject& o = w.GetWorld().CreateObject("o");
    Owner& owner = o.AddComponent<Owner>();
    owner.tween = Tween::MoveX(o.GetTransform(), 1.0f, 1.0f).OnKill([&] { ++kills; });
    w.Step(1);
  }
  // Exactly one: the hook's kill reports, and the rest of the teardown adds no second report.
  EXPECT_EQ(kills, 1);
}

TEST_F(Frames, KillAllEndsEverything) {
  TweenManager& tweens = TweenManager::Of(world);
  Transform& t = world.CreateObject("t").GetTransform();
  int completes = 0;
  Tween::MoveX(t, 1.0f, 1.0f).OnComplete([&] { ++completes; });
  Tween::DelayedCall(tweens, 1.0f, [&] { ++completes; });
  Sequence::Create(world).AppendInterval(1.0f).OnComplete([&] { ++completes; });
  EXPECT_EQ(tweens.ActiveCount(), 3);
  // Passing true completes each tween before it goes, so all three callbacks run. The return value
  // is the number ended, with the sequence counted as one.
  EXPECT_EQ(tweens.KillAll(true), 3);
  EXPECT_EQ(completes, 3);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Frames, UpdatesAllocateNothingOnceWarm) {
  TweenManager& tweens = TweenManager::Of(world);
  std::vector<Transform*> targets;
  for (int i = 0; i < 64; ++i) targets.push_back(&world.CreateObject("t" + std::to_string(i)).GetTransform());
  float v = 0.0f;
  int callbacks = 0;
  const Vector3 route[] = {{1, 0, 1}, {2, 0, 0}, {3, 0, 1}};
  // Gives eight objects to each of the eight kinds. They all loop without end, so none finishes
  // during the measurement and every update does the full work.
  for (int i = 0; i < 64; ++i) {
    Transform& t = *targets[std::size_t(i)];
    switch (i % 8) {
    case 0:
      Tween::Move(t, {1, 2, 3}, 1.0f).SetLoops(-1, LoopMode::YoYo).OnUpdate([&] { ++callbacks; });
      break;
    case 1: Tween::LocalRotate(t, {0, 360, 0}, 2.0f, RotationMode::Beyond360).SetLoops(-1); break;
    case 2: Tween::ShakeScale(t, 0.2f, Vector3(0, 0.2f, 0), 1, 0.0f, false).SetLoops(-1); break;
    case 3: Tween::Path(t, route, 1.0f).SetLoops(-1).OnWaypoint([&](int) { ++callbacks; }); break;
    case 4: Tween::Jump(t, {1, 0, 0}, 2.0f, 2, 0.5f).SetLoops(-1, LoopMode::Incremental); break;
    case 5:
      Tween::To(
          tweens, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.3f)
          .SetLoops(-1)
          .SetTarget(t.GetObject());
      break;
    case 6:
      Sequence::Create(world)
          .Append(Tween::MoveY(t, 1.0f, 0.3f))
          .AppendCallback([&] { ++callbacks; })
          .Append(Tween::Scale(t, 2.0f, 0.3f))
          .SetLoops(-1);
      break;
    case 7: Tween::LookAt(t, {5, 0, 5}, 0.4f).SetLoops(-1, LoopMode::YoYo); break;
    }
  }
  // By hand, so only the tweens are measured, not the rest of the frame.
  for (int i = 0; i < 30; ++i) tweens.Update(0.1f); // warm: every loop has come round
  // The 30 updates above cover 3 s, longer than the slowest loop, the 2 s rotation, so each tween
  // has wrapped at least once before the count is read.
  const long before = static_cast<long>(Engine::Testing::NewCount());
  for (int i = 0; i < 60; ++i) tweens.Update(0.1f);
  EXPECT_EQ(static_cast<long>(Engine::Testing::NewCount()) - before, 0);
  // Comes after the zero check on purpose. Without it, a counter that never moved would let that
  // check pass.
  auto* probe = new int(1); // the counter itself works
  EXPECT_GT(static_cast<long>(Engine::Testing::NewCount()) - before, 0);
  delete probe;
  // Shows that the callbacks took part, so their cost was included in the count.
  EXPECT_GT(callbacks, 0);
}

} // namespace
} // namespace Engine::Testing
