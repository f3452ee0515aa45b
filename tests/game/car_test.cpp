// Cars: contact and trigger rules, reset, flight, idle shake, speed changes and models.

#include "tests/game/level_fixture.h"

#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

#include <algorithm>

namespace GameTest {
namespace {

using Game::Seams::ObstacleType;

class CarTest : public LevelTest {
protected:
  // A contact as the physics module reports it to the car, from the other object.
  static Engine::Contact ContactWith(Engine::SceneObject& other, bool withPoint = true, Vector3 point = {}) {
    // Built by hand so that tests can call OnContactEnter directly, without making two bodies
    // collide.
    Engine::Contact c;
    c.object = Engine::Ref<Engine::SceneObject>(&other);
    c.collider = Engine::Ref<Engine::Collider>(other.GetComponent<Engine::Collider>());
    c.rigidbody = Engine::Ref<Engine::Rigidbody>(other.GetComponent<Engine::Rigidbody>());
    // The point is stored even when the count is 0. A car that read points[0] without looking at
    // the count would then use a position that was never reported.
    c.pointCount = withPoint ? 1 : 0;
    c.points[0].point = point;
    return c;
  }
};

struct ContactCase {
  const char* name;
  CarKind kind;
  CarState state;
  int layer;
  // Used only when layer is the obstacle layer; in the other rows the value has no effect.
  ObstacleType obstacle; // when the other object is an obstacle
  bool crashes;
  bool removesObstacle;
};

TEST_F(CarTest, ContactRules) {
  using enum CarKind;
  constexpr int car = Game::LayerCar, wall = Game::LayerWall, obstacle = Game::LayerObstacle,
                plane = Game::LayerPlane;
  // A normal car ignores contacts while it waits or once it has crashed, but can still be hit when
  // parked or stopped. The forklift differs: a fixed obstacle crashes it even in Init, a Limit
  // obstacle is removed, and a Move obstacle does neither.
  const ContactCase cases[] = {
      {"car hits a car", Normal, CarState::Moving, car, ObstacleType::Fixed, true, false},
      {"car hits a wall", Normal, CarState::Moving, wall, ObstacleType::Fixed, true, false},
      {"car hits a fixed obstacle", Normal, CarState::Moving, obstacle, ObstacleType::Fixed, true, false},
      {"car hits a removable obstacle", Normal, CarState::Moving, obstacle, ObstacleType::Limit, true, false},
      {"car hit while parked", Normal, CarState::End, car, ObstacleType::Fixed, true, false},
      {"car hit after its route", Normal, CarState::Stopped, wall, ObstacleType::Fixed, true, false},
      {"waiting car", Normal, CarState::Init, car, ObstacleType::Fixed, false, false},
      {"crashed car", Normal, CarState::Crash, wall, ObstacleType::Fixed, false, false},
      {"car on the ground", Normal, CarState::Moving, plane, ObstacleType::Fixed, false, false},
      {"base car ignores obstacles", Base, CarState::Moving, obstacle, ObstacleType::Fixed, false, false},
      {"base car hits a car", Base, CarState::Moving, car, ObstacleType::Fixed, true, false},
      {"forklift removes a limit obstacle", Forklift, CarState::Moving, obstacle, ObstacleType::Limit, false,
       true},
      {"forklift on a fixed obstacle", Forklift, CarState::Moving, obstacle, ObstacleType::Fixed, true,
       false},
      {"forklift pushes a move obstacle", Forklift, CarState::Moving, obstacle, ObstacleType::Move, false,
       false},
      {"waiting forklift on a fixed obstacle", Forklift, CarState::Init, obstacle, ObstacleType::Fixed, true,
       false},
      {"forklift hits a wall", Forklift, CarState::Moving, wall, ObstacleType::Fixed, true, false},
  };
  BuildLevel({});
  int n = 0;
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.name);
    // n is raised here, before the positions use it: the first case is named Car0 and stands at x
    // = 3. Each pair gets a lane of its own, 3 units from the next.
    const std::string name = "Car" + std::to_string(n++);
    CarBase* subject = nullptr;
    Engine::SceneObject* other = nullptr;
    {
      Engine::World::BuildScope scope(World());
      CarSpec layout{name, {float(n) * 3.0f, 0, -20}, {float(n) * 3.0f, 0, 20}, c.kind};
      subject = &AddCar(layout);
      // Ten units behind the car, out of its reach, so the handmade contact is the only one the
      // car gets.
      other = &AddBox(name + "Other", c.layer, {float(n) * 3.0f, 0.5f, -30}, {1, 1, 1});
      if (c.layer == obstacle) other->AddComponent<TestObstacle>().kind = c.obstacle;
    }
    int crashes = 0;
    subject->OnCarCrash.Add(&crashes, [&crashes] { ++crashes; });
    // Set directly, so each state can be tested without driving a car into it.
    subject->state = c.state;
    subject->OnContactEnter(ContactWith(*other));
    // Counts the reports, so a crash reported twice fails as well as one left out.
    EXPECT_EQ(crashes, c.crashes ? 1 : 0);
    if (c.crashes)
      EXPECT_EQ(subject->state, CarState::Crash);
    else
      EXPECT_EQ(subject->state, c.state);
    // Removing an obstacle means switching it off, so it is checked through its active flag.
    EXPECT_EQ(other->ActiveSelf(), !c.removesObstacle);
  }
}

