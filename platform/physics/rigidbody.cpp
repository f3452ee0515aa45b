/*
 * Keeps a body's settings and passes them to the Bullet rigid body that exists while the component
 * is enabled. OnEnable creates state_ and adds it to the World's simulation, and OnDisable takes
 * it out again. While state_ exists, velocities, forces and move targets go through it; without
 * it, setters only store their values, and forces and moves are dropped.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"

#include <cmath>

namespace Engine {

namespace {
btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
} // namespace

Rigidbody::Rigidbody() = default;

// state_ and both velocities keep their defaults, so a copy never shares the source's Bullet body
// and gets its own in OnEnable.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other), mass_(other.mass_), drag_(other.drag_), angularDrag_(other.angularDrag_),
      frozenAxes_(other.frozenAxes_), useGravity_(other.useGravity_), isKinematic_(other.isKinematic_) {}

Rigidbody::~Rigidbody() {
  // Normally gone with OnDisable; this covers a component dropped without its hooks.
  if (state_ && state_->world) {
    World& world = state_->world->GetWorld();
    state_->world->Remove(*state_);
    state_.reset();
    Detail::PhysicsWorld::ReleaseIfUnused(world);
  }
}

void Rigidbody::OnEnable() {
  if (state_) return;
  state_ = std::make_unique<Detail::BodyState>();
  state_->owner = this;
  Detail::PhysicsWorld::Of(GetWorld()).Add(*state_);
}

void Rigidbody::OnDisable() {
  if (!state_) return;
  if (!state_->world) {
    state_.reset();
    return;
  }
  // Fetched before the reset, because state_ is gone by the time ReleaseIfUnused needs the World.
  // The release comes last since it may drop the simulation that Remove still uses.
  World& world = state_->world->GetWorld();
  state_->world->Remove(*state_);
  state_.reset();
  // A body that comes back starts at rest.
  velocity_ = angularVelocity_ = Vector3::Zero();
  Detail::PhysicsWorld::ReleaseIfUnused(world);
}

void Rigidbody::SettingsChanged() {
  // ApplySettings reads the owner's members, so every setter stores its value before calling this.
  if (state_ && state_->world) state_->world->ApplySettings(*state_);
}

void Rigidbody::SetMass(float mass) {
  // Written as a negated comparison so that NaN is refused too; isfinite then catches infinity.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    Log::Error("Rigidbody.SetMass: the mass must be a positive number");
    return;
  }
  mass_ = mass;
  SettingsChanged();
}

void Rigidbody::SetUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (!kinematic) velocity_ = angularVelocity_ = Vector3::Zero();
  SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
  if (!(drag >= 0.0f) || !std::isfinite(drag)) {
    Log::Error("Rigidbody.SetDrag: the drag must be zero or more");
    return;
  }
  drag_ = drag;
  SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!(drag >= 0.0f) || !std::isfinite(drag)) {
    Log::Error("Rigidbody.SetAngularDrag: the drag must be zero or more");
    return;
  }
  angularDrag_ = drag;
  SettingsChanged();
}

void Rigidbody::SetFrozenAxes(std::uint32_t axes) {
  // Unknown bits go before the comparison: 0x41 becomes 0x01 (FreezePositionX), and 0x40 counts as
  // FreezeNone.
  axes &= FreezeAll;
  if (axes == frozenAxes_) return;
  frozenAxes_ = axes;
  SettingsChanged();
}

Vector3 Rigidbody::Velocity() const { return state_ ? FromBt(state_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vector3 velocity) {
  velocity_ = velocity;
  // The factor multiplies per axis, so an axis with factor 0 gets no velocity: (3, 4, 0) with
  // factor (0, 1, 1) becomes (0, 4, 0).
  if (state_ && !state_->kinematic)
    state_->body->setLinearVelocity(ToBt(velocity) * state_->body->getLinearFactor());
}

Vector3 Rigidbody::AngularVelocity() const {
  return state_ ? FromBt(state_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 radiansPerSecond) {
  angularVelocity_ = radiansPerSecond;
  if (state_ && !state_->kinematic)
    state_->body->setAngularVelocity(ToBt(radiansPerSecond) * state_->body->getAngularFactor());
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!state_ || state_->kinematic) return;
  btRigidBody& body = *state_->body;
  switch (mode) {
  case ForceMode::Force: body.applyCentralForce(ToBt(force)); break;
  // Bullet divides by the mass, so multiplying here cancels it: 10 m/s² on a 2 kg body is applied
  // as 20 N.
  case ForceMode::Acceleration: body.applyCentralForce(ToBt(force * mass_)); break;
  case ForceMode::Impulse: body.applyCentralImpulse(ToBt(force)); break;
  case ForceMode::VelocityChange: body.applyCentralImpulse(ToBt(force * mass_)); break;
  }
}

void Rigidbody::AddExplosionForce(float force, Vector3 worldPoint, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!state_ || state_->kinematic) return;
  state_->world->Sync(false); // the centre of mass where the scene has it now
  const Vector3 center = FromBt(state_->body->getCenterOfMassPosition());
  const float distance = Vector3::Distance(center, worldPoint);
  if (radius > 0.0f && distance > radius) return;
  // With force 100 and radius 10, a body 4 m away gets 60. A radius of zero or less skips the
  // falloff, which also avoids dividing by zero.
  const float strength = radius > 0.0f ? force * (1.0f - distance / radius) : force;
  Vector3 direction = (center - (worldPoint - Vector3::Up() * upwardsModifier)).Normalized();
  // A centre exactly on the lowered point gives no direction, so the push goes straight up.
  if (direction.SqrMagnitude() == 0.0f) direction = Vector3::Up();
  AddForce(direction * strength, mode);
}

void Rigidbody::MovePosition(Vector3 position) {
  if (!state_) return;
  // Only recorded here; the next fixed step's Sync applies it, so a later call before then
  // replaces this target. Position and rotation have separate flags, so either can be moved alone.
  state_->movePosition = position;
  state_->hasMovePosition = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  if (!state_) return;
  state_->moveRotation = rotation;
  state_->hasMoveRotation = true;
}

} // namespace Engine
