// Path tweens: speed along the arc, the waypoint callback, short paths, looking along the path and
// the rigid-body option's fixed-step updates.
#include "tests/platform/tween/tween_fixture.h"

#include "platform/scene/scene_object.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Engine::Testing {
namespace {

using Paths = TweenFixture;

// The start is not listed: a path sets off from where its target stands, so waypoint 0 is the
// first point after the start. The order here fixes the indices 0 to 3 that OnWaypoint reports.
const std::vector<Vector3> Curve = {{5, 0, 5}, {10, 0, 0}, {15, 1, 5}, {20, 0, 0}};

// Adds up many small straight moves to approximate the length of the arc, first to check the pace
// and then to check the duration worked out from the speed.
TEST_F(Paths, DistanceTravelledPerSecondEqualsTheSpeed) {
  Transform& car = NewTransform();
  Tween path = Tween::Path(car, Curve, 5.0f).SetSpeedBased().SetEase(Ease::Linear);
  Vector3 last = car.Position();
  float travelled = 0.0f;
  for (int second = 1; second <= 4; ++second) {
    // One hundred updates of 0.01 s make one second, about 0.05 units each at speed 5.
    for (int i = 0; i < 100; ++i) {
      tweens.Update(0.01f);
      travelled += Vector3::Distance(last, car.Position());
      last = car.Position();
    }
    // The tolerance is one percent and grows with the distance: 5 ± 0.05 after the first second,
    // 20 ± 0.2 after the fourth.
    EXPECT_NEAR(travelled, 5.0f * float(second), 0.05f * float(second)) << "after " << second << " s";
  }
  // The duration follows from the path's length.
  Tween::KillAll(car);
  Transform& other = NewTransform("other");
  // With SetSpeedBased the 5 is units per second instead of seconds, so a path of length L should
  // last L / 5.
  Tween p2 = Tween::Path(other, Curve, 5.0f).SetSpeedBased();
  // A tiny update starts the path before its duration is read. The length depends on where the
  // target stands at the start, so it is not settled earlier.
  tweens.Update(0.0001f);
  const float duration = p2.Duration();
  Vector3 prev = other.Position();
  float length = 0.0f;
  for (int i = 1; i <= 2000; ++i) { // the arc, measured finely through the tween itself
    tweens.Update(duration / 2000.0f);
    length += Vector3::Distance(prev, other.Position());
    prev = other.Position();
  }
  EXPECT_NEAR(duration, length / 5.0f, 0.01f * duration);
  // The handle of the first path reads as inactive because KillAll ended it above.
  EXPECT_FALSE(path.IsActive());
}

TEST_F(Paths, EndExactlyOnTheLastWaypoint) {
  Transform& car = NewTransform("car", {1, 2, 3});
  int completes = 0;
  Tween::Path(car, Curve, 2.0f).OnComplete([&] { ++completes; });
  Advance(2.0f, 0.033f);
  // Steps of 0.033 s do not divide 2 s evenly, so one more update makes sure that the end is
  // passed.
  tweens.Update(0.1f);
  // Compared exactly: the last update must land on the waypoint itself, not on a rounded point of
  // the arc. The extra time must not complete the path twice.
  EXPECT_EQ(car.Position(), Curve.back());
  EXPECT_EQ(completes, 1);
}

TEST_F(Paths, StartWhereTheTargetIsWhenTheyStart) {
  Transform& car = NewTransform("car", {0, 0, 0});
  Tween::Path(car, {{10, 0, 0}, {20, 0, 0}}, 2.0f).SetEase(Ease::Linear).SetDelay(1.0f);
  Advance(0.5f);
  car.SetPosition({0, 0, 10}); // moved before the path starts
  Advance(0.5f);
  // Just after the delay the car has moved about 0.01 units, so it must still be near {0, 0, 10}.
  // A start taken when the tween was made would put it near the origin.
  tweens.Update(0.001f);
  ExpectNear(car.Position(), {0, 0, 10}, 0.05f);
}

TEST_F(Paths, StraightPathsMoveAtAnEvenPace) {
  Transform& car = NewTransform();
  Tween::Path(car, {{5, 0, 0}, {10, 0, 0}}, 5.0f).SetSpeedBased().SetEase(Ease::Linear);
  // One second at speed 5 covers 5 units, which is exactly the middle waypoint.
  Advance(1.0f, 0.05f);
  ExpectNear(car.Position(), {5, 0, 0}, 1e-3f);
}

TEST_F(Paths, ReportEveryWaypointOnceInOrder) {
  struct Case {
    const char* name;
    float step;
  };
  // A step of 100 s finishes the 2 s path in a single update, which must still report all four
  // waypoints in order.
  for (const Case c : {Case{"small steps", 0.01f}, Case{"one big step", 100.0f}}) {
    SCOPED_TRACE(c.name);
    Transform& car = NewTransform(c.name);
    std::vector<int> reached;
    std::vector<Vector3> where;
    Tween::Path(car, Curve, 2.0f).OnWaypoint([&](int i) {
      reached.push_back(i);
      where.push_back(car.Position());
    });
    // Stops when no tween targets the car any more. The limit of 300 only keeps a path that never
    // ends from hanging the test, as 2 s at 0.01 s takes about 200 updates.
    for (int i = 0; i < 300 && tweens.CountOf(Detail::HandleOf(&car)) > 0; ++i) tweens.Update(c.step);
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 3}));
    if (c.step < 1.0f) { // reported when the car got there, not before
      // The straight legs add up to about 28.4 units, so 200 updates average a little over 0.14
      // units each. A report in the update that reaches the point therefore fits within 0.3.
      for (std::size_t i = 0; i < where.size(); ++i) {
        EXPECT_LT(Vector3::Distance(where[i], Curve[i]), 0.3f);
      }
    }
  }
}

