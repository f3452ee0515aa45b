/*
 * Places screen-space canvases and turns the graphics below a sorting canvas into one mesh with a
 * sub-mesh per batch. Setters and group changes only mark the UISystem dirty; the work happens
 * later in PlaceRoot and UpdateBatches. UpdateBatches compares what the last build recorded and,
 * on a difference, has Rebuild walk the transform tree, applying group alpha and mask clipping on
 * the CPU and merging graphics where the drawing order allows. CanvasMeshRenderer then offers the
 * mesh to cameras, except for overlays. The group queries at the end climb the parents instead,
 * for callers that ask about a single object.
 */
#include "platform/ui/canvas.h"

#include "platform/core/log.h"
#include "platform/render/screen.h"
#include "platform/render/sorting_layer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine::UI {

// ---------------------------------------------------------------- Canvas

Canvas::Canvas(const Canvas& other)
    : Component(other), renderMode_(other.renderMode_), worldCamera_(other.worldCamera_),
      planeDistance_(other.planeDistance_), overrideSorting_(other.overrideSorting_),
      sortingLayerId_(other.sortingLayerId_), sortingOrder_(other.sortingOrder_),
      scaleFactor_(other.scaleFactor_), referencePixelsPerUnit_(other.referencePixelsPerUnit_) {}

Canvas::~Canvas() {
  if (system_) system_->RemoveCanvas(this);
}

// The copy constructor takes the settings only, so a clone has no batches and no system until it
// is enabled and built itself.
std::unique_ptr<Component> Canvas::Clone() const { return std::unique_ptr<Component>(new Canvas(*this)); }

// Adds what the other methods look up on this object: the rect transform that PlaceRoot sizes and
// the renderer that Rebuild hands its materials to. Components already there are kept.
void Canvas::OnWake() {
  SceneObject& o = GetObject();
  if (!o.GetComponent<RectTransform>()) o.AddComponent<RectTransform>();
  if (!o.GetComponent<CanvasMeshRenderer>()) o.AddComponent<CanvasMeshRenderer>();
}

void Canvas::OnEnable() {
  system_ = &UISystem::Of(GetWorld());
  system_->AddCanvas(this);
}

// system_ stays set, so setters called while the canvas is disabled still mark the system dirty.
// OnDestroy clears it, after which the setters and the destructor leave the system alone.
void Canvas::OnDisable() {
  if (system_) system_->RemoveCanvas(this);
}

void Canvas::OnDestroy() {
  if (system_) system_->RemoveCanvas(this);
  system_ = nullptr;
}

namespace {
// Does nothing before the first OnEnable, when there is no system yet. The values are stored
// anyway and are read at the next build.
void Touch(UISystem* system) {
  if (system) {
    system->MarkStructureDirty();
    system->MarkLayoutDirty();
  }
}
} // namespace

void Canvas::SetRenderMode(RenderMode mode) {
  renderMode_ = mode;
  Touch(system_);
}
void Canvas::SetWorldCamera(Ref<Camera> camera) {
  worldCamera_ = std::move(camera);
  Touch(system_);
}
void Canvas::SetPlaneDistance(float distance) {
  planeDistance_ = distance;
  Touch(system_);
}
void Canvas::SetOverrideSorting(bool on) {
  overrideSorting_ = on;
  Touch(system_);
}
void Canvas::SetSortingLayerId(int id) {
  // An unknown id is logged and the old layer kept, so sortingLayerId_ held a valid layer at the
  // time it was set.
  if (!SortingLayer::IsValid(id)) {
    Log::Error("Canvas on \"" + Name() + "\": no sorting layer has id " + std::to_string(id));
    return;
  }
  sortingLayerId_ = id;
  Touch(system_);
}
std::string Canvas::SortingLayerName() const { return SortingLayer::IdToName(sortingLayerId_); }
void Canvas::SetSortingLayerName(std::string_view name) {
  const int id = SortingLayer::NameToId(name);
  if (id < 0 || !SortingLayer::IsValid(id)) {
    Log::Error("Canvas on \"" + Name() + "\": no sorting layer is named \"" + std::string(name) + "\"");
    return;
  }
  // Goes through the id setter, so the change marks the system dirty in one place.
  SetSortingLayerId(id);
}
void Canvas::SetSortingOrder(int order) {
  sortingOrder_ = order;
  Touch(system_);
}

