// Layout groups, layout elements and the content size fitter: where children go, and that a
// layout is rebuilt only when something marked it.
#include "platform/ui/layout.h"
#include "tests/platform/ui/ui_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine::UI::Testing {
namespace {

// Gives the layout tests a canvas, a container to put a group on and plain children to be placed.
// Results are measured from the container's upper-left corner, so the expected numbers don't
// depend on where the container is.
class LayoutGroupTest : public UiTest {
public:
  LayoutGroupTest() { canvas = &MakeCanvas("Canvas"); }
  // A container with its top-left corner at (100, 1800) on the screen.
  RectTransform& Container(Vector2 size) {
    // Anchor and pivot are both the upper-left corner, so a fitter that changes the size grows or
    // shrinks the box to the right and down, and this corner stays put.
    return MakeRect(canvas->GetTransform(), "Container", {{0, 1}, {0, 1}, {0, 1}, {100, -120}, size});
  }
  // The children start in the middle of the parent, on top of each other, so offsets that match a
  // test's expectation come from the group. Their order in the result is the order in which they
  // were created.
  std::vector<RectTransform*> Children(RectTransform& parent, int n, Vector2 size = {30, 30}) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < n; ++i)
      out.push_back(&MakeRect(parent.GetTransform(), "Child" + std::to_string(i),
                              {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size}));
    return out;
  }
  // A child's upper-left corner from the container's, x right and y down.
  static Vector2 Offset(const RectTransform& container, const RectTransform& child) {
    const Engine::Rect c = WorldRect(container), r = WorldRect(child);
    // World y grows upwards, so the vertical offset is the container's top minus the child's top:
    // 1800 - 1793 gives 7.
    return {r.XMin() - c.XMin(), c.YMax() - r.YMax()};
  }
  Canvas* canvas = nullptr;
};

// ---------------------------------------------------------------- grid

struct GridCase {
  // One grid setup in a 400 x 400 box. The count matters under the fixed constraints; the Flexible
  // cases also pass 2 but still get three columns or rows, as many as fit.
  const char* name;
  GridCorner corner;
  GridAxis axis;
  GridConstraint constraint;
  int count;
  TextAnchor alignment;
  Vector2 first, second, fifth; // offsets of children 0, 1 and 4
};

class GridCases : public LayoutGroupTest, public ::testing::WithParamInterface<GridCase> {};

// Five cells leave the last line incomplete when three fit in a line, so the fifth child shows
// both where a line breaks and on which side the next one starts.
TEST_P(GridCases, CellsFillFromTheStartCornerAlongTheStartAxis) {
  const GridCase& c = GetParam();
  RectTransform& box = Container({400, 400});
  auto kids = Children(box, 5);
  GridLayoutGroup& grid = box.GetObject().AddComponent<GridLayoutGroup>();
  grid.SetCellSize({100, 100});
  grid.SetSpacing({10, 10});
  // The order is left, right, top, bottom. Left and top differ, so a mix-up of the two axes would
  // show in the offsets.
  grid.SetPadding({5, 0, 7, 0});
  grid.SetStartCorner(c.corner);
  grid.SetStartAxis(c.axis);
  grid.SetConstraint(c.constraint);
  grid.SetConstraintCount(c.count);
  grid.SetChildAlignment(c.alignment);
  // Runs the layout at once; until then the setters above have not moved the children to their
  // cells.
  Ui().Update();
  EXPECT_EQ(Offset(box, *kids[0]), c.first);
  EXPECT_EQ(Offset(box, *kids[1]), c.second);
  EXPECT_EQ(Offset(box, *kids[4]), c.fifth);
  // The children were made 30 x 30, so this shows that the grid sets their size as well as their
  // place.
  EXPECT_EQ(kids[3]->GetRect().Size(), (Vector2{100, 100}));
}

