// Props on the level: coins and keys per attempt, what counts as a car, speed-ups, fly pads,
// button walls and change-park pads.

#include "tests/game/props_fixture.h"

#include <algorithm>

namespace GameTest {
namespace {

using Game::Props::PropsBtnWall;
using Game::Props::PropsChangePark;
using Game::Props::PropsCoin;
using Game::Props::PropsFly;
using Game::Props::PropsKey;
using Game::Props::PropsSpeedUp;

// Places pickups, pads and buttons on small levels and checks what they do to counts, cars, walls
// and spots. Some tests drive cars through a prop, while others hand it a car's collider directly
// to fix the exact order of entries. A launch or an undo starts a new attempt, which brings coins
// and keys back but leaves a speed-up taken. The fixture's tempCoin and tempKey follow the current
// attempt, while coinPickups and keyPickups run on through the test.
class PropsTest : public PropsLevelTest {
protected:
  // Counts exact names in the fixture's list of played effects, so a later check in the same test
  // still includes the earlier ones.
  int EffectsNamed(std::string_view name) const {
    const std::vector<PlayedEffect> played = Effects();
    return int(
        std::count_if(played.begin(), played.end(), [&](const PlayedEffect& e) { return e.name == name; }));
  }
};

TEST_F(PropsTest, ACoinAndAKeyCountOncePerAttemptAndComeBackAtTheNextLaunch) {
  // A drives straight up through the coin and the key; B crosses A's lane at the coin much later.
  BuildLevel({{"A", {0, 0, -4}, {0, 0, 8}}, {"B", {4, 0, -8}, {-4, 0, 4}}});
  PropsCoin& coin = AddProps<PropsCoin>("Coin", {0, 0, 0});
  PropsKey& key = AddProps<PropsKey>("Key", {0, 0, 4});
  const std::vector<Vector3> routeA{{0, 0, -2}, {0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}, {0, 0, 8}};
  const std::vector<Vector3> routeB{{4, 0, -5}, {4, 0, -2}, {2, 0, -1}, {0, 0, 0}, {-2, 0, 2}, {-4, 0, 4}};

  Draw("A", routeA);
  ASSERT_TRUE(StepUntil([&] { return keyPickups == 1; }));
  // One coin adds 2 to the count and one key adds 1.
  EXPECT_EQ(tempCoin, 2);
  EXPECT_EQ(tempKey, 1);
  // The key vanishes at once; the coin's collider is off at once and the coin goes after its hop.
  EXPECT_FALSE(key.GetObject().ActiveSelf());
  EXPECT_FALSE(coin._boxCollider->Enabled());
  // The coin stays visible for its hop after it is taken, so it needs these steps before it is
  // hidden.
  Step(30);
  EXPECT_FALSE(coin.GetObject().ActiveSelf());
  EXPECT_EQ(EffectsNamed("Effect_GetCoinandKey"), 1);
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Info, "A 触发钥匙道具"));

  // Drawing B relaunches A: both pickups are back, their counts start again from 0.
  Draw("B", routeB);
  EXPECT_TRUE(coin.GetObject().ActiveSelf());
  EXPECT_TRUE(coin._boxCollider->Enabled());
  EXPECT_FALSE(coin.isPlayedEffect);
  EXPECT_TRUE(Near(coin.GetTransform().Position(), {0, 0, 0}));
  EXPECT_TRUE(key.GetObject().ActiveSelf());
  EXPECT_EQ(tempCoin, 0);
  EXPECT_EQ(tempKey, 0);

  ASSERT_TRUE(StepUntil([&] { return Calls().Count("showGamePassDialog") == 1; }));
  // A took both again; B came through the coin's place after it had gone: 2 coins, not 4.
  EXPECT_EQ(tempCoin, 2);
  EXPECT_EQ(tempKey, 1);
  // One pickup in each of the two attempts. This total is not cleared by a relaunch, while
  // tempCoin starts again and ends at 2.
  EXPECT_EQ(coinPickups, 2);
  EXPECT_EQ(keyPickups, 2);
}

