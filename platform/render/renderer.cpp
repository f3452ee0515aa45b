/*
 * Implements the components that put something on screen, and the light. On enabling they enter
 * their World's registry, and they leave it on disabling, destruction or deletion; the render
 * stage then asks each renderer for GetDraw and WorldBounds. Materials and meshes are shared
 * between components until GetMaterial or GetMesh is called, which swaps in a private copy.
 * Sprites build their quad lazily, when a draw asks for it after a change.
 */
#include "platform/render/renderer.h"

#include "platform/core/log.h"
#include "platform/render/mesh.h"
#include "platform/render/registry.h"
#include "platform/render/sorting_layer.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

#include <cmath>
#include <map>

namespace Engine {

namespace Detail {
// One material per shader name, created on first request and held by the static map until the
// program ends. Its users share it, so a change to it shows on all of them. The transparent
// comparator std::less<> lets find take the string_view without building a string.
std::shared_ptr<Material> BuiltInMaterial(std::string_view shaderName) {
  static std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
  auto it = materials.find(shaderName);
  if (it == materials.end())
    it = materials.emplace(std::string(shaderName), std::make_shared<Material>(shaderName)).first;
  return it->second;
}
} // namespace Detail

// ---- Renderer ----

Renderer::Renderer(const Renderer& other)
    : Component(other), materials_(other.materials_), sortingLayerId_(other.sortingLayerId_),
      sortingOrder_(other.sortingOrder_) {
  // A copy shares the source's own material until it asks for its own.
}

// Unregistering again is harmless: the first call clears registeredIn_, and later ones return at
// once. Without it the registry could keep a dangling pointer.
Renderer::~Renderer() { Unregister(); }

const std::shared_ptr<Material>& Renderer::SharedMaterial() const {
  // An object that outlives the call, so that a reference can be returned even when there are no
  // materials.
  static const std::shared_ptr<Material> none;
  return materials_.empty() ? none : materials_.front();
}

// Replaces slot 0 and leaves further materials alone. The new one may be in use elsewhere, so the
// next GetMaterial has to copy it again.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty())
    materials_.push_back(std::move(material));
  else
    materials_.front() = std::move(material);
  ownsFirstMaterial_ = false;
}

// Gives the caller a material it can change without affecting other renderers. The first call
// copies the shared or default material into slot 0; later calls return that copy until
// SetSharedMaterial replaces it.
Material& Renderer::GetMaterial() {
  if (!ownsFirstMaterial_ || materials_.empty() || !materials_.front()) {
    std::shared_ptr<Material> source = SharedMaterial() ? SharedMaterial() : DefaultMaterial();
    auto own = source ? std::make_shared<Material>(*source) : std::make_shared<Material>("Unlit/Color");
    own->SetName(own->Name() + " (Instance)");
    SetSharedMaterial(std::move(own));
    // Has to follow SetSharedMaterial, which clears the flag; the other way round, each call would
    // make another copy.
    ownsFirstMaterial_ = true;
  }
  return *materials_.front();
}

void Renderer::SetSortingLayerId(int id) {
  if (!SortingLayer::IsValid(id)) {
    Log::Error("Renderer: no sorting layer with id " + std::to_string(id));
    return;
  }
  sortingLayerId_ = id;
}

std::string Renderer::SortingLayerName() const { return SortingLayer::IdToName(sortingLayerId_); }

void Renderer::SetSortingLayerName(std::string_view name) {
  const int id = SortingLayer::NameToId(name);
  // A negative id stands for an unknown name; the current layer is then kept.
  if (id < 0) {
    Log::Error("Renderer: no sorting layer named \"" + std::string(name) + "\"");
    return;
  }
  sortingLayerId_ = id;
}

// Gives an axis-aligned box that holds the transformed one, so it can be larger than the shape. A
// quarter turn about z makes extents (1, 2, 0) into (2, 1, 0); an eighth turn makes (1, 1, 0)
// about (1.41, 1.41, 0). The absolute values keep mirrored or rotated axes from cancelling out.
Bounds Renderer::WorldBounds() const {
  const Bounds local = LocalBounds();
  const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
  // The box around a transformed box: centre moves, extents go through the absolute matrix.
  const Vector3 c = m.MultiplyPoint3x4(local.center);
  const Vector3 e = local.extents;
  Vector3 ext;
  for (int row = 0; row < 3; ++row)
    ext[row] = std::fabs(m.At(row, 0)) * e.x + std::fabs(m.At(row, 1)) * e.y + std::fabs(m.At(row, 2)) * e.z;
  Bounds b;
  b.center = c;
  b.extents = ext;
  return b;
}

void Renderer::OnEnable() { Detail::Register(*this, &Detail::RenderRegistry::renderers, registeredIn_); }

void Renderer::Unregister() { Detail::Unregister(*this, &Detail::RenderRegistry::renderers, registeredIn_); }

void Renderer::OnDisable() { Unregister(); }
void Renderer::OnDestroy() { Unregister(); }

// The span looks straight into the registry and holds only until a renderer is registered or
// removed.
std::span<Renderer* const> Renderer::All(const World& world) {
  return Detail::Registered(world, &Detail::RenderRegistry::renderers);
}

// ---- MeshFilter ----

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  ownsMesh_ = false;
}

