#pragma once
// Rect transforms: the placement of a UI element as a rectangle inside its parent's rectangle.
//
// A RectTransform sits next to the object's Transform and drives its local x and y: the element's
// pivot lies at the anchor reference point of the parent rectangle plus the anchored position.
// With parent rectangle P (min corner Pmin, size Ps):
//   rect size      = Ps * (anchorMax - anchorMin) + sizeDelta
//   reference      = Pmin + Ps * lerp(anchorMin, anchorMax, pivot)
//   local position = reference + anchoredPosition       (z and rotation and scale stay the object's)
//   offsetMin      = anchoredPosition - sizeDelta * pivot           (lower-left corner from anchorMin)
//   offsetMax      = anchoredPosition + sizeDelta * (1 - pivot)     (upper-right corner from anchorMax)
// A rect transform whose parent is a plain transform (or none) has an empty parent rectangle at the
// parent's origin, so rect transforms and plain transforms mix in one hierarchy.
//
// Moving the Transform directly (a tween of the local position) moves the anchored position with
// it. When the parent rectangle changes, the element keeps its anchored position. Layout is worked
// out lazily: reading GetRect() or a corner after a change of these values brings every rect
// transform of the World up to date first; a reparented element or a new screen size is taken in
// by the next UI update (UISystem::UpdateLayout, run every frame and by every hit test).
// Units are the canvas's (pixels of the reference resolution for a scaled canvas). Main thread only.

#include "platform/core/math.h"
#include "platform/core/signal.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"

#include <array>
#include <memory>

namespace Engine {
class Camera;
}

namespace Engine::UI {

class UISystem;

class RectTransform : public Component {
public:
  RectTransform() = default;
  ~RectTransform() override;

  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  // 0..1 within the rectangle; (0.5, 0.5) is the centre.
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  Vector2 OffsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 OffsetMax() const;
  void SetOffsetMax(Vector2 v);
  // Sets the size along one axis (0 = horizontal) keeping the anchors: sizeDelta follows.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in the element's own space: (x, y) is the lower-left corner relative to the
  // pivot, so x = -pivot.x * width.
  Engine::Rect GetRect() const;
  // Corners lower-left, upper-left, upper-right, lower-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // Raised after the layout changed the rectangle's size or pivot (not for moves).
  Signal<>& DimensionsChanged() { return dimensionsChanged_; }

  // Whether a local point (element space) lies inside the rectangle.
  bool ContainsLocal(Vector2 local) const { return GetRect().Contains(local); }
  // The rectangle as of the last layout, without bringing the layout up to date.
  const Engine::Rect& LastRect() const { return rect_; }

  std::unique_ptr<Component> Clone() const override;
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(RectTransform, (Engine::Component), (), (), ())

protected:
  RectTransform(const RectTransform& other);

private:
  friend class UISystem;
  friend class Canvas;
  friend struct LayoutAccess;
  void MarkLayoutDirty();
  // Lays this element out inside the parent rectangle (min corner, size) and then its rect
  // transform children.
  void Layout(Vector2 parentMin, Vector2 parentSize, bool parentHasRect);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  // Anchored position until the first layout; afterwards derived from the local position.
  Vector2 pendingAnchored_{0.0f, 0.0f};
  bool placed_ = false;           // the local position holds reference + anchored position
  Vector2 reference_{0.0f, 0.0f}; // anchor reference point of the last layout
  Engine::Rect rect_{-50.0f, -50.0f, 100.0f, 100.0f};
  const void* parent_ = nullptr; // parent transform at the last layout: a move re-lays out
  UISystem* system_ = nullptr;
  Signal<> dimensionsChanged_;
};

PARKLINE_REFLECT_DECLARE(RectTransform);

// Screen point conversions for rectangles (pixels, origin bottom-left). camera is the canvas's
// event camera: null for screen-space overlay canvases, whose world space is screen pixels.
namespace RectTransformUtility {
// The point where the ray through the screen point meets the rectangle's plane, in the element's
// space; false when the ray runs parallel to the plane.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                        const Engine::Camera* camera, Vector2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                  const Engine::Camera* camera);
Vector2 WorldToScreenPoint(const Engine::Camera* camera, Vector3 world);
} // namespace RectTransformUtility

} // namespace Engine::UI
