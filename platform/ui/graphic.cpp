/*
 * Builds the vertex and index lists of UI elements and tells the UISystem when they are out of
 * date. A setter stores its value and calls SetVerticesDirty, which marks the graphic and queues
 * it; Rebuild later has OnPopulateMesh fill a scratch VertexHelper, passes that through the
 * enabled MeshEffects of the same object and keeps the result. Image and RawImage supply their own
 * OnPopulateMesh. Enabling, disabling, raycast targets and masks instead mark the structure dirty,
 * a separate notice. The link to the UISystem is made in OnEnable and dropped in OnDestroy, so a
 * change made before the first enabling only leaves the mark.
 */
#include "platform/ui/graphic.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

// ---------------------------------------------------------------- VertexHelper

void VertexHelper::AddTriangle(int a, int b, int c) {
  indices_.push_back(std::uint32_t(a));
  indices_.push_back(std::uint32_t(b));
  indices_.push_back(std::uint32_t(c));
}

// Corners go round the outline, and the two triangles share the diagonal from corner 0 to corner
// 2. Listed bottom left, top left, top right, bottom right, as the callers here do, both triangles
// run clockwise.
void VertexHelper::AddQuad(const UIVertex (&corners)[4]) {
  // Read before the vertices go in, because the indices are relative to what the helper already
  // holds.
  const int start = CurrentVertCount();
  for (const UIVertex& v : corners) AddVert(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

// Undoes vertex sharing, one output vertex per index: a quad with 4 vertices and 6 indices becomes
// 6 vertices. An effect can then treat each triangle on its own and hand the list back through
// AddUIVertexTriangleStream.
void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  for (std::uint32_t i : indices_) stream.push_back(vertices_[i]);
}

void VertexHelper::AddUIVertexTriangleStream(std::span<const UIVertex> stream) {
  // The old contents go before the stream is read, so the stream must not be a view of this
  // helper's own vertices. With 7 vertices given, 6 indices remain and the seventh vertex is
  // stored but not drawn.
  Clear();
  for (std::size_t i = 0; i < stream.size(); ++i) {
    vertices_.push_back(stream[i]);
    indices_.push_back(std::uint32_t(i));
  }
  // A stream that is not whole triangles keeps only its whole ones.
  indices_.resize(indices_.size() / 3 * 3);
}

// ---------------------------------------------------------------- Graphic

Graphic::Graphic(const Graphic& other)
    : Component(other), color_(other.color_), tint_(other.tint_), material_(other.material_),
      raycastTarget_(other.raycastTarget_) {}

Graphic::~Graphic() = default;

void Graphic::SetColor(Color color) {
  // Assigning the colour already held costs nothing, so callers may set it every frame without
  // causing a rebuild.
  if (color == color_) return;
  color_ = color;
  SetVerticesDirty();
}

void Graphic::SetTintColor(Color tint) {
  if (tint == tint_) return;
  tint_ = tint;
  SetVerticesDirty();
}

void Graphic::SetAlpha(float a) {
  Color c = color_;
  c.a = a;
  SetColor(c);
}

const std::shared_ptr<Material>& Graphic::GetMaterial() const {
  // The stored pointer stays null when the shared default is in use, so setting null goes back to
  // that default.
  return material_ ? material_ : UISystem::DefaultMaterial();
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) {
  if (material == material_) return;
  material_ = std::move(material);
  SetVerticesDirty();
}

bool Graphic::IsRaycastLocationValid(Vector2, const Camera*) const { return true; }

void Graphic::SetRaycastTarget(bool on) {
  if (on == raycastTarget_) return;
  raycastTarget_ = on;
  // Hit tests keep the list of targets per structure.
  if (system_) system_->MarkStructureDirty();
}

RectTransform* Graphic::GetRectTransform() const { return GetObject().GetComponent<RectTransform>(); }
Canvas* Graphic::GetCanvas() const { return GetObject().GetComponentInParent<Canvas>(true); }

void Graphic::SetVerticesDirty() {
  // The mark is kept even without a system to queue in; OnEnable queues the graphic once there is
  // one.
  dirty_ = true;
  if (system_) system_->MarkGraphicDirty(this);
}

// The rectangle is returned as it is, without rounding to pixels; an object without a
// RectTransform gets an empty one.
Engine::Rect Graphic::PixelAdjustedRect() const {
  if (const RectTransform* rt = GetRectTransform()) return rt->GetRect();
  return {};
}

// The plain case: one quad over the whole rectangle, with the full 0 to 1 texture range and a
// single colour.
void Graphic::OnPopulateMesh(VertexHelper& vh) {
  const Engine::Rect r = PixelAdjustedRect();
  const Color32 c = VertexColor();
  const UIVertex quad[4] = {{{r.XMin(), r.YMin(), 0.0f}, c, {0.0f, 0.0f}},
                            {{r.XMin(), r.YMax(), 0.0f}, c, {0.0f, 1.0f}},
                            {{r.XMax(), r.YMax(), 0.0f}, c, {1.0f, 1.0f}},
                            {{r.XMax(), r.YMin(), 0.0f}, c, {1.0f, 0.0f}}};
  vh.AddQuad(quad);
}

// The scratch helper comes from the caller and can serve one graphic after another, which is why
// it is cleared here and its contents are copied out at the end. If OnPopulateMesh throws, the
// previous mesh and the dirty mark both survive.
void Graphic::Rebuild(VertexHelper& scratch) {
  scratch.Clear();
  OnPopulateMesh(scratch);
  const SceneObject& o = GetObject();
  // Effects run in component order, each on the output of the one before, so reordering the
  // components can change the picture.
  for (int i = 0; i < o.ComponentCount(); ++i)
    if (auto* effect = dynamic_cast<MeshEffect*>(o.ComponentAt(i)); effect && effect->Enabled())
      Guard([&] { effect->ModifyMesh(scratch); });
  vertices_.assign(scratch.Vertices().begin(), scratch.Vertices().end());
  indices_.assign(scratch.Indices().begin(), scratch.Indices().end());
  // A changed number lets a reader tell that the mesh is not the one it saw last.
  ++meshVersion_;
  dirty_ = false;
}

void Graphic::OnEnable() {
  system_ = &UISystem::Of(GetWorld());
  // The subscription is made once and kept while the graphic is off (it ignores the notices
  // then), so switching screens on and off does not allocate. Made again only for another
  // rectangle than the one it listens to.
  RectTransform* rt = GetRectTransform();
  if (rt != dimensionsSource_.Get()) {
    dimensions_.Disconnect();
    dimensionsSource_ = {};
    if (rt) {
      // The callback captures this, so the connection must be cut before the graphic goes away;
      // OnDestroy does that.
      dimensions_ = rt->DimensionsChanged().Connect([this] {
        if (IsActiveAndEnabled()) SetVerticesDirty();
      });
      dimensionsSource_ = Ref<RectTransform>(*rt);
    }
  }
  system_->MarkStructureDirty();
  SetVerticesDirty();
}

void Graphic::OnDisable() {
  if (system_) {
    system_->MarkStructureDirty();
    // Out of the dirty queue; queued again when enabled (the dirty mark stays).
    if (queued_) system_->ForgetGraphic(this);
  }
  queued_ = false;
}

void Graphic::OnDestroy() {
  // Both the subscription and the queue hold this object by plain pointer, so each has to let go
  // here. Clearing system_ keeps a late SetVerticesDirty from queueing a dying graphic.
  dimensions_.Disconnect();
  dimensionsSource_ = {};
  if (system_ && queued_) system_->ForgetGraphic(this);
  queued_ = false;
  system_ = nullptr;
}

// ---------------------------------------------------------------- MeshEffect

void MeshEffect::SetGraphicDirty() {
  // Reaches the Graphic found on the effect's own object; without one there is no mesh to refresh.
  if (auto* g = GetObject().GetComponent<Graphic>()) g->SetVerticesDirty();
}
// Rebuild skips disabled effects, so a rebuild is needed both to bring the effect in and to take
// it out again.
void MeshEffect::OnEnable() { SetGraphicDirty(); }
void MeshEffect::OnDisable() { SetGraphicDirty(); }

// ---------------------------------------------------------------- Image

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  SetVerticesDirty();
}
void Image::SetOverrideSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite == overrideSprite_) return;
  overrideSprite_ = std::move(sprite);
  SetVerticesDirty();
}
// The two failures differ: without an atlas the present sprite stays, while a name the atlas does
// not know is logged and then clears the sprite.
void Image::SetSpriteFromAtlas(const std::shared_ptr<SpriteAtlas>& atlas, std::string_view name) {
  if (!atlas) {
    Log::Error("Image on \"" + Name() + "\": no atlas for sprite \"" + std::string(name) + "\"");
    return;
  }
  auto sprite = atlas->GetSprite(name);
  if (!sprite)
    Log::Error("Image on \"" + Name() + "\": the atlas has no sprite \"" + std::string(name) + "\"");
  SetSprite(std::move(sprite));
}
// Atlas and name may arrive in either order: whichever setter runs second finds both and looks the
// sprite up. Clearing one of them leaves the current sprite alone.
void Image::SetAtlas(std::shared_ptr<SpriteAtlas> atlas) {
  atlas_ = std::move(atlas);
  if (atlas_ && !spriteName_.empty()) SetSpriteFromAtlas(atlas_, spriteName_);
}
void Image::SetSpriteName(std::string name) {
  spriteName_ = std::move(name);
  if (atlas_ && !spriteName_.empty()) SetSpriteFromAtlas(atlas_, spriteName_);
}
void Image::SetType(ImageType type) {
  if (type == type_) return;
  type_ = type;
  SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod method) {
  if (method == fillMethod_) return;
  fillMethod_ = method;
  SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
  // Filled uses the origin as an index into tables of four, so it must stay within 0 to 3.
  origin = Engine::Math::Clamp(origin, 0, 3);
  if (origin == fillOrigin_) return;
  fillOrigin_ = origin;
  SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
  // Not a number and both infinities become 0, so even positive infinity means empty, not full.
  amount = std::isfinite(amount) ? Engine::Math::Clamp(amount, 0.0f, 1.0f) : 0.0f;
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}
void Image::SetFillClockwise(bool on) {
  if (on == fillClockwise_) return;
  fillClockwise_ = on;
  SetVerticesDirty();
}
void Image::SetFillCenter(bool on) {
  if (on == fillCenter_) return;
  fillCenter_ = on;
  SetVerticesDirty();
}
void Image::SetPreserveAspect(bool on) {
  if (on == preserveAspect_) return;
  preserveAspect_ = on;
  SetVerticesDirty();
}

