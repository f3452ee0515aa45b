// The toast, the busy indicator and the fader, through their templates and the tip layer.

#include "tests/screens/widgets/screens_fixture.h"

#include <functional>
#include <vector>

namespace Screens::Testing {
namespace {

class TipTest : public ScreensTest {
public:
  // TipAlpha and TipText need a toast that has been shown before. TipShown also answers, with
  // false, when there is none yet.
  float TipAlpha() { return CommonTip::Ins()->CanvasGroup->Alpha(); }
  bool TipShown() { return CommonTip::Ins() && CommonTip::Ins()->GetObject().ActiveInHierarchy(); }
  std::string TipText() { return CommonTip::Ins()->Content->GetText(); }
};

TEST_F(TipTest, AToastIsSpawnedOnTheTipLayerOnceAndShowsForTwoSeconds) {
  // The fixture makes the tip layer on first use. Without this call Show has no layer to spawn on
  // and just logs an error.
  Tip();
  CommonTip::Show("Not enough coins");
  ASSERT_NE(CommonTip::Ins(), nullptr);
  EXPECT_TRUE(
      CommonTip::Ins()->GetObject().GetTransform().IsChildOf(ModTip::Ins()->GetObject().GetTransform()));
  EXPECT_EQ(TipText(), "Not enough coins");
  EXPECT_FLOAT_EQ(TipAlpha(), 0.0f);
  EXPECT_FALSE(CommonTip::Ins()->CanvasGroup->BlocksRaycasts()) << "taps pass through a toast";
  h.StepSeconds(0.25f);
  EXPECT_FLOAT_EQ(TipAlpha(), 1.0f);
  h.StepSeconds(1.4f); // 1.65 s: fading out
  EXPECT_TRUE(TipShown());
  EXPECT_LT(TipAlpha(), 1.0f);
  h.StepSeconds(0.45f); // 2.1 s
  EXPECT_FALSE(TipShown());
  // A toast that has run out is switched off, not destroyed, so this pointer can be compared with
  // the instance after the next Show.
  CommonTip* first = CommonTip::Ins();
  CommonTip::Show("again");
  EXPECT_EQ(CommonTip::Ins(), first) << "the toast is reused";
  EXPECT_TRUE(TipShown());
}

TEST_F(TipTest, ASecondToastReplacesTheTextAtOnceAndRestartsTheTiming) {
  Tip();
  CommonTip::Show("first");
  h.StepSeconds(0.5f);
  CommonTip::Show("second");
  EXPECT_EQ(TipText(), "second");
  EXPECT_FLOAT_EQ(TipAlpha(), 0.0f) << "it fades in anew";
  // The first toast would have ended about 2 s after it was shown, which is 1.5 s into this step.
  // Being visible at its end proves that the second Show dropped the old timing.
  h.StepSeconds(1.9f); // 2.4 s after the first, 1.9 s after the second
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(TipText(), "second");
  h.StepSeconds(0.2f);
  EXPECT_FALSE(TipShown());
}

TEST_F(TipTest, ToastsRunInRealTimeSoAPausedGameDoesNotFreezeThem) {
  Tip();
  // Scaled time stands still from here on, so the toast can end only if it counts unscaled time.
  W().GetClock().SetTimeScale(0.0f);
  CommonTip::Show("paused");
  h.StepSeconds(2.1f);
  EXPECT_FALSE(TipShown());
}

TEST_F(TipTest, WithoutTheirInstancesTheCallsLogAndDoNothing) {
  const std::vector<std::function<void()>> calls = {
      [] { CommonTip::Show("no tip layer"); }, [] { WaitTip::Show(); }, [] { WaitTip::Hide(); },
      [] { Black::FadeIn(0.5f, nullptr); }, [] { Black::FadeOutIn(0.5f, nullptr, nullptr); }};
  for (const auto& call : calls) {
    // Counted anew for each call, so that every one of the five must log exactly one error; a
    // silent call cannot hide behind one that logs twice.
    const std::size_t before = h.Log().Count(Engine::LogLevel::Error);
    call();
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error), before + 1);
  }
  EXPECT_EQ(CommonTip::Ins(), nullptr);
}

class WaitTipTest : public ScreensTest {
public:
  // Place needs the world of the base class, which is complete by the time root is bound. The
  // tests keep root because the object switches itself off.
  WaitTipTest() : root(Place("Prefabs/Menu/WaitTip")) {}
  // Active and visible differ here: a shown indicator is active and takes touches at once, but its
  // alpha stays 0 until the delay has passed.
  bool Visible() { return root.ActiveInHierarchy() && WaitTip::Ins()->CanvasGroup->Alpha() > 0.0f; }
  Engine::SceneObject& root;
};

TEST_F(WaitTipTest, ItRegistersAndHidesItselfWhenItWakes) {
  ASSERT_NE(WaitTip::Ins(), nullptr);
  EXPECT_FALSE(root.ActiveSelf());
  WaitTip::Show();
  EXPECT_TRUE(root.ActiveSelf()) << "touches are blocked at once";
  EXPECT_TRUE(WaitTip::Ins()->CanvasGroup->BlocksRaycasts());
  EXPECT_FALSE(Visible());
}

