// Image meshes (simple, sliced, filled), mesh effects and canvas batches.
#include "tests/platform/ui/ui_fixture.h"

#include <algorithm>

namespace Engine::UI::Testing {
namespace {

// Shared setup and measuring helpers for the mesh tests. A test changes the image, calls Built to
// bring the mesh up to date, then checks vertices, bounds or area, in units around the element's
// pivot.
class MeshTest : public UiTest {
protected:
  // The sprite has a 10 pixel border on all four sides for the sliced case. It is not put on the
  // image here: tests that need it set it themselves, and the others run on an image without a
  // sprite, 100 x 100 around its centre.
  MeshTest() {
    texture = std::make_shared<Texture2D>(64, 64);
    sprite = Sprite::Create(texture, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100.0f, {10, 10, 10, 10});
    canvas = &MakeCanvas("Canvas");
    image = &Make<Image>(canvas->GetTransform(), "Image");
  }
  // Runs a whole UI update and hands back the same graphic, so the call can stand inside an
  // expression. Meshes read before the next update still show the old state.
  const Graphic& Built(Graphic& g) {
    Ui().Update();
    return g;
  }
  // With no vertices the starting values come back as an inside-out rectangle, so callers must
  // rule out an empty mesh first.
  Engine::Rect Bounds(const Graphic& g) {
    const auto v = g.MeshVertices();
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const UIVertex& x : v) {
      lo = Vector2::Min(lo, {x.position.x, x.position.y});
      hi = Vector2::Max(hi, {x.position.x, x.position.y});
    }
    return Engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
  }
  // Adds signed areas, so a triangle wound the wrong way takes away from the sum and overlapping
  // triangles count twice. A matching total therefore checks winding and coverage together. For
  // the plain quad, each of the two triangles gives 5000.
  float Area(const Graphic& g) {
    const auto v = g.MeshVertices();
    const auto t = g.MeshIndices();
    float area = 0.0f;
    // Comparing i + 2 with the size, instead of subtracting from it, keeps the unsigned arithmetic
    // from wrapping when the mesh is empty.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      const Vector3 a = v[t[i]].position, b = v[t[i + 1]].position, c = v[t[i + 2]].position;
      // Clockwise triangles (as drawn) have a negative signed area in a y-up frame.
      area += -((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
  }
  std::shared_ptr<Texture2D> texture;
  std::shared_ptr<Sprite> sprite;
  Canvas* canvas = nullptr;
  Image* image = nullptr;
};

TEST_F(MeshTest, SimpleImageIsOneQuadLowerLeftUpperLeftUpperRightLowerRight) {
  image->SetSprite(sprite);
  const Graphic& g = Built(*image);
  ASSERT_EQ(g.MeshVertices().size(), 4u);
  EXPECT_EQ(g.MeshVertices()[0].position, Vector3(-50, -50, 0));
  EXPECT_EQ(g.MeshVertices()[1].position, Vector3(-50, 50, 0));
  EXPECT_EQ(g.MeshVertices()[2].position, Vector3(50, 50, 0));
  EXPECT_EQ(g.MeshVertices()[3].position, Vector3(50, -50, 0));
  // Two clockwise triangles share the diagonal from vertex 0 to vertex 2. PullCorner relies on
  // this order.
  EXPECT_EQ(std::vector<std::uint32_t>(g.MeshIndices().begin(), g.MeshIndices().end()),
            (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(g.MeshVertices()[2].uv0, Vector2(1, 1));
}

TEST_F(MeshTest, SlicedImageKeepsItsBordersAndCanDropTheCentre) {
  image->SetSprite(sprite);
  image->SetType(ImageType::Sliced);
  image->GetRectTransform()->SetSizeDelta({200, 80});
  const Graphic& g = Built(*image);
  // Nine cells with four vertices and six indices each: neighbouring cells share no vertices.
  EXPECT_EQ(g.MeshVertices().size(), 36u);
  EXPECT_EQ(g.MeshIndices().size(), 54u);
  // The lower-left cell is the 10 x 10 border, its UVs the sprite's 10 pixels.
  EXPECT_EQ(g.MeshVertices()[2].position, Vector3(-90, -30, 0));
  EXPECT_NEAR(g.MeshVertices()[2].uv0.x, 10.0f / 64.0f, 1e-6f);
  EXPECT_NEAR(Area(g), 200.0f * 80.0f, 0.01f);
  // Without the centre, eight cells remain, hence 32 vertices. The hole is 200 - 20 by 80 - 20,
  // that is 180 x 60.
  image->SetFillCenter(false);
  Built(*image);
  EXPECT_EQ(g.MeshVertices().size(), 32u);
  EXPECT_NEAR(Area(g), 200.0f * 80.0f - 180.0f * 60.0f, 0.01f);
  // Smaller than its borders: the borders shrink in proportion.
  image->GetRectTransform()->SetSizeDelta({10, 10});
  Built(*image);
  EXPECT_EQ(Bounds(g), Engine::Rect(-5, -5, 10, 10));
}

// One fill setting and the shape it should leave. What origin stands for depends on the method: in
// these rows 0 is the left edge for a horizontal fill, but the bottom for a full radial one.
struct FillCase {
  const char* name;
  FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  float area;          // of 100 x 100
  Engine::Rect bounds; // of the vertices
};

class FillTable : public MeshTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTable, FilledImageCoversItsShare) {
  const FillCase& c = GetParam();
  image->SetType(ImageType::Filled);
  image->SetFillMethod(c.method);
  image->SetFillOrigin(c.origin);
  image->SetFillClockwise(c.clockwise);
  image->SetFillAmount(c.amount);
  const Graphic& g = Built(*image);
  EXPECT_NEAR(Area(g), c.area, 0.5f);
  // Bounds has no meaningful result for an empty mesh, so the case that draws nothing ends here.
  if (c.area == 0.0f) {
    EXPECT_TRUE(g.MeshVertices().empty());
    return;
  }
  const Engine::Rect b = Bounds(g);
  EXPECT_NEAR(b.x, c.bounds.x, 1e-3f);
  EXPECT_NEAR(b.y, c.bounds.y, 1e-3f);
  EXPECT_NEAR(b.width, c.bounds.width, 1e-3f);
  EXPECT_NEAR(b.height, c.bounds.height, 1e-3f);
}

// Area and bounds together tell shapes apart. An eighth of a turn clockwise from the right is the
// triangle (0, 0), (50, 0), (50, -50): its area is 1250, yet its bounds are the whole lower-right
// quarter. Half of a 90 degree fill is cut along the diagonal, so it covers 5000 while its bounds
// stay 100 x 100.
INSTANTIATE_TEST_SUITE_P(
    Fills, FillTable,
    ::testing::Values(
        FillCase{"horizontalLeftHalf", FillMethod::Horizontal, 0, true, 0.5f, 5000, {-50, -50, 50, 100}},
        FillCase{"horizontalRightQuarter", FillMethod::Horizontal, 1, true, 0.25f, 2500, {25, -50, 25, 100}},
        FillCase{"verticalTopHalf", FillMethod::Vertical, 1, true, 0.5f, 5000, {-50, 0, 100, 50}},
        FillCase{"radial360QuarterFromBottomClockwise",
                 FillMethod::Radial360,
                 0,
                 true,
                 0.25f,
                 2500,
                 {-50, -50, 50, 50}},
        FillCase{"radial360QuarterFromBottomAnticlockwise",
                 FillMethod::Radial360,
                 0,
                 false,
                 0.25f,
                 2500,
                 {0, -50, 50, 50}},
        FillCase{"radial360Full", FillMethod::Radial360, 2, true, 1.0f, 10000, {-50, -50, 100, 100}},
        FillCase{"radial360Eighth", FillMethod::Radial360, 1, true, 0.125f, 1250, {0, -50, 50, 50}},
        FillCase{"radial180HalfFromBottom", FillMethod::Radial180, 0, true, 0.5f, 5000, {-50, -50, 50, 100}},
        FillCase{
            "radial90FullFromBottomLeft", FillMethod::Radial90, 0, true, 1.0f, 10000, {-50, -50, 100, 100}},
        FillCase{"radial90HalfFromTopRight", FillMethod::Radial90, 2, true, 0.5f, 5000, {-50, -50, 100, 100}},
        FillCase{"nothing", FillMethod::Radial360, 0, true, 0.0f, 0, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Moves the upper-right corner of a simple quad's stream, as shaped graphics do.
class PullCorner : public MeshEffect {
public:
  void ModifyMesh(VertexHelper& vh) override {
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    // The indices below hold for a single quad, so a mesh of another size is left as it is.
    if (stream.size() != 6) return;
    // The stream lists the corners of each triangle in full, in the order 0, 1, 2, 2, 3, 0.
    // Entries 2 and 3 are both the upper-right corner, and moving just one would open a gap along
    // the diagonal.
    stream[2].position.x -= 10;
    stream[3].position.x -= 10;
    vh.AddUIVertexTriangleStream(stream);
  }
};

// The mesh ends with the stream's six unshared vertices, in place of the quad's four. Pulling the
// corner in by 10 removes a triangle of 10 * 100 / 2 = 500.
TEST_F(MeshTest, MeshEffectsChangeTheTriangleStreamAfterTheBuild) {
  image->GetObject().AddComponent<PullCorner>();
  const Graphic& g = Built(*image);
  ASSERT_EQ(g.MeshVertices().size(), 6u);
  EXPECT_EQ(g.MeshVertices()[2].position, Vector3(40, 50, 0));
  EXPECT_NEAR(Area(g), 10000 - 500, 0.01f);
}

TEST_F(MeshTest, BatchesAreOnePerMaterialAndTextureRunAndNestedSortingCanvasesDrawApart) {
  Make<Image>(canvas->GetTransform(), "Same");
  Ui().Update();
  EXPECT_EQ(canvas->BatchCount(), 1);
  EXPECT_EQ(canvas->DrawnGraphicCount(), 2);
  Image& textured = Make<Image>(canvas->GetTransform(), "Textured");
  textured.SetSprite(sprite);
  Make<Image>(canvas->GetTransform(), "Plain again");
  Ui().Update();
  // The drawing order is plain, plain, textured, plain. The last image cannot join the first batch
  // without being drawn too early, so there are three runs.
  EXPECT_EQ(canvas->BatchCount(), 3);
  Canvas& nested = MakeCanvas("Nested", 5, &canvas->GetTransform());
  Make<Image>(nested.GetTransform(), "InNested");
  Ui().Update();
  EXPECT_EQ(canvas->BatchCount(), 3);
  EXPECT_EQ(nested.BatchCount(), 1);
  EXPECT_EQ(nested.EffectiveSortingOrder(), 5);
  // A nested canvas that does not override sorting draws in place in its parent's batches.
  nested.SetOverrideSorting(false);
  Ui().Update();
  // The four images of the outer canvas plus the one in the nested canvas, which now also takes
  // over its parent's order of 0.
  EXPECT_EQ(canvas->DrawnGraphicCount(), 5);
  EXPECT_EQ(nested.EffectiveSortingOrder(), 0);
}

TEST_F(MeshTest, GroupsFadeAndRectMasksClipTheBatchedGeometry) {
  auto& group = canvas->GetObject().AddComponent<CanvasGroup>();
  group.SetAlpha(0.5f);
  Ui().Update();
  ASSERT_FALSE(canvas->BatchMesh().Colors().empty());
  // The group's alpha is multiplied into the vertex colours of the batch; the image's own alpha is
  // 1.
  EXPECT_NEAR(canvas->BatchMesh().Colors()[0].a, 0.5f, 1e-3f);
  // A 100 x 100 image under a 40 x 40 mask keeps only the mask's square.
  Image& frame = Make<Image>(canvas->GetTransform(), "Frame",
                             {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}});
  frame.GetObject().AddComponent<RectMask2D>();
  Make<Image>(frame.GetTransform(), "Clipped");
  Ui().Update();
  const Mesh& mesh = canvas->BatchMesh();
  float maxX = -1e9f;
  // The first eight vertices belong to the fixture's image and the frame, four each, and the
  // clipped child follows them. If clipping removed the child completely, maxX would stay at its
  // start value and the check would fail.
  for (std::size_t i = 8; i < mesh.Vertices().size(); ++i) maxX = std::max(maxX, mesh.Vertices()[i].x);
  EXPECT_NEAR(maxX, 20.0f, 1e-3f);
}

// Switched off and on many times (own flag and object), a graphic still follows its rectangle,
// through one subscription; a size change while it is off shows once it is back on.
TEST_F(MeshTest, AGraphicSwitchedOffAndOnFollowsItsRectangle) {
  RectTransform& rt = *image->GetRectTransform();
  Ui().Update();
  for (int i = 0; i < 5; ++i) {
    image->SetEnabled(false);
    image->SetEnabled(true);
    image->GetObject().SetActive(false);
    image->GetObject().SetActive(true);
  }
  Ui().Update();
  // A handler added on each switch-on but not removed on switch-off would pile up over the ten
  // rounds and show here.
  EXPECT_EQ(rt.DimensionsChanged().Count(), 1u);
  struct Step {
    const char* name;
    bool enabled;
    Vector2 size;
    Vector2 drawn; // size of the built mesh after the update
  };
  // The rows build on each other. In the second, the mesh keeps its old 200 x 50 because the
  // graphic is off; the third sets the same 80 x 80 again, so the new size must be picked up by
  // switching on, not by a change event.
  const Step steps[] = {
      {"resized while on", true, {200, 50}, {200, 50}},
      {"resized while off", false, {80, 80}, {200, 50}},
      {"back on", true, {80, 80}, {80, 80}},
      {"resized after an off and on", true, {30, 60}, {30, 60}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    image->SetEnabled(s.enabled);
    rt.SetSizeDelta(s.size);
    Ui().Update();
    EXPECT_EQ(Bounds(*image).Size(), s.drawn);
    // Toggles between steps with no update in between, so every later step starts from a graphic
    // that was just switched on again.
    image->SetEnabled(false);
    image->SetEnabled(true);
  }
  EXPECT_EQ(rt.DimensionsChanged().Count(), 1u);
}

// An equal version shows that an idle update did not rebuild the batch mesh. Moving an image
// leaves its own shape alone but shifts its vertices within the batch, so the version has to
// change.
TEST_F(MeshTest, AFrameWithNothingChangedKeepsTheBatches) {
  Ui().Update();
  const auto version = canvas->BatchMesh().Version();
  Ui().Update();
  EXPECT_EQ(canvas->BatchMesh().Version(), version);
  image->GetTransform().SetLocalPosition({3, 0, 0});
  Ui().Update();
  EXPECT_NE(canvas->BatchMesh().Version(), version);
}

TEST_F(MeshTest, GreyMaterialIsSharedAndNullRestoresTheDefault) {
  EXPECT_EQ(image->GetMaterial(), UISystem::DefaultMaterial());
  EXPECT_EQ(UISystem::DefaultMaterial()->GetShader()->Name(), "UI/Default");
  image->SetMaterial(UISystem::DefaultGreyMaterial());
  EXPECT_EQ(image->GetMaterial()->GetShader()->Name(), "UI/Default-Grey");
  image->SetMaterial(nullptr);
  EXPECT_EQ(image->GetMaterial(), UISystem::DefaultMaterial());
}

// The native size is one unit per sprite pixel, 64 x 32. Keeping that 2:1 shape inside 100 x 100
// gives 100 x 50, centred, so the lower edge is at -25.
TEST_F(MeshTest, NativeSizeAndPreserveAspectFollowTheSprite) {
  auto wide = Sprite::Create(texture, Rect(0, 0, 64, 32));
  image->SetSprite(wide);
  image->SetNativeSize();
  EXPECT_EQ(image->GetRectTransform()->GetRect().Size(), Vector2(64, 32));
  image->GetRectTransform()->SetSizeDelta({100, 100});
  image->SetPreserveAspect(true);
  EXPECT_EQ(Bounds(Built(*image)), Engine::Rect(-50, -25, 100, 50));
}

} // namespace
} // namespace Engine::UI::Testing