// Disabled canvases above do not count, so disabling a parent canvas makes a nested one a root.
// The answer is worked out by climbing the parents on each call and is not cached.
bool Canvas::IsRootCanvas() const {
  for (const SceneObject* o = GetObject().ParentObject(); o; o = o->ParentObject())
    if (const Canvas* c = o->GetComponent<Canvas>(); c && c->Enabled()) return false;
  return true;
}

// Keeps climbing after a match, so the last enabled canvas found, the outermost, wins.
Canvas* Canvas::RootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (const SceneObject* o = GetObject().ParentObject(); o; o = o->ParentObject())
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->Enabled()) root = c;
  return root;
}

Canvas* Canvas::SortingCanvas() const {
  // Starts at this object and accepts this canvas even when it is disabled; canvases above must be
  // enabled. For a plain canvas nested in an overriding one that sits in a root, the result is the
  // overriding one.
  for (const SceneObject* o = &GetObject(); o; o = o->ParentObject())
    if (Canvas* c = o->GetComponent<Canvas>(); c && (c == this || c->Enabled()))
      if (c->overrideSorting_ || c->IsRootCanvas()) return c;
  return const_cast<Canvas*>(this);
}

int Canvas::EffectiveSortingLayerId() const { return SortingCanvas()->sortingLayerId_; }
int Canvas::EffectiveSortingOrder() const { return SortingCanvas()->sortingOrder_; }

RenderMode Canvas::EffectiveRenderMode() const {
  const Canvas* root = RootCanvas();
  // The nested canvas's own mode is not consulted: the root decides for the whole tree.
  if (root->renderMode_ == RenderMode::ScreenSpaceCamera && !root->worldCamera_)
    return RenderMode::ScreenSpaceOverlay;
  return root->renderMode_;
}

