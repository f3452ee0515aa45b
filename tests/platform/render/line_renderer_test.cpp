#include "platform/render/line_renderer.h"

#include "platform/render/mesh.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Engine {
namespace {

using Testing::ExpectNear;
constexpr float Dt = 0.02f;

std::shared_ptr<LineRenderer::PointList> Line(int count, std::vector<int> rounded = {}, float width = 0.2f) {
  auto points = std::make_shared<LineRenderer::PointList>();
  for (int i = 0; i < count; ++i) {
    LinePoint p;
    p.position = {float(i), 0.5f, float(i % 2) * 0.5f};
    p.width = width;
    p.rounded = size_t(i) < rounded.size() ? rounded[size_t(i)] : 0;
    points->push_back(p);
  }
  return points;
}

class LineRendererTest : public Testing::RenderFixture {
protected:
  LineRenderer& MakeLine(std::shared_ptr<LineRenderer::PointList> points) {
    World::BuildScope scope(world); // points in place before it wakes
    auto& line = world.CreateObject("road").AddComponent<LineRenderer>();
    line.SetPoints(std::move(points));
    return line;
  }
};

TEST_F(LineRendererTest, VertexAndTriangleCounts) {
  struct Case {
    const char* name;
    int points;
    std::vector<int> rounded;
    int vertices, triangles;
  };
  const int cap = LineRenderer::MaxRoundSegments;
  const Case cases[] = {
      {"empty", 0, {}, 0, 0},
      {"one point", 1, {}, 0, 0},
      {"one rounded point: a dot", 1, {10}, 12, 10},
      {"two points", 2, {}, 4, 2},
      {"five points", 5, {}, 10, 8},
      {"route: first point rounded 10", 5, {10}, 22, 18},
      {"every point rounded", 3, {4, 4, 4}, 6 + 3 * 6, 4 + 3 * 4},
      {"rounding is limited", 2, {100000}, 4 + cap + 2, 2 + cap},
      {"negative rounding is none", 3, {-3, -1}, 6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineRenderer& line = MakeLine(Line(c.points, c.rounded));
    EXPECT_EQ(line.GetMesh().VertexCount(), c.vertices);
    EXPECT_EQ(line.GetMesh().TriangleCount(), c.triangles);
    EXPECT_EQ(line.GetMesh().Colors().size(), size_t(c.vertices));
    EXPECT_EQ(line.GetMesh().Normals().size(), size_t(c.vertices));
    EXPECT_EQ(line.GetMesh().UVs().size(), size_t(c.vertices));
  }
}

TEST_F(LineRendererTest, NullListDrawsNothing) {
  LineRenderer& line = MakeLine(nullptr);
  EXPECT_EQ(line.GetMesh().VertexCount(), 0);
  RendererDraw draw;
  EXPECT_FALSE(line.GetDraw(draw));
}

TEST_F(LineRendererTest, RoundedFirstPointAddsItsCapOnlyThere) {
  auto points = Line(4, {10});
  LineRenderer& line = MakeLine(points);
  const auto& v = line.GetMesh().Vertices();
  ASSERT_EQ(v.size(), 8u + 12u);
  const Vector3 start = (*points)[0].position;
  const Vector3 along = ((*points)[1].position - start).Normalized();
  for (size_t i = 8; i < v.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(Vector3::Distance(v[i], start), 0.1f + 1e-5f); // within half the width of the point
    EXPECT_LE(Vector3::Dot(v[i] - start, along), 1e-5f);     // on the outside, behind the start
    EXPECT_FLOAT_EQ(v[i].y, start.y);
  }
  EXPECT_EQ(v[8], start); // the cap's centre
}

TEST_F(LineRendererTest, RibbonIsFlatFacesUpAndHasEachPointsWidthAndColour) {
  auto points = std::make_shared<LineRenderer::PointList>();
  points->push_back({{0, 1, 0}, 0.2f, Color::Red(), 0});
  points->push_back({{2, 1, 0}, 0.6f, Color::Green(), 0});
  points->push_back({{2, 1, 3}, 0.4f, Color::Blue(), 6});
  LineRenderer& line = MakeLine(points);
  const Mesh& mesh = line.GetMesh();
  const auto& v = mesh.Vertices();
  // Ends: the edges are a width apart, straight across the line.
  EXPECT_NEAR(Vector3::Distance(v[0], v[1]), 0.2f, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(v[4], v[5]), 0.4f, 1e-5f);
  // The corner is mitred: wider than the width, centred on the point.
  EXPECT_GT(Vector3::Distance(v[2], v[3]), 0.6f);
  ExpectNear((v[2] + v[3]) * 0.5f, {2, 1, 0}, 1e-5f);
  for (const Vector3& p : v) EXPECT_FLOAT_EQ(p.y, 1.0f);
  for (const Vector3& n : mesh.Normals()) EXPECT_EQ(n, Vector3::Up());
  EXPECT_EQ(mesh.Colors()[0], Color::Red());
  EXPECT_EQ(mesh.Colors()[3], Color::Green());
  EXPECT_EQ(mesh.Colors()[5], Color::Blue());
  EXPECT_EQ(mesh.Colors().back(), Color::Blue()); // the cap at the last point
  // Every triangle faces up (clockwise seen from above).
  const auto t = mesh.Triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vector3 n = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    EXPECT_GT(n.y, 0.0f) << "triangle " << i / 3;
  }
  // Texture v runs along the line.
  EXPECT_FLOAT_EQ(mesh.UVs()[4].y, 5.0f);
  EXPECT_EQ(mesh.UVs()[0], Vector2(0, 0));
  EXPECT_EQ(mesh.UVs()[1], Vector2(1, 0));
}

TEST_F(LineRendererTest, RepeatedAndReversingPointsStayFinite) {
  auto points = std::make_shared<LineRenderer::PointList>();
  points->push_back({{0, 0, 0}, 0.2f, Color::White(), 3});
  points->push_back({{0, 0, 0}, 0.2f, Color::White(), 0});
  points->push_back({{1, 0, 0}, 0.2f, Color::White(), 0});
  points->push_back({{0, 0, 0}, 0.2f, Color::White(), 2});
  points->push_back({{0, 0, 0}, -1.0f, Color::White(), 0});
  LineRenderer& line = MakeLine(points);
  for (const Vector3& p : line.GetMesh().Vertices())
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_EQ(line.GetMesh().VertexCount(), 10 + 5 + 4);
}

// Adds a point to the road every frame it is told to; runs before the line renderer.
class RoadDriver : public Component {
public:
  Ref<LineRenderer> line;
  std::shared_ptr<LineRenderer::PointList> points;
  bool add = false;
  std::vector<std::uint64_t> rebuildsSeen;
  void OnFrame() override {
    rebuildsSeen.push_back(line->RebuildCount());
    if (!add) return;
    points->push_back({{float(points->size()), 0, 0}, 0.2f, Color::White(), points->empty() ? 10 : 0});
    line->SetDirty();
  }
};

TEST_F(LineRendererTest, RebuildsOnceInTheFrameAfterItIsMarked) {
  auto points = Line(0);
  SceneObject& o = world.CreateObject("road");
  auto& driver = o.AddComponent<RoadDriver>(); // per-frame hooks run before the renderer's
  auto& line = o.AddComponent<LineRenderer>();
  EXPECT_EQ(line.RebuildCount(), 1u); // when it wakes
  line.SetPoints(points);
  driver.line = line;
  driver.points = points;

  world.Step(Dt);
  EXPECT_EQ(line.RebuildCount(), 1u); // not dirty: nothing to do

  driver.add = true;
  world.Step(Dt); // frame N: the driver marks it before the renderer's turn
  driver.add = false;
  EXPECT_EQ(line.RebuildCount(), 1u);
  EXPECT_EQ(line.GetMesh().VertexCount(), 0); // the change is not shown in the same frame
  EXPECT_TRUE(line.IsDirty());

  world.Step(Dt); // frame N + 1
  EXPECT_EQ(line.RebuildCount(), 2u);
  EXPECT_EQ(line.GetMesh().VertexCount(), 12); // the round dot of the first point
  EXPECT_FALSE(line.IsDirty());

  world.Step(Dt);
  world.Step(Dt);
  EXPECT_EQ(line.RebuildCount(), 2u); // exactly once
}

TEST_F(LineRendererTest, MarkedBetweenFramesShowsInTheNextFrame) {
  auto points = Line(3);
  LineRenderer& line = MakeLine(points);
  world.Step(Dt);
  points->push_back({{5, 0, 0}, 0.2f, Color::White(), 0});
  EXPECT_EQ(line.GetMesh().VertexCount(), 6); // the list is shared, the mesh only follows a rebuild
  line.SetDirty();
  world.Step(Dt);
  EXPECT_EQ(line.GetMesh().VertexCount(), 8);
}

TEST_F(LineRendererTest, MarkingEveryFrameNeverLagsMoreThanAFrame) {
  auto points = Line(0);
  SceneObject& o = world.CreateObject("road");
  auto& driver = o.AddComponent<RoadDriver>();
  auto& line = o.AddComponent<LineRenderer>();
  line.SetPoints(points);
  driver.line = line;
  driver.points = points;
  driver.add = true;
  // Vertices of a route of k points whose first point is rounded with 10 segments.
  auto verticesFor = [](int k) { return k <= 0 ? 0 : k == 1 ? 12 : 2 * k + 12; };
  std::uint64_t rebuilds = line.RebuildCount();
  for (int frame = 1; frame <= 8; ++frame) {
    world.Step(Dt);
    SCOPED_TRACE(frame);
    // Everything added up to the previous frame is shown.
    EXPECT_GE(line.GetMesh().VertexCount(), verticesFor(frame - 1));
    EXPECT_LE(line.GetMesh().VertexCount(), verticesFor(frame));
    if (frame % 2 == 0) { // rebuilt at least every other frame while being marked
      EXPECT_GT(line.RebuildCount(), rebuilds);
      rebuilds = line.RebuildCount();
    }
  }
}

TEST_F(LineRendererTest, RebuildingReusesTheMeshStorage) {
  auto points = Line(20, {10});
  LineRenderer& line = MakeLine(points);
  const Vector3* vertices = line.GetMesh().Vertices().data();
  const Color* colors = line.GetMesh().Colors().data();
  const std::uint32_t* triangles = line.GetMesh().Triangles().data();
  for (int count : {5, 0, 20, 12}) {
    SCOPED_TRACE(count);
    points->resize(size_t(count));
    line.Rebuild();
    if (count == 0) continue;
    EXPECT_EQ(line.GetMesh().Vertices().data(), vertices);
    EXPECT_EQ(line.GetMesh().Colors().data(), colors);
    EXPECT_EQ(line.GetMesh().Triangles().data(), triangles);
  }
}

TEST_F(LineRendererTest, BoundsCoverTheRibbonInLocalSpace) {
  LineRenderer& line = MakeLine(Line(3));
  line.GetTransform().SetPosition({100, 0, 0});
  const Bounds b = line.LocalBounds();
  EXPECT_NEAR(b.Min().x, 0.0f, 0.2f);
  EXPECT_NEAR(b.Max().x, 2.0f, 0.2f);
  EXPECT_NEAR(line.WorldBounds().center.x, b.center.x + 100.0f, 1e-4f);
}

TEST_F(LineRendererTest, InstantiatedLineGetsItsOwnCopyOfTheList) {
  auto points = Line(3);
  LineRenderer& line = MakeLine(points);
  SceneObject* copy = world.Instantiate(line.GetObject());
  ASSERT_NE(copy, nullptr);
  auto* other = copy->GetComponent<LineRenderer>();
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other->Points(), points);
  EXPECT_EQ(other->Points()->size(), 3u);
  EXPECT_EQ(other->GetMesh().VertexCount(), 6);
}

} // namespace
} // namespace Engine
