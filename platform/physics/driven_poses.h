#pragma once
// Poses driven into the physics: which transforms a rigid-body path tween moved over time in the
// latest fixed step (or hand update), and where that step's driven motion began. The tween library
// writes the notes; the pose sync of the same World reads them, so a driven kinematic body gets the
// motion as its velocity and any other move of its transform counts as a teleport.
//
// One per World (World::Service<DrivenPoses>()), or one of its own beside a hand-stepped tween
// manager. Positions are world space. Main thread only.

#include "platform/core/math.h"
#include "platform/scene/fwd.h"
#include "platform/scene/ref.h"

#include <algorithm>
#include <vector>

namespace Engine {

class DrivenPoses {
public:
  DrivenPoses() { notes_.reserve(64); }
  explicit DrivenPoses(World&) : DrivenPoses() {}

  // A new step begins: the notes of the previous one go.
  void Clear() { notes_.clear(); }
  // Keeps the first pose noted for a transform in each step (where its motion began).
  void Note(Handle transform, Vector3 position, Quaternion rotation) {
    if (!Find(transform)) notes_.push_back({transform, position, rotation});
  }
  // The transform is no longer driven (its tween was killed or jumped).
  void Forget(Handle transform) {
    std::erase_if(notes_, [transform](const Pose& p) { return p.transform == transform; });
  }

  bool IsDriven(const Transform& transform) const { return Find(Detail::HandleOf(&transform)) != nullptr; }
  // False when not driven; else where this step's driven motion began (position and rotation).
  bool DrivenFrom(const Transform& transform, Vector3& position, Quaternion& rotation) const {
    const Pose* p = Find(Detail::HandleOf(&transform));
    if (!p) return false;
    position = p->position;
    rotation = p->rotation;
    return true;
  }

private:
  struct Pose {
    Handle transform;
    Vector3 position;
    Quaternion rotation;
  };
  const Pose* Find(Handle transform) const {
    for (const Pose& p : notes_)
      if (p.transform == transform) return &p;
    return nullptr;
  }

  std::vector<Pose> notes_;
};

} // namespace Engine
