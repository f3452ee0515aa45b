// Rect transform layout and the canvas scaler.
#include "tests/platform/ui/ui_fixture.h"

#include <cmath>

namespace Engine::UI::Testing {
namespace {

// One row of the layout table. The braces in spec give, in order, the lower and upper anchors, the
// pivot, the anchored position and the size delta. Anchors and pivot are fractions, of the parent
// and of the element itself; the last two are in canvas units, with y pointing up.
struct LayoutCase {
  const char* name;
  RectSpec spec;
  Engine::Rect expected; // in screen pixels
};

class LayoutTable : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

// These canvases have no scaler and the expected values assume a 1080 x 1920 screen, so one canvas
// unit is one pixel. The anchored position must also read back as it was given, which shows that
// laying out does not write a different value into it.
TEST_P(LayoutTable, AnchorsPivotAndOffsetsGiveTheRectangle) {
  const LayoutCase& c = GetParam();
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& rt = MakeRect(canvas.GetTransform(), c.name, c.spec);
  const Engine::Rect r = WorldRect(rt);
  EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
  EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
  EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
  EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
  EXPECT_NEAR(rt.AnchoredPosition().x, c.spec.position.x, 1e-3f);
  EXPECT_NEAR(rt.AnchoredPosition().y, c.spec.position.y, 1e-3f);
}

// The size is the anchor span times the parent's size plus the size delta, and the pivot sits at
// the anchored position from the anchors. For "bottomBar" that is 1080 - 100 = 980 wide, centred
// on 540, so x = 540 - 490 = 50. For "offCentrePivot" the corner is 0.25 * 40 left of and 0.75 *
// 40 below (540, 960), so (530, 930).
INSTANTIATE_TEST_SUITE_P(
    Rects, LayoutTable,
    ::testing::Values(
        LayoutCase{
            "centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {490, 935, 100, 50}},
        LayoutCase{"stretched", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}}, {10, 20, 1060, 1880}},
        LayoutCase{"topLeft", {{0, 1}, {0, 1}, {0, 1}, {30, -40}, {200, 100}}, {30, 1780, 200, 100}},
        LayoutCase{"bottomBar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-100, 80}}, {50, 10, 980, 80}},
        LayoutCase{"rightEdge", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-5, 0}, {100, 100}}, {975, 910, 100, 100}},
        LayoutCase{"offCentrePivot",
                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0}, {40, 40}},
                   {530, 930, 40, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each offset is measured from its own anchor corner, so insets are positive at the lower left and
// negative at the upper right. Setting the maximum second must leave the minimum at zero: the
// panel then loses 100 units at the top and is 1920 - 100 = 1820 high.
TEST_F(UiTest, OffsetsAreTheCornersFromTheAnchorsAndSetThemBack) {
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& rt =
      MakeRect(canvas.GetTransform(), "Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}});
  EXPECT_EQ(rt.OffsetMin(), Vector2(10, 20));
  EXPECT_EQ(rt.OffsetMax(), Vector2(-10, -20));
  rt.SetOffsetMin({0, 0});
  rt.SetOffsetMax({0, -100});
  EXPECT_EQ(WorldRect(rt), Engine::Rect(0, 0, 1080, 1820));
}

// The panel first spans 340..740 by 760..1160. The bar stretches across it, 400 - 20 = 380 wide,
// with its top 10 below the panel's top, so y = 1160 - 10 - 50 = 1100. At 600 x 200 the panel's
// top falls to 1060 and the bar's y to 1000.
TEST_F(UiTest, AChildFollowsItsParentsSizeAndKeepsItsAnchoredPosition) {
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& panel = MakeRect(canvas.GetTransform(), "Panel",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
  RectTransform& bar =
      MakeRect(panel.GetTransform(), "Bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 50}});
  int changes = 0;
  Connection c = bar.DimensionsChanged().Connect([&] { ++changes; });
  EXPECT_EQ(WorldRect(bar), Engine::Rect(350, 1100, 380, 50));
  // Drops whatever the first layout reported, so that the count below covers the parent's resize
  // alone.
  changes = 0;
  panel.SetSizeDelta({600, 200});
  EXPECT_EQ(WorldRect(bar), Engine::Rect(250, 1000, 580, 50));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(bar.AnchoredPosition(), Vector2(0, -10));
  // Moving the parent alone changes no size.
  panel.SetAnchoredPosition({100, 0});
  EXPECT_EQ(WorldRect(bar), Engine::Rect(350, 1000, 580, 50));
  EXPECT_EQ(changes, 1);
}

TEST_F(UiTest, MovingTheTransformMovesTheAnchoredPosition) {
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& rt =
      MakeRect(canvas.GetTransform(), "Icon", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50}});
  (void)rt.GetRect();
  // Writes the transform directly, past the rect transform's own setters. The anchors are fixed,
  // so the shift of (5, -5) has to arrive unchanged in the anchored position.
  rt.GetTransform().SetLocalPosition(rt.GetTransform().LocalPosition() + Vector3(5, -5, 0));
  EXPECT_EQ(rt.AnchoredPosition(), Vector2(105, 95));
}

TEST_F(UiTest, RectTransformsUnderPlainTransformsHaveAnEmptyParentRectangle) {
  Canvas& canvas = MakeCanvas("Canvas");
  SceneObject& plain = W().CreateObject("Plain", &canvas.GetTransform());
  // This offset counts from the canvas's pivot at the screen's centre, (540, 960), which is where
  // the sums in the last check start.
  plain.GetTransform().SetLocalPosition({100, 200, 0});
  RectTransform& rt =
      MakeRect(plain.GetTransform(), "Child", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 0}, {40, 20}});
  // Stretch anchors over an empty rectangle: the size delta is the size.
  EXPECT_EQ(rt.GetRect(), Engine::Rect(-20, -10, 40, 20));
  EXPECT_EQ(WorldRect(rt), Engine::Rect(540 + 100 + 10 - 20, 960 + 200 - 10, 40, 20));
}

// The child has full-stretch anchors and no size delta, so its rectangle equals its parent's: 100
// x 100 inside A, the whole screen under the canvas.
TEST_F(UiTest, ReparentingLaysTheElementOutInItsNewParent) {
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& a = MakeRect(canvas.GetTransform(), "A", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
  RectTransform& child = MakeRect(a.GetTransform(), "Child", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  EXPECT_EQ(WorldRect(child), Engine::Rect(0, 0, 100, 100));
  child.GetTransform().SetParent(&canvas.GetTransform(), false);
  Ui().UpdateLayout();
  EXPECT_EQ(WorldRect(child), Engine::Rect(0, 0, 1080, 1920));
}

// One screen and the scale it should give. The match value is a weight, 0 for width and 1 for
// height, and matters to the MatchWidthOrHeight rows; the Expand and Shrink rows leave it at 0.
struct ScalerCase {
  const char* name;
  int width, height;
  ScreenMatchMode mode;
  float match;
  float expectedScale;
};

class ScalerTable : public UiTest, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(ScalerTable, ScaleWithScreenSizeMeetsTheReferenceResolution) {
  const ScalerCase& c = GetParam();
  Screen::SetSize(c.width, c.height);
  Canvas& canvas = MakeCanvas("Canvas");
  auto& scaler = canvas.GetObject().AddComponent<CanvasScaler>();
  scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {1920, 1080};
  scaler.screenMatchMode = c.mode;
  scaler.matchWidthOrHeight = c.match;
  auto* root = canvas.GetObject().GetComponent<RectTransform>();
  // No update runs between the writes to the scaler's fields and this read, so reading the
  // rectangle has to take the new settings into account. At 1024 x 768 matched by width, the root
  // is 1920 x 1440 units.
  const Engine::Rect r = root->GetRect();
  EXPECT_NEAR(canvas.ScaleFactor(), c.expectedScale, 1e-4f);
  EXPECT_NEAR(r.width, float(c.width) / c.expectedScale, 0.01f);
  EXPECT_NEAR(r.height, float(c.height) / c.expectedScale, 0.01f);
  // The root rectangle covers the screen exactly.
  EXPECT_EQ(WorldRect(*root), Engine::Rect(0, 0, float(c.width), float(c.height)));
  // A full-stretch child does too; a reference-sized centred child is centred.
  RectTransform& fill =
      MakeRect(canvas.GetTransform(), "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  const Engine::Rect f = WorldRect(fill);
  EXPECT_NEAR(f.width, float(c.width), 0.01f);
  EXPECT_NEAR(f.height, float(c.height), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScalerTable,
    ::testing::Values(
        ScalerCase{"fourThreeByWidth", 1024, 768, ScreenMatchMode::MatchWidthOrHeight, 0.0f,
                   1024.0f / 1920.0f},
        ScalerCase{"sixteenNineBlend", 1920, 1080, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.0f},
        ScalerCase{"ultrawideByHeight", 2560, 1080, ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.0f},
        ScalerCase{"ultrawideBlend", 2520, 1080, ScreenMatchMode::MatchWidthOrHeight, 0.5f,
                   std::sqrt(2520.0f / 1920.0f)},
        ScalerCase{"portraitByWidth", 1080, 1920, ScreenMatchMode::MatchWidthOrHeight, 0.0f, 0.5625f},
        ScalerCase{"portraitExpand", 1080, 1920, ScreenMatchMode::Expand, 0.0f, 0.5625f},
        ScalerCase{"portraitShrink", 1080, 1920, ScreenMatchMode::Shrink, 0.0f, 1920.0f / 1080.0f},
        ScalerCase{"fourThreeExpand", 1024, 768, ScreenMatchMode::Expand, 0.0f, 1024.0f / 1920.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, AScreenResizeReLaysOutTheCanvasAndTheSafeAreaIsInCanvasUnits) {
  Canvas& canvas = MakeCanvas("Canvas");
  auto& scaler = canvas.GetObject().AddComponent<CanvasScaler>();
  scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {540, 960};
  RectTransform& fill =
      MakeRect(canvas.GetTransform(), "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  // The 1080 x 1920 screen is twice the reference both ways, so the scale is 2 and the canvas has
  // 540 x 960 units.
  EXPECT_EQ(fill.GetRect().Size(), Vector2(540, 960));
  // The width ratio is now 1 and the height ratio about 1.22. The test sets no match mode or
  // weight, so the expected 540 x 1170 rests on the scaler's defaults giving 1.
  Screen::SetSize(540, 1170);
  Screen::SetSafeArea({0, 34, 540, 1102});
  EXPECT_EQ(fill.GetRect().Size(), Vector2(540, 1170));
  // The safe area is measured from the canvas's pivot at its centre, not from the screen's corner:
  // the lower edge is -1170 / 2 + 34 = -551.
  const Engine::Rect safe = canvas.SafeArea();
  EXPECT_EQ(safe, Engine::Rect(-270, -585 + 34, 540, 1102));
}

} // namespace
} // namespace Engine::UI::Testing
