#pragma once
// Rigid bodies. A dynamic body is moved by the simulation and writes its pose back to its transform
// after each step; setting the transform of a dynamic body teleports it (its velocity is kept).
// A kinematic body is moved by its transform: each fixed step the body goes to the transform's
// pose and reports contacts and triggers there, with static colliders and other kinematic bodies
// too. Only a rigid-body path tween (PathOptions::rigidBody) drives it: the body gets the velocity
// of the tween's motion in that step and pushes the dynamic bodies it meets. Any other change of
// the transform (a reset to the start, a script) is a teleport: the body is put there with no
// velocity, even when a tween drives on from there in the same step. MovePosition / MoveRotation
// also move it with the velocity the move implies.
// The body's colliders are the enabled colliders on its object and below it (down to the next body).
// The body is in the simulation while it is enabled on an object active in the hierarchy; a
// disabled body leaves its colliders static. Units: kilograms, metres, seconds; angular
// velocities in radians per second about world axes. Main thread only.

#include "platform/core/math.h"
#include "platform/physics/fwd.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <memory>

namespace Engine {

enum class ForceMode : std::uint8_t {
  Force,          // newtons, over the next step
  Acceleration,   // metres per second squared, over the next step, whatever the mass
  Impulse,        // newton-seconds, at once
  VelocityChange, // metres per second, at once, whatever the mass
};

// Axes a body may not move along or turn about (world axes), combined as bits.
enum FrozenAxis : std::uint32_t {
  FreezeNone = 0,
  FreezePositionX = 1u << 0,
  FreezePositionY = 1u << 1,
  FreezePositionZ = 1u << 2,
  FreezeRotationX = 1u << 3,
  FreezeRotationY = 1u << 4,
  FreezeRotationZ = 1u << 5,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody final : public Component {
public:
  Rigidbody();
  // Copies the settings; the copy starts at rest.
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Rigidbody>(*this); }

  // Kilograms, > 0 (other values are refused and logged). 1 by default.
  float Mass() const { return mass_; }
  void SetMass(float mass);
  // On by default; kinematic bodies never fall.
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // Off by default. Turning it off starts the body at rest.
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  // Linear drag: each step the velocity loses drag * step length of itself (0 = none, the default).
  // Angular drag likewise for the turning speed (0.05 by default). Negative values are refused.
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  // FrozenAxis bits.
  std::uint32_t FrozenAxes() const { return frozenAxes_; }
  void SetFrozenAxes(std::uint32_t axes);

  // World-space velocity. For a kinematic body: that of its last step (0 after a teleport).
  Vector3 Velocity() const;
  void SetVelocity(Vector3 velocity);
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(Vector3 radiansPerSecond);

  // Forces act on dynamic bodies in the simulation only (ignored otherwise), through the centre of
  // mass, in world space.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // A push away from worldPoint: full strength at the point, falling off linearly to nothing at
  // radius (radius 0: full strength at any distance; beyond radius: nothing). The distance is
  // measured to the body's centre of mass; upwardsModifier moves the point that much lower for the
  // direction only, so the push also lifts.
  void AddExplosionForce(float force, Vector3 worldPoint, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // Moves the body to the pose at the next fixed step; a kinematic body gets there with the
  // velocity the move implies, a dynamic one is teleported. The transform follows after the step.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

private:
  friend class Detail::PhysicsWorld;

  void OnEnable() final;
  void OnDisable() final;
  void SettingsChanged();

  std::unique_ptr<Detail::BodyState> state_;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  std::uint32_t frozenAxes_ = FreezeNone;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  // Kept while the body is out of the simulation; applied when it joins.
  Vector3 velocity_;
  Vector3 angularVelocity_;
};

} // namespace Engine
