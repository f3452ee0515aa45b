/*
 * Runs whole frames through a world, the render system and a backend that records draws instead of
 * showing them. A test places objects, steps the world and then reads the recorded passes, usually
 * as object names in draw order. This covers culling, sorting, the order of cameras, the pairing
 * of sub-meshes with materials, and what a pass carries. The last tests cover a headless world,
 * where stepping does not render, and the reuse of recording memory.
 */
#include "platform/render/render_system.h"

#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/null_backend.h"
#include "platform/render/particle_system.h"
#include "platform/render/sorting_layer.h"
#include "platform/render/texture.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Engine {
namespace {

constexpr float Dt = 0.02f;
using Names = std::vector<std::string>;

// One unit wide and centred on its origin, so an object's position is also the middle of its quad.
std::shared_ptr<Mesh> QuadMesh() {
  auto m = std::make_shared<Mesh>("quad");
  const Vector3 v[] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
  const std::uint32_t t[] = {0, 1, 2, 2, 3, 0};
  m->SetVertices(v);
  m->SetTriangles(t);
  return m;
}

// Uses its own world_, not the world of the base fixture, because stepping must reach the render
// stage.
class RenderSystemTest : public Testing::RenderFixture {
protected:
  // The false makes the world not headless. In a headless one, Step() would leave the backend
  // without frames and the tests would have nothing to read.
  RenderSystemTest() : world_(WorldSettings{false, 0.02f}), render(world_, backend) {}

  void SetUp() override {
    RenderFixture::SetUp();
    SceneObject& o = world_.CreateObject("cam");
    camera = &o.AddComponent<Camera>();
  }
  // Some tests replace the process-wide sorting layers; resetting here covers them even when an
  // ASSERT ends a test early.
  void TearDown() override {
    SortingLayer::Reset();
    RenderFixture::TearDown();
  }

  // The name given here is what Drawn() reports, so names must differ within a test. A null
  // material is accepted and leads to no draw.
  MeshRenderer& MakeQuad(const std::string& name, Vector3 position, const std::shared_ptr<Material>& material,
                         int layer = 0) {
    SceneObject& o = world_.CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(position);
    o.AddComponent<MeshFilter>().SetSharedMesh(quad);
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(material);
    return r;
  }

  Names Drawn(const std::string& cameraName = "cam") const { return backend.DrawOrder(cameraName); }

