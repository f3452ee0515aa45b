/*
 * Checks which trigger and contact callbacks arrive, at whom and in what order. Record prepares an
 * object so that its callbacks add lines to a shared log, with the receiver first, then the event,
 * then the other side; TakeLog returns those lines and empties the log. A test changes the scene,
 * calls Step, which delivers the callbacks, and then compares the log. Comparing the whole log
 * also catches lines that should not be there, so leftovers have to be taken out before the next
 * comparison.
 */
#include "tests/platform/physics/physics_fixture.h"

namespace Engine::Testing {
namespace {

using Lines = std::vector<std::string>;

// A parking spot (static trigger) and a kinematic car waiting beside it.
class TriggerTest : public PhysicsTest {
protected:
  TriggerTest()
      : spot(BoxObject("Spot", {0, 0, 0}, {2, 1, 2}, PlaneLayer, true)), car(Car("Car", {-5, 0, 0})) {
    Record(spot);
    Record(car);
  }
  // Puts the car on the spot in one jump, with no tween, so triggers have to notice teleports too.
  // The enters are in the log when it returns.
  void DriveIn() {
    car.GetTransform().SetPosition({0, 0, 0});
    Step();
  }
  SceneObject& spot;
  SceneObject& car;
};

TEST_F(TriggerTest, EnterOnceOnBothSidesWhileInside) {
  Step(2);
  EXPECT_TRUE(log.empty());
  DriveIn();
  EXPECT_EQ(Count("Spot enter Car"), 1);
  EXPECT_EQ(Count("Car enter Spot"), 1);
  EXPECT_EQ(log.size(), 2u);
  // The spot reaches from -1 to 1, so the car still overlaps it. Staying inside logs nothing.
  car.GetTransform().SetPosition({0.3f, 0, 0}); // moving inside the spot
  Step(5);
  EXPECT_EQ(log.size(), 2u);
}

struct LeaveCase {
  const char* name;
  std::function<void()> leave;
  Lines expected; // within the step after leaving
};

TEST_F(TriggerTest, EveryWayOfLeavingGivesTheExits) {
  // A deactivated object gets no exit of its own, but the other side does. Disabling just a
  // collider or the body leaves the object active, so both sides are told. When the spot turns
  // solid, the trigger pair ends and a contact begins within the same step.
  const LeaveCase cases[] = {
      {"car teleported away",
       [this] {
         car.GetTransform().SetPosition({9, 0, 0});
       },
       {"Spot exit Car", "Car exit Spot"}},
      {"car deactivated", [this] { car.SetActive(false); }, {"Spot exit Car"}},
      {"car collider disabled",
       [this] { car.GetComponent<BoxCollider>()->SetEnabled(false); },
       {"Spot exit Car", "Car exit Spot"}},
      {"spot collider disabled",
       [this] { spot.GetComponent<BoxCollider>()->SetEnabled(false); },
       {"Spot exit Car", "Car exit Spot"}},
      {"spot deactivated", [this] { spot.SetActive(false); }, {"Car exit Spot"}},
      {"car body disabled: the collider is static now, and statics do not pair",
       [this] { car.GetComponent<Rigidbody>()->SetEnabled(false); },
       {"Spot exit Car", "Car exit Spot"}},
      {"spot turned solid",
       [this] { spot.GetComponent<BoxCollider>()->SetIsTrigger(false); },
       {"Spot exit Car", "Car exit Spot", "Spot contact Car", "Car contact Spot"}},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    DriveIn();
    ASSERT_EQ(TakeLog(), (Lines{"Spot enter Car", "Car enter Spot"}));
    c.leave();
    Step();
    EXPECT_EQ(TakeLog(), c.expected);
    // Two more steps show that the exits are neither repeated nor delivered late.
    Step(2);
    EXPECT_TRUE(log.empty());
    // Back to the start for the next case.
    car.SetActive(true);
    spot.SetActive(true);
    car.GetComponent<BoxCollider>()->SetEnabled(true);
    car.GetComponent<Rigidbody>()->SetEnabled(true);
    spot.GetComponent<BoxCollider>()->SetEnabled(true);
    spot.GetComponent<BoxCollider>()->SetIsTrigger(true);
    car.GetTransform().SetPosition({-5, 0, 0});
    Step();
    // Throws away whatever the restoring itself logged, so that the next case starts with an empty
    // log.
    TakeLog();
  }
}

TEST_F(TriggerTest, DisablingAndEnablingInOneFrameExitsThenEntersAgain) {
  DriveIn();
  TakeLog();
  BoxCollider& box = *car.GetComponent<BoxCollider>();
  // At the next step the collider looks just as it did before. Comparing states would therefore
  // report nothing, yet the old pair has to end and a new one begin, with the exits first.
  box.SetEnabled(false);
  box.SetEnabled(true);
  Step();
  EXPECT_EQ(TakeLog(), (Lines{"Spot exit Car", "Car exit Spot", "Spot enter Car", "Car enter Spot"}));
}

TEST_F(TriggerTest, DestroyedCarEndsItsPairsWithoutExits) {
  DriveIn();
  TakeLog();
  W().Destroy(car);
  Step(3);
  // Unlike deactivation, destruction is silent for the spot too, although the spot itself is still
  // there.
  EXPECT_TRUE(log.empty());
  // The spot still works with a new car.
  Car("Second", {0, 0, 0});
  Step();
  // The new car is not recorded, so only the spot's line appears.
  EXPECT_EQ(TakeLog(), (Lines{"Spot enter Second"}));
}

TEST_F(TriggerTest, HookThatRemovesTheOtherSideMidDeliveryIsSafe) {
  // The spot's hook destroys the car on the spot: the car's own enter is not delivered.
  spot.GetComponent<Recorder>()->onTriggerEnter = [this](Collider& other) {
    // The car is gone as soon as this returns, in the middle of a delivery that still has its own
    // enter to come. The fixture's car reference must not be used after this.
    W().DestroyImmediate(other.GetObject());
  };
  DriveIn();
  EXPECT_EQ(TakeLog(), (Lines{"Spot enter Car"}));
  Step(2);
  EXPECT_TRUE(log.empty());
}

TEST_F(TriggerTest, ColliderOnAChildReportsToTheBodysObjectToo) {
  SceneObject& root = Object("Truck", {-5, 0, 5});
  Body(root, true, false);
  Record(root);
  // The hull has the collider and its parent the body. Moving the parent carries the collider
  // along.
  SceneObject& hull = Object("Hull", {0, 0, 0}, CarLayer, &root.GetTransform());
  Box(hull);
  Record(hull);
  root.GetTransform().SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(Count("Spot enter Hull"), 1);
  EXPECT_EQ(Count("Hull enter Spot"), 1);
  // The spot names the object with the collider, while on the truck's side both the hull and the
  // body's object are told.
  EXPECT_EQ(Count("Truck enter Spot"), 1);
  TakeLog();
  root.GetTransform().SetPosition({0, 0, 9});
  Step();
  EXPECT_EQ(Count("Truck exit Spot"), 1);
  EXPECT_EQ(Count("Hull exit Spot"), 1);
}

TEST_F(TriggerTest, StaticCollidersNeverPairAndIgnoredLayersDoNotTrigger) {
  // The coin and the spot overlap and are both triggers, but neither has a body, so no line
  // between them may ever appear.
  SceneObject& coin = BoxObject("Coin", {0, 0, 0}, Vector3::One(), ObstacleLayer, true);
  Record(coin);
  Physics::IgnoreLayerCollision(CarLayer, PlaneLayer);
  DriveIn();
  // The spot is silent although the car stands on it. In these tests the object created first is
  // told first: spot before car, and car before coin.
  EXPECT_EQ(TakeLog(), (Lines{"Car enter Coin", "Coin enter Car"}));
  // Allowing the layers again starts the pair at the next step, without the car having to move.
  Physics::IgnoreLayerCollision(CarLayer, PlaneLayer, false);
  Step();
  EXPECT_EQ(TakeLog(), (Lines{"Spot enter Car", "Car enter Spot"}));
  // Ignoring a pair while it touches ends it.
  Physics::IgnoreLayerCollision(ObstacleLayer, CarLayer);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(CarLayer, ObstacleLayer));
  Step();
  EXPECT_EQ(TakeLog(), (Lines{"Car exit Coin", "Coin exit Car"}));
}

// ---- contacts ----

// A kinematic car at x = -3 and a static wall at x = 0.
class ContactTest : public PhysicsTest {
protected:
  // The wall's near face is at x = -0.5 and the car reaches 0.5 ahead of its centre, so they touch
  // once the car's x passes -1.
  ContactTest() : wall(BoxObject("Wall", {0, 0, 0}, {1, 2, 4}, WallLayer)), car(Car("Car", {-3, 0, 0})) {
    Record(wall);
    Record(car);
  }
  SceneObject& wall;
  SceneObject& car;
};

TEST_F(ContactTest, TweenDrivenBodyMeetsStaticWallOnceWithPoints) {
  Tween route = DriveTo(car, {3, 0, 0}, 5.0f); // 0.1 per step
  Step(19);                                    // car face at -0.6: not touching yet
  EXPECT_TRUE(log.empty());
  Step(4); // overlapping from now on
  EXPECT_EQ(TakeLog(), (Lines{"Wall contact Car", "Car contact Wall"}));
  Step(5); // driving on into the wall: still the same contact
  EXPECT_TRUE(log.empty());
  route.Kill();

  const Contact& seenByCar = car.GetComponent<Recorder>()->contacts.at(0);
  EXPECT_EQ(seenByCar.thisCollider.Get(), car.GetComponent<BoxCollider>());
  EXPECT_EQ(seenByCar.collider.Get(), wall.GetComponent<BoxCollider>());
  EXPECT_EQ(seenByCar.object.Get(), &wall);
  // The wall has no body, so the car sees none; the wall in turn sees the car's body.
  EXPECT_FALSE(seenByCar.rigidbody);
  ASSERT_GE(seenByCar.pointCount, 1);
  for (int i = 0; i < seenByCar.pointCount; ++i) {
    const ContactPoint& p = seenByCar.points[i];
    // The points lie near the wall's face, with some room for how deep the car has gone in.
    EXPECT_NEAR(p.point.x, -0.5f, 0.25f);
    EXPECT_LE(std::abs(p.point.y), 0.5f + 1e-3f);
    EXPECT_LT(p.normal.x, -0.9f); // from the wall towards the car
    EXPECT_LE(p.separation, 0.0f);
  }
  const Contact& seenByWall = wall.GetComponent<Recorder>()->contacts.at(0);
  EXPECT_EQ(seenByWall.rigidbody.Get(), car.GetComponent<Rigidbody>());
  // Each side gets the normal pointing towards itself, so the wall's is the reverse of the car's.
  EXPECT_GT(seenByWall.points[0].normal.x, 0.9f);

  // Put back and teleported against it again: a new contact (teleports touch as well).
  car.GetTransform().SetPosition({-3, 0, 0});
  // This step away from the wall is needed to end the old contact. Without it the two would simply
  // go on overlapping and nothing new would be reported. The end of a contact logs nothing.
  Step();
  car.GetTransform().SetPosition({-0.9f, 0, 0});
  Step();
  EXPECT_EQ(TakeLog(), (Lines{"Wall contact Car", "Car contact Wall"}));
}

TEST_F(ContactTest, TwoTweenDrivenBodiesMeetOnce) {
  SceneObject& other = Car("Other", {3, 0, 6});
  Record(other);
  // At z = 6 both cars are clear of the wall, which ends at z = 2.
  car.GetTransform().SetPosition({-3, 0, 6});
  Step();
  DriveTo(car, {3, 0, 6}, 5.0f);
  DriveTo(other, {-3, 0, 6}, 5.0f);
  // The cars start 6 apart, close in by 0.2 per step and touch at a distance of 1, so they meet
  // after about 25 steps. The limit of 40 stops the loop if they never do.
  for (int i = 0; i < 40 && log.empty(); ++i) Step();
  EXPECT_EQ(TakeLog(), (Lines{"Car contact Other", "Other contact Car"}));
  // Meeting does not slow either car: kinematic bodies keep the speed of their routes.
  EXPECT_NEAR(car.GetComponent<Rigidbody>()->Velocity().x, 5.0f, 0.01f);
  EXPECT_NEAR(other.GetComponent<Rigidbody>()->Velocity().x, -5.0f, 0.01f);
  const Contact& c = car.GetComponent<Recorder>()->contacts.at(0);
  EXPECT_EQ(c.rigidbody.Get(), other.GetComponent<Rigidbody>());
  EXPECT_NEAR(c.points[0].point.x, 0.0f, 0.2f);
  EXPECT_LT(c.points[0].normal.x, -0.9f);
  EXPECT_GT(other.GetComponent<Recorder>()->contacts.at(0).points[0].normal.x, 0.9f);
  Step(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(ContactTest, IgnoredLayersMakeNoContactUntilAllowedAgain) {
  Physics::IgnoreLayerCollision(CarLayer, WallLayer);
  car.GetTransform().SetPosition({-0.8f, 0, 0});
  Step(3);
  EXPECT_TRUE(log.empty());
  // The layers are given in reverse order here, since the setting belongs to the pair.
  Physics::IgnoreLayerCollision(WallLayer, CarLayer, false);
  Step();
  EXPECT_EQ(TakeLog(), (Lines{"Wall contact Car", "Car contact Wall"}));
}

TEST_F(ContactTest, ColliderCentreChangedAtRunTimeMovesTheContact) {
  // A beam above the car's path; lifting the car's collider (a jump) reaches it.
  wall.GetTransform().SetPosition({0, 2, 0});
  wall.GetComponent<BoxCollider>()->SetSize({4, 0.5f, 4});
  car.GetTransform().SetPosition({0, 0, 0});
  Step(2);
  EXPECT_TRUE(log.empty());
  BoxCollider& box = *car.GetComponent<BoxCollider>();
  box.SetCenter({0, 1.4f, 0}); // top at 2.4, beam bottom at 1.75
  Step();
  ASSERT_EQ(TakeLog(), (Lines{"Wall contact Car", "Car contact Wall"}));
  const Contact& c = car.GetComponent<Recorder>()->contacts.at(0);
  for (int i = 0; i < c.pointCount; ++i) {
    EXPECT_GE(c.points[i].point.y, 1.6f);
    EXPECT_LE(c.points[i].point.y, 2.3f);
    EXPECT_LT(c.points[i].normal.y, -0.9f); // from the beam down to the car
  }
  // The car has to leave the beam for at least a step, or the second lift would count as the same
  // contact.
  box.SetCenter(Vector3::Zero());
  Step(2);
  box.SetCenter({0, 1.4f, 0});
  Step();
  EXPECT_EQ(TakeLog(), (Lines{"Wall contact Car", "Car contact Wall"}));
}

TEST_F(ContactTest, CollidersOfOneBodyOnSeveralLayersPairOneByOne) {
  // A truck body with a car-layer cab and an obstacle-layer load; the wall ignores obstacles.
  SceneObject& truck = Object("Truck", {-3, 0, 0});
  Body(truck, true, false);
  Record(truck);
  SceneObject& cab = Object("Cab", {0, 0, 0}, CarLayer, &truck.GetTransform());
  Box(cab);
  SceneObject& load = Object("Load", {0, 0, 2}, ObstacleLayer, &truck.GetTransform());
  Box(load);
  Physics::IgnoreLayerCollision(ObstacleLayer, WallLayer);
  // The fixture's car stands where the truck starts, so it is switched off to keep it out of the
  // log.
  car.SetActive(false);
  TakeLog();
  // At z = -1 the cab is at -1 and the load at 1, both within the wall's length of 2 to either
  // side.
  truck.GetTransform().SetPosition({-0.8f, 0, -1});
  Step();
  // Both children overlap the wall; only the cab reports, to the truck and to the wall.
  EXPECT_EQ(TakeLog(), (Lines{"Wall contact Cab", "Truck contact Wall"}));
  Physics::IgnoreLayerCollision(ObstacleLayer, WallLayer, false);
  Step();
  // The truck already touches the wall with its cab, yet the load gives a contact of its own,
  // because pairs are kept per collider and not per body.
  EXPECT_EQ(TakeLog(), (Lines{"Wall contact Load", "Truck contact Wall"}));
}

TEST_F(ContactTest, HookThatDeactivatesItsCarStopsFurtherCallbacks) {
  // The wall is told first, so both lines of this contact are already logged when the car switches
  // itself off.
  car.GetComponent<Recorder>()->onContact = [this](const Contact&) { car.SetActive(false); };
  car.GetTransform().SetPosition({-0.8f, 0, 0});
  Step();
  EXPECT_EQ(TakeLog(), (Lines{"Wall contact Car", "Car contact Wall"}));
  Step(2);
  EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace Engine::Testing
