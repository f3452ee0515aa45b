#pragma once
// Cameras: a view of the world from their object's position, looking along its forward (+z) with its
// up (+y); the object's scale plays no part. Orthographic cameras show a box whose half height is
// the orthographic size in world units; perspective ones a frustum of a vertical field of view.
//
// Coordinates:
// - Screen points are pixels of the screen (or of the camera's render texture), origin bottom-left.
// - Viewport points are 0..1 across the camera's own viewport rectangle, origin bottom-left.
// - The z of a screen or viewport point is the depth: world units in front of the camera along its
//   forward. ScreenToWorldPoint and ViewportToWorldPoint take it; the *ToScreenPoint and
//   *ToViewportPoint conversions return it (negative behind the camera).
//
// Camera::Main() is the first enabled camera tagged "MainCamera" on an active object, in the
// order they were enabled. Main thread only.

#include "platform/core/math.h"
#include "platform/render/fwd.h"
#include "platform/scene/component.h"
#include "platform/scene/fwd.h"
#include "platform/scene/layers.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

enum class CameraClear : std::uint8_t {
  SolidColor, // colour and depth
  Depth,      // depth only: draws over the cameras before it
  Nothing,
};

class Camera : public Component {
public:
  Camera() = default;
  ~Camera() override;

  static constexpr const char* MainCameraTag = "MainCamera";

  // ---- lens ----
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
  // Half the view height in world units (orthographic); 5 by default.
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  // Vertical field of view in degrees (perspective), limited to 0.00001..179; 60 by default.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  // Depth range drawn; 0.3 and 1000 by default. Stored as given; drawing and the conversions use
  // a near plane of at least 0.01 for a perspective camera and a far plane at least 0.01 beyond it.
  float NearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance);
  float FarClipPlane() const { return far_; }
  void SetFarClipPlane(float distance);

  // ---- where it draws ----
  // Normalised rectangle of the screen (or target) covered; (0, 0, 1, 1) by default. Parts outside
  // 0..1 are cut off.
  Rect ViewportRect() const { return viewport_; }
  void SetViewportRect(Rect rect) { viewport_ = rect; }
  // The viewport rectangle in pixels of the screen, or of the target texture when it has one.
  Rect PixelRect() const;
  float PixelWidth() const { return PixelRect().width; }
  float PixelHeight() const { return PixelRect().height; }
  // Width / height of the pixel rectangle (1 for an empty one), unless set explicitly.
  float Aspect() const;
  void SetAspect(float aspect) { aspectOverride_ = aspect > 0.0f ? aspect : 0.0f; }
  void ResetAspect() { aspectOverride_ = 0.0f; }

  // Draws into this texture instead of the screen when set.
  const std::shared_ptr<RenderTexture>& TargetTexture() const { return target_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { target_ = std::move(texture); }

  // ---- what it draws ----
  // Layers drawn; all by default.
  LayerMask CullingMask() const { return cullingMask_; }
  void SetCullingMask(LayerMask mask) { cullingMask_ = mask; }
  // Per layer, the greatest depth at which that layer's renderers are drawn; 0 = up to the far
  // plane (the default for every layer).
  const std::array<float, LayerMask::Count>& LayerCullDistances() const { return layerCull_; }
  void SetLayerCullDistances(const std::array<float, LayerMask::Count>& distances) { layerCull_ = distances; }
  // From any number of values: missing layers get 0, extra values are ignored.
  void SetLayerCullDistances(std::span<const float> distances);

  CameraClear ClearMode() const { return clear_; }
  void SetClearMode(CameraClear mode) { clear_ = mode; }
  // Dark blue-grey by default.
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color color) { background_ = color; }
  // Cameras draw in increasing depth (later ones over earlier ones); 0 by default.
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }

  // ---- matrices (what a GPU backend uses) ----
  // World to the backend's view space (looking down -z, x right, y up).
  Matrix4x4 ViewMatrix() const;
  // View space to clip space (OpenGL convention, -1..1 depth).
  Matrix4x4 ProjectionMatrix() const;

  // ---- conversions ----
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // viewport.z is the depth in front of the camera.
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // screen.z is the depth in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // The ray from the near plane through a screen point (its z is ignored): along the forward for an
  // orthographic camera, away from the camera's position for a perspective one.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

  // ---- finding cameras ----
  // In the current World (World::Current()); nullptr when none is current.
  static Camera* Main();
  static Camera* Main(const World& world);
  // The enabled cameras on active objects, in the order they were enabled.
  static std::span<Camera* const> All(const World& world);

  std::unique_ptr<Component> Clone() const override;
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

protected:
  Camera(const Camera& other);

private:
  // Camera-space point (x right, y up, z forward) for a viewport point at a depth.
  Vector3 ViewportToLocal(Vector3 viewport) const;
  void Unregister();
  float EffectiveNear() const;
  float EffectiveFar() const;

  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  Rect viewport_{0.0f, 0.0f, 1.0f, 1.0f};
  float aspectOverride_ = 0.0f;
  std::shared_ptr<RenderTexture> target_;
  LayerMask cullingMask_ = LayerMask::Everything();
  std::array<float, LayerMask::Count> layerCull_{};
  CameraClear clear_ = CameraClear::SolidColor;
  Color background_{0.19f, 0.3f, 0.47f, 1.0f};
  float depth_ = 0.0f;
  World* registeredIn_ = nullptr;
};

} // namespace Engine
