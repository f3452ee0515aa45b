/*
 * Mirrors the engine's colliders and rigidbodies into a Bullet world, one per engine World, and
 * reports what touches. In a frame, Sync copies changed transforms, shapes and attachments into
 * Bullet, Step simulates and writes poses back to the transforms, and Deliver compares the
 * touching pairs with the previous set and calls the trigger and contact hooks. Adding or removing
 * a component mostly marks things dirty, and the next Sync settles them; Raycast runs its own Sync
 * first for that reason. A body's Bullet frame sits at its centre of mass, so poses pass through
 * its offset.
 */
#include "platform/physics/physics_world.h"

#include "platform/core/log.h"
#include "platform/physics/driven_poses.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::Detail {

void InstallAllocationCounter(); // physics.cpp

namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
// Bullet expects unit rotations, so the length is divided out: (0, 0, 0, 2) becomes (0, 0, 0, 1).
// A quaternion of almost no length becomes the identity instead of a division by zero.
btQuaternion ToBt(Quaternion q) {
  btQuaternion r(q.x, q.y, q.z, q.w);
  const btScalar len = r.length();
  return len > btScalar(1e-12) ? r / len : btQuaternion::getIdentity();
}
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// The user pointer is a Proxy set by MakeOwnObject or by Add for a body. It names a collider for
// an object of its own, with the body beside it for a body's trigger, and a body alone for the
// rigid body itself.
Proxy* ProxyOf(const btCollisionObject* object) {
  return object ? static_cast<Proxy*>(object->getUserPointer()) : nullptr;
}

// The collider behind a contact point's shape index: a compound child for a body.
ColliderState* ColliderAt(const Proxy* proxy, int index) {
  if (!proxy) return nullptr;
  if (proxy->collider) return proxy->collider;
  if (!proxy->body) return nullptr;
  const auto& solids = proxy->body->solids;
  // Child i of the compound is solids[i], because RebuildShape adds them in that order. A body
  // with a single solid uses that shape directly, where the index may be no child number, so the
  // sole solid is the fallback. With several solids a bad index gives nullptr and the contact is
  // dropped.
  if (index >= 0 && std::size_t(index) < solids.size()) return solids[std::size_t(index)];
  return solids.size() == 1 ? solids[0] : nullptr;
}

// The one collider behind a collision object, or nullptr for a compound of several.
ColliderState* SoleCollider(const Proxy* proxy) {
  if (proxy->collider) return proxy->collider;
  const BodyState* b = proxy->body;
  // Having one solid is not enough: the body must already use that collider's shape. Between a
  // detach and the next RebuildShape it still holds the compound.
  if (b && b->solids.size() == 1 && b->body->getCollisionShape() != b->compound.get()) return b->solids[0];
  return nullptr;
}

bool PairAllowed(const ColliderState& a, const ColliderState& b) {
  return LayersCollide(a.owner->GetObject().Layer(), b.owner->GetObject().Layer());
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
  constexpr btScalar eps = btScalar(1e-12);
  if ((a.getOrigin() - b.getOrigin()).length2() > eps) return false;
  for (int i = 0; i < 3; ++i)
    if ((a.getBasis()[i] - b.getBasis()[i]).length2() > eps) return false;
  return true;
}

// Extents are read by kind, as ComputeGeometry fills them: x is the radius of a sphere, while a
// box uses the three values as half sizes.
std::unique_ptr<btCollisionShape> MakeShape(ShapeKind kind, Vector3 extents) {
  if (kind == ShapeKind::Sphere) return std::make_unique<btSphereShape>(extents.x);
  return std::make_unique<btBoxShape>(ToBt(extents));
}

// Uses the same extents as MakeShape. A box with half sizes (0.5, 1, 2) has a volume of 8 * 0.5 *
// 1 * 2 = 8.
btScalar Volume(ShapeKind kind, Vector3 e) {
  if (kind == ShapeKind::Sphere) return btScalar(4.18879020478639) * e.x * e.x * e.x;
  return btScalar(8) * e.x * e.y * e.z;
}

// Shapes thinner than this would make Bullet's collision margins meaningless.
constexpr float MinExtent = 1e-4f;

// Takes a collider or body state out of its world's list (order does not matter there).
template <class State> void SwapRemove(std::vector<State*>& list, State& item) {
  // The last entry fills the hole and takes over its index, so removing b from [a, b, c] leaves
  // [a, c] with c.index = 1. This relies on item.index being current. Removing the last entry
  // itself also works, as it is written onto its own place and then popped.
  State* last = list.back();
  list[item.index] = last;
  last->index = item.index;
  list.pop_back();
  item.world = nullptr;
}

// Equal distances are ordered by the lower collider id, so the result does not depend on the order
// in which the broadphase visits objects.
bool Less(float distance, std::uint32_t id, const RaycastHit& hit) {
  if (distance != hit.distance) return distance < hit.distance;
  const Collider* other = hit.collider.Get();
  return other && id < other->ColliderId();
}

} // namespace

// ---- the World's service ----

PhysicsWorld* PhysicsWorld::Find(const World& world) { return world.FindService<PhysicsWorld>(); }

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (PhysicsWorld* found = Find(world)) return *found;
  // Runs before the service is constructed, and so ahead of whatever its Bullet members allocate.
  InstallAllocationCounter();
  return world.Service<PhysicsWorld>();
}

