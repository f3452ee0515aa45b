/*
 * Checks the camera's conversions between world, screen and viewport space, its rays and matrices,
 * and its state handling. The geometric tests run a shared table of lenses, place points in the
 * camera's own frame and compare results from independent routes, so an error in one conversion
 * shows up as a disagreement. Other tests pin exact numbers on a 1000 x 500 screen, then cover
 * aspect, degenerate lens values, choice of the main camera, cull distances and instantiation.
 */
#include "platform/render/camera.h"

#include "platform/render/texture.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace Engine {
namespace {

using Testing::ExpectNear;

class CameraTest : public Testing::RenderFixture {};

// One camera setup; sizeOrFov is an orthographic size or a field of view in degrees, depending on
// the orthographic flag.
struct LensCase {
  const char* name;
  bool orthographic;
  float sizeOrFov;
  Vector3 position;
  Vector3 euler;
  Rect viewport;
};

const LensCase kLenses[] = {
    {"ortho at origin", true, 5.0f, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
    {"ortho looking down", true, 14.0f, {2, 30, -3}, {90, 0, 0}, {0, 0, 1, 1}},
    {"ortho turned, half viewport", true, 3.0f, {-1, 4, 2}, {20, 35, 10}, {0.5f, 0, 0.5f, 1}},
    {"perspective at origin", false, 60.0f, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
    {"perspective tilted", false, 40.0f, {5, 12, -20}, {35, -20, 0}, {0, 0, 1, 1}},
    {"perspective rolled, corner viewport",
     false,
     75.0f,
     {1, 2, 3},
     {-10, 190, 15},
     {0.25f, 0.25f, 0.5f, 0.5f}},
};

// Sets only the lens value that the chosen mode uses and returns the same camera, so the call can
// wrap MakeCamera.
Camera& ApplyLens(Camera& cam, const LensCase& c) {
  cam.SetOrthographic(c.orthographic);
  if (c.orthographic)
    cam.SetOrthographicSize(c.sizeOrFov);
  else
    cam.SetFieldOfView(c.sizeOrFov);
  cam.SetViewportRect(c.viewport);
  return cam;
}

TEST_F(CameraTest, WorldScreenWorldRoundTrip) {
  // Depths run from 1 to 60, all positive, since a point behind the camera would have no
  // meaningful perspective projection.
  const Vector3 points[] = {{0, 0, 10}, {3, -2, 25}, {-7, 4, 60}, {0.5f, 0.25f, 1}};
  for (const LensCase& c : kLenses) {
    SCOPED_TRACE(c.name);
    Camera& cam = ApplyLens(MakeCamera(c.name, c.position, c.euler), c);
    const Transform& t = cam.GetTransform();
    for (Vector3 local : points) {
      // Points placed in front of the camera, in its own frame.
      const Vector3 world = t.Position() + t.Rotation() * local;
      const Vector3 screen = cam.WorldToScreenPoint(world);
      // Screen z is the distance along the camera's forward axis in world units, which is what
      // lets ScreenToWorldPoint recover the point.
      EXPECT_NEAR(screen.z, local.z, 1e-3f);
      ExpectNear(cam.ScreenToWorldPoint(screen), world, 2e-3f, "screen");
      const Vector3 viewport = cam.WorldToViewportPoint(world);
      ExpectNear(cam.ViewportToWorldPoint(viewport), world, 2e-3f, "viewport");
      // The tolerance is looser here because the values are pixels, in the hundreds, not fractions
      // of the view.
      ExpectNear(cam.ViewportToScreenPoint(viewport), screen, 2e-2f, "viewport to screen");
      ExpectNear(cam.ScreenToViewportPoint(screen), viewport, 1e-4f, "screen to viewport");
    }
  }
}

TEST_F(CameraTest, ViewportCornersMapToTheViewEdges) {
  // Screen 1000 x 500: aspect 2.
  Camera& ortho = MakeCamera("ortho", {0, 0, 0});
  ortho.SetOrthographic(true);
  // The size is half the view height: 5 up and down, and with aspect 2, 10 to each side. So {10,
  // 5, 3} lands on viewport corner (1, 1) and keeps its depth of 3.
  ortho.SetOrthographicSize(5.0f);
  ExpectNear(ortho.WorldToViewportPoint({0, 0, 7}), {0.5f, 0.5f, 7}, 1e-5f);
  ExpectNear(ortho.WorldToViewportPoint({10, 5, 3}), {1, 1, 3}, 1e-5f);
  ExpectNear(ortho.WorldToViewportPoint({-10, -5, 3}), {0, 0, 3}, 1e-5f);
  // The bottom right corner becomes pixel (1000, 0), so screen y counts upwards from the bottom
  // edge.
  ExpectNear(ortho.WorldToScreenPoint({10, -5, 1}), {1000, 0, 1}, 1e-3f);
  ExpectNear(ortho.ViewportToWorldPoint({0, 1, 2}), {-10, 5, 2}, 1e-5f);

  Camera& persp = MakeCamera("persp", {0, 0, 0});
  persp.SetFieldOfView(90.0f); // half height = depth
  ExpectNear(persp.WorldToViewportPoint({0, 4, 4}), {0.5f, 1, 4}, 1e-5f);
  // At depth 4 the half height is 4 and the half width 8, so x = -8 is the left edge.
  ExpectNear(persp.WorldToViewportPoint({-8, 0, 4}), {0, 0.5f, 4}, 1e-5f);
  // At depth 3 the half extents are 6 by 3, so the bottom right corner is (6, -3).
  ExpectNear(persp.ViewportToWorldPoint({1, 0, 3}), {6, -3, 3}, 1e-5f);
}

TEST_F(CameraTest, ViewportRectPlacesTheViewOnTheScreen) {
  Camera& cam = MakeCamera("cam", {0, 0, 0});
  cam.SetViewportRect({0.5f, 0.0f, 0.5f, 0.5f});
  // Fractions scale by the screen: x 0.5 * 1000 = 500, width 500, height 0.5 * 500 = 250. The
  // aspect of that area is 500 / 250 = 2, and its centre is pixel (750, 125).
  const Rect r = cam.PixelRect();
  EXPECT_EQ(r, Rect(500, 0, 500, 250));
  EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
  ExpectNear(cam.ViewportToScreenPoint({0.5f, 0.5f, 1}), {750, 125, 1}, 1e-3f);
  // Parts outside the screen are cut off.
  cam.SetViewportRect({-0.5f, 0.5f, 1.0f, 1.0f});
  // Horizontally -0.5 to 0.5 is cut to 0 to 0.5, and vertically 0.5 to 1.5 is cut to 0.5 to 1,
  // leaving 500 x 250 pixels starting at y 250.
  EXPECT_EQ(cam.PixelRect(), Rect(0, 250, 500, 250));
}

TEST_F(CameraTest, RayFromTheScreenCentreRunsAlongTheForward) {
  for (const LensCase& c : kLenses) {
    SCOPED_TRACE(c.name);
    Camera& cam = ApplyLens(MakeCamera(c.name, c.position, c.euler), c);
    const Rect pixels = cam.PixelRect();
    // The centre of the camera's own pixel area, not of the whole screen; the two differ for
    // lenses with a partial viewport.
    const Vector2 centre = pixels.Center();
    const Ray ray = cam.ScreenPointToRay({centre.x, centre.y, 0});
    const Transform& t = cam.GetTransform();
    ExpectNear(ray.direction, t.Forward(), 1e-4f, "direction");
    // Rays start on the near plane, not at the camera position.
    ExpectNear(ray.origin, t.Position() + t.Forward() * cam.NearClipPlane(), 1e-3f, "origin");
  }
}

TEST_F(CameraTest, RayThroughAPointHitsWhatProjectsThere) {
  const Vector3 target{3, -1, 12};
  for (const LensCase& c : kLenses) {
    SCOPED_TRACE(c.name);
    Camera& cam = ApplyLens(MakeCamera(c.name, c.position, c.euler), c);
    const Transform& t = cam.GetTransform();
    const Vector3 world = t.Position() + t.Rotation() * target;
    const Ray ray = cam.ScreenPointToRay(cam.WorldToScreenPoint(world));
    // The target lies on the ray.
    const Vector3 toTarget = world - ray.origin;
    // With a unit direction, the dot product is the distance along the ray to the point nearest
    // the target. GetPoint(along) equals the target only if the ray passes through it.
    const float along = Vector3::Dot(toTarget, ray.direction);
    EXPECT_GT(along, 0.0f);
    ExpectNear(ray.GetPoint(along), world, 2e-3f);
  }
}

TEST_F(CameraTest, MatricesAgreeWithTheConversions) {
  const Vector3 points[] = {{0, 0, 10}, {3, -2, 25}, {-7, 4, 60}, {1, 1, 2}};
  for (const LensCase& c : kLenses) {
    SCOPED_TRACE(c.name);
    Camera& cam = ApplyLens(MakeCamera(c.name, c.position, c.euler), c);
    // The view matrix applies first, taking world to camera space, then the projection takes that
    // to clip space.
    const Matrix4x4 vp = cam.ProjectionMatrix() * cam.ViewMatrix();
    const Transform& t = cam.GetTransform();
    for (Vector3 local : points) {
      const Vector3 world = t.Position() + t.Rotation() * local;
      const Vector4 clip = vp * Vector4(world, 1.0f);
      // Stops the test before the divide by w below, which needs a positive value.
      ASSERT_GT(clip.w, 0.0f);
      const Vector3 ndc{clip.x / clip.w, clip.y / clip.w, clip.z / clip.w};
      const Vector3 viewport = cam.WorldToViewportPoint(world);
      // Normalised coordinates run from -1 to 1 and viewport ones from 0 to 1, so -1 maps to 0, 0
      // to 0.5 and 1 to 1.
      EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
      EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
      // Depth uses the -1 to 1 convention; points between the near and far planes must fall inside
      // it.
      EXPECT_GE(ndc.z, -1.0f);
      EXPECT_LE(ndc.z, 1.0f);
    }
  }
}

TEST_F(CameraTest, AspectFollowsTheScreenAndTheTarget) {
  Camera& cam = MakeCamera("cam", {0, 0, 0});
  EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
  int notices = 0;
  auto connection = Screen::OnSizeChanged([&](int, int) { ++notices; });
  Screen::SetSize(720, 1280);
  EXPECT_EQ(notices, 1);
  EXPECT_FLOAT_EQ(cam.Aspect(), 720.0f / 1280.0f);
  EXPECT_EQ(cam.PixelRect(), Rect(0, 0, 720, 1280));
  // The same point on screen keeps its place relative to the new size.
  cam.SetOrthographic(true);
  // No size is set in this test, so y = 5 reaching the top edge depends on a half height of 5
  // already being in place.
  ExpectNear(cam.WorldToScreenPoint({0, 5, 1}), {360, 1280, 1}, 1e-3f);

  cam.SetAspect(1.5f);
  EXPECT_FLOAT_EQ(cam.Aspect(), 1.5f);
  // Drops the fixed 1.5 so that the aspect is derived again, next from the target texture: 256 /
  // 128 = 2, although the screen is now 720 x 1280.
  cam.ResetAspect();

  cam.SetTargetTexture(std::make_shared<RenderTexture>(256, 128));
  EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
  EXPECT_EQ(cam.PixelRect(), Rect(0, 0, 256, 128));
}

TEST_F(CameraTest, PerspectiveNearPlaneAndFieldOfViewStayUsable) {
  Camera& cam = MakeCamera("cam", {0, 0, 0});
  cam.SetNearClipPlane(0.0f);
  // A zero angle would make the view infinitely narrow and a zero near plane would put ray origins
  // at the camera, so neither can be used as given.
  cam.SetFieldOfView(0.0f);
  const Ray ray = cam.ScreenPointToRay({500, 250, 0});
  EXPECT_TRUE(std::isfinite(ray.origin.z));
  EXPECT_GT(ray.origin.z, 0.0f); // the near plane in use is in front of the camera
  // This point sits at the camera itself, at depth 0, where a plain perspective divide would
  // divide by zero.
  const Vector3 v = cam.WorldToViewportPoint({0, 0, 0});
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(cam.ProjectionMatrix().At(r, c)));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  // Camera::Main() without an argument looks in the current world, so it must be set before the
  // first call.
  World::SetCurrent(&world);
  Camera& plain = MakeCamera("plain", {0, 0, 0});
  // An enabled camera without the tag is not a fallback.
  EXPECT_EQ(Camera::Main(), nullptr);

  Camera& first = MakeCamera("first", {0, 0, 0});
  first.GetObject().SetTag("MainCamera");
  Camera& second = MakeCamera("second", {0, 0, 0});
  second.GetObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), &first);

  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &second);
  // Deactivating the object rules its camera out just as disabling the component did for the first
  // one.
  second.GetObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  first.SetEnabled(true);
  EXPECT_EQ(Camera::Main(world), &first);

  world.Destroy(first.GetObject());
  // The step lets the destruction take effect before the checks. After it only plain is listed:
  // first is gone and second is still on an inactive object.
  world.Step(0.02f);
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::All(world).size(), 1u);
  EXPECT_EQ(Camera::All(world)[0], &plain);
  // Clears the global pointer so that it does not outlast this test's world.
  World::SetCurrent(nullptr);
}

