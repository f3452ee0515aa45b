/*
 * Checks rigid bodies by building small scenes, advancing them in fixed steps of 0.02 s and
 * comparing positions and velocities with values worked out by hand. Forces and move targets given
 * to a body show their effect after the next Step, while queries such as AttachedRigidbody and ray
 * casts see changes at once. Where a test loops over a table of cases, each case builds its own
 * objects and destroys them at the end, so that they cannot touch those of the next case. Gravity
 * and ignored layer pairs are set through static Physics functions, not on a body.
 */
#include "tests/platform/physics/physics_fixture.h"

namespace Engine::Testing {
namespace {

float Y(SceneObject& o) { return o.GetTransform().Position().y; }

struct FallCase {
  const char* name;
  // Runs once the body has been added and before the start height is read, so it may step the
  // simulation itself.
  std::function<void(Rigidbody&)> setup;
  bool falls;
};

TEST_F(PhysicsTest, GravityMovesOnlyFreeDynamicBodies) {
  const FallCase cases[] = {
      {"dynamic with gravity", [](Rigidbody&) {}, true},
      {"gravity off", [](Rigidbody& rb) { rb.SetUseGravity(false); }, false},
      {"kinematic", [](Rigidbody& rb) { rb.SetIsKinematic(true); }, false},
      {"height frozen", [](Rigidbody& rb) { rb.SetFrozenAxes(FreezePositionY); }, false},
      {"gravity switched off after a fall began",
       [this](Rigidbody& rb) {
         // After five steps the body falls at about 0.98 m/s. Switching gravity off only ends the
         // acceleration, so the velocity has to be cleared too or the body would keep sinking.
         Step(5);
         rb.SetUseGravity(false);
         rb.SetVelocity(Vector3::Zero());
       },
       false},
  };
  for (const FallCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = BoxObject(c.name, {0, 100, 0});
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    c.setup(rb);
    // Read after the setup, because the last case has already fallen a little by then.
    const float start = Y(o);
    Step(50); // one second
    if (c.falls) {
      // The formula gives 4.905 m. Adding up 50 separate steps can differ from it by about 0.1 m,
      // which the tolerance allows for.
      EXPECT_NEAR(start - Y(o), 0.5f * 9.81f, 0.3f);
      EXPECT_NEAR(rb.Velocity().y, -9.81f, 0.1f);
    } else {
      // Compared exactly: a body that is held must not drift at all.
      EXPECT_EQ(Y(o), start);
    }
    W().DestroyImmediate(o);
  }
}

TEST_F(PhysicsTest, ProcessGravityReachesBodiesAlreadyFalling) {
  SceneObject& o = BoxObject("Box", {0, 0, 0});
  Rigidbody& rb = o.AddComponent<Rigidbody>();
  Physics::SetGravity({0, 0, 0});
  Step(10);
  EXPECT_EQ(Y(o), 0.0f);
  // The body has been simulated for ten steps by now, so the new gravity must reach existing
  // bodies and not just those created later. An acceleration of 2 for one second gives 2 m/s.
  Physics::SetGravity({2, 0, 0});
  Step(50);
  EXPECT_NEAR(rb.Velocity().x, 2.0f, 0.05f);
}

TEST_F(PhysicsTest, DynamicBodyLandsOnTheGroundWithOneContact) {
  // A slab of height 1 centred at -0.5 has its top at 0, so a unit crate comes to rest with its
  // centre at 0.5.
  SceneObject& ground = BoxObject("Ground", {0, -0.5f, 0}, {10, 1, 10}, PlaneLayer);
  Record(ground);
  SceneObject& crate = BoxObject("Crate", {0, 2, 0});
  crate.AddComponent<Rigidbody>();
  // The fall of 1.5 m takes about 28 steps. The crate lies still for the rest, and a contact
  // reported again in that time would raise the count above one.
  Step(150);
  EXPECT_NEAR(Y(crate), 0.5f, 0.05f);
  EXPECT_EQ(Count("Ground contact Crate"), 1);
}

TEST_F(PhysicsTest, IgnoredLayersLetADynamicBodyFallThrough) {
  BoxObject("Ground", {0, -0.5f, 0}, {10, 1, 10}, PlaneLayer);
  SceneObject& crate = BoxObject("Crate", {0, 2, 0}, Vector3::One(), ObstacleLayer);
  crate.AddComponent<Rigidbody>();
  Physics::IgnoreLayerCollision(ObstacleLayer, PlaneLayer);
  // One second of free fall takes the crate from 2 to about -2.9, right through the slab, whose
  // underside is at -1.
  Step(50);
  EXPECT_LT(Y(crate), -2.0f);
}

struct ExplosionCase {
  const char* name;
  Vector3 point;
  float radius;
  float upwards;
  Vector3 velocity; // after one step: force * falloff * 0.02 s / 1 kg, away from the point
};

TEST_F(PhysicsTest, ExplosionPushesAwayWithLinearFalloff) {
  // At distance 2 of radius 10 the falloff is 0.8, so 500 * 0.8 * 0.02 gives 8 m/s; with radius
  // zero there is no falloff and it is 10. The upwards modifier lowers the point by 2 for the
  // direction only, which becomes 45 degrees. The falloff still uses the real distance, so the
  // speed stays 8, split over x and y.
  const ExplosionCase cases[] = {
      {"inside the radius", {-2, 0, 0}, 10.0f, 0.0f, {8, 0, 0}},
      {"radius zero: full strength anywhere", {-50, 0, 0}, 0.0f, 0.0f, {10, 0, 0}},
      {"beyond the radius", {-20, 0, 0}, 10.0f, 0.0f, {0, 0, 0}},
      {"upwards modifier lifts", {-2, 0, 0}, 10.0f, 2.0f, {8 * 0.70710678f, 8 * 0.70710678f, 0}},
  };
  for (const ExplosionCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = BoxObject(c.name, {0, 0, 0});
    // The body must be free of gravity, which would add about -0.2 to y in one step, more than the
    // tolerance below.
    Rigidbody& rb = Body(o, false, false);
    const Vector3 start = o.GetTransform().Position();
    rb.AddExplosionForce(500.0f, c.point, c.radius, c.upwards);
    Step();
    const Vector3 v = rb.Velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 0.05f);
    EXPECT_NEAR(v.y, c.velocity.y, 0.05f);
    EXPECT_NEAR(v.z, c.velocity.z, 0.05f);
    Step();
    const Vector3 moved = o.GetTransform().Position() - start;
    // Also holds for the case beyond the radius, where both vectors are zero; the stricter check
    // below is for the cases that get a push.
    EXPECT_GE(Vector3::Dot(moved, c.velocity), 0.0f);
    if (c.velocity.SqrMagnitude() > 0) {
      EXPECT_GT(moved.x, 0.1f);
    }
    W().DestroyImmediate(o);
  }
}

TEST_F(PhysicsTest, CrashedCarLeavesKinematicModeAndIsPushed) {
  SceneObject& car = Car("Car", {0, 0.5f, 0});
  Rigidbody& rb = *car.GetComponent<Rigidbody>();
  Tween route = DriveTo(car, {10, 0.5f, 0}, 5.0f);
  Step();
  ASSERT_NEAR(rb.Velocity().x, 5.0f, 0.01f);       // driven: the route's speed
  rb.AddExplosionForce(500.0f, {0, 0, 0}, 200.0f); // ignored while kinematic
  Step();
  // Two steps at 5 m/s make 0.2 m: the route alone placed the car, and the blast left no trace.
  EXPECT_NEAR(car.GetTransform().Position().x, 0.2f, 1e-4f);
  EXPECT_NEAR(rb.Velocity().x, 5.0f, 0.01f);
  route.Kill(); // the crash ends the route
  rb.SetIsKinematic(false);
  EXPECT_EQ(rb.Velocity(), Vector3::Zero()); // starts at rest, not with the driven speed
  // The car is at (0.2, 0.5, 0) and the blast at the origin, so the push goes up and to the right.
  // That is why both components are checked.
  rb.AddExplosionForce(500.0f, {0, 0, 0}, 200.0f);
  Step();
  EXPECT_GT(rb.Velocity().x, 1.0f);
  EXPECT_GT(rb.Velocity().y, 1.0f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float amount;
  float velocity; // of a 2 kg body after one 0.02 s step
};

TEST_F(PhysicsTest, ForceModes) {
  // A mass of 2 tells the modes apart. Force gives 100 * 0.02 / 2 = 1 and impulse 2 / 2 = 1, while
  // acceleration gives 50 * 0.02 = 1 and velocity change 2, both without the mass.
  const ForceCase cases[] = {
      {"force", ForceMode::Force, 100.0f, 1.0f},
      {"acceleration", ForceMode::Acceleration, 50.0f, 1.0f},
      {"impulse", ForceMode::Impulse, 2.0f, 1.0f},
      {"velocity change", ForceMode::VelocityChange, 2.0f, 2.0f},
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = BoxObject(c.name, {0, 0, 0});
    Rigidbody& rb = Body(o, false, false);
    rb.SetMass(2.0f);
    rb.AddForce({c.amount, 0, 0}, c.mode);
    Step();
    EXPECT_NEAR(rb.Velocity().x, c.velocity, 1e-3f);
    W().DestroyImmediate(o);
  }
}

TEST_F(PhysicsTest, VelocityMovesAndAngularVelocityTurnsAFreeBody) {
  struct Case {
    const char* name;
    Vector3 velocity, angular; // set once, then one second of steps without drag
    Vector3 moved;
    float turnedAboutY; // degrees
  };
  const Case cases[] = {
      {"velocity", {2, 0, -1}, {0, 0, 0}, {2, 0, -1}, 0.0f},
      {"angular velocity", {0, 0, 0}, {0, Math::PI / 2.0f, 0}, {0, 0, 0}, 90.0f},
      {"both", {0, 1, 0}, {0, -Math::PI / 4.0f, 0}, {0, 1, 0}, -45.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = BoxObject(c.name, {0, 0, 0});
    Rigidbody& rb = Body(o, false, false);
    // Any angular drag would slow the spin, and a quarter turn per second would then end short of
    // 90 degrees.
    rb.SetAngularDrag(0.0f);
    rb.SetVelocity(c.velocity);
    rb.SetAngularVelocity(c.angular);
    Step(50);
    const Vector3 moved = o.GetTransform().Position();
    EXPECT_NEAR(moved.x, c.moved.x, 1e-3f);
    EXPECT_NEAR(moved.y, c.moved.y, 1e-3f);
    EXPECT_NEAR(moved.z, c.moved.z, 1e-3f);
    // The angle between the two rotations covers all axes and the direction of turning: a turn of
    // 45 degrees the wrong way would show up as 90.
    EXPECT_NEAR(Quaternion::Angle(o.GetTransform().Rotation(), Quaternion::Euler(0, c.turnedAboutY, 0)), 0.0f,
                0.5f);
    EXPECT_NEAR(rb.AngularVelocity().y, c.angular.y, 1e-3f);
    W().DestroyImmediate(o);
  }
}

TEST_F(PhysicsTest, DragAndFrozenAxesShapeTheMotion) {
  SceneObject& o = BoxObject("Box", {0, 0, 0});
  Rigidbody& rb = Body(o, false, false);
  rb.SetDrag(1.0f);
  rb.SetVelocity({10, 0, 0});
  Step();
  EXPECT_NEAR(rb.Velocity().x, 9.8f, 1e-3f); // loses drag * 0.02 of itself per step
  rb.SetDrag(0.0f);
  // The body is still moving along x at about 9.8 m/s when that axis is frozen, so freezing has to
  // cancel existing motion as well as later pushes.
  rb.SetFrozenAxes(FreezePositionX | FreezeRotation);
  rb.AddForce({0, 0, 5}, ForceMode::VelocityChange);
  rb.AddForce({5, 0, 0}, ForceMode::VelocityChange);
  rb.SetAngularVelocity({0, 3, 0});
  const Vector3 start = o.GetTransform().Position();
  Step(10);
  // Only the push along z is left: 5 m/s over ten steps of 0.02 s is 1 m.
  EXPECT_NEAR(o.GetTransform().Position().z - start.z, 1.0f, 0.01f);
  EXPECT_NEAR(o.GetTransform().Position().x - start.x, 0.0f, 1e-4f); // freezing also stops what it had
  rb.SetVelocity({3, 0, 3});
  // No step lies in between: the setter itself drops the frozen component.
  EXPECT_EQ(rb.Velocity().x, 0.0f);
  EXPECT_EQ(o.GetTransform().Rotation(), Quaternion::Identity());
}

TEST_F(PhysicsTest, InvalidSettingsAreRefused) {
  SceneObject& o = BoxObject("Box", {0, 0, 0});
  Rigidbody& rb = o.AddComponent<Rigidbody>();
  rb.SetMass(0.0f);
  rb.SetMass(-1.0f);
  rb.SetDrag(-1.0f);
  // Refused values leave the defaults in place, and each of the three bad calls logs one error of
  // its own.
  EXPECT_EQ(rb.Mass(), 1.0f);
  EXPECT_EQ(rb.Drag(), 0.0f);
  EXPECT_EQ(h.Log().Count(LogLevel::Error), 3u);
  // Layers run from 0 to 31, so 32 is the first one out of range. The refused call must not mark
  // another pair as ignored.
  Physics::IgnoreLayerCollision(32, 1);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "0..31"));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 2));
}