using C = GridCorner;
using A = GridAxis;
using K = GridConstraint;
// Cells repeat every 110 units, 100 plus the spacing. Three fit in a line, so child 4 is the
// second of the second line: 5 + 110 = 115 across and 7 + 110 = 117 down. A start corner on the
// right or at the bottom mirrors the order within the block of used cells, not within the box: the
// upper right start is 5 + 2 x 110 = 225. Centred, the block of 320 x 210 leaves 75 and 183 free,
// and half of each gives 5 + 37.5 = 42.5 and 7 + 91.5 = 98.5.
INSTANTIATE_TEST_SUITE_P(Grid, GridCases,
                         ::testing::Values(GridCase{"upperLeftRows",
                                                    C::UpperLeft,
                                                    A::Horizontal,
                                                    K::Flexible,
                                                    2,
                                                    TextAnchor::UpperLeft,
                                                    {5, 7},
                                                    {115, 7},
                                                    {115, 117}},
                                           GridCase{"upperRightRows",
                                                    C::UpperRight,
                                                    A::Horizontal,
                                                    K::Flexible,
                                                    2,
                                                    TextAnchor::UpperLeft,
                                                    {225, 7},
                                                    {115, 7},
                                                    {115, 117}},
                                           GridCase{"lowerLeftRows",
                                                    C::LowerLeft,
                                                    A::Horizontal,
                                                    K::Flexible,
                                                    2,
                                                    TextAnchor::UpperLeft,
                                                    {5, 117},
                                                    {115, 117},
                                                    {115, 7}},
                                           GridCase{"lowerRightRows",
                                                    C::LowerRight,
                                                    A::Horizontal,
                                                    K::Flexible,
                                                    2,
                                                    TextAnchor::UpperLeft,
                                                    {225, 117},
                                                    {115, 117},
                                                    {115, 7}},
                                           GridCase{"upperLeftColumns",
                                                    C::UpperLeft,
                                                    A::Vertical,
                                                    K::Flexible,
                                                    2,
                                                    TextAnchor::UpperLeft,
                                                    {5, 7},
                                                    {5, 117},
                                                    {115, 117}},
                                           GridCase{"twoColumns",
                                                    C::UpperLeft,
                                                    A::Horizontal,
                                                    K::FixedColumnCount,
                                                    2,
                                                    TextAnchor::UpperLeft,
                                                    {5, 7},
                                                    {115, 7},
                                                    {5, 227}},
                                           GridCase{"twoRowsFilledByColumn",
                                                    C::UpperLeft,
                                                    A::Vertical,
                                                    K::FixedRowCount,
                                                    2,
                                                    TextAnchor::UpperLeft,
                                                    {5, 7},
                                                    {5, 117},
                                                    {225, 7}},
                                           GridCase{"centredBlock",
                                                    C::UpperLeft,
                                                    A::Horizontal,
                                                    K::Flexible,
                                                    2,
                                                    TextAnchor::MiddleCenter,
                                                    {42.5f, 98.5f},
                                                    {152.5f, 98.5f},
                                                    {152.5f, 208.5f}},
                                           GridCase{"lowerRightBlock",
                                                    C::UpperLeft,
                                                    A::Horizontal,
                                                    K::Flexible,
                                                    2,
                                                    TextAnchor::LowerRight,
                                                    {80, 190},
                                                    {190, 190},
                                                    {190, 300}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutGroupTest, AFitterSizesAGridToItsRows) {
  // Both sides start out wrong, 230 too wide and 10 too low, so the fitter has to shrink one and
  // grow the other.
  RectTransform& box = Container({230, 10});
  Children(box, 5);
  GridLayoutGroup& grid = box.GetObject().AddComponent<GridLayoutGroup>();
  grid.SetCellSize({100, 100});
  grid.SetSpacing({10, 10});
  grid.SetPadding({5, 5, 7, 3});
  // With the number of columns fixed, five children make three rows whatever the width of the box,
  // the last row holding one.
  grid.SetConstraint(GridConstraint::FixedColumnCount);
  grid.SetConstraintCount(2);
  ContentSizeFitter& fitter = box.GetObject().AddComponent<ContentSizeFitter>();
  fitter.SetVerticalFit(FitMode::PreferredSize);
  // The minimum width is enough here: for a fixed column count it already covers both columns in
  // full.
  fitter.SetHorizontalFit(FitMode::MinSize);
  Ui().Update();
  // 3 rows: 7 + 3 x 100 + 2 x 10 + 3; 2 columns: 5 + 210 + 5.
  EXPECT_EQ(box.GetRect().Size(), (Vector2{220, 330}));
}

// ---------------------------------------------------------------- rows and columns

struct RowCase {
  // One row or column of three children. control and expand are applied to both axes of the group.
  // setup may be null, which leaves the children without layout elements. A position of -1e9 marks
  // a child that the group must leave alone.
  const char* name;
  bool vertical;
  bool control, expand;
  TextAnchor alignment;
  std::function<void(std::vector<RectTransform*>&)> setup;
  std::vector<float> positions; // along the axis, from the left or top edge
  std::vector<float> sizes;
};

// Three children asking for 50, 100 and 50 along the axis.
void Preferred(std::vector<RectTransform*>& kids) {
  // Sets the same wish on both axes, so rows and columns can share this setup. It adds a
  // LayoutElement to each of the first three children, so it expects at least that many.
  const float want[] = {50, 100, 50};
  for (int i = 0; i < 3; ++i) {
    LayoutElement& e = kids[std::size_t(i)]->GetObject().AddComponent<LayoutElement>();
    e.SetPreferredWidth(want[i]);
    e.SetPreferredHeight(want[i]);
  }
}

class RowCases : public LayoutGroupTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowCases, ChildrenLineUpWithPaddingSpacingAndAlignment) {
  const RowCase& c = GetParam();
  // The box is 400 long along the tested axis and 100 across it, so rows and columns can share
  // their expected numbers.
  RectTransform& box = Container(c.vertical ? Vector2{100, 400} : Vector2{400, 100});
  auto kids = Children(box, 3);
  // An empty std::function must not be called, and the case without layout elements passes
  // nullptr.
  if (c.setup) c.setup(kids);
  // Both groups are set up through their common base, so the settings below are written once for
  // rows and columns.
  HorizontalOrVerticalLayoutGroup* group = nullptr;
  if (c.vertical)
    group = &box.GetObject().AddComponent<VerticalLayoutGroup>();
  else
    group = &box.GetObject().AddComponent<HorizontalLayoutGroup>();
  group->SetPadding({10, 10, 10, 10});
  group->SetSpacing(5);
  group->SetChildControlWidth(c.control);
  group->SetChildControlHeight(c.control);
  group->SetChildForceExpandWidth(c.expand);
  group->SetChildForceExpandHeight(c.expand);
  group->SetChildAlignment(c.alignment);
  Ui().Update();
  for (std::size_t i = 0; i < 3; ++i) {
    if (c.positions[i] < -1e8f) continue; // not placed
    const Vector2 at = Offset(box, *kids[i]);
    const Vector2 size = kids[i]->GetRect().Size();
    // The tolerance is for the case that divides the free space by three, whose expected values
    // are rounded to three decimals.
    EXPECT_NEAR(c.vertical ? at.y : at.x, c.positions[i], 0.01f) << "child " << i;
    EXPECT_NEAR(c.vertical ? size.y : size.x, c.sizes[i], 0.01f) << "child " << i;
  }
}

// Without expansion the children take 200, the two gaps 10 and the padding 20, so 170 of the 400
// stay free. Centred, the first child starts at 10 + 85 = 95; aligned right or to the bottom, at
// 10 + 170 = 180. With expansion each child gains 56.667, so the second starts at 10 + 106.667 + 5
// = 121.667. Where the group doesn't control sizes, the children keep their 30 and start 35 apart.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowCases,
    ::testing::Values(
        // Preferred 230 with padding and spacing; 170 left over shared by 3 forced flexibles.
        RowCase{"expandSharesTheRest",
                false,
                true,
                true,
                TextAnchor::UpperLeft,
                Preferred,
                {10, 121.667f, 283.333f},
                {106.667f, 156.667f, 106.667f}},
        RowCase{"noExpandCentred",
                false,
                true,
                false,
                TextAnchor::UpperCenter,
                Preferred,
                {95, 150, 255},
                {50, 100, 50}},
        RowCase{"noExpandRight",
                false,
                true,
                false,
                TextAnchor::MiddleRight,
                Preferred,
                {180, 235, 340},
                {50, 100, 50}},
        RowCase{"placedNotSized",
                false,
                false,
                false,
                TextAnchor::UpperLeft,
                nullptr,
                {10, 45, 80},
                {30, 30, 30}},
        RowCase{"oneFlexible",
                false,
                true,
                false,
                TextAnchor::UpperLeft,
                [](std::vector<RectTransform*>& k) {
                  // Has to come first, as it adds the LayoutElement that the next line fetches.
                  Preferred(k);
                  // The one flexible child takes all the free space: 100 + 170 = 270, which pushes
                  // the third to 65 + 270 + 5 = 340.
                  k[1]->GetObject().GetComponent<LayoutElement>()->SetFlexibleWidth(1);
                },
                {10, 65, 340},
                {50, 270, 50}},
        RowCase{"ignoredChildIsSkipped",
                false,
                true,
                false,
                TextAnchor::UpperLeft,
                [](std::vector<RectTransform*>& k) {
                  Preferred(k);
                  // The ignored child takes up neither its size nor a gap, so the third child
                  // moves up to 10 + 50 + 5 = 65.
                  k[1]->GetObject().GetComponent<LayoutElement>()->SetIgnoreLayout(true);
                },
                {10, -1e9f, 65},
                {50, -1e9f, 50}},
        RowCase{"columnFromTheTop",
                true,
                true,
                false,
                TextAnchor::UpperLeft,
                Preferred,
                {10, 65, 170},
                {50, 100, 50}},
        RowCase{"columnFromTheBottom",
                true,
                true,
                false,
                TextAnchor::LowerLeft,
                Preferred,
                {180, 235, 340},
                {50, 100, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- dirty marking

TEST_F(LayoutGroupTest, ALayoutIsRebuiltOnlyWhenSomethingMarksIt) {
  RectTransform& box = Container({400, 100});
  auto kids = Children(box, 3);
  HorizontalLayoutGroup& row = box.GetObject().AddComponent<HorizontalLayoutGroup>();
  // With control and expansion off, the children keep their width of 30 and the offsets below are
  // plain sums.
  row.SetChildControlWidth(false);
  row.SetChildForceExpandWidth(false);
  // Headless frames skip drawing, which runs the UI update: do it as a drawn frame would.
  const auto Frame = [&] {
    h.Step();
    Ui().Update();
  };
  // The first frame does the initial layout; the baseline is read after it, so the counts below
  // cover just the later marks.
  Frame();
  const auto rebuilt = [&] { return Ui().LayoutRebuildCount(); };
  const std::uint64_t start = rebuilt();
  // Two frames without a change must leave the counter alone, which a layout redone every frame
  // would not.
  Frame();
  Frame();
  EXPECT_EQ(rebuilt(), start) << "nothing changed";

  row.SetSpacing(10);
  Frame();
  EXPECT_EQ(rebuilt(), start + 1);
  // Two children of 30, each followed by a gap of 10, put the third at 80.
  EXPECT_EQ(Offset(box, *kids[2]).x, 80.0f);

  // A hidden child drops out together with its gap, so the third moves from 80 to 40.
  kids[1]->GetObject().SetActive(false);
  Frame();
  EXPECT_EQ(rebuilt(), start + 2);
  EXPECT_EQ(Offset(box, *kids[2]).x, 40.0f);

  // Adding a child is a mark in itself; nothing is set on the group. From here on the row holds
  // children 0 and 2 and this one.
  MakeRect(box.GetTransform(), "Late", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {30, 30}});
  Frame();
  EXPECT_EQ(rebuilt(), start + 3);

  box.SetSizeDelta({500, 100});
  row.SetChildAlignment(TextAnchor::UpperRight);
  Frame();
  EXPECT_EQ(rebuilt(), start + 4) << "two marks in one frame, one rebuild";
  // Three active children take 3 x 30 + 2 x 10 = 110, and aligned right in the new width of 500
  // they start at 390.
  EXPECT_EQ(Offset(box, *kids[0]).x, 500.0f - 110.0f);

  // Moving a child out of the group re-lays both sides out.
  kids[0]->GetTransform().SetParent(&canvas->GetTransform(), false);
  Frame();
  EXPECT_EQ(rebuilt(), start + 5);
  // Two children are left, 30 + 10 + 30 = 70 wide, and child 2 is now the first of them.
  EXPECT_EQ(Offset(box, *kids[2]).x, 500.0f - 70.0f);
}

// Sizes go up and places come down: the children's wishes give the rows their heights, these give
// the column its height, and the fitter applies it to the outer box. One update has to settle all
// three levels.
TEST_F(LayoutGroupTest, NestedGroupsGiveTheOuterOneTheirSizes) {
  RectTransform& outer = Container({600, 300});
  VerticalLayoutGroup& column = outer.GetObject().AddComponent<VerticalLayoutGroup>();
  // Without forced expansion the rows keep the heights they ask for instead of sharing out what
  // the box has left over.
  column.SetChildForceExpandHeight(false);
  ContentSizeFitter& fit = outer.GetObject().AddComponent<ContentSizeFitter>();
  fit.SetVerticalFit(FitMode::PreferredSize);
  for (int r = 0; r < 2; ++r) {
    RectTransform& rowRect = MakeRect(outer.GetTransform(), "Row" + std::to_string(r), {});
    HorizontalLayoutGroup& row = rowRect.GetObject().AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(4);
    for (RectTransform* k : Children(rowRect, 2)) {
      LayoutElement& e = k->GetObject().AddComponent<LayoutElement>();
      e.SetPreferredWidth(80);
      // Makes the children 40 high in the first row and 60 in the second. Within a row the heights
      // don't add up, so the row asks for the same height as its children.
      e.SetPreferredHeight(40 + 20.0f * float(r));
    }
  }
  Ui().Update();
  // The box started at 300 high, so this also shows that the fitter shrinks it.
  EXPECT_EQ(outer.GetRect().height, 100.0f); // rows of 40 and 60
  const RectTransform* secondRow =
      outer.GetTransform().Children()[1]->GetObject().GetComponent<RectTransform>();
  // The second row starts right below the first, since the column has neither padding nor spacing
  // set.
  EXPECT_EQ(Offset(outer, *secondRow), (Vector2{0, 40}));
  // Across the column the row is stretched to the full 600, well beyond the 80 + 4 + 80 = 164 that
  // its children ask for.
  EXPECT_EQ(secondRow->GetRect().Size(), (Vector2{600, 60}));
}

} // namespace
} // namespace Engine::UI::Testing
