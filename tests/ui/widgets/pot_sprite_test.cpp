/*
 * Checks the generated meshes of PotSprite and QuadMask by reading their vertices back. PotSprite
 * gathers changes made through its setters and rebuilds on the next step, which shows in
 * NeedsUpdate and the mesh version. QuadMask builds a frame whose outer corners follow the
 * camera's view and whose hole follows a rectangle in screen pixels. The mask needs its camera
 * before the first step; without one it logs an error and stays unready.
 */
#include "ui/widgets/pot_sprite.h"

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Engine::LogLevel;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Testing::HeadlessWorld;
using VelPlugin::PotSprite;
using VelPlugin::QuadMask;

void ExpectNear(Vector3 a, Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(PotSpriteTest, QuadSizedInPixelsAndRebuiltOnlyOnChange) {
  HeadlessWorld h;
  auto& o = h->CreateObject("Background");
  auto& sprite = o.AddComponent<PotSprite>();
  sprite.Color = Engine::Color(1, 0, 0, 1);
  h.Step();
  ASSERT_TRUE(sprite.GetMesh());
  // This reference is read again after later steps, so a rebuild has to refill the same mesh
  // object and not replace it.
  const auto& mesh = *sprite.GetMesh();
  ASSERT_EQ(mesh.VertexCount(), 4);
  ExpectNear(mesh.Vertices()[0], {-0.5f, -0.5f, 0}, "lower-left");
  ExpectNear(mesh.Vertices()[1], {-0.5f, 0.5f, 0}, "upper-left");
  ExpectNear(mesh.Vertices()[2], {0.5f, 0.5f, 0}, "upper-right");
  ExpectNear(mesh.Vertices()[3], {0.5f, -0.5f, 0}, "lower-right");
  // Two triangles share the diagonal from vertex 0 to vertex 2 and are both wound clockwise with y
  // up.
  const std::uint32_t tris[] = {0, 1, 2, 2, 3, 0};
  EXPECT_TRUE(std::equal(mesh.Triangles().begin(), mesh.Triangles().end(), std::begin(tris)));
  EXPECT_EQ(mesh.UVs()[1], Vector2(0, 1));
  EXPECT_EQ(mesh.Colors()[2], Engine::Color(1, 0, 0, 1));
  EXPECT_EQ(sprite.GetMaterial()->GetShader()->Name(), "Unlit/Sprite/Opaque");
  EXPECT_EQ(o.GetComponent<Engine::MeshRenderer>()->SharedMaterial(), sprite.GetMaterial());

  const auto version = mesh.Version();
  sprite.Size({100, 100});
  EXPECT_FALSE(sprite.NeedsUpdate()) << "the same size marks nothing";
  h.Step();
  EXPECT_EQ(mesh.Version(), version);

  // Several changes are made before one step, which has to take them all in.
  sprite.Size({300, 50});
  sprite.Transparent(true);
  auto texture = std::make_shared<Engine::Texture2D>(4, 4);
  sprite.Texture(texture);
  EXPECT_TRUE(sprite.NeedsUpdate());
  h.Step();
  EXPECT_FALSE(sprite.NeedsUpdate());
  // At 100 pixels per unit, 300 x 50 pixels are 3 x 0.5 units, so the upper-right corner is half
  // of that from the centre.
  ExpectNear(mesh.Vertices()[2], {1.5f, 0.25f, 0}, "new size");
  EXPECT_EQ(sprite.GetMaterial()->GetShader()->Name(), "Unlit/Sprite/Transparent");
  EXPECT_EQ(sprite.GetMaterial()->MainTexture(), texture);
  const auto rebuilt = mesh.Version();
  h.Step();
  EXPECT_EQ(mesh.Version(), rebuilt) << "no rebuild without a change";
}

TEST(PotSpriteTest, MeshAndMaterialGoWithTheComponent) {
  HeadlessWorld h;
  auto& o = h->CreateObject("Background");
  auto& sprite = o.AddComponent<PotSprite>();
  h.Step();
  // Weak pointers show when the mesh and material are freed without keeping them alive themselves.
  std::weak_ptr<Engine::Mesh> mesh = sprite.GetMesh();
  std::weak_ptr<Engine::Material> material = sprite.GetMaterial();
  h->Destroy(sprite);
  h.Step();
  EXPECT_TRUE(mesh.expired());
  EXPECT_TRUE(material.expired());
}

class QuadMaskTest : public ::testing::Test {
protected:
  HeadlessWorld h;
  Engine::Camera* camera = nullptr;
  QuadMask* mask = nullptr;

  void SetUp() override {
    h.SetScreenSize(1080, 1920);
    auto& camObject = h->CreateObject("Camera");
    camera = &camObject.AddComponent<Engine::Camera>();
    camera->SetOrthographic(true);
    // The orthographic size is half the view's height, so 1920 pixels cover 10 units, or 192
    // pixels per unit.
    camera->SetOrthographicSize(5.0f);
    camera->SetNearClipPlane(0.3f);
    auto& maskObject = h->CreateObject("Mask", &camObject.GetTransform());
    mask = &maskObject.AddComponent<QuadMask>();
    // The camera must be assigned before the step below, in which the mask starts and measures the
    // view.
    mask->Camera = camera;
    h.Step();
  }
  Vector3 Vert(int i) const { return mask->GetMesh()->Vertices()[std::size_t(i)]; }
};

TEST_F(QuadMaskTest, FrameCoversTheViewOnTheNearPlane) {
  ASSERT_TRUE(mask->Ready());
  ExpectNear(mask->GetTransform().LocalPosition(), {0, 0, 0.3f}, "on the near plane");
  // 5 * 1080 / 1920 = 2.8125 units on each side of the centre.
  const float halfW = 5.0f * 1080.0f / 1920.0f;
  ExpectNear(Vert(0), {-halfW, -5, 0}, "outer lower-left");
  ExpectNear(Vert(2), {halfW, 5, 0}, "outer upper-right");
  // Vertices 4 to 7 are the corners of the hole, in the same order as the outer corners 0 to 3.
  ExpectNear(Vert(4), Vert(0), "the hole starts as the whole view");
  ExpectNear(Vert(6), Vert(2), "the hole starts as the whole view");
  EXPECT_NEAR(mask->ScreenRate(), 1080.0f / (2 * halfW), 1e-3f);
  // The frame has four sides of two triangles each: 4 * 2 * 3 = 24 indices. The hole itself gets
  // none.
  EXPECT_EQ(mask->GetMesh()->Triangles().size(), 24u);
}

TEST_F(QuadMaskTest, HoleFollowsScreenRectangles) {
  const auto triangles =
      std::vector<std::uint32_t>(mask->GetMesh()->Triangles().begin(), mask->GetMesh()->Triangles().end());
  // 192 pixels is one world unit here; centred on the screen centre.
  mask->Set(Engine::Rect(540 - 96, 960 - 96, 192, 192));
  ExpectNear(Vert(4), {-0.5f, -0.5f, 0}, "hole lower-left");
  ExpectNear(Vert(5), {-0.5f, 0.5f, 0}, "hole upper-left");
  ExpectNear(Vert(6), {0.5f, 0.5f, 0}, "hole upper-right");
  ExpectNear(Vert(7), {0.5f, -0.5f, 0}, "hole lower-right");
  mask->Set(Engine::Rect(0, 0, 1080, 1920));
  ExpectNear(Vert(4), Vert(0), "a whole-screen hole is the view");
  ExpectNear(Vert(6), Vert(2), "a whole-screen hole is the view");
  EXPECT_TRUE(std::equal(triangles.begin(), triangles.end(), mask->GetMesh()->Triangles().begin()))
      << "moving the hole keeps the triangles";

  // A world point in front of the camera's centre, seen through SetByWorld.
  mask->SetByWorld({0, 0, 10}, {384, 192});
  ExpectNear(Vert(4), {-1.0f, -0.5f, 0}, "centred on the projected point");
}

TEST(QuadMaskInertTest, WithoutCameraLogsAndStaysInert) {
  HeadlessWorld h;
  auto& mask = h->CreateObject("Mask").AddComponent<QuadMask>();
  mask.Set(Engine::Rect(0, 0, 10, 10)); // before start: ignored
  h.Step();
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "camera not found"));
  EXPECT_FALSE(mask.Ready());
  // After the failed start both setters must still return quietly; the exception count below would
  // show otherwise.
  mask.Set(Engine::Rect(0, 0, 10, 10));
  mask.SetByWorld({0, 0, 0}, {10, 10});
  h.Step();
  EXPECT_EQ(h.Log().Count(LogLevel::Exception), 0u);
}

} // namespace