// A car that has driven off from its start, with a free crate resting against the back of the start
// place; then the car is put back, or driven on. Only a tween's driven motion may push the crate.
struct PushCase {
  const char* name;
  // Takes the route by reference so that a case can replace it with a new one, which then drives
  // the car in the steps that follow.
  std::function<void(SceneObject& car, Tween& route)> act;
  Vector3 carVelocity; // in the step after the act
  bool crateShoved;
};

TEST_F(PhysicsTest, OnlyTweenDrivenMotionGivesAKinematicBodyItsVelocity) {
  // The route ends first, since a live tween would go on driving the car after it was put back.
  auto reset = [](SceneObject& car, Tween& route) {
    route.Kill();
    car.GetTransform().SetPosition(Vector3::Zero());
  };
  // Velocity must not be worked out from the change of position. Being put back from 5 to 0 within
  // one step would count as -250 m/s, and the crate would be flung away.
  const PushCase cases[] = {
      {"put back at its start", reset, {0, 0, 0}, false},
      {"put back and relaunched in the same frame",
       [this, reset](SceneObject& car, Tween& route) {
         reset(car, route);
         route = DriveTo(car, {10, 0, 0}, 5.0f);
       },
       {5, 0, 0},
       false},
      {"put back, a ray cast, then relaunched",
       [this, reset](SceneObject& car, Tween& route) {
         reset(car, route);
         RaycastHit hit;
         EXPECT_TRUE(Physics::Raycast(Ray({0, 5, 0}, Vector3::Down()), hit)); // sees the car back already
         EXPECT_EQ(hit.object.Get(), &car);
         route = DriveTo(car, {10, 0, 0}, 5.0f);
       },
       {5, 0, 0},
       false},
      {"moved a little by a script",
       [](SceneObject& car, Tween& route) {
         route.Kill();
         // This move of 0.1 is just as long as one step of the route, so the length of a move
         // cannot tell a script from a tween.
         car.GetTransform().SetPosition({4.9f, 0, 0});
       },
       {0, 0, 0},
       false},
      {"teleported while the route drives on: the route's motion only",
       [](SceneObject& car, Tween&) {
         // The jump from 5 to -20 passes over the crate's place without touching it, and the car
         // still reports the route's 5 m/s.
         car.GetTransform().SetPosition({-20, 0, 0});
       },
       {5, 0, 0},
       false},
      {"put back and driven back into the crate",
       [this, reset](SceneObject& car, Tween& route) {
         reset(car, route);
         route = DriveTo(car, {-10, 0, 0}, 5.0f);
       },
       {-5, 0, 0},
       true},
  };
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& car = Car("Car", Vector3::Zero());
    SceneObject& crate = BoxObject("Crate", {-1.0f, 0, 0}); // touching the car's start place
    Rigidbody& crateBody = Body(crate, false, false);
    Rigidbody& carBody = *car.GetComponent<Rigidbody>();
    Tween route = DriveTo(car, {10, 0, 0}, 5.0f);
    // Fifty steps of 0.1 bring the car to x = 5, well away from the crate.
    Step(50);
    ASSERT_NEAR(car.GetTransform().Position().x, 5.0f, 1e-3f);
    ASSERT_NEAR(carBody.Velocity().x, 5.0f, 0.01f);
    // Clears any speed the crate picked up while it lay against the car, so that later motion
    // comes from the act alone.
    crateBody.SetVelocity(Vector3::Zero());

    c.act(car, route);
    Step();
    EXPECT_NEAR(carBody.Velocity().x, c.carVelocity.x, 0.01f);
    EXPECT_NEAR(carBody.Velocity().y, c.carVelocity.y, 0.01f);
    EXPECT_NEAR(carBody.Velocity().z, c.carVelocity.z, 0.01f);
    // Four more steps give a push time to show in the crate's position as well as in its velocity.
    Step(4);
    if (c.crateShoved) {
      EXPECT_LT(crateBody.Velocity().x, -2.0f);
      EXPECT_LT(crate.GetTransform().Position().x, -1.1f);
    } else {
      EXPECT_LT(crateBody.Velocity().Magnitude(), 0.5f);
      EXPECT_NEAR(crate.GetTransform().Position().x, -1.0f, 0.02f);
    }
    // The route ends before the car it drives is destroyed.
    route.Kill();
    W().DestroyImmediate(car);
    W().DestroyImmediate(crate);
  }
}

