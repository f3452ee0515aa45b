// Canvases in the render stage: camera canvases sort with the 3D renderers by sorting layer and
// order, overlays draw after every camera, and a raw image shows what a camera renders into its
// texture. Headless, with the recording backend.
#include "platform/render/null_backend.h"
#include "platform/render/render_system.h"
#include "platform/shapes/primitive_mesh.h"
#include "tests/platform/ui/ui_fixture.h"

namespace Engine::UI::Testing {
namespace {

class RenderTest : public UiTest {
public:
  // The camera stands at z = -10 and looks towards positive z, so the canvases at plane distance 5
  // lie between it and the origin.
  RenderTest() : render(W(), backend) {
    SceneObject& cam = W().CreateObject("Camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<Camera>();
  }
  // Adds one image as well, since the canvas needs something to draw before it can show up in the
  // recorded draw order.
  Canvas& CameraCanvas(const char* name, int order) {
    Canvas& c = MakeCanvas(name, order);
    c.SetRenderMode(RenderMode::ScreenSpaceCamera);
    c.SetWorldCamera(camera);
    c.SetPlaneDistance(5);
    Make<Image>(c.GetTransform(), std::string(name) + "Image");
    return c;
  }
  // Must stay declared before render: members are built in declaration order, and the backend is
  // passed to the render system's constructor.
  NullRenderBackend backend;
  RenderSystem render;
  Camera* camera = nullptr;
};

TEST_F(RenderTest, CameraCanvasesInterleaveWithTheSceneBySortingOrderAndOverlaysComeLast) {
  SceneObject& cube = W().CreateObject("Cube");
  auto& primitive = cube.AddComponent<MeshPrimitive>();
  primitive.shader = "Unlit/Sprite/Transparent";
  // The shader name is set first because this call makes the renderer that the next lines look up
  // and sort.
  primitive.Rebuild();
  ASSERT_NE(cube.GetComponent<MeshRenderer>(), nullptr);
  cube.GetComponent<MeshRenderer>()->SetSortingOrder(5);
  CameraCanvas("Below", 3);
  CameraCanvas("Above", 7);
  // The order of -100 is lower than everything else in the scene, so coming last shows that an
  // overlay is not sorted among the camera's draws.
  Canvas& overlay = MakeCanvas("Overlay", -100);
  Make<Image>(overlay.GetTransform(), "Hud");
  // Builds the batches that the render call then draws.
  Ui().Update();
  render.Render();
  EXPECT_EQ(backend.DrawOrder("Camera"), (std::vector<std::string>{"Below", "Cube", "Above"}));
  const auto frame = backend.LastFrame();
  // One pass for the camera, then one for the overlay.
  ASSERT_EQ(frame.size(), 2u);
  ASSERT_EQ(frame[1].Draws().size(), 1u);
  EXPECT_EQ(frame[1].Draws()[0].object, "Overlay");
}

TEST_F(RenderTest, ACameraCanvasCoversTheViewAtItsPlaneDistance) {
  Canvas& c = CameraCanvas("Canvas", 0);
  Ui().Update();
  const auto corners = c.GetObject().GetComponent<RectTransform>()->GetWorldCorners();
  EXPECT_NEAR(corners[0].z, -5.0f, 1e-4f);
  // Corner 0 is the lower left and corner 2 the upper right. Projected back through the camera
  // they must land on (0, 0) and (1080, 1920), which proves that the canvas was scaled to fill the
  // view at that depth.
  const Vector3 ll = camera->WorldToScreenPoint(corners[0]), ur = camera->WorldToScreenPoint(corners[2]);
  EXPECT_NEAR(ll.x, 0.0f, 0.05f);
  EXPECT_NEAR(ll.y, 0.0f, 0.05f);
  EXPECT_NEAR(ur.x, 1080.0f, 0.05f);
  EXPECT_NEAR(ur.y, 1920.0f, 0.05f);
}

TEST_F(RenderTest, ARawImageShowsItsSourceCamerasRenderTexture) {
  SceneObject& previewCam = W().CreateObject("Preview");
  auto& preview = previewCam.AddComponent<Camera>();
  preview.SetCullingMask(LayerMask::FromLayer(8));
  preview.SetDepth(-1);
  Canvas& canvas = MakeCanvas("Canvas");
  RawImage& raw = Make<RawImage>(canvas.GetTransform(), "Car",
                                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {256, 128}});
  // The target texture must exist as soon as this returns, before any update, and takes its size
  // from the image's rectangle, 256 x 128.
  raw.SetSourceCamera(&preview);
  ASSERT_NE(preview.TargetTexture(), nullptr);
  EXPECT_EQ(raw.GetTexture(), preview.TargetTexture());
  EXPECT_EQ(preview.TargetTexture()->Width(), 256);
  EXPECT_EQ(preview.TargetTexture()->Height(), 128);
  Ui().Update();
  ASSERT_EQ(canvas.BatchCount(), 1);
  // The batch has to carry the camera's own texture object; a copy would not show later frames.
  EXPECT_EQ(canvas.Batches()[0].texture, preview.TargetTexture().get());
  render.Render();
  const auto* pass = backend.FindPass("Preview");
  ASSERT_NE(pass, nullptr);
  EXPECT_TRUE(pass->toTexture);
}

} // namespace
} // namespace Engine::UI::Testing