Camera* Canvas::EventCamera() const {
  const Canvas* root = RootCanvas();
  if (EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
  // Reached by camera and world-space roots; a world-space root without a camera of its own falls
  // back to the main camera.
  if (Camera* c = root->worldCamera_.Get()) return c;
  return Camera::Main(GetWorld());
}

float Canvas::ScaleFactor() const {
  const Canvas* root = RootCanvas();
  return root->scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
  // PlaceRoot and SafeArea divide by this factor, so zero, negative and non-finite values are
  // ignored and the old factor stays.
  if (factor > 0.0f && std::isfinite(factor)) scaleFactor_ = factor;
  Touch(system_);
}

Engine::Rect Canvas::SafeArea() const {
  const Engine::Rect safe = Screen::SafeArea();
  const float s = ScaleFactor();
  const float w = float(Screen::Width()), h = float(Screen::Height());
  // Screen pixels to this canvas's space, whose pivot is the screen's centre.
  return Engine::Rect((safe.x - w * 0.5f) / s, (safe.y - h * 0.5f) / s, safe.width / s, safe.height / s);
}

// Works in three steps: settle the scale factor, size the rectangle from it, then place the
// transform. The order matters because size and world scale both use the new scaleFactor_. The
// result covers the factor and the rectangle only; a moved transform is not reported here, but
// UpdateBatches finds it by comparing matrices.
bool Canvas::PlaceRoot(int screenW, int screenH) {
  if (!IsRootCanvas()) return false;
  const RenderMode mode = EffectiveRenderMode();
  if (mode == RenderMode::WorldSpace) return false;
  float factor = scaleFactor_;
  if (const auto* scaler = GetObject().GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) {
    factor = scaler->ComputeScaleFactor(screenW, screenH);
    referencePixelsPerUnit_ = scaler->referencePixelsPerUnit > 0.0f ? scaler->referencePixelsPerUnit : 100.0f;
  }
  bool changed = false;
  // An unusable factor from the scaler leaves the previous one in force.
  if (factor != scaleFactor_ && factor > 0.0f && std::isfinite(factor)) {
    scaleFactor_ = factor;
    changed = true;
  }
  auto* rt = GetObject().GetComponent<RectTransform>();
  if (!rt) return changed;
  float pixelW = float(screenW), pixelH = float(screenH);
  Camera* camera = mode == RenderMode::ScreenSpaceCamera ? worldCamera_.Get() : nullptr;
  if (camera) {
    // A camera may draw to only part of the screen, so its own pixel rectangle replaces the screen
    // size.
    const Engine::Rect px = camera->PixelRect();
    pixelW = px.width;
    pixelH = px.height;
  }
  const Vector2 size{pixelW / scaleFactor_, pixelH / scaleFactor_};
  // Writes only on a difference, so a canvas that is already right does not report a change at
  // each call.
  if (!(rt->anchorMin_ == Vector2::Zero()) || !(rt->anchorMax_ == Vector2::Zero()) ||
      !(rt->pivot_ == Vector2{0.5f, 0.5f}) || !(rt->sizeDelta_ == size)) {
    rt->anchorMin_ = rt->anchorMax_ = Vector2::Zero();
    rt->pivot_ = {0.5f, 0.5f};
    rt->sizeDelta_ = size;
    changed = true;
  }
  Transform& t = GetTransform();
  Vector3 position, scale;
  Quaternion rotation = Quaternion::Identity();
  if (camera) {
    const Transform& ct = camera->GetTransform();
    const float d = planeDistance_;
    // Height of the camera's view at the plane distance. In perspective it is 2 * d * tan(half the
    // field of view), with the angle turned from degrees into radians.
    const float worldH = camera->Orthographic()
                             ? 2.0f * camera->OrthographicSize()
                             : 2.0f * d * std::tan(camera->FieldOfView() * 0.5f * 3.14159265358979f / 180.0f);
    // World units per canvas unit, chosen so that the canvas just fills the view. With an
    // orthographic size of 5, 1000 pixels and factor 2, the canvas is 500 units high and unit is
    // 10 * 2 / 1000 = 0.02, which gives the view's height of 10.
    const float unit = pixelH > 0.0f ? worldH * scaleFactor_ / pixelH : 1.0f;
    position = ct.Position() + ct.Forward() * d;
    rotation = ct.Rotation();
    scale = {unit, unit, unit};
  } else {
    // In overlay space one world unit is one pixel, so the centred pivot sits at half the screen
    // size and the scale turns canvas units back into pixels.
    position = {pixelW * 0.5f, pixelH * 0.5f, 0.0f};
    scale = {scaleFactor_, scaleFactor_, scaleFactor_};
  }
  if (!(t.Position() == position)) t.SetPosition(position);
  if (!(t.Rotation() == rotation)) t.SetRotation(rotation);
  if (!(t.LocalScale() == scale)) t.SetLocalScale(scale);
  // The root's placement is the transform just set: its layout (with an empty parent rectangle at
  // the origin) must leave it there.
  rt->placed_ = true;
  rt->reference_ = Vector2::Zero();
  return changed;
}

// Compares each recorded graphic or mask with its state at the last build. This follows the raw
// pointers in entries_, so it may only run while the structure is unchanged; UpdateBatches tests
// structureDirty first for that reason.
bool Canvas::Unchanged() const {
  for (const Entry& e : entries_) {
    if (e.graphic && e.graphic->MeshVersion() != e.version) return false;
    const Matrix4x4& m = e.transform->LocalToWorldMatrix();
    // A bytewise comparison is exact: the smallest movement causes a rebuild, while a matrix
    // holding NaN still equals its own copy and does not force one each time.
    if (std::memcmp(&m, &e.placement, sizeof(Matrix4x4)) != 0) return false;
  }
  return true;
}

// Cheapest tests first: the flags and the layout generation, then this canvas's matrix, and only
// then the walk over all entries. There is no partial update; a single difference rebuilds the
// whole canvas.
void Canvas::UpdateBatches(UISystem& system, bool structureDirty) {
  if (!structureDirty && built_ && builtLayout_ == system.LayoutGeneration()) {
    const Matrix4x4& own = GetTransform().LocalToWorldMatrix();
    if (std::memcmp(&own, &ownPlacement_, sizeof(Matrix4x4)) == 0 && Unchanged()) return;
  }
  Rebuild(system);
}

namespace {

struct ClipVertex {
  Vector3 p;
  Vector2 uv;
  Color c;
};

ClipVertex LerpVertex(const ClipVertex& a, const ClipVertex& b, float t) {
  return {a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t, Color::LerpUnclamped(a.c, b.c, t)};
}

// Clips a convex polygon against one axis-aligned edge, keeping axis value >= bound (sign +1) or
// <= bound (sign -1).
void ClipEdge(const std::vector<ClipVertex>& in, std::vector<ClipVertex>& out, int axis, float bound,
              float sign) {
  out.clear();
  const std::size_t n = in.size();
  for (std::size_t i = 0; i < n; ++i) {
    const ClipVertex& a = in[i];
    const ClipVertex& b = in[(i + 1) % n];
    const float da = ((axis == 0 ? a.p.x : a.p.y) - bound) * sign;
    const float db = ((axis == 0 ? b.p.x : b.p.y) - bound) * sign;
    if (da >= 0.0f) out.push_back(a);
    // Exactly one end is inside here, so da - db cannot be zero. With da = 3 and db = -1 the
    // crossing is at t = 0.75. Position, uv and colour are all interpolated, so a cut graphic
    // keeps its look.
    if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(LerpVertex(a, b, da / (da - db)));
  }
}

} // namespace

// Working state of one Rebuild. It writes straight into the canvas's own buffers through
// references and must not outlive that call. inverse takes world positions into the canvas's
// space, in which vertices, clip rectangles and overlap areas are all expressed.
struct Canvas::Builder {
  Canvas& canvas;
  UISystem& system;
  Matrix4x4 inverse;
  std::vector<Vector3>& positions;
  std::vector<Vector2>& uvs;
  std::vector<Color>& colors;
  std::vector<std::vector<std::uint32_t>>& indices;
  std::vector<ClipVertex> polyA, polyB;

  // Per batch: what it holds, for the overlap test that decides where a graphic may join.
  struct BatchArea {
    Engine::Rect bounds;
    std::vector<Engine::Rect> rects;
  };
  // Runs parallel to the canvas's batches: areas[i] describes batches_[i].
  std::vector<BatchArea>& areas;
  // Indices of the graphic being appended, held back until its batch is known.
  std::vector<std::uint32_t> pending;

  // Adds one graphic in two stages: its vertices go into the shared buffers, clipped if asked, and
  // then its indices go to a batch that already exists or to a new one. Vertices are shared by all
  // batches, so only the indices depend on that choice.
  void Append(const Graphic& g, float alpha, bool clip, const Engine::Rect& clipRect) {
    const auto verts = g.MeshVertices();
    const auto tris = g.MeshIndices();
    if (verts.empty() || tris.empty()) return;
    const Matrix4x4 m = inverse * g.GetTransform().LocalToWorldMatrix();
    pending.clear();
    const auto first = std::uint32_t(positions.size());
    if (!clip) {
      for (const UIVertex& v : verts) {
        positions.push_back(m.MultiplyPoint3x4(v.position));
        uvs.push_back(v.uv0);
        Color c = v.color.ToColor();
        // Group alpha is baked into the vertex colours, so graphics of different alpha can share a
        // batch, but an alpha change needs a rebuild.
        c.a *= alpha;
        colors.push_back(c);
      }
      for (std::uint32_t i : tris) pending.push_back(first + i);
    } else {
      // Each triangle is clipped on its own and its corners are copied, so vertices shared between
      // triangles are duplicated here.
      for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        polyA.clear();
        for (int k = 0; k < 3; ++k) {
          const UIVertex& v = verts[tris[t + std::size_t(k)]];
          Color c = v.color.ToColor();
          c.a *= alpha;
          polyA.push_back({m.MultiplyPoint3x4(v.position), v.uv0, c});
        }
        // Four passes swap the two buffers, so the result ends up in polyA again. Clipping in the
        // mesh needs no extra material state, so differently masked graphics can still share a
        // batch.
        ClipEdge(polyA, polyB, 0, clipRect.XMin(), 1.0f);
        ClipEdge(polyB, polyA, 0, clipRect.XMax(), -1.0f);
        ClipEdge(polyA, polyB, 1, clipRect.YMin(), 1.0f);
        ClipEdge(polyB, polyA, 1, clipRect.YMax(), -1.0f);
        if (polyA.size() < 3) continue;
        const auto base0 = std::uint32_t(positions.size());
        for (const ClipVertex& v : polyA) {
          positions.push_back(v.p);
          uvs.push_back(v.uv);
          colors.push_back(v.c);
        }
        // A convex polygon is cut into a fan from its first corner: five corners give the
        // triangles 0-1-2, 0-2-3 and 0-3-4.
        for (std::uint32_t k = 1; k + 1 < polyA.size(); ++k) {
          pending.push_back(base0);
          pending.push_back(base0 + k);
          pending.push_back(base0 + k + 1);
        }
      }
    }
    // Everything was clipped away and no vertex was added; going on would read positions[first]
    // past the end.
    if (pending.empty()) return;
    Vector2 lo{positions[first].x, positions[first].y}, hi = lo;
    for (std::size_t i = first; i < positions.size(); ++i) {
      lo = Vector2::Min(lo, {positions[i].x, positions[i].y});
      hi = Vector2::Max(hi, {positions[i].x, positions[i].y});
    }
    const Engine::Rect area = Engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);

    // The latest batch of the same material and texture, unless a later batch overlaps this
    // graphic: drawing it there keeps the look (nothing between them covers it) with fewer draws.
    const Texture* texture = g.MainTexture();
    const std::shared_ptr<Material>& base = g.GetMaterial();
    auto& batches = canvas.batches_;
    int target = -1;
    // Searches from the last batch backwards. With batches A, B and a new graphic of A, it joins
    // the first batch if it overlaps nothing in B; if it does overlap, the search stops and a
    // third batch is made, so the graphic still draws over B.
    for (int b = int(batches.size()) - 1; b >= 0; --b) {
      if (batches[std::size_t(b)].baseMaterial == base.get() && batches[std::size_t(b)].texture == texture) {
        target = b;
        break;
      }
      const BatchArea& a = areas[std::size_t(b)];
      // The union is a quick way to rule a batch out; only a hit there needs the single
      // rectangles.
      if (!a.bounds.Overlaps(area)) continue;
      bool overlaps = false;
      for (const Engine::Rect& r : a.rects)
        if (r.Overlaps(area)) {
          overlaps = true;
          break;
        }
      if (overlaps) break;
    }
    if (target < 0) {
      CanvasBatch nb;
      nb.material = system.BatchMaterial(base, texture, g.MainTextureShared());
      nb.baseMaterial = base.get();
      nb.texture = texture;
      nb.subMesh = int(batches.size());
      batches.push_back(std::move(nb));
      // indices_ outlives a rebuild to keep its memory and may be longer than the batch list, so
      // it grows only when needed and the slot is cleared.
      if (indices.size() < batches.size()) indices.emplace_back();
      indices[batches.size() - 1].clear();
      if (areas.size() < batches.size()) areas.emplace_back();
      areas[batches.size() - 1].rects.clear();
      areas[batches.size() - 1].bounds = area;
      target = int(batches.size()) - 1;
    }
    BatchArea& a = areas[std::size_t(target)];
    a.bounds = Engine::Rect::MinMaxRect(
        std::min(a.bounds.XMin(), area.XMin()), std::min(a.bounds.YMin(), area.YMin()),
        std::max(a.bounds.XMax(), area.XMax()), std::max(a.bounds.YMax(), area.YMax()));
    a.rects.push_back(area);
    auto& out = indices[std::size_t(target)];
    out.insert(out.end(), pending.begin(), pending.end());
  }

  // The rectangle of an object's rect transform in canvas space (as an axis-aligned box).
  bool RectInCanvas(const SceneObject& o, Engine::Rect& out) const {
    const auto* rt = o.GetComponent<RectTransform>();
    if (!rt) return false;
    const auto corners = rt->GetWorldCorners();
    Vector3 lo = inverse.MultiplyPoint3x4(corners[0]), hi = lo;
    for (const Vector3& c : corners) {
      const Vector3 p = inverse.MultiplyPoint3x4(c);
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
    out = Engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    return true;
  }

  // Depth first, the parent before its children and children in order, which is the drawing order.
  // alpha, clip and clipRect are passed by value, so what a node changes reaches its descendants
  // but not its siblings.
  void Walk(const Transform& node, float alpha, bool clip, Engine::Rect clipRect, bool isRoot) {
    const SceneObject& o = node.GetObject();
    if (!o.ActiveInHierarchy() || o.IsBeingDestroyed()) return;
    // An overriding canvas below this one batches its own subtree. The root is exempt, or an
    // overriding canvas would skip itself.
    if (!isRoot)
      if (const Canvas* c = o.GetComponent<Canvas>(); c && c->Enabled() && c->overrideSorting_) return;
    const Graphic* graphic = nullptr;
    bool masks = false, showGraphic = true;
    // All components are read before anything is drawn, so a group or mask counts wherever it
    // stands in the component list. The first active graphic is the one drawn.
    for (int i = 0; i < o.ComponentCount(); ++i) {
      Component* c = o.ComponentAt(i);
      if (!c || !c->Enabled()) continue;
      if (auto* g = dynamic_cast<const CanvasGroup*>(c))
        alpha = g->IgnoreParentGroups() ? g->Alpha() : alpha * g->Alpha();
      else if (dynamic_cast<const RectMask2D*>(c))
        masks = true;
      else if (auto* m = dynamic_cast<const Mask*>(c)) {
        masks = true;
        showGraphic = m->ShowMaskGraphic();
      } else if (!graphic)
        if (auto* gr = dynamic_cast<const Graphic*>(c); gr && gr->IsActiveAndEnabled()) graphic = gr;
    }
    if (graphic) {
      // Recorded even when hidden or fully transparent, so Unchanged also watches graphics that
      // add no vertices.
      canvas.entries_.push_back({graphic, &graphic->GetTransform(),
                                 graphic->GetTransform().LocalToWorldMatrix(), graphic->MeshVersion()});
      // Uses the clip from above: a mask's own graphic is not cut by the rectangle that the same
      // object sets for its children below.
      if (showGraphic && alpha > 0.0f) Append(*graphic, alpha, clip, clipRect);
    }
    if (masks) {
      Engine::Rect r;
      if (RectInCanvas(o, r)) {
        // A mask without a graphic still needs an entry, or moving it would not be noticed and its
        // children would keep the old clip.
        if (!graphic) canvas.entries_.push_back({nullptr, &node, node.LocalToWorldMatrix(), 0});
        if (clip) {
          const float x0 = std::max(r.XMin(), clipRect.XMin()), y0 = std::max(r.YMin(), clipRect.YMin());
          const float x1 = std::min(r.XMax(), clipRect.XMax()), y1 = std::min(r.YMax(), clipRect.YMax());
          // Nested masks intersect. If they are disjoint, the inner max stops the rectangle from
          // turning inside out: x ranges 0..10 and 20..30 give 20..20, a width of 0.
          clipRect = Engine::Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
        } else {
          clipRect = r;
        }
        clip = true;
      }
    }
    for (const Transform* child : node.Children()) Walk(*child, alpha, clip, clipRect, false);
  }
};

