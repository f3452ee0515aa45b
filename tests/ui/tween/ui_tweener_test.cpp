/*
 * Checks the timing and callback rules of UITweener with a probe subclass that only stores the
 * samples it is given. A tweener is brought to a started state, then moved by setting its factor
 * and stepping the headless clock by a known delta, so the expected factor can be worked out by
 * hand. The second group finishes tweeners with one long step and compares the order of the
 * callbacks and what remains in onFinished. UITweener::current is shared between tweeners, so it
 * has to be null again once the callbacks are done.
 */
#include "ui/tween/ui_tweener.h"

#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Engine::LogLevel;
using Engine::Testing::HeadlessWorld;
using UI::EaseType;
using UI::EventDelegate;
using UI::UITweener;

// Records every sample handed to the subclass.
class ProbeTween : public UITweener {
public:
  // The first value is the factor after easing and curve, the second the isFinished flag, in order
  // of arrival.
  std::vector<std::pair<float, bool>> samples;
  // -99 lies far outside the factors expected here, so a missing sample cannot pass for a real
  // one.
  float Last() const { return samples.empty() ? -99.0f : samples.back().first; }

protected:
  void OnUpdate(float factor, bool isFinished) override { samples.emplace_back(factor, isFinished); }
};

class UITweenerTest : public ::testing::Test {
protected:
  HeadlessWorld h;

  // A tweener that has started (first frame with no time passing), at rest.
  ProbeTween& Make(UITweener::Style style = UITweener::Style::Once, float duration = 1.0f) {
    auto& o = h->CreateObject("Tween");
    auto& t = o.AddComponent<ProbeTween>();
    t.style = style;
    t.duration = duration;
    // The zero step runs the first update, which fixes the start, without moving the factor. Its
    // sample is then dropped so that tests count only their own.
    h.StepDelta(0.0f);
    t.samples.clear();
    return t;
  }
};

