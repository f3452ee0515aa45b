/*
 * Places UI rectangles inside their parents' rectangles and maps screen points onto them. Most
 * setters only store a value and mark the UISystem's layout dirty; Layout later turns the values
 * into rect_, reference_ and the Transform's local x and y, going from parent to child. GetRect
 * and the corner readers ask the system to finish pending layout first. Once an element is placed,
 * its anchored position has no field of its own: it is the local position minus reference_, so
 * those two have to change together.
 */
#include "platform/ui/rect_transform.h"

#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_system.h"

#include <cmath>

namespace Engine::UI {

// The copy starts unplaced and without a system. It takes the source's current anchored position
// as pending, so its first Layout puts it at the same offset from the reference point it then
// gets. Listeners of dimensionsChanged_ stay with the source.
RectTransform::RectTransform(const RectTransform& other)
    : Component(other), anchorMin_(other.anchorMin_), anchorMax_(other.anchorMax_), pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_), pendingAnchored_(other.AnchoredPosition()), rect_(other.rect_) {}

RectTransform::~RectTransform() {
  if (system_) system_->RemoveRect(this);
}

std::unique_ptr<Component> RectTransform::Clone() const {
  return std::unique_ptr<Component>(new RectTransform(*this));
}

void RectTransform::OnWake() {
  system_ = &UISystem::Of(GetWorld());
  system_->AddRect(this);
  MarkLayoutDirty();
}

// A layout group above places its children anew when one comes or goes.
void RectTransform::OnEnable() {
  if (const Transform* p = GetTransform().Parent())
    if (auto* pr = p->GetObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*pr);
}
void RectTransform::OnDisable() { OnEnable(); }

void RectTransform::OnDestroy() {
  if (system_) system_->RemoveRect(this);
  // With the pointer cleared, the destructor does not remove the rectangle a second time.
  system_ = nullptr;
}

void RectTransform::MarkLayoutDirty() {
  if (system_) system_->MarkLayoutDirty();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  if (v == anchorMin_) return;
  anchorMin_ = v;
  MarkLayoutDirty();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  if (v == anchorMax_) return;
  anchorMax_ = v;
  MarkLayoutDirty();
}
void RectTransform::SetPivot(Vector2 v) {
  if (v == pivot_) return;
  // The rectangle stays where it is only if the anchored position is re-derived; as in every
  // toolkit of this kind, the pivot moves and the rectangle moves around it.
  pivot_ = v;
  MarkLayoutDirty();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  MarkLayoutDirty();
}

Vector2 RectTransform::AnchoredPosition() const {
  if (!placed_) return pendingAnchored_;
  // Read back from the Transform, so a direct move of the local position shows up here. reference_
  // is that of the last layout; this call does not bring the layout up to date.
  const Vector3 p = GetTransform().LocalPosition();
  return {p.x - reference_.x, p.y - reference_.y};
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  if (!placed_ || !system_) {
    pendingAnchored_ = v;
    MarkLayoutDirty();
    return;
  }
  // Neither this rectangle's size nor its children's placement within it depends on the position,
  // so writing the Transform is enough and the layout stays valid.
  Transform& t = GetTransform();
  const Vector3 p = t.LocalPosition();
  const Vector3 next{reference_.x + v.x, reference_.y + v.y, p.z};
  if (!(next == p)) t.SetLocalPosition(next);
}

Vector2 RectTransform::OffsetMin() const {
  const Vector2 a = AnchoredPosition();
  return {a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y};
}
Vector2 RectTransform::OffsetMax() const {
  const Vector2 a = AnchoredPosition();
  return {a.x + sizeDelta_.x * (1.0f - pivot_.x), a.y + sizeDelta_.y * (1.0f - pivot_.y)};
}
void RectTransform::SetOffsetMin(Vector2 v) {
  // Moves the lower-left corner and keeps the upper-right one. With size 100, pivot 0.5 and
  // anchored position 0, the offsets are -50 and 50; setting the minimum to -30 gives offset 20,
  // size 80 and anchored position 10, so the maximum is still 10 + 40 = 50.
  const Vector2 offset = v - OffsetMin();
  SetSizeDelta(sizeDelta_ - offset);
  const Vector2 a = AnchoredPosition();
  SetAnchoredPosition({a.x + offset.x * (1.0f - pivot_.x), a.y + offset.y * (1.0f - pivot_.y)});
}
void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 offset = v - OffsetMax();
  SetSizeDelta(sizeDelta_ + offset);
  // The position moves by the pivot's share of the growth, which leaves the lower-left corner
  // where it was.
  const Vector2 a = AnchoredPosition();
  SetAnchoredPosition({a.x + offset.x * pivot_.x, a.y + offset.y * pivot_.y});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  // The parent's size along the axis decides how much the anchors already span.
  float parentSize = 0.0f;
  if (const Transform* p = GetTransform().Parent())
    if (const auto* pr = p->GetObject().GetComponent<RectTransform>()) {
      const Engine::Rect r = pr->GetRect();
      parentSize = axis == 0 ? r.width : r.height;
    }
  // In a parent 400 wide with anchors 0 and 1, a size of 300 gives a sizeDelta of 300 - 400 =
  // -100. Without a parent rectangle parentSize is 0 and sizeDelta becomes the size itself.
  Vector2 d = sizeDelta_;
  if (axis == 0)
    d.x = size - parentSize * (anchorMax_.x - anchorMin_.x);
  else
    d.y = size - parentSize * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(d);
}

