/*
 * Casts rays through the headless physics world and checks which colliders come back, in what
 * order and with what data. Scenes are built with the helpers of PhysicsTest, either once in the
 * RaycastLine constructor or inside a test, and most checks reduce the hits to object names or
 * distances. Casts go through the current World unless one is passed in. Several tests cast
 * straight after a change with no Step between, so a change has to be visible to queries at once.
 * The last test counts allocations, so its order of warm-up, baseline and measured casts matters.
 */
#include "tests/support/allocation_counter.h"
#include "tests/platform/physics/physics_fixture.h"

#include <cmath>

namespace Engine::Testing {
namespace {

constexpr float Tol = 1e-3f;

std::vector<std::string> Names(const RaycastHit* hits, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(hits[i].collider ? hits[i].object->Name() : "<none>");
  return names;
}

// The tolerance applies to each axis separately, not to the length of the difference. EXPECT
// rather than ASSERT lets one failure report all three axes.
void ExpectNear(Vector3 actual, Vector3 expected, float tol = Tol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Along +z from the origin: a car box at 5, a plane sphere at 10, a trigger car box at 15; one box
// behind the origin and one beside the ray.
class RaycastLine : public PhysicsTest {
protected:
  // The surfaces that face the ray lie at 4.5 (5 - 0.5), 9 (10 - 1) and 14.5 (15 - 0.5), and the
  // distances in the tests below build on them. Beside spans x from 2.5 to 3.5, so a ray along x =
  // 0 passes it.
  RaycastLine() {
    BoxObject("Near", {0, 0, 5}, Vector3::One(), CarLayer);
    SceneObject& mid = Object("Mid", {0, 0, 10}, PlaneLayer);
    mid.AddComponent<SphereCollider>().SetRadius(1.0f);
    BoxObject("Far", {0, 0, 15}, Vector3::One(), CarLayer, true);
    BoxObject("Behind", {0, 0, -5}, Vector3::One(), CarLayer);
    BoxObject("Beside", {3, 0, 8}, Vector3::One(), CarLayer);
  }
  Ray along{Vector3::Zero(), Vector3::Forward()};
};

// One cast along the line. An empty expected list also means that the returned count is 0.
struct LineCase {
  const char* name;
  int capacity;
  float maxDistance;
  std::uint32_t mask;
  std::vector<std::string> expected;
};

TEST_F(RaycastLine, WritesEveryHitNearestFirstWithinMaskDistanceAndCapacity) {
  // Distances are measured to surfaces, not centres: 12 keeps Near at 4.5 and Mid at 9 but drops
  // Far at 14.5, while 4 ends before Near begins. Capacity must not exceed the ten slots of the
  // buffer below.
  const LineCase cases[] = {
      {"every hit, triggers included", 10, 100.0f, Physics::AllLayers, {"Near", "Mid", "Far"}},
      {"layer mask", 10, 100.0f, 1u << CarLayer, {"Near", "Far"}},
      {"mask of another layer", 10, 100.0f, 1u << PlaneLayer, {"Mid"}},
      {"distance cuts the farther hits", 10, 12.0f, Physics::AllLayers, {"Near", "Mid"}},
      {"distance short of the first surface", 10, 4.0f, Physics::AllLayers, {}},
      {"buffer smaller than the hits keeps the nearest", 2, 100.0f, Physics::AllLayers, {"Near", "Mid"}},
      {"one slot", 1, 100.0f, Physics::AllLayers, {"Near"}},
      {"empty mask", 10, 100.0f, 0u, {}},
      {"no capacity", 0, 100.0f, Physics::AllLayers, {}},
      {"zero distance", 10, 0.0f, Physics::AllLayers, {}},
      {"unlimited distance", 10, Physics::MaxRayDistance, Physics::AllLayers, {"Near", "Mid", "Far"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer keeps ten slots even when the case passes a smaller capacity, so a write past
    // that capacity lands in a slot the last loop checks.
    RaycastHit hits[10];
    for (RaycastHit& h : hits) h.distance = -1.0f; // untouched slots must stay so
    const int n = Physics::Raycast(along, hits, c.capacity, c.maxDistance, c.mask);
    EXPECT_EQ(Names(hits, n), c.expected);
    // With capacity 2 the call returns 2, and slots 2 to 9 must still hold -1.
    for (int i = n; i < 10; ++i) EXPECT_EQ(hits[i].distance, -1.0f) << "slot " << i;
  }
}

TEST_F(RaycastLine, HitsCarryPointNormalDistanceColliderAndObject) {
  RaycastHit hits[4];
  // Distance and mask are left to their defaults, which must reach 14.5 and let a trigger through
  // for the count to be 3.
  ASSERT_EQ(Physics::Raycast(along, hits, 4), 3);
  EXPECT_NEAR(hits[0].distance, 4.5f, Tol);
  ExpectNear(hits[0].point, {0, 0, 4.5f});
  ExpectNear(hits[0].normal, {0, 0, -1});
  EXPECT_EQ(hits[0].collider.Get(), W().Find("Near")->GetComponent<BoxCollider>());
  EXPECT_EQ(hits[0].object.Get(), W().Find("Near"));
  EXPECT_NEAR(hits[1].distance, 9.0f, Tol);
  ExpectNear(hits[1].normal, {0, 0, -1});
  EXPECT_TRUE(hits[2].collider->IsTrigger());

  // The overload for a single hit takes no capacity. Near is closer but on CarLayer, so the mask
  // has to be applied before the nearest hit is chosen.
  RaycastHit nearest;
  ASSERT_TRUE(Physics::Raycast(along, nearest, 100.0f, 1u << PlaneLayer));
  EXPECT_EQ(nearest.object->Name(), "Mid");

  // On a miss the caller's hit keeps its old contents, so callers have to check the returned bool
  // before they read it.
  RaycastHit untouched;
  untouched.distance = 42.0f;
  EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 0}, Vector3::Up()), untouched));
  EXPECT_EQ(untouched.distance, 42.0f);
}

// The first origin lies inside Near (4.5 to 5.5) and the second inside Mid (9 to 11). Neither
// collider is reported, not even where the ray leaves it.
TEST_F(RaycastLine, RayStartingInsideAColliderSkipsIt) {
  RaycastHit hits[4];
  const int n = Physics::Raycast(Ray({0, 0, 5}, Vector3::Forward()), hits, 4);
  EXPECT_EQ(Names(hits, n), (std::vector<std::string>{"Mid", "Far"}));
  const int m = Physics::Raycast(Ray({0, 0, 10.2f}, Vector3::Forward()), hits, 4);
  EXPECT_EQ(Names(hits, m), (std::vector<std::string>{"Far"}));
}

// Bad input gives a count of 0 instead of a failure: no direction, a NaN origin, a null buffer
// despite a capacity of 4, and a negative distance.
TEST_F(RaycastLine, DegenerateRaysHitNothing) {
  RaycastHit hits[4];
  Ray zero;
  zero.direction = Vector3::Zero();
  EXPECT_EQ(Physics::Raycast(zero, hits, 4), 0);
  Ray nan;
  nan.origin = {std::nanf(""), 0, 0};
  EXPECT_EQ(Physics::Raycast(nan, hits, 4), 0);
  EXPECT_EQ(Physics::Raycast(along, nullptr, 4), 0);
  EXPECT_EQ(Physics::Raycast(along, hits, 4, -1.0f), 0);
}

TEST_F(RaycastLine, InactiveDisabledAndDestroyedCollidersAreNotHit) {
  RaycastHit hits[4];
  SceneObject& nearObj = *W().Find("Near");
  auto& sphere = *W().Find("Mid")->GetComponent<SphereCollider>();

  // Two ways to take a collider out of queries are covered together, switching off the whole
  // object and switching off just the component. Both work without a Step.
  nearObj.SetActive(false);
  sphere.SetEnabled(false);
  EXPECT_EQ(Names(hits, Physics::Raycast(along, hits, 4)), (std::vector<std::string>{"Far"}));

  nearObj.SetActive(true);
  sphere.SetEnabled(true);
  EXPECT_EQ(Names(hits, Physics::Raycast(along, hits, 4)), (std::vector<std::string>{"Near", "Mid", "Far"}));

  // Destroy only marks the object until the frame ends, so nearObj must not be used after the Step
  // that follows.
  W().Destroy(nearObj);
  Step(); // destruction happens at the end of the frame
  EXPECT_EQ(Names(hits, Physics::Raycast(along, hits, 4)), (std::vector<std::string>{"Mid", "Far"}));
}

TEST_F(PhysicsTest, StaticCollidersFollowTheirTransformShapeAndScaleAtOnce) {
  SceneObject& o = BoxObject("Box", {0, 0, 5});
  auto& box = *o.GetComponent<BoxCollider>();
  const Ray ray(Vector3::Zero(), Vector3::Forward());
  RaycastHit hit;

  // The distance is the one expected after this change and all those before it, since they act on
  // the same box.
  struct Change {
    const char* name;
    std::function<void()> apply;
    float distance;
  };
  // The order of the rows is part of the test. The front face is at 8 - 0.5 = 7.5 after the move,
  // 8 - 2 - 0.5 = 5.5 with the new centre and 8 - 2 - 1.5 = 4.5 with the depth of 3.
  const Change changes[] = {
      {"as built", [] {}, 4.5f},
      {"object moved",
       [&] {
         o.GetTransform().SetPosition({0, 0, 8});
       },
       7.5f},
      {"centre moved back",
       [&] {
         box.SetCenter({0, 0, -2});
       },
       5.5f},
      {"size grown",
       [&] {
         box.SetSize({1, 1, 3});
       },
       4.5f},
      {"object scaled",
       [&] {
         // Scale doubles the centre offset as well as the size, so the face moves to 8 - 4 - 3 =
         // 1.
         o.GetTransform().SetLocalScale({2, 2, 2});
       },
       1.0f},
      {"parent moved",
       [&] {
         // The parent starts at the origin, so attaching the box moves nothing. The later shift of
         // the parent by 1 takes the face from 1 to 2.
         SceneObject& parent = Object("Parent", {0, 0, 0});
         o.GetTransform().SetParent(&parent.GetTransform(), true);
         parent.GetTransform().SetPosition({0, 0, 1});
       },
       2.0f},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply();
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, c.distance, Tol);
  }
}

