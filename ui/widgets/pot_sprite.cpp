/*
 * Builds two camera-facing style quads in code: a textured sprite and a full-view mask with a
 * rectangular hole. PotSprite creates its mesh and material in OnStart, its setters mark it dirty,
 * and OnLateFrame rebuilds it once however many values changed. QuadMask measures the camera's
 * view at the near plane in OnStart; Set and SetByWorld then turn pixel rectangles into mesh
 * units, and UpdateMesh moves the hole. Both leave their mesh null until OnStart succeeds, and
 * later calls test for that.
 */
#include "ui/widgets/pot_sprite.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/render/render_types.h"

namespace VelPlugin {

using Engine::Vector2;
using Engine::Vector3;

// ---- PotSprite ----

PotSprite::PotSprite(const PotSprite& other)
    : Engine::Component(other), Color(other.Color), _texture(other._texture), _size(other._size),
      _transparent(other._transparent) {}

PotSprite::~PotSprite() = default;

// The copy takes the colour, texture, size and transparency; its mesh and material are made by its
// own OnStart, so the two never share them.
std::unique_ptr<Engine::Component> PotSprite::Clone() const {
  return std::unique_ptr<PotSprite>(new PotSprite(*this));
}

void PotSprite::Size(Vector2 size) {
  // An unchanged value costs no rebuild.
  if (size == _size) return;
  _size = size;
  _needUpdate = true;
}

void PotSprite::Texture(std::shared_ptr<Engine::Texture> texture) {
  if (texture == _texture) return;
  _texture = std::move(texture);
  _needUpdate = true;
}

void PotSprite::Transparent(bool transparent) {
  if (transparent == _transparent) return;
  _transparent = transparent;
  _needUpdate = true;
}

// OnStart and Rebuild both choose the shader here, so they agree for a given flag.
const char* PotSprite::ShaderName(bool transparent) {
  return transparent ? "Unlit/Sprite/Transparent" : "Unlit/Sprite/Opaque";
}

void PotSprite::OnStart() {
  const Engine::Shader* shader = Engine::Shader::Find(ShaderName(_transparent));
  if (!shader) {
    // A material without a shader would draw the backend's fallback: draw nothing instead.
    Engine::Log::Error(std::string("PotSprite: shader \"") + ShaderName(_transparent) + "\" not found");
    // mesh stays null, which keeps OnLateFrame from ever calling Rebuild.
    return;
  }
  _material = std::make_shared<Engine::Material>(shader);
  Engine::SceneObject& o = GetObject();
  Engine::MeshRenderer* renderer = o.GetComponent<Engine::MeshRenderer>();
  // An existing renderer or filter on the object is reused, and its shared material or mesh is
  // replaced.
  if (!renderer) renderer = &o.AddComponent<Engine::MeshRenderer>();
  renderer->SetSharedMaterial(_material);
  _renderer = renderer;
  Engine::MeshFilter* filter = o.GetComponent<Engine::MeshFilter>();
  if (!filter) filter = &o.AddComponent<Engine::MeshFilter>();
  mesh = std::make_shared<Engine::Mesh>("PotSprite");
  filter->SetSharedMesh(mesh);
  _filter = filter;
  vertices.fill(Vector3{});
  colors.fill(Color);
  // The new mesh has no geometry yet; this makes the next late frame fill it.
  _needUpdate = true;
}

void PotSprite::OnLateFrame() {
  // A non-null mesh also means a non-null _material: OnStart makes the material first and
  // OnDestroy drops both. Rebuild relies on this.
  if (_needUpdate && mesh) Rebuild();
}

void PotSprite::Rebuild() {
  // One hundred size units make one local unit: a size of 200 by 100 gives corners at x -1 and 1,
  // y -0.5 and 0.5, centred on the object.
  const float w = _size.x * 0.01f;
  const float h = _size.y * 0.01f;
  // Order is bottom left, top left, top right, bottom right. The triangle indices, UVs and colours
  // go by this order.
  vertices = {Vector3{-w / 2, -h / 2, 0}, Vector3{-w / 2, h / 2, 0}, Vector3{w / 2, h / 2, 0},
              Vector3{w / 2, -h / 2, 0}};
  // Color is read at rebuild time, so a new value reaches the vertices with the next rebuild.
  colors.fill(Color);
  mesh->SetVertices(vertices);
  mesh->SetTriangles(triangles);
  mesh->SetUVs(uv);
  mesh->SetColors(colors);
  // Transparency may have changed since OnStart, so the shader is looked up again; if it is not
  // found, the material keeps its current one.
  if (const Engine::Shader* shader = Engine::Shader::Find(ShaderName(_transparent)))
    _material->SetShader(shader);
  _material->SetMainTexture(_texture);
  _needUpdate = false;
}

void PotSprite::OnDestroy() {
  // The renderer and filter may outlive this component: take back what it made.
  if (auto* r = _renderer.Get(); r && r->SharedMaterial() == _material) r->SetSharedMaterial(nullptr);
  if (auto* f = _filter.Get(); f && f->SharedMesh() == mesh) f->SetSharedMesh(nullptr);
  _material.reset();
  mesh.reset();
}

// ---- QuadMask ----

QuadMask::QuadMask(const QuadMask& other)
    : Engine::Component(other), Camera(other.Camera), Material(other.Material), UseCameraZ(other.UseCameraZ) {
}

QuadMask::~QuadMask() = default;

std::unique_ptr<Engine::Component> QuadMask::Clone() const {
  return std::unique_ptr<QuadMask>(new QuadMask(*this));
}

// A cloned mask follows the cloned camera when the camera was part of the cloned hierarchy.
void QuadMask::RemapReferences(const Engine::CloneMap& map) { map.Remap(Camera); }

Vector2 QuadMask::screenSize() { return {float(Engine::Screen::Width()), float(Engine::Screen::Height())}; }

// Returns the corners of the view at the given depth as bottom left, top left, top right, bottom
// right, in world space or, with relativeTo, in that transform's local space. OnStart depends on
// this order.
std::array<Vector3, 4> QuadMask::GetWorldCorners(const Engine::Camera& cam, float depth,
                                                 const Engine::Transform* relativeTo) {
  std::array<Vector3, 4> corners;
  if (cam.Orthographic()) {
    const float s = cam.OrthographicSize();
    const Vector2 screen = screenSize();
    const Engine::Rect vp = cam.ViewportRect();
    // The orthographic size is half the view height. Size 5 on a 1920 by 1080 screen with a full
    // viewport gives an aspect of about 1.78, so corners lie about 8.89 across and 5 up from the
    // centre.
    const float aspect = (screen.x / screen.y) * (vp.height != 0.0f ? vp.width / vp.height : 1.0f);
    const Engine::Transform& t = cam.GetTransform();
    const Engine::Quaternion rot = t.Rotation();
    const Vector3 pos = t.Position();
    // Only rotation and position are applied, so a scale on the camera's transform does not
    // stretch the corners.
    corners = {pos + rot * Vector3{-s * aspect, -s, depth}, pos + rot * Vector3{-s * aspect, s, depth},
               pos + rot * Vector3{s * aspect, s, depth}, pos + rot * Vector3{s * aspect, -s, depth}};
  } else {
    corners = {cam.ViewportToWorldPoint({0, 0, depth}), cam.ViewportToWorldPoint({0, 1, depth}),
               cam.ViewportToWorldPoint({1, 1, depth}), cam.ViewportToWorldPoint({1, 0, depth})};
  }
  if (relativeTo)
    for (Vector3& c : corners) c = relativeTo->InverseTransformPoint(c);
  return corners;
}

void QuadMask::OnStart() {
  Engine::Camera* camera = Camera.Get();
  // An assigned Camera wins; otherwise one on the same object is used.
  if (!camera) camera = GetComponent<Engine::Camera>();
  if (!camera) {
    Engine::Log::Error("camera not found");
    return; // stays inert
  }
  cam_ = camera;
  const float nearPlane = camera->NearClipPlane();
  // Must come before the origin is read below, since the corners are stored relative to that
  // position.
  if (UseCameraZ) GetTransform().SetLocalPosition({0.0f, 0.0f, nearPlane});
  std::array<Vector3, 4> corners = GetWorldCorners(*camera, nearPlane);
  const Vector3 origin = GetTransform().Position();
  for (Vector3& c : corners) {
    c = c - origin;
    c.z = 0.0f;
  }
  // View width and height in world units, measured once here along with screenRate.
  cornerScreen = {Vector3::Distance(corners[1], corners[2]), Vector3::Distance(corners[0], corners[1])};
  // Pixels per unit: 1920 pixels over 16 units gives 120. A zero width gives 0, which makes Set
  // return early.
  screenRate = cornerScreen.x > 0.0f ? camera->PixelRect().width / cornerScreen.x : 0.0f;
  // Vertices 0 to 3 are the outer edge, 4 to 7 the hole. Both start at the same corners, so the
  // hole fills the view and nothing is covered until Set.
  for (int i = 0; i < 4; ++i) {
    verts[std::size_t(i)] = corners[std::size_t(i)];
    verts[std::size_t(i) + 4] = corners[std::size_t(i)];
  }
  // Two triangles for each side of the frame, in the order left, top, right, bottom. None spans 4,
  // 5, 6 and 7 alone, which is what leaves the hole open.
  static constexpr std::uint32_t kTriangles[24] = {5, 4, 0, 5, 0, 1, 6, 5, 1, 6, 1, 2,
                                                   7, 6, 2, 7, 2, 3, 4, 7, 3, 4, 3, 0};
  mesh = std::make_shared<Engine::Mesh>("QuadMask");
  mesh->SetVertices(verts);
  mesh->SetTriangles(kTriangles);
  Engine::SceneObject& o = GetObject();
  Engine::MeshFilter* filter = o.GetComponent<Engine::MeshFilter>();
  if (!filter) filter = &o.AddComponent<Engine::MeshFilter>();
  filter->SetSharedMesh(mesh);
  _filter = filter;
  Engine::MeshRenderer* renderer = o.GetComponent<Engine::MeshRenderer>();
  if (!renderer) renderer = &o.AddComponent<Engine::MeshRenderer>();
  renderer->SetSharedMaterial(Material);
}

// r is in screen pixels, with x and y at its lower left corner.
void QuadMask::Set(Engine::Rect r) {
  Engine::Camera* camera = cam_.Get();
  if (!mesh || !camera || screenRate <= 0.0f) return;
  const Vector3 vp = camera->ScreenToViewportPoint({r.x, r.y, camera->NearClipPlane()});
  // The view centre is the zero point of the mesh: a viewport x of 0.25 in a view 16 units wide
  // becomes -4.
  rect.x = cornerScreen.x * (vp.x - 0.5f);
  rect.y = (vp.y - 0.5f) * cornerScreen.y;
  // The one rate serves both axes; at 120 pixels per unit, 240 pixels become 2 units.
  rect.width = r.width / screenRate;
  rect.height = r.height / screenRate;
  UpdateMesh();
}

void QuadMask::SetByWorld(Vector3 worldPos, Vector2 wh) {
  Engine::Camera* camera = cam_.Get();
  if (!mesh || !camera) return;
  const Vector3 p = camera->WorldToScreenPoint(worldPos);
  // wh is in pixels, centred on the projected point: a point at 500, 300 with 200 by 100 gives a
  // rectangle from 400, 250.
  Set(Engine::Rect(p.x - wh.x / 2, p.y - wh.y / 2, wh.x, wh.y));
}

void QuadMask::UpdateMesh() {
  if (!mesh) return;
  // Only the hole moves. The outer corners and the triangle list stay as OnStart made them.
  verts[4] = {rect.x, rect.y, 0};
  verts[5] = {rect.x, rect.y + rect.height, 0};
  verts[6] = {rect.x + rect.width, rect.y + rect.height, 0};
  verts[7] = {rect.x + rect.width, rect.y, 0};
  mesh->SetVertices(verts);
}

void QuadMask::OnDestroy() {
  // The filter may have been given another mesh since, which must stay. The renderer keeps
  // Material, as that was supplied from outside and not created here.
  if (auto* f = _filter.Get(); f && f->SharedMesh() == mesh) f->SetSharedMesh(nullptr);
  mesh.reset();
}

PARKLINE_REGISTER_COMPONENT(PotSprite, "PotSprite", Engine::Component) {
  // Size and Transparent each name both a getter and a setter, so the casts pick the overload.
  type.Property("Size", static_cast<Vector2 (PotSprite::*)() const>(&PotSprite::Size),
                static_cast<void (PotSprite::*)(Vector2)>(&PotSprite::Size));
  type.Property("Transparent", static_cast<bool (PotSprite::*)() const>(&PotSprite::Transparent),
                static_cast<void (PotSprite::*)(bool)>(&PotSprite::Transparent));
}

PARKLINE_REGISTER_COMPONENT(QuadMask, "QuadMask", Engine::Component) {}

void RegisterWidgetTypes() { Engine::Reflection::RegisterAll<PotSprite, QuadMask>(); }

} // namespace VelPlugin