// Does nothing while hooks are being delivered: a hook that removes the last collider would
// otherwise destroy the lists Deliver is still walking. The Contacts stage calls this again once
// Deliver has returned.
void PhysicsWorld::ReleaseIfUnused(World& world) {
  const PhysicsWorld* p = Find(world);
  if (p && p->delivering_ == 0 && p->colliders_.empty() && p->bodies_.empty())
    world.ReleaseService<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), dispatcher_(&config_, this), dynamics_(&dispatcher_, &broadphase_, &solver_, &config_) {
  // Bullet takes a plain function here, so NearCallback is static and finds its world through the
  // owner pointer given to the dispatcher above.
  dispatcher_.setNearCallback(&PhysicsWorld::NearCallback);
  dynamics_.getPairCache()->setOverlapFilterCallback(&filter_);
  // Static colliders sleep and get their bounds updated when they move; bodies stay awake.
  dynamics_.setForceUpdateAllAabbs(false);
  RefreshGravity();
  stages_[0] = world.AddFrameStage(FrameStage::PoseSync, [this](World&) { Sync(true); });
  stages_[1] =
      world.AddFrameStage(FrameStage::PhysicsStep, [this](World& w) { Step(w.GetClock().FixedDeltaTime()); });
  stages_[2] = world.AddFrameStage(FrameStage::Contacts, [this](World& w) {
    Deliver();
    ReleaseIfUnused(w); // may destroy this; nothing may follow
  });
}

PhysicsWorld::~PhysicsWorld() {
  // The stage callbacks capture this, so they go before anything they use is torn down.
  for (World::StageId id : stages_) world_.RemoveFrameStage(id);
  // Normally empty by now; detach whatever is left so its components do not point here.
  while (!bodies_.empty()) Remove(*bodies_.back());
  while (!colliders_.empty()) Remove(*colliders_.back());
}

// ---- pair rules ----

bool PhysicsWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                                       btBroadphaseProxy* proxy1) const {
  // Layers are left to NearCallback: a pair stays cached while its bounds overlap, during which a
  // layer may change, and a compound may hold colliders on different layers.
  const Proxy* a = ProxyOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
  const Proxy* b = ProxyOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
  if (!a || !b) return false;
  // Two static colliders never pair, nor does a body with its own triggers.
  return a->body != b->body;
}

void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
  // The cast holds because this callback is installed on dispatcher_ alone, which is a Dispatcher.
  PhysicsWorld& self = *static_cast<Dispatcher&>(dispatcher).owner_;
  const Proxy* a = ProxyOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
  const Proxy* b = ProxyOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
  if (!a || !b) return;
  const ColliderState* soleA = SoleCollider(a);
  const ColliderState* soleB = SoleCollider(b);
  if (soleA && soleB && !PairAllowed(*soleA, *soleB)) {
    // Ignored layers: drop what an earlier step found, so nothing pushes and nothing is reported.
    if (pair.m_algorithm) {
      // getAllContactManifolds appends to the array, so the shared scratch list is emptied first;
      // otherwise manifolds of an earlier pair would be cleared as well.
      self.manifolds_.resize(0);
      pair.m_algorithm->getAllContactManifolds(self.manifolds_);
      for (int i = 0; i < self.manifolds_.size(); ++i) self.manifolds_[i]->clearManifold();
    }
    return;
  }
  // Creates the pair's algorithm if there is none yet and fills its manifolds, so the check of the
  // children below has to come after it.
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  if (soleA && soleB) return;
  // A compound: its colliders may lie on different layers, so check each child's manifold.
  if (!pair.m_algorithm) return;
  self.manifolds_.resize(0);
  pair.m_algorithm->getAllContactManifolds(self.manifolds_);
  for (int i = 0; i < self.manifolds_.size(); ++i) {
    btPersistentManifold* m = self.manifolds_[i];
    if (m->getNumContacts() == 0) continue;
    const btManifoldPoint& p = m->getContactPoint(0);
    const ColliderState* ca = ColliderAt(ProxyOf(m->getBody0()), p.m_index0);
    const ColliderState* cb = ColliderAt(ProxyOf(m->getBody1()), p.m_index1);
    if (!ca || !cb || !PairAllowed(*ca, *cb)) m->clearManifold();
  }
}

// ---- colliders ----

void PhysicsWorld::Add(ColliderState& c) {
  c.world = this;
  c.index = std::uint32_t(colliders_.size());
  // An unplaced collider has no part in the simulation yet. The dirty flag set below makes the
  // next Sync find its body and place it, by which time a whole hierarchy may have been set up.
  c.placed = false;
  c.body = nullptr;
  c.shapeDirty = true;
  colliders_.push_back(&c);
  attachDirty_ = true;
}

void PhysicsWorld::Remove(ColliderState& c) {
  // The order matters: Unplace needs the shape to detach it from a body, so the shape is freed
  // afterwards. Trigger pairs of this collider are moved to the pending exits, which the next
  // Deliver sends.
  Unplace(c);
  c.shape.reset();
  QueueExits(c.owner->ColliderId());
  SwapRemove(colliders_, c);
}

// Forces a new placement even if the body stays the same. Place chooses between an own object and
// a solid from IsTrigger, and ResolveAttachment alone would not notice such a change.
void PhysicsWorld::Rehome(ColliderState& c) {
  c.rehome = true;
  attachDirty_ = true;
}

BodyState* PhysicsWorld::FindBody(const ColliderState& c) const {
  // The nearest rigidbody wins, starting with the collider's own object. One without a state in
  // this world is passed over, and the search goes on to the parents. Without a match the collider
  // is static.
  for (const SceneObject* o = &c.owner->GetObject(); o; o = o->ParentObject())
    for (int i = 0; i < o->ComponentCount(); ++i)
      if (auto* rb = dynamic_cast<Rigidbody*>(o->ComponentAt(i));
          rb && rb->state_ && rb->state_->world == this)
        return rb->state_.get();
  return nullptr;
}

// Answers from the hierarchy as it is now, whereas c.body may lag behind until the next Sync.
Rigidbody* PhysicsWorld::FindBodyOwner(const ColliderState& c) const {
  const BodyState* b = FindBody(c);
  return b ? b->owner : nullptr;
}

// Returns true if the collider was placed anew. Place has then computed its geometry too, so Sync
// can skip UpdateGeometry.
bool PhysicsWorld::ResolveAttachment(ColliderState& c) {
  BodyState* want = FindBody(c);
  if (c.placed && want == c.body && !c.rehome) return false;
  Unplace(c);
  Place(c, want);
  return true;
}

