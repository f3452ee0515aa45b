#pragma once
// Canvases: the roots that UI graphics draw in, with their sorting, scaler, groups and raycaster.
//
// Render modes:
//   ScreenSpaceOverlay  the canvas covers the screen; its world space is screen pixels (origin
//                       bottom-left) and it draws after every camera, on top of the 3D scene.
//   ScreenSpaceCamera   the canvas covers the view of worldCamera at planeDistance in front of it
//                       and draws as part of that camera's scene, sorted with the 3D renderers by
//                       sorting layer and order (without a camera it behaves as an overlay).
//   WorldSpace          the canvas is an ordinary rectangle in the world (its rect transform is
//                       the author's), drawn by every camera that sees its layer.
// A root canvas (one with no canvas above it) sizes its rect transform to the screen divided by
// its scale factor. A nested canvas draws in place inside its parent's batches unless it
// overrides sorting: then it has a sorting layer and order of its own and draws apart.
// Overlay canvases draw in the order of their sorting layer, then sorting order.
//
// Batches: the graphics of a sorting canvas are drawn in hierarchy order, except that a graphic
// joins the latest earlier draw of the same material and texture when nothing drawn in between
// overlaps it (so the draws are one per canvas x material x texture run of overlapping
// graphics). Main thread only.

#include "platform/core/math.h"
#include "platform/reflection/reflect.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI {

class UISystem;
class Graphic;
class RectTransform;

enum class RenderMode : std::uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
BOOST_DESCRIBE_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

// One draw of a canvas: a sub-mesh of its mesh with a material and a texture.
struct CanvasBatch {
  std::shared_ptr<Material> material; // the batch material (base material with the texture)
  const Material* baseMaterial = nullptr;
  const Texture* texture = nullptr;
  int subMesh = 0;
};

class Canvas : public Component {
public:
  Canvas() = default;
  ~Canvas() override;

  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  // The camera of a ScreenSpaceCamera canvas (and the event camera of a world-space one).
  const Ref<Camera>& WorldCamera() const { return worldCamera_; }
  void SetWorldCamera(Ref<Camera> camera);
  // Distance in front of the camera of a ScreenSpaceCamera canvas; 100 by default.
  float PlaneDistance() const { return planeDistance_; }
  void SetPlaneDistance(float distance);

  bool OverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool on);
  int SortingLayerId() const { return sortingLayerId_; }
  void SetSortingLayerId(int id);
  std::string SortingLayerName() const;
  void SetSortingLayerName(std::string_view name);
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);

  bool IsRootCanvas() const;
  // The outermost canvas above (or this one).
  Canvas* RootCanvas() const;
  // The canvas whose sorting this one draws with: itself when root or overriding, else the
  // nearest such canvas above.
  Canvas* SortingCanvas() const;
  // What this canvas's draws sort by (the sorting canvas's values).
  int EffectiveSortingLayerId() const;
  int EffectiveSortingOrder() const;
  // Render mode of the root canvas (ScreenSpaceCamera without a camera counts as overlay).
  RenderMode EffectiveRenderMode() const;
  // The camera that turns screen points into this canvas's space: null for overlays.
  Camera* EventCamera() const;

  // Canvas units per screen pixel for a screen-space root: set by its scaler (1 without one).
  float ScaleFactor() const;
  void SetScaleFactor(float factor);
  float ReferencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float ppu) { referencePixelsPerUnit_ = ppu > 0.0f ? ppu : 100.0f; }

  // The screen's safe area in this canvas's own space (origin at its pivot), for screens that
  // keep their controls clear of notches.
  Engine::Rect SafeArea() const;

  // ---- batches (as of the last update) ----
  const std::vector<CanvasBatch>& Batches() const { return batches_; }
  int BatchCount() const { return int(batches_.size()); }
  const Mesh& BatchMesh() const { return mesh_; }
  // Graphics drawn by this sorting canvas in drawing order, as of the last update.
  int DrawnGraphicCount() const { return int(entries_.size()); }

  // Whether this canvas draws batches of its own (root or overriding).
  bool IsSortingCanvas() const { return IsRootCanvas() || overrideSorting_; }

  std::unique_ptr<Component> Clone() const override;
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(Canvas, (Engine::Component), (), (), ())

protected:
  Canvas(const Canvas& other);

