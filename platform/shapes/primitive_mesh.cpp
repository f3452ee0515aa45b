/*
 * Turns a few shape settings into triangle meshes and puts them, with a coloured material, on a
 * scene object. Rebuild hands the component's settings to SharedMesh, which looks them up in a
 * cache and calls BuildMesh only on a miss. BuildMesh picks a builder, which feeds vertices, quads
 * and flat polygons into a SolidBuilder whose Finish makes the mesh. Both caches are function
 * statics without a lock and hold weak pointers, so a mesh or material lives only as long as
 * someone uses it.
 */
#include "platform/shapes/primitive_mesh.h"

#include "platform/core/log.h"
#include "platform/physics/physics_types.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_types.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

namespace Engine {

PARKLINE_REGISTER_COMPONENT(MeshPrimitive, "MeshPrimitive", Engine::Component) {}

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Compared directly with squared distances, this merges corners closer than 0.00001. Squared and
// compared with a squared cross product, it rejects triangles whose doubled area is below 1e-10.
constexpr float kTinyArea = 1e-10f;

// Collects triangles of a convex solid centred on the origin. Every triangle is turned to face away
// from the centre (front faces wind clockwise seen from outside), so the builders below need not
// care about the order in which they list corners.
class SolidBuilder {
public:
  std::uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
    vertices_.push_back(p);
    normals_.push_back(n);
    uvs_.push_back(uv);
    return std::uint32_t(vertices_.size() - 1);
  }

  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vector3 pa = vertices_[a], pb = vertices_[b], pc = vertices_[c];
    const Vector3 n = Vector3::Cross(pb - pa, pc - pa);
    // Triangles without area are expected: the quads at a sphere's top pole, or in the corners of
    // a rounded box with radius 0, collapse and are left out here.
    if (n.SqrMagnitude() < kTinyArea * kTinyArea) return;
    const Vector3 centroid = (pa + pb + pc) * (1.0f / 3.0f);
    // n points outward when it agrees with the direction from the origin to the triangle;
    // otherwise swapping two corners reverses the winding. This works only for solids built around
    // the origin.
    if (Vector3::Dot(n, centroid) < 0.0f) std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
  }

  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // A flat convex polygon with its own vertices and one normal; corners in order around it.
  // Repeated corners are dropped; nothing is added when fewer than three remain or it has no area.
  void Flat(std::vector<Vector3> corners) {
    std::vector<Vector3> pts;
    for (const Vector3& p : corners)
      if (pts.empty() || (p - pts.back()).SqrMagnitude() > kTinyArea) pts.push_back(p);
    while (pts.size() > 1 && (pts.front() - pts.back()).SqrMagnitude() <= kTinyArea) pts.pop_back();
    if (pts.size() < 3) return;
    Vector3 n = Vector3::Zero();
    Vector3 centroid = Vector3::Zero();
    // The cross products of the fan add up to a vector as long as twice the polygon's area, 2 for
    // a unit square. Collinear corners add nothing, so they cannot spoil the normal.
    for (std::size_t i = 1; i + 1 < pts.size(); ++i)
      n += Vector3::Cross(pts[i] - pts[0], pts[i + 1] - pts[0]);
    for (const Vector3& p : pts) centroid += p;
    centroid = centroid * (1.0f / float(pts.size()));
    if (n.SqrMagnitude() < kTinyArea * kTinyArea) return;
    n = n.Normalized();
    if (Vector3::Dot(n, centroid) < 0.0f) n = n * -1.0f;
    // Planar texture coordinates over the face's own axes.
    const Vector3 u = (pts[1] - pts[0]).Normalized();
    // The coordinates are distances from the first corner, not fractions: a first edge 2 units
    // long runs from 0 to 2 in u. v turns with n, so it goes negative on faces whose normal was
    // flipped.
    const Vector3 v = Vector3::Cross(n, u);
    const std::uint32_t first = std::uint32_t(vertices_.size());
    for (const Vector3& p : pts) Vertex(p, n, {Vector3::Dot(p - pts[0], u), Vector3::Dot(p - pts[0], v)});
    for (std::uint32_t i = 1; i + 1 < pts.size(); ++i) Triangle(first, first + i, first + i + 1);
  }

  std::shared_ptr<Mesh> Finish(const std::string& name) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(vertices_);
    mesh->SetNormals(normals_);
    mesh->SetUVs(uvs_);
    mesh->SetTriangles(indices_);
    return mesh;
  }

private:
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uvs_;
  std::vector<std::uint32_t> indices_;
};

