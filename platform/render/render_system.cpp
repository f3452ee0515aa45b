/*
 * Turns a World's enabled cameras, renderers and lights into backend calls once per frame. Render
 * gathers the lights, sorts the cameras by depth, and for each one with a visible pixel area has
 * CollectDraws cull and sort the draws before passing them to DrawPass. The item and light buffers
 * are members reused from frame to frame, so the spans in a pass hold only until the buffers are
 * filled again.
 */
#include "platform/render/render_system.h"

#include "platform/render/mesh.h"
#include "platform/render/overlay.h"
#include "platform/render/registry.h"
#include "platform/render/screen.h"
#include "platform/render/sorting_layer.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// The six planes of the view volume in world space, taken from the rows of the combined matrix. A
// point is inside on the left when clip x >= -w, which is (r3 + r0) dot p >= 0; the other planes
// follow the same pattern.
struct Frustum {
  Vector4 planes[6]; // (a, b, c, d): inside where a x + b y + c z + d >= 0

  explicit Frustum(const Matrix4x4& viewProjection) {
    const Vector4 r0 = viewProjection.GetRow(0), r1 = viewProjection.GetRow(1), r2 = viewProjection.GetRow(2),
                  r3 = viewProjection.GetRow(3);
    planes[0] = r3 + r0; // left
    planes[1] = r3 - r0; // right
    planes[2] = r3 + r1; // bottom
    planes[3] = r3 - r1; // top
    planes[4] = r3 + r2; // near
    planes[5] = r3 - r2; // far
    for (Vector4& p : planes) {
      // Unit normals make the plane test a distance in world units, which the fixed slack in Sees
      // relies on. A plane without a normal is left undivided.
      const float n = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      if (n > 0.0f) p = p / n;
    }
  }

  // Tests the box against one plane at a time, using its half-width along the plane's normal. With
  // extents (1, 1, 1) and normal (0.6, 0, 0.8) the reach is 1.4, so a centre 1.2 outside still
  // counts as seen. A box near a corner of the volume may pass without being visible; none that is
  // visible is dropped.
  bool Sees(const Bounds& b) const {
    for (const Vector4& p : planes) {
      const float reach =
          b.extents.x * std::fabs(p.x) + b.extents.y * std::fabs(p.y) + b.extents.z * std::fabs(p.z);
      const float dist = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
      // A little slack: flat boxes exactly on a plane stay in.
      if (dist < -reach - 1e-4f) return false;
    }
    return true;
  }
};

// The sequence is unique within one collection, so the unstable std::sort still gives the same
// order for the same input.
bool DrawsBefore(const DrawItem& a, const DrawItem& b) {
  if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
  if (a.sortingLayerValue != b.sortingLayerValue) return a.sortingLayerValue < b.sortingLayerValue;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
  if (a.depth != b.depth)
    return RenderQueue::IsTransparent(a.renderQueue) ? a.depth > b.depth : a.depth < b.depth;
  return a.sequence < b.sequence;
}

} // namespace

RenderSystem::RenderSystem(World& world, RenderBackend& backend) : world_(&world), backend_(&backend) {
  // The stage holds this object's address, so the destructor has to remove it.
  stageId_ = world.AddFrameStage(FrameStage::Render, [this](World&) { Render(); });
}

RenderSystem::~RenderSystem() { world_->RemoveFrameStage(stageId_); }

