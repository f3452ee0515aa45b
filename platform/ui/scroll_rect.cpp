/*
 * Moves a content rectangle within a view rectangle by drag, inertia, elastic return and
 * scrollbars. Drag handlers and position setters move the content at once, while Step, run in the
 * late frame, applies velocity and edge correction, then updates the scrollbars and raises the
 * value-changed event if something moved. The work rests on viewBounds_ and contentBounds_, both
 * in the view's space: UpdateBounds must run after a move and before CalculateOffset or the
 * normalized position is worked out. The prev fields hold what Step last reported.
 */
#include "platform/ui/scroll_rect.h"

#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {

float& AxisRef(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// How far the content goes when pulled overStretching past an edge of a view viewSize long.
float RubberDelta(float overStretching, float viewSize) {
  // A view without length would divide by zero below.
  if (viewSize <= 0.0f) return 0.0f;
  const float a = std::fabs(overStretching);
  // The result grows ever more slowly and stays under viewSize: in a view of 200, a pull of 100
  // gives (1 - 1 / 1.275) * 200, about 43.
  return (1.0f - 1.0f / (a * 0.55f / viewSize + 1.0f)) * viewSize * (overStretching < 0.0f ? -1.0f : 1.0f);
}

} // namespace

// Velocity, drag state, scrollbar connections and listeners are not copied. The copied references
// still name the source's objects until RemapReferences runs.
ScrollRect::ScrollRect(const ScrollRect& other)
    : Component(other), content_(other.content_), viewport_(other.viewport_),
      horizontalScrollbar_(other.horizontalScrollbar_), verticalScrollbar_(other.verticalScrollbar_),
      horizontal_(other.horizontal_), vertical_(other.vertical_), movementType_(other.movementType_),
      elasticity_(other.elasticity_), inertia_(other.inertia_), decelerationRate_(other.decelerationRate_) {}

void ScrollRect::RemapReferences(const CloneMap& map) {
  map.Remap(content_);
  map.Remap(viewport_);
  map.Remap(horizontalScrollbar_);
  map.Remap(verticalScrollbar_);
}

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return GetObject().GetComponent<RectTransform>();
}

void ScrollRect::SetContent(Ref<RectTransform> content) {
  content_ = std::move(content);
  // Forgetting the previous state makes the next Step refresh the scrollbars without raising the
  // event for the swap.
  hasPrev_ = false;
}

void ScrollRect::SetViewport(Ref<RectTransform> viewport) {
  viewport_ = std::move(viewport);
  hasPrev_ = false;
}

void ScrollRect::SetHorizontalScrollbar(Ref<Scrollbar> bar) {
  horizontalScrollbar_ = std::move(bar);
  ConnectScrollbars();
}
void ScrollRect::SetVerticalScrollbar(Ref<Scrollbar> bar) {
  verticalScrollbar_ = std::move(bar);
  ConnectScrollbars();
}

void ScrollRect::ConnectScrollbars() {
  // The old connections go first, so a replaced bar stops driving the content. While the component
  // is inactive nothing is connected; OnEnable calls this again.
  hBar_.Disconnect();
  vBar_.Disconnect();
  if (!IsActiveAndEnabled()) return;
  if (Scrollbar* h = horizontalScrollbar_.Get())
    hBar_ = h->OnValueChanged().Connect([this](float v) { SetNormalizedPosition(v, 0); });
  if (Scrollbar* v = verticalScrollbar_.Get())
    vBar_ = v->OnValueChanged().Connect([this](float value) { SetNormalizedPosition(value, 1); });
}

void ScrollRect::OnWake() {
  EventSystem::Of(GetWorld());
  // The viewport clips what scrolls out of it.
  if (RectTransform* view = ViewRect()) {
    SceneObject& o = view->GetObject();
    if (!o.GetComponent<RectMask2D>() && !o.GetComponent<Mask>()) o.AddComponent<RectMask2D>();
  }
}

void ScrollRect::OnEnable() {
  ConnectScrollbars();
  hasPrev_ = false;
}

void ScrollRect::OnDisable() {
  hBar_.Disconnect();
  vBar_.Disconnect();
  // A drag cut off here does not resume on enabling: OnDrag ignores moves until a new OnBeginDrag.
  dragging_ = false;
  velocity_ = Vector2::Zero();
}