TEST_F(Paths, ReportTheWaypointsAgainInEveryLoop) {
  Transform& car = NewTransform();
  std::vector<int> reached;
  Tween::Path(car, {{1, 0, 0}, {2, 0, 0}}, 1.0f).SetLoops(2).OnWaypoint([&](int i) { reached.push_back(i); });
  Advance(2.0f, 0.05f);
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 0, 1}));

  reached.clear();
  // The three loops run forward, back and forward. The first and third report 0 and 1, and the car
  // ends on the last waypoint because the number of loops is odd.
  Tween::Path(car, {{3, 0, 0}, {4, 0, 0}}, 1.0f).SetLoops(3, LoopMode::YoYo).OnWaypoint([&](int i) {
    reached.push_back(i);
  });
  Advance(3.0f, 0.05f);
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 0, 1})); // not while running back
  ExpectNear(car.Position(), {4, 0, 0});
}

TEST_F(Paths, AWaypointAtTheStartIsReachedAtOnce) {
  Transform& car = NewTransform("car", {2, 0, 2});
  std::vector<int> reached;
  Tween::Path(car, {{2, 0, 2}, {8, 0, 2}, {8, 0, 8}}, 4.0f).SetSpeedBased().OnWaypoint([&](int i) {
    reached.push_back(i);
  });
  tweens.Update(0.01f);
  EXPECT_EQ(reached, (std::vector<int>{0}));
  // The repeated start is a stop on the route, not a detour: the car heads straight for the next point.
  for (int i = 0; i < 5; ++i) tweens.Update(0.01f);
  // A dot product above 0.99 keeps the heading within about 8 degrees of +x, so neither the
  // repeated point nor the later turn towards +z may bend the beginning.
  const Vector3 moved = car.Position() - Vector3(2, 0, 2);
  EXPECT_GT(moved.x, 0.1f);
  EXPECT_GT(Vector3::Dot(moved.Normalized(), Vector3::Right()), 0.99f);
}

// One route with no arc to travel: no waypoint, a single one, or points that all lie on the start.
// Such a path ends in its first update, at end, after reporting the indices in reached.
struct ShortPath {
  const char* name;
  std::vector<Vector3> waypoints;
  // When false, the 5 passed to Path means seconds, yet a single update of 0.02 s must still
  // finish the path.
  bool speedBased;
  Vector3 end;
  std::vector<int> reached;
};

// Takes the parameter interface alone, since TweenFixture already brings the gtest base class and
// TestWithParam would add a second one.
class ShortPaths : public TweenFixture, public ::testing::WithParamInterface<ShortPath> {};