TEST_F(PropsTest, APickupTakenTwiceInOneStepCountsOnce) {
  BuildLevel({{"A", {-2, 0, -6}, {-2, 0, 6}}, {"B", {2, 0, -6}, {2, 0, 6}}});
  PropsCoin& coin = AddProps<PropsCoin>("Coin", {0, 0, 0});
  PropsKey& key = AddProps<PropsKey>("Key", {0, 0, 3});
  // What the physics step reports when both cars are inside in the same step.
  for (const char* car : {"A", "B"}) {
    // No step runs between the two cars, so the coin is still visible and the key's second entry
    // comes in the same step. A pickup must remember by itself that it was taken.
    coin.OnTriggerEnter(ColliderOf(car));
    key.OnTriggerEnter(ColliderOf(car));
  }
  // 2 and 1, not 4 and 2: the second car adds nothing.
  EXPECT_EQ(tempCoin, 2);
  EXPECT_EQ(tempKey, 1);
  Step(2);
  EXPECT_EQ(EffectsNamed("Effect_GetCoinandKey"), 1);

  // The next attempt counts again.
  manager->Undo();
  // No route was ever drawn, yet the undo still brings the props back.
  EXPECT_TRUE(key.GetObject().ActiveSelf());
  key.OnTriggerEnter(ColliderOf("A"));
  coin.OnTriggerEnter(ColliderOf("B"));
  EXPECT_EQ(tempKey, 1);
  EXPECT_EQ(tempCoin, 2);
}

struct EntrantCase {
  const char* name;
  int layer;
  bool hasCar;
  bool taken;
};

TEST_F(PropsTest, OnlyACarOnTheCarLayerTakesAPickup) {
  const EntrantCase cases[] = {
      {"a car", Game::LayerCar, true, true},
      {"something else on the car layer", Game::LayerCar, false, false},
      {"a car component on another layer", Game::LayerObstacle, true, false},
      {"a wall", Game::LayerWall, false, false},
  };
  BuildLevel({});
  int n = 0;
  for (const EntrantCase& c : cases) {
    SCOPED_TRACE(c.name);
    // n goes up here, after its old value went into the name: the first case is Entrant0 and
    // stands at x = 1 * 2 = 2.
    const std::string name = "Entrant" + std::to_string(n++);
    // A new coin for each case, because one that was already taken would turn down the next
    // entrant whatever its layer.
    PropsCoin& coin = AddProps<PropsCoin>("Coin" + name, {float(n) * 2.0f, 0, 0});
    Engine::SceneObject* entrant = nullptr;
    {
      Engine::World::BuildScope scope(World());
      // Placed 8 units away from the coin, so physics reports no contact and the call below is the
      // single entry.
      entrant = &AddBox(name, c.layer, {float(n) * 2.0f, 0.5f, -8}, {1, 1, 1});
      if (c.hasCar) entrant->AddComponent<Game::Car::NormalCar>().thisCarColor = CarColor::Red;
    }
    // A coin taken in an earlier case would otherwise leave its 2 in the count.
    tempCoin = 0;
    coin.OnTriggerEnter(*entrant->GetComponent<Engine::Collider>());
    EXPECT_EQ(tempCoin, c.taken ? 2 : 0);
    EXPECT_EQ(coin.isPlayedEffect, c.taken);
    EXPECT_EQ(coin._boxCollider->Enabled(), !c.taken);
  }
}

// The boost is the time scale of the car's route tween, so the route stays the same and is driven
// twice as fast.
TEST_F(PropsTest, ASpeedUpDoublesTheRouteSpeedForASecondAndStaysTakenForTheLevel) {
  BuildLevel({{"A", {0, 0, -8}, {0, 0, 8}}, {"B", {4, 0, -8}, {4, 0, 8}}});
  PropsSpeedUp& speedUp = AddProps<PropsSpeedUp>("SpeedUp", {0, 0, -6.5f});
  Draw("A", {{0, 0, -6}, {0, 0, -3}, {0, 0, 0}, {0, 0, 3}, {0, 0, 6}}, true);
  CarBase& a = Car("A");
  ASSERT_TRUE(StepUntil([&] { return a.tweenCoreMove.TimeScale() == 2.0f; }));
  EXPECT_EQ(EffectsNamed("Effect_SpeedUp"), 0); // the fixture's cars carry no mount point
  EXPECT_EQ(EffectsNamed("Effect_SpeedUpProns"), 1);
  EXPECT_TRUE(speedUp.GetObject().ActiveSelf()); // still hopping
  StepSeconds(0.6f);
  EXPECT_FALSE(speedUp.GetObject().ActiveSelf());
  EXPECT_EQ(a.tweenCoreMove.TimeScale(), 2.0f);
  // 0.6 + 0.5 = 1.1 seconds since the pickup, just past the one second the boost lasts. The hop
  // was over by 0.6, so hiding the prop does not cut the boost short.
  StepSeconds(0.5f);
  EXPECT_EQ(a.tweenCoreMove.TimeScale(), 1.0f);

  // Relaunches and undos leave it taken: A drives through its place at normal speed.
  Draw("B", {{4, 0, -4}, {4, 0, 0}});
  manager->Undo();
  Draw("A", {{0, 0, -6}, {0, 0, -3}, {0, 0, 0}});
  EXPECT_FALSE(speedUp.GetObject().ActiveSelf());
  // The tween can end before 60 steps are up, and its time scale must not be read after that.
  for (int i = 0; i < 60 && a.tweenCoreMove; ++i) {
    Step();
    EXPECT_EQ(a.tweenCoreMove.TimeScale(), 1.0f);
  }
  EXPECT_EQ(EffectsNamed("Effect_SpeedUpProns"), 1);
}

