#pragma once
// Pointer events for the UI: a per-World event system that, once per frame (in the World's early
// frame stage, after input and before the per-frame hooks), casts the pointer into the canvases and
// tells the handler components what happened.
//
// Raycast: every active canvas with a GraphicRaycaster tests its graphics (those drawn by it and
// by nested canvases without a raycaster of their own) that are raycast targets, enabled, on active
// objects, not hidden by a canvas group that blocks no raycasts, inside every mask above them, whose
// rectangle holds the point and whose hit filter accepts it. Hits are ordered top first: overlay
// canvases before camera and world ones, then by sorting layer, sorting order (higher first) and
// drawing order (later first).
//
// Events go to the nearest object, from the hit graphic upwards, that has a component handling
// them (every such component on that object hears them):
//   pointer over a new object    exit (old, from the leaf upwards) then enter (new)
//   press                        down; the object becomes the press target and is selected
//   move while pressed           after dragThreshold pixels from the press (at once when the
//                                potential-drag handler cleared useDragThreshold): begin-drag,
//                                then drag every frame it moves; a drag cancels the click
//   release                      up (to the press target), click (when released over the press
//                                target and no drag took it), end-drag (when dragging)
// IsPointerOverUI() tells level code that the pointer is over a UI raycast target, so presses on
// the HUD do not reach the level. Main thread only.

#include "platform/core/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/rect_transform.h"

#include <cstdint>
#include <vector>

namespace Engine {
class World;
class Camera;
} // namespace Engine

namespace Engine::UI {

class Graphic;
class Canvas;

struct RaycastResult {
  Graphic* graphic = nullptr;
  SceneObject* object = nullptr;
  Canvas* canvas = nullptr;
  Vector2 screenPosition;
  // Sort keys: overlay first, then layer, order, drawing depth (higher first).
  int overlay = 0;
  int sortingLayerValue = 0;
  int sortingOrder = 0;
  int depth = 0;
};

struct PointerEventData {
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  int button = 0;
  Ref<SceneObject> pointerEnter; // object under the pointer that took the enter
  Ref<SceneObject> pointerPress; // object that took the down
  Ref<SceneObject> pointerDrag;  // object that takes the drag
  Ref<SceneObject> rawPointerPress;
  bool eligibleForClick = false;
  bool dragging = false;
  // Cleared by a potential-drag handler that follows the pointer at once (sliders, scroll views).
  bool useDragThreshold = true;
  int clickCount = 0;
  const Camera* pressEventCamera = nullptr;
  RaycastResult pointerCurrentRaycast;
};

// Handler interfaces: implement on a component.
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
// Told on press, before any drag, by the object that would take the drag.
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
struct ISelectHandler {
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
struct IDeselectHandler {
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

class EventSystem {
public:
  explicit EventSystem(World& world);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The World's event system (made, and joined to the frame, on first use).
  static EventSystem& Of(World& world);
  // The current World's, or null when there is no current World or it has none yet.
  static EventSystem* Current();

  // Pixels the pointer must move from the press before a drag begins; 10 by default.
  int dragThreshold = 10;
  // Off: no events are sent (raycasts still answer).
  bool sendEvents = true;

  // Hits at a screen point, top first. Clears results first; allocates only to grow it.
  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);
  // Whether the pointer was over a UI raycast target at this frame's event pass.
  bool IsPointerOverUI() const { return overUI_; }
  // Whether a screen point is over a UI raycast target now.
  bool IsPointOverUI(Vector2 screenPoint);

  SceneObject* SelectedObject() const { return selected_.Get(); }
  // Deselects the old object and selects the new one (null clears); the handlers hear it.
  void SetSelectedObject(SceneObject* object);

  // One pass with an explicit pointer state (what the frame stage does from the input).
  void Process(Vector2 position, bool pressed, bool held, bool released);

  const PointerEventData& Pointer() const { return pointer_; }

private:
  void HandleEnterExit(SceneObject* newEnter);
  void BuildCastCache();

  // What a raycast tests, collected once per structure change: per canvas with a raycaster, its
  // candidate graphics in drawing order with the masks above them.
  struct CastEntry {
    const Transform* transform;
    const Graphic* graphic;
    const RectTransform* rect;
    SceneObject* object;
    int maskBegin, maskCount; // into castMasks_
    int depth;
    int sortingLayerValue, sortingOrder;
    bool blocked;
  };
  struct CastCanvas {
    Canvas* canvas;
    int begin, end; // into castEntries_
    bool overlay;
  };
  std::vector<CastEntry> castEntries_;
  std::vector<CastCanvas> castCanvases_;
  std::vector<const RectTransform*> castMasks_;
  std::vector<int> castChains_;
  std::uint64_t castGeneration_ = 0;
  World* world_;
  std::uint64_t stageId_ = 0;
  std::vector<RaycastResult> hits_;
  std::vector<Ref<SceneObject>> hovered_;
  PointerEventData pointer_;
  Ref<SceneObject> selected_;
  bool overUI_ = false;
  bool hasLast_ = false;
  Vector2 last_;
};

// The nearest object from start upwards with an enabled component that is a T; null when none.
template <class T> SceneObject* FindEventHandler(SceneObject* start) {
  for (SceneObject* o = start; o; o = o->ParentObject())
    for (int i = 0; i < o->ComponentCount(); ++i) {
      Component* c = o->ComponentAt(i);
      if (c && c->IsActiveAndEnabled() && dynamic_cast<T*>(c)) return o;
    }
  return nullptr;
}

} // namespace Engine::UI