void PhysicsWorld::ComputeGeometry(const ColliderState& c, const BodyState* body, btTransform& pose,
                                   Vector3& extents) const {
  const LocalShape s = c.owner->Shape();
  const Transform& t = c.owner->GetTransform();
  const Vector3 scale = Abs(t.LossyScale());
  if (s.kind == ShapeKind::Sphere) {
    // A sphere cannot be stretched, so the largest axis of the scale counts: radius 0.5 under
    // scale (1, 2, -3) gives 1.5, the sign having been dropped by Abs.
    const float r = std::fabs(s.size.x) * std::max({scale.x, scale.y, scale.z});
    extents = Vector3{std::max(r, MinExtent), 0.0f, 0.0f};
  } else {
    // Size is the full edge length, extents are halves: size (2, 2, 2) under scale (1, 0.5, 1)
    // gives (1, 0.5, 1).
    const Vector3 e = Vector3::Scale(Abs(s.size) * 0.5f, scale);
    extents = Vector3{std::max(e.x, MinExtent), std::max(e.y, MinExtent), std::max(e.z, MinExtent)};
  }
  pose = btTransform(ToBt(t.Rotation()), ToBt(t.TransformPoint(s.center)));
  if (body) {
    const Transform& bt = body->owner->GetTransform();
    // The body's frame has rotation and position but no scale, since the scale is already in the
    // extents and in the transformed centre. For unrotated objects, a collider centred at x = 5
    // under a body at x = 3 gets a relative x of 2.
    const btTransform frame(ToBt(bt.Rotation()), ToBt(bt.Position()));
    pose = frame.inverse() * pose;
  }
}

void PhysicsWorld::ReplaceShape(ColliderState& c, Vector3 extents) {
  // The new shape is built first and the old one freed by the move at the end, once the object or
  // body has stopped pointing at it. A body is not given the new shape here: DetachShape marks it
  // dirty, and RebuildShape picks the shape up.
  std::unique_ptr<btCollisionShape> shape = MakeShape(c.owner->Shape().kind, extents);
  shape->setUserPointer(&c);
  if (c.placed) {
    if (c.object) {
      c.object->setCollisionShape(shape.get());
      if (btBroadphaseProxy* handle = c.object->getBroadphaseHandle()) {
        // Cached pair algorithms were made for the old shape.
        broadphase_.getOverlappingPairCache()->cleanProxyFromPairs(handle, &dispatcher_);
        UpdateAabb(*c.object);
      }
    } else if (c.body) {
      DetachShape(*c.body, c.shape.get());
    }
  }
  c.shape = std::move(shape);
  c.extents = extents;
}

void PhysicsWorld::MakeOwnObject(ColliderState& c, BodyState* body) {
  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  c.proxy = Proxy{&c, body};
  c.object->setUserPointer(&c.proxy);
  // A new collision object starts out flagged static, so the bits decided here are cleared first.
  // A body's trigger is kinematic, as it is moved along with the body, and the no-response flag
  // lets it detect overlaps without pushing.
  int flags = c.object->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.owner->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object->setCollisionFlags(flags);
  if (body) {
    // With a body, c.pose is relative to the body's object and has to be composed with it; without
    // one it is already a world pose.
    c.object->setWorldTransform(BodyObjectPose(*body) * c.pose);
    c.object->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    c.object->setWorldTransform(c.pose);
    c.object->forceActivationState(ISLAND_SLEEPING);
  }
  dynamics_.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::AllFilter);
}

// Expects an unplaced collider. A shape left from an earlier placement is used again if the
// extents still match.
void PhysicsWorld::Place(ColliderState& c, BodyState* body) {
  btTransform pose;
  Vector3 extents;
  ComputeGeometry(c, body, pose, extents);
  c.pose = pose;
  c.placed = false; // nothing to detach from while the shape is replaced
  if (!c.shape || !(extents == c.extents)) ReplaceShape(c, extents);
  c.body = body;
  // A trigger stays out of the body's solids, so it adds neither mass nor contact response. A
  // solid is just listed here, and the body loop of Sync builds it into the body's shape.
  if (!body || c.owner->IsTrigger()) {
    MakeOwnObject(c, body);
    if (body) body->triggers.push_back(&c);
  } else {
    body->solids.push_back(&c);
    body->shapeDirty = true;
  }
  c.placed = true;
  c.rehome = false;
  c.shapeDirty = false;
}

void PhysicsWorld::Unplace(ColliderState& c) {
  if (!c.placed) return;
  if (c.object) {
    // The object leaves the Bullet world before it is freed, as the world keeps a raw pointer to
    // it. The collider's shape survives for the next Place.
    if (c.object->getBroadphaseHandle()) dynamics_.removeCollisionObject(c.object.get());
    c.object.reset();
    if (c.body) std::erase(c.body->triggers, &c);
  } else if (c.body) {
    DetachShape(*c.body, c.shape.get());
    std::erase(c.body->solids, &c);
  }
  c.body = nullptr;
  c.child = -1;
  c.placed = false;
}

// Expects a placed collider: the branch for static ones uses c.object without a check.
void PhysicsWorld::UpdateGeometry(ColliderState& c) {
  btTransform pose;
  Vector3 extents;
  ComputeGeometry(c, c.body, pose, extents);
  if (!(extents == c.extents)) ReplaceShape(c, extents);
  c.shapeDirty = false;
  if (!c.body) {
    c.pose = pose;
    c.object->setWorldTransform(pose);
    UpdateAabb(*c.object);
  } else if (c.object) {
    c.pose = pose; // placed with its body
  } else if (!NearlyEqual(pose, c.pose)) {
    c.pose = pose;
    c.body->childPosesDirty = true;
  }
}

// ---- bodies ----

