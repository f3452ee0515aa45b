// The camera shake on a crash, and the tutorial hand's loop, pause and hiding.

#include "tests/game/props_fixture.h"

#include "platform/core/random.h"

namespace GameTest {
namespace {

using Game::CameraShake;
using Game::GameState;
using Game::Tutorial;

class CameraShakeTest : public PropsLevelTest {
protected:
  void SetUp() override {
    PropsLevelTest::SetUp();
    // Lets the crash request go on to the game's own hook, so that manager->OnCarCrash() reaches
    // the shaker under test.
    Calls().Behind().shakeCamera = Game::GameHooks().shakeCamera; // the level camera's shaker answers
    BuildLevel({{"A", {-4, 0, 0}, {-4, 0, 8}}, {"B", {4, 0, 0}, {4, 0, 8}}});
    // Added after BuildLevel, to the camera of the level just built.
    shaker = &camera->GetObject().AddComponent<CameraShake>();
    Step();
    // The base for Offset, read while no shake is running. The first test checks that the shaker's
    // own camPOS agrees with it.
    rest = camera->GetTransform().LocalPosition();
  }
  Vector3 Offset() const { return camera->GetTransform().LocalPosition() - rest; }

  CameraShake* shaker = nullptr;
  Vector3 rest;
  // A fixed seed makes the offsets repeatable. It must be declared before randomScope, which
  // refers to it: members are destroyed in reverse order, so the scope ends first.
  Engine::Random random{7};
  Engine::Random::Scope randomScope{random};
};

TEST_F(CameraShakeTest, ACrashShakesTheCameraWithinItsAmplitudeAndPutsItBackExactly) {
  EXPECT_TRUE(Near(shaker->camPOS, rest));
  manager->OnCarCrash();
  EXPECT_TRUE(shaker->startShake);
  EXPECT_FLOAT_EQ(shaker->seconds, 0.2f);
  EXPECT_FLOAT_EQ(shaker->quake, 0.2f);
  bool moved = false;
  // Ten steps of 1/60 s are about 0.17 s, so the 0.2 s shake is still running at each check.
  for (int i = 0; i < 10; ++i) {
    Step();
    EXPECT_LE(Offset().Magnitude(), 0.2f + 1e-5f);
    // Collected over all the steps, because a single random offset may happen to be close to zero.
    moved = moved || Offset().Magnitude() > 1e-4f;
  }
  EXPECT_TRUE(moved);
  // Brings the total to about 0.27 s, past the end of the shake.
  StepSeconds(0.1f);
  EXPECT_FALSE(shaker->startShake);
  // Compared exactly, not with Near: the stored position must be put back, as small remainders
  // would add up over many shakes.
  EXPECT_EQ(camera->GetTransform().LocalPosition(), rest);
  Step(5);
  EXPECT_EQ(camera->GetTransform().LocalPosition(), rest);
}

TEST_F(CameraShakeTest, ARequestDuringAShakeDoesNotExtendIt) {
  shaker->ShakeFor(0.3f, 0.1f);
  StepSeconds(0.15f);
  // Comes halfway through the first shake. Longer and stronger, it would show in both fields if it
  // were taken.
  shaker->ShakeFor(2.0f, 1.0f);
  EXPECT_FLOAT_EQ(shaker->seconds, 0.3f);
  EXPECT_FLOAT_EQ(shaker->quake, 0.1f);
  // These steps lead to about 0.23 s, still inside the first shake, so the offset must stay within
  // 0.1 and not 1.0.
  for (int i = 0; i < 5; ++i) {
    Step();
    EXPECT_LE(Offset().Magnitude(), 0.1f + 1e-5f);
  }
  // At about 0.35 s the first shake is over; had the second request extended it, it would still be
  // running.
  StepSeconds(0.12f);
  EXPECT_FALSE(shaker->startShake);
  EXPECT_EQ(camera->GetTransform().LocalPosition(), rest);

  // Over: the next request is taken.
  shaker->ShakeFor(0.1f, 0.5f);
  EXPECT_TRUE(shaker->startShake);
  EXPECT_FLOAT_EQ(shaker->quake, 0.5f);
  StepSeconds(0.15f);
  EXPECT_EQ(camera->GetTransform().LocalPosition(), rest);
}

TEST_F(CameraShakeTest, TheShakeFollowsGameTime) {
  shaker->ShakeFor(0.2f, 0.2f);
  Step();
  // With the time scale at zero, half a second of steps uses up none of the 0.2 s shake, so it
  // must still be on afterwards.
  World().GetClock().SetTimeScale(0.0f);
  StepSeconds(0.5f);
  EXPECT_TRUE(shaker->startShake);
  World().GetClock().SetTimeScale(1.0f);
  StepSeconds(0.25f);
  EXPECT_FALSE(shaker->startShake);
}

// ---- tutorial ----

class TutorialTest : public PropsLevelTest {
protected:
  void SetUp() override {
    PropsLevelTest::SetUp();
    // Reads replays at the time of the call, so a test can change the number after SetUp. Zero
    // keeps the tutorial; the test with 1 expects it to be switched off.
    Calls().Behind().rePlayNum = [this] { return replays; };
  }

