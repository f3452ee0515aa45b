/*
 * Measures the meshes that MeshPrimitive builds and compares their size, enclosed volume, closure
 * and normals with formulas for the ideal solid, so no vertex lists need to be stored. ShapeCases
 * supplies the solids, and Sums does the measuring for the parameterised test and for the test of
 * out-of-range settings. The sharing test compares pointers, since equal settings must give the
 * same mesh or material object. The remaining tests parse JSON templates, spawn them in a headless
 * world and check which values reached the components and which errors were logged.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/instantiate.h"
#include "platform/assets/object_template.h"
#include "platform/core/log.h"
#include "platform/physics/physics_types.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_types.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/shapes/primitive_mesh.h"
#include "tests/support/headless_world.h"

namespace {

using Engine::Mesh;
using Engine::MeshPrimitive;
using Engine::PrimitiveSettings;
using Engine::PrimitiveShape;
using Engine::Vector3;
constexpr float kPi = std::numbers::pi_v<float>;

// Signed volume enclosed by the triangles (positive when they face outwards) and the sum of their
// area vectors (zero for a closed surface).
struct SurfaceSums {
  double volume = 0.0;
  Vector3 areaSum;
};
// Each triangle forms a tetrahedron with the origin whose signed volume is a · (b × c) / 6; for
// the corners (1,0,0), (0,1,0) and (0,0,1) that is 1/6. Over a closed surface the parts outside
// the solid cancel, so the origin need not lie inside. Half the cross product of two edges is a
// triangle's area vector, and a missing face leaves its own vector as the remainder.
SurfaceSums Sums(const Mesh& mesh) {
  SurfaceSums s;
  const auto& v = mesh.Vertices();
  const auto tris = mesh.Triangles();
  // Written as i + 2 < size so that an empty list or an incomplete last triangle is never read
  // past its end.
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const Vector3 a = v[tris[i]], b = v[tris[i + 1]], c = v[tris[i + 2]];
    s.volume += double(Vector3::Dot(a, Vector3::Cross(b, c))) / 6.0;
    s.areaSum += Vector3::Cross(b - a, c - a) * 0.5f;
  }
  return s;
}

// One solid to build, with the label that also becomes its test name.
struct ShapeCase {
  const char* label;
  PrimitiveSettings settings;
  double volume; // of the ideal solid
};

// The three sides differ, so swapped axes show up in the bounds. All sizes are full lengths, which
// is why the round shapes below halve them to get radii.
std::vector<ShapeCase> ShapeCases() {
  const float w = 1.8f, h = 0.6f, d = 3.2f;
  // The corner radius is the rounding times half the shorter side: 0.4 * 1.8 / 2 = 0.36.
  const float r = 0.4f * std::min(w, d) / 2.0f;
  const float cap = std::min(w, d) / 2.0f; // capsule end height for a tall capsule
  // A wedge's section is a trapezoid whose top runs between the two topSpan values: {-0.3, 0.2} is
  // 0.5 wide, so the volume is (1 + 0.5) / 2 of the box, while equal values give half of it. A
  // rounded box loses (4 - pi) * r * r of its base at the four corners. The tall capsule is a
  // cylinder of length 4 - 2 * 0.9 = 2.2 plus two ends that together make a sphere; the flat one
  // is too low to have a straight part.
  return {
      {"box", {PrimitiveShape::Box, {w, h, d}, 16, 0.3f, {-0.5f, -0.5f}}, double(w * h * d)},
      {"ramp", {PrimitiveShape::Wedge, {w, h, d}, 16, 0.3f, {-0.5f, -0.5f}}, double(w * h * d / 2)},
      {"cabin", {PrimitiveShape::Wedge, {w, h, d}, 16, 0.3f, {-0.3f, 0.2f}}, double(w * h * d * 1.5f / 2)},
      {"wedge as box", {PrimitiveShape::Wedge, {w, h, d}, 16, 0.3f, {-0.5f, 0.5f}}, double(w * h * d)},
      {"rounded box",
       {PrimitiveShape::RoundedBox, {w, h, d}, 64, 0.4f, {}},
       double((w * d - (4 - kPi) * r * r) * h)},
      {"sharp rounded box", {PrimitiveShape::RoundedBox, {w, h, d}, 8, 0.0f, {}}, double(w * h * d)},
      {"cylinder", {PrimitiveShape::Cylinder, {w, h, d}, 64, 0.3f, {}}, double(kPi * w / 2 * d / 2 * h)},
      {"sphere",
       {PrimitiveShape::Sphere, {w, h, d}, 64, 0.3f, {}},
       double(4.0f / 3 * kPi * w / 2 * h / 2 * d / 2)},
      {"tall capsule",
       {PrimitiveShape::Capsule, {w, 4.0f, w}, 64, 0.3f, {}},
       double(kPi * w / 2 * w / 2 * (4.0f - 2 * cap) + 4.0f / 3 * kPi * w / 2 * cap * w / 2)},
      {"flat capsule is an ellipsoid",
       {PrimitiveShape::Capsule, {w, h, d}, 64, 0.3f, {}},
       double(4.0f / 3 * kPi * w / 2 * h / 2 * d / 2)},
  };
}

class ShapeGeometry : public ::testing::TestWithParam<ShapeCase> {};

// Bounds alone would accept a mesh with holes or inverted faces, so volume, closure and normals
// are checked as well.
TEST_P(ShapeGeometry, IsAClosedOutwardSolidFillingItsSize) {
  const ShapeCase& c = GetParam();
  const auto mesh = MeshPrimitive::BuildMesh(c.settings);
  ASSERT_GT(mesh->TriangleCount(), 0);
  // Normals are looked up below with the same indices as vertices, so the two lists must be
  // equally long.
  ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size());

  const Engine::Bounds& bounds = mesh->GetBounds();
  const Vector3 size = bounds.Size();
  EXPECT_NEAR(size.x, c.settings.size.x, 1e-4f);
  EXPECT_NEAR(size.y, c.settings.size.y, 1e-4f);
  EXPECT_NEAR(size.z, c.settings.size.z, 1e-4f);
  // Every shape is centred on the origin, including the asymmetric wedges, because their base
  // still spans the full size.
  EXPECT_NEAR(bounds.center.x, 0.0f, 1e-4f);
  EXPECT_NEAR(bounds.center.y, 0.0f, 1e-4f);
  EXPECT_NEAR(bounds.center.z, 0.0f, 1e-4f);

  const SurfaceSums sums = Sums(*mesh);
  // Flat facets cut inside a curve: a polygon of 64 sides inscribed in a circle covers about
  // 99.84% of it. The 1% margin allows for that, while a mesh wound inwards gives a negative
  // volume and fails clearly.
  EXPECT_NEAR(sums.volume, c.volume, c.volume * 0.01) << "faces inverted or missing";
  EXPECT_NEAR(sums.areaSum.Magnitude(), 0.0f, 1e-3f) << "surface not closed";

  // Vertex normals are unit length and agree with the winding of every triangle that uses them.
  const auto& v = mesh->Vertices();
  const auto& n = mesh->Normals();
  // Stops at the first bad normal, which avoids one failure message for each vertex.
  for (const Vector3& normal : n) ASSERT_NEAR(normal.Magnitude(), 1.0f, 1e-4f);
  const auto tris = mesh->Triangles();
  for (std::size_t i = 0; i < tris.size(); i += 3) {
    // Left unnormalised, because only the sign of the dot product below matters. A triangle
    // without area gives a zero vector and fails the strict comparison, so degenerate triangles
    // are caught here too.
    const Vector3 face = Vector3::Cross(v[tris[i + 1]] - v[tris[i]], v[tris[i + 2]] - v[tris[i]]);
    for (int k = 0; k < 3; ++k)
      ASSERT_GT(Vector3::Dot(face, n[tris[i + std::size_t(k)]]), 0.0f) << "triangle " << i / 3;
  }
}

// GoogleTest allows only letters, digits and underscores in these names, so "tall capsule" becomes
// "tall_capsule". The labels must remain distinct after this replacement.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeGeometry, ::testing::ValuesIn(ShapeCases()), [](const auto& info) {
  std::string name = info.param.label;
  // The cast below is needed because std::isalnum is undefined for negative values, which a plain
  // char can hold.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST(ShapeSettings, OutOfRangeValuesBuildTheNearestValidSolid) {
  // Negative sizes count as their absolute value; segment counts are limited.
  const auto flipped =
      MeshPrimitive::BuildMesh({PrimitiveShape::Cylinder, {-2.0f, 1.0f, -2.0f}, 16, 0.3f, {}});
  EXPECT_NEAR(flipped->GetBounds().Size().x, 2.0f, 1e-4f);
  EXPECT_GT(Sums(*flipped).volume, 0.0);
  // One segment cannot enclose anything, so it must build the same number of triangles as three.
  const auto none = MeshPrimitive::BuildMesh({PrimitiveShape::Cylinder, {1, 1, 1}, 1, 0.3f, {}});
  const auto few = MeshPrimitive::BuildMesh({PrimitiveShape::Cylinder, {1, 1, 1}, 3, 0.3f, {}});
  EXPECT_EQ(none->TriangleCount(), few->TriangleCount());
  EXPECT_GT(Sums(*none).volume, 0.0);
  // The upper limit keeps a mistyped count from producing an enormous mesh: 100000 gives no more
  // triangles than 128.
  const auto many = MeshPrimitive::BuildMesh({PrimitiveShape::Sphere, {1, 1, 1}, 100000, 0.3f, {}});
  const auto most = MeshPrimitive::BuildMesh({PrimitiveShape::Sphere, {1, 1, 1}, 128, 0.3f, {}});
  EXPECT_EQ(many->TriangleCount(), most->TriangleCount());
  // A flat part (a window pane of no thickness) keeps its two faces and nothing degenerate.
  const auto pane = MeshPrimitive::BuildMesh({PrimitiveShape::Box, {1.0f, 0.0f, 1.0f}, 16, 0.3f, {}});
  // Two faces of two triangles each. A box with thickness has 12 triangles, and the 8 of its side
  // walls would have no area here.
  EXPECT_EQ(pane->TriangleCount(), 4);
}

// Sharing depends on the settings that affect the shape, so fields a cylinder ignores must not
// split the cache, while a change of size must.
TEST(ShapeSharing, EqualSettingsShareOneMeshAndEqualLooksOneMaterial) {
  const PrimitiveSettings wheel{PrimitiveShape::Cylinder, {0.6f, 0.3f, 0.6f}, 12, 0.9f, {0.1f, 0.2f}};
  PrimitiveSettings sameWheel = wheel;
  sameWheel.rounding = 0.1f; // unused by a cylinder
  sameWheel.topSpan = {-0.5f, 0.5f};
  EXPECT_EQ(MeshPrimitive::SharedMesh(wheel), MeshPrimitive::SharedMesh(sameWheel));
  PrimitiveSettings widerWheel = wheel;
  widerWheel.size.x = 0.7f;
  EXPECT_NE(MeshPrimitive::SharedMesh(wheel), MeshPrimitive::SharedMesh(widerWheel));

  // A material is shared by shader name and colour together; a difference in either gives another
  // object.
  const auto red = MeshPrimitive::SharedMaterial("Lit/Simple", {1, 0, 0, 1});
  EXPECT_EQ(red, MeshPrimitive::SharedMaterial("Lit/Simple", {1, 0, 0, 1}));
  EXPECT_NE(red, MeshPrimitive::SharedMaterial("Lit/Simple", {0, 0, 1, 1}));
  EXPECT_NE(red, MeshPrimitive::SharedMaterial("Unlit/Color", {1, 0, 0, 1}));
}

// Templates written as data, instantiated in a headless world.
class PrimitiveData : public ::testing::Test {
protected:
  // Runs before each test, so the types are known before any template names them. It also means
  // that registration is repeated within one process and has to tolerate that.
  void SetUp() override { Engine::Shapes::RegisterTypes(); }

  // Parses the text and creates its objects in the world, returning null if the text does not
  // parse. Callers assert on the result before using it.
  Engine::SceneObject* Spawn(const std::string& text) {
    std::string error;
    tmpl_ = Engine::ObjectTemplate::Parse(text, "test", &error);
    // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // that returns a pointer. The early return below takes over that role.
    EXPECT_TRUE(tmpl_) << error;
    if (!tmpl_) return nullptr;
    return Engine::Instantiate(world_.GetWorld(), *tmpl_);
  }

  Engine::Testing::HeadlessWorld world_;
  // Kept as a member so that the template stays alive for the rest of the test and not just during
  // Spawn.
  std::shared_ptr<Engine::ObjectTemplate> tmpl_;
};

TEST_F(PrimitiveData, WakeFillsTheFilterAndRendererFromTheFields) {
  // The wheel has nothing but the primitive, while the body lists its own filter and renderer
  // first. That covers both ways in which waking finds its targets.
  auto* car = Spawn(R"({"objects": [{"name": "Car", "children": [
    {"name": "Wheel", "components": [{"type": "MeshPrimitive", "fields": {
        "shape": "Cylinder", "size": [0.6, 0.3, 0.6], "segments": 12, "color": [0.1, 0.1, 0.1],
        "shader": "Unlit/Color"}}]},
    {"name": "Body", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
        {"type": "MeshPrimitive", "fields": {"shape": "Wedge", "size": [2, 1, 4], "topSpan": [-0.3, 0.2],
         "color": [1, 0, 0, 1]}}]}]}]})");
  ASSERT_TRUE(car);
  EXPECT_FALSE(world_.Log().Count(Engine::LogLevel::Error));

  auto* wheel = car->GetTransform().Find("Wheel");
  ASSERT_TRUE(wheel);
  auto* filter = wheel->GetObject().GetComponent<Engine::MeshFilter>();
  auto* renderer = wheel->GetObject().GetComponent<Engine::MeshRenderer>();
  ASSERT_TRUE(filter && renderer) << "missing filter and renderer are added";
  ASSERT_TRUE(filter->SharedMesh());
  EXPECT_NEAR(filter->SharedMesh()->GetBounds().Size().x, 0.6f, 1e-4f);
  ASSERT_TRUE(renderer->SharedMaterial());
  ASSERT_TRUE(renderer->SharedMaterial()->GetShader());
  EXPECT_EQ(renderer->SharedMaterial()->GetShader()->Name(), "Unlit/Color");
  EXPECT_FLOAT_EQ(renderer->SharedMaterial()->GetColor().r, 0.1f);

  auto& body = car->GetTransform().Find("Body")->GetObject();
  std::vector<Engine::MeshFilter*> filters;
  body.GetComponents(filters);
  EXPECT_EQ(filters.size(), 1u) << "an existing filter is used, not doubled";
  auto* bodyRenderer = body.GetComponent<Engine::MeshRenderer>();
  // The body names no shader, so this is the default one.
  EXPECT_EQ(bodyRenderer->SharedMaterial()->GetShader()->Name(), "Lit/Simple");
  EXPECT_FLOAT_EQ(bodyRenderer->SharedMaterial()->GetColor().r, 1.0f);
  EXPECT_NEAR(body.GetComponent<Engine::MeshFilter>()->SharedMesh()->GetBounds().Size().z, 4.0f, 1e-4f);
}

TEST_F(PrimitiveData, RebuildAppliesChangedFieldsAndCopiesKeepTheirOwnLook) {
  auto* part = Spawn(R"({"objects": [{"name": "Part", "components": [{"type": "MeshPrimitive"}]}]})");
  ASSERT_TRUE(part);
  auto* prim = part->GetComponent<MeshPrimitive>();
  // Assigning the fields changes nothing visible by itself; Rebuild carries them over to the
  // filter and the renderer.
  prim->color = {0, 1, 0, 1};
  prim->size = {2, 2, 2};
  prim->Rebuild();
  auto* renderer = part->GetComponent<Engine::MeshRenderer>();
  EXPECT_FLOAT_EQ(renderer->SharedMaterial()->GetColor().g, 1.0f);
  EXPECT_NEAR(part->GetComponent<Engine::MeshFilter>()->SharedMesh()->GetBounds().Size().y, 2.0f, 1e-4f);

  Engine::SceneObject* copyObject = world_->Instantiate(*part, nullptr, false);
  ASSERT_TRUE(copyObject);
  Engine::SceneObject& copy = *copyObject;
  auto* copyPrim = copy.GetComponent<MeshPrimitive>();
  ASSERT_TRUE(copyPrim);
  // The copy must take the values of the live component, changed after spawning, and not those of
  // the template.
  EXPECT_FLOAT_EQ(copyPrim->size.x, 2.0f);
  EXPECT_FLOAT_EQ(copy.GetComponent<Engine::MeshRenderer>()->SharedMaterial()->GetColor().g, 1.0f);
}

TEST_F(PrimitiveData, AnUnknownShaderIsReportedAndTheRestStillBuilds) {
  auto* part = Spawn(R"({"objects": [{"name": "Part", "components": [
      {"type": "MeshPrimitive", "fields": {"shader": "No/Such", "shape": "Sphere"}}]}]})");
  ASSERT_TRUE(part);
  // The object is still spawned and keeps its mesh, so a wrong shader name costs the look of a
  // part and not the part itself.
  EXPECT_TRUE(world_.Log().Contains(Engine::LogLevel::Error, "No/Such"));
  EXPECT_GT(part->GetComponent<Engine::MeshFilter>()->SharedMesh()->TriangleCount(), 0);
}

TEST_F(PrimitiveData, AnUnknownShapeNameIsReportedAndLeavesTheDefault) {
  auto* part = Spawn(R"({"objects": [{"name": "Part", "components": [
      {"type": "MeshPrimitive", "fields": {"shape": "Torus"}}]}]})");
  ASSERT_TRUE(part);
  // The message is expected to name the field, which helps in finding the mistake in a data file.
  EXPECT_TRUE(world_.Log().Contains(Engine::LogLevel::Error, "shape"));
  EXPECT_EQ(part->GetComponent<MeshPrimitive>()->shape, PrimitiveShape::Box);
}

// The engine's own components as data: each field named in a file reaches the component.
TEST_F(PrimitiveData, EngineComponentFieldsAreSetFromData) {
  // Enum and mask fields are written as plain numbers here, so the checks below also fix what
  // those numbers mean in data. Renumbering an enum would change the meaning of existing files.
  auto* root = Spawn(R"({"objects": [{"name": "Root", "components": [
      {"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 14, "nearClipPlane": 0.5,
        "farClipPlane": 60, "backgroundColor": [0.2, 0.3, 0.4], "clearMode": 1, "cullingMask": 1536, "depth": -1}},
      {"type": "Light", "fields": {"lightType": 1, "color": [1, 0.9, 0.8], "intensity": 0.7, "range": 30}},
      {"type": "Rigidbody", "fields": {"mass": 2, "useGravity": false, "isKinematic": true, "drag": 0.5,
        "angularDrag": 0.2, "constraints": 56}},
      {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [1.6, 1, 3.2], "isTrigger": true}},
      {"type": "SphereCollider", "fields": {"center": [0, 1, 0], "radius": 0.75}},
      {"type": "LineRenderer", "fields": {"sortingOrder": 3}},
      {"type": "SpriteRenderer", "fields": {"color": [1, 0, 0, 0.5], "flipX": true, "sortingOrder": -2}}]}]})");
  ASSERT_TRUE(root);
  EXPECT_FALSE(world_.Log().Count(Engine::LogLevel::Error));

  auto* cam = root->GetComponent<Engine::Camera>();
  ASSERT_TRUE(cam);
  EXPECT_TRUE(cam->Orthographic());
  EXPECT_FLOAT_EQ(cam->OrthographicSize(), 14.0f);
  EXPECT_FLOAT_EQ(cam->NearClipPlane(), 0.5f);
  EXPECT_FLOAT_EQ(cam->FarClipPlane(), 60.0f);
  EXPECT_FLOAT_EQ(cam->BackgroundColor().b, 0.4f);
  EXPECT_EQ(cam->ClearMode(), Engine::CameraClear::Depth);
  // 1536 is 1024 + 512, so bits 9 and 10 are set.
  EXPECT_EQ(cam->CullingMask().value, 1536u);
  EXPECT_FLOAT_EQ(cam->Depth(), -1.0f);

  auto* light = root->GetComponent<Engine::Light>();
  EXPECT_EQ(light->Type(), Engine::LightType::Point);
  EXPECT_FLOAT_EQ(light->Intensity(), 0.7f);
  EXPECT_FLOAT_EQ(light->Range(), 30.0f);
  EXPECT_FLOAT_EQ(light->GetColor().g, 0.9f);

  auto* body = root->GetComponent<Engine::Rigidbody>();
  EXPECT_FLOAT_EQ(body->Mass(), 2.0f);
  EXPECT_FALSE(body->UseGravity());
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_FLOAT_EQ(body->Drag(), 0.5f);
  EXPECT_FLOAT_EQ(body->AngularDrag(), 0.2f);
  // 56 is 32 + 16 + 8: the three rotation flags together, with no position axis frozen.
  EXPECT_EQ(body->FrozenAxes(), std::uint32_t(Engine::FreezeRotation));

  auto* box = root->GetComponent<Engine::BoxCollider>();
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_FLOAT_EQ(box->Size().z, 3.2f);
  EXPECT_FLOAT_EQ(box->Center().y, 0.5f);
  auto* sphere = root->GetComponent<Engine::SphereCollider>();
  // The sphere's data leaves isTrigger out, so the box's value on the same object must not spill
  // over to it.
  EXPECT_FALSE(sphere->IsTrigger());
  EXPECT_FLOAT_EQ(sphere->Radius(), 0.75f);
  EXPECT_EQ(root->GetComponent<Engine::LineRenderer>()->SortingOrder(), 3);
  auto* sprite = root->GetComponent<Engine::SpriteRenderer>();
  EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.5f);
  EXPECT_TRUE(sprite->FlipX());
  // flipY is not in the data and keeps its default although flipX is set.
  EXPECT_FALSE(sprite->FlipY());
  EXPECT_EQ(sprite->SortingOrder(), -2);
}

// A number outside the enum must not be cast into it. The field keeps its default, the object is
// still spawned, and the log gives the field together with the rejected number.
TEST_F(PrimitiveData, OutOfRangeEnumNumbersAreReportedAndChangeNothing) {
  auto* root = Spawn(R"({"objects": [{"name": "Root", "components": [
      {"type": "Camera", "fields": {"clearMode": 7}}, {"type": "Light", "fields": {"lightType": 9}}]}]})");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetComponent<Engine::Camera>()->ClearMode(), Engine::CameraClear::SolidColor);
  EXPECT_EQ(root->GetComponent<Engine::Light>()->Type(), Engine::LightType::Directional);
  EXPECT_TRUE(world_.Log().Contains(Engine::LogLevel::Error, "clearMode 7"));
  EXPECT_TRUE(world_.Log().Contains(Engine::LogLevel::Error, "lightType 9"));
}

} // namespace