void PhysicsWorld::Add(BodyState& b) {
  b.world = this;
  b.index = std::uint32_t(bodies_.size());
  bodies_.push_back(&b);
  // No tree inside the compound: bodies hold few shapes, and the tree's queries allocate.
  b.compound = std::make_unique<btCompoundShape>(false);
  // The mass of 0 is a placeholder; ApplySettings below sets the real one and adds the body to the
  // world.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.compound.get());
  b.body = std::make_unique<btRigidBody>(info);
  b.proxy = Proxy{nullptr, &b};
  b.body->setUserPointer(&b.proxy);
  // Set ahead of ApplySettings, so a new body is not taken for one that has just left kinematic
  // mode.
  b.kinematic = b.owner->isKinematic_;
  const Transform& t = b.owner->GetTransform();
  SetBodyPose(b, t.Position(), t.Rotation(), true);
  ApplySettings(b);
  // The component's velocities go in after ApplySettings because the factors it sets are needed
  // here to remove frozen axes.
  b.body->setLinearVelocity(ToBt(b.owner->velocity_) * b.body->getLinearFactor());
  b.body->setAngularVelocity(ToBt(b.owner->angularVelocity_) * b.body->getAngularFactor());
  b.shapeDirty = true;
  attachDirty_ = true;
}

void PhysicsWorld::Remove(BodyState& b) {
  // Its colliders become static or join a body further up at the next sync.
  while (!b.solids.empty()) Unplace(*b.solids.back());
  while (!b.triggers.empty()) Unplace(*b.triggers.back());
  attachDirty_ = true;
  if (b.inWorld) dynamics_.removeRigidBody(b.body.get());
  b.inWorld = false;
  SwapRemove(bodies_, b);
}

void PhysicsWorld::ApplyMass(BodyState& b) {
  btRigidBody& body = *b.body;
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    // setMassProps(0) marks the body static; a kinematic body must stay movable.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    const btScalar mass = b.owner->mass_;
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = b.body->getCollisionShape();
    // An empty compound has no extent to derive inertia from, so the inertia stays zero, which
    // Bullet treats as not turnable: the body moves but torque does not spin it.
    if (shape != b.compound.get() || b.compound->getNumChildShapes() > 0)
      shape->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.setCollisionFlags(body.getCollisionFlags() &
                           ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
  }
  body.updateInertiaTensor();
}

void PhysicsWorld::ApplyDamping(BodyState& b, float dt) {
  // Bullet scales velocity by (1 - damping)^dt; this makes one step lose drag * dt of it.
  auto convert = [dt](float drag) -> btScalar {
    if (dt <= 0.0f) return 0;
    const double keep = std::max(0.0, 1.0 - double(drag) * double(dt));
    // With drag 2 and dt 0.02, keep is 0.96 and the damping is 1 - 0.96^50, about 0.87; Bullet
    // then scales by 0.13^0.02, which is 0.96 again. If drag * dt reaches 1, keep is 0 and the
    // step removes the whole velocity.
    return btScalar(1.0 - std::pow(keep, 1.0 / double(dt)));
  };
  b.body->setDamping(convert(b.owner->drag_), convert(b.owner->angularDrag_));
}

void PhysicsWorld::ApplySettings(BodyState& b) {
  const Rigidbody& rb = *b.owner;
  const bool wasKinematic = b.kinematic;
  // Bullet sorts a body by its flags when it is added, so a switch between kinematic and dynamic
  // takes it out first and adds it again below with the new flags.
  const bool readd = !b.inWorld || wasKinematic != rb.isKinematic_;
  if (readd && b.inWorld) {
    dynamics_.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  b.kinematic = rb.isKinematic_;
  ApplyMass(b);
  btRigidBody& body = *b.body;
  // Without this flag, adding the body or setting the world's gravity would overwrite the value
  // given per body here, and useGravity would have no effect.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(rb.useGravity_ && !b.kinematic ? ToBt(Physics::Gravity()) : btVector3(0, 0, 0));
  const std::uint32_t f = rb.frozenAxes_;
  // A frozen axis gets factor 0: FreezePositionY alone gives (1, 0, 1).
  body.setLinearFactor(
      btVector3((f & FreezePositionX) ? 0 : 1, (f & FreezePositionY) ? 0 : 1, (f & FreezePositionZ) ? 0 : 1));
  body.setAngularFactor(
      btVector3((f & FreezeRotationX) ? 0 : 1, (f & FreezeRotationY) ? 0 : 1, (f & FreezeRotationZ) ? 0 : 1));
  ApplyDamping(b, world_.GetClock().FixedDeltaTime());
  // Bullet's factors scale forces and impulses only; a frozen axis also loses what it had.
  body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
  body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
  body.forceActivationState(DISABLE_DEACTIVATION);
  if (wasKinematic && !b.kinematic) {
    // Leaving kinematic mode starts at rest rather than with the last driven velocity.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationWorldTransform(body.getWorldTransform());
  }
  if (readd) {
    dynamics_.addRigidBody(&body);
    b.inWorld = true;
  }
}

// Bodies opt out of the world's own gravity, so each one is updated by hand. gravity_ remembers
// the value applied, and Step compares against it.
void PhysicsWorld::RefreshGravity() {
  gravity_ = Physics::Gravity();
  dynamics_.setGravity(ToBt(gravity_));
  for (BodyState* b : bodies_)
    b->body->setGravity(b->owner->useGravity_ && !b->kinematic ? ToBt(Physics::Gravity())
                                                               : btVector3(0, 0, 0));
}

void PhysicsWorld::SetBodyShape(BodyState& b, btCollisionShape* shape) {
  if (b.body->getCollisionShape() == shape) return;
  b.body->setCollisionShape(shape);
  if (btBroadphaseProxy* handle = b.body->getBroadphaseHandle()) {
    // Cached pair algorithms were made for the old shape.
    broadphase_.getOverlappingPairCache()->cleanProxyFromPairs(handle, &dispatcher_);
    UpdateAabb(*b.body);
  }
}

void PhysicsWorld::DetachShape(BodyState& b, btCollisionShape* shape) {
  // A body using this shape directly falls back to the compound, which may be empty, so it does
  // not keep a pointer to a shape about to be freed. If the shape is no child of the compound,
  // removing it changes nothing.
  if (b.body->getCollisionShape() == shape) SetBodyShape(b, b.compound.get());
  b.compound->removeChildShape(shape);
  b.shapeDirty = true;
}

void PhysicsWorld::RebuildShape(BodyState& b) {
  // Taken with the old offset, before it changes, so the object can be put back in the same place
  // at the end.
  const btTransform objectPose = BodyObjectPose(b);
  btCompoundShape& cs = *b.compound;
  while (cs.getNumChildShapes() > 0) cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
  btTransform offset = btTransform::getIdentity();
  // One solid is used without the compound. The body's frame then is the collider's frame, which
  // puts the centre of mass at the collider's centre.
  if (b.solids.size() == 1) {
    ColliderState& c = *b.solids[0];
    c.child = 0;
    offset = c.pose;
    SetBodyShape(b, c.shape.get());
  } else {
    // Centre of mass: the volume-weighted centre of the solid colliders.
    btVector3 sum(0, 0, 0);
    btScalar volume = 0;
    for (const ColliderState* c : b.solids) {
      const btScalar v = Volume(c->owner->Shape().kind, c->extents);
      sum += c->pose.getOrigin() * v;
      volume += v;
    }
    // Volumes 1 at x = 0 and 3 at x = 4 give (0 * 1 + 4 * 3) / 4 = 3. Without solids the centre is
    // the object's origin.
    offset.setOrigin(volume > 0 ? sum / volume : btVector3(0, 0, 0));
    const btTransform toBody = offset.inverse();
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
      // The child number has to match the index in solids: ColliderAt maps contact indices back
      // through it, and ray casts look up the child's transform with it.
      b.solids[i]->child = int(i);
      cs.addChildShape(toBody * b.solids[i]->pose, b.solids[i]->shape.get());
    }
    cs.recalculateLocalAabb();
    SetBodyShape(b, &cs);
  }
  const bool offsetMoved = !NearlyEqual(offset, b.offset);
  b.offset = offset;
  // Comes after the shape is set, since the inertia is computed from the body's current shape.
  ApplyMass(b);
  // The object stays where it is; only the body's frame inside it may have moved.
  b.body->setWorldTransform(objectPose * b.offset);
  // A kinematic body keeps its interpolation start, so a motion waiting for the step is not lost.
  // If the offset moved, that start belongs to the old frame and is replaced.
  if (!b.kinematic || offsetMoved) b.body->setInterpolationWorldTransform(objectPose * b.offset);
  UpdateAabb(*b.body);
  b.shapeDirty = false;
  b.childPosesDirty = false;
}

