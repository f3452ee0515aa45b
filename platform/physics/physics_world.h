#pragma once
// Internal to engine_physics: one Bullet world per engine World (a World service), and the state behind the
// collider and body components. Nothing outside platform/physics includes this.
//
// Layout in Bullet: a static collider is a static collision object of its own; a body is a rigid
// body with a compound shape holding its solid colliders; a trigger on a body is a collision object
// of its own (no contact response) that follows the body. A custom pair filter replaces Bullet's
// group masks (which drop static-kinematic pairs) with our rules, and a custom near callback drops
// the points of pairs whose layers ignore each other.

#include "platform/physics/collider.h"
#include "platform/physics/fwd.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/world.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::Detail {

// Whether two layers collide (the process-wide matrix of physics.cpp).
bool LayersCollide(int layerA, int layerB);

// What a Bullet collision object's user pointer refers to.
struct Proxy {
  ColliderState* collider = nullptr; // an object of its own: a static collider or a trigger on a body
  BodyState* body = nullptr;         // the body it is part of (its compound, or a trigger on it)
};

struct ColliderState {
  Collider* owner = nullptr;
  PhysicsWorld* world = nullptr; // set while registered
  std::uint32_t index = 0;       // in the world's collider list
  BodyState* body = nullptr;     // the body it is placed in; null for a static collider
  int child = -1;                // its index in the body's compound (solid colliders on a body)
  bool placed = false;           // in the simulation (own object, or compound child)
  bool rehome = false;           // place again even when the body stays (trigger flag changed)
  bool shapeDirty = true;        // centre, size or radius changed
  Vector3 extents;               // world half extents (a sphere: its radius in x)
  // Static: world pose. On a body: pose in the body object's unscaled frame.
  btTransform pose = btTransform::getIdentity();
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object; // static collider or trigger on a body
  Proxy proxy;
};

struct BodyState {
  Rigidbody* owner = nullptr;
  PhysicsWorld* world = nullptr;
  std::uint32_t index = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderState*> solids; // by compound child index
  std::vector<ColliderState*> triggers;
  // The body's frame (centre of mass) in the object's unscaled frame. A body with one solid
  // collider uses that collider's shape itself, framed at the collider; with several, a compound
  // framed at their volume-weighted centre. (Compound pairs allocate in Bullet every step.)
  btTransform offset = btTransform::getIdentity();
  bool shapeDirty = true;
  bool childPosesDirty = false;
  bool inWorld = false;
  bool kinematic = false;
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  bool writeBack = false;      // a kinematic body moved by MovePosition/MoveRotation this step
  bool transformMoved = false; // a kinematic body's transform moved since the last fixed step
  Vector3 movePosition;
  Quaternion moveRotation;
  Proxy proxy;
};

// A pair of colliders that touch, lower collider id first.
struct PairRecord {
  std::uint64_t key = 0;
  Ref<Collider> a, b;
  Ref<Rigidbody> bodyA, bodyB;
  bool trigger = false;
  float minSeparation = 0.0f;
  int pointCount = 0;
  ContactPoint points[Contact::MaxPoints]; // normals point from b towards a
};

class PhysicsWorld {
public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The World's simulation, or nullptr when it has none.
  static PhysicsWorld* Find(const World& world);
  // The World's simulation, made (and plugged into its fixed steps) on first use.
  static PhysicsWorld& Of(World& world);
  // Drops the World's simulation once no collider or body uses it (not while callbacks run).
  static void ReleaseIfUnused(World& world);

  World& GetWorld() const { return world_; }

  void Add(ColliderState& c);
  void Remove(ColliderState& c);
  void Rehome(ColliderState& c);
  Rigidbody* FindBodyOwner(const ColliderState& c) const;

  void Add(BodyState& b);
  void Remove(BodyState& b);
  // Applies the owner's settings now (mass, kinematic, gravity, drag, frozen axes).
  void ApplySettings(BodyState& b);
  void RefreshGravity();

  // Brings the simulation up to date with the scene: attachments, shapes, moved transforms;
  // fixedStep also applies the bodies' MovePosition/MoveRotation targets.
  void Sync(bool fixedStep);
  void Step(float dt);
  // Compares this step's pairs with the last step's and sends the callbacks.
  void Deliver();

  int Raycast(const Ray& ray, RaycastHit* hits, int capacity, float maxDistance, std::uint32_t layerMask);

private:
  class Dispatcher final : public btCollisionDispatcher {
  public:
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld* owner)
        : btCollisionDispatcher(config), owner_(owner) {}
    PhysicsWorld* owner_;
  };
  struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
  };
  struct RayQuery;

  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);

  BodyState* FindBody(const ColliderState& c) const;
  // Places the collider where it belongs; true when it was (re)placed.
  bool ResolveAttachment(ColliderState& c);
  void Place(ColliderState& c, BodyState* body);
  void Unplace(ColliderState& c);
  void UpdateGeometry(ColliderState& c);
  // World pose and half extents of the collider's shape now; pose made relative to body when given.
  void ComputeGeometry(const ColliderState& c, const BodyState* body, btTransform& pose,
                       Vector3& extents) const;
  void ReplaceShape(ColliderState& c, Vector3 extents);
  void MakeOwnObject(ColliderState& c, BodyState* body);

  void RebuildShape(BodyState& b);
  void SetBodyShape(BodyState& b, btCollisionShape* shape);
  // Takes a collider's shape out of its body (before the shape is replaced or dropped).
  void DetachShape(BodyState& b, btCollisionShape* shape);
  void UpdateChildPoses(BodyState& b);
  void ApplyMass(BodyState& b);
  void ApplyDamping(BodyState& b, float dt);
  void SetBodyPose(BodyState& b, Vector3 position, Quaternion rotation, bool teleport);
  void PlaceTriggers(BodyState& b);
  btTransform BodyObjectPose(const BodyState& b) const;
  void UpdateAabb(btCollisionObject& object);

  void Gather();
  void QueueExits(std::uint32_t colliderId);
  void SendTrigger(const PairRecord& pair, bool enter);
  void SendContact(const PairRecord& pair);

  World& world_;
  btDefaultCollisionConfiguration config_;
  Dispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  PairFilter filter_;
  btDiscreteDynamicsWorld dynamics_;

  std::vector<ColliderState*> colliders_;
  std::vector<BodyState*> bodies_;
  bool attachDirty_ = false;
  float dampingStep_ = 0.0f;
  Vector3 gravity_; // what the simulation and its bodies were last given

  // Pairs of the last step and of this one, sorted by key; scratch lists reused every step.
  std::vector<PairRecord> previous_, current_;
  std::vector<PairRecord> exits_, enters_, pendingExits_, exitScratch_;
  std::vector<Transform*> touched_;
  btManifoldArray manifolds_;
  int delivering_ = 0;

  World::StageId stages_[3] = {0, 0, 0};
};

} // namespace Engine::Detail