TEST_F(PhysicsTest, MoveTargetsAndTeleports) {
  SceneObject& driven = Car("Driven", {0, 0, 0});
  Rigidbody& kin = *driven.GetComponent<Rigidbody>();
  kin.MovePosition({0.2f, 0, 0});
  kin.MoveRotation(Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(driven.GetTransform().Position(), Vector3::Zero()); // not before the step
  Step();
  EXPECT_EQ(driven.GetTransform().Position(), (Vector3{0.2f, 0, 0}));
  EXPECT_NEAR(Quaternion::Angle(driven.GetTransform().Rotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.01f);
  // Reaching a target 0.2 away in one step of 0.02 s means 10 m/s.
  EXPECT_NEAR(kin.Velocity().x, 10.0f, 0.01f);

  // A dynamic body set by its transform goes there and keeps its velocity.
  SceneObject& ball = Object("Ball", {0, 10, 0});
  ball.AddComponent<SphereCollider>();
  Rigidbody& rb = Body(ball, false, false);
  rb.SetVelocity({1, 0, 0});
  Step();
  ball.GetTransform().SetPosition({5, 10, 0});
  Step();
  // The new place plus one step at the kept speed: 5 + 1 * 0.02.
  EXPECT_NEAR(ball.GetTransform().Position().x, 5.02f, 1e-3f);
  // For a dynamic body MovePosition is a teleport as well. It goes to x = 0 and then moves on by
  // 0.02 with its old velocity, whereas the kinematic body above got its velocity from the target.
  rb.MovePosition({0, 10, 0});
  Step();
  EXPECT_NEAR(ball.GetTransform().Position().x, 0.02f, 1e-3f);
}

TEST_F(PhysicsTest, CollidersJoinAndLeaveBodiesWhateverTheOrder) {
  // Collider first, body added later on the same object: the collider moves with the body.
  SceneObject& o = BoxObject("Box", {0, 0, 0});
  // This step lets the collider be simulated as a static one before the body arrives.
  Step();
  Rigidbody& rb = o.AddComponent<Rigidbody>();
  // The attachment changes at once, without waiting for a step; the same goes for switching the
  // body off below.
  EXPECT_EQ(o.GetComponent<BoxCollider>()->AttachedRigidbody(), &rb);
  BoxObject("Ground", {0, -5.5f, 0}, {10, 1, 10});
  Step(100);
  EXPECT_NEAR(Y(o), -4.5f, 0.05f); // fell and landed: its collider is part of the body

  // The body switched off: the collider stays behind as a static one, still hit by rays.
  rb.SetEnabled(false);
  EXPECT_EQ(o.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
  o.GetTransform().SetPosition({0, 3, 0});
  Step(20);
  // Twenty steps of free fall would have cost about 0.8 m, so an unchanged height shows that the
  // body no longer acts.
  EXPECT_EQ(Y(o), 3.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 10, 0}, Vector3::Down()), hit));
  EXPECT_EQ(hit.object.Get(), &o);
  // The box centred at 3 has its top at 3.5, which is 6.5 below the ray's origin.
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);

  // A static collider moved under a body becomes part of it: the body now lands on it.
  rb.SetEnabled(true);
  SceneObject& loose = BoxObject("Loose", {0, -2, 0});
  Step();
  // The child keeps its world position and so hangs about five below the body. It reaches the
  // ground first, at -4.5, and holds the upper box at about 0.5.
  loose.GetTransform().SetParent(&o.GetTransform(), true);
  Step(100);
  EXPECT_EQ(loose.GetComponent<BoxCollider>()->AttachedRigidbody(), &rb);
  EXPECT_NEAR(loose.GetTransform().Position().y, -4.5f, 0.05f);
  EXPECT_NEAR(Y(o), 0.5f, 0.1f);
}