TEST_F(CarTest, ACrashOnACarPlaysTheEffectAtTheContactPoint) {
  BuildLevel({{"A", {-4, 0, 0}, {-4, 0, 8}, CarKind::Base}, {"B", {4, 0, 0}, {4, 0, 8}}});
  Engine::SceneObject& b = Car("B").GetObject();
  struct Case {
    const char* name;
    bool withPoint;
    Vector3 expected;
  };
  const Case cases[] = {
      {"with a point", true, {1, 2, 3}},
      // Nothing reported: the other body's position stands in.
      {"without points", false, {4, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the effect of the previous round, which Effect could otherwise find again.
    Calls().Clear("playEffect");
    // The first round leaves the car in Crash, where a further contact is ignored, so it is set to
    // Moving again.
    Car("A").state = CarState::Moving;
    Car("A").OnContactEnter(ContactWith(b, c.withPoint, {1, 2, 3}));
    const auto crash = Effect("Effect_CarCrash");
    ASSERT_TRUE(crash);
    EXPECT_TRUE(Near(crash->position, c.expected));
    // No parent: the effect stays at its place in the world and does not move along with a car.
    EXPECT_EQ(crash->parent, nullptr);
  }
}

TEST_F(CarTest, OnlyTheOwnSpotParksACar) {
  // B's spot at (0, 0, 0) lies on A's route, while A's own spot at (3, 0, 6) is never reached.
  BuildLevel({{"A", {0, 0, -6}, {3, 0, 6}}, {"B", {3, 0, -6}, {0, 0, 0}}});
  // A's route runs over B's spot and ends beyond it.
  Draw("A", {{0, 0, -3}, {0, 0, -1}, {0, 0, 1}, {0, 0, 3}});
  // Waits for any end of the drive, so parking on the wrong spot is caught by the next check
  // instead of running into the step limit.
  ASSERT_TRUE(StepUntil([&] { return Car("A").state != CarState::Moving; }));
  EXPECT_EQ(Car("A").state, CarState::Stopped);
  EXPECT_TRUE(Near(Car("A").GetTransform().Position(), {0, 0.5f, 3}, 1e-2f));
}

TEST_F(CarTest, AParkedCarGlidesOntoItsSpotAndReportsAfterwards) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 4}}, {"B", {4, 0, -6}, {4, 0, 6}}});
  int ends = 0;
  Car("A").OnCarEnd.Add(&ends, [&ends] { ++ends; });
  // The route runs on to z = 6, beyond the spot at z = 4, so the car is taken off its route by the
  // spot and not by the route's end.
  Draw("A", {{0, 0, -3}, {0, 0, 0}, {0, 0, 2}, {0, 0, 6}});
  ASSERT_TRUE(StepUntil([&] { return Car("A").state == CarState::End; }));
  // The state changes to End when the spot is reached, but the event waits until the car has come
  // to rest on it.
  EXPECT_EQ(ends, 0); // not before the glide
  // Half a second, enough for the glide to finish.
  Step(30);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(Near(Car("A").GetTransform().Position(), Spot("A").GetTransform().Position(), 1e-3f));
}

