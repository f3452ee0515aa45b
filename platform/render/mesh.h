#pragma once
// Meshes built at run time, kept on the CPU: vertex positions, normals, texture coordinates and
// colours (each either empty or one per vertex), and one or more sub-meshes of triangle indices
// (one material each). Front faces wind clockwise as seen by the viewer (left-handed convention).
// A GPU backend re-uploads a mesh whenever Version() differs from the one it holds.
//
// Setters copy into storage the mesh keeps, so a mesh rebuilt with no more data than before does not
// allocate. Every refused change is logged and leaves the mesh as it was. Shared through
// std::shared_ptr. Main thread only.

#include "platform/core/math.h"
#include "platform/render/render_id.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

class Mesh {
public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Drops all data (one empty sub-mesh stays); keeps the storage for the next build.
  void Clear();

  // Refused when the triangles refer to vertices beyond the new count. Normals, UVs and colours
  // whose count no longer matches are dropped. Recomputes the bounds.
  bool SetVertices(std::span<const Vector3> vertices);
  // Each refused unless empty or one per vertex.
  bool SetNormals(std::span<const Vector3> normals);
  bool SetUVs(std::span<const Vector2> uvs);
  bool SetColors(std::span<const Color> colors);

  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<Vector3>& Normals() const { return normals_; }
  const std::vector<Vector2>& UVs() const { return uvs_; }
  const std::vector<Color>& Colors() const { return colors_; }
  int VertexCount() const { return int(vertices_.size()); }

  // At least 1; new sub-meshes are empty, dropped ones lose their triangles.
  int SubMeshCount() const { return int(subMeshes_.size()); }
  void SetSubMeshCount(int count);
  // Triangle list of a sub-mesh. Refused when the count is not a multiple of 3, an index is not a
  // vertex, or the sub-mesh does not exist. Recomputes the bounds unless told not to.
  bool SetTriangles(std::span<const std::uint32_t> indices, int subMesh = 0, bool recalculateBounds = true);
  // Empty for a sub-mesh that does not exist.
  std::span<const std::uint32_t> Triangles(int subMesh = 0) const;
  // Triangles of every sub-mesh, as index count / 3.
  int TriangleCount() const;

  // Box around the vertices, in the mesh's own space (zero size at the origin for no vertices).
  const Bounds& GetBounds() const { return bounds_; }
  void SetBounds(const Bounds& bounds);
  void RecalculateBounds();
  // Smooth normals: each vertex gets the normalised sum of its triangles' face normals.
  void RecalculateNormals();

  // Changes with every change of the data.
  std::uint64_t Version() const { return version_; }
  // Unique for the process, never reused (a copy gets its own): what GPU caches key on.
  std::uint64_t Id() const { return id_.Value(); }

  // One input of CombineMeshes: a mesh (one of its sub-meshes) placed by a matrix.
  struct CombineInstance {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    Matrix4x4 transform = Matrix4x4::Identity();
  };
  // Replaces this mesh by the inputs, each transformed by its matrix (normals by its rotation and
  // scale). mergeSubMeshes puts every input's triangles into one sub-mesh; otherwise each input
  // becomes a sub-mesh of its own. Inputs without a mesh or with a missing sub-mesh are skipped
  // (logged). Channels that some inputs lack are filled (normals up, UVs zero, colours white) when
  // others have them.
  void CombineMeshes(std::span<const CombineInstance> inputs, bool mergeSubMeshes = true);

private:
  void Touch() { ++version_; }
  std::string name_;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uvs_;
  std::vector<Color> colors_;
  std::vector<std::vector<std::uint32_t>> subMeshes_ = std::vector<std::vector<std::uint32_t>>(1);
  Bounds bounds_;
  std::uint64_t version_ = 1;
  RenderId id_;
};

} // namespace Engine