TEST_F(WaitTipTest, ItShowsOnlyWhenNotHiddenWithinASecondOfRealTime) {
  struct Case {
    const char* name;
    float timeScale;
    int shows;
    float hideAfter; // < 0: never hidden
    bool visibleAt1_5;
  };
  // The last row shows that calls are not counted: one Hide at 0.5 s cancels both shows.
  const Case cases[] = {
      {"shown and left", 1.0f, 1, -1.0f, true},
      {"hidden within the second", 1.0f, 1, 0.5f, false},
      {"paused game", 0.0f, 1, -1.0f, true},
      {"two shows, one hide", 1.0f, 2, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W().GetClock().SetTimeScale(c.timeScale);
    for (int i = 0; i < c.shows; ++i) WaitTip::Show();
    bool everVisible = false;
    float t = 0.0f;
    bool hidden = false;
    // Goes frame by frame, so that everVisible also catches an indicator that flashes up and is
    // gone again by 1.5 s.
    while (t < 1.5f) {
      h.Step();
      // The time is summed from the frame length rather than taken from the scaled clock, which
      // would not advance in the paused row and would leave the loop endless.
      t += h.Options().frameDelta;
      if (c.hideAfter >= 0.0f && !hidden && t >= c.hideAfter) {
        WaitTip::Hide();
        hidden = true;
      }
      everVisible = everVisible || Visible();
    }
    EXPECT_EQ(Visible(), c.visibleAt1_5);
    EXPECT_EQ(everVisible, c.visibleAt1_5);
    if (c.visibleAt1_5) {
      EXPECT_FLOAT_EQ(WaitTip::Ins()->CanvasGroup->Alpha(), 1.0f);
    }
    // The rows share one indicator, so each ends with it hidden and its alpha back at 0.
    WaitTip::Hide();
    EXPECT_FALSE(root.ActiveSelf());
    EXPECT_FLOAT_EQ(WaitTip::Ins()->CanvasGroup->Alpha(), 0.0f) << "each show starts from alpha 0";
    W().GetClock().SetTimeScale(1.0f);
  }
}

class BlackTest : public ScreensTest {
public:
  BlackTest() : root(Place("Prefabs/Menu/Black")) {}
  float Alpha() { return Black::Ins()->CanvasGroup->Alpha(); }
  Engine::SceneObject& root;
};

TEST_F(BlackTest, FadeOutInGoesToBlackCallsBackAndClearsAgain) {
  EXPECT_FALSE(root.ActiveSelf());
  std::vector<std::string> calls;
  // The duration covers both halves: 0.5 s to black and 0.5 s back. The first callback notes the
  // alpha in percent, so "out@100" proves that it ran at full black.
  Black::FadeOutIn(
      1.0f, [&] { calls.push_back("out@" + std::to_string(int(Alpha() * 100))); },
      [&] { calls.push_back("in"); });
  EXPECT_TRUE(root.ActiveSelf());
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  // Just past the halfway point; the next 0.5 s bring the total to 1.05 s, just past the end.
  h.StepSeconds(0.55f);
  EXPECT_EQ(calls, std::vector<std::string>{"out@100"});
  EXPECT_TRUE(root.ActiveSelf());
  h.StepSeconds(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"out@100", "in"}));
  EXPECT_FALSE(root.ActiveSelf());
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(BlackTest, ANewFadeReplacesTheRunningOneWhoseCallbackNeverRuns) {
  int first = 0, second = 0;
  Black::FadeIn(1.0f, [&] { ++first; });
  // FadeIn starts from full black and clears, so the alpha is 1 before a frame has run.
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  h.StepSeconds(0.5f);
  Black::FadeIn(0.5f, [&] { ++second; });
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  // This makes 1.5 s since the first fade began, more than its 1 s, so its callback would have run
  // by now had it not been replaced.
  h.StepSeconds(1.0f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(root.ActiveSelf());
}

// A screen template with a UIFadeIn, shown on the root stack.
class FadeInScreenTest : public BlackTest {
public:
  VelUI::UITemplate Screen(bool onlyOnResume) {
    const std::string text = R"({"objects": [{"name": "Faded", "components": [
        {"type": "RectTransform"}, {"type": "UIFadeIn", "fields": {"onlyOnResume": )" +
                             std::string(onlyOnResume ? "true" : "false") + "}}]}]}";
    std::string error;
    auto templ = Engine::ObjectTemplate::Parse(text, "Test/Faded", &error);
    EXPECT_NE(templ, nullptr) << error;
    return templ;
  }
  VelUI::UITemplate Plain() {
    std::string error;
    return Engine::ObjectTemplate::Parse(
        R"({"objects": [{"name": "Plain", "components": [{"type": "RectTransform"}]}]})", "Test/Plain",
        &error);
  }
};

TEST_F(FadeInScreenTest, ItFadesInOnShowUnlessOnlyOnResumeAndAlwaysWhenUncovered) {
  for (bool onlyOnResume : {false, true}) {
    SCOPED_TRACE(onlyOnResume);
    Menu().Cover({Screen(onlyOnResume)});
    EXPECT_EQ(root.ActiveSelf(), !onlyOnResume);
    h.StepSeconds(0.6f);
    EXPECT_FALSE(root.ActiveSelf());
    // An overlay leaves the screen below in view, so closing it is no return to that screen. Cover
    // hides the screen, and going back from that starts the fade whatever onlyOnResume says.
    Menu().Overlay({Plain()});
    Menu().Back(true); // un-overlaid: no fade
    EXPECT_FALSE(root.ActiveSelf());
    Menu().Cover({Plain()});
    Menu().Back(true); // uncovered
    EXPECT_TRUE(root.ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    h.StepSeconds(0.6f);
    // Closes the screen itself, so the second round starts with an empty stack.
    Menu().Back(true);
  }
}

} // namespace
} // namespace Screens::Testing