TEST_F(CarTest, ForkliftEndsAtOnceOnItsSpotAndAtTheEndOfItsRoute) {
  BuildLevel({{"A", {-4, 0, -6}, {-4, 0, 6}},
              {"F", {0, 0, -6}, {0, 0, 0}, CarKind::Forklift},
              {"G", {4, 0, -6}, {4, 0, 8}, CarKind::Forklift}});
  int ends = 0;
  Car("F").OnCarEnd.Add(&ends, [&ends] { ++ends; });
  Draw("F", {{0, 0, -3}, {0, 0, 2}, {0, 0, 4}});
  ASSERT_TRUE(StepUntil([&] { return Car("F").state == CarState::End; }));
  // Already counted when the state turns to End, where an ordinary car reports only after its
  // glide.
  EXPECT_EQ(ends, 1);
  EXPECT_GT(Car("F").GetTransform().Position().z, -2.0f); // no glide to the spot's centre

  // A route that ends short of the spot: the forklift ends there, without an arrival.
  int gEnds = 0;
  Car("G").OnCarEnd.Add(&gEnds, [&gEnds] { ++gEnds; });
  // The route stops at z = -2, ten units short of G's spot at z = 8.
  Draw("G", {{4, 0, -4}, {4, 0, -2}});
  ASSERT_TRUE(StepUntil([&] { return Car("G").state == CarState::End; }));
  EXPECT_EQ(gEnds, 0);
}

TEST_F(CarTest, ALaunchOutsideReadyIsRefused) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  // The car has no route yet and is still in Init. The call must change nothing but leave a
  // message in the log.
  Car("A").StartMove();
  EXPECT_EQ(Car("A").state, CarState::Init);
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Info, "Car A is not ready to move."));
}

TEST_F(CarTest, ResetPutsTheCarBackAtRest) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  CarBase& a = Car("A");
  // A kinematic body is not driven by its velocity, so it is made dynamic to give the velocity
  // checks below a meaning.
  a.rig->SetIsKinematic(false);
  Step();
  Draw("A", {{0, 0, -3}, {2, 0, 0}});
  // Lets the car drive away from its start, so the position check can fail.
  Step(20);
  a.rig->SetVelocity({1, 0, 0});
  a.rig->SetAngularVelocity({1, 2, 3});
  a.ResetCar();
  EXPECT_EQ(a.state, CarState::Init);
  EXPECT_TRUE(Near(a.GetTransform().Position(), a.initPos));
  EXPECT_TRUE(Near(a.rig->Velocity(), Vector3::Zero()));
  EXPECT_TRUE(Near(a.rig->AngularVelocity(), Vector3::Zero()));
  // Draw was given two points and the route holds three. None of them are cleared by the reset.
  EXPECT_EQ(Points("A"), 3); // the route is kept
  EXPECT_FALSE(a.tweenCoreMove);
}

