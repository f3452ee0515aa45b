#pragma once
// A scroll view: content moved inside a viewport by dragging, with inertia and elastic edges.
//
// The content is a rect transform under the viewport (the scroll view's own rectangle when no
// viewport is set); the viewport clips it: it gets a RectMask2D when it has no mask. Dragging
// moves the content with the pointer along the enabled axes (the drag threshold applies, so taps
// still reach buttons in the content; a drag cancels their click). After release the content
// keeps its velocity, slowed by decelerationRate per second, and an edge pulled past the viewport
// springs back over about elasticity seconds (Elastic), stops at once (Clamped) or stays
// (Unrestricted). While dragging past an edge under Elastic, the content follows the pointer with
// a rubber-band resistance. Motion runs in the late step on unscaled time.
//
// normalizedPosition is (0, 0) with the content's lower-left corner at the viewport's lower-left,
// (1, 1) at the upper-right (x 0 = left end shown, y 1 = top end shown). The value-changed event
// carries it whenever the content or either rectangle moved during the frame; scrollbars follow
// it and drive it back. Main thread only.

#include "platform/core/math.h"
#include "platform/core/signal.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/event_system.h"

#include <cstdint>
#include <memory>

namespace Engine::UI {

class RectTransform;
class Scrollbar;

enum class MovementType : std::uint8_t { Unrestricted, Elastic, Clamped };
BOOST_DESCRIBE_ENUM(MovementType, Unrestricted, Elastic, Clamped)

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
  ScrollRect() = default;

  const Ref<RectTransform>& Content() const { return content_; }
  void SetContent(Ref<RectTransform> content);
  const Ref<RectTransform>& Viewport() const { return viewport_; }
  void SetViewport(Ref<RectTransform> viewport);
  // The viewport, or the scroll view's own rectangle.
  RectTransform* ViewRect() const;

  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  MovementType GetMovementType() const { return movementType_; }
  void SetMovementType(MovementType type) { movementType_ = type; }
  // Seconds the spring back takes, roughly; 0.1 by default.
  float Elasticity() const { return elasticity_; }
  void SetElasticity(float seconds) { elasticity_ = seconds > 0.0f ? seconds : elasticity_; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // Share of the velocity kept after one second, 0..1; 0.135 by default.
  float DecelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float rate) { decelerationRate_ = Math::Clamp01(rate); }

  const Ref<Scrollbar>& HorizontalScrollbar() const { return horizontalScrollbar_; }
  void SetHorizontalScrollbar(Ref<Scrollbar> bar);
  const Ref<Scrollbar>& VerticalScrollbar() const { return verticalScrollbar_; }
  void SetVerticalScrollbar(Ref<Scrollbar> bar);

  // Content units per second.
  Vector2 Velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2::Zero(); }
  bool IsDragging() const { return dragging_; }

  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(Vector2 value);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  Signal<Vector2>& OnValueChanged() { return onValueChanged_; }

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;
  void RemapReferences(const CloneMap& map) override;

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

  // One late step of dt seconds (what the frame runs; tests may call it).
  void Step(float dt);

  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new ScrollRect(*this));
  }
  BOOST_DESCRIBE_CLASS(ScrollRect, (Engine::Component), (), (), ())

protected:
  ScrollRect(const ScrollRect& other);

private:
  void SetNormalizedPosition(float value, int axis);
  void UpdateBounds();
  Engine::Rect ContentBoundsInView() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void UpdateScrollbars(Vector2 offset);
  void ConnectScrollbars();
  bool LocalCursor(const PointerEventData& data, Vector2& out) const;

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  Ref<Scrollbar> horizontalScrollbar_;
  Ref<Scrollbar> verticalScrollbar_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Engine::Rect viewBounds_, contentBounds_;
  Engine::Rect prevViewBounds_, prevContentBounds_;
  Vector2 prevPosition_;
  bool hasPrev_ = false;
  Connection hBar_, vBar_;
  Signal<Vector2> onValueChanged_;
};

PARKLINE_REFLECT_DECLARE(ScrollRect);

} // namespace Engine::UI