// Outward normal of the ellipsoid with semi-axes r at point p.
Vector3 EllipsoidNormal(Vector3 p, Vector3 r) {
  auto inv = [](float v, float radius) { return radius > 0.0f ? v / (radius * radius) : 0.0f; };
  const Vector3 n{inv(p.x, r.x), inv(p.y, r.y), inv(p.z, r.z)};
  return n.SqrMagnitude() > 0.0f ? n.Normalized() : Vector3::Up();
}

void BuildBox(SolidBuilder& b, Vector3 h) {
  const float xs[2] = {-h.x, h.x}, ys[2] = {-h.y, h.y}, zs[2] = {-h.z, h.z};
  for (float x : xs) b.Flat({{x, -h.y, -h.z}, {x, h.y, -h.z}, {x, h.y, h.z}, {x, -h.y, h.z}});
  for (float y : ys) b.Flat({{-h.x, y, -h.z}, {h.x, y, -h.z}, {h.x, y, h.z}, {-h.x, y, h.z}});
  for (float z : zs) b.Flat({{-h.x, -h.y, z}, {h.x, -h.y, z}, {h.x, h.y, z}, {-h.x, h.y, z}});
}

// Each fraction is taken of the full depth 2 * h.z: with h.z = 2, a span of (-0.3, 0.2) puts the
// top from z = -1.2 to 0.8. The ends are put in order because a crossed outline would not be
// convex, which Flat needs.
void BuildWedge(SolidBuilder& b, Vector3 h, Vector2 span) {
  float back = Math::Clamp(span.x, -0.5f, 0.5f) * 2.0f * h.z;
  float front = Math::Clamp(span.y, -0.5f, 0.5f) * 2.0f * h.z;
  if (front < back) std::swap(front, back);
  // The side outline (z, y), going round: bottom back, bottom front, top front, top back.
  const Vector2 outline[4] = {{-h.z, -h.y}, {h.z, -h.y}, {front, h.y}, {back, h.y}};
  for (float x : {-h.x, h.x}) {
    std::vector<Vector3> side;
    for (const Vector2& p : outline) side.push_back({x, p.y, p.x});
    b.Flat(side);
  }
  // Keep this corner order. The slope of a full ramp, span (-0.5, -0.5) or (0.5, 0.5), passes
  // through the origin, so its corners average to zero and Flat cannot tell which side is outside;
  // the order listed here already gives the outward normal. The ramp's top edge has no length, and
  // Flat drops that face.
  for (int i = 0; i < 4; ++i) {
    const Vector2 p = outline[i], q = outline[(i + 1) % 4];
    b.Flat({{-h.x, p.y, p.x}, {h.x, p.y, p.x}, {h.x, q.y, q.x}, {-h.x, q.y, q.x}});
  }
}

// Points around an outline in the xz plane with their outward normals, closed (last == first).
struct Ring {
  std::vector<Vector2> points;
  std::vector<Vector2> normals;
};

Ring Ellipse(float rx, float rz, int segments) {
  Ring ring;
  for (int i = 0; i <= segments; ++i) {
    // The modulo makes the closing point exactly equal to the first, which the rounded sine of a
    // full turn would not.
    const float a = 2.0f * kPi * float(i % segments) / float(segments);
    const float c = std::cos(a), s = std::sin(a);
    ring.points.push_back({rx * c, rz * s});
    Vector2 n{rx > 0.0f ? c / rx : 0.0f, rz > 0.0f ? s / rz : 0.0f};
    const float len = std::sqrt(n.x * n.x + n.y * n.y);
    ring.normals.push_back(len > 0.0f ? Vector2{n.x / len, n.y / len} : Vector2{c, s});
  }
  return ring;
}

Ring RoundedRect(float hx, float hz, float radius, int segments) {
  Ring ring;
  // Each corner gets segments / 4 steps, rounded down, so 16 and 18 both give 4 steps and 5
  // points. The straight sides need no points of their own: the end of one corner and the start of
  // the next have the same normal.
  const int perCorner = std::max(1, segments / 4);
  const Vector2 centres[4] = {{hx - radius, hz - radius},
                              {-(hx - radius), hz - radius},
                              {-(hx - radius), -(hz - radius)},
                              {hx - radius, -(hz - radius)}};
  for (int corner = 0; corner < 4; ++corner) {
    for (int i = 0; i <= perCorner; ++i) {
      const float a = (float(corner) + float(i) / float(perCorner)) * 0.5f * kPi;
      const float c = std::cos(a), s = std::sin(a);
      ring.points.push_back({centres[corner].x + radius * c, centres[corner].y + radius * s});
      ring.normals.push_back({c, s});
    }
  }
  ring.points.push_back(ring.points.front());
  ring.normals.push_back(ring.normals.front());
  return ring;
}