TEST_F(PropsTest, EveryCarBeforeTheHopEndsGetsTheSpeedUp) {
  BuildLevel({{"A", {-2, 0, -8}, {-2, 0, 8}}, {"B", {2, 0, -8}, {2, 0, 8}}});
  PropsSpeedUp& speedUp = AddProps<PropsSpeedUp>("SpeedUp", {0, 0, 0});
  Draw("A", {{-2, 0, -6}, {-2, 0, 6}});
  Draw("B", {{2, 0, -6}, {2, 0, 6}});
  speedUp.OnTriggerEnter(ColliderOf("A"));
  // Unlike a coin, the prop still serves a second car while it hops.
  speedUp.OnTriggerEnter(ColliderOf("B"));
  Step();
  EXPECT_EQ(Car("A").tweenCoreMove.TimeScale(), 2.0f);
  EXPECT_EQ(Car("B").tweenCoreMove.TimeScale(), 2.0f);
  // Both cars got the boost, but the prop's own effect plays for the first entry alone.
  EXPECT_EQ(EffectsNamed("Effect_SpeedUpProns"), 1);
}

TEST_F(PropsTest, AFlyPadLiftsEveryCarAndNeverHides) {
  BuildLevel({{"A", {0, 0, -8}, {0, 0, 8}}});
  PropsFly& pad = AddProps<PropsFly>("Fly", {0, 0, -4});
  CarBase& a = Car("A");
  Draw("A", {{0, 0, -6}, {0, 0, -2}, {0, 0, 2}, {0, 0, 6}});
  float highest = 0.0f;
  ASSERT_TRUE(StepUntil([&] {
    // Sampled after every step, because the car is down again by the time the wait ends.
    highest = std::max(highest, a.body->Position().y);
    return a.state != CarState::Moving;
  }));
  EXPECT_GT(highest, 0.5f + 3.0f);
  // After the flight the physics body and the visible object must agree in height.
  EXPECT_NEAR(a.body->Position().y, a.GetTransform().Position().y, 1e-4f);
  EXPECT_TRUE(pad.GetObject().ActiveSelf());
  // Every lift plays the effect attached to the mount point itself, at its position (a car that
  // comes down while still over the pad is lifted again).
  ASSERT_GE(EffectsNamed("Effect_CarFly"), 1);
  for (const PlayedEffect& e : Effects()) {
    if (e.name != "Effect_CarFly") continue;
    EXPECT_EQ(e.parent, &pad.effectMountPoint->GetTransform());
    EXPECT_TRUE(Near(e.position, pad.effectMountPoint->GetTransform().Position()));
  }
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Info, "Fly"));
}

TEST_F(PropsTest, AButtonLowersItsWallOnlyWhileAForkliftStandsOnIt) {
  BuildLevel({{"Car", {-3, 0, -8}, {-3, 0, 8}}, {"Fork", {3, 0, -8}, {3, 0, 8}, CarKind::Forklift}});
  Engine::SceneObject* wall = nullptr;
  {
    Engine::World::BuildScope scope(World());
    Engine::SceneObject& root = World().CreateObject("WallRoot");
    // The root squashes y to a tenth, so world heights differ from local ones by a factor of 10.
    // The button must move the wall in local space to reach the heights expected below.
    root.GetTransform().SetLocalScale({1, 0.1f, 1});
    wall = &World().CreateObject("Wall", &root.GetTransform());
    wall->GetTransform().SetLocalPosition({0, PropsBtnWall::RaisedHeight, 0});
  }
  // The setup function reads wall by reference, so the wall has to be created before this call.
  PropsBtnWall& button = AddProps<PropsBtnWall>(
      "Button", {0, 0, 0}, [&](PropsBtnWall& b) { b.wall = Engine::Ref<Engine::SceneObject>(wall); });
  const float raised = PropsBtnWall::RaisedHeight, lowered = PropsBtnWall::LoweredHeight;
  struct Entry {
    const char* name;
    const char* car;
    bool enters;
    float height;
  };
  // The rows build on each other. In the third the forklift is still on the button, so an ordinary
  // car leaving must not raise the wall.
  const Entry steps[] = {
      {"an ordinary car on the button", "Car", true, raised},
      {"a forklift on the button", "Fork", true, lowered},
      {"the ordinary car leaves", "Car", false, lowered},
      {"the forklift leaves", "Fork", false, raised},
  };
  for (const Entry& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.enters)
      button.OnTriggerEnter(ColliderOf(s.car));
    else
      button.OnTriggerExit(ColliderOf(s.car));
    // Lets the wall finish moving before its height is compared.
    StepSeconds(2.5f);
    EXPECT_NEAR(wall->GetTransform().LocalPosition().y, s.height, 1e-4f);
  }
}

