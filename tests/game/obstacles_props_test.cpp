// Obstacles: registration and the start pose, bodies that were pushed, forklifts removing them,
// stabs that come back, columns that sink at launch and rise when a car comes.

#include "tests/game/props_fixture.h"

namespace GameTest {
namespace {

using Game::Obstacle::Obstacle;
using Game::Obstacle::ObstacleColumn;
using Game::Obstacle::ObstacleStab;
using Game::Seams::ObstacleType;

// Builds levels with obstacles, disturbs or removes them, and checks what a launch, an undo or a
// reset brings back. AddObstacle creates an obstacle and registers it with the manager, which
// passes launches, undos and resets on to it. Plain obstacles regain their pose, stabs their
// presence and columns their sunk height. Draw and manager are made public because the table of
// resets uses plain functions that reach the fixture through an ObstacleTest reference, where
// protected members are out of reach.
class ObstacleTest : public PropsLevelTest {
public:
  using LevelTest::Draw;
  using LevelTest::manager;
};

struct PoseCase {
  const char* name;
  bool body;
};

TEST_F(ObstacleTest, ALaunchPutsAnObstacleBackAtItsStartPose) {
  BuildLevel({{"A", {-4, 0, -8}, {-4, 0, 8}}});
  const PoseCase cases[] = {{"with a body", true}, {"without a body", false}};
  int n = 0;
  for (const PoseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The boxes stand 3 apart, at x = 0 and x = 3, and A's lane at x = -4 passes neither, so only
    // the launch can move them back.
    Obstacle& o = AddObstacle<Obstacle>("Box" + std::to_string(n), {float(n) * 3.0f, 0.5f, 0},
                                        ObstacleType::Move, c.body);
    ++n;
    EXPECT_EQ(manager->obstacles.back().Get(), &o);
    const Vector3 start = o.GetTransform().Position();
    EXPECT_TRUE(Near(o.initPos, start));

    // Knocked away and spinning.
    o.GetTransform().SetPosition(start + Vector3{1.5f, 0, 2});
    o.GetTransform().SetEulerAngles({0, 40, 10});
    Engine::Rigidbody* body = o.GetComponent<Engine::Rigidbody>();
    // Null in the second case, where the pose has to be restored through the transform alone.
    if (body) {
      body->SetVelocity({3, 0, 1});
      body->SetAngularVelocity({0, 5, 0});
    }
    Draw("A", {{-4, 0, -6}, {-4, 0, -4}});
    EXPECT_TRUE(Near(o.GetTransform().Position(), start, 1e-3f));
    EXPECT_LT(Engine::Quaternion::Angle(o.GetTransform().LocalRotation(), Engine::Quaternion::Identity()),
              0.01f);
    if (body) {
      // The speeds must be cleared along with the pose, or the body would drift off its start
      // again in the following steps.
      EXPECT_TRUE(Near(body->Velocity(), Vector3::Zero()));
      EXPECT_TRUE(Near(body->AngularVelocity(), Vector3::Zero()));
    }
    // Rewinds A, so that the next case launches it from rest.
    manager->Undo();
  }
}

TEST_F(ObstacleTest, ARemovedObstacleStaysGoneWhileARemovedStabComesBack) {
  BuildLevel({{"A", {-4, 0, -8}, {-4, 0, 8}}});
  Obstacle& plain = AddObstacle<Obstacle>("Plain", {0, 0.5f, 0}, ObstacleType::Limit);
  ObstacleStab& stab = AddObstacle<ObstacleStab>("Stab", {3, 0.5f, 0}, ObstacleType::Limit);
  plain.DestroyThis();
  stab.DestroyThis();
  EXPECT_FALSE(plain.GetObject().ActiveSelf());
  EXPECT_FALSE(stab.GetObject().ActiveSelf());

  struct Reset {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture and get the test passed in.
    void (*run)(ObstacleTest&);
  };
  // The order matters: the undo entry rewinds the attempt that the launch entry left running.
  const Reset resets[] = {
      {"launch",
       [](ObstacleTest& t) {
         t.Draw("A", {{-4, 0, -6}, {-4, 0, -4}});
       }},
      {"undo of the running attempt", [](ObstacleTest& t) { t.manager->Undo(); }},
      {"level reset", [](ObstacleTest& t) { t.manager->ResetGame(); }},
  };
  for (const Reset& r : resets) {
    SCOPED_TRACE(r.name);
    // The previous pass brought the stab back, so it is removed again; otherwise the check after
    // the reset would pass without the reset doing anything.
    stab.DestroyThis();
    // A stab's pose is not restored, only its presence.
    stab.GetTransform().SetPosition({3, 0.5f, 2});
    r.run(*this);
    EXPECT_TRUE(stab.GetObject().ActiveSelf());
    EXPECT_TRUE(Near(stab.GetTransform().Position(), {3, 0.5f, 2}));
    EXPECT_FALSE(plain.GetObject().ActiveSelf());
  }
}

TEST_F(ObstacleTest, AForkliftClearsAStabThatIsBackAtTheNextLaunch) {
  BuildLevel({{"Fork", {0, 0, -8}, {0, 0, 8}, CarKind::Forklift, CarColor::Fork, false},
              {"A", {-4, 0, -8}, {-4, 0, 8}}});
  ObstacleStab& stab = AddObstacle<ObstacleStab>("Stab", {0, 0.5f, -2}, ObstacleType::Limit);
  Draw("Fork", {{0, 0, -6}, {0, 0, -3}, {0, 0, 0}, {0, 0, 2}});
  ASSERT_TRUE(StepUntil([&] { return !stab.GetObject().ActiveSelf(); }));
  ASSERT_TRUE(StepUntil([&] { return Car("Fork").state == CarState::End; }));
  // The forklift removed the stab and drove on; a crash would have shaken the camera.
  EXPECT_EQ(Calls().Count("shakeCamera"), 0);
  Draw("A", {{-4, 0, -6}, {-4, 0, -4}});
  // Checked straight after the launch, while the relaunched forklift is still short of the stab at
  // z = -2.
  EXPECT_TRUE(stab.GetObject().ActiveSelf());
  // And the relaunched forklift clears it again on its way.
  ASSERT_TRUE(StepUntil([&] { return !stab.GetObject().ActiveSelf(); }));
  EXPECT_EQ(Car("Fork").state, CarState::Moving);
}

TEST_F(ObstacleTest, ColumnsSinkAtLaunchAndRiseWhenACarEntersTheirTrigger) {
  BuildLevel({{"A", {0, 0, -8}, {0, 0, 8}}, {"B", {4, 0, -8}, {4, 0, 8}}});
  ObstacleColumn* columns = nullptr;
  std::vector<Engine::SceneObject*> posts;
  {
    Engine::World::BuildScope scope(World());
    Engine::SceneObject& o = World().CreateObject("Columns");
    o.GetTransform().SetPosition({0, 0, 0});
    auto& trigger = o.AddComponent<Engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetSize({2, 1, 1});
    // With a depth of 1 the trigger spans z = -3.5 to -2.5 on A's lane. The posts stand further
    // on, at z = 2, so a car sets them off before it gets to them.
    trigger.SetCenter({0, 0.5f, -3});
    columns = &o.AddComponent<ObstacleColumn>();
    for (float x : {-0.5f, 0.5f}) {
      Engine::SceneObject& post = World().CreateObject("Post", &o.GetTransform());
      post.SetLayer(Game::LayerObstacle);
      // The posts start risen, so the first launch has something to sink.
      post.GetTransform().SetLocalPosition({x, ObstacleColumn::RisenHeight, 2});
      auto& box = post.AddComponent<Engine::BoxCollider>();
      box.SetSize({0.6f, 6, 0.6f});
      columns->column.emplace_back(&post);
      posts.push_back(&post);
    }
  }
  auto heights = [&] {
    std::vector<float> y;
    // Local heights, so moving the parent object later does not change what is read.
    for (auto* p : posts) y.push_back(p->GetTransform().LocalPosition().y);
    return y;
  };

  // B's launch sinks them.
  Draw("B", {{4, 0, -6}, {4, 0, -4}});
  StepSeconds(0.2f);
  for (float y : heights()) EXPECT_NEAR(y, ObstacleColumn::SunkHeight, 1e-4f);

  // A car that is not on the car layer does nothing; A drives in and they rise behind the trigger.
  Engine::SceneObject& decoy = AddBox("Decoy", Game::LayerWall, {8, 0.5f, 0}, {1, 1, 1});
  columns->OnTriggerEnter(*decoy.GetComponent<Engine::Collider>());
  // Longer than the 1.3 seconds a real rise is given below, so a rise wrongly started by the decoy
  // would be visible.
  StepSeconds(1.5f);
  for (float y : heights()) EXPECT_NEAR(y, ObstacleColumn::SunkHeight, 1e-4f);

  manager->Undo();
  Draw("A", {{0, 0, -6}, {0, 0, -4}});
  // A's route ends at z = -4, short of the trigger's near edge at -3.5, so it is the front of the
  // car that enters. The wait ends once the rise has begun, and the next step lets it finish.
  ASSERT_TRUE(StepUntil([&] { return heights()[0] > ObstacleColumn::SunkHeight + 0.01f; }));
  StepSeconds(1.3f);
  for (float y : heights()) EXPECT_NEAR(y, ObstacleColumn::RisenHeight, 1e-4f);
  // The obstacle itself keeps its pose through a reset.
  columns->GetTransform().SetPosition({0.5f, 0, 0});
  manager->ResetGame();
  EXPECT_TRUE(Near(columns->GetTransform().Position(), {0.5f, 0, 0}));
  StepSeconds(0.2f);
  for (float y : heights()) EXPECT_NEAR(y, ObstacleColumn::SunkHeight, 1e-4f);
}

// A's own launch sinks the post, so the crash can happen only if the trigger raises it again. The
// trigger ends at z = -4.5 and the post's near face is at -1 - 0.3 = -1.3, which leaves 3.2 units
// for the rise. The route runs on to z = 6, straight through the post.
TEST_F(ObstacleTest, AnOrdinaryCarCrashesOnRisenColumns) {
  // A drives into the trigger and then on into the columns that rose in front of it.
  BuildLevel(
      {{"A", {0, 0, -8}, {0, 0, 9}, CarKind::Normal, CarColor::Red, true, true, {1, 0.8f, 1.6f}, 0, 2.0f}});
  {
    Engine::World::BuildScope scope(World());
    Engine::SceneObject& o = World().CreateObject("Columns");
    auto& trigger = o.AddComponent<Engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetSize({2, 1, 1});
    trigger.SetCenter({0, 0.5f, -5});
    auto& columns = o.AddComponent<ObstacleColumn>();
    Engine::SceneObject& post = World().CreateObject("Post", &o.GetTransform());
    post.SetLayer(Game::LayerObstacle);
    post.GetTransform().SetLocalPosition({0, ObstacleColumn::RisenHeight, -1});
    post.AddComponent<Engine::BoxCollider>().SetSize({0.6f, 6, 0.6f});
    columns.column.emplace_back(&post);
  }
  Draw("A", {{0, 0, -6}, {0, 0, -2}, {0, 0, 2}, {0, 0, 6}});
  ASSERT_TRUE(StepUntil([&] { return Car("A").state == CarState::Crash; }));
  EXPECT_EQ(manager->state, Game::GameState::End);
}

} // namespace
} // namespace GameTest
