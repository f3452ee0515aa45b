// Sequences: order, insertion, intervals, callback timing, start delay, loops, restart, kills and
// time scale.
#include "tests/platform/tween/tween_fixture.h"

#include "platform/scene/scene_object.h"

#include <string>
#include <vector>

namespace Engine::Testing {
namespace {

// Plays sequences against one shared target and checks its position, the sequence handle and a
// callback log after a known number of manual updates. A test chains steps onto a Sequence and
// then calls Step, which raises the update count and advances the tween manager by 0.1 s each
// time. Callbacks made by Note append their label and that count to the log, so an entry such as
// "b@5" pins down both the order and the update of a call. The parameterized loop suite inherits
// the same state and replays one timeline under different loop modes.
class Sequences : public TweenFixture {
protected:
  // The base fixture is constructed before this initializer runs, so the world that NewTransform
  // uses already exists.
  Transform& t = NewTransform();
  std::vector<std::string> log;
  int updates = 0;

  // The label is copied into the callback, but the count is read through this when the callback
  // runs. That is why a note made before the first step can still log "@15".
  std::function<void()> Note(std::string what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(updates)); };
  }
  // Steps of 0.1 s, counting them, so callbacks can say in which update they ran.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // Counted before the update, so a callback fired by the first update logs "@1" and one due
      // at 0.5 s logs "@5".
      ++updates;
      tweens.Update(0.1f);
    }
  }
};

TEST_F(Sequences, AppendedTweensPlayOneAfterAnother) {
  Sequence s = Sequence::Create(world);
  s.Append(Tween::MoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear))
      .Append(Tween::MoveY(t, 1.0f, 1.0f).SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
  Step(5);
  ExpectNear(t.Position(), {0.5f, 0, 0});
  Step(10);
  // 15 steps are 1.5 s: X finished at 1.0 s and Y is half way through its own second.
  ExpectNear(t.Position(), {1, 0.5f, 0});
  Step(5);
  EXPECT_EQ(t.Position(), Vector3(1, 1, 0));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, InsertedTweensRunAlongsideAndCanMoveTheEnd) {
  Sequence s = Sequence::Create(world);
  s.Append(Tween::MoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear))
      .Insert(0.5f, Tween::MoveZ(t, 2.0f, 1.0f).SetEase(Ease::Linear));
  // Insert takes a time on the timeline, not an offset from the end. The Z move covers 0.5 to 1.5
  // s and so pushes the end out from 1.0 s.
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  Step(5);
  ExpectNear(t.Position(), {0.5f, 0, 0});
  Step(5);
  // At 1.0 s the Z move has played 0.5 of its 1 s, which is half of 2.
  ExpectNear(t.Position(), {1, 0, 1});
  Step(5);
  EXPECT_EQ(t.Position(), Vector3(1, 0, 2));
}

TEST_F(Sequences, StartValuesAreReadWhenEachTweenBegins) {
  Sequence s = Sequence::Create(world);
  s.Append(Tween::Move(t, {2, 0, 0}, 1.0f)).Append(Tween::Move(t, {1, 0, 0}, 1.0f).SetRelative());
  // The target stands at 0 while both moves are appended. Had the relative move read its start
  // then, it would end at 1 and not at 2 + 1 = 3.
  Step(20);
  ExpectNear(t.Position(), {3, 0, 0}); // relative to where the first move ended
}

TEST_F(Sequences, CallbacksAndIntervalsRunAtTheirTimes) {
  Sequence s = Sequence::Create(world);
  s.AppendCallback(Note("a"))
      .AppendInterval(0.5f)
      .AppendCallback(Note("b"))
      .Append(Tween::MoveX(t, 1.0f, 1.0f).OnComplete(Note("moved")))
      .AppendCallback(Note("c"))
      .InsertCallback(0.3f, Note("inserted"))
      .OnComplete(Note("done"));
  Step(20);
  // The move starts at 0.5 s and ends at 1.5 s, update 15. Three calls share that instant, and
  // their order matters: the tween's own completion, then the callback appended after it, then the
  // sequence's completion.
  EXPECT_EQ(log, (std::vector<std::string>{"a@1", "inserted@3", "b@5", "moved@15", "c@15", "done@15"}));
}