TEST_F(PropsTest, TheWallRisesWhenARelaunchTakesTheForkliftOffTheButton) {
  BuildLevel({{"Car", {-3, 0, -8}, {-3, 0, 8}},
              {"Fork", {3, 0, -8}, {3, 0, 8}, CarKind::Forklift, CarColor::Fork, false}});
  Engine::SceneObject& wall = World().CreateObject("Wall");
  wall.GetTransform().SetLocalPosition({0, PropsBtnWall::RaisedHeight, 0});
  AddProps<PropsBtnWall>("Button", {3, 0, -3},
                         [&](PropsBtnWall& b) { b.wall = Engine::Ref<Engine::SceneObject>(&wall); });
  // The forklift's route ends on the button; it stays there.
  Draw("Fork", {{3, 0, -6}, {3, 0, -3}});
  ASSERT_TRUE(StepUntil([&] { return Car("Fork").state == CarState::End; }));
  StepSeconds(1.2f);
  // Confirms that the wall is down, or the rise checked at the end would mean nothing.
  EXPECT_NEAR(wall.GetTransform().LocalPosition().y, PropsBtnWall::LoweredHeight, 1e-4f);
  // The next launch puts the forklift back at its start: off the button, so the wall goes up.
  Draw("Car", {{-3, 0, -6}, {-3, 0, -4}});
  StepSeconds(0.1f);
  // After 0.1 seconds the wall is still on its way, so the check asks for a rise of more than 1
  // and not for the full height.
  EXPECT_GT(wall.GetTransform().LocalPosition().y, PropsBtnWall::LoweredHeight + 1.0f);
}

TEST_F(PropsTest, EachEntryOnAChangeParkPadRotatesTheSpotsAndALaunchPutsThemBack) {
  BuildLevel({{"A", {-4, 0, -8}, {-4, 0, 8}}, {"B", {0, 0, -8}, {0, 0, 8}}, {"C", {4, 0, -8}, {4, 0, 8}}});
  PropsChangePark& pad = AddProps<PropsChangePark>("ChangePark", {0, 0, 0});
  // Copies of the start places, since the spots themselves move during the test.
  const Vector3 a = Spot("A").initPoint, b = Spot("B").initPoint, c = Spot("C").initPoint;
  struct Case {
    const char* car;
    Vector3 spotA, spotB, spotC;
  };
  // Entries add up, whichever car makes them: with three spots the third one completes the circle
  // and puts A, B and C back on their own places.
  const Case cases[] = {
      {"A", b, c, a},
      {"B", c, a, b},
      {"A", a, b, c},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.car);
    pad.OnTriggerEnter(ColliderOf(k.car));
    EXPECT_TRUE(Near(Spot("A").GetTransform().Position(), k.spotA));
    EXPECT_TRUE(Near(Spot("B").GetTransform().Position(), k.spotB));
    EXPECT_TRUE(Near(Spot("C").GetTransform().Position(), k.spotC));
  }
  EXPECT_EQ(CountLog("A 触发变更停车位道具"), 2);
  // A fourth entry turns the spots away from their start again; without it the launch would have
  // nothing to put back.
  pad.OnTriggerEnter(ColliderOf("C"));
  Draw("A", {{-4, 0, -6}, {-4, 0, -4}});
  EXPECT_TRUE(Near(Spot("A").GetTransform().Position(), a));
  EXPECT_TRUE(Near(Spot("B").GetTransform().Position(), b));
  EXPECT_TRUE(Near(Spot("C").GetTransform().Position(), c));
}

} // namespace
} // namespace GameTest
