/*
 * Stores local placement as the source of truth and derives world values from it when they are
 * read. Local setters mark the subtree stale, world setters convert into the parent's space and
 * then use the local setters, and world getters go through UpdateWorld. Child lists hold plain
 * pointers to transforms that live inside their scene objects. A root has no parent list, so its
 * order is kept by the root list of its scene. Reparenting is done by the World core, which links
 * and unlinks through AttachChild and DetachChild.
 */
#include "platform/scene/transform.h"

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/scene/world_core.h"

#include <algorithm>

namespace Engine {

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.Normalized();
  MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = p;
  localRotation_ = q.Normalized();
  MarkDirty();
}

// Marks this subtree's cached world values stale and flags it as moved.
void Transform::MarkDirty() {
  // The walk does not stop at a node that is already dirty: its changed flag may have been cleared
  // since, and has to be set again.
  dirty_ = true;
  changed_ = true;
  for (Transform* child : children_) child->MarkDirty();
}

// Recursion climbs until it meets a clean ancestor. This relies on a clean node having clean
// ancestors, which holds because MarkDirty goes down the whole subtree and the parent is refreshed
// before the child.
void Transform::UpdateWorld() const {
  if (!dirty_) return;
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    parent_->UpdateWorld();
    localToWorld_ = parent_->localToWorld_ * local;
    // Normalized at every level so that rounding errors do not build up along a deep chain.
    worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
  UpdateWorld();
  return localToWorld_;
}

Vector3 Transform::Position() const {
  UpdateWorld();
  return {localToWorld_.m[3][0], localToWorld_.m[3][1], localToWorld_.m[3][2]};
}

// Under an unrotated, unscaled parent at x = 10, world x = 12 becomes local x = 2.
void Transform::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

Quaternion Transform::Rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
  // World rotation is parent times local, so local is the inverse of the parent times world.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  if (parent_) {
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(p),
                                Quaternion::Inverse(parent_->Rotation()) * q);
  } else {
    SetLocalPositionAndRotation(p, q);
  }
}

Vector3 Transform::LossyScale() const {
  return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  return LocalToWorldMatrix().Inverse().MultiplyPoint3x4(world);
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
  return LocalToWorldMatrix().Inverse().MultiplyVector(world);
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
  // For Self the delta is rotated but not scaled, so a step of 1 moves 1 world unit even on a
  // scaled object.
  SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
  const Quaternion r = Quaternion::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // The new turn on the right is applied about the transform's own axes; on the left, as in the
    // World branch, about the world axes.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * Rotation());
  }
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
  const Quaternion r = Quaternion::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * Rotation());
  }
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  const Vector3 dir = target - Position();
  // A target within about 1e-6 units gives no usable direction, so the rotation is left as it is.
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

bool Transform::SetParent(Transform* parent, bool keepWorld) {
  return Detail::CoreOf(object_->GetWorld()).SetParent(*this, parent, keepWorld);
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < int(children_.size()) ? children_[size_t(index)] : nullptr;
}

int Transform::SiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
  }
  auto& core = Detail::CoreOf(object_->GetWorld());
  if (auto* scene = core.SceneOf(*object_)) {
    if (const int index = scene->roots.IndexOf(*object_); index >= 0) return index;
  }
  // Reached when the object has no scene record or is not in its root list.
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>* siblings = parent_ ? &parent_->children_ : nullptr;
  if (siblings) {
    auto it = std::find(siblings->begin(), siblings->end(), this);
    if (it == siblings->end()) return;
    siblings->erase(it);
    // The index counts positions after the removal: in A B C, moving A to 1 gives B A C, and 99 is
    // clamped to the end.
    index = std::clamp(index, 0, int(siblings->size()));
    siblings->insert(siblings->begin() + index, this);
    return;
  }
  auto& core = Detail::CoreOf(object_->GetWorld());
  if (auto* scene = core.SceneOf(*object_)) {
    auto& roots = scene->roots;
    if (roots.IndexOf(*object_) < 0) return;
    roots.Erase(*object_);
    roots.Insert(*object_, std::clamp(index, 0, int(roots.size())));
  }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes the first child with the wanted name at each level and does not go back to try a later one
// of the same name. Empty parts are skipped, so "/Body//Wheel" equals "Body/Wheel", and a path
// without names gives nullptr. Inactive children count too.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (name.empty()) continue;
    const Transform* next = nullptr;
    for (const Transform* child : current->children_) {
      if (child->object_->Name() == name) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

// Links only. The caller must first have taken the child out of its old parent or root list, and
// must mark it dirty afterwards.
void Transform::AttachChild(Transform* child, int index) {
  child->parent_ = this;
  if (index < 0 || index >= int(children_.size())) {
    children_.push_back(child);
  } else {
    children_.insert(children_.begin() + index, child);
  }
}

void Transform::DetachChild(Transform* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
  child->parent_ = nullptr;
}

} // namespace Engine
