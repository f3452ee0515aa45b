#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, the world
// values derived from them, and the ordered children. Every scene object has exactly one.
// Euler angles are degrees, applied Z, then X, then Y, read back in 0..360.

#include "platform/core/math.h"
#include "platform/scene/fwd.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine {

namespace Detail {}

class Transform {
public:
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& GetObject() const { return *object_; }

  // ---- local ----
  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

  // ---- world ----
  Vector3 Position() const;
  void SetPosition(Vector3 p);
  Quaternion Rotation() const;
  void SetRotation(Quaternion q);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);
  // World scale, exact only without skew (rotated non-uniform scales up the chain).
  Vector3 LossyScale() const;
  const Matrix4x4& LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

  // Unit axes of this transform in world space.
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  Vector3 TransformPoint(Vector3 local) const { return LocalToWorldMatrix().MultiplyPoint3x4(local); }
  Vector3 InverseTransformPoint(Vector3 world) const;
  // Directions: rotation only. Vectors: rotation and scale.
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }
  Vector3 TransformVector(Vector3 local) const { return LocalToWorldMatrix().MultiplyVector(local); }
  Vector3 InverseTransformVector(Vector3 world) const;

  enum class Space : std::uint8_t { Self, World };
  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
  // Turns forward towards target, keeping up as close to worldUp as possible.
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());

  // ---- hierarchy ----
  Transform* Parent() const { return parent_; }
  // Moves under parent (nullptr = root of the object's scene), as the last child. keepWorld keeps
  // the world placement (the local values are recomputed); otherwise the local values stay.
  // Refused (logged, false) for a parent inside this transform's own subtree or a destroyed one.
  bool SetParent(Transform* parent, bool keepWorld = true);
  Transform& Root();
  bool IsChildOf(const Transform& ancestor) const; // true for itself too

  int ChildCount() const { return int(children_.size()); }
  // nullptr when index is out of range.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  // Position among its siblings (or among the scene's roots for a root).
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Descendant by name or by a path of names ("Body/Wheel"); nullptr when none.
  Transform* Find(std::string_view path) const;

  // Set whenever the world placement changed; whoever consumes it (physics pose sync) clears it.
  bool HasChanged() const { return changed_; }
  void SetHasChanged(bool changed) { changed_ = changed; }

private:
  friend class SceneObject;
  friend class World;
  friend class Detail::WorldCore;
  explicit Transform(SceneObject* object) : object_(object) {}

  void MarkDirty();
  void UpdateWorld() const;
  void AttachChild(Transform* child, int index);
  void DetachChild(Transform* child);

  SceneObject* object_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_ = Vector3::One();
  mutable Matrix4x4 localToWorld_ = Matrix4x4::Identity();
  mutable Quaternion worldRotation_{};
  mutable bool dirty_ = false;
  bool changed_ = true;
};

} // namespace Engine
