// Scroll views: drags, inertia and the elastic return stepped with the fixed frame clock, the
// normalized position, scrollbars and taps on the content.
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/headless_input.h"

#include <string>
#include <vector>

namespace Engine::UI::Testing {
namespace {

// A 300 x 300 view centred on the screen (y 810..1110) over a 300 x 1000 column whose top starts
// at the view's top: it scrolls up by 0..700.
class ScrollTest : public UiTest {
public:
  ScrollTest() : input(h.Use<Engine::Testing::HeadlessInput>().Injector()) {
    Canvas& canvas = MakeCanvas("Canvas");
    view = &Make<Image>(canvas.GetTransform(), "View",
                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}});
    content = Make<Image>(view->GetTransform(), "Content", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000}})
                  .GetRectTransform();
    scroll = &view->GetObject().AddComponent<ScrollRect>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
  }
  float Y() const { return content->AnchoredPosition().y; }
  // Press at y, move by dy over frames steps, release there.
  void Drag(float y, float dy, int frames) {
    input.Drag({540, y}, {540, y + dy}, frames);
    h.Step(frames + 2);
  }
  InputInjector& input;
  Image* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
};

struct MotionCase {
  const char* name;
  MovementType movement;
  bool inertia;
  float dragBy; // pointer travel, in even steps (the first step takes the drag threshold)
  int frames;
  float releaseMin, releaseMax; // content position in the release frame
  float settledMin, settledMax; // after 3 s of frames
  bool movesAfter;              // whether it still moved after the release
};

class Motion : public ScrollTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(Motion, AfterTheReleaseTheContentCoastsSpringsOrStops) {
  const MotionCase& c = GetParam();
  scroll->SetMovementType(c.movement);
  scroll->SetInertia(c.inertia);
  Drag(900, c.dragBy, c.frames);
  const float released = Y();
  EXPECT_GE(released, c.releaseMin);
  EXPECT_LE(released, c.releaseMax);
  std::vector<float> path;
  for (int i = 0; i < 180; ++i) {
    h.Step();
    path.push_back(Y());
  }
  EXPECT_GE(Y(), c.settledMin);
  EXPECT_LE(Y(), c.settledMax);
  EXPECT_EQ(path.front() != released, c.movesAfter);
  EXPECT_EQ(scroll->Velocity(), Vector2::Zero()) << "it comes to rest";
}

using M = MovementType;
INSTANTIATE_TEST_SUITE_P(
    Scroll, Motion,
    ::testing::Values(
        MotionCase{"inertiaCoastsOn", M::Elastic, true, 100, 20, 90, 110, 120, 699, true},
        MotionCase{"noInertiaStops", M::Elastic, false, 250, 5, 199.5f, 200.5f, 199.5f, 200.5f, false},
        // The rubber band: less far than the pointer went.
        MotionCase{"pulledPastTheTopSpringsBack", M::Elastic, true, -250, 5, -199, -1, -1, 1, true},
        MotionCase{"clampedStopsAtTheTop", M::Clamped, true, -250, 5, -0.5f, 0.5f, -0.5f, 0.5f, false},
        MotionCase{"unrestrictedStaysPulled", M::Unrestricted, false, -250, 5, -200.5f, -199.5f, -200.5f,
                   -199.5f, false},
        MotionCase{"flungPastTheEndComesBack", M::Elastic, true, 1000, 5, 700, 1000, 699, 701, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollTest, CoastingSlowsDownAndStaysInsideTheEnds) {
  Drag(900, 250, 5);
  const float released = Y();
  float last = released, lastStep = 1e9f;
  for (int i = 0; i < 30; ++i) {
    h.Step();
    const float step = Y() - last;
    EXPECT_GE(step, 0.0f);
    EXPECT_LE(step, lastStep + 1e-3f) << "slowing down";
    lastStep = step;
    last = Y();
  }
  EXPECT_GT(last, released);
  h.Step(300);
  EXPECT_LE(Y(), 700.5f);
}

TEST_F(ScrollTest, TheNormalizedPositionReadsAndMovesTheContentAndIsReported) {
  std::vector<Vector2> reported;
  scroll->OnValueChanged().Add([&](Vector2 v) { reported.push_back(v); });
  h.Step();
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-4f); // top shown
  scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(Y(), 700.0f, 1e-3f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(Y(), 350.0f, 1e-3f);
  h.Step();
  ASSERT_FALSE(reported.empty());
  EXPECT_NEAR(reported.back().y, 0.5f, 1e-4f);
  const std::size_t count = reported.size();
  h.Step(3);
  EXPECT_EQ(reported.size(), count) << "no report while nothing moves";
}

TEST_F(ScrollTest, AVerticalScrollbarFollowsAndDrivesTheView) {
  Image& track = Make<Image>(view->GetTransform(), "Bar", {{1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {20, 0}});
  RectTransform& handle =
      *Make<Image>(track.GetTransform(), "Handle", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
           .GetRectTransform();
  Scrollbar& bar = track.GetObject().AddComponent<Scrollbar>();
  bar.SetDirection(ScrollbarDirection::BottomToTop);
  bar.SetHandleRect(&handle);
  scroll->SetVerticalScrollbar(&bar);
  h.Step();
  EXPECT_NEAR(bar.Size(), 0.3f, 1e-4f);
  EXPECT_NEAR(bar.Value(), 1.0f, 1e-4f);
  bar.SetValue(0.0f);
  EXPECT_NEAR(Y(), 700.0f, 1e-3f);
}

TEST_F(ScrollTest, ATapOnAButtonInTheContentClicksAndADragDoesNot) {
  Image& cell =
      Make<Image>(content->GetTransform(), "Cell", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -50}, {200, 100}});
  Button& button = cell.GetObject().AddComponent<Button>();
  int clicks = 0;
  button.OnClick().Add([&] { ++clicks; });
  // The cell spans y 960..1060 on the screen.
  input.Tap({540, 1000});
  h.Step(2);
  EXPECT_EQ(clicks, 1);
  Drag(1000, 60, 3);
  EXPECT_EQ(clicks, 1) << "the drag went to the scroll view";
  EXPECT_GT(Y(), 0.0f);
}

TEST_F(ScrollTest, TheViewportClipsTheContent) {
  EXPECT_NE(view->GetObject().GetComponent<RectMask2D>(), nullptr);
}

} // namespace
} // namespace Engine::UI::Testing