  // The hand with its marker and points; built after the level unless told there is none.
  void BuildTutorial(std::vector<Vector3> points, bool withLevel = true) {
    if (withLevel) BuildLevel({{"A", {-4, 0, -6}, {-4, 0, 6}}});
    // The objects and the tutorial's references are set up within one build scope; anything added
    // to this scene belongs inside it too.
    Engine::World::BuildScope scope(World());
    Engine::SceneObject& root = World().CreateObject("Tutorial");
    Engine::SceneObject& hand = World().CreateObject("Hand", &root.GetTransform());
    // handStart lies away from all the points the tests use, so a hand found on a point was put
    // there by the tutorial.
    hand.GetTransform().SetPosition(handStart);
    marker = &World().CreateObject("Marker", &root.GetTransform());
    tutorial = &root.AddComponent<Tutorial>();
    tutorial->Img = Engine::Ref<Engine::Transform>(&hand.GetTransform());
    tutorial->PointImg = Engine::Ref<Engine::SceneObject>(marker);
    for (const Vector3& p : points) {
      Engine::SceneObject& point = World().CreateObject("Point", &root.GetTransform());
      point.GetTransform().SetPosition(p);
      tutorial->Points.emplace_back(&point.GetTransform());
    }
    // The local reference hides the member of the same name, hence the explicit this.
    this->hand = &hand;
  }
  Vector3 HandAt() const { return hand->GetTransform().Position(); }
  bool HandShown() const { return hand->ActiveSelf(); }

  int replays = 0;
  Vector3 handStart{9, 0, 9};
  Tutorial* tutorial = nullptr;
  Engine::SceneObject* hand = nullptr;
  Engine::SceneObject* marker = nullptr;
};

TEST_F(TutorialTest, TheHandLoopsOverItsPointsWhileTheLevelWaits) {
  BuildTutorial({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}});
  Step();
  EXPECT_TRUE(Near(HandAt(), {0, 0, 0}));
  EXPECT_TRUE(HandShown());
  EXPECT_TRUE(marker->ActiveSelf());
  // One second to each point (the first one it stands on), then it starts again.
  struct Mark {
    float seconds;
    Vector3 at;
    float tolerance;
  };
  // A lap takes 3 s here: standing on the first point until 1 s, reaching the second at 2 s and
  // the third at 3 s. So 3.5 s is the first point again and 5 s the second. At 2.5 s, half of the
  // last leg's time, z is already 3 of 4, since the movement slows towards its end.
  const Mark marks[] = {
      {0.9f, {0, 0, 0}, 1e-3f}, {2.0f, {4, 0, 0}, 0.15f}, {2.5f, {4, 0, 3}, 0.2f},
      {3.5f, {0, 0, 0}, 1e-3f}, {5.0f, {4, 0, 0}, 0.15f},
  };
  // The marks count from the start of the loop, and one step has already run.
  float elapsed = 1.0f / 60.0f;
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.seconds);
    StepSeconds(m.seconds - elapsed);
    elapsed = m.seconds;
    EXPECT_TRUE(Near(HandAt(), m.at, m.tolerance)) << HandAt().x << " " << HandAt().z;
    EXPECT_TRUE(HandShown());
  }
  EXPECT_TRUE(tutorial->mSequence.IsActive());
}

TEST_F(TutorialTest, ALaunchFreezesAndHidesTheHandAndAnUndoResumesItWhereItStood) {
  BuildTutorial({{0, 0, 0}, {4, 0, 0}});
  // 0.2 s into the second leg, so the hand stands between the points and a freeze can be told from
  // a restart.
  StepSeconds(1.2f);                            // on its way to the second point
  Draw("A", {{-4, 0, -4}, {-4, 0, -2}}, false); // still drawing: waiting
  EXPECT_TRUE(HandShown());
  Release(); // launch
  ASSERT_EQ(manager->state, GameState::Playing);
  // The tutorial takes notice of the new state in its next update, so a step is needed before
  // checking.
  Step();
  EXPECT_FALSE(HandShown());
  EXPECT_FALSE(marker->ActiveSelf());
  const Vector3 frozen = HandAt();
  StepSeconds(1.0f);
  EXPECT_TRUE(Near(HandAt(), frozen));

  manager->Undo();
  Step();
  EXPECT_TRUE(HandShown());
  EXPECT_TRUE(marker->ActiveSelf());
  // The tolerance allows for the one step of movement since the undo. A loop started afresh would
  // be back on the first point, further away than that.
  EXPECT_TRUE(Near(HandAt(), frozen, 0.2f));
  StepSeconds(0.3f);
  // Shows that the hand really moves again and was not merely made visible.
  EXPECT_FALSE(Near(HandAt(), frozen, 0.05f));
}