  World world_;
  NullRenderBackend backend;
  // Declared after world_ and backend, so it is built last and destroyed before the two objects it
  // was given.
  RenderSystem render;
  Camera* camera = nullptr;
  std::shared_ptr<Mesh> quad = QuadMesh();
  std::shared_ptr<Material> opaque = std::make_shared<Material>("Unlit/Color");
  std::shared_ptr<Material> transparent = std::make_shared<Material>("Unlit/Sprite/Transparent");
};

// Objects are created in mixed order, so creation order cannot pass for sorting. Opaque depths
// must come out as 5, 10, 20 and transparent ones after them as 20, 10, 5.
TEST_F(RenderSystemTest, OpaqueFrontToBackThenTransparentBackToFront) {
  MakeQuad("opaque mid", {0, 0, 10}, opaque);
  MakeQuad("glass near", {0, 0, 5}, transparent);
  MakeQuad("opaque far", {0, 0, 20}, opaque);
  MakeQuad("glass far", {0, 0, 20}, transparent);
  MakeQuad("opaque near", {0, 0, 5}, opaque);
  MakeQuad("glass mid", {0, 0, 10}, transparent);
  world_.Step(Dt);
  EXPECT_EQ(Drawn(),
            (Names{"opaque near", "opaque mid", "opaque far", "glass far", "glass mid", "glass near"}));
}

// The keys apply in the order queue, sorting layer, order in layer, depth. The depths are chosen
// so that back-to-front sorting alone would give 50, 30, 25, 3, 2, the exact reverse of the
// expected list.
TEST_F(RenderSystemTest, SortingLayerAndOrderComeBeforeDepth) {
  SortingLayer::SetLayers({"Back", "Default", "Front"});
  auto& front = MakeQuad("front layer, far", {0, 0, 30}, transparent);
  front.SetSortingLayerName("Front");
  auto& back = MakeQuad("back layer, near", {0, 0, 2}, transparent);
  back.SetSortingLayerName("Back");
  auto& high = MakeQuad("order 5, far", {0, 0, 25}, transparent);
  high.SetSortingOrder(5);
  MakeQuad("order 0, near", {0, 0, 3}, transparent);
  auto overlayMaterial = std::make_shared<Material>("UI/Default");
  overlayMaterial->SetRenderQueue(RenderQueue::Overlay);
  auto& overlay = MakeQuad("overlay queue", {0, 0, 50}, overlayMaterial);
  // On the backmost layer, yet drawn last: the queue is compared before the layer.
  overlay.SetSortingLayerName("Back");
  world_.Step(Dt);
  EXPECT_EQ(Drawn(), (Names{"back layer, near", "order 0, near", "order 5, far", "front layer, far",
                            "overlay queue"}));
}

// All three have depth 10 and equal sorting settings, so only the tie rule is left. Without it,
// overlapping transparent objects could change places from frame to frame.
TEST_F(RenderSystemTest, EqualKeysKeepEnablingOrder) {
  MakeQuad("a", {1, 0, 10}, transparent);
  MakeQuad("b", {-1, 0, 10}, transparent);
  MakeQuad("c", {0, 1, 10}, transparent);
  world_.Step(Dt);
  EXPECT_EQ(Drawn(), (Names{"a", "b", "c"}));
}

TEST_F(RenderSystemTest, OnlyWhatTheCameraSeesIsDrawn) {
  LayerMask::SetLayerName(9, "Car");
  // Everything but layer 4 is visible to this camera.
  camera->SetCullingMask(~LayerMask::FromLayer(4));
  std::array<float, LayerMask::Count> cull{};
  // Layer 3 is cut at 15, so its quad at 10 is drawn and the one at 20 is not. The entries left at
  // 0 set no limit: the layer 0 quad at distance 10 is still drawn.
  cull[3] = 15.0f;
  camera->SetLayerCullDistances(cull);

  MakeQuad("in front", {0, 0, 10}, opaque);
  MakeQuad("behind", {0, 0, -10}, opaque);
  MakeQuad("beyond far", {0, 0, 2000}, opaque);
  MakeQuad("off to the side", {500, 0, 10}, opaque);
  MakeQuad("masked layer", {0, 0, 10}, opaque, 4);
  MakeQuad("layer 3 near", {0, 0, 10}, opaque, 3);
  MakeQuad("layer 3 far", {0, 0, 20}, opaque, 3);
  // 10 x tan(30 degrees) = 5.7735, so the centre lies on the plane and the lower half is in view.
  // Culling must test the bounds, not the centre point.
  MakeQuad("edge of view", {0, 5.7735f, 10}, opaque); // straddles the top plane
  // Three ways to take an object out follow: disabling the renderer, deactivating its object and
  // destroying it.
  auto& disabled = MakeQuad("disabled", {0, 0, 10}, opaque);
  disabled.SetEnabled(false);
  auto& inactive = MakeQuad("inactive", {0, 0, 10}, opaque);
  inactive.GetObject().SetActive(false);
  auto& destroyed = MakeQuad("destroyed", {0, 0, 10}, opaque);
  world_.Destroy(destroyed.GetObject());
  MakeQuad("no material", {0, 0, 10}, nullptr);
  world_.Step(Dt);
  world_.Step(Dt);
  EXPECT_EQ(Drawn(), (Names{"in front", "layer 3 near", "edge of view"}));
}

// Cameras are created as "cam", "ui cam", "background cam" but must render by depth, lowest first;
// the one with no depth set falls between -1 and 1.
TEST_F(RenderSystemTest, CamerasDrawInDepthOrderEachWithItsMask) {
  camera->SetCullingMask(LayerMask::FromLayer(0));
  SceneObject& uiObject = world_.CreateObject("ui cam");
  auto& ui = uiObject.AddComponent<Camera>();
  ui.SetCullingMask(LayerMask::FromLayer(5));
  ui.SetDepth(1.0f);
  SceneObject& bgObject = world_.CreateObject("background cam");
  auto& bg = bgObject.AddComponent<Camera>();
  bg.SetDepth(-1.0f);
  // This camera sees no layer, yet it still gets a pass of its own, with an empty draw list.
  bg.SetCullingMask(LayerMask::Nothing());
  MakeQuad("world", {0, 0, 10}, opaque);
  MakeQuad("ui", {0, 0, 10}, transparent, 5);
  world_.Step(Dt);
  const auto frame = backend.LastFrame();
  ASSERT_EQ(frame.size(), 3u);
  EXPECT_EQ(frame[0].camera, "background cam");
  EXPECT_EQ(frame[1].camera, "cam");
  EXPECT_EQ(frame[2].camera, "ui cam");
  EXPECT_TRUE(frame[0].Draws().empty());
  EXPECT_EQ(Drawn("cam"), Names{"world"});
  EXPECT_EQ(Drawn("ui cam"), Names{"ui"});
}

// Material i draws sub-mesh i. A gets the 6 indices of sub-mesh 0, two triangles; B gets the 3
// indices of sub-mesh 1, one triangle.
TEST_F(RenderSystemTest, SubMeshesPairWithMaterials) {
  auto mesh = QuadMesh();
  mesh->SetSubMeshCount(2);
  const std::uint32_t second[] = {0, 2, 3};
  mesh->SetTriangles(second, 1);
  SceneObject& o = world_.CreateObject("two parts");
  o.GetTransform().SetPosition({0, 0, 10});
  o.AddComponent<MeshFilter>().SetSharedMesh(mesh);
  auto& r = o.AddComponent<MeshRenderer>();
  auto a = std::make_shared<Material>("Unlit/Color");
  a->SetName("A");
  auto b = std::make_shared<Material>("Lit/Simple");
  b->SetName("B");
  auto c = std::make_shared<Material>("Unlit/Texture");
  c->SetName("C");
  r.SetSharedMaterials({a, b, c});
  world_.Step(Dt);
  const auto* pass = backend.FindPass("cam");
  ASSERT_NE(pass, nullptr);
  ASSERT_EQ(pass->Draws().size(), 2u); // the third material has no sub-mesh
  EXPECT_EQ(pass->Draws()[0].material, "A");
  EXPECT_EQ(pass->Draws()[0].triangleCount, 2);
  EXPECT_EQ(pass->Draws()[1].material, "B");
  EXPECT_EQ(pass->Draws()[1].subMesh, 1);
  EXPECT_EQ(pass->Draws()[1].triangleCount, 1);
  EXPECT_EQ(pass->Draws()[1].shader, "Lit/Simple");
}

TEST_F(RenderSystemTest, DrawsArePlacedByTheirObjects) {
  auto& r = MakeQuad("moved", {1, 2, 10}, opaque);
  r.GetTransform().SetLocalScale({3, 3, 3});
  world_.Step(Dt);
  const auto* pass = backend.FindPass("cam");
  ASSERT_NE(pass, nullptr);
  ASSERT_EQ(pass->Draws().size(), 1u);
  const Matrix4x4& m = pass->Draws()[0].localToWorld;
  // Scale comes before position: 0.5 x 3 + 1 = 2.5 in x.
  EXPECT_EQ(m.MultiplyPoint3x4({0.5f, 0, 0}), Vector3(2.5f, 2, 10));
  // Depth is measured along the view direction. The straight distance to (1, 2, 10) would be about
  // 10.25.
  EXPECT_FLOAT_EQ(pass->Draws()[0].depth, 10.0f);
}

// None of these renderers is given a material, so the shader names checked below come from their
// defaults.
TEST_F(RenderSystemTest, SpritesLinesAndParticlesUseTheirDefaultMaterials) {
  auto texture = std::make_shared<Texture2D>(64, 64);
  SceneObject& s = world_.CreateObject("sprite");
  s.GetTransform().SetPosition({0, 0, 10});
  auto& sprite = s.AddComponent<SpriteRenderer>();
  sprite.SetSprite(Sprite::Create(texture, Rect(0, 0, 64, 64)));

  SceneObject& l = world_.CreateObject("empty line");
  l.GetTransform().SetPosition({0, 0, 10});
  // A line without points must add no draw, which is why four objects give three draws.
  l.AddComponent<LineRenderer>();

  SceneObject& l2 = world_.CreateObject("line");
  l2.GetTransform().SetPosition({0, -1, 5});
  auto& line = l2.AddComponent<LineRenderer>();
  auto points = std::make_shared<LineRenderer::PointList>();
  points->push_back({{0, 0, 0}, 0.2f, Color::White(), 10});
  points->push_back({{1, 0, 0}, 0.2f, Color::White(), 0});
  line.SetPoints(points);
  line.SetDirty();

  SceneObject& p = world_.CreateObject("sparks");
  p.GetTransform().SetPosition({0, 0, 12});
  auto& sparks = p.AddComponent<ParticleSystem>();
  sparks.GetSettings().bursts = {{0.0f, 7}};
  // With no steady emission the count is exactly the burst of 7. The zero speed below keeps the
  // particles at depth 12, behind the sprite at 10.
  sparks.GetSettings().emissionRate = 0.0f;
  sparks.GetSettings().startSpeed = 0.0f;
  // No build scope is used here, so the system has woken before these settings are made; Play()
  // comes after them.
  sparks.Play();

  world_.Step(Dt); // the line rebuilds and the burst fires in this frame
  const auto* pass = backend.FindPass("cam");
  ASSERT_NE(pass, nullptr);
  ASSERT_EQ(pass->Draws().size(), 3u);
  EXPECT_EQ(pass->Draws()[0].object, "line"); // opaque first
  EXPECT_EQ(pass->Draws()[0].shader, "Unlit/Color");
  EXPECT_EQ(pass->Draws()[0].vertexCount, 4 + 12);
  EXPECT_EQ(pass->Draws()[1].object, "sparks"); // then transparent, far to near
  EXPECT_EQ(pass->Draws()[1].shader, "Particles/Simple");
  EXPECT_EQ(pass->Draws()[1].particleCount, 7);
  EXPECT_EQ(pass->Draws()[2].object, "sprite");
  EXPECT_EQ(pass->Draws()[2].shader, "Unlit/Sprite/Transparent");
  EXPECT_EQ(pass->Draws()[2].vertexCount, 4);

  // The sprite's texture replaces the material's.
  const auto items = render.CollectDraws(*camera);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].mainTexture, texture.get());
  EXPECT_EQ(items[0].mainTexture, nullptr);
}

