/*
 * Stores mesh data on the CPU and keeps its parts consistent: a channel is empty or matches the
 * vertex count, and triangle indices stay below that count. Setters check their whole input before
 * they write, so a refusal changes nothing. Vertices go in first, since channels and triangles are
 * checked against them. Each accepted change ends in Touch, directly or through RecalculateBounds,
 * which raises the version. CombineMeshes builds its result separately and then replaces all the
 * data at once.
 */
#include "platform/render/mesh.h"

#include "platform/core/log.h"

#include <algorithm>

namespace Engine {

namespace {

template <class T>
bool SetChannel(std::vector<T>& channel, std::span<const T> values, std::size_t vertexCount,
                const char* what) {
  // Empty input passes whatever the vertex count is; that is how a channel is removed.
  if (!values.empty() && values.size() != vertexCount) {
    Log::Error(std::string("Mesh ") + what + " refused: " + std::to_string(values.size()) + " given for " +
               std::to_string(vertexCount) + " vertices");
    return false;
  }
  channel.assign(values.begin(), values.end());
  return true;
}

} // namespace

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uvs_.clear();
  colors_.clear();
  // Shrinking to one sub-mesh frees the index storage of the others; the first keeps its capacity
  // through clear().
  subMeshes_.resize(1);
  subMeshes_[0].clear();
  bounds_ = Bounds();
  Touch();
}

bool Mesh::SetVertices(std::span<const Vector3> vertices) {
  // The old triangles must still fit the new vertices: if the highest index is 5, 6 vertices pass
  // and 5 are refused. To build a smaller mesh, call Clear or empty the triangles first.
  for (const auto& sub : subMeshes_)
    for (std::uint32_t i : sub)
      if (i >= vertices.size()) {
        Log::Error("Mesh vertices refused: " + std::to_string(vertices.size()) +
                   " are fewer than the triangles refer to (index " + std::to_string(i) + ")");
        return false;
      }
  vertices_.assign(vertices.begin(), vertices.end());
  // Channels of another length no longer belong to these vertices.
  if (normals_.size() != vertices_.size()) normals_.clear();
  if (uvs_.size() != vertices_.size()) uvs_.clear();
  if (colors_.size() != vertices_.size()) colors_.clear();
  // Also bumps the version, so no separate Touch is needed here.
  RecalculateBounds();
  return true;
}

bool Mesh::SetNormals(std::span<const Vector3> normals) {
  if (!SetChannel(normals_, normals, vertices_.size(), "normals")) return false;
  Touch();
  return true;
}
bool Mesh::SetUVs(std::span<const Vector2> uvs) {
  if (!SetChannel(uvs_, uvs, vertices_.size(), "UVs")) return false;
  Touch();
  return true;
}
bool Mesh::SetColors(std::span<const Color> colors) {
  if (!SetChannel(colors_, colors, vertices_.size(), "colours")) return false;
  Touch();
  return true;
}

void Mesh::SetSubMeshCount(int count) {
  subMeshes_.resize(std::size_t(std::max(count, 1)));
  Touch();
}

bool Mesh::SetTriangles(std::span<const std::uint32_t> indices, int subMesh, bool recalculateBounds) {
  if (subMesh < 0 || subMesh >= SubMeshCount()) {
    Log::Error("Mesh triangles refused: sub-mesh " + std::to_string(subMesh) + " of " +
               std::to_string(SubMeshCount()));
    return false;
  }
  if (indices.size() % 3 != 0) {
    Log::Error("Mesh triangles refused: " + std::to_string(indices.size()) +
               " indices are not whole triangles");
    return false;
  }
  for (std::uint32_t i : indices)
    if (i >= vertices_.size()) {
      Log::Error("Mesh triangles refused: index " + std::to_string(i) + " but " +
                 std::to_string(vertices_.size()) + " vertices");
      return false;
    }
  subMeshes_[std::size_t(subMesh)].assign(indices.begin(), indices.end());
  // With recalculation the version rises by two, so its difference shows that something changed,
  // not how many times.
  if (recalculateBounds) RecalculateBounds();
  Touch();
  return true;
}