TEST_F(Sequences, OneLongUpdateRunsEverythingInTimeOrder) {
  Sequence s = Sequence::Create(world);
  s.Append(Tween::MoveX(t, 1.0f, 1.0f).OnComplete(Note("first")))
      .InsertCallback(0.5f, Note("half"))
      .AppendCallback(Note("end"))
      .Insert(0.0f, Tween::MoveY(t, 1.0f, 0.2f).OnComplete(Note("early")));
  // Step is bypassed for one 10 s update, so the count is set by hand to give the log its "@1".
  updates = 1;
  tweens.Update(10.0f);
  // Sorted by timeline position, not by the order of the chain: "early" at 0.2 s was added last
  // but comes first, ahead of 0.5 s and the two calls at 1.0 s.
  EXPECT_EQ(log, (std::vector<std::string>{"early@1", "half@1", "first@1", "end@1"}));
}

TEST_F(Sequences, AStartDelayHoldsEverything) {
  Sequence s = Sequence::Create(world);
  // The delay is set last yet also holds back the callback at time 0, which runs at 1.0 s, in
  // update 10.
  s.AppendCallback(Note("start")).Append(Tween::MoveX(t, 1.0f, 0.5f)).SetDelay(1.0f);
  Step(9);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(t.Position(), Vector3::Zero());
  Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start@10"}));
  Step(5);
  EXPECT_EQ(t.Position(), Vector3(1, 0, 0));
}

TEST_F(Sequences, AChildsOwnDelayIsPartOfItsPlace) {
  Sequence s = Sequence::Create(world);
  s.Append(Tween::MoveX(t, 1.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear)).AppendCallback(Note("after"));
  // 0.5 s of delay plus 0.5 s of movement, so the callback appended next falls at 1.0 s.
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  Step(5);
  EXPECT_NEAR(t.Position().x, 0.0f, 1e-4f);
  Step(3);
  // 8 steps are 0.8 s, less the 0.5 s delay leaves 0.3 s of a 0.5 s move: 0.6.
  EXPECT_NEAR(t.Position().x, 0.6f, 1e-4f);
  Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"after@10"}));
}

TEST_F(Sequences, ZeroDurationStepsHappenWhenReached) {
  float shown = 0.0f;
  Sequence s = Sequence::Create(world);
  // With a duration of 0 the tween has no frames in between: the setter must still deliver 100 in
  // the update that reaches 0.3 s, and not before.
  s.AppendInterval(0.3f).Append(Tween::To(
      tweens, [&] { return shown; }, [&](float v) { shown = v; }, 100.0f, 0.0f));
  Step(2);
  EXPECT_EQ(shown, 0.0f);
  Step(1);
  EXPECT_EQ(shown, 100.0f);
}

struct SeqLoopCase {
  // Becomes part of the test's name, so GoogleTest needs it to be unique and made of letters and
  // digits.
  const char* name;
  int loops;
  LoopMode mode;
  int steps; // of 0.1 s; one loop is 1 s
  float x;
  std::vector<std::string> calls;
  bool active;
};

class SequenceLoops : public Sequences, public ::testing::WithParamInterface<SeqLoopCase> {};

// The "mid" callback sits at 0.55 s, between two steps, so its direction shows in the log. Going
// forward it is passed in update 6. In a backward second loop it is passed at 1.45 s, in update
// 15, while a restarted loop passes it at 1.55 s, in update 16.
TEST_P(SequenceLoops, ReplayTheTimeline) {
  Sequence s = Sequence::Create(world);
  s.AppendCallback(Note("begin"))
      .Append(Tween::MoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear))
      .InsertCallback(0.55f, Note("mid"))
      .SetLoops(GetParam().loops, GetParam().mode);
  Step(GetParam().steps);
  EXPECT_NEAR(t.Position().x, GetParam().x, 1e-4f);
  EXPECT_EQ(log, GetParam().calls);
  EXPECT_EQ(s.IsActive(), GetParam().active);
}