void PhysicsWorld::UpdateChildPoses(BodyState& b) {
  const btTransform objectPose = BodyObjectPose(b);
  if (b.solids.size() == 1) {
    // The body is framed at its collider: moving the collider moves the body.
    b.offset = b.solids[0]->pose;
    b.body->setWorldTransform(objectPose * b.offset);
    if (!b.kinematic) b.body->setInterpolationWorldTransform(objectPose * b.offset);
  } else {
    const btTransform toBody = b.offset.inverse();
    // The last argument puts off the compound's bounds, which are then recalculated once after the
    // loop rather than per child.
    for (std::size_t i = 0; i < b.solids.size(); ++i)
      b.compound->updateChildTransform(int(i), toBody * b.solids[i]->pose, false);
    b.compound->recalculateLocalAabb();
  }
  UpdateAabb(*b.body);
  b.childPosesDirty = false;
}

void PhysicsWorld::SetBodyPose(BodyState& b, Vector3 position, Quaternion rotation, bool teleport) {
  // Callers pass the pose of the scene object, and the offset leads from there to Bullet's frame.
  // With an offset of x = 2 and no rotation, an object at x = 1 puts the body at x = 3.
  const btTransform w = btTransform(ToBt(rotation), ToBt(position)) * b.offset;
  b.body->setWorldTransform(w);
  // A kinematic body keeps its previous pose as the interpolation start: the step derives its
  // velocity from the difference.
  if (teleport) b.body->setInterpolationWorldTransform(w);
  UpdateAabb(*b.body);
}

// Undoes the offset applied by SetBodyPose: a body at x = 3 with offset x = 2 belongs to an object
// at x = 1.
btTransform PhysicsWorld::BodyObjectPose(const BodyState& b) const {
  return b.body->getWorldTransform() * b.offset.inverse();
}

void PhysicsWorld::PlaceTriggers(BodyState& b) {
  const btTransform frame = BodyObjectPose(b);
  for (ColliderState* c : b.triggers) {
    c->object->setWorldTransform(frame * c->pose);
    UpdateAabb(*c->object);
  }
}

void PhysicsWorld::UpdateAabb(btCollisionObject& object) {
  // An object outside the world has no broadphase handle and so no bounds to update; it gets them
  // when it is added.
  if (object.getBroadphaseHandle()) dynamics_.updateSingleAabb(&object);
}

// ---- the step ----