// Copies the shared mesh on first call, or starts an empty one, so edits stay with this filter.
// SetSharedMesh ends that ownership.
Mesh& MeshFilter::GetMesh() {
  if (!ownsMesh_ || !mesh_) {
    mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
    ownsMesh_ = true;
  }
  return *mesh_;
}

std::unique_ptr<Component> MeshFilter::Clone() const {
  return std::unique_ptr<Component>(new MeshFilter(*this));
}

// ---- MeshRenderer ----

const Mesh* MeshRenderer::FilterMesh() const {
  MeshFilter* filter = filter_.Get();
  // The filter is looked up again when the cached one is gone or sits on another object, which
  // saves a component search on most calls. While there is none, the search runs each time.
  if (!filter || &filter->GetObject() != &GetObject()) {
    filter = GetComponent<MeshFilter>();
    filter_ = Ref<MeshFilter>(filter);
  }
  return filter ? filter->SharedMesh().get() : nullptr;
}

Bounds MeshRenderer::LocalBounds() const {
  const Mesh* mesh = FilterMesh();
  return mesh ? mesh->GetBounds() : Bounds();
}

bool MeshRenderer::GetDraw(RendererDraw& out) {
  const Mesh* mesh = FilterMesh();
  // A mesh without vertices counts as nothing to draw, like a missing one.
  if (!mesh || mesh->VertexCount() == 0) return false;
  out = RendererDraw{};
  out.mesh = mesh;
  return true;
}

std::unique_ptr<Component> MeshRenderer::Clone() const {
  return std::unique_ptr<Component>(new MeshRenderer(*this));
}

// ---- SpriteRenderer ----

SpriteRenderer::SpriteRenderer(const SpriteRenderer& other)
    : Renderer(other), sprite_(other.sprite_), color_(other.color_), flipX_(other.flipX_),
      flipY_(other.flipY_) {}

// Defaulted here, where Mesh is a complete type, as deleting the quad requires.
SpriteRenderer::~SpriteRenderer() = default;

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  // Set even for the same sprite, unlike the colour and flip setters, which skip equal values to
  // avoid a rebuild.
  dirty_ = true;
}
void SpriteRenderer::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  dirty_ = true;
}
void SpriteRenderer::SetFlipX(bool flip) {
  if (flip == flipX_) return;
  flipX_ = flip;
  dirty_ = true;
}
void SpriteRenderer::SetFlipY(bool flip) {
  if (flip == flipY_) return;
  flipY_ = flip;
  dirty_ = true;
}

std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() const {
  return Detail::BuiltInMaterial("Unlit/Sprite/Transparent");
}

Bounds SpriteRenderer::LocalBounds() const { return sprite_ ? sprite_->LocalBounds() : Bounds(); }

// Refills the same Mesh object instead of making a new one. Without a sprite the quad is left
// empty.
void SpriteRenderer::Rebuild() {
  if (!quad_) quad_ = std::make_unique<Mesh>("Sprite");
  quad_->Clear();
  dirty_ = false;
  if (!sprite_) return;
  const Bounds b = sprite_->LocalBounds();
  const Vector3 lo = b.Min(), hi = b.Max();
  // 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
  const Vector3 vertices[4] = {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}};
  Vector4 uv = sprite_->OuterUV();
  // Flipping swaps texture edges and leaves the corners alone, so bounds and winding do not
  // change. With uv (0, 0, 0.5, 1), flipX gives (0.5, 0, 0, 1), and the bottom-left corner reads u
  // = 0.5.
  if (flipX_) std::swap(uv.x, uv.z);
  if (flipY_) std::swap(uv.y, uv.w);
  const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
  const Color colors[4] = {color_, color_, color_, color_};
  const Vector3 normals[4] = {Vector3::Back(), Vector3::Back(), Vector3::Back(), Vector3::Back()};
  // Clockwise seen from -z, the side the quad faces.
  const std::uint32_t triangles[6] = {0, 1, 2, 2, 3, 0};
  quad_->SetVertices(vertices);
  quad_->SetNormals(normals);
  quad_->SetUVs(uvs);
  quad_->SetColors(colors);
  quad_->SetTriangles(triangles);
}

const Mesh& SpriteRenderer::QuadMesh() {
  if (dirty_ || !quad_) Rebuild();
  return *quad_;
}

bool SpriteRenderer::GetDraw(RendererDraw& out) {
  if (!sprite_) return false;
  out = RendererDraw{};
  out.mesh = &QuadMesh();
  // Overrides the material's own texture, which lets sprites with different textures share one
  // built-in material.
  out.mainTexture = sprite_->GetTexture().get();
  return true;
}

std::unique_ptr<Component> SpriteRenderer::Clone() const {
  return std::unique_ptr<Component>(new SpriteRenderer(*this));
}

// ---- Light ----

Light::~Light() { Unregister(); }

// Lights follow the same registration rules as renderers, in a list of their own.
void Light::OnEnable() { Detail::Register(*this, &Detail::RenderRegistry::lights, registeredIn_); }

void Light::Unregister() { Detail::Unregister(*this, &Detail::RenderRegistry::lights, registeredIn_); }

void Light::OnDisable() { Unregister(); }
void Light::OnDestroy() { Unregister(); }

std::span<Light* const> Light::All(const World& world) {
  return Detail::Registered(world, &Detail::RenderRegistry::lights);
}

std::unique_ptr<Component> Light::Clone() const { return std::unique_ptr<Component>(new Light(*this)); }

} // namespace Engine
