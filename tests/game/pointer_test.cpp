// Touches through the camera: choosing a car, drawing, the ways a route ends, relaunching.

#include "tests/game/level_fixture.h"

namespace GameTest {
namespace {

using Game::GameState;

class PointerTest : public LevelTest {};

TEST_F(PointerTest, DraggingOntoTheOwnSpotLaunchesWhileTheFingerIsDown) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}, {"B", {4, 0, -6}, {4, 0, 6}}});
  CarBase& a = Car("A");
  Draw("A", {{0, 0, -4}, {0, 0, -1}, {0, 0, 2}, {0, 0, 6}}, false);

  EXPECT_EQ(a.state, CarState::Moving);
  EXPECT_EQ(manager->state, GameState::Playing);
  EXPECT_FALSE(manager->carBase);
  // The spot's centre is the last point, at the car's route height.
  EXPECT_TRUE(Near(Road("A").GetLastPosition(), {0, manager->RouteHeight(0), 6}));
  const int points = Points("A");

  // Still held: moving on over the ground adds nothing to the launched route.
  MoveTo({1, 0, 4});
  EXPECT_EQ(Points("A"), points);
  // Onto another waiting car: it is chosen and its route starts at the car.
  MoveTo(Car("B").GetTransform().Position());
  EXPECT_EQ(manager->carBase.Get(), &Car("B"));
  EXPECT_EQ(Points("B"), 1);
  EXPECT_TRUE(Near(Road("B").GetLastPosition(), {4, manager->RouteHeight(1), -6}));
}

TEST_F(PointerTest, ALaterReleaseAfterTheSpotDoesNothing) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}, {"B", {4, 0, -6}, {4, 0, 6}}});
  Draw("A", {{0, 0, -3}, {0, 0, 1}, {0, 0, 6}}, false);
  ASSERT_EQ(Car("A").state, CarState::Moving);
  Step(10);
  const Vector3 driving = Car("A").GetTransform().Position();
  Release();
  // Not relaunched from its start: it drove on.
  EXPECT_EQ(Car("A").state, CarState::Moving);
  EXPECT_GT(Car("A").GetTransform().Position().z, driving.z);
}

TEST_F(PointerTest, DraggingOffEveryColliderLaunches) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}}, 8.0f);
  Draw("A", {{0, 0, -4}, {0, 0, -2}}, false);
  ASSERT_EQ(Car("A").state, CarState::Init);
  // The top of the screen lies beyond the ground.
  MoveToScreen({540.0f, 1900.0f});
  EXPECT_EQ(Car("A").state, CarState::Moving);
  EXPECT_EQ(Points("A"), 3);
  EXPECT_FALSE(manager->carBase);
}

TEST_F(PointerTest, ATapGivesAOnePointRoute) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  Press(Car("A").GetTransform().Position());
  EXPECT_EQ(Car("A").state, CarState::Init);
  Release();
  EXPECT_EQ(Points("A"), 1);
  EXPECT_EQ(Car("A").wayPoints.size(), 1u);
  EXPECT_EQ(manager->state, GameState::Playing);
  // One waypoint where it stands: the route is driven at once and the car stays put.
  ASSERT_TRUE(StepUntil([&] { return Car("A").state == CarState::Stopped; }, 30));
  EXPECT_TRUE(Near(Car("A").GetTransform().Position(), {0, 0.5f, -6}, 1e-2f));
}

TEST_F(PointerTest, APressOnNothingDoesNothing) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  Press({3, 0, 0});
  MoveTo({3, 0, 2});
  Release();
  EXPECT_FALSE(manager->carBase);
  EXPECT_EQ(Points("A"), 0);
  EXPECT_EQ(manager->state, GameState::Ready);
  EXPECT_EQ(Car("A").state, CarState::Init);
}

TEST_F(PointerTest, RoutePointsKeepTheirSpacingFromTheSecondOn) {
  // A slim car, so the finger leaves it a short way from its centre.
  CarSpec slim{"A", {0, 0, -6}, {0, 0, 6}};
  slim.colliderSize = {0.2f, 0.8f, 0.2f};
  BuildLevel({{"Other", {4, 0, -6}, {4, 0, 6}}, slim});
  const float h = manager->RouteHeight(1);
  struct Move {
    float x;
    int points; // route length afterwards
  };
  // The second point is taken at any distance; later ones only 0.3 or more from the last.
  const Move moves[] = {{0.15f, 2}, {0.3f, 2}, {0.44f, 2}, {0.46f, 3}, {0.7f, 3}, {0.77f, 4}};
  Press(Car("A").GetTransform().Position());
  ASSERT_EQ(Points("A"), 1);
  for (const Move& m : moves) {
    SCOPED_TRACE(m.x);
    MoveTo({m.x, 0, -6});
    EXPECT_EQ(Points("A"), m.points);
  }
  for (const Engine::LinePoint& p : *Road("A").linePoints) EXPECT_FLOAT_EQ(p.position.y, h);
  EXPECT_TRUE(Near(Road("A").GetLastPosition(), {0.77f, h, -6}, 1e-3f));
}

