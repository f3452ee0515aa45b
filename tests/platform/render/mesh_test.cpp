/*
 * Checks the rules a mesh keeps between its vertices, per-vertex channels, triangles and bounds.
 * Vertices come first: indices are tested against them, channels must match their number, and
 * bounds are derived from them. A change that would break these rules is refused and logged,
 * leaving the old data. The later tests build on this with sub-meshes, computed normals and the
 * merging of several meshes into one.
 */
#include "platform/render/mesh.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <vector>

namespace Engine {
namespace {

// Four corners and two triangles sharing the diagonal 0-2. The vertices are set first because
// indices past the vertex count are refused.
Mesh Quad() {
  Mesh m("quad");
  const Vector3 v[] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  const std::uint32_t t[] = {0, 1, 2, 2, 3, 0};
  m.SetVertices(v);
  m.SetTriangles(t);
  return m;
}

TEST(MeshTest, BoundsFollowTheVertices) {
  Mesh m;
  EXPECT_EQ(m.GetBounds(), Bounds());
  const Vector3 v[] = {{1, 2, 3}, {-4, 0, 1}, {2, -1, 5}};
  m.SetVertices(v);
  // Taken per axis, not from one vertex: x and z come from the second vertex, y from the third.
  EXPECT_EQ(m.GetBounds().Min(), Vector3(-4, -1, 1));
  EXPECT_EQ(m.GetBounds().Max(), Vector3(2, 2, 5));
  const Vector3 moved[] = {{10, 10, 10}, {11, 12, 13}, {10, 11, 10}};
  m.SetVertices(moved);
  // The new points lie clear of the old box, so bounds that only grew would still have their
  // minimum at (-4, -1, 1).
  EXPECT_EQ(m.GetBounds().Min(), Vector3(10, 10, 10));
  EXPECT_EQ(m.GetBounds().Max(), Vector3(11, 12, 13));
  m.Clear();
  EXPECT_EQ(m.GetBounds(), Bounds());
  EXPECT_EQ(m.VertexCount(), 0);
}

TEST(MeshTest, RefusedChangesLeaveTheMeshAsItWas) {
  LogCapture log;
  Mesh m = Quad();
  const auto version = m.Version();
  // Two indices do not make a triangle; in the next array, 4 is one past the last vertex of the
  // quad.
  const std::uint32_t notWhole[] = {0, 1};
  const std::uint32_t beyond[] = {0, 1, 4};
  const Vector3 tooFew[] = {{0, 0, 0}, {1, 1, 1}};
  // One UV for four vertices: a channel must cover the whole mesh.
  const Vector2 wrongUVs[] = {{0, 0}};
  EXPECT_FALSE(m.SetTriangles(notWhole));
  EXPECT_FALSE(m.SetTriangles(beyond));
  EXPECT_FALSE(m.SetTriangles(beyond, 3)); // no such sub-mesh
  EXPECT_FALSE(m.SetVertices(tooFew));     // the triangles use vertex 3
  EXPECT_FALSE(m.SetUVs(wrongUVs));
  EXPECT_EQ(m.VertexCount(), 4);
  EXPECT_EQ(m.Triangles().size(), 6u);
  EXPECT_TRUE(m.UVs().empty());
  // A refused change must not look like a new version to code that compares versions.
  EXPECT_EQ(m.Version(), version);
  EXPECT_EQ(log.Count(LogLevel::Error), 5u);
}

TEST(MeshTest, ChannelsOfAnotherLengthGoWithNewVertices) {
  Mesh m = Quad();
  const Color c[] = {Color::Red(), Color::Red(), Color::Red(), Color::Red()};
  ASSERT_TRUE(m.SetColors(c));
  const Vector3 same[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  m.SetVertices(same);
  EXPECT_EQ(m.Colors().size(), 4u);
  // Five vertices against four colours, so the colours are dropped; the triangles stay valid, as
  // they use indices up to 3.
  const Vector3 more[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {2, 2, 2}};
  m.SetVertices(more);
  EXPECT_TRUE(m.Colors().empty());
}

TEST(MeshTest, SubMeshesHoldTheirOwnTriangles) {
  Mesh m = Quad();
  // The sub-mesh has to exist before it is filled, or SetTriangles refuses the index.
  m.SetSubMeshCount(2);
  const std::uint32_t second[] = {0, 2, 3};
  ASSERT_TRUE(m.SetTriangles(second, 1));
  EXPECT_EQ(m.Triangles(0).size(), 6u);
  EXPECT_EQ(m.Triangles(1).size(), 3u);
  // Summed over the sub-meshes: 6 / 3 + 3 / 3 = 3.
  EXPECT_EQ(m.TriangleCount(), 3);
  // Reading a sub-mesh that does not exist gives an empty list, while writing to one is an error.
  EXPECT_TRUE(m.Triangles(5).empty());
  m.SetSubMeshCount(0); // at least one stays
  EXPECT_EQ(m.SubMeshCount(), 1);
  EXPECT_EQ(m.Triangles(0).size(), 6u);
}

TEST(MeshTest, NormalsPointAtTheViewerOfClockwiseFaces) {
  // Seen from -z (a camera looking along +z), 0 -> 1 -> 2 runs clockwise.
  Mesh m = Quad();
  // For the first face, (0, 2, 0) x (2, 2, 0) = (0, 0, -4), which normalizes to -z.
  m.RecalculateNormals();
  for (const Vector3& n : m.Normals()) {
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(n.y, 0.0f, 1e-6f);
    EXPECT_NEAR(n.z, -1.0f, 1e-6f);
  }
}

TEST(MeshTest, CombinedMeshesArePlacedByTheirMatrices) {
  LogCapture log;
  const Mesh a = Quad();
  Mesh b = Quad();
  const Color colors[] = {Color::Red(), Color::Red(), Color::Red(), Color::Red()};
  b.SetColors(colors);
  const Mesh::CombineInstance inputs[] = {
      {&a, 0, Matrix4x4::Translate({10, 0, 0})},
      {nullptr, 0, Matrix4x4::Identity()},
      {&b, 0, Matrix4x4::Scale({2, 2, 2})},
  };
  Mesh merged;
  // True merges all inputs into one sub-mesh. The null input is skipped with one logged error and
  // does not stop the others.
  merged.CombineMeshes(inputs, true);
  EXPECT_EQ(merged.VertexCount(), 8);
  EXPECT_EQ(merged.SubMeshCount(), 1);
  ASSERT_EQ(merged.Triangles().size(), 12u);
  EXPECT_EQ(merged.Triangles()[6], 4u); // the second mesh's indices follow the first's vertices
  EXPECT_EQ(merged.Vertices()[0], Vector3(9, -1, 0));
  // Vertex 6 is vertex 2 of the second quad, (1, 1, 0), scaled by 2.
  EXPECT_EQ(merged.Vertices()[6], Vector3(2, 2, 0));
  ASSERT_EQ(merged.Colors().size(), 8u);
  EXPECT_EQ(merged.Colors()[0], Color::White()); // filled for the mesh without colours
  EXPECT_EQ(merged.Colors()[4], Color::Red());
  // The scaled quad spans -2 to 2 and the moved one 9 to 11 in x, so the box runs from -2 to 11.
  EXPECT_EQ(merged.GetBounds().Min(), Vector3(-2, -2, 0));
  EXPECT_EQ(merged.GetBounds().Max(), Vector3(11, 2, 0));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);

  Mesh separate;
  separate.CombineMeshes(std::span(inputs).subspan(0, 1), false);
  EXPECT_EQ(separate.SubMeshCount(), 1);
  const Mesh::CombineInstance two[] = {{&a, 0, Matrix4x4::Identity()}, {&b, 0, Matrix4x4::Identity()}};
  // Combining replaces what the mesh held, so there are two sub-meshes and not three. Indices are
  // still shifted by the vertices before them: 0 + 4 = 4.
  separate.CombineMeshes(two, false);
  EXPECT_EQ(separate.SubMeshCount(), 2);
  EXPECT_EQ(separate.Triangles(1)[0], 4u);
}

} // namespace
} // namespace Engine