// Texture pixels per canvas unit: a sprite of 200 on a canvas whose reference is 100 gives 2, so a
// 30 pixel border is 15 units wide. Without a sprite or a canvas, 100 stands in for the missing
// value.
float Image::PixelsPerUnit() const {
  const Sprite* s = OverrideSprite().get();
  const float spritePpu = s ? s->PixelsPerUnit() : 100.0f;
  float reference = 100.0f;
  if (const Canvas* c = GetCanvas()) reference = c->RootCanvas()->ReferencePixelsPerUnit();
  return spritePpu / reference;
}

void Image::SetNativeSize() {
  const Sprite* s = OverrideSprite().get();
  RectTransform* rt = GetRectTransform();
  if (!s || !rt) return;
  const float ppu = PixelsPerUnit();
  // The maximum anchor is brought onto the minimum before the size is set, so a stretched
  // rectangle loses its stretch. A 128 pixel sprite at a ratio of 2 then gets a size delta of 64.
  rt->SetAnchorMax(rt->AnchorMin());
  rt->SetSizeDelta({s->TextureRect().width / ppu, s->TextureRect().height / ppu});
}

const Texture* Image::MainTexture() const {
  const Sprite* s = OverrideSprite().get();
  return s ? s->GetTexture().get() : nullptr;
}
std::shared_ptr<Texture> Image::MainTextureShared() const {
  const Sprite* s = OverrideSprite().get();
  return s ? std::shared_ptr<Texture>(s->GetTexture()) : nullptr;
}

