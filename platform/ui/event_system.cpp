#include "platform/ui/event_system.h"

#include "platform/input/input.h"
#include "platform/render/sorting_layer.h"
#include "platform/scene/guard.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

#include <algorithm>

namespace Engine::UI {

namespace {

template <class T, class F> void Send(SceneObject* object, F&& call) {
  if (!object || object->IsBeingDestroyed()) return;
  for (int i = 0; i < object->ComponentCount(); ++i) {
    Component* c = object->ComponentAt(i);
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (T* handler = dynamic_cast<T*>(c)) Guard([&] { call(*handler); });
  }
}

struct CanvasCaster {
  Vector2 point;
  const Camera* camera;
  RaycastResult base;
  std::vector<RaycastResult>* out;
  int depth = 0;

  void Walk(const Transform& node, bool inside, bool blocked, bool isRoot) {
    const SceneObject& o = node.GetObject();
    if (!o.ActiveInHierarchy() || o.IsBeingDestroyed()) return;
    if (!isRoot)
      if (const auto* c = o.GetComponent<Canvas>(); c && c->Enabled())
        if (const auto* r = o.GetComponent<GraphicRaycaster>(); r && r->Enabled()) return; // casts itself
    const Graphic* graphic = nullptr;
    bool masks = false;
    for (int i = 0; i < o.ComponentCount(); ++i) {
      const Component* c = o.ComponentAt(i);
      if (!c || !c->Enabled()) continue;
      if (const auto* g = dynamic_cast<const CanvasGroup*>(c))
        blocked = g->IgnoreParentGroups() ? !g->BlocksRaycasts() : blocked || !g->BlocksRaycasts();
      else if (dynamic_cast<const RectMask2D*>(c) || dynamic_cast<const Mask*>(c))
        masks = true;
      else if (!graphic)
        if (const auto* gr = dynamic_cast<const Graphic*>(c); gr && gr->IsActiveAndEnabled()) graphic = gr;
    }
    if (graphic) {
      const int d = depth++;
      if (graphic->RaycastTarget() && !blocked && inside)
        if (const RectTransform* rt = graphic->GetRectTransform();
            rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, point, camera) &&
            graphic->IsRaycastLocationValid(point, camera)) {
          RaycastResult hit = base;
          hit.graphic = const_cast<Graphic*>(graphic);
          hit.object = &const_cast<SceneObject&>(o);
          if (const Canvas* own = graphic->GetCanvas()) {
            hit.sortingLayerValue = SortingLayer::LayerValue(own->EffectiveSortingLayerId());
            hit.sortingOrder = own->EffectiveSortingOrder();
          }
          hit.depth = d;
          out->push_back(hit);
        }
    }
    if (masks)
      if (const auto* rt = o.GetComponent<RectTransform>())
        inside = inside && RectTransformUtility::RectangleContainsScreenPoint(*rt, point, camera);
    for (const Transform* child : node.Children()) Walk(*child, inside, blocked, false);
  }
};

} // namespace

EventSystem::EventSystem(World& world) : world_(&world) {
  stageId_ = world.AddFrameStage(FrameStage::EarlyFrame, [this](World&) {
    if (!InputSystem::Current()) return;
    Process(Input::PointerPosition(), Input::PointerPressed(), Input::PointerHeld(),
            Input::PointerReleased());
  });
}

EventSystem::~EventSystem() { world_->RemoveFrameStage(stageId_); }

EventSystem& EventSystem::Of(World& world) { return world.Service<EventSystem>(); }

EventSystem* EventSystem::Current() {
  World* w = World::Current();
  return w ? w->FindService<EventSystem>() : nullptr;
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) {
  results.clear();
  UISystem& ui = UISystem::Of(*world_);
  ui.UpdateGraphics();
  for (Canvas* canvas : ui.Canvases()) {
    if (!canvas->IsActiveAndEnabled()) continue;
    const auto* caster = canvas->GetObject().GetComponent<GraphicRaycaster>();
    if (!caster || !caster->IsActiveAndEnabled()) continue;
    CanvasCaster c{screenPoint, canvas->EventCamera(), {}, &results};
    c.base.canvas = canvas;
    c.base.screenPosition = screenPoint;
    c.base.overlay = canvas->EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay ? 1 : 0;
    const SceneObject* parent = canvas->GetObject().ParentObject();
    const bool blocked = parent && !CanvasGroup::GroupsBlockRaycasts(*parent);
    c.Walk(canvas->GetTransform(), true, blocked, true);
  }
  std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.overlay != b.overlay) return a.overlay > b.overlay;
    if (a.sortingLayerValue != b.sortingLayerValue) return a.sortingLayerValue > b.sortingLayerValue;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  });
}

