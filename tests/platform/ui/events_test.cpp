// Hit tests (sort order, raycast targets, groups, hit filters, masks) and pointer event order.
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/headless_input.h"

#include <functional>

namespace Engine::UI::Testing {
namespace {

// Accepts hits only on the right half of its rectangle.
class RightHalfImage : public Image {
public:
  // The local point is measured from the pivot. With the popup's centred pivot, x = 590 gives
  // local 50 and is accepted, while x = 490 gives -50 and is refused, letting the hit fall through
  // to what lies below.
  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* camera) const override {
    Vector2 local;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*GetRectTransform(), screenPoint, camera, local);
    return local.x >= 0.0f;
  }
};

// Two overlapping canvases centred on (540, 960). Background fills the screen, Button covers x 390
// to 690 and y 810 to 1110, and Popup, on the canvas with the higher order, covers x 440 to 640
// and y 860 to 1060. The points in the cases are chosen from these ranges.
class HitTest : public UiTest {
protected:
  HitTest() {
    back = &MakeCanvas("Back", 0);
    Make<Image>(back->GetTransform(), "Background", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Make<Image>(back->GetTransform(), "Button",
                {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}});
    front = &MakeCanvas("Front", 10);
    popup = &Make<RightHalfImage>(front->GetTransform(), "Popup",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
  }
  // RaycastAll lists the topmost hit first, so the front entry is the one that would receive the
  // event. An empty list becomes "none" rather than a read past the end.
  std::string TopAt(Vector2 p) {
    std::vector<RaycastResult> hits;
    EventSystem::Of(W()).RaycastAll(p, hits);
    return hits.empty() ? std::string("none") : hits.front().object->Name();
  }

public:
  // Public because the setup lambdas of the cases are not members and change these objects from
  // outside.
  Canvas* back = nullptr;
  Canvas* front = nullptr;
  Image* popup = nullptr;
};

struct HitCase {
  // Becomes the suffix of the generated test name, so it must be unique and hold only letters and
  // digits.
  const char* name;
  // May be empty, which leaves the scene as the fixture built it. A change made here cannot reach
  // another case, since each one gets a fresh fixture.
  std::function<void(HitTest&)> setup;
  Vector2 point;
  const char* expected;
};

class HitCases : public HitTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitCases, TheTopGraphicUnderThePointTakesTheHit) {
  const HitCase& c = GetParam();
  if (c.setup) c.setup(*this);
  EXPECT_EQ(TopAt(c.point), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hits, HitCases,
    ::testing::Values(
        HitCase{"topCanvasFirst", nullptr, {590, 960}, "Popup"},
        HitCase{"hitFilterRejectsLeftHalf", nullptr, {490, 960}, "Button"},
        HitCase{"laterSiblingOnTop", nullptr, {540, 1100}, "Button"},
        HitCase{"outsideEverythingButTheBackground", nullptr, {10, 10}, "Background"},
        HitCase{
            "notARaycastTarget", [](HitTest& t) { t.popup->SetRaycastTarget(false); }, {590, 960}, "Button"},
        HitCase{"groupThatDoesNotBlock",
                [](HitTest& t) { t.front->GetObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false); },
                {590, 960},
                "Button"},
        HitCase{"transparentGroupStillBlocks",
                [](HitTest& t) { t.front->GetObject().AddComponent<CanvasGroup>().SetAlpha(0.0f); },
                {590, 960},
                "Popup"},
        HitCase{"sortOrderSwapped", [](HitTest& t) { t.front->SetSortingOrder(-5); }, {590, 960}, "Button"},
        HitCase{"disabledGraphic", [](HitTest& t) { t.popup->SetEnabled(false); }, {590, 960}, "Button"},
        HitCase{"maskClipsHitsOutsideIt",
                [](HitTest& t) {
                  // The mask cuts its children to the popup's rectangle. Overhang spans x 240 to
                  // 840, but at x = 800 it is outside the mask's right edge at 640, and Button
                  // ends at 690, so Background takes the hit.
                  t.popup->GetObject().AddComponent<RectMask2D>();
                  t.Make<Image>(t.popup->GetTransform(), "Overhang",
                                {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100}});
                },
                {800, 960},
                "Background"},
        HitCase{"maskKeepsHitsInsideIt",
                [](HitTest& t) {
                  // Same overhang, but x = 620 is inside the mask. The child is drawn over its
                  // parent, so it wins over Popup.
                  t.popup->GetObject().AddComponent<RectMask2D>();
                  t.Make<Image>(t.popup->GetTransform(), "Overhang",
                                {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100}});
                },
                {620, 960},
                "Overhang"}),
    [](const auto& info) { return std::string(info.param.name); });

// Records the events it hears as "name:event".
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
  // The log is borrowed, not owned. Recorders on different objects share one vector, which is what
  // lets a test check the order of events between them.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }

protected:
  void Add(const char* what) { log_->push_back(Name() + ":" + what); }
  std::vector<std::string>* log_;
};

// Kept apart from Recorder because having drag handlers changes the event sequence: the object can
// then take a drag, and a drag cancels the click.
class DragRecorder : public Recorder, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
  using Recorder::Recorder;
  void OnBeginDrag(PointerEventData&) override { Add("beginDrag"); }
  void OnDrag(PointerEventData&) override { Add("drag"); }
  void OnEndDrag(PointerEventData&) override { Add("endDrag"); }
};