void PhysicsWorld::Sync(bool fixedStep) {
  touched_.resize(0);
  if (attachDirty_) {
    attachDirty_ = false;
    for (std::size_t i = 0; i < colliders_.size(); ++i) ResolveAttachment(*colliders_[i]);
  }
  for (ColliderState* c : colliders_) {
    Transform& t = c->owner->GetTransform();
    const bool moved = t.HasChanged();
    if (!moved && !c->shapeDirty && c->placed) continue;
    if (moved) touched_.push_back(&t);
    // A collider that moved may have been moved under (or out from under) a body.
    const bool mayRehome = !c->placed || !c->body || &c->body->owner->GetObject() != &c->owner->GetObject();
    if (moved && mayRehome && ResolveAttachment(*c)) continue;
    // UpdateGeometry needs a placed collider, so one that is still unplaced goes through the
    // attachment here even if its transform did not move.
    if (!c->placed && ResolveAttachment(*c)) continue;
    UpdateGeometry(*c);
  }
  // A query's sync leaves driven motion and move requests alone, so they are still there for the
  // next fixed step.
  const DrivenPoses* driven = fixedStep ? world_.FindService<DrivenPoses>() : nullptr;
  for (BodyState* b : bodies_) {
    Transform& t = b->owner->GetTransform();
    const bool moved = t.HasChanged();
    if (moved) touched_.push_back(&t);
    // Shape and child poses come before the body's pose, because SetBodyPose works with the offset
    // they may change.
    if (b->shapeDirty) RebuildShape(*b);
    if (b->childPosesDirty) UpdateChildPoses(*b);
    if (moved) {
      // A kinematic body keeps where it was as the start of this step's motion until the step
      // decides below whether the move was driven; a query in between sees it at its new place.
      SetBodyPose(*b, t.Position(), t.Rotation(), !b->kinematic);
      // Sync clears the transform's changed flag at its end, so a query between steps would hide
      // the move from the fixed sync. This flag carries it over.
      if (b->kinematic) b->transformMoved = true;
    }
    // (A body turned dynamic meanwhile starts at rest where it is.)
    if (fixedStep && b->transformMoved && b->kinematic) {
      // Only a rigid-body path tween's motion is driven; any other move of the transform (a reset
      // to the start, a script) is a teleport, even when the tween drives on from there.
      Vector3 fromPosition;
      Quaternion fromRotation;
      if (driven && driven->DrivenFrom(t, fromPosition, fromRotation))
        b->body->setInterpolationWorldTransform(btTransform(ToBt(fromRotation), ToBt(fromPosition)) *
                                                b->offset);
      else
        b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    }
    if (fixedStep) b->transformMoved = false;
    if (fixedStep && (b->hasMovePosition || b->hasMoveRotation)) {
      const btTransform current = BodyObjectPose(*b);
      // A request may name position or rotation alone; the other half is taken from the body's
      // current pose. A kinematic body then sweeps to the target during the step, while a dynamic
      // one is teleported.
      const Vector3 p = b->hasMovePosition ? b->movePosition : FromBt(current.getOrigin());
      const Quaternion q = b->hasMoveRotation ? b->moveRotation : FromBt(current.getRotation());
      SetBodyPose(*b, p, q, !b->kinematic);
      // Step normally skips kinematic bodies, whose transforms are the source of their pose. Here
      // the body was moved directly, so its transform has to follow once.
      b->writeBack = b->kinematic;
      b->hasMovePosition = b->hasMoveRotation = false;
    }
    if (!b->triggers.empty()) PlaceTriggers(*b);
  }
  // Cleared after both loops, as a collider and its body may sit on the same object: clearing in
  // the first loop would hide the move from the second.
  for (Transform* t : touched_) t->SetHasChanged(false);
}

void PhysicsWorld::Step(float dt) {
  // Written this way round so that a NaN is turned away along with zero and negative values.
  if (!(dt > 0.0f)) return;
  // Gravity is process-wide; each simulation picks up a change before its next step.
  if (!(gravity_ == Physics::Gravity())) RefreshGravity();
  // The converted damping depends on the step length, so it is computed again for the bodies when
  // that changes.
  if (dt != dampingStep_) {
    dampingStep_ = dt;
    for (BodyState* b : bodies_) ApplyDamping(*b, dt);
  }
  // With 0 substeps Bullet advances by exactly dt in one step and carries no leftover time into
  // the next call.
  dynamics_.stepSimulation(dt, 0, dt);
  for (BodyState* b : bodies_) {
    if (!b->inWorld || (b->kinematic && !b->writeBack)) continue;
    b->writeBack = false;
    const btTransform pose = BodyObjectPose(*b);
    const Vector3 p = FromBt(pose.getOrigin());
    const Quaternion q = FromBt(pose.getRotation());
    Transform& t = b->owner->GetTransform();
    // A resting body's transform is not written, so it is not marked as changed for nothing.
    if (!(t.Position() == p) || !(t.Rotation() == q)) t.SetPositionAndRotation(p, q);
    t.SetHasChanged(false); // our own write, not a teleport
  }
}

// ---- pairs and callbacks ----

void PhysicsWorld::Gather() {
  current_.resize(0);
  const int count = dispatcher_.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    ColliderState* ca = ColliderAt(ProxyOf(m->getBody0()), first.m_index0);
    ColliderState* cb = ColliderAt(ProxyOf(m->getBody1()), first.m_index1);
    if (!ca || !cb || ca == cb || !PairAllowed(*ca, *cb)) continue;
    // The lower id goes first, so a pair has the same key whichever way Bullet orders it: ids 7
    // and 3 give 3 in the upper half and 7 in the lower.
    const bool flip = ca->owner->ColliderId() > cb->owner->ColliderId();
    if (flip) std::swap(ca, cb);
    PairRecord r;
    r.key = (std::uint64_t(ca->owner->ColliderId()) << 32) | cb->owner->ColliderId();
    // References rather than pointers, because records outlive the frame and hooks may destroy
    // what they name.
    r.a = Ref<Collider>(ca->owner);
    r.b = Ref<Collider>(cb->owner);
    if (ca->body) r.bodyA = Ref<Rigidbody>(ca->body->owner);
    if (cb->body) r.bodyB = Ref<Rigidbody>(cb->body->owner);
    r.trigger = ca->owner->IsTrigger() || cb->owner->IsTrigger();
    r.minSeparation = std::numeric_limits<float>::max();
    int deepest = 0;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      const float d = p.getDistance();
      if (d < r.minSeparation) {
        r.minSeparation = d;
        deepest = j;
      }
      if (d <= 0.0f && r.pointCount < Contact::MaxPoints) {
        ContactPoint& cp = r.points[r.pointCount++];
        cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
        // The normal points from body1 towards body0; ours from b towards a.
        cp.normal = FromBt(flip ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
        cp.separation = d;
      }
    }
    // If the points are all slightly apart, the closest one is kept, so a record has at least one
    // point.
    if (r.pointCount == 0) {
      const btManifoldPoint& p = m->getContactPoint(deepest);
      ContactPoint& cp = r.points[r.pointCount++];
      cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
      cp.normal = FromBt(flip ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
      cp.separation = p.getDistance();
    }
    current_.push_back(r);
  }
  // The merge below needs equal keys side by side, and the binary search and the walk in Deliver
  // need this order as well.
  std::sort(current_.begin(), current_.end(),
            [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; });
  // One record per pair (a compound pair may bring several manifolds), and hysteresis: a pair
  // starts touching when the shapes overlap and stays touching while Bullet keeps its points.
  std::size_t out = 0;
  for (std::size_t i = 0; i < current_.size();) {
    PairRecord merged = current_[i];
    std::size_t j = i + 1;
    for (; j < current_.size() && current_[j].key == merged.key; ++j) {
      const PairRecord& more = current_[j];
      merged.minSeparation = std::min(merged.minSeparation, more.minSeparation);
      for (int k = 0; k < more.pointCount && merged.pointCount < Contact::MaxPoints; ++k)
        merged.points[merged.pointCount++] = more.points[k];
    }
    i = j;
    const bool wasTouching =
        std::binary_search(previous_.begin(), previous_.end(), merged,
                           [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; });
    // A new pair 0.01 apart is dropped, while one found in previous_ is kept at the same distance.
    // Writing in place works because out does not pass the records already read.
    if (merged.minSeparation <= 0.0f || wasTouching) current_[out++] = merged;
  }
  current_.resize(out);
}

