#pragma once
// Colliders: the shapes of the physics world. A collider belongs to the nearest enabled Rigidbody on
// its object or an ancestor; without one it is static and follows its transform whenever that moves.
// A trigger reports overlaps (OnTriggerEnter / OnTriggerExit) and never pushes or is pushed.
// A collider is in the simulation while it is enabled on an object active in the hierarchy.
// Sizes are in the object's local units (scaled by its world scale). Main thread only.

#include "platform/core/math.h"
#include "platform/physics/fwd.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <memory>

namespace Engine {

namespace Detail {
enum class ShapeKind : std::uint8_t { Box, Sphere };
// A collider's shape in its object's local space; size is the box's full size, or the sphere's
// radius in x.
struct LocalShape {
  ShapeKind kind = ShapeKind::Box;
  Vector3 center;
  Vector3 size;
};
} // namespace Detail

class Collider : public Component {
public:
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // The body this collider is part of, or nullptr for a static collider and while the collider is
  // not in the simulation.
  Rigidbody* AttachedRigidbody() const;

  // Unique per process and never reused; pairs of colliders are ordered by it.
  std::uint32_t ColliderId() const { return id_; }

protected:
  Collider();
  Collider(const Collider& other);
  // Subclasses call this when their shape changes; the simulation picks it up before the next
  // step or query.
  void ShapeChanged();

private:
  friend class Detail::PhysicsWorld;

  void OnEnable() final;
  void OnDisable() final;
  virtual Detail::LocalShape Shape() const = 0;

  std::unique_ptr<Detail::ColliderState> state_;
  std::uint32_t id_;
  bool isTrigger_ = false;
};

// A box around center (local space) of the given full size.
class BoxCollider final : public Collider {
public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider& other) = default;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<BoxCollider>(*this); }

  Vector3 Center() const { return center_; }
  // May change at any time (a raised collider follows a lifted body, for instance).
  void SetCenter(Vector3 center);
  Vector3 Size() const { return size_; }
  // Negative components count as their absolute value.
  void SetSize(Vector3 size);

private:
  Detail::LocalShape Shape() const override { return {Detail::ShapeKind::Box, center_, size_}; }
  Vector3 center_ = Vector3::Zero();
  Vector3 size_ = Vector3::One();
};

// A sphere around center (local space). Under a non-uniform scale the largest axis scales the radius.
class SphereCollider final : public Collider {
public:
  SphereCollider() = default;
  SphereCollider(const SphereCollider& other) = default;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<SphereCollider>(*this); }

  Vector3 Center() const { return center_; }
  void SetCenter(Vector3 center);
  float Radius() const { return radius_; }
  // A negative radius counts as its absolute value.
  void SetRadius(float radius);

private:
  Detail::LocalShape Shape() const override {
    return {Detail::ShapeKind::Sphere, center_, Vector3{radius_, 0.0f, 0.0f}};
  }
  Vector3 center_ = Vector3::Zero();
  float radius_ = 0.5f;
};

} // namespace Engine