void Canvas::Rebuild(UISystem& system) {
  entries_.clear();
  batches_.clear();
  positions_.clear();
  uvs_.clear();
  colors_.clear();
  // Clears the inner lists but keeps the outer vector, so their memory is reused by the next
  // build.
  for (auto& list : indices_) list.clear();
  const Transform& t = GetTransform();
  ownPlacement_ = t.LocalToWorldMatrix();
  std::vector<Builder::BatchArea> areas;
  Builder b{*this, system, ownPlacement_.Inverse(), positions_, uvs_, colors_, indices_, {}, {}, areas, {}};
  const SceneObject* parent = GetObject().ParentObject();
  // Walk starts at this object and applies its groups itself, so only those from the parent
  // upwards are folded in here; starting from the object would count its own groups twice.
  const float alpha = parent ? CanvasGroup::GroupAlpha(*parent) : 1.0f;
  b.Walk(t, alpha, false, {}, true);

  mesh_.Clear();
  mesh_.SetVertices(positions_);
  mesh_.SetUVs(uvs_);
  mesh_.SetColors(colors_);
  // The sub-mesh count has to be set before the triangles are assigned by index. It stays at least
  // 1 when there is nothing to draw.
  mesh_.SetSubMeshCount(std::max(1, int(batches_.size())));
  for (std::size_t i = 0; i < batches_.size(); ++i) mesh_.SetTriangles(indices_[i], int(i), false);
  mesh_.RecalculateBounds();
  built_ = true;
  // Remembers which layout this build belongs to, so that a later layout pass makes UpdateBatches
  // rebuild.
  builtLayout_ = system.LayoutGeneration();

  if (auto* r = GetObject().GetComponent<CanvasMeshRenderer>()) {
    std::vector<std::shared_ptr<Material>> materials;
    materials.reserve(batches_.size());
    // Materials follow the batch order, so material i belongs to sub-mesh i.
    for (const CanvasBatch& batch : batches_) materials.push_back(batch.material);
    r->SetSharedMaterials(std::move(materials));
    r->SetSortingLayerId(EffectiveSortingLayerId());
    r->SetSortingOrder(EffectiveSortingOrder());
  }
}