void PhysicsWorld::QueueExits(std::uint32_t colliderId) {
  auto gone = [this, colliderId](const PairRecord& r) {
    const bool involved = std::uint32_t(r.key >> 32) == colliderId || std::uint32_t(r.key) == colliderId;
    // Contacts have no exit hook, so their records are dropped and trigger records alone are
    // queued.
    if (involved && r.trigger) pendingExits_.push_back(r);
    return involved;
  };
  // remove_if keeps the remaining records in order, which Gather and Deliver rely on.
  previous_.erase(std::remove_if(previous_.begin(), previous_.end(), gone), previous_.end());
}

void PhysicsWorld::Deliver() {
  Gather();
  exits_.resize(0);
  enters_.resize(0);
  std::size_t i = 0, j = 0;
  // Walks both sorted lists together. Previous keys [1, 3] and current keys [2, 3] make 1 an exit
  // if it was a trigger pair, 2 an enter, and leave 3 unreported.
  while (i < previous_.size() || j < current_.size()) {
    if (j == current_.size() || (i < previous_.size() && previous_[i].key < current_[j].key)) {
      if (previous_[i].trigger) exits_.push_back(previous_[i]);
      ++i;
    } else if (i == previous_.size() || current_[j].key < previous_[i].key) {
      enters_.push_back(current_[j]);
      ++j;
    } else {
      if (previous_[i].trigger != current_[j].trigger) { // a collider turned trigger (or back) while touching
        if (previous_[i].trigger) exits_.push_back(previous_[i]);
        enters_.push_back(current_[j]);
      }
      ++i;
      ++j;
    }
  }
  // Swapped before the hooks run, so a collider removed by a hook is taken out of the new set. The
  // loops below walk separate copies, which such a removal does not touch.
  previous_.swap(current_);

  // Hooks may add, disable or destroy colliders; they change previous_ and pendingExits_ only.
  ++delivering_;
  // Swapping leaves pendingExits_ empty for the hooks. Exits they queue are sent by the next
  // Deliver instead of growing the list under this loop.
  exitScratch_.swap(pendingExits_);
  for (const PairRecord& r : exitScratch_) SendTrigger(r, false);
  exitScratch_.resize(0);
  for (const PairRecord& r : exits_) SendTrigger(r, false);
  for (const PairRecord& r : enters_) {
    if (r.trigger)
      SendTrigger(r, true);
    else
      SendContact(r);
  }
  --delivering_;
}

void PhysicsWorld::SendTrigger(const PairRecord& pair, bool enter) {
  auto send = [this, enter](const Ref<Collider>& self, const Ref<Rigidbody>& selfBody,
                            const Ref<Collider>& other) {
    Collider* s = self.Get();
    Collider* o = other.Get();
    if (!s || !o) return;
    SceneObject& own = s->GetObject();
    if (enter)
      world_.SendTriggerEnter(own, *o);
    else
      world_.SendTriggerExit(own, *o);
    // Resolve again: the hooks may have destroyed either side.
    Rigidbody* body = selfBody.Get();
    s = self.Get();
    o = other.Get();
    // The body's object is told as well, unless it is the collider's own object, which has just
    // been called.
    if (!body || !s || !o || &body->GetObject() == &s->GetObject()) return;
    if (enter)
      world_.SendTriggerEnter(body->GetObject(), *o);
    else
      world_.SendTriggerExit(body->GetObject(), *o);
  };
  send(pair.a, pair.bodyA, pair.b);
  send(pair.b, pair.bodyB, pair.a);
}

void PhysicsWorld::SendContact(const PairRecord& pair) {
  auto send = [this, &pair](bool sideA) {
    const Ref<Collider>& self = sideA ? pair.a : pair.b;
    const Ref<Collider>& other = sideA ? pair.b : pair.a;
    Collider* s = self.Get();
    Collider* o = other.Get();
    if (!s || !o) return;
    Contact contact;
    contact.thisCollider = self;
    contact.collider = other;
    // The contact describes the other side, so the body comes from there; the receiving side
    // appears as thisCollider.
    contact.rigidbody = sideA ? pair.bodyB : pair.bodyA;
    contact.object = Ref<SceneObject>(o->GetObject());
    contact.pointCount = pair.pointCount;
    for (int i = 0; i < pair.pointCount; ++i) {
      contact.points[i] = pair.points[i];
      // Stored normals point from b towards a. Turning them for b makes the normal point towards
      // the receiver on both sides.
      if (!sideA) contact.points[i].normal = contact.points[i].normal * -1.0f;
    }
    world_.SendContactEnter(s->GetObject(), contact);
    Rigidbody* body = (sideA ? pair.bodyA : pair.bodyB).Get();
    s = self.Get();
    if (!body || !s || !other.Get() || &body->GetObject() == &s->GetObject()) return;
    world_.SendContactEnter(body->GetObject(), contact);
  };
  send(true);
  send(false);
}

// ---- ray casts ----

struct PhysicsWorld::RayQuery final : btBroadphaseRayCallback {
  Vector3 origin;
  Vector3 direction;
  float maxDistance = 0.0f;
  std::uint32_t layerMask = 0;
  RaycastHit* hits = nullptr;
  int capacity = 0;
  int count = 0;