TEST_F(CarTest, ResettingManyTimesLeavesOneIdleShake) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  CarBase& a = Car("A");
  // Each reset starts the idle shake anew. Without ending the one before, five tweens would pull
  // at the same body.
  for (int i = 0; i < 5; ++i) {
    a.ResetCar();
    Step(3);
  }
  EXPECT_EQ(Engine::Tween::CountOf(a.body->GetObject()), 1);
  a.StopMove();
  EXPECT_EQ(Engine::Tween::CountOf(a.body->GetObject()), 0);
  // Stopping must also undo what the shake had done to the body, whatever moment it was cut off
  // at.
  EXPECT_TRUE(Near(a.body->LocalScale(), Vector3::One()));
  EXPECT_TRUE(Near(a.body->LocalPosition(), Vector3::Zero()));
}

TEST_F(CarTest, AFlightLiftsTheColliderWithTheBodyAndComesBack) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  CarBase& a = Car("A");
  const float rest = a.body->Position().y;
  a.Fly(4);
  float top = rest;
  // 90 steps are 1.5 s, long enough for the whole flight up and down.
  for (int i = 0; i < 90; ++i) {
    Step();
    top = std::max(top, a.body->Position().y);
    // The collider's centre and the body's height are measured in different spaces, so their
    // changes from rest are compared and not the values themselves.
    EXPECT_NEAR(a.boxCollider->Center().y - a.prvColliderPosY, a.body->Position().y - rest, 1e-4f);
  }
  // The height is sampled once per step, so the very top may fall between two samples.
  EXPECT_NEAR(top, rest + 4, 0.2f);
  EXPECT_FLOAT_EQ(a.body->Position().y, rest);
  EXPECT_FLOAT_EQ(a.boxCollider->Center().y, a.prvColliderPosY);
}

TEST_F(CarTest, ASecondLiftDuringAFlightStartsFromTheRestHeight) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  CarBase& a = Car("A");
  const float rest = a.body->Position().y;
  a.Fly(4);
  Step(4);
  // Makes sure that the second lift really starts in the air; otherwise the test would prove
  // nothing.
  ASSERT_GT(a.body->Position().y, rest + 0.5f);
  a.Fly(4);
  float top = rest;
  for (int i = 0; i < 90; ++i) {
    Step();
    top = std::max(top, a.body->Position().y);
  }
  // A lift counted from the current height, already more than 0.5 above rest, would rise past rest
  // + 4.5.
  EXPECT_LE(top, rest + 4.01f);
  EXPECT_FLOAT_EQ(a.body->Position().y, rest);
  EXPECT_FLOAT_EQ(a.boxCollider->Center().y, a.prvColliderPosY);
}

TEST_F(CarTest, AResetEndsARunningFlight) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  CarBase& a = Car("A");
  a.Fly(4);
  Step(5);
  a.ResetCar();
  // Checked at every step for a second, since a leftover flight tween would lift the body or the
  // collider again after the reset. ASSERT stops at the first such step.
  for (int i = 0; i < 60; ++i) {
    Step();
    ASSERT_TRUE(Near(a.body->LocalPosition(), Vector3::Zero()));
    ASSERT_FLOAT_EQ(a.boxCollider->Center().y, a.prvColliderPosY);
  }
}

TEST_F(CarTest, ASpeedChangeWearsOffAndARelaunchStartsAtNormalSpeed) {
  BuildLevel({{"A", {-4, 0, -8}, {-4, 0, 8}}, {"B", {4, 0, -8}, {4, 0, 8}}});
  Draw("A", {{-4, 0, -5}, {-4, 0, -2}, {-4, 0, 1}, {-4, 0, 4}});
  CarBase& a = Car("A");
  // Doubles the speed for 0.5 s, which is 30 steps; the 40 steps below outlast it.
  a.ChangeVelocity(2, 0.5f);
  EXPECT_FLOAT_EQ(a.tweenCoreMove.TimeScale(), 2);
  Step(40);
  EXPECT_FLOAT_EQ(a.tweenCoreMove.TimeScale(), 1);

  // Lasts 5 s, so it cannot have worn off by itself when the scale is checked again.
  a.ChangeVelocity(2, 5);
  // Launching B starts A's move afresh as well, and the new move must not inherit the doubled
  // speed.
  Draw("B", {{4, 0, -5}});
  EXPECT_FLOAT_EQ(a.tweenCoreMove.TimeScale(), 1);
}