TEST_F(CameraTest, CullDistancesTakeAnyNumberOfValues) {
  Camera& cam = MakeCamera("cam", {0, 0, 0});
  const float few[] = {0, 5, 7};
  // Three values fill layers 0 to 2; the rest read 0, as layer 31 shows.
  cam.SetLayerCullDistances(few);
  EXPECT_EQ(cam.LayerCullDistances()[1], 5.0f);
  EXPECT_EQ(cam.LayerCullDistances()[2], 7.0f);
  EXPECT_EQ(cam.LayerCullDistances()[31], 0.0f);
  // Forty values reach past index 31, so a longer list must be accepted and its leading entries
  // used.
  std::vector<float> many(40, 3.0f);
  cam.SetLayerCullDistances(many);
  EXPECT_EQ(cam.LayerCullDistances()[31], 3.0f);
}

TEST_F(CameraTest, InstantiatedCameraKeepsItsSettings) {
  Camera& cam = MakeCamera("cam", {0, 0, 0});
  cam.SetOrthographic(true);
  cam.SetOrthographicSize(12.0f);
  // 0xE00 sets bits 9, 10 and 11, a mask easily told from all or nothing.
  cam.SetCullingMask(LayerMask(0xE00));
  SceneObject* copy = world.Instantiate(cam.GetObject());
  ASSERT_NE(copy, nullptr);
  Camera* c = copy->GetComponent<Camera>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->Orthographic());
  EXPECT_EQ(c->OrthographicSize(), 12.0f);
  EXPECT_EQ(c->CullingMask(), LayerMask(0xE00));
  // The copy is listed beside the original, so it is a live camera in the world and not only a
  // matching set of values.
  EXPECT_EQ(Camera::All(world).size(), 2u);
}

} // namespace
} // namespace Engine
