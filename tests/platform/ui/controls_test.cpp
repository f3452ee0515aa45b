// Buttons, toggles and groups, sliders and scrollbars driven by injected pointer input.
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/headless_input.h"

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine::UI::Testing {
namespace {

// Takes drags that start over its children, as a scroll view does.
class DragCatcher : public Component, public IDragHandler {
public:
  void OnDrag(PointerEventData&) override { ++drags; }
  int drags = 0;
};

// Adds a canvas and a pointer injector to the UI fixture. The members are public because the setup
// and act lambdas of the case tables work on the fixture from outside the class.
class ControlTest : public UiTest {
public:
  // The base class is constructed first, so h is ready when the initialiser list installs the
  // input source and takes its injector.
  ControlTest() : input(h.Use<Engine::Testing::HeadlessInput>().Injector()) {
    canvas = &MakeCanvas("Canvas");
  }
  Transform& Root() { return canvas->GetTransform(); }
  // Press at a, move through the points, release at the last one: a frame per event.
  void Gesture(Vector2 a, std::vector<Vector2> moves, Vector2 release) {
    // Each event gets its own Step, so that press, moves and release are handled in separate
    // frames; put into one frame, they would not test the states between them.
    input.PointerDown(a);
    h.Step();
    for (Vector2 m : moves) {
      input.PointerMove(m);
      h.Step();
    }
    input.PointerUp(release);
    h.Step();
  }
  InputInjector& input;
  Canvas* canvas = nullptr;
};

// ---------------------------------------------------------------- buttons

constexpr Vector2 Centre{540, 960};   // the button's centre (300 x 100)
// The button covers x 390 to 690 and y 910 to 1010, so y = 1400 lies far above it.
constexpr Vector2 Outside{540, 1400}; // over nothing

struct ClickCase {
  const char* name;
  // May be null when the plain button is enough.
  std::function<void(ControlTest&, Button&)> setup;
  Vector2 press;
  // Points visited between press and release, one per frame; empty for a plain click.
  std::vector<Vector2> moves;
  Vector2 release;
  int clicks;
};

class ClickRules : public ControlTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickRules, AClickIsAPressAndReleaseOnTheSameButton) {
  const ClickCase& c = GetParam();
  // The rectangle is given as lower anchor, upper anchor, pivot, offset and size: here centred on
  // the canvas, 300 x 100.
  Button& button =
      Make<Image>(Root(), "Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100}})
          .GetObject()
          .AddComponent<Button>();
  int clicks = 0;
  button.OnClick().Add([&] { ++clicks; });
  // Runs after the listener is added and before any input, so a case may move, cover or disable
  // the button.
  if (c.setup) c.setup(*this, button);
  Gesture(c.press, c.moves, c.release);
  EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ClickRules,
    ::testing::Values(
        ClickCase{"pressAndReleaseInside", nullptr, Centre, {}, Centre, 1},
        ClickCase{"releaseOutsideCancels", nullptr, Centre, {{540, 1200}}, {540, 1200}, 0},
        ClickCase{"pressOutsideReleaseInside", nullptr, Outside, {Centre}, Centre, 0},
        ClickCase{"outAndBackInStillClicks", nullptr, Centre, {{540, 1200}, {560, 970}}, {560, 970}, 1},
        ClickCase{"movingInsideStillClicks", nullptr, Centre, {{640, 990}}, {640, 990}, 1},
        ClickCase{"dragTakenByAScrollViewCancels",
                  [](ControlTest& t, Button& b) {
                    SceneObject& scroller = t.W().CreateObject("Scroller", &t.Root());
                    scroller.AddComponent<RectTransform>();
                    scroller.AddComponent<DragCatcher>();
                    // Puts the scroller between the canvas and the button, so that it is an
                    // ancestor that can take the drag. The case releases at y = 1000, still inside
                    // the button, so the missing click comes from the taken drag and not from the
                    // place of release.
                    b.GetTransform().SetParent(&scroller.GetTransform(), false);
                  },
                  Centre,
                  {{540, 1000}, {540, 1020}},
                  {540, 1000},
                  0},
        ClickCase{"notInteractable",
                  [](ControlTest&, Button& b) { b.SetInteractable(false); },
                  Centre,
                  {},
                  Centre,
                  0},
        ClickCase{
            "disabledComponent", [](ControlTest&, Button& b) { b.SetEnabled(false); }, Centre, {}, Centre, 0},
        ClickCase{"canvasGroupNotInteractable",
                  [](ControlTest& t, Button&) {
                    // The group sits on the canvas, above the button, and its setting reaches down
                    // to the button without touching it.
                    t.canvas->GetObject().AddComponent<CanvasGroup>().SetInteractable(false);
                  },
                  Centre,
                  {},
                  Centre,
                  0},
        ClickCase{"coveredByAnotherGraphic",
                  [](ControlTest& t, Button&) {
                    // Created after the button and larger than it, so it lies on top and receives
                    // the pointer instead.
                    t.Make<Image>(t.Root(), "Cover",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
                  },
                  Centre,
                  {},
                  Centre,
                  0},
        ClickCase{"labelChildPassesTheClickUp",
                  [](ControlTest& t, Button& b) {
                    // The anchors (0, 0) and (1, 1) stretch the label over the whole button, so
                    // the pointer hits the text first. The text does not handle clicks, and the
                    // button above it in the hierarchy gets them.
                    t.Make<Text>(b.GetTransform(), "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
                  },
                  Centre,
                  {},
                  Centre,
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlTest, AClickListenerRemovedByItsHandleIsNotCalledAndTheOthersAre) {
  Button& button =
      Make<Image>(Root(), "Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100}})
          .GetObject()
          .AddComponent<Button>();
  std::vector<std::string> calls;
  const auto first = button.OnClick().Add([&] { calls.push_back("first"); });
  // A listener that throws must not keep the ones after it from being called.
  button.OnClick().Add([&] { throw std::runtime_error("listener fault"); });
  button.OnClick().Add([&] { calls.push_back("third"); });
  {
    // The connection ends with its scope, which removes the listener. It hears the first gesture
    // but not the second, although nobody calls Remove for it.
    Connection scoped = button.OnClick().Connect([&] { calls.push_back("scoped"); });
    Gesture(Centre, {}, Centre);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "scoped"}));
  calls.clear();
  EXPECT_TRUE(button.OnClick().Remove(first));
  Gesture(Centre, {}, Centre);
  EXPECT_EQ(calls, (std::vector<std::string>{"third"}));
}

struct TintCase {
  const char* name;
  // May leave its last event waiting; the test steps the frames afterwards.
  std::function<void(ControlTest&)> act;
  SelectionState state;
};

class TintStates : public ControlTest, public ::testing::WithParamInterface<TintCase> {
protected:
  // Gives every state a colour of its own, so the tint alone shows which state is drawn. Pressed
  // and disabled differ just in alpha.
  void SetUp() override {
    image = &Make<Image>(Root(), "Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100}});
    button = &image->GetObject().AddComponent<Button>();
    ColorBlock colors;
    colors.normalColor = {1, 1, 1, 1};
    colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.selectedColor = {0.8f, 0.8f, 1, 1};
    colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    colors.fadeDuration = 0.1f;
    button->SetColors(colors);
  }

public:
  Image* image = nullptr;
  Button* button = nullptr;
};

TEST_P(TintStates, TheTargetGraphicIsTintedForTheStateAndKeepsItsColour) {
  const TintCase& c = GetParam();
  image->SetColor({0.2f, 0.6f, 0.3f, 1});
  c.act(*this);
  h.Step(10); // longer than the fade
  EXPECT_EQ(button->CurrentSelectionState(), c.state);
  const ColorBlock& k = button->Colors();
  // Indexed by the state, so the order here must match the values of SelectionState: normal,
  // highlighted, pressed, selected, disabled.
  const Color expected[] = {k.normalColor, k.highlightedColor, k.pressedColor, k.selectedColor,
                            k.disabledColor};
  EXPECT_EQ(image->TintColor(), expected[int(c.state)]);
  // The tint is kept apart from the graphic's own colour, which a change of state must leave
  // alone.
  EXPECT_EQ(image->GetColor(), (Color{0.2f, 0.6f, 0.3f, 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, TintStates,
    ::testing::Values(
        TintCase{"idle", [](ControlTest&) {}, SelectionState::Normal},
        TintCase{"hover", [](ControlTest& t) { t.input.PointerMove(Centre); }, SelectionState::Highlighted},
        TintCase{"held", [](ControlTest& t) { t.input.PointerDown(Centre); }, SelectionState::Pressed},
        TintCase{"heldAndMovedOff",
                 [](ControlTest& t) {
                   t.input.PointerDown(Centre);
                   // The press needs a frame of its own before the pointer leaves. It selects the
                   // button, and the selection is what remains when the pointer is outside.
                   t.h.Step();
                   t.input.PointerMove(Outside);
                 },
                 SelectionState::Selected},
        TintCase{"releasedAndLeft",
                 [](ControlTest& t) {
                   // The click leaves the button selected; the press over nothing then clears the
                   // selection, which brings it back to normal.
                   t.Gesture(Centre, {}, Centre);
                   t.input.PointerDown(Outside);
                 },
                 SelectionState::Normal},
        TintCase{"groupNotInteractable",
                 [](ControlTest& t) {
                   // Being disabled goes before hovering: the pointer is over the button, yet it
                   // shows no highlight.
                   t.canvas->GetObject().AddComponent<CanvasGroup>().SetInteractable(false);
                   t.input.PointerMove(Centre);
                 },
                 SelectionState::Disabled}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TintStates, TheTintFadesOverTheFadeDurationInUnscaledTime) {
  // Stops scaled time, as in a paused game. The fade can go on only if it uses unscaled time.
  W().GetClock().SetTimeScale(0.0f);
  input.PointerDown(Centre);
  h.Step(); // the press lands; the fade starts
  h.StepDelta(0.05f);
  const Color half = image->TintColor();
  // Half of the 0.1 s fade from 1 to 0.5 is 0.75. The wide tolerance leaves room for what the
  // frame of the press has already added.
  EXPECT_NEAR(half.r, 0.75f, 0.09f); // about half way from white to 0.5
  // 0.05 + 0.06 s is past the 0.1 s of the fade, so the colour must now be exact.
  h.StepDelta(0.06f);
  EXPECT_EQ(image->TintColor(), button->Colors().pressedColor);
}

// ---------------------------------------------------------------- toggles

struct GroupCase {
  const char* name;
  // When false, the group keeps one toggle on: a click on that one does nothing, and an empty
  // group turns one on.
  bool allowSwitchOff;
  std::vector<bool> initial;
  std::vector<int> clicks; // toggle indices clicked in turn
  std::vector<bool> expected;
};

class ToggleGroups : public ControlTest, public ::testing::WithParamInterface<GroupCase> {};

// The toggles are 100 high and stand 200 apart, at y = 1260, 1060 and 860, so that each click
// point hits exactly one of them.
TEST_P(ToggleGroups, AtMostOneToggleOfAGroupIsOn) {
  const GroupCase& c = GetParam();
  ToggleGroup& group = W().CreateObject("Group", &Root()).AddComponent<ToggleGroup>();
  group.SetAllowSwitchOff(c.allowSwitchOff);
  std::vector<Toggle*> toggles;
  std::vector<int> changes(c.initial.size(), 0);
  for (std::size_t i = 0; i < c.initial.size(); ++i) {
    Image& box =
        Make<Image>(Root(), "Toggle" + std::to_string(i),
                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300.0f - 200.0f * float(i)}, {100, 100}});
    Image& check =
        Make<Image>(box.GetTransform(), "Check", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
    // The check lies over the box; without this it would be hit by the pointer in place of the
    // toggle's own image.
    check.SetRaycastTarget(false);
    Toggle& t = box.GetObject().AddComponent<Toggle>();
    t.SetCheckGraphic(&check);
    // The value is set before the toggle joins, so the group has to settle conflicts as toggles
    // join. With {true, true, false} the second joins while the first is on, and the first goes
    // off. The cases without clicks check just this.
    t.SetIsOnWithoutNotify(c.initial[i]);
    t.SetGroup(&group);
    t.OnValueChanged().Add([&changes, i](bool) { ++changes[i]; });
    toggles.push_back(&t);
  }
  for (int k : c.clicks) {
    // The same formula as the layout above, moved to the screen's centre at (540, 960): toggle 2
    // is at 960 + 300 - 400 = 860.
    const Vector2 at{540, 960 + 300.0f - 200.0f * float(k)};
    Gesture(at, {}, at);
  }
  std::vector<bool> on, shown;
  for (Toggle* t : toggles) {
    on.push_back(t->IsOn());
    shown.push_back(t->CheckGraphic()->Enabled());
  }
  EXPECT_EQ(on, c.expected);
  EXPECT_EQ(shown, c.expected) << "the check graphic follows the value";
  EXPECT_LE(group.ActiveToggles().size(), 1u);
}

// severalClicks in turn: 1 goes on, 2 goes on and 1 off, 2 goes off as switching off is allowed, 0
// goes on.
INSTANTIATE_TEST_SUITE_P(
    Toggles, ToggleGroups,
    ::testing::Values(
        GroupCase{"clickSwitchesTheOneOn", false, {true, false, false}, {2}, {false, false, true}},
        GroupCase{"theOneOnCannotBeClickedOff", false, {true, false, false}, {0}, {true, false, false}},
        GroupCase{"allowSwitchOffLetsItGo", true, {true, false, false}, {0}, {false, false, false}},
        GroupCase{"noneOnGetsTheFirstOn", false, {false, false, false}, {}, {true, false, false}},
        GroupCase{"allowSwitchOffKeepsNoneOn", true, {false, false, false}, {}, {false, false, false}},
        GroupCase{"severalClicks", true, {false, false, false}, {1, 2, 2, 0}, {true, false, false}},
        GroupCase{"aLaterToggleJoiningOnWins", false, {true, true, false}, {}, {false, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlTest, AToggleWithoutAGroupFlipsOnEveryClickAndTellsItsListeners) {
  Toggle& t = Make<Image>(Root(), "Toggle").GetObject().AddComponent<Toggle>();
  std::vector<bool> values;
  t.OnValueChanged().Add([&](bool on) { values.push_back(on); });
  Gesture(Centre, {}, Centre);
  Gesture(Centre, {}, Centre);
  // Sets the value silently: the toggle is on afterwards, but the listener has heard just the two
  // clicks.
  t.SetIsOnWithoutNotify(true);
  EXPECT_EQ(values, (std::vector<bool>{true, false}));
  EXPECT_TRUE(t.IsOn());
}

// ---------------------------------------------------------------- sliders

struct SliderRig {
  // The pointers refer to components of the test's world and are valid as long as their objects
  // live.
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
};

// A 400-long slider centred on the screen along its axis, with fill and handle areas.
SliderRig MakeSlider(ControlTest& t, SliderDirection d) {
  const bool horizontal = d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
  const Vector2 size = horizontal ? Vector2{400, 40} : Vector2{40, 400};
  Image& back = t.Make<Image>(t.Root(), "Slider", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size});
  RectTransform& fillArea =
      t.MakeRect(back.GetTransform(), "Fill Area", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  SliderRig rig;
  rig.fill = t.Make<Image>(fillArea.GetTransform(), "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
                 .GetRectTransform();
  RectTransform& slide =
      t.MakeRect(back.GetTransform(), "Handle Slide Area", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  rig.handle =
      t.Make<Image>(slide.GetTransform(), "Handle",
                    {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, horizontal ? Vector2{20, 0} : Vector2{0, 20}})
          .GetRectTransform();
  rig.slider = &back.GetObject().AddComponent<Slider>();
  rig.slider->SetDirection(d);
  rig.slider->SetFillRect(rig.fill);
  rig.slider->SetHandleRect(rig.handle);
  return rig;
}

// The screen point at a fraction (0..1) along the slider from its left or bottom end.
Vector2 Along(SliderDirection d, float f) {
  const bool horizontal = d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
  // The slider is 400 long around (540, 960), so it begins at 540 - 200 = 340 or 960 - 200 = 760.
  // A quarter along a horizontal one is x = 440. Reversed directions use the same ends; the tests'
  // expected values account for the reversal.
  return horizontal ? Vector2{340 + 400 * f, 960} : Vector2{540, 760 + 400 * f};
}

struct SliderCase {
  const char* name;
  SliderDirection direction;
  float min, max;
  bool whole;
  float pressAt; // fraction from the left or bottom end
  float dragTo;  // same; negative: no drag
  float expected;
};

class SliderValues : public ControlTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValues, TheValueFollowsThePointerAlongTheDirection) {
  const SliderCase& c = GetParam();
  SliderRig rig = MakeSlider(*this, c.direction);
  rig.slider->SetMinValue(c.min);
  rig.slider->SetMaxValue(c.max);
  rig.slider->SetWholeNumbers(c.whole);
  // Starts every case at the minimum, so the gesture has to change the value. The listener is
  // added afterwards and records just what the pointer does.
  rig.slider->SetValue(c.min);
  std::vector<float> changes;
  rig.slider->OnValueChanged().Add([&](float v) { changes.push_back(v); });
  std::vector<Vector2> moves;
  Vector2 release = Along(c.direction, c.pressAt);
  // A drag goes by way of the midpoint, so the value must follow over more than one move; a
  // negative dragTo leaves a press and release in place.
  if (c.dragTo >= 0) {
    moves = {Along(c.direction, (c.pressAt + c.dragTo) / 2), Along(c.direction, c.dragTo)};
    release = Along(c.direction, c.dragTo);
  }
  Gesture(Along(c.direction, c.pressAt), moves, release);
  EXPECT_NEAR(rig.slider->Value(), c.expected, 1e-3f);
  ASSERT_FALSE(changes.empty());
  EXPECT_NEAR(changes.back(), c.expected, 1e-3f);
  // The fill reaches the value from the start end; the handle sits at it.
  const float n = rig.slider->NormalizedValue();
  const bool horizontal =
      c.direction == SliderDirection::LeftToRight || c.direction == SliderDirection::RightToLeft;
  const bool reversed =
      c.direction == SliderDirection::RightToLeft || c.direction == SliderDirection::TopToBottom;
  const Vector2 lo = rig.fill->AnchorMin(), hi = rig.fill->AnchorMax();
  // Measured in anchors, which are fractions of the fill area, so the length equals the normalized
  // value for any range and either axis.
  EXPECT_NEAR(horizontal ? hi.x - lo.x : hi.y - lo.y, n, 1e-4f);
  // For reversed directions the handle counts from the other end: a right-to-left slider pressed
  // at 0.25 has the value 0.75 and its handle at 1 - 0.75 = 0.25.
  EXPECT_NEAR(horizontal ? rig.handle->AnchorMin().x : rig.handle->AnchorMin().y, reversed ? 1 - n : n,
              1e-4f);
}

// rangeMapsTheFraction gives 10 + 0.5 x (30 - 10) = 20, and whole numbers round 3.3 to 3.
// dragReversed ends at 0.9 from the left, which leaves 0.1 of 100, so 10.
INSTANTIATE_TEST_SUITE_P(
    Sliders, SliderValues,
    ::testing::Values(
        SliderCase{"leftToRightPress", SliderDirection::LeftToRight, 0, 1, false, 0.25f, -1, 0.25f},
        SliderCase{"rightToLeftPress", SliderDirection::RightToLeft, 0, 1, false, 0.25f, -1, 0.75f},
        SliderCase{"bottomToTopPress", SliderDirection::BottomToTop, 0, 1, false, 0.7f, -1, 0.7f},
        SliderCase{"topToBottomPress", SliderDirection::TopToBottom, 0, 1, false, 0.7f, -1, 0.3f},
        SliderCase{"rangeMapsTheFraction", SliderDirection::LeftToRight, 10, 30, false, 0.5f, -1, 20},
        SliderCase{"wholeNumbersRound", SliderDirection::LeftToRight, 0, 10, true, 0.33f, -1, 3},
        SliderCase{"dragFollowsThePointer", SliderDirection::LeftToRight, 0, 1, false, 0.2f, 0.8f, 0.8f},
        SliderCase{"dragPastTheEndStopsAtMax", SliderDirection::BottomToTop, 0, 1, false, 0.5f, 1.2f, 1},
        SliderCase{"dragReversed", SliderDirection::RightToLeft, 0, 100, true, 0.5f, 0.9f, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlTest, PressingTheHandleGrabsItWithoutAJump) {
  SliderRig rig = MakeSlider(*this, SliderDirection::LeftToRight);
  rig.slider->SetValue(0.5f);
  int changes = 0;
  rig.slider->OnValueChanged().Add([&](float) { ++changes; });
  // 6 px right of the handle's centre (the handle is 20 wide), then 40 px further.
  Gesture({546, 960}, {{586, 960}}, {586, 960});
  // The grab offset of 6 px is kept, so just the 40 px of travel count: 0.5 + 40 / 400 = 0.6.
  // Centring the handle on the pointer would give 0.615 and a change on the press as well.
  EXPECT_NEAR(rig.slider->Value(), 0.6f, 1e-3f);
  EXPECT_EQ(changes, 1);
}

// Being non-interactable shuts out the pointer and nothing else. Values set by code are clamped to
// the range, so 2 becomes 1, and NaN is ignored, which leaves the last valid value.
TEST_F(ControlTest, ANonInteractableSliderIgnoresThePointerButCodeStillSetsIt) {
  SliderRig rig = MakeSlider(*this, SliderDirection::LeftToRight);
  rig.slider->SetInteractable(false);
  Gesture(Along(SliderDirection::LeftToRight, 0.9f), {}, Along(SliderDirection::LeftToRight, 0.9f));
  EXPECT_EQ(rig.slider->Value(), 0.0f);
  rig.slider->SetValue(2.0f);
  EXPECT_EQ(rig.slider->Value(), 1.0f);
  rig.slider->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(rig.slider->Value(), 1.0f);
}

// ---------------------------------------------------------------- scrollbars

TEST_F(ControlTest, AScrollbarHandleDragsAndTheTrackPagesTowardsTheClick) {
  // 400 wide around x = 540, so the track runs from 340 to 740 and the presses below can be read
  // as fractions of it.
  Image& track =
      Make<Image>(Root(), "Scrollbar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}});
  RectTransform& handle =
      *Make<Image>(track.GetTransform(), "Handle", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
           .GetRectTransform();
  Scrollbar& bar = track.GetObject().AddComponent<Scrollbar>();
  bar.SetSize(0.25f);
  bar.SetHandleRect(&handle);
  // At value 0 the handle starts at the track's left end and takes the share given by its size, x
  // 340 to 440 on the screen.
  EXPECT_EQ(handle.AnchorMin().x, 0.0f);
  EXPECT_EQ(handle.AnchorMax().x, 0.25f);
  // The track right of the handle: one page (0.25) towards the click.
  Gesture({700, 960}, {}, {700, 960});
  EXPECT_NEAR(bar.Value(), 0.25f, 1e-4f);
  // Grab the handle (now 0.1875..0.4375 of the track: x 415..515) and drag it 150 px right: the
  // track's free travel is 300 px, so +0.5.
  Gesture({465, 960}, {{540, 960}, {615, 960}}, {615, 960});
  EXPECT_NEAR(bar.Value(), 0.75f, 1e-3f);
  // Three steps allow the values 0, 0.5 and 1. The current 0.75 fits none of them and must move to
  // 1 at once, without further input.
  bar.SetNumberOfSteps(3);
  EXPECT_EQ(bar.Value(), 1.0f);
}

} // namespace
} // namespace Engine::UI::Testing
