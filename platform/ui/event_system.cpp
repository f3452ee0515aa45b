/*
 * Turns the pointer state of a frame into calls on handler components. Process casts the point
 * through RaycastAll, takes the top hit as the current object, and drives the press, drag and
 * release state held in pointer_; HandleEnterExit compares the hovered chain with the one before.
 * Casting works on flat lists that BuildCastCache gathers from the canvases, and rebuilds them
 * when the UI structure generation differs from the recorded one. Handlers are reached through
 * Send, and their objects are mostly found by walking up from the hit with FindEventHandler.
 */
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

// Calls each active component of the object that implements T, in component order. The count is
// read again on each turn because a handler may add or remove components. A null object is
// accepted, so callers can pass a failed lookup straight in.
template <class T, class F> void Send(SceneObject* object, F&& call) {
  if (!object || object->IsBeingDestroyed()) return;
  for (int i = 0; i < object->ComponentCount(); ++i) {
    Component* c = object->ComponentAt(i);
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (T* handler = dynamic_cast<T*>(c)) Guard([&] { call(*handler); });
  }
}

// Whether a screen point lies in a rectangle (edges included). Overlay rectangles that are not
// rotated are tested in screen space directly; the others through the ray into their plane.
bool Contains(const Transform& t, const RectTransform& rt, Vector2 p, const Camera* camera) {
  if (!camera) {
    const Matrix4x4& m = t.LocalToWorldMatrix();
    // Zeros here mean that x and y do not mix and that the rectangle is not tilted out of its
    // plane, so scale and translation alone place it. With x scale 2 and translation 100, local
    // -10 to 40 becomes 80 to 180.
    if (m.m[0][1] == 0.0f && m.m[1][0] == 0.0f && m.m[0][2] == 0.0f && m.m[1][2] == 0.0f) {
      const Engine::Rect& r = rt.LastRect();
      float x0 = m.m[0][0] * r.XMin() + m.m[3][0], x1 = m.m[0][0] * r.XMax() + m.m[3][0];
      float y0 = m.m[1][1] * r.YMin() + m.m[3][1], y1 = m.m[1][1] * r.YMax() + m.m[3][1];
      // A negative scale mirrors the rectangle and turns its bounds round; without the swap no
      // point would pass.
      if (x0 > x1) std::swap(x0, x1);
      if (y0 > y1) std::swap(y0, y1);
      return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
    }
  }
  return RectTransformUtility::RectangleContainsScreenPoint(rt, p, camera);
}

// Walks a canvas subtree parent first, children in order, so depth grows in drawing order. The
// chain acts as a stack of the masks above the node being visited.
struct CacheBuilder {
  std::vector<const RectTransform*>& masks;
  std::vector<int> chain; // mask indices above the current node
  std::vector<int>& flatChains;
  int depth = 0;