TEST_F(PointerTest, AReleaseRelaunchesEveryCarThatLeftItsStart) {
  BuildLevel({{"A", {-4, 0, -6}, {-4, 0, 6}}, {"B", {0, 0, -6}, {0, 0, 6}}, {"C", {4, 0, -6}, {4, 0, 6}}});
  // A parks.
  Draw("A", {{-4, 0, -3}, {-4, 0, 0}, {-4, 0, 3}, {-4, 0, 6}}, false);
  Release();
  ASSERT_TRUE(StepUntil([&] { return Car("A").state == CarState::End; }));
  Step(40);
  ASSERT_TRUE(Near(Car("A").GetTransform().Position(), Spot("A").GetTransform().Position(), 1e-2f));
  EXPECT_EQ(Calls().Count("showGamePassDialog"), 0);

  // B's route, released on the ground: A drives again from its start, C stays where it is.
  Draw("B", {{0, 0, -3}, {0, 0, -1}});
  EXPECT_EQ(Car("B").state, CarState::Moving);
  EXPECT_EQ(Car("A").state, CarState::Moving);
  EXPECT_LT(Car("A").GetTransform().Position().z, -4.0f);
  EXPECT_EQ(Car("C").state, CarState::Init);
  EXPECT_TRUE(Near(Car("C").GetTransform().Position(), {4, 0.5f, -6}));
  // Every relaunch starts the attempt's pickups again.
  EXPECT_EQ(Calls().Count("resetTempCoin"), 2);
  EXPECT_EQ(Calls().Count("resetTempKey"), 2);
}

TEST_F(PointerTest, TouchingALaunchedCarExtendsItsRouteButNotWhileItDrives) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  Draw("A", {{0, 0, -4}, {0, 0, -2}});
  ASSERT_TRUE(StepUntil([&] { return Car("A").state == CarState::Stopped; }));
  const int points = Points("A");

  // Stopped: chosen, and a drag extends the route it has.
  Press(Car("A").GetTransform().Position());
  EXPECT_EQ(manager->carBase.Get(), &Car("A"));
  EXPECT_EQ(Points("A"), points);
  MoveTo({0, 0, 0});
  EXPECT_EQ(Points("A"), points + 1);
  Release();
  ASSERT_EQ(Car("A").state, CarState::Moving);

  // Moving: the drag adds nothing, the release relaunches it.
  Press(Car("A").GetTransform().Position());
  MoveTo({2, 0, 3});
  EXPECT_EQ(Points("A"), points + 1);
  Release();
  EXPECT_EQ(Car("A").state, CarState::Moving);
  EXPECT_LT(Car("A").GetTransform().Position().z, -5.5f);
}

TEST_F(PointerTest, AHitOnACarPartFindsTheCarAboveIt) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  // Move A's collider onto a child part.
  CarBase& a = Car("A");
  World().DestroyImmediate(*a.GetComponent<Engine::BoxCollider>());
  Engine::SceneObject& part = World().CreateObject("Shell", &a.GetTransform());
  part.SetLayer(Game::LayerCar);
  part.AddComponent<Engine::BoxCollider>().SetSize({1, 0.8f, 1.6f});
  Step();

  Draw("A", {{0, 0, -3}});
  EXPECT_EQ(a.state, CarState::Moving);
  EXPECT_EQ(Points("A"), 2);
}

TEST_F(PointerTest, AHitOnTheCarLayerWithoutACarIsIgnored) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  AddBox("Decoy", Game::LayerCar, {3, 0.5f, 0}, {1, 0.8f, 1});
  Step();
  Press({3, 0, 0});
  MoveTo({3, 0, 3});
  Release();
  EXPECT_FALSE(manager->carBase);
  EXPECT_EQ(manager->state, GameState::Ready);
  EXPECT_EQ(Log().Count(Engine::LogLevel::Exception), 0u);
}

TEST_F(PointerTest, ACarWithoutARoadIsNotChosen) {
  CarSpec roadless{"A", {0, 0, -6}, {0, 0, 6}};
  roadless.hasRoad = false;
  BuildLevel({roadless});
  Draw("A", {{0, 0, -3}});
  EXPECT_FALSE(manager->carBase);
  EXPECT_EQ(Car("A").state, CarState::Init);
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "has no road"));
  EXPECT_EQ(Log().Count(Engine::LogLevel::Exception), 0u);
}

} // namespace
} // namespace GameTest