TEST_F(PhysicsTest, SphereRadiusAndCentreChangeAtOnceOnStaticAndBodyColliders) {
  for (const bool onBody : {false, true}) {
    SCOPED_TRACE(onBody ? "on a kinematic body" : "static");
    SceneObject& o = Object("Ball", {0, 0, 5});
    SphereCollider& ball = o.AddComponent<SphereCollider>();
    if (onBody) Body(o, true, false);
    const Ray ray(Vector3::Zero(), Vector3::Forward());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 4.5f, Tol);
    // The near surface is at centre minus radius: 5 - 2 = 3, then 6 - 2 = 4 once the centre moves
    // by 1, then 6 - 0.5 = 5.5.
    ball.SetRadius(2.0f);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 3.0f, Tol);
    ball.SetCenter({0, 0, 1});
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 4.0f, Tol);
    ball.SetRadius(-0.5f); // counts as 0.5
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 5.5f, Tol);
    // The cast is repeated after a step to show that simulating does not bring back an earlier
    // shape.
    Step();
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 5.5f, Tol);
    // The ball must be gone before the next round puts another in the same place, or the ray could
    // hit the old one.
    W().DestroyImmediate(o);
  }
}

TEST_F(PhysicsTest, RotatedBoxAndSphereNormalsFaceTheRay) {
  SceneObject& tilted = BoxObject("Tilted", {0, 0, 5});
  tilted.GetTransform().SetRotation(Quaternion::Euler(0, 30, 0));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray(Vector3::Zero(), Vector3::Forward()), hit));
  // The ray meets the tilted face at 30 degrees to its normal, so it enters 0.5 / cos 30 = 0.577
  // before the centre, at about 4.423.
  EXPECT_NEAR(hit.distance, 5.0f - 0.5f / std::cos(Math::Deg2Rad(30.0f)), Tol);
  ExpectNear(hit.normal, Quaternion::Euler(0, 30, 0) * Vector3{0, 0, -1});

  SceneObject& ball = Object("Ball", {0, 3, 0});
  ball.AddComponent<SphereCollider>().SetRadius(1.0f);
  const Vector3 origin{0.5f, 0, 0};
  ASSERT_TRUE(Physics::Raycast(Ray(origin, Vector3::Up()), hit));
  // Entry where (0.5, y, 0) meets the sphere: y = 3 - sqrt(1 - 0.25).
  EXPECT_NEAR(hit.distance, 3.0f - std::sqrt(0.75f), Tol);
  // A sphere's normal points from its centre to the hit point, here about (0.5, -0.866, 0).
  ExpectNear(hit.normal, (hit.point - Vector3{0, 3, 0}).Normalized());
}