Engine::Rect RectTransform::GetRect() const {
  if (system_) system_->EnsureLayout();
  return rect_;
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Engine::Rect r = GetRect();
  return {Vector3{r.XMin(), r.YMin(), 0.0f}, Vector3{r.XMin(), r.YMax(), 0.0f},
          Vector3{r.XMax(), r.YMax(), 0.0f}, Vector3{r.XMax(), r.YMin(), 0.0f}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  // Has to come before the matrix is read: it may run the layout, which can move this element or
  // its ancestors.
  auto c = GetLocalCorners();
  const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
  for (Vector3& v : c) v = m.MultiplyPoint3x4(v);
  return c;
}

void RectTransform::Layout(Vector2 parentMin, Vector2 parentSize, bool /*parentHasRect*/) {
  Transform& t = GetTransform();
  parent_ = t.Parent();
  const Vector2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                     parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  // With a parent from -200, 400 wide, anchors 0.25 and 0.75 and pivot 0.5, the reference is -200
  // + 400 * (0.25 + 0.5 * 0.5) = 0.
  const Vector2 ref{parentMin.x + parentSize.x * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
                    parentMin.y + parentSize.y * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
  if (!placed_) {
    const Vector3 p = t.LocalPosition();
    t.SetLocalPosition({ref.x + pendingAnchored_.x, ref.y + pendingAnchored_.y, p.z});
    placed_ = true;
  } else if (!(ref == reference_)) {
    // Shifting by the change of the reference, rather than setting the position anew, keeps the
    // anchored position, including what a direct move of the Transform added to it.
    const Vector3 p = t.LocalPosition();
    t.SetLocalPosition({p.x + ref.x - reference_.x, p.y + ref.y - reference_.y, p.z});
  }
  reference_ = ref;
  const Engine::Rect next{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  const bool changed = !(next == rect_);
  rect_ = next;
  // Children are visited even when this rectangle is unchanged, since their own values may have
  // changed. rect_ must already be the new one, as it is their parent rectangle.
  for (Transform* child : t.Children())
    if (auto* rt = child->GetObject().GetComponent<RectTransform>())
      rt->Layout(rect_.Min(), rect_.Size(), true);
  // Raised last, so listeners find the rect transform children already laid out.
  if (changed) dimensionsChanged_.Emit();
}

namespace RectTransformUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint) {
  Vector3 origin, direction;
  if (camera) {
    const Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    origin = ray.origin;
    direction = ray.direction;
  } else {
    // Overlay space: screen pixels, looked at along +z.
    origin = {screenPoint.x, screenPoint.y, -10000.0f};
    direction = {0.0f, 0.0f, 1.0f};
  }
  const Matrix4x4& m = rect.GetTransform().LocalToWorldMatrix();
  const Vector3 planePoint = m.MultiplyPoint3x4(Vector3::Zero());
  // The cross product is left unnormalized: its length cancels out in t. An element scaled to zero
  // along x or y has a zero normal and ends in the false return below.
  const Vector3 normal = Vector3::Cross(m.MultiplyVector(Vector3::Right()), m.MultiplyVector(Vector3::Up()));
  const float denom = Vector3::Dot(normal, direction);
  if (std::fabs(denom) < 1e-12f) return false;
  const float t = Vector3::Dot(planePoint - origin, normal) / denom;
  const Vector3 hit = origin + direction * t;
  const Vector3 local = rect.GetTransform().InverseTransformPoint(hit);
  localPoint = {local.x, local.y};
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  const Engine::Rect r = rect.GetRect();
  // Closed on every edge: a pointer exactly on the right or top edge still hits.
  return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world) {
  if (!camera) return {world.x, world.y};
  const Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

} // namespace RectTransformUtility

} // namespace Engine::UI