Engine::Rect ScrollRect::ContentBoundsInView() const {
  const RectTransform* view = ViewRect();
  const RectTransform* content = content_.Get();
  if (!view || !content) return {};
  const auto corners = content->GetWorldCorners();
  const Transform& vt = view->GetTransform();
  Vector2 lo{Math::Infinity, Math::Infinity}, hi{-Math::Infinity, -Math::Infinity};
  // Taking the extremes of all four corners gives an upright box in view space even when the
  // content is rotated or scaled against the view.
  for (const Vector3& c : corners) {
    const Vector3 p = vt.InverseTransformPoint(c);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

void ScrollRect::UpdateBounds() {
  const RectTransform* view = ViewRect();
  viewBounds_ = view ? view->GetRect() : Engine::Rect{};
  contentBounds_ = ContentBoundsInView();
  const RectTransform* content = content_.Get();
  if (!content) return;
  // Content smaller than the view counts as view-sized, around where its pivot holds it.
  const Vector2 pivot = content->Pivot();
  Vector2 size = contentBounds_.Size(), centre = contentBounds_.Center();
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = At(viewBounds_.Size(), axis) - At(size, axis);
    if (excess > 0.0f) {
      // In a view from -100 to 100, content from 0 to 100 with pivot y 1 has excess 100, so its
      // centre moves from 50 to 0 and the box matches the view: short content pinned to the top
      // counts as in place.
      AxisRef(centre, axis) -= excess * (At(pivot, axis) - 0.5f);
      AxisRef(size, axis) = At(viewBounds_.Size(), axis);
    }
  }
  contentBounds_ = Engine::Rect(centre - size * 0.5f, size);
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType_ == MovementType::Unrestricted) return offset;
  // delta tries out a move that has not been made yet. The result is the further shift that closes
  // the gap at an edge, or zero.
  const Vector2 min = contentBounds_.Min() + delta, max = contentBounds_.Max() + delta;
  if (horizontal_) {
    // With a view from -100 to 100 and content from -80 to 220, minOffset is -20, which takes the
    // left edge back to -100. UpdateBounds made the content at least as long as the view, so a gap
    // opens at one end at most.
    const float minOffset = viewBounds_.XMin() - min.x, maxOffset = viewBounds_.XMax() - max.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical_) {
    const float minOffset = viewBounds_.YMin() - min.y, maxOffset = viewBounds_.YMax() - max.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* content = content_.Get();
  if (!content) return;
  const Vector2 now = content->AnchoredPosition();
  // A disabled axis keeps its current value, whatever the caller worked out for it.
  if (!horizontal_) position.x = now.x;
  if (!vertical_) position.y = now.y;
  if (position == now) return;
  content->SetAnchoredPosition(position);
  UpdateBounds();
}

Vector2 ScrollRect::NormalizedPosition() const {
  // Refreshes the cached bounds, so a const read still writes members and may run the layout.
  const_cast<ScrollRect*>(this)->UpdateBounds();
  Vector2 n;
  for (int axis = 0; axis < 2; ++axis) {
    // With a view of 200 and content of 500, 300 is hidden; content starting 90 below the view's
    // lower edge gives 90 / 300 = 0.3.
    const float hidden = At(contentBounds_.Size(), axis) - At(viewBounds_.Size(), axis);
    if (hidden <= 0.0f)
      AxisRef(n, axis) = At(viewBounds_.Min(), axis) > At(contentBounds_.Min(), axis) ? 1.0f : 0.0f;
    else
      AxisRef(n, axis) = (At(viewBounds_.Min(), axis) - At(contentBounds_.Min(), axis)) / hidden;
  }
  return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* content = content_.Get();
  // A NaN or infinite value would otherwise end up in the content's position and stay there.
  if (!content || !std::isfinite(value)) return;
  UpdateBounds();
  const float hidden = At(contentBounds_.Size(), axis) - At(viewBounds_.Size(), axis);
  // The inverse of NormalizedPosition: value 0.3 with 300 hidden puts the content's lower edge 90
  // below the view's. The value is not clamped, so one outside 0..1 moves the content past an
  // edge.
  const float wantedMin = At(viewBounds_.Min(), axis) - value * hidden;
  Vector2 p = content->AnchoredPosition();
  const float move = wantedMin - At(contentBounds_.Min(), axis);
  if (std::fabs(move) > 0.01f) {
    AxisRef(p, axis) += move;
    content->SetAnchoredPosition(p);
    // Otherwise inertia would carry the content on from the position just set.
    AxisRef(velocity_, axis) = 0.0f;
    UpdateBounds();
  }
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
  const Vector2 n = NormalizedPosition();
  if (Scrollbar* h = horizontalScrollbar_.Get()) {
    // The handle shows the visible share and shrinks while the content is past an edge: 200 of 500
    // gives 0.4, and with an offset of 50 it is 150 / 500 = 0.3.
    h->SetSize(contentBounds_.width > 0.0f
                   ? Math::Clamp01((viewBounds_.width - std::fabs(offset.x)) / contentBounds_.width)
                   : 1.0f);
    // Set without notifying, since the bar's signal leads back to SetNormalizedPosition, which
    // would stop the motion.
    h->SetValueWithoutNotify(n.x);
  }
  if (Scrollbar* v = verticalScrollbar_.Get()) {
    v->SetSize(contentBounds_.height > 0.0f
                   ? Math::Clamp01((viewBounds_.height - std::fabs(offset.y)) / contentBounds_.height)
                   : 1.0f);
    v->SetValueWithoutNotify(n.y);
  }
}

void ScrollRect::OnLateFrame() { Step(GetWorld().GetClock().UnscaledDeltaTime()); }

void ScrollRect::Step(float dt) {
  RectTransform* content = content_.Get();
  if (!content) return;
  UISystem::Of(GetWorld()).EnsureLayout();
  UpdateBounds();
  Vector2 offset = CalculateOffset(Vector2::Zero());
  if (dt > 0.0f && !dragging_ && (!(offset == Vector2::Zero()) || !(velocity_ == Vector2::Zero()))) {
    Vector2 position = content->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& speed = AxisRef(velocity_, axis);
      if (movementType_ == MovementType::Elastic && At(offset, axis) != 0.0f) {
        const float from = At(position, axis);
        // SmoothDamp updates speed in place, so the spring picks up the release velocity and
        // carries its own over to the next Step.
        AxisRef(position, axis) = Math::SmoothDamp(from, from + At(offset, axis), speed, elasticity_, dt);
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
      } else if (inertia_) {
        // The power of dt makes the slowing independent of the frame rate: at rate 0.135 and 1/60
        // s the factor is about 0.967, and sixty such steps multiply to 0.135.
        speed *= std::pow(decelerationRate_, dt);
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
        AxisRef(position, axis) += speed * dt;
      } else {
        speed = 0.0f;
      }
    }
    if (movementType_ == MovementType::Clamped) {
      // Checked again for the proposed position, so the content is never drawn past the edge and
      // then pulled back.
      offset = CalculateOffset(position - content->AnchoredPosition());
      position = position + offset;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia_ && dt > 0.0f) {
    // Must run before prevPosition_ is overwritten below. Blending in a share of dt * 10, about a
    // sixth at 60 frames per second, evens out jerky pointer moves, and the result is the velocity
    // the content has on release.
    const Vector2 now = (content->AnchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, now, dt * 10.0f);
  }
  const Vector2 position = content->AnchoredPosition();
  if (!hasPrev_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
      !(position == prevPosition_)) {
    UpdateScrollbars(offset);
    const Vector2 n = NormalizedPosition();
    if (hasPrev_)
      onValueChanged_.EmitThrough(
          [](const auto& call) {
            Guard(call);
            return true;
          },
          n);
    // position was read before the listeners ran, so a scroll made by one of them counts as a
    // change in the next Step.
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    prevPosition_ = position;
    hasPrev_ = true;
  }
}

bool ScrollRect::LocalCursor(const PointerEventData& data, Vector2& out) const {
  const RectTransform* view = ViewRect();
  return view && RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, data.position,
                                                                          data.pressEventCamera, out);
}

// Stops a glide before it is known whether the press becomes a drag.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vector2::Zero(); }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!IsActiveAndEnabled() || !content_) return;
  UpdateBounds();
  if (!LocalCursor(data, pointerStart_)) return;
  contentStart_ = content_->AnchoredPosition();
  // Set last: if the cursor could not be converted, OnDrag ignores the whole gesture.
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || !IsActiveAndEnabled() || !content_) return;
  Vector2 cursor;
  if (!LocalCursor(data, cursor)) return;
  UpdateBounds();
  // Worked out from the start of the drag rather than step by step, so the resistance below does
  // not build up and moving the pointer back brings the content back.
  Vector2 position = contentStart_ + (cursor - pointerStart_);
  const Vector2 offset = CalculateOffset(position - content_->AnchoredPosition());
  position = position + offset;
  if (movementType_ == MovementType::Elastic) {
    // position is at the edge by now and offset points inward, so subtracting moves it outward
    // again: an offset of -100 in a view of 200 leaves it about 43 past the edge.
    if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds_.width);
    if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds_.height);
  }
  SetContentAnchoredPosition(position);
}

// velocity_ is kept, and the next Step goes on from it.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

} // namespace Engine::UI