// A prism over a closed outline: smooth sides from y = -hy to hy and flat caps.
void BuildExtrusion(SolidBuilder& b, const Ring& ring, float hy) {
  const std::size_t n = ring.points.size();
  std::vector<std::uint32_t> bottom, top;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 p = ring.points[i], nn = ring.normals[i];
    const Vector3 normal{nn.x, 0.0f, nn.y};
    const float u = float(i) / float(n - 1);
    bottom.push_back(b.Vertex({p.x, -hy, p.y}, normal, {u, 0.0f}));
    top.push_back(b.Vertex({p.x, hy, p.y}, normal, {u, 1.0f}));
  }
  for (std::size_t i = 0; i + 1 < n; ++i) b.Quad(bottom[i], bottom[i + 1], top[i + 1], top[i]);
  // Flat gives the caps vertices of their own, so the rim stays a hard edge while the side is
  // shaded smoothly.
  for (float y : {-hy, hy}) {
    std::vector<Vector3> cap;
    for (std::size_t i = 0; i + 1 < n; ++i) cap.push_back({ring.points[i].x, y, ring.points[i].y});
    b.Flat(cap);
  }
}

// Rings of an ellipsoid (semi-axes r) from the top pole down; the upper half is raised by lift and
// the lower half lowered by it, with the equator doubled, which makes a capsule (lift 0: a sphere).
void BuildRound(SolidBuilder& b, Vector3 r, float lift, int segments) {
  const int half = std::max(1, segments / 4);
  std::vector<std::vector<std::uint32_t>> rings;
  auto addRing = [&](int j, float offset) {
    const float theta = 0.5f * kPi * float(j) / float(half); // 0 at the top pole, pi at the bottom
    std::vector<std::uint32_t> ring;
    for (int i = 0; i <= segments; ++i) {
      const float phi = 2.0f * kPi * float(i % segments) / float(segments);
      const Vector3 unlifted{r.x * std::sin(theta) * std::cos(phi), r.y * std::cos(theta),
                             r.z * std::sin(theta) * std::sin(phi)};
      const Vector3 p{unlifted.x, unlifted.y + offset, unlifted.z};
      // The normal is taken from the point before the shift, because EllipsoidNormal expects an
      // ellipsoid centred on the origin.
      ring.push_back(b.Vertex(p, EllipsoidNormal(unlifted, r),
                              {float(i) / float(segments), 1.0f - float(j) / float(2 * half)}));
    }
    rings.push_back(std::move(ring));
  };
  for (int j = 0; j <= half; ++j) addRing(j, lift);
  // The equator ring is added again at the lower offset, and the quads between the two form the
  // capsule's straight wall. With lift 0 they have no area and Triangle drops them. For 16
  // segments half is 4, which gives 10 rings of 17 vertices.
  for (int j = half; j <= 2 * half; ++j) addRing(j, -lift);
  for (std::size_t k = 0; k + 1 < rings.size(); ++k)
    for (int i = 0; i < segments; ++i)
      b.Quad(rings[k][std::size_t(i)], rings[k][std::size_t(i) + 1], rings[k + 1][std::size_t(i) + 1],
             rings[k + 1][std::size_t(i)]);
}

const char* ShapeName(PrimitiveShape shape) {
  switch (shape) {
  case PrimitiveShape::Box: return "Box";
  case PrimitiveShape::RoundedBox: return "RoundedBox";
  case PrimitiveShape::Wedge: return "Wedge";
  case PrimitiveShape::Cylinder: return "Cylinder";
  case PrimitiveShape::Sphere: return "Sphere";
  case PrimitiveShape::Capsule: return "Capsule";
  }
  // Reached only by a value outside the enum. BuildMesh then matches no case either and returns a
  // mesh without vertices.
  return "Unknown";
}