TEST_F(CarTest, PauseAndContinue) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 8}}});
  Draw("A", {{0, 0, -3}, {0, 0, 0}, {0, 0, 3}});
  Step(5);
  Car("A").PauseMove();
  const Vector3 at = Car("A").GetTransform().Position();
  Step(20);
  // The route was under way when it was paused, so any movement in these 20 steps would show.
  EXPECT_TRUE(Near(Car("A").GetTransform().Position(), at));
  Car("A").ContinueMove();
  Step(20);
  EXPECT_GT(Car("A").GetTransform().Position().z, at.z);
}

TEST_F(CarTest, LaunchTurnsTowardsTheSecondWaypointAndPlaysSmoke) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 8}}});
  // The car is given a mount point by hand, so the test can tell whether the smoke is attached to
  // it.
  Engine::SceneObject& mount = World().CreateObject("Mount", &Car("A").GetTransform());
  auto& point = Car("A").GetObject().AddComponent<FX::EffectMountPoint>();
  point.mountEffect = Engine::Ref<Engine::Transform>(&mount.GetTransform());
  Car("A").effectMountPoint = Engine::Ref<FX::EffectMountPoint>(&point);
  // Straight to the right of the car.
  Draw("A", {{2, 0, -6}, {4, 0, -6}});
  const auto smoke = Effect("Effect_Smoke");
  ASSERT_TRUE(smoke);
  EXPECT_EQ(smoke->parent, &mount.GetTransform());
  // The turn takes some time; 40 steps let it finish. Facing +x from +z is a yaw of 90 degrees.
  Step(40);
  EXPECT_NEAR(Car("A").GetTransform().EulerAngles().y, 90.0f, 1.0f);
  Car("A").PlaySpeedUpEff();
  EXPECT_TRUE(Effect("Effect_SpeedUp"));
}

struct ModelCase {
  const char* name;
  int index;
  CarColor color;
  const char* path;
};

TEST_F(CarTest, ModelPathUsesTheSelectedModelWithinTheCatalogue) {
  // Numbers 1 to 12 are used as they are. Anything outside falls back to 1 but keeps the colour,
  // so -4 with Bule gives Car1B.
  const ModelCase cases[] = {
      {"first", 1, CarColor::Red, "Prefabs/Cars/Car1R"},
      {"last", 12, CarColor::Bule, "Prefabs/Cars/Car12B"},
      {"green", 7, CarColor::Green, "Prefabs/Cars/Car7G"},
      {"yellow", 3, CarColor::Yellow, "Prefabs/Cars/Car3Y"},
      {"zero", 0, CarColor::Red, "Prefabs/Cars/Car1R"},
      {"past the end", 13, CarColor::Red, "Prefabs/Cars/Car1R"},
      {"negative", -4, CarColor::Bule, "Prefabs/Cars/Car1B"},
  };
  BuildLevel({});
  int n = 0;
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before AddCar, so the new car finds the selection in place.
    carIndex = c.index;
    CarSpec layout{"M" + std::to_string(n), {float(n) * 2, 0, 0}, {float(n) * 2, 0, 5}};
    layout.color = c.color;
    ++n;
    CarBase& car = AddCar(layout);
    // Checks the path alone, not whether a template exists under it.
    EXPECT_EQ(car.ModelPath(), c.path);
  }
}

TEST_F(CarTest, AWakingCarLoadsItsModelUnderTheModelBase) {
  // The last number of the range, so the name Model12R cannot come from the fallback to 1.
  carIndex = 12;
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}, {"F", {4, 0, -6}, {4, 0, 6}, CarKind::Forklift}});
  ASSERT_TRUE(Car("A").carModel);
  EXPECT_EQ(Car("A").carModel->Name(), "Model12R");
  EXPECT_EQ(Car("A").carModel->GetTransform().Parent(), Car("A").ModelBase.Get());
  // Forklifts get no model, whatever number is selected.
  EXPECT_FALSE(Car("F").carModel);
  EXPECT_EQ(Car("F").ModelBase->ChildCount(), 0);
}