private:
  friend class UISystem;
  // Screen-space roots: size and place the root rectangle. Returns true when it changed.
  bool PlaceRoot(int screenW, int screenH);
  // Re-batch when something it draws changed; full re-collection when structureDirty.
  void UpdateBatches(UISystem& system, bool structureDirty);
  void Rebuild(UISystem& system);
  bool Unchanged() const;

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
  float planeDistance_ = 100.0f;
  bool overrideSorting_ = false;
  int sortingLayerId_ = 0;
  int sortingOrder_ = 0;
  float scaleFactor_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;

  struct Entry {
    const Graphic* graphic; // null for a mask's placement
    const Transform* transform;
    Matrix4x4 placement;
    std::uint64_t version;
  };
  struct Builder;
  std::vector<Entry> entries_;
  std::vector<CanvasBatch> batches_;
  Mesh mesh_;
  Matrix4x4 ownPlacement_;
  std::vector<Vector3> positions_;
  std::vector<Vector2> uvs_;
  std::vector<Color> colors_;
  std::vector<std::vector<std::uint32_t>> indices_;
  std::uint64_t builtLayout_ = 0;
  bool built_ = false;
  UISystem* system_ = nullptr;
};

// Sets the scale factor of the root canvas on its object from the screen size.
enum class ScaleMode : std::uint8_t { ConstantPixelSize, ScaleWithScreenSize };
BOOST_DESCRIBE_ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize)
enum class ScreenMatchMode : std::uint8_t { MatchWidthOrHeight, Expand, Shrink };
BOOST_DESCRIBE_ENUM(ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)

class CanvasScaler : public Component {
public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  // ConstantPixelSize: the factor itself.
  float scaleFactor = 1.0f;
  // ScaleWithScreenSize: the resolution the layout was made for, and how the screen's aspect is
  // met: MatchWidthOrHeight blends (in log space) between fitting the width (0) and the height (1);
  // Expand fits the whole reference inside the screen, Shrink fills the screen with it.
  Vector2 referenceResolution{800.0f, 600.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;
  float referencePixelsPerUnit = 100.0f;

  // The factor for a screen of that size.
  float ComputeScaleFactor(int screenWidth, int screenHeight) const;

  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new CanvasScaler(*this));
  }
  BOOST_DESCRIBE_CLASS(CanvasScaler, (Engine::Component),
                       (uiScaleMode, scaleFactor, referenceResolution, screenMatchMode, matchWidthOrHeight,
                        referencePixelsPerUnit),
                       (), ())
  CanvasScaler() = default;

protected:
  CanvasScaler(const CanvasScaler& other) = default;
};

// Alpha, interactivity and raycast blocking for an object and everything under it.
class CanvasGroup : public Component {
public:
  CanvasGroup() = default;
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on);
  // When set, the groups above this one are not applied below it.
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on);

  // Product of the alphas of the enabled groups on the object and above (up to one that ignores
  // its parents).
  static float GroupAlpha(const SceneObject& object);
  // False when an enabled group on the object or above has blocksRaycasts off.
  static bool GroupsBlockRaycasts(const SceneObject& object);
  // False when an enabled group on the object or above is not interactable.
  static bool GroupsAllowInteraction(const SceneObject& object);

  std::unique_ptr<Component> Clone() const override;
  void OnEnable() override;
  void OnDisable() override;
  BOOST_DESCRIBE_CLASS(CanvasGroup, (Engine::Component), (), (), ())

protected:
  CanvasGroup(const CanvasGroup& other);

private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// Hit tests against the graphics of the canvas on its object (see event_system.h).
class GraphicRaycaster : public Component {
public:
  GraphicRaycaster() = default;
  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new GraphicRaycaster(*this));
  }
  BOOST_DESCRIBE_CLASS(GraphicRaycaster, (Engine::Component), (), (), ())

protected:
  GraphicRaycaster(const GraphicRaycaster& other) = default;
};

// Internal: hands a camera-drawn canvas's batches to the render stage. Added by the canvas.
class CanvasMeshRenderer : public Renderer {
public:
  CanvasMeshRenderer() = default;
  Bounds LocalBounds() const override;
  bool GetDraw(RendererDraw& out) override;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<CanvasMeshRenderer>(); }
};

PARKLINE_REFLECT_DECLARE(Canvas);
PARKLINE_REFLECT_DECLARE(CanvasScaler);
PARKLINE_REFLECT_DECLARE(CanvasGroup);
PARKLINE_REFLECT_DECLARE(GraphicRaycaster);

} // namespace Engine::UI