bool EventSystem::IsPointOverUI(Vector2 screenPoint) {
  RaycastAll(screenPoint, hits_);
  return !hits_.empty();
}

void EventSystem::SetSelectedObject(SceneObject* object) {
  if (selected_.Get() == object) return;
  SceneObject* old = selected_.Get();
  selected_ = object;
  Send<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  Send<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::HandleEnterExit(SceneObject* newEnter) {
  if (pointer_.pointerEnter.Get() == newEnter && (newEnter || hovered_.empty())) return;
  // The new chain, leaf first.
  std::vector<Ref<SceneObject>> chain;
  for (SceneObject* o = newEnter; o; o = o->ParentObject()) chain.emplace_back(o);
  auto inChain = [](const std::vector<Ref<SceneObject>>& list, SceneObject* o) {
    for (const auto& r : list)
      if (r.Get() == o) return true;
    return false;
  };
  const auto old = hovered_;
  hovered_ = chain;
  pointer_.pointerEnter = newEnter;
  for (const auto& r : old)
    if (SceneObject* o = r.Get(); o && !inChain(chain, o))
      Send<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
  for (const auto& r : chain)
    if (SceneObject* o = r.Get(); o && !inChain(old, o))
      Send<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
}

void EventSystem::Process(Vector2 position, bool pressed, bool held, bool released) {
  RaycastAll(position, hits_);
  overUI_ = !hits_.empty();
  pointer_.delta = hasLast_ ? position - last_ : Vector2::Zero();
  last_ = position;
  hasLast_ = true;
  pointer_.position = position;
  pointer_.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
  SceneObject* current = hits_.empty() ? nullptr : hits_.front().object;
  if (!sendEvents) return;

  if (pressed) {
    pointer_.eligibleForClick = true;
    pointer_.delta = Vector2::Zero();
    pointer_.dragging = false;
    pointer_.pressPosition = position;
    pointer_.rawPointerPress = current;
    pointer_.pressEventCamera =
        hits_.empty() || !hits_.front().canvas ? nullptr : hits_.front().canvas->EventCamera();
    HandleEnterExit(current);
    SceneObject* target = FindEventHandler<IPointerDownHandler>(current);
    if (!target) target = FindEventHandler<IPointerClickHandler>(current);
    pointer_.pointerPress = target;
    pointer_.pointerDrag = FindEventHandler<IDragHandler>(current);
    SetSelectedObject(FindEventHandler<ISelectHandler>(current));
    Send<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
  }

  if (held && !pressed && !released) {
    SceneObject* drag = pointer_.pointerDrag.Get();
    if (drag && !pointer_.dragging) {
      const Vector2 moved = position - pointer_.pressPosition;
      if (Vector2::Dot(moved, moved) >= float(dragThreshold * dragThreshold)) {
        pointer_.dragging = true;
        pointer_.eligibleForClick = false;
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
        // A drag taken by another object ends the press on the pressed one.
        if (SceneObject* press = pointer_.pointerPress.Get(); press && press != drag) {
          Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
          pointer_.pointerPress = nullptr;
        }
      }
    }
    if (pointer_.dragging && !(pointer_.delta == Vector2::Zero()))
      if (SceneObject* d = pointer_.pointerDrag.Get())
        Send<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(pointer_); });
  }

  if (released) {
    SceneObject* press = pointer_.pointerPress.Get();
    Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    SceneObject* clickHandler = FindEventHandler<IPointerClickHandler>(current);
    if (press && press == clickHandler && pointer_.eligibleForClick) {
      ++pointer_.clickCount;
      Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    }
    if (pointer_.dragging)
      if (SceneObject* d = pointer_.pointerDrag.Get())
        Send<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    pointer_.pointerPress = nullptr;
    pointer_.pointerDrag = nullptr;
    pointer_.rawPointerPress = nullptr;
    pointer_.dragging = false;
    pointer_.eligibleForClick = false;
  }
  HandleEnterExit(current);
}

} // namespace Engine::UI