TEST_F(CarTest, ColourLetters) {
  struct Case {
    CarColor color;
    const char* letter;
    bool logs;
  };
  // Fork has no letter either, but that is expected and not logged. None and a value outside the
  // enum, such as 9, give an empty letter and an error.
  const Case cases[] = {{CarColor::Red, "R", false},   {CarColor::Bule, "B", false},
                        {CarColor::Green, "G", false}, {CarColor::Yellow, "Y", false},
                        {CarColor::Fork, "", false},   {CarColor::None, "", true},
                        {CarColor(9), "", true}};
  BuildLevel({});
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.color));
    // Cleared before the car is added, so that an error from an earlier case is not taken for this
    // one's.
    Log().Clear();
    CarSpec layout{"C" + std::to_string(n), {float(n) * 2, 0, 0}, {float(n) * 2, 0, 5}};
    layout.color = c.color;
    ++n;
    CarBase& car = AddCar(layout);
    EXPECT_EQ(car.thiscolor, c.letter);
    EXPECT_EQ(Log().Contains(Engine::LogLevel::Error, "未对汽车颜色属性赋值"), c.logs);
  }
}

class ModelRefreshTest : public CarTest {
protected:
  void SetUp() override {
    CarTest::SetUp();
    // Stands in for the pool: it notes the name while the model still exists, then destroys it, so
    // that it also leaves the model base.
    Calls().Behind().despawnCarModel = [this](Engine::SceneObject& model) {
      despawned.push_back(model.Name());
      World().Destroy(model);
    };
  }
  std::vector<std::string> despawned;
};

TEST_F(ModelRefreshTest, QuickReloadsKeepOnlyTheLatestModel) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  CarBase& a = Car("A");
  carIndex = 2;
  a.RefreshModel();
  carIndex = 3;
  // Follows without a step in between, so the first request is overtaken before its model can
  // settle in.
  a.RefreshModel();
  Step(30);
  // Only the model shown at the start is handed back, and only once; Model2R must not appear here.
  EXPECT_EQ(despawned, std::vector<std::string>{"Model1R"});
  ASSERT_EQ(a.ModelBase->ChildCount(), 1);
  EXPECT_EQ(a.ModelBase->GetChild(0)->GetObject().Name(), "Model3R");
  // The car's reference must point to the very model that hangs under the base, not to an
  // abandoned one.
  EXPECT_EQ(a.carModel.Get(), &a.ModelBase->GetChild(0)->GetObject());
}

TEST_F(ModelRefreshTest, WithoutAModelThereIsNothingToHandBack) {
  carIndex = 5; // no such model among the test templates
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  CarBase& a = Car("A");
  ASSERT_FALSE(a.carModel);
  carIndex = 2;
  a.RefreshModel();
  Step(10);
  // The hook must not be called when the car had no model to give back.
  EXPECT_TRUE(despawned.empty());
  ASSERT_TRUE(a.carModel);
  EXPECT_EQ(a.carModel->Name(), "Model2R");
}

// Runs on CarTest, where no despawn hook is installed by the fixture above, so the car has to get
// rid of the old model itself.
TEST_F(CarTest, WithoutAPoolTheOldModelIsDestroyed) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  CarBase& a = Car("A");
  carIndex = 2;
  a.RefreshModel();
  Step(10);
  // One child means that the new model has replaced the old one instead of joining it.
  ASSERT_EQ(a.ModelBase->ChildCount(), 1);
  EXPECT_EQ(a.carModel->Name(), "Model2R");
}

} // namespace
} // namespace GameTest