TEST_F(PhysicsTest, BodyCollidersOnChildrenAndTriggersOnBodiesAreHit) {
  SceneObject& root = Object("Root", {0, 0, 0});
  // The body is added before the child colliders exist, so each collider has to find it in its
  // parent when it is added.
  Body(root, true, false);
  SceneObject& front = Object("Front", {0, 0, 5}, 0, &root.GetTransform());
  Box(front);
  SceneObject& back = Object("Back", {0, 0, 10}, 0, &root.GetTransform());
  Box(back);
  SceneObject& sensor = Object("Sensor", {0, 0, 15}, 0, &root.GetTransform());
  Box(sensor, Vector3::One(), true);

  RaycastHit hits[4];
  const Ray ray(Vector3::Zero(), Vector3::Forward());
  int n = Physics::Raycast(ray, hits, 4);
  EXPECT_EQ(Names(hits, n), (std::vector<std::string>{"Front", "Back", "Sensor"}));
  EXPECT_EQ(front.GetComponent<BoxCollider>()->AttachedRigidbody(), root.GetComponent<Rigidbody>());

  // The body moves: the children go with it.
  root.GetTransform().SetPosition({0, 0, 2});
  // There is no Step after the move. Front's face goes from 4.5 to 6.5 and Sensor's from 14.5 to
  // 16.5.
  n = Physics::Raycast(ray, hits, 4);
  ASSERT_EQ(n, 3);
  EXPECT_NEAR(hits[0].distance, 6.5f, Tol);
  EXPECT_NEAR(hits[2].distance, 16.5f, Tol);
}

