/*
 * Derives a camera's pixel rectangle, matrices, point conversions and rays from its lens fields,
 * its Transform and the current size of the screen or target texture. Nothing is cached, so a call
 * sees the latest values. World and screen points convert through viewport space, and the matrices
 * and conversions share Aspect(), which rests on PixelRect(). OnEnable enters the camera in the
 * render registry that All() and Main() read; OnDisable, OnDestroy and the destructor take it out.
 */
#include "platform/render/camera.h"

#include "platform/render/registry.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// A perspective near plane at 0 gives a degenerate projection, and a far plane equal to the near
// one makes it divide by zero.
constexpr float MinPerspectiveNear = 0.01f;
constexpr float MinDepthRange = 0.01f;

// Keeps divisions finite for points on the camera plane.
float NonZero(float v) {
  constexpr float tiny = 1e-7f;
  // A NaN fails this test and comes out as +tiny; -1e-9 becomes -1e-7, so the sign survives.
  if (std::fabs(v) >= tiny) return v;
  return v < 0.0f ? -tiny : tiny;
}
} // namespace

// registeredIn_ is left out so that it stays null: a copy is in no registry until its own
// OnEnable. A new field has to be added to this list by hand.
Camera::Camera(const Camera& other)
    : Component(other), orthographic_(other.orthographic_), orthographicSize_(other.orthographicSize_),
      fieldOfView_(other.fieldOfView_), near_(other.near_), far_(other.far_), viewport_(other.viewport_),
      aspectOverride_(other.aspectOverride_), target_(other.target_), cullingMask_(other.cullingMask_),
      layerCull_(other.layerCull_), clear_(other.clear_), background_(other.background_),
      depth_(other.depth_) {}

Camera::~Camera() { Unregister(); }

std::unique_ptr<Component> Camera::Clone() const { return std::unique_ptr<Component>(new Camera(*this)); }

void Camera::SetFieldOfView(float degrees) {
  // std::clamp would let a NaN through, since every comparison with it is false.
  if (std::isnan(degrees)) return;
  fieldOfView_ = std::clamp(degrees, 0.00001f, 179.0f);
}

void Camera::SetNearClipPlane(float distance) { near_ = distance; }
void Camera::SetFarClipPlane(float distance) { far_ = distance; }

float Camera::EffectiveNear() const { return orthographic_ ? near_ : std::max(near_, MinPerspectiveNear); }
// With near 0.3 and far 0.1 this gives 0.31. It builds on EffectiveNear, so a raised near plane
// pushes the far one along.
float Camera::EffectiveFar() const { return std::max(far_, EffectiveNear() + MinDepthRange); }

void Camera::SetLayerCullDistances(std::span<const float> distances) {
  layerCull_.fill(0.0f);
  std::copy_n(distances.begin(), std::min(distances.size(), layerCull_.size()), layerCull_.begin());
}

Rect Camera::PixelRect() const {
  float w = float(Screen::Width()), h = float(Screen::Height());
  if (target_) {
    w = float(target_->Width());
    h = float(target_->Height());
  }
  // The edges are clamped, not the size, and sorted first so a negative width or height still
  // works. A viewport of (0.5, 0, 1, 1) on an 800 x 600 screen gives (400, 0, 400, 600).
  const float x0 = Math::Clamp01(std::min(viewport_.XMin(), viewport_.XMax()));
  const float x1 = Math::Clamp01(std::max(viewport_.XMin(), viewport_.XMax()));
  const float y0 = Math::Clamp01(std::min(viewport_.YMin(), viewport_.YMax()));
  const float y1 = Math::Clamp01(std::max(viewport_.YMin(), viewport_.YMax()));
  return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

float Camera::Aspect() const {
  if (aspectOverride_ > 0.0f) return aspectOverride_;
  const Rect r = PixelRect();
  return r.width > 0.0f && r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const Quaternion inv = Quaternion::Inverse(t.Rotation());
  // Read right to left: move the camera to the origin, undo its rotation, then flip z because view
  // space looks down -z. A point 5 units ahead ends at z = -5.
  return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * Matrix4x4::Rotate(inv) * Matrix4x4::Translate(-t.Position());
}

Matrix4x4 Camera::ProjectionMatrix() const {
  const float aspect = Aspect();
  if (orthographic_) {
    const float s = orthographicSize_;
    return Matrix4x4::Ortho(-s * aspect, s * aspect, -s, s, EffectiveNear(), EffectiveFar());
  }
  return Matrix4x4::Perspective(fieldOfView_, aspect, EffectiveNear(), EffectiveFar());
}

Vector3 Camera::ViewportToLocal(Vector3 v) const {
  const float aspect = Aspect();
  float halfH;
  if (orthographic_) {
    halfH = orthographicSize_;
  } else {
    // The frustum widens with depth: at 60 degrees and z = 10 the half height is 10 * tan(30) =
    // 5.77. An orthographic box keeps one half height at any depth.
    halfH = v.z * std::tan(Math::Deg2Rad(fieldOfView_) * 0.5f);
  }
  const float halfW = halfH * aspect;
  return {(v.x * 2.0f - 1.0f) * halfW, (v.y * 2.0f - 1.0f) * halfH, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * ViewportToLocal(viewport);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = GetTransform();
  const Vector3 local = Quaternion::Inverse(t.Rotation()) * (world - t.Position());
  const float aspect = Aspect();
  float halfH;
  if (orthographic_) {
    halfH = orthographicSize_;
  } else {
    // Behind the camera the depth is negative, so x and y come out mirrored through the centre; z
    // is returned unaltered for callers to test.
    halfH = NonZero(local.z) * std::tan(Math::Deg2Rad(fieldOfView_) * 0.5f);
  }
  halfH = NonZero(halfH);
  const float halfW = NonZero(halfH * aspect);
  return {local.x / (2.0f * halfW) + 0.5f, local.y / (2.0f * halfH) + 0.5f, local.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  const Rect r = PixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  const Rect r = PixelRect();
  const float vx = r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f;
  const float vy = r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f;
  return {vx, vy, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  // The given z is replaced by the near distance; with perspective, a zero depth would put the
  // origin on the camera's position and leave no direction.
  const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, EffectiveNear()});
  const Transform& t = GetTransform();
  if (orthographic_) return Ray(origin, t.Forward());
  return Ray(origin, origin - t.Position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

// ---- registry ----

void Camera::OnEnable() { Detail::Register(*this, &Detail::RenderRegistry::cameras, registeredIn_); }

void Camera::Unregister() { Detail::Unregister(*this, &Detail::RenderRegistry::cameras, registeredIn_); }

void Camera::OnDisable() { Unregister(); }
void Camera::OnDestroy() { Unregister(); }

std::span<Camera* const> Camera::All(const World& world) {
  return Detail::Registered(world, &Detail::RenderRegistry::cameras);
}

Camera* Camera::Main(const World& world) {
  for (Camera* c : All(world))
    if (c->CompareTag(MainCameraTag)) return c;
  return nullptr;
}

Camera* Camera::Main() {
  const World* w = World::Current();
  return w ? Main(*w) : nullptr;
}

} // namespace Engine
