/*
 * Edits transforms one axis at a time, searches and fills subtrees, and projects positions to the
 * screen. The axis setters share one pattern: read the whole vector, swap one component through
 * With, write the vector back. Both name searches run through Walk and differ only in the
 * predicate they pass. CounteractLocalScale climbs the parent chain by recursion, and
 * ScreenPosRate builds on ScreenPos, so it inherits its (0, 0) result when there is no main
 * camera.
 */
#include "ui/framework/transform_extensions.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

#include <string>

namespace VelUI {

using Engine::Transform;
using Engine::Vector2;
using Engine::Vector3;

namespace {
// The axis is picked at compile time and v is a copy, so the caller's vector stays as it was:
// With<1>((1, 2, 3), 9) gives (1, 9, 3).
template <int Axis> Vector3 With(Vector3 v, float value) {
  if constexpr (Axis == 0) v.x = value;
  if constexpr (Axis == 1) v.y = value;
  if constexpr (Axis == 2) v.z = value;
  return v;
}
} // namespace

void TransformExtensionMethods::SetPositionX(Transform& t, float x) {
  t.SetPosition(With<0>(t.Position(), x));
}
void TransformExtensionMethods::SetPositionY(Transform& t, float y) {
  t.SetPosition(With<1>(t.Position(), y));
}
void TransformExtensionMethods::SetPositionZ(Transform& t, float z) {
  t.SetPosition(With<2>(t.Position(), z));
}
void TransformExtensionMethods::SetLocalPositionX(Transform& t, float x) {
  t.SetLocalPosition(With<0>(t.LocalPosition(), x));
}
void TransformExtensionMethods::SetLocalPositionY(Transform& t, float y) {
  t.SetLocalPosition(With<1>(t.LocalPosition(), y));
}
void TransformExtensionMethods::SetLocalPositionZ(Transform& t, float z) {
  t.SetLocalPosition(With<2>(t.LocalPosition(), z));
}
// The other two angles are written back as the engine reports them, so one set earlier to -30 goes
// back in as 330.
void TransformExtensionMethods::SetEulerAngleX(Transform& t, float x) {
  t.SetEulerAngles(With<0>(t.EulerAngles(), x));
}
void TransformExtensionMethods::SetEulerAngleY(Transform& t, float y) {
  t.SetEulerAngles(With<1>(t.EulerAngles(), y));
}
void TransformExtensionMethods::SetEulerAngleZ(Transform& t, float z) {
  t.SetEulerAngles(With<2>(t.EulerAngles(), z));
}
void TransformExtensionMethods::SetLocalEulerAngleX(Transform& t, float x) {
  t.SetLocalEulerAngles(With<0>(t.LocalEulerAngles(), x));
}
void TransformExtensionMethods::SetLocalEulerAngleY(Transform& t, float y) {
  t.SetLocalEulerAngles(With<1>(t.LocalEulerAngles(), y));
}
void TransformExtensionMethods::SetLocalEulerAngleZ(Transform& t, float z) {
  t.SetLocalEulerAngles(With<2>(t.LocalEulerAngles(), z));
}
void TransformExtensionMethods::SetLocalScaleX(Transform& t, float x) {
  t.SetLocalScale(With<0>(t.LocalScale(), x));
}
void TransformExtensionMethods::SetLocalScaleY(Transform& t, float y) {
  t.SetLocalScale(With<1>(t.LocalScale(), y));
}
void TransformExtensionMethods::SetLocalScaleZ(Transform& t, float z) {
  t.SetLocalScale(With<2>(t.LocalScale(), z));
}
void TransformExtensionMethods::SetUniformLocalScale(Transform& t, float s) {
  t.SetLocalScale(Vector3(s, s, s));
}

void TransformExtensionMethods::ResetLocal(Transform& t) {
  t.SetLocalPositionAndRotation(Vector3(0, 0, 0), Engine::Quaternion::Identity());
  t.SetLocalScale(Vector3::One());
}

Transform& TransformExtensionMethods::FindOrCreate(Transform& t, std::string_view name) {
  if (Transform* found = t.Find(name)) return *found;
  Engine::SceneObject& made = t.GetObject().GetWorld().CreateObject(std::string(name));
  made.GetTransform().SetParent(&t, true);
  // Parenting kept the world placement, which leaves compensating local values behind; the reset
  // puts the new object exactly on its parent.
  ResetLocal(made.GetTransform());
  return made.GetTransform();
}

namespace {
template <class Match> Transform* Walk(Transform& t, const Match& match) {
  // An inactive object ends the search for its whole subtree, and an inactive starting object
  // gives nullptr at once.
  if (!t.GetObject().ActiveInHierarchy()) return nullptr;
  if (match(t.GetObject().Name())) return &t;
  // Depth first: a match deep below the first child wins over a direct match on the second child.
  for (Transform* child : t.Children())
    if (Transform* found = Walk(*child, match)) return found;
  return nullptr;
}
} // namespace

Transform* TransformExtensionMethods::FindInAllChild(Transform& t, std::string_view name) {
  return Walk(t, [name](const std::string& n) { return n == name; });
}

Transform* TransformExtensionMethods::FindInAllChildFuzzy(Transform& t, std::string_view name) {
  // An empty name is contained in every name, so it returns t itself when t is active.
  return Walk(t, [name](const std::string& n) { return n.find(name) != std::string::npos; });
}

void TransformExtensionMethods::DestroyAllChildren(Transform& t) {
  Engine::World& world = t.GetObject().GetWorld();
  // Destruction waits for the end of the frame, so the children stay attached, and can still be
  // found by name, until then.
  for (Transform* child : t.Children()) world.Destroy(child->GetObject());
}

Vector3 TransformExtensionMethods::CounteractLocalScale(Transform& t) {
  // The product starts from one, not from t's current scale, so calling this again under unchanged
  // ancestors gives the same result.
  const Vector3 s = CounteractLocalScaleRecursion(t, Vector3::One());
  t.SetLocalScale(s);
  return s;
}

Vector3 TransformExtensionMethods::CounteractLocalScaleRecursion(Transform& t, Vector3 scale) {
  Transform* parent = t.Parent();
  if (!parent) return scale;
  const Vector3 p = parent->LocalScale();
  // Divides by one ancestor per step up to the root: under a parent scaled 2 and a grandparent
  // scaled 4, an axis goes 1, 0.5, 0.125.
  return CounteractLocalScaleRecursion(*parent, Vector3(scale.x / p.x, scale.y / p.y, scale.z / p.z));
}

Vector2 TransformExtensionMethods::ScreenPos(const Transform& t) {
  const Engine::Camera* camera = Engine::Camera::Main(t.GetObject().GetWorld());
  if (!camera) {
    Engine::Log::Error("ScreenPos: no main camera; (0, 0) is returned for \"" + t.GetObject().Name() + "\"");
    return Vector2(0, 0);
  }
  const Vector3 p = camera->WorldToScreenPoint(t.Position());
  // The third component is dropped, so callers get no depth.
  return Vector2(p.x, p.y);
}

Vector2 TransformExtensionMethods::ScreenPosRate(const Transform& t) {
  const Vector2 p = ScreenPos(t);
  // Not clamped: x = 960 on a screen 1920 wide gives 0.5, and a point off the screen falls outside
  // 0..1.
  return Vector2(p.x / float(Engine::Screen::Width()), p.y / float(Engine::Screen::Height()));
}

} // namespace VelUI
