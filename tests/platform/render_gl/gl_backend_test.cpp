// Draws small scenes in a real window (under Xvfb with software GL in CI) and reads the pixels back.
#include "platform/render/gl/gl_backend.h"
#include "platform/render/gl/gl_window.h"
#include "platform/render/gl/image_assets.h"

#include "platform/assets/assets.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/storage/storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace Engine {
namespace {

// Window side in pixels. The camera shows -1..1 on both axes, so one world unit covers 32 pixels
// and the world origin lies at pixel 32. The positions that tests read depend on this.
constexpr int Size = 64;

// A quad in the XY plane from (x0, y0) to (x1, y1) at depth z, facing the camera (-z).
std::shared_ptr<Mesh> Quad(float x0, float y0, float x1, float y1, float z = 0.0f) {
  auto mesh = std::make_shared<Mesh>("Quad");
  // Bottom left, top left, top right, bottom right: clockwise as the camera sees it, which is the
  // winding of a front face.
  const Vector3 v[] = {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}};
  const Vector3 n[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  const Vector2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const std::uint32_t tri[] = {0, 1, 2, 0, 2, 3};
  mesh->SetVertices(v);
  mesh->SetNormals(n);
  mesh->SetUVs(uv);
  mesh->SetTriangles(tri);
  return mesh;
}

// Compares red, green and blue but not alpha. The tolerance absorbs small rounding differences
// between GL drivers.
bool Near(Color32 a, Color32 b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

std::string Text(Color32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class GlBackendTest : public ::testing::Test {
protected:
  // A failed ASSERT in here makes gtest skip the test body but still run TearDown, which copes
  // with the pointers that are still null.
  void SetUp() override {
    WindowSettings ws;
    ws.width = Size;
    ws.height = Size;
    ws.resizable = false;
    ws.vsync = false;
    // GL calls need a current context, so the window is opened before the backend is created.
    window = GlWindow::Open(ws);
    ASSERT_NE(window, nullptr) << "no display: run under xvfb-run";
    backend = GlRenderBackend::Create();
    ASSERT_NE(backend, nullptr);
    int w = 0, h = 0;
    // On a scaled display the pixel size can differ from the size asked for, and then the fixed
    // pixel positions would be wrong.
    window->PixelSize(w, h);
    ASSERT_EQ(w, Size);
    Screen::SetSize(w, h);
    world = std::make_unique<World>(WorldSettings{false, 0.02f});
    render = std::make_unique<RenderSystem>(*world, *backend);
    SceneObject& cam = world->CreateObject("Camera");
    // Looks along +z from z = -10, so of two quads the one with the smaller z is nearer.
    cam.GetTransform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetBackgroundColor(Color::Black());
  }
  // Reverse order of creation: the render system was given the world and the backend, so it goes
  // first, and the backend goes while the window's GL context still exists.
  void TearDown() override {
    render.reset();
    world.reset();
    backend.reset();
    window.reset();
    Screen::Reset();
  }

  // The mesh and material stay shared with the caller, so a test can change them after adding and
  // draw again. The returned renderer gives access to sorting order and transform.
  MeshRenderer& Add(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    SceneObject& o = world->CreateObject(name);
    o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(std::move(material));
    return r;
  }
  static std::shared_ptr<Material> Colored(const char* shader, Color c) {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(c);
    return m;
  }

  // Renders one frame and reads it back (row 0 the top).
  void Draw() {
    // Stepping the world is what makes the render system draw; the backend only reads the result
    // afterwards.
    world->Step(0.02f);
    int w = 0, h = 0;
    pixels = backend->ReadScreen(w, h);
    // ASSERT macros return from the function on failure, so Draw has to be void.
    ASSERT_EQ(w, Size);
    ASSERT_EQ(h, Size);
  }
  // Pixels are stored row by row from the top: At(8, 56) is index 56 * 64 + 8 = 3592. Needs a Draw
  // first, since pixels starts out empty.
  Color32 At(int x, int yFromTop) const { return pixels[std::size_t(yFromTop * Size + x)]; }

  // Members are destroyed in reverse order, so this declaration order matches the one TearDown
  // uses.
  std::unique_ptr<GlWindow> window;
  std::unique_ptr<GlRenderBackend> backend;
  std::unique_ptr<World> world;
  std::unique_ptr<RenderSystem> render;
  // Owned by the world; not valid after world is reset.
  Camera* camera = nullptr;
  std::vector<Color32> pixels;
};

TEST_F(GlBackendTest, ClearsToTheCameraBackground) {
  camera->SetBackgroundColor(Color(1, 0, 0, 1));
  Draw();
  // ASSERT stops at the first wrong pixel instead of reporting up to 4096 of them.
  for (Color32 c : pixels) ASSERT_TRUE(Near(c, {255, 0, 0})) << Text(c);
}

TEST_F(GlBackendTest, PlacesGeometryUprightAndUnmirrored) {
  // Top-left quarter of the view (x < 0, y > 0 in world units).
  Add("TopLeft", Quad(-1, 0, 0, 1), Colored("Unlit/Color", Color(0, 1, 0, 1)));
  Draw();
  // The three probes tell the errors apart: a mirrored image would show green at (56, 8), an
  // upside-down one at (8, 56).
  EXPECT_TRUE(Near(At(8, 8), {0, 255, 0})) << Text(At(8, 8));
  EXPECT_TRUE(Near(At(56, 8), {0, 0, 0})) << Text(At(56, 8));
  EXPECT_TRUE(Near(At(8, 56), {0, 0, 0})) << Text(At(8, 56));
}

TEST_F(GlBackendTest, TextureTopRowShowsAtTheTop) {
  auto tex = std::make_shared<Texture2D>(2, 2);
  // Point filtering keeps the two rows as flat colours with no blend between them.
  tex->SetFilter(FilterMode::Point);
  tex->SetPixel32(0, 0, {255, 0, 0});
  tex->SetPixel32(1, 0, {255, 0, 0});
  tex->SetPixel32(0, 1, {0, 0, 255});
  tex->SetPixel32(1, 1, {0, 0, 255});
  tex->Apply();
  auto material = std::make_shared<Material>("Unlit/Texture");
  material->SetMainTexture(tex);
  Add("Picture", Quad(-1, -1, 1, 1), material);
  Draw();
  EXPECT_TRUE(Near(At(32, 4), {255, 0, 0})) << Text(At(32, 4));
  EXPECT_TRUE(Near(At(32, 60), {0, 0, 255})) << Text(At(32, 60));

  // New pixels after Apply reach the GPU copy.
  tex->Fill({0, 255, 0});
  // The material still holds the same texture object, so the backend has to notice the new version
  // by itself.
  tex->Apply();
  Draw();
  EXPECT_TRUE(Near(At(32, 4), {0, 255, 0})) << Text(At(32, 4));
}

TEST_F(GlBackendTest, TransparentDrawsBlendOverOpaque) {
  Add("Back", Quad(-1, -1, 1, 1, 1), Colored("Unlit/Color", Color::White()));
  Add("Glass", Quad(-1, -1, 0, 1, 0), Colored("Unlit/Sprite/Transparent", Color(0, 0, 0, 0.5f)));
  Draw();
  // Half black over white is 0.5 * 255 = 127.5. The glass covers only the left half, so x = 48
  // shows plain white.
  EXPECT_TRUE(Near(At(16, 32), {128, 128, 128}, 8)) << Text(At(16, 32));
  EXPECT_TRUE(Near(At(48, 32), {255, 255, 255})) << Text(At(48, 32));
}

TEST_F(GlBackendTest, NearerOpaqueWinsWhateverTheDrawOrder) {
  // Distances from the camera are 10 for this quad and 12 for the far one.
  auto& nearQuad = Add("Near", Quad(-1, -1, 1, 1, 0), Colored("Unlit/Color", Color(1, 0, 0, 1)));
  auto& farQuad = Add("Far", Quad(-1, -1, 1, 1, 2), Colored("Unlit/Color", Color(0, 0, 1, 1)));
  // Sorting order comes before depth: the far quad is drawn last.
  nearQuad.SetSortingOrder(0);
  farQuad.SetSortingOrder(1);
  Draw();
  // The blue quad is drawn later, so it is the depth test that has to reject it.
  EXPECT_TRUE(Near(At(32, 32), {255, 0, 0})) << Text(At(32, 32));
}

TEST_F(GlBackendTest, BackFacesAreSkippedAndMirroredObjectsStillShow) {
  // Wound the other way round: its back is towards the camera.
  auto reversed = Quad(-1, -1, 0, 1);
  // Swapping the last two indices of both triangles reverses the winding: 0, 1, 2 becomes 0, 2, 1.
  const std::uint32_t back[] = {0, 2, 1, 0, 3, 2};
  reversed->SetTriangles(back);
  Add("Back", reversed, Colored("Unlit/Color", Color(1, 0, 0, 1)));
  // Mirrored by a negative scale: still facing the camera.
  auto& mirrored = Add("Mirrored", Quad(-1, -1, 0, 1), Colored("Unlit/Color", Color(0, 1, 0, 1)));
  // A negative scale on one axis also reverses the winding on screen. The backend has to allow for
  // that, or this quad would be culled as a back face.
  mirrored.GetTransform().SetLocalScale({-1, 1, 1}); // now covers the right half
  Draw();
  // Red here would mean that back faces are drawn.
  EXPECT_TRUE(Near(At(16, 32), {0, 0, 0})) << Text(At(16, 32));
  EXPECT_TRUE(Near(At(48, 32), {0, 255, 0})) << Text(At(48, 32));
}

TEST_F(GlBackendTest, LitSurfacesFollowTheLight) {
  Add("Lit", Quad(-1, -1, 1, 1), Colored("Lit/Simple", Color::White()));
  SceneObject& sun = world->CreateObject("Sun");
  auto& light = sun.AddComponent<Light>();
  light.SetIntensity(0.6f);
  // Shining along +z: straight onto the quad, which faces -z.
  Draw();
  // Copied out because the next Draw replaces the pixels.
  const int facing = At(32, 32).r;
  // Half a turn about y makes the light shine along -z, onto the side that the camera does not
  // see.
  sun.GetTransform().SetEulerAngles({0, 180, 0}); // from behind
  Draw();
  const int behind = At(32, 32).r;
  EXPECT_GT(facing, behind + 60) << facing << " vs " << behind;
  EXPECT_GT(behind, 40); // ambient keeps the unlit side visible
  // With no light enabled, the lit shader falls back to the plain colour instead of going dark.
  light.SetEnabled(false);
  Draw();
  EXPECT_TRUE(Near(At(32, 32), {255, 255, 255})) << "no lights: full brightness " << Text(At(32, 32));
}

TEST_F(GlBackendTest, ChangedMeshIsUploadedAgain) {
  auto mesh = Quad(-1, -1, 1, 1);
  // One colour per vertex. The material is white, so the vertex colours show unchanged.
  std::vector<Color> red(4, Color(1, 0, 0, 1)), green(4, Color(0, 1, 0, 1));
  mesh->SetColors(red);
  Add("Changing", mesh, Colored("Unlit/Color", Color::White()));
  Draw();
  EXPECT_TRUE(Near(At(32, 32), {255, 0, 0})) << Text(At(32, 32));
  mesh->SetColors(green);
  Draw();
  EXPECT_TRUE(Near(At(32, 32), {0, 255, 0})) << Text(At(32, 32));
  // Shrunk to the left half: the right half shows the background again.
  const Vector3 left[] = {{-1, -1, 0}, {-1, 1, 0}, {0, 1, 0}, {0, -1, 0}};
  // Still four vertices, so the triangles and colours set earlier keep fitting.
  mesh->SetVertices(left);
  Draw();
  EXPECT_TRUE(Near(At(48, 32), {0, 0, 0})) << Text(At(48, 32));
}

TEST_F(GlBackendTest, ParticlesDrawAsBillboards) {
  SceneObject& o = world->CreateObject("Sparks");
  auto& ps = o.AddComponent<ParticleSystem>();
  auto& s = ps.GetSettings();
  // No emission of its own: the single particle comes from Emit below.
  s.playOnWake = false;
  // With no speed the particle stays at the origin, the centre of the view. A size of 1.5 units is
  // 48 pixels, and the 10 second lifetime easily outlasts the one 0.02 second step.
  s.startSpeed = 0.0f;
  s.startSize = 1.5f;
  s.startLifetime = 10.0f;
  s.startColor = Color(1, 1, 0, 1);
  ps.Emit(1);
  Draw();
  EXPECT_TRUE(Near(At(32, 32), {255, 255, 0}, 12)) << Text(At(32, 32));
  EXPECT_TRUE(Near(At(1, 1), {0, 0, 0})) << "the dot is round: corners stay clear";
  EXPECT_GE(backend->LastFrameStats().particles, 1);
}

TEST_F(GlBackendTest, CamerasDrawIntoRenderTexturesThatMaterialsSample) {
  auto target = std::make_shared<RenderTexture>(16, 16);
  SceneObject& offscreen = world->CreateObject("Offscreen");
  // 100 units to the side, this camera sees x from 99 to 101 and so not the quad that displays its
  // picture.
  offscreen.GetTransform().SetPosition({100, 0, -10});
  auto& cam2 = offscreen.AddComponent<Camera>();
  cam2.SetOrthographic(true);
  cam2.SetOrthographicSize(1.0f);
  cam2.SetBackgroundColor(Color(0, 1, 1, 1));
  cam2.SetTargetTexture(target);
  // Cameras draw in rising depth order, so the target is filled before the screen camera samples
  // it in the same frame.
  cam2.SetDepth(-1); // before the screen camera
  auto material = std::make_shared<Material>("Unlit/Texture");
  material->SetMainTexture(target);
  Add("Monitor", Quad(-1, -1, 0, 1), material);
  Draw();
  // Cyan can only come from the second camera's background, as no object in the scene has that
  // colour.
  EXPECT_TRUE(Near(At(16, 32), {0, 255, 255})) << Text(At(16, 32));
  EXPECT_TRUE(Near(At(48, 32), {0, 0, 0})) << Text(At(48, 32));
}

TEST_F(GlBackendTest, CaptureWritesThePixelsDrawn) {
  Add("TopLeft", Quad(-1, 0, 0, 1), Colored("Unlit/Color", Color(0, 1, 0, 1)));
  Draw();
  // The process id keeps test runs going on at the same time from writing the same file.
  const auto file =
      std::filesystem::temp_directory_path() / ("parkline_gl_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(backend->CaptureScreen(file));
  auto back = LoadPicture(file, "Shot");
  // Removed before the checks, so a failed ASSERT leaves no file behind.
  std::filesystem::remove(file);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Width(), Size);
  ASSERT_EQ(back->Height(), Size);
  // PNG is lossless, so the pixels must match exactly. One probe is green and the other
  // background, which also catches a flipped picture.
  EXPECT_EQ(back->GetPixel32(8, 8), At(8, 8));
  EXPECT_EQ(back->GetPixel32(56, 56), At(56, 56));

  LogCapture log;
  EXPECT_FALSE(backend->CaptureScreen("/nonexistent-dir/x.png"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "x.png"));
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

TEST(ImageAssetsTest, PicturesLoadByPathAsTexturesAndSprites) {
  // Must come before the loads below, which depend on the picture loaders.
  RegisterImageLoaders();
  const auto root =
      std::filesystem::temp_directory_path() / ("parkline_images_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "UI");
  // 3 x 2: top row red, bottom row blue, one green pixel bottom right.
  std::vector<Color32> pixels = {{255, 0, 0}, {255, 0, 0}, {255, 0, 0},
                                 {0, 0, 255}, {0, 0, 255}, {0, 255, 0}};
  ASSERT_TRUE(SavePng(root / "UI" / "Icon.png", pixels.data(), 3, 2));
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // load.
  std::ofstream(root / "UI" / "Broken.png") << "not a picture";
  // The root is process-wide, so it is kept here and put back at the end.
  const auto previous = Assets::Root();
  Engine::Storage::SetAssetsRoot(root);

  // Asset paths leave out the file extension, and the path becomes the texture's name.
  auto texture = Assets::Load<Texture2D>("UI/Icon");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 3);
  EXPECT_EQ(texture->Height(), 2);
  EXPECT_EQ(texture->Name(), "UI/Icon");
  EXPECT_EQ(texture->GetPixel32(0, 0), Color32(255, 0, 0));
  EXPECT_EQ(texture->GetPixel32(2, 1), Color32(0, 255, 0));

  auto sprite = Assets::Load<Sprite>("UI/Icon");
  ASSERT_NE(sprite, nullptr);
  // Compares pointers: loading the sprite must reuse the cached texture, not decode the file
  // again.
  EXPECT_EQ(sprite->GetTexture(), texture); // one texture for both
  EXPECT_FLOAT_EQ(sprite->TextureRect().width, 3.0f);
  EXPECT_FLOAT_EQ(sprite->TextureRect().height, 2.0f);

  {
    LogCapture log;
    EXPECT_EQ(Assets::Load<Texture2D>("UI/Broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UI/Broken"));
  }
  EXPECT_EQ(Assets::Load<Sprite>("UI/Missing"), nullptr);
  // Drops the pictures loaded from the temporary root, so that later loads of the same paths don't
  // get them. The root is restored before its folder is deleted.
  Assets::ClearCache();
  Engine::Storage::SetAssetsRoot(previous);
  std::filesystem::remove_all(root);
}

} // namespace
} // namespace Engine