TEST_F(RenderSystemTest, PassCarriesTargetLightsAndClear) {
  camera->SetTargetTexture(std::make_shared<RenderTexture>(128, 64));
  camera->SetClearMode(CameraClear::Depth);
  SceneObject& sun = world_.CreateObject("sun");
  sun.AddComponent<Light>().SetIntensity(0.7f);
  SceneObject& lamp = world_.CreateObject("lamp");
  auto& point = lamp.AddComponent<Light>();
  point.SetType(LightType::Point);
  // Only the enabled light may be counted, so the pass must report one light and not two.
  point.SetEnabled(false);
  world_.Step(Dt);
  const auto frame = backend.LastFrame();
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_TRUE(frame[0].toTexture);
  // The rectangle comes from the 128 x 64 target texture, not from the screen.
  EXPECT_EQ(frame[0].pixelRect, Rect(0, 0, 128, 64));
  EXPECT_EQ(frame[0].lightCount, 1);
  EXPECT_EQ(backend.LastFrameNumber(), 1u);
}

// Stepping a headless world leaves the backend untouched, but an explicit Render() still produces
// one frame with one camera pass.
TEST(RenderSystemHeadless, TheStageIsSkippedButRenderWorks) {
  // There is no fixture here to prepare the process-wide screen state, so the test resets it
  // itself.
  Screen::Reset();
  World world; // headless
  NullRenderBackend backend;
  RenderSystem render(world, backend);
  world.CreateObject("cam").AddComponent<Camera>();
  world.Step(Dt);
  EXPECT_EQ(backend.FrameCount(), 0u);
  render.Render();
  EXPECT_EQ(backend.FrameCount(), 1u);
  EXPECT_EQ(backend.LastFrame().size(), 1u);
}

// Two frames of the same scene must record into the same memory. The long names matter: a short
// string may be stored inside the string object, and its address would then say nothing about a
// reused heap buffer.
TEST_F(RenderSystemTest, RecordingReusesItsStorage) {
  for (int i = 0; i < 5; ++i)
    MakeQuad("quad " + std::to_string(i) + " with a long enough name", {0, 0, 10}, opaque);
  world_.Step(Dt);
  const auto* pass = backend.FindPass("cam");
  ASSERT_NE(pass, nullptr);
  const auto* draws = pass->Draws().data();
  const char* name = pass->Draws()[0].object.data();
  world_.Step(Dt);
  // Looked up again, since the pointer from the first frame need not refer to the pass of the
  // second.
  pass = backend.FindPass("cam");
  EXPECT_EQ(pass->Draws().data(), draws);
  EXPECT_EQ(pass->Draws()[0].object.data(), name);
}

} // namespace
} // namespace Engine