// ---------------------------------------------------------------- CanvasMeshRenderer

Bounds CanvasMeshRenderer::LocalBounds() const {
  if (const auto* c = GetObject().GetComponent<Canvas>()) return c->BatchMesh().GetBounds();
  return {};
}

// Nested canvases without sorting of their own are refused because their graphics are already in
// the mesh of the sorting canvas above. Overlays are refused too, as they do not draw through a
// camera.
bool CanvasMeshRenderer::GetDraw(RendererDraw& out) {
  const auto* c = GetObject().GetComponent<Canvas>();
  if (!c || !c->IsActiveAndEnabled() || !c->IsSortingCanvas() || c->BatchCount() == 0) return false;
  if (c->EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay) return false;
  out.mesh = &c->BatchMesh();
  return true;
}

// ---------------------------------------------------------------- CanvasScaler

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
  // A factor of zero or less becomes 1, since the result is used as a divisor.
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0 || screenHeight <= 0)
    return 1.0f;
  const float wr = float(screenWidth) / referenceResolution.x,
              hr = float(screenHeight) / referenceResolution.y;
  switch (screenMatchMode) {
  case ScreenMatchMode::Expand: return std::min(wr, hr);
  case ScreenMatchMode::Shrink: return std::max(wr, hr);
  case ScreenMatchMode::MatchWidthOrHeight:
  default: {
    const float m = Engine::Math::Clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms treats doubling and halving as equal and opposite. A 1600 x 300 screen
    // against 800 x 600 gives ratios 2 and 0.5; halfway is exactly 1, where a plain average would
    // give 1.25. Expand would return 0.5 and Shrink 2.
    return std::exp2(std::log2(wr) * (1.0f - m) + std::log2(hr) * m);
  }
  }
}