  // Called for objects whose bounds the ray may cross. It returns true even after a hit, because
  // the broadphase order is not by distance and a nearer one may follow.
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Proxy* p = ProxyOf(object);
    if (!p) return true;
    if (p->collider) {
      Test(*p->collider, object->getWorldTransform());
    } else if (p->body) {
      const btTransform& w = object->getWorldTransform();
      const BodyState& b = *p->body;
      if (object->getCollisionShape() != b.compound.get()) {
        if (b.solids.size() == 1) Test(*b.solids[0], w); // framed at its only collider
      } else {
        for (const ColliderState* c : b.solids)
          if (c->child >= 0 && c->child < b.compound->getNumChildShapes())
            Test(*c, w * b.compound->getChildTransform(c->child));
      }
    }
    return true;
  }

  void Test(const ColliderState& c, const btTransform& pose) {
    const int layer = c.owner->GetObject().Layer();
    // A layer outside 0 to 31 has no bit in the mask and is not hit; the range check also keeps
    // the shift valid.
    if (layer < 0 || layer > 31 || !(layerMask & (1u << unsigned(layer)))) return;
    float t = 0.0f;
    btVector3 normal;
    const btVector3 o = ToBt(origin), d = ToBt(direction);
    if (c.owner->Shape().kind == ShapeKind::Sphere) {
      const btScalar r = c.extents.x;
      const btVector3 oc = o - pose.getOrigin();
      // The direction has unit length, so the quadratic needs no leading factor. A sphere of
      // radius 1 whose centre lies 5 ahead gives b = -5, cc = 24, disc = 1 and t = 5 - 1 = 4.
      const btScalar b = oc.dot(d);
      const btScalar cc = oc.dot(oc) - r * r;
      if (cc < 0) return; // starts inside
      const btScalar disc = b * b - cc;
      if (disc < 0) return;
      t = -b - std::sqrt(disc);
      if (t < 0) return;
      normal = (o + d * t - pose.getOrigin());
      normal = normal.length2() > 0 ? normal.normalized() : -d;
    } else {
      // Slabs in the box's own frame.
      const btVector3 lo = pose.invXform(o);
      const btVector3 ld = d * pose.getBasis(); // transpose(basis) * d
      const btVector3 e = ToBt(c.extents);
      btScalar enter = -std::numeric_limits<btScalar>::max();
      btScalar exit = std::numeric_limits<btScalar>::max();
      int axis = -1;
      btScalar sign = 0;
      for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces misses if it starts outside them; otherwise the
        // axis sets no limit, and skipping it avoids a division by almost zero.
        if (std::fabs(ld[i]) < btScalar(1e-12)) {
          if (lo[i] < -e[i] || lo[i] > e[i]) return;
          continue;
        }
        const btScalar inv = btScalar(1) / ld[i];
        btScalar t1 = (-e[i] - lo[i]) * inv, t2 = (e[i] - lo[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        // The last plane entered is where the ray meets the box. From x = -3 along +x, a box of
        // half size 1 at the origin gives t1 = 2 and t2 = 4: the hit is at 2 with normal -x,
        // against the ray.
        if (t1 > enter) {
          enter = t1;
          axis = i;
          sign = ld[i] > 0 ? btScalar(-1) : btScalar(1);
        }
        exit = std::min(exit, t2);
      }
      if (axis < 0 || enter > exit || enter < 0) return; // missed, or starts inside
      t = enter;
      btVector3 local(0, 0, 0);
      local[axis] = sign;
      normal = pose.getBasis() * local;
    }
    if (t > maxDistance) return;
    Insert(t, c, FromBt(normal));
  }

  void Insert(float t, const ColliderState& c, Vector3 normal) {
    const std::uint32_t id = c.owner->ColliderId();
    int pos = count;
    while (pos > 0 && Less(t, id, hits[pos - 1])) --pos;
    if (pos >= capacity) return;
    // Shifts farther hits back, and a full buffer loses its farthest one: with capacity 2 and hits
    // at 1 and 3, a new hit at 2 replaces the 3.
    for (int i = std::min(count, capacity - 1); i > pos; --i) hits[i] = hits[i - 1];
    RaycastHit& h = hits[pos];
    h.point = origin + direction * t;
    h.normal = normal;
    h.distance = t;
    h.collider = Ref<Collider>(c.owner);
    h.object = Ref<SceneObject>(c.owner->GetObject());
    if (count < capacity) ++count;
  }
};

int PhysicsWorld::Raycast(const Ray& ray, RaycastHit* hits, int capacity, float maxDistance,
                          std::uint32_t layerMask) {
  if (!hits || capacity < 1 || !(maxDistance > 0.0f) || layerMask == 0) return 0;
  const Vector3 direction = ray.direction.Normalized();
  if (direction.SqrMagnitude() == 0.0f) return 0;
  if (!std::isfinite(ray.origin.x) || !std::isfinite(ray.origin.y) || !std::isfinite(ray.origin.z)) return 0;
  // Also makes an infinite distance finite, which the end point below needs.
  maxDistance = std::min(maxDistance, Physics::MaxRayDistance);
  // Brings in transforms changed since the last step, so the ray meets objects where they are now.
  Sync(false);

  RayQuery q;
  q.origin = ray.origin;
  q.direction = direction;
  q.maxDistance = maxDistance;
  q.layerMask = layerMask;
  q.hits = hits;
  q.capacity = capacity;
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + direction * maxDistance);
  const btVector3 d = ToBt(direction);
  for (int i = 0; i < 3; ++i) {
    // Bullet's bounds test multiplies by these inverses, so a zero component gets a very large
    // number in place of a division by zero.
    q.m_rayDirectionInverse[i] = d[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
    q.m_signs[i] = q.m_rayDirectionInverse[i] < btScalar(0);
  }
  q.m_lambda_max = d.dot(to - from);
  broadphase_.rayTest(from, to, q);
  return q.count;
}

} // namespace Engine::Detail