class EventOrder : public UiTest {
protected:
  // Item covers x 440 to 640 and y 860 to 1060 inside List, which covers x 240 to 840 and y 660 to
  // 1260. A point can therefore be on both, on List alone or on neither.
  EventOrder() {
    Canvas& canvas = MakeCanvas("Canvas");
    list = &Make<Image>(canvas.GetTransform(), "List",
                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600}});
    item = &Make<Image>(list->GetTransform(), "Item",
                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
  }
  // The flags are pressed this frame, held, and released this frame. A press frame counts as held
  // too; a release frame does not. Each call stands for one frame, without stepping the world.
  void Press(Vector2 p) { EventSystem::Of(W()).Process(p, true, true, false); }
  void Hold(Vector2 p) { EventSystem::Of(W()).Process(p, false, true, false); }
  void Release(Vector2 p) { EventSystem::Of(W()).Process(p, false, false, true); }
  std::vector<std::string> log;
  Image* list = nullptr;
  Image* item = nullptr;
};

using Log = std::vector<std::string>;

// The first press also brings the enter, since the pointer was not over Item before. The exit
// comes only once a later frame finds the pointer elsewhere.
TEST_F(EventOrder, PressReleaseClicks) {
  item->GetObject().AddComponent<Recorder>(&log);
  Press({540, 960});
  Release({540, 960});
  EXPECT_EQ(log, (Log{"Item:enter", "Item:down", "Item:up", "Item:click"}));
  log.clear();
  Hold({10, 10});
  EXPECT_EQ(log, (Log{"Item:exit"}));
}

// The object that was pressed still gets its up, even though x = 900 is outside both images. The
// exit comes first because the Hold frame had already moved the pointer away.
TEST_F(EventOrder, ReleasingElsewhereSendsUpButNoClick) {
  item->GetObject().AddComponent<Recorder>(&log);
  Press({540, 960});
  Hold({900, 960});
  Release({900, 960});
  EXPECT_EQ(log, (Log{"Item:enter", "Item:down", "Item:exit", "Item:up"}));
}

// The pointer stays within Item, whose right edge is at 640, so no exit is logged and only the
// drag can have stopped the click. The move to 580 is 40 pixels from the press and sends both
// beginDrag and the first drag.
TEST_F(EventOrder, PressDragReleaseOnOneObjectDragsWithoutAClick) {
  item->GetObject().AddComponent<DragRecorder>(&log);
  Press({540, 960});
  Hold({545, 960}); // within the threshold: no drag yet
  Hold({580, 960});
  Hold({600, 960});
  Release({600, 960});
  EXPECT_EQ(log, (Log{"Item:enter", "Item:down", "Item:beginDrag", "Item:drag", "Item:drag", "Item:up",
                      "Item:endDrag"}));
}

// Item has no drag handlers, so the drag goes up to List. Item gets its up when the drag begins,
// not at the release, which then sends only endDrag. The enter also reaches both objects, child
// first.
TEST_F(EventOrder, ADragTakenByTheParentEndsThePressAndCancelsTheClick) {
  list->GetObject().AddComponent<DragRecorder>(&log);
  item->GetObject().AddComponent<Recorder>(&log);
  Press({540, 960});
  Hold({540, 1000});
  Release({540, 1000});
  EXPECT_EQ(log, (Log{"Item:enter", "List:enter", "Item:down", "List:beginDrag", "Item:up", "List:drag",
                      "List:endDrag"}));
}

class Selectable : public Component, public ISelectHandler, public IDeselectHandler {
public:
  explicit Selectable(std::vector<std::string>* log) : log_(log) {}
  void OnSelect() override { log_->push_back(Name() + ":select"); }
  void OnDeselect() override { log_->push_back(Name() + ":deselect"); }
  std::vector<std::string>* log_;
};

// The selection outlasts the release and changes on the next press. The point (10, 10) lies
// outside List, so that press hits nothing and clears the selection.
TEST_F(EventOrder, APressSelectsTheNearestSelectableAndAnEmptyPressClearsIt) {
  item->GetObject().AddComponent<Selectable>(&log);
  Press({540, 960});
  Release({540, 960});
  EXPECT_EQ(EventSystem::Of(W()).SelectedObject(), &item->GetObject());
  Press({10, 10});
  EXPECT_EQ(EventSystem::Of(W()).SelectedObject(), nullptr);
  EXPECT_EQ(log, (Log{"Item:select", "Item:deselect"}));
}

// Drives the event system through injected input and whole frames instead of calling Process
// directly, so it also covers the reading of the input.
TEST_F(EventOrder, TheFrameTellsLevelCodeWhetherThePointerIsOverTheUI) {
  auto& input = h.Use<Engine::Testing::HeadlessInput>();
  item->GetObject().AddComponent<Recorder>(&log);
  EventSystem::Of(W());
  input.Injector().PointerDown({540, 960});
  h.Step();
  EXPECT_TRUE(EventSystem::Of(W()).IsPointerOverUI());
  // The pointer jumps and releases within one frame, with no Hold between. That is why up comes
  // before exit here, the reverse of a release after the pointer has already left.
  input.Injector().PointerUp({1000, 100});
  h.Step();
  EXPECT_FALSE(EventSystem::Of(W()).IsPointerOverUI());
  // The release is seen where the pointer went: up first, then the exit.
  EXPECT_EQ(log, (Log{"Item:enter", "Item:down", "Item:up", "Item:exit"}));
}

} // namespace
} // namespace Engine::UI::Testing
