// Single tweens: values and eases, options, time scales, loops, kills, callbacks and targets.
#include "tests/platform/tween/tween_fixture.h"

#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace Engine::Testing {
namespace {

using Moves = TweenFixture;

// The half-way check tells the eases apart: OutQuad at 0.5 is 1 - (1 - 0.5)^2 = 0.75, so x is 7.5,
// where a linear move would stand at 5. Other tests set Ease::Linear themselves so that their
// midway numbers stay simple.
TEST_F(Moves, DefaultEaseIsOutQuad) {
  Transform& t = NewTransform();
  Tween::Move(t, {10, 0, 0}, 1.0f);
  tweens.Update(0.5f);
  EXPECT_NEAR(t.Position().x, 7.5f, 1e-4f);
  EXPECT_EQ(DefaultEase, Ease::OutQuad);
}

struct AxisCase {
  const char* name;
  // Arguments are the transform, the target coordinate and the duration in seconds.
  Tween (*make)(Transform&, float, float);
  // Index into a Vector3: 0 is x, 1 is y, 2 is z.
  int axis;
  // Picks the space in which the result is checked; world moves and local moves share the target
  // 9.
  bool local;
};

class AxisMoves : public TweenFixture, public ::testing::WithParamInterface<AxisCase> {};

// The parent's offset separates the two spaces. MoveX to 9 under a parent at x = 100 has to leave
// the child at local x = -91, while LocalMoveX to 9 leaves it at world x = 109. The parent is
// neither turned nor scaled, so a world axis maps to the same local axis and the second tween
// cannot disturb the first.
TEST_P(AxisMoves, MoveOnlyTheirAxisAndLeaveTheOthersToOtherTweens) {
  Transform& parent = NewTransform("parent", {100, 200, 300});
  Transform& t = world.CreateObject("child", &parent).GetTransform();
  t.SetLocalPosition({1, 2, 3});
  const int axis = GetParam().axis;
  GetParam().make(t, 9.0f, 1.0f).SetEase(Ease::Linear);
  // Another tween moves a different axis at the same time: both must show.
  const int other = (axis + 1) % 3;
  // Indexed by axis like GetParam().axis. The companion tween is local in each case, so its
  // expected end of -5 does not depend on the parent's position.
  Tween (*const localAxis[3])(Transform&, float, float) = {&Tween::LocalMoveX, &Tween::LocalMoveY,
                                                           &Tween::LocalMoveZ};
  localAxis[other](t, -5.0f, 1.0f).SetEase(Ease::Linear);
  Advance(1.0f);
  const Vector3 local = t.LocalPosition();
  // From here on this local hides the fixture's world, so the child has to be created above.
  const Vector3 world = t.Position();
  EXPECT_NEAR(GetParam().local ? local[axis] : world[axis], 9.0f, 1e-4f);
  EXPECT_NEAR(local[other], -5.0f, 1e-4f);
}

// The lambda turns each case's name into the test's suffix, so names must be unique and hold only
// characters that are valid in a test name.
INSTANTIATE_TEST_SUITE_P(Tweens, AxisMoves,
                         ::testing::Values(AxisCase{"MoveX", &Tween::MoveX, 0, false},
                                           AxisCase{"MoveY", &Tween::MoveY, 1, false},
                                           AxisCase{"MoveZ", &Tween::MoveZ, 2, false},
                                           AxisCase{"LocalMoveX", &Tween::LocalMoveX, 0, true},
                                           AxisCase{"LocalMoveY", &Tween::LocalMoveY, 1, true},
                                           AxisCase{"LocalMoveZ", &Tween::LocalMoveZ, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A world target has to be converted through the parent: x = 0.1 under an offset of 10 and a scale
// of 2 is local (0.1 - 10) / 2 = -4.95, and reading it back rounds. Hence the tolerance for a,
// while the local target of b must come back bit for bit.
TEST_F(Moves, WorldAndLocalMovesEndExactlyOnTheirTarget) {
  Transform& parent = NewTransform("parent", {10, 0, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& a = world.CreateObject("a", &parent).GetTransform();
  Transform& b = world.CreateObject("b", &parent).GetTransform();
  const Vector3 to{0.1f, 0.7f, -3.3f};
  Tween::Move(a, to, 0.3f);
  Tween::LocalMove(b, to, 0.3f);
  // 0.3 is no multiple of 0.07, so the last step does not fall on the end by itself. The extra
  // update after it makes sure that both tweens have passed their end, whatever the rounding.
  Advance(0.3f, 0.07f);
  tweens.Update(0.1f);
  ExpectNear(a.Position(), to, 1e-5f);
  EXPECT_EQ(b.LocalPosition(), to);
}

// The target becomes an offset from the start value: (1, 1, 1) + (1, 2, 3) = (2, 3, 4).
TEST_F(Moves, RelativeMovesByTheGivenOffset) {
  Transform& t = NewTransform("t", {1, 1, 1});
  Tween::Move(t, {1, 2, 3}, 1.0f).SetRelative();
  Advance(1.0f);
  ExpectNear(t.Position(), {2, 3, 4});
}

TEST_F(Moves, FromStartsAtTheGivenValueAtOnceAndEndsAtTheCurrentOne) {
  Transform& t = NewTransform("t", {1, 0, 0});
  Tween::Move(t, {5, 0, 0}, 1.0f).From();
  // No update has run yet, so From itself must have written the start value. Without that, the
  // object would show its old place for a frame.
  ExpectNear(t.Position(), {5, 0, 0});
  Advance(1.0f);
  ExpectNear(t.Position(), {1, 0, 0});

  Tween::Scale(t, 2.0f, 1.0f).From(true); // from current + 2
  ExpectNear(t.LocalScale(), {3, 3, 3});
  Advance(1.0f);
  ExpectNear(t.LocalScale(), {1, 1, 1});
}

// With SetSpeedBased the duration argument is read as units per second: a distance of 10 at speed
// 5 takes 2 s. The distance needs the start value, so Duration is checked after the first update,
// when the tween has started.
TEST_F(Moves, SpeedBasedTakesDistanceOverSpeed) {
  Transform& t = NewTransform();
  Tween tw = Tween::Move(t, {10, 0, 0}, 5.0f).SetSpeedBased().SetEase(Ease::Linear);
  tweens.Update(1.0f);
  EXPECT_FLOAT_EQ(tw.Duration(), 2.0f);
  EXPECT_NEAR(t.Position().x, 5.0f, 1e-4f);
  tweens.Update(1.0f);
  EXPECT_FALSE(tw.IsActive());
}

// A speed of zero gives no finite duration. The tween then jumps to its end on the first update
// and logs a warning, instead of dividing by zero or standing still for ever.
TEST_F(Moves, SpeedBasedWithoutASpeedCompletesAtOnceWithAWarning) {
  Transform& t = NewTransform();
  Tween::Move(t, {10, 0, 0}, 0.0f).SetSpeedBased();
  tweens.Update(0.1f);
  EXPECT_EQ(t.Position(), Vector3(10, 0, 0));
  EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, "speed"));
}

// Because the start is read after the delay, the outside move to x = 4 is taken over rather than
// undone. Half of the linear way from 4 to 10 is 7; a start captured at creation would give 5.
TEST_F(Moves, StartValueIsReadWhenTheDelayEnds) {
  Transform& t = NewTransform();
  Tween::Move(t, {10, 0, 0}, 1.0f).SetDelay(1.0f).SetEase(Ease::Linear);
  Advance(0.5f);
  t.SetPosition({4, 0, 0}); // moved by someone else before the tween starts
  Advance(0.5f);
  EXPECT_NEAR(t.Position().x, 4.0f, 1e-4f);
  Advance(0.5f);
  EXPECT_NEAR(t.Position().x, 7.0f, 1e-3f);
}

TEST_F(Moves, ZeroDurationEndsAtOnceOnTheFirstUpdate) {
  Transform& t = NewTransform();
  int completed = 0;
  Tween::Scale(t, 3.0f, 0.0f).OnComplete([&] { ++completed; });
  // Creating the tween changes nothing, even with no duration; the end value and OnComplete both
  // come with the first update, however short that is.
  EXPECT_EQ(t.LocalScale(), Vector3::One());
  tweens.Update(0.001f);
  EXPECT_EQ(t.LocalScale(), Vector3(3, 3, 3));
  EXPECT_EQ(completed, 1);
}

// A negative duration is reported with a warning and then plays like a duration of zero, ending on
// the first update.
TEST_F(Moves, NegativeDurationCountsAsZero) {
  Transform& t = NewTransform();
  Tween::Move(t, {1, 0, 0}, -2.0f);
  tweens.Update(0.01f);
  EXPECT_EQ(t.Position(), Vector3(1, 0, 0));
  EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, "duration"));
}

// ---- rotations ----

using Rotations = TweenFixture;

// A full turn ends in the rotation it began with, so the end alone proves nothing. The test adds
// up the signed angle of each step instead: 40 updates of 0.05 s over 2 s turn 9 degrees each, far
// below the 180 at which the sign would become ambiguous.
TEST_F(Rotations, Beyond360TurnsTheWholeWay) {
  Transform& t = NewTransform();
  Tween::LocalRotate(t, {0, 360, 0}, 2.0f, RotationMode::Beyond360).SetEase(Ease::Linear);
  float turned = 0.0f;
  Vector3 forward = t.Forward();
  for (int i = 0; i < 40; ++i) {
    tweens.Update(0.05f);
    turned += Vector3::SignedAngle(forward, t.Forward(), Vector3::Up());
    forward = t.Forward();
    // Index 9 is the tenth update: 0.5 s of 2 s, a quarter of the turn. Index 19 below is likewise
    // the half.
    if (i == 9) {
      EXPECT_NEAR(t.LocalEulerAngles().y, 90.0f, 0.01f);
    }
    if (i == 19) {
      EXPECT_NEAR(t.LocalEulerAngles().y, 180.0f, 0.01f);
    }
  }
  EXPECT_NEAR(turned, 360.0f, 0.05f);
  ExpectSameRotation(t.LocalRotation(), Quaternion::Identity());
}

// Euler angles (0, 360, 0) are the identity as a rotation, so the default mode finds no way to go.
// This is the counterpart of the Beyond360 test above, with the same target.
TEST_F(Rotations, ShortestWayToAFullTurnDoesNotTurn) {
  Transform& t = NewTransform();
  Tween::LocalRotate(t, {0, 360, 0}, 2.0f).SetEase(Ease::Linear);
  for (int i = 0; i < 20; ++i) {
    tweens.Update(0.1f);
    ExpectSameRotation(t.LocalRotation(), Quaternion::Identity());
  }
}

TEST_F(Rotations, RelativeBeyond360AddsToTheCurrentAngles) {
  Transform& t = NewTransform();
  t.SetLocalEulerAngles({0, 0, 30});
  Tween::LocalRotate(t, {0, 0, 360}, 10.0f, RotationMode::Beyond360).SetRelative().SetEase(Ease::Linear);
  Advance(2.5f);
  // 30 + 360 x 2.5 / 10 = 120. At the end the sum is 390, which reads back as 30.
  EXPECT_NEAR(t.LocalEulerAngles().z, 120.0f, 0.01f);
  Advance(7.5f);
  EXPECT_NEAR(t.LocalEulerAngles().z, 30.0f, 0.01f);
}

TEST_F(Rotations, ShortestRotationEndsOnTheGivenAngles) {
  Transform& parent = NewTransform();
  parent.SetEulerAngles({0, 45, 0});
  Transform& t = world.CreateObject("child", &parent).GetTransform();
  Tween::Rotate(t, {10, 200, 0}, 1.0f);
  // The parent turns from 45 to 90 degrees during the same second. A local target worked out once
  // at the start would therefore miss the child's world angles by up to 45 degrees; it has to
  // follow the parent's current rotation.
  Tween::LocalRotate(parent, {0, 90, 0}, 1.0f);
  Advance(1.0f);
  ExpectSameRotation(parent.LocalRotation(), Quaternion::Euler(0, 90, 0));
  // The world rotation of the child was tweened while its parent turned under it.
  ExpectSameRotation(t.Rotation(), Quaternion::Euler(10, 200, 0), 1.0f);
}

// From swaps the ends: the given angles apply at once, before an update, and the rotation held at
// the call becomes the target.
TEST_F(Rotations, FromTurnsBackToTheCurrentRotation) {
  Transform& t = NewTransform();
  t.SetLocalEulerAngles({0, 10, 0});
  Tween::LocalRotate(t, {0, 90, 0}, 1.0f).From();
  ExpectSameRotation(t.LocalRotation(), Quaternion::Euler(0, 90, 0));
  Advance(1.0f);
  ExpectSameRotation(t.LocalRotation(), Quaternion::Euler(0, 10, 0));
}

TEST_F(Rotations, LookAtVerticalOnlyTurnsAboutTheVerticalAxisAndKeepsTheTilt) {
  Transform& t = NewTransform();
  t.SetEulerAngles({20, 0, 0});
  // Seen from the origin, the point lies along +x and 5 higher. The height is left out, so only
  // the yaw changes, to 90, and the tilt of 20 stays.
  Tween::LookAt(t, {10, 5, 0}, 0.5f, LookAxes::VerticalOnly);
  Advance(0.5f);
  const Vector3 e = t.EulerAngles();
  EXPECT_NEAR(e.x, 20.0f, 0.01f);
  EXPECT_NEAR(e.y, 90.0f, 0.01f);
  // Moves the angle into a range around zero before comparing, since a tiny negative roll reads as
  // nearly 360: 359.999 becomes fmod(539.999, 360) - 180 = -0.001.
  EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 0.01f);
}

TEST_F(Rotations, LookAtAllAxesPointsForwardAtThePoint) {
  Transform& t = NewTransform("t", {1, 1, 1});
  const Vector3 point{4, 5, -3};
  Tween::LookAt(t, point, 0.4f);
  Advance(0.4f);
  ExpectNear(t.Forward(), (point - Vector3(1, 1, 1)).Normalized());
}

// Neither point gives a direction to turn to. The first is the object's own position; the second
// is straight above it, so nothing is left of it once VerticalOnly drops the height. Normalising
// such a zero vector must not reach the rotation.
TEST_F(Rotations, LookAtItsOwnPositionKeepsTheRotation) {
  Transform& t = NewTransform("t", {1, 2, 3});
  t.SetEulerAngles({0, 33, 0});
  Tween::LookAt(t, {1, 2, 3}, 0.2f);
  Tween::LookAt(t, {1, 9, 3}, 0.2f, LookAxes::VerticalOnly);
  Advance(0.3f);
  ExpectSameRotation(t.Rotation(), Quaternion::Euler(0, 33, 0));
}

// Mid-way, a turn is the spherical blend of its ends the shorter way round. The cases run one after
// another on one transform, so each plays in the pooled record the one before it left.
TEST_F(Rotations, MidWayATurnIsTheBlendOfItsEnds) {
  enum class Make { Rotate, RotateFrom, LookAt };
  struct Case {
    const char* name;
    Make make;
    Vector3 start; // Euler angles
    Vector3 to;    // Euler angles, or the point to look at
  };
  const Case cases[] = {
      {"quarter turn", Make::Rotate, {0, 0, 0}, {0, 90, 0}},
      {"the shorter way round", Make::Rotate, {0, 0, 0}, {0, 200, 0}},
      {"about every axis", Make::Rotate, {20, 10, 0}, {-30, 120, 40}},
      {"ends nearly equal", Make::Rotate, {0, 10, 0}, {0, 10.01f, 0}},
      {"from", Make::RotateFrom, {0, 10, 0}, {0, 130, 30}},
      {"look-at", Make::LookAt, {0, 0, 0}, {3, 4, 5}},
      {"look-at behind", Make::LookAt, {0, 30, 0}, {-1, 0, -5}},
  };
  Transform& t = NewTransform();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case sets its own start, since the one before it leaves the transform half turned.
    t.SetRotation(Quaternion::Euler(c.start));
    const Quaternion current = t.Rotation();
    // These are the ends for a plain Rotate. RotateFrom swaps them and LookAt replaces the target,
    // so that one Slerp below gives the expected rotation for every kind.
    Quaternion from = current, to = Quaternion::Euler(c.to);
    Tween tween;
    switch (c.make) {
    case Make::Rotate: tween = Tween::Rotate(t, c.to, 1.0f); break;
    case Make::RotateFrom:
      tween = Tween::Rotate(t, c.to, 1.0f).From();
      from = Quaternion::Euler(c.to);
      to = current;
      break;
    case Make::LookAt:
      tween = Tween::LookAt(t, c.to, 1.0f);
      to = Quaternion::LookRotation(c.to - t.Position());
      break;
    }
    tween.SetEase(Ease::Linear);
    // Two updates of 0.25 s reach half of the 1 s, and with the linear ease set above, time and
    // blend factor are both 0.5. For the turn from 0 to 200 degrees the shorter way is -160, so
    // the middle is -80 and not 100.
    Advance(0.5f, 0.25f);
    ExpectSameRotation(t.Rotation(), Quaternion::Slerp(from, to, 0.5f), 0.01f);
    // Ends the half-played tween, so that it neither turns the shared transform during the next
    // case nor keeps its record.
    tween.Kill();
  }
}