// Settings as they are built: sizes positive, counts and fractions limited, unused ones neutral,
// so that equal meshes share one cache entry.
PrimitiveSettings Normalised(const PrimitiveSettings& in) {
  PrimitiveSettings s;
  s.shape = in.shape;
  s.size = {std::fabs(in.size.x), std::fabs(in.size.y), std::fabs(in.size.z)};
  const bool round = in.shape == PrimitiveShape::RoundedBox || in.shape == PrimitiveShape::Cylinder ||
                     in.shape == PrimitiveShape::Sphere || in.shape == PrimitiveShape::Capsule;
  // Flat-sided shapes get 0, so boxes asked for with 16 and 32 segments share one mesh. A cylinder
  // asked for with 1 segment is built with 3.
  s.segments = round ? std::clamp(in.segments, in.shape == PrimitiveShape::RoundedBox ? 4 : 3, 128) : 0;
  s.rounding = in.shape == PrimitiveShape::RoundedBox ? Math::Clamp01(in.rounding) : 0.0f;
  s.topSpan = in.shape == PrimitiveShape::Wedge ? in.topSpan : Vector2{0.0f, 0.0f};
  return s;
}

using MeshKey = std::tuple<int, float, float, float, int, float, float, float>;
using MaterialKey = std::tuple<std::string, float, float, float, float>;

} // namespace

std::shared_ptr<Mesh> MeshPrimitive::BuildMesh(const PrimitiveSettings& settings) {
  const PrimitiveSettings s = Normalised(settings);
  const Vector3 h = s.size * 0.5f;
  SolidBuilder b;
  switch (s.shape) {
  case PrimitiveShape::Box: BuildBox(b, h); break;
  case PrimitiveShape::Wedge: BuildWedge(b, h, s.topSpan); break;
  case PrimitiveShape::Cylinder: BuildExtrusion(b, Ellipse(h.x, h.z, s.segments), h.y); break;
  case PrimitiveShape::RoundedBox:
    BuildExtrusion(b, RoundedRect(h.x, h.z, s.rounding * std::min(h.x, h.z), s.segments), h.y);
    break;
  case PrimitiveShape::Sphere: BuildRound(b, h, 0.0f, s.segments); break;
  case PrimitiveShape::Capsule: {
    // The limit of h.y keeps the lift from going negative. Size (1, 3, 1) gives caps 0.5 high and
    // a lift of 1, so the wall is 2 long; size (2, 1, 2) gives caps of 0.5 and no lift, a
    // flattened ellipsoid.
    const float capHeight = std::min(std::min(h.x, h.z), h.y);
    BuildRound(b, {h.x, capHeight, h.z}, h.y - capHeight, s.segments);
    break;
  }
  }
  char name[96];
  std::snprintf(name, sizeof name, "Primitive %s %gx%gx%g", ShapeName(s.shape), double(s.size.x),
                double(s.size.y), double(s.size.z));
  return b.Finish(name);
}

std::shared_ptr<Mesh> MeshPrimitive::SharedMesh(const PrimitiveSettings& settings) {
  static std::map<MeshKey, std::weak_ptr<Mesh>> cache;
  const PrimitiveSettings s = Normalised(settings);
  const MeshKey key{int(s.shape), s.size.x,   s.size.y,    s.size.z,
                    s.segments,   s.rounding, s.topSpan.x, s.topSpan.y};
  // A new key gets an empty weak pointer, which locks to null just like one whose mesh has died,
  // so both cases fall through to a build that refills the slot.
  std::weak_ptr<Mesh>& slot = cache[key];
  if (auto mesh = slot.lock()) return mesh;
  auto mesh = BuildMesh(s);
  slot = mesh;
  return mesh;
}

// Callers with the same shader and colour get the same object, so changing it afterwards shows for
// all of them, while the cache key keeps the original colour.
std::shared_ptr<Material> MeshPrimitive::SharedMaterial(const std::string& shaderName, Color color) {
  static std::map<MaterialKey, std::weak_ptr<Material>> cache;
  const MaterialKey key{shaderName, color.r, color.g, color.b, color.a};
  std::weak_ptr<Material>& slot = cache[key];
  if (auto material = slot.lock()) return material;
  auto material = std::make_shared<Material>(std::string_view(shaderName));
  material->SetName(shaderName);
  material->SetColor(color);
  slot = material;
  return material;
}

void MeshPrimitive::Rebuild() {
  SceneObject& object = GetObject();
  MeshFilter* filter = object.GetComponent<MeshFilter>();
  // Components are added only when missing, so calling this again replaces the mesh and material
  // instead of piling up components.
  if (!filter) filter = &object.AddComponent<MeshFilter>();
  MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
  if (!renderer) renderer = &object.AddComponent<MeshRenderer>();
  filter->SetSharedMesh(SharedMesh(Settings()));
  renderer->SetSharedMaterial(SharedMaterial(shader, color));
}

namespace Shapes {
void RegisterTypes() {
  Render::RegisterTypes();
  Physics::RegisterTypes();
  Reflection::RegisterAll<MeshPrimitive>();
}
} // namespace Shapes

} // namespace Engine
