// Roads and parking spots.

#include "tests/game/level_fixture.h"

namespace GameTest {
namespace {

// Checks roads and parking spots in levels put together by the fixture. The road tests feed points
// in through AddPosition and then compare what the road reports, what its linePoints hold and what
// its line renderer sees, because road and renderer share one list. Time moves only through Step,
// so a change shows up as a dirty renderer first and as a rebuild one frame later. The spot tests
// read back the recorded effect calls and the position a spot kept from waking.
class RoadTest : public LevelTest {};

TEST_F(RoadTest, PointsAreWhiteRibbonPointsAndOnlyTheFirstIsRounded) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  Game::Road::RoadBase& road = Road("A");
  road.AddPosition({1, 0.5f, 2});
  road.AddPosition({2, 0.5f, 3});
  road.AddPosition({3, 0.5f, 4});
  // Asserted rather than expected, because the indexing below needs all three points to be there.
  ASSERT_EQ(road.LinePointsCount(), 3);
  const auto& points = *road.linePoints;
  EXPECT_EQ(points[0].rounded, 10);
  EXPECT_EQ(points[1].rounded, 0);
  EXPECT_EQ(points[2].rounded, 0);
  for (const Engine::LinePoint& p : points) {
    EXPECT_FLOAT_EQ(p.width, 0.2f);
    EXPECT_EQ(p.color, Engine::Color(1, 1, 1, 1));
  }
  EXPECT_TRUE(Near(road.GetLastPosition(), {3, 0.5f, 4}));

  // After a clear the next point is a first point again.
  road.Clear();
  EXPECT_EQ(road.LinePointsCount(), 0);
  EXPECT_TRUE(Near(road.GetLastPosition(), Vector3::Zero()));
  road.AddPosition({5, 0.5f, 5});
  EXPECT_EQ((*road.linePoints)[0].rounded, 10);
}

TEST_F(RoadTest, TheRendererDrawsTheSameListFromTheNextFrame) {
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  Game::Road::RoadBase& road = Road("A");
  Engine::LineRenderer& renderer = *road.lineRenderer;
  EXPECT_EQ(renderer.Points(), road.linePoints);
  // Uses up the dirty state left by building the level, so the count taken next is a steady
  // baseline.
  Step();
  const auto built = renderer.RebuildCount();
  road.AddPosition({0, 0.5f, 0});
  road.AddPosition({0, 0.5f, 2});
  EXPECT_TRUE(renderer.IsDirty());
  Step();
  // Two added points cost one rebuild: adding only marks the renderer dirty, and the next frame
  // rebuilds once for both.
  EXPECT_EQ(renderer.RebuildCount(), built + 1);
  EXPECT_FALSE(renderer.IsDirty());
  road.Clear();
  Step();
  // Clearing marks the renderer dirty as well, otherwise the old line would stay on screen.
  EXPECT_EQ(renderer.RebuildCount(), built + 2);
}

TEST_F(RoadTest, ARoadStartsItsRouteAfreshWhenItWakes) {
  // Waking makes a new empty list and hands it to the renderer: points given before that (inside
  // a build that has not closed yet) are taken without harm but are not part of the route.
  BuildLevel({});
  Game::Road::RoadBase* road = nullptr;
  Engine::LineRenderer* renderer = nullptr;
  {
    Engine::World::BuildScope scope(World());
    Engine::SceneObject& o = World().CreateObject("EarlyRoad");
    renderer = &o.AddComponent<Engine::LineRenderer>();
    road = &o.AddComponent<Game::Road::RoadBase>();
    EXPECT_EQ(road->LinePointsCount(), 0);
    EXPECT_TRUE(Near(road->GetLastPosition(), Vector3::Zero()));
    road->AddPosition({1, 0, 1});
    road->AddPosition({2, 0, 2});
    EXPECT_EQ(road->LinePointsCount(), 2);
  }
  // The two points given inside the scope are gone: the count falls from 2 to 0 because waking,
  // when the scope closes, replaced the list.
  EXPECT_EQ(road->LinePointsCount(), 0);
  EXPECT_TRUE(Near(road->GetLastPosition(), Vector3::Zero()));
  EXPECT_EQ(road->lineRenderer.Get(), renderer);
  EXPECT_EQ(renderer->Points(), road->linePoints);
  EXPECT_TRUE(renderer->IsDirty());
  // The first point after waking is the route's first point, rounded.
  road->AddPosition({3, 0, 3});
  ASSERT_EQ(road->LinePointsCount(), 1);
  EXPECT_EQ((*road->linePoints)[0].rounded, 10);
  EXPECT_EQ(renderer->Points()->size(), 1u);
}

TEST_F(RoadTest, SpotsPlayTheParkEffectOfTheirColour) {
  struct Case {
    CarColor color;
    const char* effect; // "" for none
  };
  const Case cases[] = {{CarColor::Red, "Effect_ParkR"},
                        {CarColor::Bule, "Effect_ParkB"},
                        {CarColor::Green, "Effect_ParkG"},
                        {CarColor::Yellow, "Effect_ParkY"},
                        {CarColor::Fork, ""},
                        {CarColor::None, ""}};
  BuildLevel({});
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.color));
    // Drops the previous colour's call; without this the second case would find two effects and
    // fail the size check.
    Calls().Clear("playEffect");
    Engine::SceneObject& o = World().CreateObject("Spot");
    o.GetTransform().SetPosition({2, 0, 3});
    auto& spot = o.AddComponent<Game::Road::RoadEndPoint>();
    spot.color = c.color;
    spot.PlayEff();
    const std::vector<PlayedEffect> effects = Effects();
    if (*c.effect) {
      ASSERT_EQ(effects.size(), 1u);
      EXPECT_EQ(effects[0].name, c.effect);
      EXPECT_TRUE(Near(effects[0].position, {2, 0, 3}));
      EXPECT_EQ(effects[0].parent, nullptr);
    } else {
      EXPECT_TRUE(effects.empty());
    }
  }
}

TEST_F(RoadTest, ASpotRegistersWhenAManagerExistsAndGoesBackToWhereItWoke) {
  Engine::SceneObject& lone = World().CreateObject("Lone");
  // Placed before the spot component is added, since the position at waking is the one that
  // ResetPOS returns to.
  lone.GetTransform().SetPosition({1, 0, 1});
  auto& early = lone.AddComponent<Game::Road::RoadEndPoint>();
  BuildLevel({{"A", {0, 0, -6}, {0, 0, 6}}});
  // The lone spot woke before the level was built, so it is not in the manager's list; the single
  // entry comes from the level.
  EXPECT_EQ(manager->roadEndPoint.size(), 1u);
  early.GetTransform().SetPosition({7, 0, 7});
  early.ResetPOS();
  EXPECT_TRUE(Near(early.GetTransform().Position(), {1, 0, 1}));
  // Moving the spot to (7, 0, 7) left the remembered point alone.
  EXPECT_TRUE(Near(early.initPoint, {1, 0, 1}));
}

} // namespace
} // namespace GameTest