std::span<const DrawItem> RenderSystem::CollectDraws(const Camera& camera) {
  items_.clear();
  const Transform& ct = camera.GetTransform();
  const Vector3 camPos = ct.Position(), camForward = ct.Forward();
  const Frustum frustum(camera.ProjectionMatrix() * camera.ViewMatrix());
  const LayerMask mask = camera.CullingMask();
  const auto& cull = camera.LayerCullDistances();

  std::uint32_t sequence = 0;
  // This is a view of the live registry: enabling or disabling a renderer inside the loop could
  // invalidate it.
  for (Renderer* r : Renderer::All(*world_)) {
    // Destroyed this frame: gone from the picture already.
    if (r->IsBeingDestroyed() || r->GetObject().IsBeingDestroyed()) continue;
    const int layer = r->GetObject().Layer();
    if (!mask.Contains(layer)) continue;
    RendererDraw draw;
    if (!r->GetDraw(draw)) continue;
    const Bounds bounds = r->WorldBounds();
    // Distance along the view direction, not to the camera: a centre 3 ahead and 4 to the side has
    // depth 3. A limit of 0 or less means none.
    const float depth = Vector3::Dot(bounds.center - camPos, camForward);
    const float limit = cull[std::size_t(layer)];
    if (limit > 0.0f && depth > limit) continue;
    if (!frustum.Sees(bounds)) continue;

    const auto& materials = r->SharedMaterials();
    // Items keep a raw pointer, and this reference ends with the iteration, so a default material
    // must be kept alive elsewhere, as the built-in ones are by their static map.
    std::shared_ptr<Material> fallback;
    if (materials.empty()) fallback = r->DefaultMaterial();
    const int slots = materials.empty() ? (fallback ? 1 : 0) : int(materials.size());
    // Only a mesh has sub-meshes; one per material, extra materials draw nothing.
    const int count =
        draw.mesh && !draw.particles ? std::min(slots, draw.mesh->SubMeshCount()) : std::min(slots, 1);
    const Matrix4x4 placement =
        draw.worldSpace ? Matrix4x4::Identity() : r->GetTransform().LocalToWorldMatrix();
    for (int i = 0; i < count; ++i) {
      const Material* material = materials.empty() ? fallback.get() : materials[std::size_t(i)].get();
      // An empty slot is skipped without shifting the rest: material 2 still goes with sub-mesh 2.
      if (!material) continue;
      if (draw.mesh && draw.mesh->Triangles(i).empty()) continue;
      DrawItem item;
      item.renderer = r;
      item.mesh = draw.mesh;
      item.subMesh = i;
      item.particles = draw.particles;
      item.material = material;
      item.mainTexture = draw.mainTexture ? draw.mainTexture : material->MainTexture().get();
      item.localToWorld = placement;
      item.renderQueue = material->RenderQueue();
      item.sortingLayerValue = SortingLayer::LayerValue(r->SortingLayerId());
      item.sortingOrder = r->SortingOrder();
      item.depth = depth;
      item.sequence = sequence++;
      items_.push_back(item);
    }
  }
  std::sort(items_.begin(), items_.end(), DrawsBefore);
  return items_;
}

// Lights are not culled: the list is built once per frame and shared by the cameras' passes.
void RenderSystem::CollectLights() {
  lights_.clear();
  for (const Light* l : Light::All(*world_)) {
    const Transform& t = l->GetTransform();
    LightItem item;
    item.type = l->Type();
    item.color = l->GetColor();
    item.intensity = l->Intensity();
    item.range = l->Range();
    item.position = t.Position();
    item.direction = t.Forward();
    lights_.push_back(item);
  }
}

void RenderSystem::Render() {
  FrameInfo info;
  info.frame = world_->GetClock().FrameCount();
  info.screenWidth = Screen::Width();
  info.screenHeight = Screen::Height();
  backend_->BeginFrame(info);

  CollectLights();
  const auto all = Camera::All(*world_);
  cameras_.assign(all.begin(), all.end());
  // Registry order is enabling order; an insertion sort keeps it among equal depths and, unlike
  // std::stable_sort, needs no buffer.
  for (std::size_t i = 1; i < cameras_.size(); ++i)
    for (std::size_t j = i; j > 0 && cameras_[j]->Depth() < cameras_[j - 1]->Depth(); --j)
      std::swap(cameras_[j], cameras_[j - 1]);
  for (Camera* camera : cameras_) {
    const Rect pixels = camera->PixelRect();
    // Also skips a NaN size, for which both comparisons are false.
    if (!(pixels.width > 0.0f && pixels.height > 0.0f)) continue;
    CameraPass pass;
    pass.camera = camera;
    pass.view = camera->ViewMatrix();
    pass.projection = camera->ProjectionMatrix();
    pass.pixelRect = pixels;
    pass.target = camera->TargetTexture().get();
    pass.clear = camera->ClearMode();
    pass.clearColor = camera->BackgroundColor();
    // Overwrites the previous camera's items, so a pass must be drawn before the next one is
    // collected.
    pass.items = CollectDraws(*camera);
    pass.lights = lights_;
    backend_->DrawPass(pass);
  }
  // Overlays come after the last camera but before EndFrame, so they belong to the same frame.
  if (RenderOverlays* overlays = world_->FindService<RenderOverlays>()) overlays->Draw(*backend_, info);
  backend_->EndFrame();
}

} // namespace Engine