// For the endless case 32 steps make three full loops and 0.2 s of a fourth, hence x = 0.2 and
// four "begin" entries.
INSTANTIATE_TEST_SUITE_P(
    Tweens, SequenceLoops,
    ::testing::Values(
        SeqLoopCase{"Restart", 2, LoopMode::Restart, 15, 0.5f, {"begin@1", "mid@6", "begin@10"}, true},
        // The next loop begins in the update that ends the last one: both are the same instant.
        SeqLoopCase{
            "RestartDone", 2, LoopMode::Restart, 20, 1.0f, {"begin@1", "mid@6", "begin@10", "mid@16"}, false},
        // Back and forth: the callbacks run again as the timeline plays back through them.
        SeqLoopCase{"YoYo", 2, LoopMode::YoYo, 20, 0.0f, {"begin@1", "mid@6", "mid@15", "begin@20"}, false},
        SeqLoopCase{"Endless",
                    -1,
                    LoopMode::Restart,
                    32,
                    0.2f,
                    {"begin@1", "mid@6", "begin@10", "mid@16", "begin@20", "mid@26", "begin@30"},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sequences, AnEndlessSequenceEndsWhenKilled) {
  Sequence s = Sequence::Create(world);
  s.Append(Tween::MoveX(t, 1.0f, 1.0f)).SetLoops(-1).OnComplete(Note("complete")).OnKill(Note("kill"));
  Step(100);
  EXPECT_TRUE(s.IsActive());
  s.Kill();
  EXPECT_FALSE(s.IsActive());
  // Ten loops have gone by without "complete", and a plain Kill does not add it: only the kill
  // callback runs.
  EXPECT_EQ(log, (std::vector<std::string>{"kill@100"}));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Sequences, KillingCompletingRunsTheRestOfTheTimeline) {
  Sequence s = Sequence::Create(world);
  s.Append(Tween::MoveX(t, 1.0f, 1.0f))
      .AppendCallback(Note("c"))
      .Append(Tween::MoveY(t, 2.0f, 1.0f).OnComplete(Note("y")))
      .OnComplete(Note("done"));
  Step(3);
  // Killing with true at 0.3 s plays the remaining 1.7 s at once. No further update takes place,
  // so each entry carries "@3".
  s.Kill(true);
  EXPECT_EQ(t.Position(), Vector3(1, 2, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"c@3", "y@3", "done@3"}));
}

TEST_F(Sequences, WithAutoKillOffTheyStayAndRestartFromTheBeginning) {
  Sequence s = Sequence::Create(world);
  s.Append(Tween::MoveX(t, 1.0f, 0.5f))
      .Append(Tween::MoveY(t, 1.0f, 0.5f))
      .AppendCallback(Note("end"))
      .SetAutoKill(false);
  // Two steps more than the 1.0 s timeline needs. They must not run "end" again, though the
  // finished sequence is still active.
  Step(12);
  EXPECT_TRUE(s.IsActive());
  EXPECT_TRUE(s.IsComplete());
  EXPECT_EQ(t.Position(), Vector3(1, 1, 0));
  s.Restart();
  EXPECT_EQ(t.Position(), Vector3::Zero()); // every step back at its start, in reverse order
  Step(10);
  EXPECT_EQ(t.Position(), Vector3(1, 1, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"end@10", "end@22"}));
}

TEST_F(Sequences, TimeScaleZeroFreezesAndOneResumesWhereItStopped) {
  // As the tutorial hand: frozen while a car drives, on again after an undo.
  Transform& a = NewTransform("a", {1, 0, 0});
  Transform& b = NewTransform("b", {2, 0, 0});
  Sequence s = Sequence::Create(world);
  s.Append(Tween::Move(t, a.Position(), 1.0f).SetEase(Ease::Linear))
      .Append(Tween::Move(t, b.Position(), 1.0f).SetEase(Ease::Linear))
      .SetLoops(-1)
      .SetAutoKill(false);
  Step(5);
  s.SetTimeScale(0.0f);
  Step(30);
  // The 30 frozen steps add no time, so the position is still that of 0.5 s.
  ExpectNear(t.Position(), {0.5f, 0, 0});
  s.SetTimeScale(1.0f);
  Step(10);
  ExpectNear(t.Position(), {1.5f, 0, 0});
  Step(10);
  // 25 unfrozen steps are 2.5 s, 0.5 s into the second loop. The first move starts from its old
  // start at 0 again; starting from 2, where the loop ended, would give 1.5 here.
  ExpectNear(t.Position(), {0.5f, 0, 0}); // back from the start of the first move
  s.SetAutoKill(true);
  s.Kill();
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Sequences, PauseAndPlayHoldTheWholeTimeline) {
  Sequence s = Sequence::Create(world);
  s.Append(Tween::MoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear)).AppendCallback(Note("end"));
  Step(3);
  s.Pause();
  Step(20);
  EXPECT_TRUE(log.empty());
  s.Play();
  Step(7);
  // 3 + 20 + 7 steps were counted but only 10 of them moved the timeline, so the callback at 1.0 s
  // logs "@30".
  EXPECT_EQ(log, (std::vector<std::string>{"end@30"}));
}

TEST_F(Sequences, NestedSequencesPlayAsOneStep) {
  Sequence inner = Sequence::Create(world);
  inner.Append(Tween::MoveX(t, 1.0f, 0.5f)).AppendCallback(Note("inner"));
  Sequence outer = Sequence::Create(world);
  outer.Append(inner).Append(Tween::MoveY(t, 1.0f, 0.5f)).AppendCallback(Note("outer")).SetLoops(2);
  EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
  Step(20);
  EXPECT_EQ(t.Position(), Vector3(1, 1, 0));
  // The inner sequence takes up 0.5 s of the outer one, and its callback runs again in each outer
  // loop: updates 5 and 15.
  EXPECT_EQ(log, (std::vector<std::string>{"inner@5", "outer@10", "inner@15", "outer@20"}));
}