// ---------------------------------------------------------------- CanvasGroup

CanvasGroup::CanvasGroup(const CanvasGroup& other)
    : Component(other), alpha_(other.alpha_), interactable_(other.interactable_),
      blocksRaycasts_(other.blocksRaycasts_), ignoreParentGroups_(other.ignoreParentGroups_) {}

std::unique_ptr<Component> CanvasGroup::Clone() const {
  return std::unique_ptr<Component>(new CanvasGroup(*this));
}

namespace {
void StructureChanged(const Component& c) {
  // The service is looked up and may be absent, in which case there is nothing to mark.
  if (auto* s = c.GetWorld().FindService<UISystem>()) s->MarkStructureDirty();
}
} // namespace

void CanvasGroup::SetAlpha(float alpha) {
  // Clamped before the comparison, so setting 2 on a group already at 1 counts as no change and
  // causes no rebuild.
  alpha = Engine::Math::Clamp(alpha, 0.0f, 1.0f);
  if (alpha == alpha_) return;
  alpha_ = alpha;
  // An inactive group does not affect the picture, and OnEnable marks the structure when it comes
  // back.
  if (IsActiveAndEnabled()) StructureChanged(*this);
}
void CanvasGroup::SetBlocksRaycasts(bool on) {
  if (on == blocksRaycasts_) return;
  blocksRaycasts_ = on;
  if (IsActiveAndEnabled()) StructureChanged(*this);
}
void CanvasGroup::SetIgnoreParentGroups(bool on) {
  ignoreParentGroups_ = on;
  if (IsActiveAndEnabled()) StructureChanged(*this);
}
void CanvasGroup::OnEnable() { StructureChanged(*this); }
void CanvasGroup::OnDisable() { StructureChanged(*this); }