TEST_P(ShortPaths, CompleteAtOnce) {
  Transform& car = NewTransform("car", {1, 1, 1});
  std::vector<int> reached;
  int completes = 0;
  Tween tw = Tween::Path(car, GetParam().waypoints, 5.0f)
                 .SetSpeedBased(GetParam().speedBased)
                 .OnWaypoint([&](int i) { reached.push_back(i); })
                 .OnComplete([&] { ++completes; });
  tweens.Update(0.02f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(tw.IsActive());
  // OneWaypoint jumps three units at once, whatever the speed. With no waypoint the car stays at
  // {1, 1, 1}, and the path still completes.
  EXPECT_EQ(car.Position(), GetParam().end);
  EXPECT_EQ(reached, GetParam().reached);
}

INSTANTIATE_TEST_SUITE_P(
    Tweens, ShortPaths,
    ::testing::Values(ShortPath{"NoWaypoint", {}, false, {1, 1, 1}, {}},
                      ShortPath{"NoWaypointSpeedBased", {}, true, {1, 1, 1}, {}},
                      ShortPath{"OneWaypoint", {{4, 1, 1}}, false, {4, 1, 1}, {0}},
                      ShortPath{"OneWaypointSpeedBased", {{4, 1, 1}}, true, {4, 1, 1}, {0}},
                      ShortPath{"OneWaypointOnTheStart", {{1, 1, 1}}, true, {1, 1, 1}, {0}},
                      ShortPath{"ZeroLength", {{1, 1, 1}, {1, 1, 1}}, true, {1, 1, 1}, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Paths, IncrementalLoopsCarryOnFromTheEnd) {
  Transform& car = NewTransform();
  // Each loop adds the 2 units of the one before, so the loops end at x = 2, 4 and 6.
  Tween::Path(car, {{1, 0, 0}, {2, 0, 0}}, 1.0f).SetLoops(3, LoopMode::Incremental);
  Advance(3.0f, 0.05f);
  ExpectNear(car.Position(), {6, 0, 0});
}

struct LookCase {
  const char* name;
  LookAxes axes;
  float tilt; // degrees about x before the path starts
};

class PathLook : public TweenFixture, public ::testing::WithParamInterface<LookCase> {};

// The route runs along +x, turns to +z and then climbs. The legs are 10, 10 and about 11.2 units
// long, so the checks at 0.5 s and 2.5 s of 3 s fall at roughly 5 units, on the first leg, and 26
// units, on the climb.
TEST_P(PathLook, TurnsAlongThePath) {
  Transform& car = NewTransform();
  // The tilt is there before the path starts, so the VerticalOnly case can show that the path
  // turns the car about y and leaves x as it was.
  car.SetEulerAngles({GetParam().tilt, 0, 0});
  PathOptions options;
  options.lookAt = GetParam().axes;
  Tween::Path(car, {{10, 0, 0}, {10, 0, 10}, {10, 5, 20}}, 3.0f, options).SetEase(Ease::Linear);
  Advance(0.5f);
  Vector3 heading = car.Forward();
  // Dropping y leaves the compass direction, so the 10 degree tilt of the VerticalOnly case does
  // not count against it.
  heading.y = 0.0f;
  EXPECT_GT(Vector3::Dot(heading.Normalized(), Vector3::Right()), 0.98f); // along +x
  if (GetParam().axes == LookAxes::VerticalOnly) {
    EXPECT_NEAR(car.EulerAngles().x, GetParam().tilt, 0.01f);
  }
  Advance(2.0f);
  if (GetParam().axes == LookAxes::All) {
    // The last leg rises 5 over 10, which gives a direction of about {0, 0.447, 0.894}.
    EXPECT_GT(Vector3::Dot(car.Forward(), Vector3(0, 0.44f, 0.9f).Normalized()), 0.95f); // climbing along +z
  } else {
    // A yaw of 0 faces +z. The climb must not show in x, which keeps its tilt.
    EXPECT_NEAR(car.EulerAngles().y, 0.0f, 3.0f);
    EXPECT_NEAR(car.EulerAngles().x, GetParam().tilt, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(Tweens, PathLook,
                         ::testing::Values(LookCase{"VerticalOnly", LookAxes::VerticalOnly, 10.0f},
                                           LookCase{"All", LookAxes::All, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Paths, WithoutLookAtTheRotationIsLeftAlone) {
  Transform& car = NewTransform();
  car.SetEulerAngles({0, 33, 0});
  Tween::Path(car, Curve, 1.0f);
  Advance(0.5f);
  ExpectSameRotation(car.Rotation(), Quaternion::Euler(0, 33, 0));
}

TEST_F(Paths, ResolutionBelowOneIsRaisedToOne) {
  Transform& car = NewTransform();
  PathOptions options;
  // Too low a value is no error: the path warns, runs and still ends on its last waypoint.
  options.resolution = 0;
  Tween::Path(car, Curve, 1.0f, options);
  Advance(1.0f);
  EXPECT_EQ(car.Position(), Curve.back());
  EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, "resolution"));
}

// ---- the rigid-body option, with the World stepping ----

class RigidPaths : public ::testing::Test {
protected:
  // A frame of 1/60 s is shorter than the fixed step of 0.02 s, so some frames have no fixed step.
  // Movement made per frame would show up as a wrong distance in these tests.
  HeadlessWorld h{HeadlessOptions{.frameDelta = 1.0f / 60.0f}};
  World& world = h.GetWorld();
};

TEST_F(RigidPaths, AdvanceInFixedStepsBeforeThePoseSync) {
  Transform& car = world.CreateObject("car").GetTransform();
  PathOptions options;
  options.rigidBody = true;
  Tween::Path(car, {{5, 0, 0}, {10, 0, 0}}, 5.0f, options).SetSpeedBased().SetEase(Ease::Linear);
  TweenManager& tweens = TweenManager::Of(world);
  // Stands in for the physics pose sync: what it sees in each fixed step.
  std::vector<float> seen;
  std::vector<bool> driven;
  // Registered before any stepping, so the first fixed step is recorded too. The callback refers
  // to local variables and must not run after this test has returned.
  world.AddFrameStage(FrameStage::PoseSync, [&](World&) {
    seen.push_back(car.Position().x);
    driven.push_back(tweens.IsPoseDriven(car));
  });
  h.StepSeconds(1.0f);
  ASSERT_FALSE(seen.empty());
  // Every fixed step moves the car by speed x fixed delta, and the sync sees it already moved.
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // Each step adds 5 x 0.02 = 0.1. The first entry must be 0.1 and not 0, which shows that the
    // tween moves before the sync looks.
    EXPECT_NEAR(seen[i], 5.0f * 0.02f * float(i + 1), 1e-3f) << "step " << i;
    EXPECT_TRUE(driven[i]);
  }
  // The car stands where the last fixed step left it, so the frames in between added nothing.
  EXPECT_NEAR(car.Position().x, 0.1f * float(seen.size()), 1e-3f);
}

TEST_F(RigidPaths, StopDrivingThePoseOnceKilledOrDone) {
  Transform& car = world.CreateObject("car").GetTransform();
  Transform& other = world.CreateObject("other").GetTransform();
  PathOptions options;
  options.rigidBody = true;
  Tween tw = Tween::Path(car, {{1, 0, 0}}, 1.0f, options);
  // Long enough to be still running after three frames, so that the two objects can be compared.
  Tween::Path(other, {{50, 0, 0}, {100, 0, 0}}, 10.0f, options);
  TweenManager& tweens = TweenManager::Of(world);
  h.Step(3);
  EXPECT_FALSE(tw.IsActive()); // one waypoint: done at once
  EXPECT_FALSE(tweens.IsPoseDriven(car));
  EXPECT_TRUE(tweens.IsPoseDriven(other));
  Tween::KillAll(other);
  // The kill takes effect at once, without waiting for another fixed step.
  EXPECT_FALSE(tweens.IsPoseDriven(other));
}

TEST_F(RigidPaths, FreezeWhenGameTimeStops) {
  Transform& car = world.CreateObject("car").GetTransform();
  PathOptions options;
  options.rigidBody = true;
  Tween::Path(car, {{5, 0, 0}, {10, 0, 0}}, 5.0f, options).SetSpeedBased();
  h.Step(10);
  const Vector3 at = car.Position();
  world.GetClock().SetTimeScale(0.0f);
  h.Step(30);
  // Compared exactly, since at scale 0 even thirty frames may not move the car at all.
  EXPECT_EQ(car.Position(), at);
  world.GetClock().SetTimeScale(1.0f);
  h.Step(10);
  EXPECT_GT(car.Position().x, at.x);
}

TEST_F(RigidPaths, SpeedUpByTheTweensTimeScale) {
  Transform& a = world.CreateObject("a").GetTransform();
  Transform& b = world.CreateObject("b").GetTransform();
  PathOptions options;
  options.rigidBody = true;
  Tween::Path(a, {{50, 0, 0}, {100, 0, 0}}, 5.0f, options).SetSpeedBased().SetEase(Ease::Linear);
  Tween::Path(b, {{50, 0, 0}, {100, 0, 0}}, 5.0f, options)
      .SetSpeedBased()
      .SetEase(Ease::Linear)
      .SetTimeScale(2.0f);
  h.StepSeconds(1.0f);
  // Compares the two cars with each other, so the result does not depend on how many fixed steps
  // fit into the second. The route of 100 units keeps both from arriving.
  EXPECT_NEAR(b.Position().x, 2.0f * a.Position().x, 1e-3f);
}

// What the physics pose sync reads in each fixed step: whether the pose is driven, where this
// step's driven motion began, and where the transform is.
struct SyncView {
  bool driven;
  // Has meaning when driven is true. The expected rows put 0 here otherwise, and the test skips
  // the comparison.
  float fromX;
  float atX;
};

struct DrivenCase {
  const char* name;
  // Makes the tween (and acts between frames); returns the expected views, one per fixed step.
  std::function<std::vector<SyncView>(HeadlessWorld&, Transform&)> run;
};

// Each case acts on the World and returns the views it expects, while a PoseSync stage records the
// real ones into seen for comparison.
class DrivenPoses : public ::testing::TestWithParam<DrivenCase> {
protected:
  // With frame and fixed step of equal length, h.Step(n) yields n views, which is what lets the
  // cases list them one by one.
  HeadlessWorld h{HeadlessOptions{.frameDelta = 0.02f}}; // one fixed step per frame
  std::vector<SyncView> seen;
};

// Starts a rigid-body path at an even pace, so that expected positions are multiples of 0.1. Most
// cases repeat the start as the first waypoint, because a route with a single waypoint has no
// duration and jumps.
Tween Drive(Transform& car, std::vector<Vector3> route, int loops = 1) {
  PathOptions options;
  options.rigidBody = true;
  return Tween::Path(car, route, 5.0f, options) // 0.1 per fixed step
      .SetSpeedBased()
      .SetEase(Ease::Linear)
      .SetLoops(loops);
}

TEST_P(DrivenPoses, StartWhereThePathLeftTheTransform) {
  Transform& car = h.GetWorld().CreateObject("car").GetTransform();
  TweenManager& tweens = TweenManager::Of(h.GetWorld());
  h.GetWorld().AddFrameStage(FrameStage::PoseSync, [&](World&) {
    // An unlikely start value: if PoseDrivenFrom reports a driven pose without filling in from,
    // the comparison below fails.
    Vector3 from{-99, -99, -99};
    Quaternion rotation;
    const bool driven = tweens.PoseDrivenFrom(car, from, rotation);
    // The two queries must agree in every step, whether or not the pose is driven.
    EXPECT_EQ(driven, tweens.IsPoseDriven(car));
    seen.push_back({driven, driven ? from.x : -99.0f, car.Position().x});
  });
  // Runs after the stage has been added, so that every step the case takes is recorded.
  const std::vector<SyncView> expected = GetParam().run(h, car);
  // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("fixed step " + std::to_string(i));
    EXPECT_EQ(seen[i].driven, expected[i].driven);
    if (expected[i].driven) {
      EXPECT_NEAR(seen[i].fromX, expected[i].fromX, 1e-4f);
    }
    EXPECT_NEAR(seen[i].atX, expected[i].atX, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    RigidPaths, DrivenPoses,
    ::testing::Values(
        DrivenCase{"EachStepBeginsWhereTheLastEnded",
                   [](HeadlessWorld& h, Transform& car) {
                     Drive(car, {{0, 0, 0}, {10, 0, 0}});
                     h.Step(3);
                     return std::vector<SyncView>{{true, 0.0f, 0.1f}, {true, 0.1f, 0.2f}, {true, 0.2f, 0.3f}};
                   }},
        DrivenCase{"AMoveByOthersThePathOverridesIsNotItsMotion",
                   [](HeadlessWorld& h, Transform& car) {
                     Drive(car, {{0, 0, 0}, {10, 0, 0}});
                     h.Step(2);
                     // The move to 7 is overridden by the next step, which reports 0.2 to 0.3.
                     // Taking the transform's current place as the beginning would report a false
                     // sweep back from 7.
                     car.SetPosition({7, 0, 0});
                     h.Step();
                     return std::vector<SyncView>{{true, 0.0f, 0.1f}, {true, 0.1f, 0.2f}, {true, 0.2f, 0.3f}};
                   }},
        DrivenCase{"ANewPathBeginsWhereTheTransformWasPut",
                   [](HeadlessWorld& h, Transform& car) {
                     Tween first = Drive(car, {{0, 0, 0}, {10, 0, 0}});
                     h.Step();
                     first.Kill();
                     car.SetPosition({-4, 0, 0});
                     // The new path begins at -4, where the car was put, and not at 0.1, where the
                     // killed path had left it.
                     Drive(car, {{-4, 0, 0}, {10, 0, 0}});
                     h.Step();
                     return std::vector<SyncView>{{true, 0.0f, 0.1f}, {true, -4.0f, -3.9f}};
                   }},
        DrivenCase{"APathOfNoDurationJumps",
                   [](HeadlessWorld& h, Transform& car) {
                     // A single waypoint gives no duration, so the car is at 3 in the first step
                     // and is not reported as driven: a jump has no motion to pass on.
                     Drive(car, {{3, 0, 0}});
                     h.Step(2);
                     return std::vector<SyncView>{{false, 0, 3.0f}, {false, 0, 3.0f}};
                   }},
        DrivenCase{"TheStepItArrivesInIsStillDriven",
                   [](HeadlessWorld& h, Transform& car) {
                     // At 0.1 per step the second step has 0.05 left to go. It arrives and ends
                     // the path, yet still counts as driven from 0.1 to 0.15; the third step does
                     // not.
                     Tween route = Drive(car, {{0, 0, 0}, {0.15f, 0, 0}});
                     h.Step(3);
                     EXPECT_FALSE(route.IsActive());
                     return std::vector<SyncView>{{true, 0.0f, 0.1f}, {true, 0.1f, 0.15f}, {false, 0, 0.15f}};
                   }},
        DrivenCase{"ARestartLoopBeginsItsMotionAtTheStart",
                   [](HeadlessWorld& h, Transform& car) {
                     // After two steps the path has covered 0.2 units, 0.05 past the end of the
                     // first loop. That step is reported as 0 to 0.05, not as a backward move from
                     // 0.1, and the third step finishes the second loop.
                     Drive(car, {{0, 0, 0}, {0.15f, 0, 0}}, 2);
                     h.Step(4);
                     return std::vector<SyncView>{
                         {true, 0.0f, 0.1f}, {true, 0.0f, 0.05f}, {true, 0.05f, 0.15f}, {false, 0, 0.15f}};
                   }},
        DrivenCase{"KilledOrRestartedItStopsDrivingUntilItsNextStep",
                   [](HeadlessWorld& h, Transform& car) {
                     TweenManager& tweens = TweenManager::Of(h.GetWorld());
                     Tween route = Drive(car, {{0, 0, 0}, {10, 0, 0}});
                     h.Step(2);
                     // The car had reached 0.2 and is put back to 0, so the next step reports 0 to
                     // 0.1 and no sweep back from 0.2.
                     route.Restart(); // back to the start at once: a jump
                     EXPECT_FALSE(tweens.IsPoseDriven(car));
                     h.Step();
                     // The kill leaves the car at 0.1, and the last step sees it there without a
                     // driver.
                     route.Kill();
                     EXPECT_FALSE(tweens.IsPoseDriven(car));
                     h.Step();
                     return std::vector<SyncView>{
                         {true, 0.0f, 0.1f}, {true, 0.1f, 0.2f}, {true, 0.0f, 0.1f}, {false, 0, 0.1f}};
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Engine::Testing