TEST_F(Sequences, TheirTweensAreControlledOnlyThroughThem) {
  Tween move = Tween::MoveX(t, 1.0f, 1.0f);
  Sequence s = Sequence::Create(world);
  // Once appended, the tween still has a usable handle, but Kill and Pause through it change
  // nothing except for logging a warning.
  s.Append(move);
  move.Kill();
  move.Pause();
  EXPECT_TRUE(move.IsActive());
  EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, "sequence"));
  EXPECT_EQ(tweens.ActiveCount(), 1); // the sequence only
  EXPECT_EQ(Tween::KillAll(t), 0);    // belongs to the sequence, not killed by target
  Step(10);
  EXPECT_EQ(t.Position(), Vector3(1, 0, 0));
  EXPECT_FALSE(move.IsActive()); // ended with its sequence
}

TEST_F(Sequences, RefuseTweensTheyCannotPlay) {
  Tween running = Tween::MoveX(t, 1.0f, 1.0f);
  tweens.Update(0.1f); // started on its own already
  Sequence s = Sequence::Create(world);
  s.Append(running);
  s.Append(s);
  Sequence other = Sequence::Create(world);
  Tween taken = Tween::MoveY(t, 1.0f, 1.0f);
  other.Append(taken);
  s.Append(taken);
  // A tween already running, the sequence itself and a tween owned by another sequence are each
  // refused with one warning, and none of them adds time.
  EXPECT_FLOAT_EQ(s.Duration(), 0.0f);
  EXPECT_EQ(h.Log().Count(LogLevel::Warning), 3u);
  // Once started, a sequence takes nothing new.
  Step(1);
  s.AppendInterval(1.0f).AppendCallback(Note("late"));
  EXPECT_FALSE(s.IsActive()); // empty: done on its first update
  Sequence started = Sequence::Create(world);
  started.AppendInterval(1.0f);
  Step(1);
  started.Append(Tween::MoveZ(t, 1.0f, 1.0f)).AppendCallback(Note("late"));
  // One step of the 1 s interval is enough to close the sequence: the offered 1 s move does not
  // lengthen it to 2.0.
  EXPECT_FLOAT_EQ(started.Duration(), 1.0f);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, "has started"));
}

TEST_F(Sequences, EndlessOrSpeedBasedTweensInsideAreMadeFinite) {
  Sequence s = Sequence::Create(world);
  s.Append(Tween::MoveX(t, 1.0f, 0.5f).SetLoops(-1)).Append(Tween::MoveY(t, 1.0f, 2.0f).SetSpeedBased());
  // The endless tween counts as a single 0.5 s pass, and the speed-based one takes its 2.0 as
  // plain seconds.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  Step(25);
  EXPECT_EQ(t.Position(), Vector3(1, 1, 0));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, ATweenWhoseTargetDiesIsSkippedAndTheRestPlaysOn) {
  SceneObject& doomed = world.CreateObject("doomed");
  int doomedUpdates = 0;
  Sequence s = Sequence::Create(world);
  s.Append(Tween::MoveX(doomed.GetTransform(), 5.0f, 1.0f).OnUpdate([&] { ++doomedUpdates; }))
      .Insert(0.0f, Tween::MoveX(t, 1.0f, 1.0f))
      .AppendCallback(Note("end"));
  Step(2);
  world.DestroyImmediate(doomed);
  const int before = doomedUpdates;
  Step(10);
  EXPECT_EQ(doomedUpdates, before);
  EXPECT_EQ(t.Position(), Vector3(1, 0, 0));
  // 12 steps in all, and "end" keeps its place at 1.0 s although the tween it was appended after
  // lost its target at 0.2 s.
  EXPECT_EQ(log, (std::vector<std::string>{"end@10"}));
}

TEST_F(Sequences, ASequenceTiedToATargetGoesWithIt) {
  SceneObject& board = world.CreateObject("board");
  Sequence s = Sequence::Create(world);
  // There is no tween in this sequence, so SetTarget is its only tie to the board. The 12 steps go
  // past 1.0 s, where "late" would otherwise have run.
  s.AppendInterval(1.0f).AppendCallback(Note("late")).SetTarget(board);
  Step(2);
  world.DestroyImmediate(board);
  Step(10);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(s.IsActive());
}

} // namespace
} // namespace Engine::Testing
