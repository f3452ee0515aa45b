#pragma once
// Forward declarations of the physics module's types, for headers that only name them.

namespace Engine {

class Collider;
class BoxCollider;
class SphereCollider;
class Rigidbody;
class DrivenPoses;
struct RaycastHit;
struct ContactPoint;
struct Contact;

namespace Detail {
class PhysicsWorld;
struct BodyState;
struct ColliderState;
} // namespace Detail

} // namespace Engine