TEST_F(PhysicsTest, WithoutPhysicsOrWithoutACurrentWorldNothingIsHit) {
  RaycastHit hits[2];
  const Ray ray(Vector3::Zero(), Vector3::Forward());
  EXPECT_EQ(Physics::Raycast(ray, hits, 2), 0); // a World with no collider yet
  BoxObject("Box", {0, 0, 5});
  EXPECT_EQ(Physics::Raycast(ray, hits, 2), 1);
  World::SetCurrent(nullptr);
  EXPECT_EQ(Physics::Raycast(ray, hits, 2), 0);
  // The overload that takes a World does not depend on the current one, so it still finds the box.
  EXPECT_EQ(Physics::Raycast(W(), ray, hits, 2), 1);
  // Puts the current World back so that the fixture is torn down in the state it was set up in.
  World::SetCurrent(&W());
}

TEST_F(PhysicsTest, RayCastsAllocateNothing) {
  // A level-sized layout: plane, walls, spots and cars.
  const std::uint64_t beforeBuild = NewCount();
  BoxObject("Plane", {0, -0.5f, 0}, {40, 1, 40}, PlaneLayer);
  BoxObject("WallWest", {-20, 1, 0}, {1, 2, 40}, WallLayer);
  BoxObject("WallEast", {20, 1, 0}, {1, 2, 40}, WallLayer);
  BoxObject("WallSouth", {0, 1, -20}, {40, 2, 1}, WallLayer);
  BoxObject("WallNorth", {0, 1, 20}, {40, 2, 1}, WallLayer);
  for (int i = 0; i < 30; ++i) {
    // Six columns 5 apart from x = -12.5 to 12.5 and five rows 6 apart from z = -12 to 12, so i =
    // 0 puts a car at (-12.5, -12), right under the warm-up ray.
    const float x = float(i % 6) * 5 - 12.5f, z = float(i / 6) * 6 - 12;
    BoxObject("Spot", {x, 0.05f, z + 2}, {1.5f, 0.1f, 2.5f}, PlaneLayer, true);
    Car("Car", {x, 0.5f, z}, {1, 1, 2});
  }
  RaycastHit hits[10];
  const Ray down({-12.5f, 30, -12}, Vector3::Down());
  // The mask 0xE00 is bits 9, 10 and 11, the car, plane and wall layers. The ray goes through the
  // first car and then the plane, hence at least two hits.
  ASSERT_GE(Physics::Raycast(down, hits, 10, 100.0f, 0xE00u), 2); // warm-up
  ASSERT_GT(NewCount(), beforeBuild);                             // the counter does count
  Step();

  // Both baselines are read after the warm-up cast and the step, so memory taken while building
  // the scene is not charged to the casts.
  const std::uint64_t news = NewCount();
  const std::uint64_t engine = Physics::EngineAllocationCount();
  int total = 0;
  for (int i = 0; i < 200; ++i) {
    // The direction is not of unit length. Each ray drifts about 3 in x on its way down and still
    // lands well inside the plane.
    const Ray ray({float(i % 20) - 10.0f, 30, float(i / 20) * 2 - 10.0f}, {0.1f, -1, 0.05f});
    total += Physics::Raycast(ray, hits, 10, 100.0f, 0xE00u);
  }
  // The plane alone accounts for 200 hits, so a larger total proves that some casts returned
  // several.
  EXPECT_GT(total, 200);
  EXPECT_EQ(NewCount() - news, 0u);
  EXPECT_EQ(Physics::EngineAllocationCount() - engine, 0u);
}

} // namespace
} // namespace Engine::Testing