TEST_F(TutorialTest, AtTheEndTheHandHidesAndTheMarkerKeepsItsVisibility) {
  BuildTutorial({{0, 0, 0}, {4, 0, 0}});
  Step();
  for (const bool markerShown : {true, false}) {
    SCOPED_TRACE(markerShown);
    // Takes the level back to waiting after the crash of the previous round.
    manager->Undo();
    Step();
    // Set only after the step, because the return to waiting shows the marker again.
    marker->SetActive(markerShown);
    manager->OnCarCrash();
    const Vector3 frozen = HandAt();
    StepSeconds(0.5f);
    EXPECT_FALSE(HandShown());
    // A crash hides the hand only, unlike a launch, which hides the marker as well.
    EXPECT_EQ(marker->ActiveSelf(), markerShown);
    EXPECT_TRUE(Near(HandAt(), frozen));
  }
}

TEST_F(TutorialTest, AfterTheFirstPassTheTutorialIsGone) {
  replays = 1;
  BuildTutorial({{0, 0, 0}, {4, 0, 0}});
  Step();
  EXPECT_FALSE(tutorial->GetObject().ActiveSelf());
}

struct HiddenCase {
  const char* name;
  bool withClient;
  bool withLevel;
};

TEST_F(TutorialTest, WithoutAClientOrALevelManagerTheHandStaysHidden) {
  // The case without a level must come first: each round destroys only its tutorial, so the level
  // built by the other case would still be there.
  const HiddenCase cases[] = {
      {"no level manager", true, false},
      {"no client", false, true},
  };
  for (const HiddenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty hook stands for the missing client. It is put back at the end of the round for any
    // case that follows.
    if (!c.withClient) Calls().Behind().rePlayNum = nullptr;
    BuildTutorial({{0, 0, 0}, {4, 0, 0}}, c.withLevel);
    StepSeconds(0.5f);
    EXPECT_FALSE(HandShown());
    // The hand has been moved to the first point although it is hidden. 0.5 s falls in the second
    // it spends there.
    EXPECT_TRUE(Near(HandAt(), {0, 0, 0}));
    World().Destroy(tutorial->GetObject());
    Step();
    Calls().Behind().rePlayNum = [this] { return replays; };
  }
}

TEST_F(TutorialTest, WithoutPointsTheHandStaysWhereTheSceneHasIt) {
  BuildTutorial({});
  StepSeconds(1.0f);
  EXPECT_TRUE(Near(HandAt(), handStart));
  EXPECT_TRUE(HandShown());
  EXPECT_TRUE(tutorial->mSequence.IsActive());
}

TEST_F(TutorialTest, DestroyingTheTutorialEndsItsLoop) {
  // The loop is tied to the tutorial's object, which would drop it with the object anyway; the
  // component going on its own (its object stays) is what needs the tutorial's own kill.
  BuildTutorial({{0, 0, 0}, {4, 0, 0}});
  Step();
  // A copy of the handle, so the loop can still be asked after the component is gone.
  const Engine::Sequence loop = tutorial->mSequence;
  ASSERT_TRUE(loop.IsActive());
  Engine::Ref<Engine::SceneObject> root(&tutorial->GetObject());
  // Destroys the component alone; the reference in root then proves that its object is still
  // there.
  World().Destroy(*tutorial);
  Step();
  EXPECT_FALSE(loop.IsActive());
  ASSERT_TRUE(root);
  // More than a lap later the hand has not moved and was not shown again.
  const Vector3 at = HandAt();
  // Hidden by hand, so that a loop still running would give itself away by showing it again. A lap
  // over two points takes 2 s, less than the 3 s waited.
  hand->SetActive(false);
  StepSeconds(3);
  EXPECT_TRUE(Near(HandAt(), at));
  EXPECT_FALSE(HandShown());
  // A callback that still reached for the destroyed component could show up here as a logged
  // exception.
  EXPECT_EQ(Log().Count(Engine::LogLevel::Exception), 0u);
}

} // namespace
} // namespace GameTest