std::span<const std::uint32_t> Mesh::Triangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= SubMeshCount()) return {};
  // A view into the mesh's own storage, not a copy; changing the sub-mesh or the number of
  // sub-meshes can invalidate it.
  return subMeshes_[std::size_t(subMesh)];
}

int Mesh::TriangleCount() const {
  std::size_t n = 0;
  for (const auto& sub : subMeshes_) n += sub.size();
  return int(n / 3);
}

// The given box lasts only until the next recalculation, which SetVertices, CombineMeshes and, by
// default, SetTriangles perform, so set it after them.
void Mesh::SetBounds(const Bounds& bounds) {
  bounds_ = bounds;
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
  } else {
    // Starts from the first vertex, not from zero, so the origin is not pulled in: x values 5 to 7
    // give a box from 5 to 7, not 0 to 7.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
      lo = Vector3::Min(lo, v);
      hi = Vector3::Max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
  }
  Touch();
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3::Zero());
  for (const auto& sub : subMeshes_)
    for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
      const Vector3 a = vertices_[sub[t]], b = vertices_[sub[t + 1]], c = vertices_[sub[t + 2]];
      // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points to the viewer.
      const Vector3 n = Vector3::Cross(b - a, c - a);
      normals_[sub[t]] += n;
      normals_[sub[t + 1]] += n;
      normals_[sub[t + 2]] += n;
    }
  for (Vector3& n : normals_) n = n.Normalized();
  Touch();
}

void Mesh::CombineMeshes(std::span<const CombineInstance> inputs, bool mergeSubMeshes) {
  // A first pass finds which channels the result needs, because an early input without a channel
  // must already be padded if a later one has it.
  bool anyNormals = false, anyUVs = false, anyColors = false;
  for (const CombineInstance& in : inputs)
    if (in.mesh) {
      anyNormals |= !in.mesh->normals_.empty();
      anyUVs |= !in.mesh->uvs_.empty();
      anyColors |= !in.mesh->colors_.empty();
    }

  // Built in locals, so this mesh can itself be among the inputs: its old data stays readable
  // until the final moves.
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::vector<std::vector<std::uint32_t>> subs;
  if (mergeSubMeshes) subs.resize(1);

  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const CombineInstance& in = inputs[k];
    if (!in.mesh || in.subMesh < 0 || in.subMesh >= in.mesh->SubMeshCount()) {
      Log::Error("CombineMeshes: input " + std::to_string(k) + " has no mesh or no sub-mesh " +
                 std::to_string(in.subMesh));
      continue;
    }
    const Mesh& m = *in.mesh;
    // Number of vertices placed before this input, added to its indices: after an input of 4
    // vertices, index 2 of the next becomes 6.
    const auto base = std::uint32_t(vertices.size());
    // Copies all the mesh's vertices, not just those its chosen sub-mesh uses, so the indices need
    // only the shift by base.
    for (const Vector3& v : m.vertices_) vertices.push_back(in.transform.MultiplyPoint3x4(v));
    if (anyNormals)
      for (std::size_t i = 0; i < m.vertices_.size(); ++i)
        normals.push_back(m.normals_.empty() ? Vector3::Up()
                                             : in.transform.MultiplyVector(m.normals_[i]).Normalized());
    if (anyUVs)
      for (std::size_t i = 0; i < m.vertices_.size(); ++i)
        uvs.push_back(m.uvs_.empty() ? Vector2() : m.uvs_[i]);
    if (anyColors)
      for (std::size_t i = 0; i < m.vertices_.size(); ++i)
        colors.push_back(m.colors_.empty() ? Color::White() : m.colors_[i]);
    // Skipped inputs do not get this far and add no sub-mesh: if the second of three is skipped,
    // the third becomes sub-mesh 1.
    if (!mergeSubMeshes) subs.emplace_back();
    auto& target = subs.back();
    for (std::uint32_t i : m.subMeshes_[std::size_t(in.subMesh)]) target.push_back(base + i);
  }
  // With no usable input and no merging there would be no sub-mesh at all; a mesh keeps at least
  // one.
  if (subs.empty()) subs.resize(1);

  vertices_ = std::move(vertices);
  normals_ = std::move(normals);
  uvs_ = std::move(uvs);
  colors_ = std::move(colors);
  subMeshes_ = std::move(subs);
  RecalculateBounds();
}

} // namespace Engine