// ---- getter/setter tweens ----

using Values = TweenFixture;

// The end values are compared exactly: the last set has to pass the target itself, not an
// interpolation that rounds close to it.
TEST_F(Values, GetterSetterTweensReachTheirEnd) {
  float fill = 0.0f;
  Vector2 size{1, 1};
  Vector3 point{};
  Color colour = Color::White();
  // The lambdas hold references to the locals above, so these must outlive the last update of the
  // tweens.
  Tween::To(
      tweens, [&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 0.8f);
  Tween::To(
      tweens, [&] { return size; }, [&](Vector2 v) { size = v; }, Vector2(3, 4), 0.8f);
  Tween::To(
      tweens, [&] { return point; }, [&](Vector3 v) { point = v; }, Vector3(1, 2, 3), 0.8f);
  Tween::To(
      tweens, [&] { return colour; }, [&](Color c) { colour = c; }, Color(0, 0.5f, 1, 0), 0.8f);
  Advance(0.8f);
  EXPECT_EQ(fill, 1.0f);
  EXPECT_EQ(size, Vector2(3, 4));
  EXPECT_EQ(point, Vector3(1, 2, 3));
  EXPECT_EQ(colour, Color(0, 0.5f, 1, 0));
}

// An alpha tween reads the colour anew for each update and replaces just its alpha. Had it kept
// the colour from the start, the update after the tint would write g back to 0. After 0.75 s of
// the fade from 1 to 0, alpha is 0.25.
TEST_F(Values, AlphaFadeKeepsTheChannelsOthersChange) {
  Color colour{1, 0, 0, 1};
  Tween::Alpha(
      tweens, [&] { return colour; }, [&](Color c) { colour = c; }, 0.0f, 1.0f)
      .SetEase(Ease::Linear);
  tweens.Update(0.5f);
  colour.g = 1.0f; // someone tints it meanwhile
  tweens.Update(0.25f);
  EXPECT_EQ(colour.g, 1.0f);
  EXPECT_NEAR(colour.a, 0.25f, 1e-5f);
}

TEST_F(Values, UseTheCurrentWorldWhenNoneIsGiven) {
  float v = 0.0f;
  // No tween system is passed, so the tween must land in the one of the current World, which is
  // the one Advance drives here.
  Tween tw = Tween::To([&] { return v; }, [&](float x) { v = x; }, 2.0f, 0.5f);
  ASSERT_TRUE(tw.IsActive());
  Advance(0.5f);
  EXPECT_EQ(v, 2.0f);
}

// Uses no fixture, since it needs a state without a current World. Both creators then return a
// none handle and log an error instead of crashing.
TEST(ValuesWithoutWorld, AreRefusedWithAnError) {
  LogCapture log;
  World* previous = World::Current();
  World::SetCurrent(nullptr);
  float v = 0.0f;
  Tween tw = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
  Sequence s = Sequence::Create();
  // Restored before the first check, so that later tests find the current World as it was, even if
  // a check here fails.
  World::SetCurrent(previous);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no current World"));
  tw.SetEase(Ease::InQuad).SetLoops(3).Kill(); // a none handle ignores everything
}

// The count of 1 after several updates shows that the setter is not tried again. This differs from
// a throwing callback such as OnUpdate, which is logged while its tween plays on.
TEST_F(Values, AThrowingSetterEndsTheTweenAndIsLogged) {
  int calls = 0;
  Tween tw = Tween::To(
      tweens, [] { return 0.0f; },
      [&](float) {
        ++calls;
        throw std::runtime_error("setter broke");
      },
      1.0f, 1.0f);
  Advance(0.5f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_TRUE(h.Log().Contains(LogLevel::Exception, "setter broke"));
}

// ---- time scales, pause ----

struct ScaleCase {
  // Both scales multiply the time that passes for the tween; zero is allowed and freezes it.
  float tweenScale;
  float globalScale;
  float expectedX; // after 0.25 s of a linear 0 -> 10 move over 1 s
};

class TimeScales : public TweenFixture, public ::testing::WithParamInterface<ScaleCase> {};

// Just the product of the two scales counts: 0.5 x 2 plays at normal speed and gives 2.5. With 4 x
// 4 the 0.25 s become 4 s, well past the end, and x must stop at 10.
TEST_P(TimeScales, MultiplyTheTweensTime) {
  Transform& t = NewTransform();
  Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetTimeScale(GetParam().tweenScale);
  tweens.SetTimeScale(GetParam().globalScale);
  Advance(0.25f, 0.05f);
  EXPECT_NEAR(t.Position().x, GetParam().expectedX, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Tweens, TimeScales,
                         ::testing::Values(ScaleCase{1, 1, 2.5f}, ScaleCase{2, 1, 5.0f},
                                           ScaleCase{1, 2, 5.0f}, ScaleCase{0.5f, 2, 2.5f},
                                           ScaleCase{0, 1, 0.0f}, ScaleCase{1, 0, 0.0f},
                                           ScaleCase{4, 4, 10.0f}));

// A refused scale leaves the old value of 1 in place and logs one error for each call, hence two.
TEST_F(Moves, NegativeTimeScalesAreRefused) {
  Transform& t = NewTransform();
  Tween tw = Tween::Move(t, {1, 0, 0}, 1.0f).SetTimeScale(-1.0f);
  tweens.SetTimeScale(-2.0f);
  EXPECT_EQ(tw.TimeScale(), 1.0f);
  EXPECT_EQ(tweens.TimeScale(), 1.0f);
  EXPECT_EQ(h.Log().Count(LogLevel::Error), 2u);
}

// The 5 s at scale zero must not be stored up and caught up later: 0.3 s played, then 0.2 s more,
// gives x = 5.
TEST_F(Moves, AFrozenTweenResumesWhereItStopped) {
  Transform& t = NewTransform();
  Tween tw = Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Advance(0.3f);
  tw.SetTimeScale(0.0f);
  Advance(5.0f);
  EXPECT_NEAR(t.Position().x, 3.0f, 1e-4f);
  tw.SetTimeScale(1.0f);
  Advance(0.2f);
  EXPECT_NEAR(t.Position().x, 5.0f, 1e-4f);
}

TEST_F(Moves, PauseHoldsAndPlayResumes) {
  Transform& t = NewTransform();
  Tween tw = Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Advance(0.4f);
  tw.Pause();
  // A paused tween is not playing, but its handle stays valid, so Play can resume it. After 0.4 s
  // and 0.6 s of play it completes and is killed.
  EXPECT_FALSE(tw.IsPlaying());
  Advance(1.0f);
  EXPECT_NEAR(t.Position().x, 4.0f, 1e-4f);
  tw.Play();
  Advance(0.6f);
  EXPECT_NEAR(t.Position().x, 10.0f, 1e-4f);
  EXPECT_FALSE(tw.IsActive());
}

// ---- loops ----

struct LoopCase {
  const char* name;
  // Total number of plays, or -1 for endless.
  int loops;
  LoopMode mode;
  float at;       // seconds played (1 s per loop)
  float expected; // x of a linear 0 -> 1 move
  // Whether the handle still lives afterwards; a tween that has played all its loops is killed on
  // completion.
  bool active;
};

class Loops : public TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(Loops, PlayAsTheirModeSays) {
  Transform& t = NewTransform();
  Tween tw =
      Tween::Move(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(GetParam().loops, GetParam().mode);
  Advance(GetParam().at, 0.05f);
  EXPECT_NEAR(t.Position().x, GetParam().expected, 1e-4f);
  EXPECT_EQ(tw.IsActive(), GetParam().active);
}

// Restart repeats 0 to 1, YoYo runs every second loop backwards, and Incremental starts each loop
// where the last one ended. EndlessYoYo at 101.25 s is in the loop with index 101, which is odd
// and so runs back: 1 - 0.25 = 0.75.
INSTANTIATE_TEST_SUITE_P(
    Tweens, Loops,
    ::testing::Values(LoopCase{"RestartMidway", 3, LoopMode::Restart, 1.25f, 0.25f, true},
                      LoopCase{"RestartEnd", 3, LoopMode::Restart, 3.0f, 1.0f, false},
                      LoopCase{"YoYoBack", 2, LoopMode::YoYo, 1.25f, 0.75f, true},
                      LoopCase{"YoYoEvenEndsAtStart", 2, LoopMode::YoYo, 2.0f, 0.0f, false},
                      LoopCase{"YoYoOddEndsAtEnd", 3, LoopMode::YoYo, 3.0f, 1.0f, false},
                      LoopCase{"Incremental", 3, LoopMode::Incremental, 2.5f, 2.5f, true},
                      LoopCase{"IncrementalEnd", 3, LoopMode::Incremental, 3.0f, 3.0f, false},
                      LoopCase{"Endless", -1, LoopMode::Restart, 100.5f, 0.5f, true},
                      LoopCase{"EndlessYoYo", -1, LoopMode::YoYo, 101.25f, 0.75f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Moves, StepCompleteRunsOncePerLoopEvenWhenOneUpdatePassesSeveral) {
  Transform& t = NewTransform();
  int steps = 0;
  int completes = 0;
  Tween::Move(t, {1, 0, 0}, 0.1f).SetLoops(5).OnStepComplete([&] { ++steps; }).OnComplete([&] {
    ++completes;
  });
  // 0.25 s passes two ends of 0.1 s loops, so two steps are reported from a single update. The
  // next update would cover a hundred loops, but just the three left are counted.
  tweens.Update(0.25f);
  EXPECT_EQ(steps, 2);
  tweens.Update(10.0f);
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(completes, 1);
}

// Loops without length would never use up the time of an update, so each update plays one of them:
// two updates, two steps. A tiny length is as bad: 1000 s hold about 1e10 loops of 1e-7 s.
TEST_F(Moves, EndlessLoopsOfNoDurationDoNotHang) {
  Transform& t = NewTransform();
  int steps = 0;
  Tween tw = Tween::Move(t, {1, 0, 0}, 0.0f).SetLoops(-1).OnStepComplete([&] { ++steps; });
  tweens.Update(1.0f);
  tweens.Update(1.0f);
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(tw.IsActive());
  Tween tiny = Tween::Move(t, {2, 0, 0}, 1e-7f).SetLoops(-1);
  tweens.Update(1000.0f); // returns: whole loops beyond a bound are skipped
  EXPECT_TRUE(tiny.IsActive());
}

// ---- kills ----

struct KillCase {
  const char* name;
  // Passed to Kill: true jumps to the end value and runs OnComplete before the tween goes.
  bool complete;
  float expectedX;
  int completes;
};

class Kills : public TweenFixture, public ::testing::WithParamInterface<KillCase> {};

// OnKill runs once in both cases. The second Advance shows that nothing moves the transform after
// the kill and that the callbacks do not come again.
TEST_P(Kills, EndTheTweenAndCompleteOnlyWhenAsked) {
  Transform& t = NewTransform();
  int completes = 0;
  int kills = 0;
  Tween tw =
      Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] {
        ++kills;
      });
  Advance(0.5f);
  tw.Kill(GetParam().complete);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_NEAR(t.Position().x, GetParam().expectedX, 1e-4f);
  Advance(1.0f);
  EXPECT_NEAR(t.Position().x, GetParam().expectedX, 1e-4f);
  EXPECT_EQ(completes, GetParam().completes);
  EXPECT_EQ(kills, 1);
  tw.Kill(); // a second kill does nothing
  EXPECT_EQ(kills, 1);
}

INSTANTIATE_TEST_SUITE_P(Tweens, Kills,
                         ::testing::Values(KillCase{"WithoutCompleting", false, 5.0f, 0},
                                           KillCase{"Completing", true, 10.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tween is still in its delay, so it has not read a start value yet. The completing kill has
// to read it first for the relative target to come out as 1 + 2 = 3.
TEST_F(Moves, KillCompletingBeforeTheStartJumpsToTheEnd) {
  Transform& t = NewTransform("t", {1, 0, 0});
  Tween::Move(t, {2, 0, 0}, 1.0f).SetRelative().SetDelay(5.0f).Kill(true);
  EXPECT_EQ(t.Position(), Vector3(3, 0, 0));
}

// An endless tween has no last loop, so the current one decides. At 1.5 s the second loop is
// running back, and its end is the start value 0.
TEST_F(Moves, KillCompletingAnEndlessYoYoEndsAtTheEndOfItsCurrentLoop) {
  Transform& t = NewTransform();
  Tween tw = Tween::Move(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopMode::YoYo);
  Advance(1.5f);
  tw.Kill(true); // the second loop runs back to the start
  EXPECT_NEAR(t.Position().x, 0.0f, 1e-5f);
}

TEST_F(Moves, CallbacksMayKillOrRestartTheirOwnTween) {
  Transform& t = NewTransform();
  int updates = 0;
  // Declared before the tween is made because the lambda refers to the handle, which gets its
  // value only when the whole chain returns. The callback first runs in a later update, when the
  // handle is set.
  Tween self;
  self = Tween::Move(t, {10, 0, 0}, 1.0f).OnUpdate([&] {
    if (++updates == 3) self.Kill();
  });
  Advance(1.0f);
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(self.IsActive());

  int restarts = 0;
  Tween again;
  // Auto-kill is off so that the completed tween stays available for Restart. The counter counts
  // completions: the first two restart the tween, the third leaves it complete, which takes 3 x
  // 0.2 s of the 2 s.
  again = Tween::Move(t, {5, 0, 0}, 0.2f).SetAutoKill(false).OnComplete([&] {
    if (++restarts < 3) again.Restart();
  });
  Advance(2.0f);
  EXPECT_EQ(restarts, 3);
  EXPECT_TRUE(again.IsComplete());
  EXPECT_EQ(t.Position(), Vector3(5, 0, 0));
}

TEST_F(Moves, AutoKillOffKeepsACompletedTweenUntilKilled) {
  Transform& t = NewTransform();
  Tween tw = Tween::Move(t, {1, 0, 0}, 0.5f).SetAutoKill(false);
  Advance(1.0f);
  EXPECT_TRUE(tw.IsActive());
  EXPECT_TRUE(tw.IsComplete());
  tw.Restart();
  // Restart writes the start value at once, without waiting for an update.
  EXPECT_EQ(t.Position(), Vector3::Zero());
  Advance(0.5f);
  EXPECT_EQ(t.Position(), Vector3(1, 0, 0));
  // Switching auto-kill on again does not kill the completed tween on the spot; the next update
  // removes it.
  tw.SetAutoKill(true);
  tweens.Update(0.1f);
  EXPECT_FALSE(tw.IsActive());
}

// ---- callbacks ----

TEST_F(Moves, CallbacksRunInOrderUpdateStepCompleteCompleteKill) {
  Transform& t = NewTransform();
  std::vector<std::string> calls;
  Tween::Move(t, {1, 0, 0}, 0.2f)
      .SetLoops(2)
      .OnUpdate([&] { calls.push_back("update"); })
      .OnStepComplete([&] { calls.push_back("step"); })
      .OnComplete([&] { calls.push_back("complete"); })
      .OnKill([&] { calls.push_back("kill"); });
  tweens.Update(0.1f);
  // The three updates end at 0.1, 0.3 and 0.5 s with a loop end at 0.2 and the tween's end at 0.4.
  // The second passes the loop end on its way and reports that step before its own update; the
  // third reports its update first, then step, complete and kill.
  tweens.Update(0.2f);
  tweens.Update(0.2f);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"update", "step", "update", "update", "step", "complete", "kill"}));
}

// OnUpdate throws on each update, yet the tween must reach its end and still run OnComplete.
TEST_F(Moves, AThrowingCallbackIsLoggedAndTheTweenPlaysOn) {
  Transform& t = NewTransform();
  int completes = 0;
  Tween::Move(t, {1, 0, 0}, 0.5f).OnUpdate([] { throw std::runtime_error("update broke"); }).OnComplete([&] {
    ++completes;
  });
  Advance(0.5f);
  EXPECT_EQ(t.Position(), Vector3(1, 0, 0));
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Exception, "update broke"));
}

TEST_F(Moves, TweensMadeInACallbackStartWithTheNextUpdate) {
  Transform& t = NewTransform();
  Tween next;
  // The new tween is added while the tweens are being played. It has to wait for the next update,
  // so y is still 0 after this one.
  Tween::Move(t, {1, 0, 0}, 0.1f).OnComplete([&] { next = Tween::MoveY(t, 1.0f, 0.1f); });
  tweens.Update(0.1f);
  ASSERT_TRUE(next.IsActive());
  EXPECT_EQ(t.Position().y, 0.0f);
  tweens.Update(0.1f);
  EXPECT_EQ(t.Position().y, 1.0f);
}

// The running lambda must stay alive until it returns, even though it has just been replaced. Of
// the three updates, the first runs the old callback and the other two run the new one.
TEST_F(Moves, ACallbackMayReplaceItselfWhileRunning) {
  Transform& t = NewTransform();
  int first = 0;
  int second = 0;
  Tween tw;
  tw = Tween::Move(t, {1, 0, 0}, 1.0f).OnUpdate([&] {
    ++first;
    tw.OnUpdate([&] { ++second; });
  });
  Advance(0.3f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

// The call has no value to animate, just time: nothing at 0.4 s, once at 0.5 s, after which its
// tween is gone and cannot fire again.
TEST_F(Moves, DelayedCallRunsOnceAfterItsTime) {
  int calls = 0;
  Tween tw = Tween::DelayedCall(tweens, 0.5f, [&] { ++calls; });
  Advance(0.4f);
  EXPECT_EQ(calls, 0);
  Advance(0.1f);
  EXPECT_EQ(calls, 1);
  Advance(1.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(tw.IsActive());
}

// ---- targets ----

using Targets = TweenFixture;

TEST_F(Targets, KillAllEndsEveryTweenOfTheTargetOnly) {
  Transform& car = NewTransform("car");
  Transform& other = NewTransform("other");
  float v = 0.0f;
  int calls = 0;
  Tween::Move(car, {1, 0, 0}, 1.0f);
  Tween::Scale(car, 2.0f, 1.0f);
  Tween::DelayedCall(car.GetObject(), 0.5f, [&] { ++calls; });
  // A getter and setter tween has no object of its own, so SetTarget is what lets KillAll and
  // CountOf find it. With the move, the scale and the delayed call that makes four.
  Tween::To(
      tweens, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
      .SetTarget(car.GetObject());
  Tween keep = Tween::Move(other, {1, 0, 0}, 1.0f);
  EXPECT_EQ(Tween::CountOf(car.GetObject()), 4);
  EXPECT_EQ(Tween::KillAll(car), 4);
  EXPECT_EQ(Tween::CountOf(car.GetObject()), 0);
  Advance(1.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(car.Position(), Vector3::Zero());
  EXPECT_EQ(other.Position(), Vector3(1, 0, 0));
  EXPECT_FALSE(keep.IsActive()); // completed on its own
}

// The completing form treats each tween like Kill(true): the end value is applied and OnComplete
// runs, here without any update before it.
TEST_F(Targets, KillAllCompletingRunsEachCompletion) {
  Transform& t = NewTransform();
  int completes = 0;
  Tween::Move(t, {1, 0, 0}, 1.0f).OnComplete([&] { ++completes; });
  Tween::Scale(t, 3.0f, 1.0f).OnComplete([&] { ++completes; });
  EXPECT_EQ(Tween::KillAll(t.GetObject(), true), 2);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(t.Position(), Vector3(1, 0, 0));
  EXPECT_EQ(t.LocalScale(), Vector3(3, 3, 3));
}

TEST_F(Targets, ReplacingTheTweenOfATargetInItsKillCallbackKeepsTheNewOne) {
  Transform& body = NewTransform();
  // As an idle shake that is started again whenever it is stopped, many times over.
  for (int i = 0; i < 5; ++i) {
    // Nothing to kill on the first pass. Each later pass ends the endless shake of the pass
    // before; if one were missed, the count at the end would be above 1.
    Tween::KillAll(body);
    Tween::ShakeScale(body, 0.2f, Vector3(0, 0.2f, 0), 1, 0.0f, false).SetLoops(-1).OnKill([] {});
    tweens.Update(0.05f);
  }
  EXPECT_EQ(Tween::CountOf(body.GetObject()), 1);
}

struct DestroyCase {
  const char* name;
  bool immediate;
};

class DestroyedTargets : public TweenFixture, public ::testing::WithParamInterface<DestroyCase> {};

// Losing the target is not a kill: OnKill stays silent as well, since callbacks and setters might
// use the object that is gone.
TEST_P(DestroyedTargets, DropTheirTweensWithoutCallingAnything) {
  SceneObject& o = world.CreateObject("doomed");
  int calls = 0;
  int sets = 0;
  float v = 0.0f;
  Tween move = Tween::Move(o.GetTransform(), {1, 0, 0}, 1.0f)
                   .OnUpdate([&] { ++calls; })
                   .OnComplete([&] { ++calls; })
                   .OnKill([&] { ++calls; });
  Tween value = Tween::To(
                    tweens, [&] { return v; },
                    [&](float x) {
                      ++sets;
                      v = x;
                    },
                    1.0f, 1.0f)
                    .SetTarget(o)
                    .OnKill([&] { ++calls; });
  Tween call = Tween::DelayedCall(o, 0.5f, [&] { ++calls; });
  // Lets the tweens start, so that running ones are tested. The counters are cleared afterwards
  // because this update has called OnUpdate and the setter.
  tweens.Update(0.1f);
  calls = 0;
  sets = 0;
  if (GetParam().immediate)
    world.DestroyImmediate(o);
  else
    world.Destroy(o); // marked now, gone at the end of the frame
  Advance(1.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(sets, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  EXPECT_FALSE(call.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tweens, DestroyedTargets,
                         ::testing::Values(DestroyCase{"Deferred", false}, DestroyCase{"Immediate", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class Gauge : public Component {
public:
  float value = 0.0f;
};

TEST_F(Targets, ATweenTiedToAComponentGoesWithTheComponent) {
  SceneObject& o = world.CreateObject("o");
  Gauge& g = o.AddComponent<Gauge>();
  // Captured by value in the lambdas below, which read and write the component through it. They
  // must not run once the component is destroyed.
  Ref<Gauge> ref(g);
  int sets = 0;
  auto fill = [&] {
    return Tween::To(
               tweens, [ref] { return ref->value; },
               [ref, &sets](float v) {
                 ++sets;
                 ref->value = v;
               },
               1.0f, 1.0f)
        .SetTarget(g);
  };
  fill();
  tweens.Update(0.1f);
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(Tween::KillAll(g), 1);
  Tween again = fill();
  // Destroys just the component; its object lives on. The tween has to be tied to the component
  // itself to end here.
  world.DestroyImmediate(g);
  tweens.Update(0.1f);
  EXPECT_EQ(sets, 1);
  EXPECT_FALSE(again.IsActive());
}

// A transform tween writes to the transform it was made for. SetTarget with another object is
// therefore ignored with a warning, and a still moves while b stays.
TEST_F(Targets, TheTargetOfATransformTweenCannotBeChanged) {
  Transform& a = NewTransform("a");
  Transform& b = NewTransform("b");
  Tween::Move(a, {1, 0, 0}, 0.5f).SetTarget(b.GetObject());
  Advance(0.5f);
  EXPECT_EQ(a.Position(), Vector3(1, 0, 0));
  EXPECT_EQ(b.Position(), Vector3::Zero());
  EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, "target"));
}

} // namespace
} // namespace Engine::Testing
