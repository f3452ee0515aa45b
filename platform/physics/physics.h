#pragma once
// 3D physics of a World: ray casts, the layer collision matrix, gravity, and what the trigger and
// contact callbacks receive. Each World gets its own simulation when its first collider or body is
// enabled, and loses it with its last one; it runs in the World's fixed steps:
//   pose sync    static colliders follow transforms that moved, kinematic bodies go to their
//                transform's pose (with velocity only for a tween's driven motion, see
//                rigidbody.h), changed shapes and settings are applied;
//   physics step the simulation advances by the fixed delta; dynamic bodies write their pose back;
//   contacts     the pairs of colliders that touch are compared with those of the previous step:
//                new trigger pairs get OnTriggerEnter, pairs gone get OnTriggerExit, new solid pairs
//                get OnContactEnter (once per pair, until the pair separates).
// Callbacks go to the components of both colliders' objects and, when a collider sits on a child of
// its body's object, to the body's object as well. A collider that is disabled or whose object is
// deactivated leaves its trigger pairs with an exit at the next step; so does a body teleported
// out of a trigger. Pairs whose collider has been destroyed by then end without an exit (there is
// nothing left to hand over). Two static colliders never pair; every other combination does,
// kinematic with static included, unless their layers are set to ignore each other.
// Queries and callbacks see the transforms as they are when they run. Main thread only.

#include "platform/core/math.h"
#include "platform/physics/fwd.h"
#include "platform/scene/fwd.h"
#include "platform/scene/ref.h"

#include <cstdint>

namespace Engine {

struct RaycastHit {
  Vector3 point;         // world space
  Vector3 normal;        // surface normal at the point, unit length
  float distance = 0.0f; // from the ray's origin
  Ref<Collider> collider;
  Ref<SceneObject> object; // the collider's object
};

struct ContactPoint {
  Vector3 point;           // world space, midway between the two surfaces
  Vector3 normal;          // unit, from the other collider towards the receiving one
  float separation = 0.0f; // negative while the shapes overlap
};

// What OnContactEnter receives, seen from the receiving side.
struct Contact {
  static constexpr int MaxPoints = 4;

  Ref<Collider> thisCollider; // the receiving side's collider
  Ref<Collider> collider;     // the other collider
  Ref<Rigidbody> rigidbody;   // the other collider's body; none for a static collider
  Ref<SceneObject> object;    // the other collider's object
  int pointCount = 0;         // at least 1
  ContactPoint points[MaxPoints];
};

namespace Physics {

inline constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
// Longer rays are cut to this length.
inline constexpr float MaxRayDistance = 1.0e6f;

// Every collider the ray enters within maxDistance whose object's layer is in layerMask, triggers
// included, nearest first (ties by collider id). At most capacity hits are written to hits (the
// nearest ones); returns how many. A collider the ray starts inside is not hit. Allocates nothing
// (after a World's first cast, which sizes a search stack).
// Without a current World, with no buffer or a capacity below 1: 0.
int Raycast(const Ray& ray, RaycastHit* hits, int capacity, float maxDistance = MaxRayDistance,
            std::uint32_t layerMask = AllLayers);
// The nearest hit only; false (hit untouched) when nothing is hit.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = MaxRayDistance,
             std::uint32_t layerMask = AllLayers);
// The same in a given World.
int Raycast(World& world, const Ray& ray, RaycastHit* hits, int capacity, float maxDistance = MaxRayDistance,
            std::uint32_t layerMask = AllLayers);
bool Raycast(World& world, const Ray& ray, RaycastHit& hit, float maxDistance = MaxRayDistance,
             std::uint32_t layerMask = AllLayers);

// Layer collision matrix, shared by every World of the process (a project setting, like the layer
// names in platform/scene/layers.h). Ignored pairs neither push nor report contacts or triggers;
// ray casts are unaffected. Layers outside 0..31 are refused (logged).
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);
// Every layer collides with every layer again (tests, tools).
void ResetLayerCollisions();

// Process-wide; (0, -9.81, 0) by default. Each World's simulation takes a change before its next step.
Vector3 Gravity();
void SetGravity(Vector3 gravity);

// Allocations made by the physics engine since start-up (diagnostics for tests and benchmarks).
std::uint64_t EngineAllocationCount();

} // namespace Physics
} // namespace Engine