TEST_F(PhysicsTest, InstantiatedCopiesSimulateOnTheirOwn) {
  SceneObject& source = BoxObject("Crate", {0, 0, 0});
  Rigidbody& rb = Body(source, false, false);
  rb.SetMass(3.0f);
  SceneObject* copy = W().Instantiate(source, Vector3{0, 0, 5}, Quaternion::Identity());
  ASSERT_NE(copy, nullptr);
  Rigidbody& copyBody = *copy->GetComponent<Rigidbody>();
  EXPECT_EQ(copyBody.Mass(), 3.0f);
  // The copy needs a collider id of its own, or the two could not be told apart.
  EXPECT_NE(copy->GetComponent<BoxCollider>()->ColliderId(),
            source.GetComponent<BoxCollider>()->ColliderId());
  copyBody.SetVelocity({1, 0, 0});
  Step(10);
  EXPECT_EQ(source.GetTransform().Position(), Vector3::Zero());
  EXPECT_NEAR(copy->GetTransform().Position().x, 0.2f, 1e-3f);
  RaycastHit hits[2];
  // The buffer has room for two hits, but the ray along z = 5 passes only the copy. Its near face
  // is at 0.2 - 0.5 = -0.3, which is 4.7 from the ray's origin.
  ASSERT_EQ(Physics::Raycast(Ray({-5, 0, 5}, Vector3::Right()), hits, 2), 1);
  EXPECT_EQ(hits[0].object.Get(), copy);
  EXPECT_NEAR(hits[0].distance, 4.7f, 1e-3f);
}

TEST_F(PhysicsTest, EachWorldHasItsOwnSimulation) {
  BoxObject("Here", {0, 0, 5});
  World other;
  SceneObject& there = other.CreateObject("There");
  there.GetTransform().SetPosition({0, 0, 8});
  there.AddComponent<BoxCollider>();
  RaycastHit hit;
  // Both boxes lie on this ray, one at z = 5 and one at z = 8. In a shared simulation both casts
  // would find the nearer one, "Here".
  const Ray ray(Vector3::Zero(), Vector3::Forward());
  ASSERT_TRUE(Physics::Raycast(W(), ray, hit));
  EXPECT_EQ(hit.object->Name(), "Here");
  ASSERT_TRUE(Physics::Raycast(other, ray, hit));
  EXPECT_EQ(hit.object->Name(), "There");
}

} // namespace
} // namespace Engine::Testing