// A group that ignores its parents still contributes its own alpha, and the other groups on its
// object are finished before the climb stops. With 0.5 on the object, 0.5 on an ignoring parent
// and 0.2 above that, the result is 0.25.
float CanvasGroup::GroupAlpha(const SceneObject& object) {
  float alpha = 1.0f;
  for (const SceneObject* o = &object; o; o = o->ParentObject()) {
    bool stop = false;
    for (int i = 0; i < o->ComponentCount(); ++i)
      if (auto* g = dynamic_cast<const CanvasGroup*>(o->ComponentAt(i)); g && g->Enabled()) {
        alpha *= g->alpha_;
        stop = stop || g->ignoreParentGroups_;
      }
    if (stop) break;
  }
  return alpha;
}

// One blocking-off group is enough to return false, including on the object where the climb would
// stop. Groups above one that ignores its parents are not asked, and with no group at all the
// answer is true.
bool CanvasGroup::GroupsBlockRaycasts(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->ParentObject()) {
    bool stop = false;
    for (int i = 0; i < o->ComponentCount(); ++i)
      if (auto* g = dynamic_cast<const CanvasGroup*>(o->ComponentAt(i)); g && g->Enabled()) {
        if (!g->blocksRaycasts_) return false;
        stop = stop || g->ignoreParentGroups_;
      }
    if (stop) break;
  }
  return true;
}

// Follows the same climb as GroupsBlockRaycasts, but reads the interactable flag. The state is
// read afresh on each call, so a changed flag takes effect without marking the system dirty.
bool CanvasGroup::GroupsAllowInteraction(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->ParentObject()) {
    bool stop = false;
    for (int i = 0; i < o->ComponentCount(); ++i)
      if (auto* g = dynamic_cast<const CanvasGroup*>(o->ComponentAt(i)); g && g->Enabled()) {
        if (!g->interactable_) return false;
        stop = stop || g->ignoreParentGroups_;
      }
    if (stop) break;
  }
  return true;
}

} // namespace Engine::UI