// Shrinks one side of the rectangle until it has the sprite's proportions and shares the freed
// space out by the pivot. A square sprite in 200 x 100 becomes 100 wide, moved right by 50 with a
// centred pivot and by 0 with pivot x 0. Zero heights return early because both ratios divide by
// them.
Engine::Rect Image::AspectRect(Engine::Rect r) const {
  const Sprite* s = OverrideSprite().get();
  if (!preserveAspect_ || !s || s->TextureRect().height <= 0.0f || r.height <= 0.0f) return r;
  const float spriteAspect = s->TextureRect().width / s->TextureRect().height;
  const float rectAspect = r.width / r.height;
  const RectTransform* rt = GetRectTransform();
  const Vector2 pivot = rt ? rt->Pivot() : Vector2{0.5f, 0.5f};
  if (spriteAspect > rectAspect) {
    const float h = r.width / spriteAspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    const float w = r.height * spriteAspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  const Sprite* s = OverrideSprite().get();
  const Engine::Rect r = PixelAdjustedRect();
  const Vector4 uv = s ? s->OuterUV() : Vector4{0.0f, 0.0f, 1.0f, 1.0f};
  // Only Simple and Filled keep the sprite's proportions; Sliced takes the whole rectangle, its
  // borders being what protects the corners from stretching.
  switch (type_) {
  case ImageType::Sliced: Sliced(vh, r); break;
  case ImageType::Filled: Filled(vh, AspectRect(r), uv); break;
  case ImageType::Simple:
  default: Simple(vh, AspectRect(r), uv); break;
  }
}

// The UV rectangle is packed as x = left, y = bottom, z = right, w = top.
void Image::Simple(VertexHelper& vh, Engine::Rect r, Vector4 uv) {
  const Color32 c = VertexColor();
  const UIVertex quad[4] = {{{r.XMin(), r.YMin(), 0.0f}, c, {uv.x, uv.y}},
                            {{r.XMin(), r.YMax(), 0.0f}, c, {uv.x, uv.w}},
                            {{r.XMax(), r.YMax(), 0.0f}, c, {uv.z, uv.w}},
                            {{r.XMax(), r.YMin(), 0.0f}, c, {uv.z, uv.y}}};
  vh.AddQuad(quad);
}

// Cuts the sprite into a 3 x 3 grid: corners keep their size, edges stretch along one direction
// and the centre along both. With no sprite or no border there is nothing to cut, and one quad is
// enough.
void Image::Sliced(VertexHelper& vh, Engine::Rect r) {
  const Sprite* s = OverrideSprite().get();
  const Vector4 border = s ? s->Border() : Vector4{};
  if (!s || (border.x == 0.0f && border.y == 0.0f && border.z == 0.0f && border.w == 0.0f)) {
    Simple(vh, r, s ? s->OuterUV() : Vector4{0.0f, 0.0f, 1.0f, 1.0f});
    return;
  }
  const float ppu = PixelsPerUnit();
  // The border vector runs left, bottom, right, top, here converted from texture pixels to canvas
  // units.
  float l = border.x / ppu, b = border.y / ppu, rr = border.z / ppu, t = border.w / ppu;
  // A rectangle smaller than the borders shrinks them in proportion.
  if (l + rr > r.width && l + rr > 0.0f) {
    // Borders of 30 and 30 in a width of 40 are scaled by 40/60 to 20 and 20, leaving a middle
    // column of no width. Without it the cut lines would cross and the quads fold over.
    const float k = r.width / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > r.height && b + t > 0.0f) {
    const float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  const Vector4 outer = s->OuterUV();
  const float tw = float(s->GetTexture() ? s->GetTexture()->Width() : 1),
              th = float(s->GetTexture() ? s->GetTexture()->Height() : 1);
  const float xs[4] = {r.XMin(), r.XMin() + l, r.XMax() - rr, r.XMax()};
  const float ys[4] = {r.YMin(), r.YMin() + b, r.YMax() - t, r.YMax()};
  // The cuts in the texture use the unscaled border, so a border squeezed on screen still shows
  // all of its pixels. Border pixels are divided by the size of the whole texture, since the UVs
  // refer to that and not to the sprite.
  const float us[4] = {outer.x, outer.x + border.x / tw, outer.z - border.z / tw, outer.z};
  const float vs[4] = {outer.y, outer.y + border.y / th, outer.w - border.w / th, outer.w};
  const Color32 c = VertexColor();
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      if (!fillCenter_ && x == 1 && y == 1) continue;
      const UIVertex quad[4] = {{{xs[x], ys[y], 0.0f}, c, {us[x], vs[y]}},
                                {{xs[x], ys[y + 1], 0.0f}, c, {us[x], vs[y + 1]}},
                                {{xs[x + 1], ys[y + 1], 0.0f}, c, {us[x + 1], vs[y + 1]}},
                                {{xs[x + 1], ys[y], 0.0f}, c, {us[x + 1], vs[y]}}};
      vh.AddQuad(quad);
    }
}

namespace {

constexpr float Pi = 3.14159265358979f;

// Where a ray from c at an angle (degrees) leaves the rectangle.
Vector2 BoundaryPoint(const Engine::Rect& r, Vector2 c, float degrees) {
  // The direction has length 1, so t is the distance to a side; the nearest side facing the ray is
  // the one it leaves through.
  const float a = degrees * Pi / 180.0f;
  float dx = std::cos(a), dy = std::sin(a);
  // The cosine of 90 degrees comes out as a tiny nonzero number. From a centre on the left edge, a
  // tiny negative dx would meet that edge at distance 0 and collapse the point onto the centre;
  // snapped to zero, the ray runs along the edge to the corner.
  if (std::fabs(dx) < 1e-5f) dx = 0.0f;
  if (std::fabs(dy) < 1e-5f) dy = 0.0f;
  float t = 1e30f;
  if (dx > 0.0f) t = std::min(t, (r.XMax() - c.x) / dx);
  if (dx < 0.0f) t = std::min(t, (r.XMin() - c.x) / dx);
  if (dy > 0.0f) t = std::min(t, (r.YMax() - c.y) / dy);
  if (dy < 0.0f) t = std::min(t, (r.YMin() - c.y) / dy);
  // No side was met, so the point falls back to c itself.
  if (t > 1e29f) t = 0.0f;
  return {c.x + dx * t, c.y + dy * t};
}

} // namespace

// Draws the share of the image given by the fill amount, as one cropped quad for the straight
// methods or as a triangle fan for the radial ones. At zero it adds nothing at all.
void Image::Filled(VertexHelper& vh, Engine::Rect r, Vector4 uv) {
  if (fillAmount_ <= 0.0f) return;
  const Color32 c = VertexColor();
  // Texture coordinates follow from the position in the full rectangle, so a partial fill uncovers
  // the picture instead of squeezing it.
  auto uvAt = [&](Vector2 p) {
    const float fx = r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f;
    const float fy = r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f;
    return Vector2{uv.x + (uv.z - uv.x) * fx, uv.y + (uv.w - uv.y) * fy};
  };
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    Engine::Rect q = r;
    // Origin 1 fills from the right or the top, any other value from the left or the bottom. A
    // width of 200 at 0.25 gives a 50 wide quad, starting at 150 when filled from the right.
    if (fillMethod_ == FillMethod::Horizontal) {
      q.width = r.width * fillAmount_;
      if (fillOrigin_ == 1) q.x = r.XMax() - q.width;
    } else {
      q.height = r.height * fillAmount_;
      if (fillOrigin_ == 1) q.y = r.YMax() - q.height;
    }
    const Vector2 p[4] = {
        {q.XMin(), q.YMin()}, {q.XMin(), q.YMax()}, {q.XMax(), q.YMax()}, {q.XMax(), q.YMin()}};
    UIVertex quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = {{p[i].x, p[i].y, 0.0f}, c, uvAt(p[i])};
    vh.AddQuad(quad);
    return;
  }
  // Radial: a sector around a centre, swept from a start angle over a share of the full turn.
  Vector2 centre;
  float start = 0.0f, turn = 360.0f;
  // Angles grow anticlockwise, so a clockwise sweep subtracts from the start angle; the sign lets
  // both directions share the formulas below.
  const float cw = fillClockwise_ ? 1.0f : -1.0f;
  if (fillMethod_ == FillMethod::Radial90) {
    static constexpr float diagonal[4] = {45.0f, -45.0f, -135.0f, 135.0f}; // BL, TL, TR, BR
    const Vector2 corners[4] = {
        {r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
    centre = corners[fillOrigin_];
    turn = 90.0f;
    // The diagonal points from the corner into the rectangle, and the quarter turn reaches 45
    // degrees to either side of it. From the bottom left, clockwise starts at 90 (straight up) and
    // ends at 0; anticlockwise starts at 0 and ends at 90.
    start = diagonal[fillOrigin_] + 45.0f * cw;
  } else if (fillMethod_ == FillMethod::Radial180) {
    static constexpr float normal[4] = {90.0f, 0.0f, -90.0f, 180.0f}; // bottom, left, top, right
    const Vector2 edges[4] = {{r.x + r.width * 0.5f, r.YMin()},
                              {r.XMin(), r.y + r.height * 0.5f},
                              {r.x + r.width * 0.5f, r.YMax()},
                              {r.XMax(), r.y + r.height * 0.5f}};
    centre = edges[fillOrigin_];
    turn = 180.0f;
    // The same idea from the middle of an edge, with 90 degrees to either side of the inward
    // direction: from the bottom, clockwise runs from 180 down to 0.
    start = normal[fillOrigin_] + 90.0f * cw;
  } else {
    static constexpr float origin[4] = {-90.0f, 0.0f, 90.0f, 180.0f}; // bottom, right, top, left
    centre = r.Center();
    // A full turn has no half to offset by, so both directions start at the same angle.
    start = origin[fillOrigin_];
  }
  const float sweep = turn * fillAmount_;
  // Boundary points: the start, the rectangle's corners inside the sweep, the end.
  struct Point {
    float u;
    Vector2 p;
  };
  // At most six are used: the start, four corners and the end.
  Point points[7];
  int n = 0;
  points[n++] = {0.0f, BoundaryPoint(r, centre, start)};
  const Vector2 corners[4] = {
      {r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
  for (const Vector2& k : corners) {
    const Vector2 d = k - centre;
    // For Radial90 the centre is itself a corner, and a corner lying on the centre has no
    // direction to measure.
    if (std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f) continue;
    const float a = std::atan2(d.y, d.x) * 180.0f / Pi;
    // Progress along the sweep, clockwise = decreasing angle.
    float u = std::fmod((start - a) * cw, 360.0f);
    if (u < 0.0f) u += 360.0f;
    // Corners that coincide with either end are dropped, as they would only add triangles with no
    // area.
    if (u > 1e-3f && u < sweep - 1e-3f) points[n++] = {u, k};
  }
  // In a 100 x 100 rectangle, Radial90 clockwise from the bottom left at 0.75 sweeps 67.5 degrees:
  // the outline goes from (0, 100) over the corner (100, 100) to about (100, 41.4).
  points[n++] = {sweep, BoundaryPoint(r, centre, start - sweep * cw)};
  // Corners were collected in a fixed order, but the fan needs them in order of progress or its
  // triangles would overlap. An insertion sort suits so few points.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && points[j].u < points[j - 1].u; --j) std::swap(points[j], points[j - 1]);
  const int first = vh.CurrentVertCount();
  // The centre is the fan's shared vertex, at index first; outline point i follows at first + 1 +
  // i, so n points give n - 1 triangles.
  vh.AddVert({centre.x, centre.y, 0.0f}, c, uvAt(centre));
  for (int i = 0; i < n; ++i) vh.AddVert({points[i].p.x, points[i].p.y, 0.0f}, c, uvAt(points[i].p));
  for (int i = 1; i < n; ++i) {
    // Clockwise sweeps already run clockwise on screen; the others are turned round.
    if (fillClockwise_)
      vh.AddTriangle(first, first + i, first + i + 1);
    else
      vh.AddTriangle(first, first + i + 1, first + i);
  }
}

// ---------------------------------------------------------------- RawImage

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
  if (texture == texture_) return;
  texture_ = std::move(texture);
  SetVerticesDirty();
}
void RawImage::SetUVRect(Engine::Rect rect) {
  if (rect == uvRect_) return;
  uvRect_ = rect;
  SetVerticesDirty();
}
void RawImage::SetSourceCamera(Ref<Camera> camera) {
  sourceCamera_ = std::move(camera);
  // While inactive only the reference is stored, and OnStart makes the target if a camera is set
  // by then.
  if (IsActiveAndEnabled()) MakeTarget();
}
void RawImage::RemapReferences(const CloneMap& map) { map.Remap(sourceCamera_); }
void RawImage::OnStart() {
  if (sourceCamera_) MakeTarget();
}

void RawImage::MakeTarget() {
  Camera* camera = sourceCamera_.Get();
  // Without a camera the texture shown so far is left in place.
  if (!camera) return;
  const Engine::Rect r = PixelAdjustedRect();
  float scale = 1.0f;
  if (const Canvas* c = GetCanvas()) scale = c->ScaleFactor();
  // The target matches the size on screen: 200 x 100 units at a canvas scale of 1.5 make 300 x 150
  // pixels. The lower bound of 1 covers an empty rectangle, such as that of an object without a
  // RectTransform.
  const int w = Engine::Math::Clamp(int(std::lround(r.width * scale)), 1, 4096);
  const int h = Engine::Math::Clamp(int(std::lround(r.height * scale)), 1, 4096);
  auto target = std::make_shared<RenderTexture>(w, h, 24);
  target->SetName("Preview of " + camera->Name());
  // Camera and image are given the same target, one to draw into and the other to show.
  camera->SetTargetTexture(target);
  SetTexture(target);
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  const Engine::Rect r = PixelAdjustedRect();
  const Color32 c = VertexColor();
  // Passed through unclamped, so a rectangle beyond 0 to 1 leaves the result to the texture's wrap
  // mode, and one narrower than 1 shows a part of the picture.
  const Engine::Rect u = uvRect_;
  const UIVertex quad[4] = {{{r.XMin(), r.YMin(), 0.0f}, c, {u.XMin(), u.YMin()}},
                            {{r.XMin(), r.YMax(), 0.0f}, c, {u.XMin(), u.YMax()}},
                            {{r.XMax(), r.YMax(), 0.0f}, c, {u.XMax(), u.YMax()}},
                            {{r.XMax(), r.YMin(), 0.0f}, c, {u.XMax(), u.YMin()}}};
  vh.AddQuad(quad);
}

// ---------------------------------------------------------------- masks

namespace {
// Masks add nothing to the meshes built here, so the structure is marked and no graphic is queued
// for a rebuild. A world that has no UISystem is simply left alone.
void MasksChanged(const Component& c) {
  if (auto* s = c.GetWorld().FindService<UISystem>()) s->MarkStructureDirty();
}
} // namespace

void RectMask2D::OnEnable() { MasksChanged(*this); }
void RectMask2D::OnDisable() { MasksChanged(*this); }
void Mask::OnEnable() { MasksChanged(*this); }
void Mask::OnDisable() { MasksChanged(*this); }
void Mask::SetShowMaskGraphic(bool on) {
  // The value is not compared with the old one, so every call marks the structure, even one that
  // changes nothing.
  showMaskGraphic_ = on;
  MasksChanged(*this);
}

} // namespace Engine::UI