// The duration is 1 s, so a delta moves the factor by the same amount. Ping-pong folds back and
// turns round: 0.9 + 0.35 = 1.25 becomes 0.75, and 0.1 - 0.35 = -0.25 becomes 0.25. A forward loop
// drops the whole part, 1.3 to 0.3. A reverse loop stays at -0.25 while its sample is held at 0.
TEST_F(UITweenerTest, StylesWrapTheFactor) {
  struct Case {
    const char* name;
    UITweener::Style style;
    bool forward;
    float start, dt;
    float sample;  // what OnUpdate receives
    bool finished; // isFinished of that sample
    bool enabled;  // after the step
    bool reversed; // direction after the step
  } cases[] = {
      {"ping-pong past 1", UITweener::Style::PingPong, true, 0.9f, 0.35f, 0.75f, false, true, true},
      {"ping-pong below 0", UITweener::Style::PingPong, false, 0.1f, 0.35f, 0.25f, false, true, false},
      {"loop past 1", UITweener::Style::Loop, true, 0.9f, 0.4f, 0.3f, false, true, false},
      {"reverse loop is not wrapped", UITweener::Style::Loop, false, 0.1f, 0.35f, 0.0f, false, true, true},
      {"once forward ends", UITweener::Style::Once, true, 0.9f, 0.35f, 1.0f, true, false, false},
      {"once reverse ends", UITweener::Style::Once, false, 0.1f, 0.35f, 0.0f, true, false, true},
      {"once in range", UITweener::Style::Once, true, 0.25f, 0.25f, 0.5f, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeTween& t = Make(c.style);
    t.Play(c.forward); // steps at once with this frame's delta (0)
    // The factor is set after Play, whose own step would otherwise act on it. Clearing the samples
    // then leaves exactly one, from StepDelta.
    t.tweenFactor(c.start);
    t.samples.clear();
    h.StepDelta(c.dt);
    ASSERT_EQ(t.samples.size(), 1u);
    EXPECT_NEAR(t.samples[0].first, c.sample, 1e-5f);
    EXPECT_EQ(t.samples[0].second, c.finished);
    EXPECT_EQ(t.Enabled(), c.enabled);
    EXPECT_EQ(t.direction() == UITweener::Direction::Reverse, c.reversed);
  }
}

TEST_F(UITweenerTest, ReverseLoopKeepsFalling) {
  ProbeTween& t = Make(UITweener::Style::Loop);
  t.Play(false);
  t.tweenFactor(0.1f);
  h.StepDelta(0.35f);
  h.StepDelta(0.35f);
  // 0.1 - 0.35 - 0.35 = -0.6: the stored factor goes on below 0, and only the sample handed to the
  // subclass is clamped.
  EXPECT_NEAR(t.tweenFactor(), -0.6f, 1e-5f);
  EXPECT_EQ(t.Last(), 0.0f);
}

TEST_F(UITweenerTest, DelayCountsInRealTimeAndAgainAfterReEnable) {
  h->GetClock().SetTimeScale(0.0f);
  ProbeTween& t = Make();
  t.delay = 0.5f;
  // Make has already fixed a start without this delay; switching off and on makes the tweener fix
  // a new one.
  t.SetEnabled(false);
  t.SetEnabled(true);
  h.StepDelta(0.25f); // fixes the start: 0.5 s from now
  h.StepDelta(0.25f);
  EXPECT_TRUE(t.samples.empty()) << "nothing during the delay, though game time is frozen";
  // With the start fixed at 0.25 s, the delay ends at 0.75 s. The second step only reached 0.5 s;
  // this one gets there.
  h.StepDelta(0.25f);
  ASSERT_FALSE(t.samples.empty());
  t.SetEnabled(false);
  t.SetEnabled(true);
  t.samples.clear();
  h.StepDelta(0.25f);
  h.StepDelta(0.25f);
  EXPECT_TRUE(t.samples.empty()) << "the delay applies again";
  h.StepDelta(0.25f);
  EXPECT_FALSE(t.samples.empty());
}

TEST_F(UITweenerTest, GameTimeFollowsTheTimeScale) {
  ProbeTween& t = Make();
  t.ignoreTimeScale = false;
  h->GetClock().SetTimeScale(0.5f);
  // At half scale 0.2 s of real time counts as 0.1 s, a factor of 0.1 over the 1 s duration.
  h.StepDelta(0.2f);
  EXPECT_NEAR(t.tweenFactor(), 0.1f, 1e-5f);
}

TEST_F(UITweenerTest, ZeroDurationFinishesAtTheFirstStep) {
  int finished = 0;
  ProbeTween& t = Make();
  // Set after Make, so the tween does not meet its zero duration before the callback is in place.
  t.duration = 0.0f;
  t.AddOnFinished([&] { ++finished; });
  h.StepDelta(0.1f);
  ASSERT_EQ(t.samples.size(), 1u);
  EXPECT_EQ(t.samples[0], std::make_pair(1.0f, true));
  EXPECT_FALSE(t.Enabled());
  EXPECT_EQ(finished, 1);
}

TEST_F(UITweenerTest, BeginWithoutDurationSamplesTheEndAtOnce) {
  auto& o = h->CreateObject("Begin");
  int finished = 0;
  ProbeTween& first = o.AddComponent<ProbeTween>();
  first.tweenGroup = 3;
  first.AddOnFinished([&] { ++finished; });
  ProbeTween& t = UITweener::Begin<ProbeTween>(o, 0.0f);
  EXPECT_NE(&t, &first) << "a tweener of another group is not reused";
  ASSERT_EQ(t.samples.size(), 1u);
  EXPECT_EQ(t.samples[0], std::make_pair(1.0f, true));
  EXPECT_FALSE(t.Enabled());
  // The callback belongs to the group 3 tweener, which Begin must leave alone.
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(&UITweener::Begin<ProbeTween>(o, 2.0f), &t) << "the group-0 tweener is reused";
  EXPECT_TRUE(t.Enabled());
  EXPECT_EQ(t.style, UITweener::Style::Once);
}

TEST_F(UITweenerTest, PlayStepsAtOnceWithThisFramesDelta) {
  ProbeTween& t = Make();
  t.SetEnabled(false);
  // This step passes while the tweener is off and moves nothing. Its delta is still the current
  // one when Play takes a step of its own: 0.125 s of 1 s.
  h.StepDelta(0.125f);
  t.Play(true);
  EXPECT_NEAR(t.tweenFactor(), 0.125f, 1e-6f);
}

TEST_F(UITweenerTest, ResetAndToggle) {
  ProbeTween& t = Make();
  t.Play(false);
  t.samples.clear();
  t.ResetToBeginning();
  ASSERT_EQ(t.samples.size(), 1u);
  EXPECT_EQ(t.samples[0], std::make_pair(1.0f, false)) << "a reversed tween starts at 1";
  EXPECT_FALSE(t.started());

  t.tweenFactor(0.0f);
  t.Toggle();
  EXPECT_EQ(t.direction(), UITweener::Direction::Forward) << "at 0 a toggle always plays forward";
  t.tweenFactor(0.5f);
  t.Toggle();
  EXPECT_EQ(t.direction(), UITweener::Direction::Reverse);
  t.Toggle();
  EXPECT_EQ(t.direction(), UITweener::Direction::Forward) << "two toggles restore the direction";
}

TEST_F(UITweenerTest, OvershootSurvivesTheDefaultCurve) {
  for (EaseType ease : {EaseType::easeOutBack, EaseType::easeInOutBack, EaseType::easeOutElastic}) {
    ProbeTween& t = Make();
    t.easeType = ease;
    float highest = 0.0f;
    // Sample is called directly, so the clock plays no part; steps of 0.02 are fine enough to land
    // inside each overshoot.
    for (float f = 0.0f; f <= 1.0f; f += 0.02f) {
      t.Sample(f, false);
      highest = std::max(highest, t.Last());
    }
    EXPECT_GT(highest, 1.0f) << int(ease);
  }
  ProbeTween& back = Make();
  back.easeType = EaseType::easeInBack;
  // easeInBack overshoots at the other end, so a low factor shows that values under 0 pass as
  // well.
  back.Sample(0.25f, false);
  EXPECT_LT(back.Last(), 0.0f);
  // A curve of its own: straight past its keys along its end slopes.
  back.easeType = EaseType::easeOutBack;
  back.animationCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
  back.Sample(0.5f, false);
  const float eased = UI::EaseManager::easeOutBack(0.0f, 1.0f, 0.5f);
  // The eased factor is already above 1, so the value is the last key's 2 plus the excess times
  // the slope of 2. An eased 1.1, for example, would give 2.2.
  EXPECT_NEAR(back.Last(), 2.0f + (eased - 1.0f) * 2.0f, 1e-5f);
  back.animationCurve.reset();
  back.Sample(0.5f, false);
  EXPECT_NEAR(back.Last(), eased, 1e-6f);
}

// ---- finish callbacks ----

class FinishListTest : public UITweenerTest {
protected:
  std::vector<std::string> order;
  // Finishes the tweener by one long step.
  void Finish(ProbeTween& t) {
    // A finished tweener has switched itself off, so it must be enabled before it can finish
    // again. From 0.99, half of a 1 s duration passes the end in one step.
    t.SetEnabled(true);
    t.tweenFactor(0.99f);
    h.StepDelta(0.5f);
  }
};

TEST_F(FinishListTest, OneShotGoesAndLastingEntriesComeBackBehindNewOnes) {
  ProbeTween& t = Make();
  t.AddOnFinished(std::make_shared<EventDelegate>(EventDelegate::Callback([&] { order.push_back("once"); })));
  t.onFinished.back()->oneShot = true;
  t.AddOnFinished([&] {
    order.push_back("lasting");
    // An entry added during the run waits for the next finish, so it is absent from the first
    // order.
    t.AddOnFinished([&] { order.push_back("added"); });
  });
  Finish(t);
  EXPECT_EQ(order, (std::vector<std::string>{"once", "lasting"}));
  ASSERT_EQ(t.onFinished.size(), 2u);
  order.clear();
  Finish(t);
  // "added" was added during the run, so it comes first; "lasting" is carried over behind it
  // (and adds another "added" entry, a new callback each time).
  EXPECT_EQ(order, (std::vector<std::string>{"added", "lasting"}));
}

TEST_F(FinishListTest, EntryThatRemovesItselfLetsTheNextOneRun) {
  ProbeTween& t = Make();
  // Captured by reference, because the entry exists only after AddOnFinished has made it; self is
  // filled in before anything runs.
  std::shared_ptr<EventDelegate> self;
  t.AddOnFinished([&] {
    order.push_back("a");
    t.RemoveOnFinished(self);
  });
  self = t.onFinished.back();
  t.AddOnFinished([&] { order.push_back("b"); });
  Finish(t);
  // Removing the running entry must not cost "b" its turn, as erasing from a list walked by index
  // would.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(t.onFinished.size(), 1u) << "the removed entry is not carried over";
}

TEST_F(FinishListTest, NestedFinishSkipsItsCallbacksButStops) {
  ProbeTween& outer = Make();
  ProbeTween& inner = Make(UITweener::Style::Once, 0.0f);
  // Switched off so that inner cannot finish by itself during the step that finishes outer.
  inner.SetEnabled(false);
  inner.AddOnFinished([&] { order.push_back("inner"); });
  outer.AddOnFinished([&] {
    EXPECT_EQ(UITweener::current, &outer);
    order.push_back("outer");
    inner.Play(true); // finishes at once, inside the outer callbacks
  });
  Finish(outer);
  // While inner finishes, current is already taken by outer, so inner's callbacks are left out
  // although it still stops.
  EXPECT_EQ(order, (std::vector<std::string>{"outer"}));
  EXPECT_FALSE(inner.Enabled());
  EXPECT_EQ(UITweener::current, nullptr);
}

TEST_F(FinishListTest, ThrowingCallbackIsLoggedAndClearsCurrent) {
  ProbeTween& t = Make();
  t.AddOnFinished([&] { throw std::runtime_error("boom in finish"); });
  t.AddOnFinished([&] { order.push_back("after"); });
  Finish(t);
  EXPECT_EQ(UITweener::current, nullptr);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Exception, "boom in finish"));
  EXPECT_EQ(order, (std::vector<std::string>{"after"}));
  // Throwing does not remove an entry: both stay for the next finish.
  EXPECT_EQ(t.onFinished.size(), 2u);

  // A current left pointing at the first tweener would make this finish look nested and skip its
  // callbacks.
  ProbeTween& other = Make();
  other.AddOnFinished([&] { order.push_back("other"); });
  Finish(other);
  EXPECT_EQ(order.back(), "other") << "later tweens still run their callbacks";
}

} // namespace
