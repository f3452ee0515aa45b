/*
 * Ties colliders to the physics world of their World and passes their changes on. The state is
 * created on the first enable and kept afterwards; its world pointer tells whether the collider is
 * registered. Shape setters mark the state dirty, while a trigger change rehomes it at once.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"

namespace Engine {

namespace {
std::uint32_t lastColliderId = 0; // main thread only
} // namespace

Collider::Collider() : id_(++lastColliderId) {}

// A copy takes a new id and no state, so it starts outside the simulation even if the original is
// in it.
Collider::Collider(const Collider& other)
    : Component(other), id_(++lastColliderId), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
  // Normally gone with OnDisable; this covers a component dropped without its hooks.
  if (state_ && state_->world) {
    // Fetched before Remove, since the registration it is read through ends there.
    World& world = state_->world->GetWorld();
    state_->world->Remove(*state_);
    Detail::PhysicsWorld::ReleaseIfUnused(world);
  }
}

void Collider::OnEnable() {
  if (!state_) state_ = std::make_unique<Detail::ColliderState>();
  if (state_->world) return;
  state_->owner = this;
  Detail::PhysicsWorld::Of(GetWorld()).Add(*state_);
}

void Collider::OnDisable() {
  if (!state_ || !state_->world) return;
  World& world = state_->world->GetWorld();
  state_->world->Remove(*state_);
  Detail::PhysicsWorld::ReleaseIfUnused(world);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (state_ && state_->world) state_->world->Rehome(*state_);
}

Rigidbody* Collider::AttachedRigidbody() const {
  return state_ && state_->world ? state_->world->FindBodyOwner(*state_) : nullptr;
}

// Before the first enable there is no state and nothing to mark.
void Collider::ShapeChanged() {
  if (state_) state_->shapeDirty = true;
}

void BoxCollider::SetCenter(Vector3 center) {
  if (center == center_) return;
  center_ = center;
  ShapeChanged();
}

// Stores the size as given, so Size() returns negative components unchanged.
void BoxCollider::SetSize(Vector3 size) {
  if (size == size_) return;
  size_ = size;
  ShapeChanged();
}

void SphereCollider::SetCenter(Vector3 center) {
  if (center == center_) return;
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

} // namespace Engine