  template <class Emit> void Walk(const Transform& node, bool blocked, bool isRoot, Emit&& emit) {
    const SceneObject& o = node.GetObject();
    if (!o.ActiveInHierarchy() || o.IsBeingDestroyed()) return;
    // The root is exempt because it has a raycaster itself and would otherwise end its own walk.
    // Nested canvases with one are left out here so that their graphics are not listed twice.
    if (!isRoot)
      if (const auto* c = o.GetComponent<Canvas>(); c && c->Enabled())
        if (const auto* r = o.GetComponent<GraphicRaycaster>(); r && r->Enabled()) return; // casts itself
    const Graphic* graphic = nullptr;
    bool masked = false;
    for (int i = 0; i < o.ComponentCount(); ++i) {
      const Component* c = o.ComponentAt(i);
      if (!c || !c->Enabled()) continue;
      // The flag is passed by value, so a group affects its own object and subtree but not its
      // siblings. A group that ignores its parents starts afresh: under a blocked parent, one that
      // blocks raycasts makes its subtree hittable again.
      if (const auto* g = dynamic_cast<const CanvasGroup*>(c))
        blocked = g->IgnoreParentGroups() ? !g->BlocksRaycasts() : blocked || !g->BlocksRaycasts();
      else if (dynamic_cast<const RectMask2D*>(c) || dynamic_cast<const Mask*>(c))
        masked = true;
      else if (!graphic)
        if (const auto* gr = dynamic_cast<const Graphic*>(c); gr && gr->IsActiveAndEnabled()) graphic = gr;
    }
    // Emitted after the component loop, so a group counts wherever it sits among the components,
    // and before the object's own mask is pushed, so that mask limits only the descendants. Depth
    // advances even for graphics the callback drops; gaps do not disturb the order.
    if (graphic) emit(*graphic, const_cast<SceneObject&>(o), blocked, depth++);
    const std::size_t saved = chain.size();
    if (masked)
      if (const auto* rt = o.GetComponent<RectTransform>()) {
        chain.push_back(int(masks.size()));
        masks.push_back(rt);
      }
    for (const Transform* child : node.Children()) Walk(*child, blocked, false, emit);
    // Drops this object's mask again, so the siblings visited next are not clipped by it.
    chain.resize(saved);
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

// Flattens the canvases into entries, masks and chains. The entries hold raw pointers and copied
// sort keys, so they hold good only for the structure generation recorded at the end.
void EventSystem::BuildCastCache() {
  castEntries_.clear();
  castCanvases_.clear();
  castMasks_.clear();
  static thread_local std::vector<int> chains;
  chains.clear();
  UISystem& ui = UISystem::Of(*world_);
  for (Canvas* canvas : ui.Canvases()) {
    if (!canvas->IsActiveAndEnabled()) continue;
    const auto* caster = canvas->GetObject().GetComponent<GraphicRaycaster>();
    if (!caster || !caster->IsActiveAndEnabled()) continue;
    CastCanvas cc{canvas, int(castEntries_.size()), 0,
                  canvas->EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay};
    CacheBuilder b{castMasks_, {}, chains};
    const SceneObject* parent = canvas->GetObject().ParentObject();
    // The walk begins at the canvas and does not meet groups above it, so their effect is asked
    // for here and passed in as the starting state.
    const bool blocked = parent && !CanvasGroup::GroupsBlockRaycasts(*parent);
    b.Walk(canvas->GetTransform(), blocked, true, [&](const Graphic& g, SceneObject& o, bool blk, int depth) {
      CastEntry e{};
      e.graphic = &g;
      e.transform = &g.GetTransform();
      e.rect = g.GetRectTransform();
      e.object = &o;
      // Each entry gets its own copy of the chain, since the builder's stack changes as the walk
      // goes on. With 5 indices already stored and two masks above, the entry has begin 5 and
      // count 2, and reads chain positions 5 and 6.
      e.maskBegin = int(chains.size());
      e.maskCount = int(b.chain.size());
      chains.insert(chains.end(), b.chain.begin(), b.chain.end());
      e.depth = depth;
      // The keys come from the graphic's own canvas, which can be a nested one with another order
      // than the canvas being cast.
      if (const Canvas* own = g.GetCanvas()) {
        e.sortingLayerValue = SortingLayer::LayerValue(own->EffectiveSortingLayerId());
        e.sortingOrder = own->EffectiveSortingOrder();
      }
      e.blocked = blk;
      if (e.rect && g.RaycastTarget() && !blk) castEntries_.push_back(e);
    });
    cc.end = int(castEntries_.size());
    castCanvases_.push_back(cc);
  }
  castChains_.assign(chains.begin(), chains.end());
  castGeneration_ = ui.StructureGeneration();
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) {
  results.clear();
  UISystem& ui = UISystem::Of(*world_);
  // Runs before the generation is compared, so a structure change during this call still leads to
  // a rebuild for this cast.
  ui.UpdateGraphics(false);
  if (castGeneration_ != ui.StructureGeneration()) BuildCastCache();
  for (const CastCanvas& cc : castCanvases_) {
    const Camera* camera = cc.overlay ? nullptr : cc.canvas->EventCamera();
    const int overlay = cc.overlay ? 1 : 0;
    for (int i = cc.begin; i < cc.end; ++i) {
      const CastEntry& e = castEntries_[std::size_t(i)];
      if (!Contains(*e.transform, *e.rect, screenPoint, camera)) continue;
      bool inside = true;
      for (int k = 0; k < e.maskCount && inside; ++k)
        if (const RectTransform* m = castMasks_[std::size_t(castChains_[std::size_t(e.maskBegin + k)])])
          inside = Contains(m->GetTransform(), *m, screenPoint, camera);
      // The graphic's own filter is asked last, only for points that passed its rectangle and
      // every mask.
      if (!inside || !e.graphic->IsRaycastLocationValid(screenPoint, camera)) continue;
      RaycastResult hit;
      hit.graphic = const_cast<Graphic*>(e.graphic);
      hit.object = e.object;
      hit.canvas = cc.canvas;
      hit.screenPosition = screenPoint;
      hit.overlay = overlay;
      hit.sortingLayerValue = e.sortingLayerValue;
      hit.sortingOrder = e.sortingOrder;
      hit.depth = e.depth;
      results.push_back(hit);
    }
  }
  // Top first; an insertion sort keeps equal keys in canvas order and needs no buffer.
  auto above = [](const RaycastResult& a, const RaycastResult& b) {
    // A later key counts only when all earlier ones tie: on one layer, order 5 at depth 0 lies
    // above order 2 at depth 40.
    if (a.overlay != b.overlay) return a.overlay > b.overlay;
    if (a.sortingLayerValue != b.sortingLayerValue) return a.sortingLayerValue > b.sortingLayerValue;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  };
  for (std::size_t i = 1; i < results.size(); ++i)
    for (std::size_t j = i; j > 0 && above(results[j], results[j - 1]); --j)
      std::swap(results[j], results[j - 1]);
}

// Uses hits_ as its buffer and so replaces the hits of the last pass. Process reads hits_ only
// before its first handler call, which lets handlers call this.
bool EventSystem::IsPointOverUI(Vector2 screenPoint) {
  RaycastAll(screenPoint, hits_);
  return !hits_.empty();
}

void EventSystem::SetSelectedObject(SceneObject* object) {
  if (selected_.Get() == object) return;
  SceneObject* old = selected_.Get();
  // Stored before the handlers run, so they see the new selection, and selecting the same object
  // again from one of them returns at once.
  selected_ = object;
  Send<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  Send<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

// Hover covers the hit object and all its parents, and only the difference is sent. Moving from
// button A to button B inside one panel sends exit to A and enter to B, while the panel hears
// nothing.
void EventSystem::HandleEnterExit(SceneObject* newEnter) {
  // A null target is skipped only when nothing is hovered. The entered object's ref may read null
  // while its parents are still listed and waiting for their exit.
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
  // The first pass has no earlier position, so it reports no movement rather than a jump from the
  // origin.
  pointer_.delta = hasLast_ ? position - last_ : Vector2::Zero();
  last_ = position;
  hasLast_ = true;
  pointer_.position = position;
  pointer_.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
  SceneObject* current = hits_.empty() ? nullptr : hits_.front().object;
  // Position, hits and overUI_ are already up to date here, so queries keep answering while events
  // are off.
  if (!sendEvents) return;

  if (pressed) {
    pointer_.eligibleForClick = true;
    pointer_.delta = Vector2::Zero();
    pointer_.dragging = false;
    pointer_.pressPosition = position;
    pointer_.rawPointerPress = current;
    pointer_.pressEventCamera =
        hits_.empty() || !hits_.front().canvas ? nullptr : hits_.front().canvas->EventCamera();
    // Sent before the down, so an object that the pointer reaches and presses in one frame hears
    // enter first.
    HandleEnterExit(current);
    SceneObject* target = FindEventHandler<IPointerDownHandler>(current);
    // An object that handles only clicks still becomes the press target; otherwise the comparison
    // at release would find none and the click would be lost.
    if (!target) target = FindEventHandler<IPointerClickHandler>(current);
    pointer_.pointerPress = target;
    pointer_.pointerDrag = FindEventHandler<IDragHandler>(current);
    // Set again on each press, before the potential-drag handler gets its chance to clear it for
    // this press.
    pointer_.useDragThreshold = true;
    Send<IInitializePotentialDragHandler>(pointer_.pointerDrag.Get(), [&](IInitializePotentialDragHandler& h) {
      h.OnInitializePotentialDrag(pointer_);
    });
    // Pressing where no select handler is found passes null and so clears the selection.
    SetSelectedObject(FindEventHandler<ISelectHandler>(current));
    Send<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
  }

  if (held && !pressed && !released) {
    SceneObject* drag = pointer_.pointerDrag.Get();
    if (drag && !pointer_.dragging) {
      const Vector2 moved = position - pointer_.pressPosition;
      const float moved2 = Vector2::Dot(moved, moved);
      // Squared lengths are compared, which needs no root. With threshold 10, a move of (6, 8)
      // gives 100 and begins the drag, while (6, 7) gives 85 and does not. Even without a
      // threshold the pointer must have moved.
      if (moved2 > 0.0f && (!pointer_.useDragThreshold || moved2 >= float(dragThreshold * dragThreshold))) {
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
    // Both sides are found by walking upwards, so pressing a button's icon and releasing on its
    // text still clicks the button. Releasing over another click handler does not.
    if (press && press == clickHandler && pointer_.eligibleForClick) {
      ++pointer_.clickCount;
      Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    }
    if (pointer_.dragging)
      if (SceneObject* d = pointer_.pointerDrag.Get())
        Send<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    // Cleared after the handlers have run, so the end-drag handler can still read the drag object
    // and flag from the data.
    pointer_.pointerPress = nullptr;
    pointer_.pointerDrag = nullptr;
    pointer_.rawPointerPress = nullptr;
    pointer_.dragging = false;
    pointer_.eligibleForClick = false;
  }
  // Covers plain movement; after a press it usually returns at once, because the same target was
  // entered above.
  HandleEnterExit(current);
}

} // namespace Engine::UI
