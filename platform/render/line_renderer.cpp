/*
 * Turns a list of points into a flat, upward-facing mesh: a ribbon with two vertices per point,
 * then fans of triangles that round the ends and joints. Rebuild fills the working arrays, with
 * AddCap appending the fans, and Commit passes them to the mesh that GetDraw and LocalBounds use.
 * SetDirty only notes a change, and OnFrame rebuilds in a later frame, so until then drawing and
 * bounds still show the previous shape. Vertices, normals, uvs and colours must stay equally long,
 * as they share one index.
 */
#include "platform/render/line_renderer.h"

#include "platform/render/mesh.h"
#include "platform/scene/world.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Direction in the XZ plane, or zero for points on top of each other.
Vector3 FlatDirection(Vector3 from, Vector3 to) {
  // Height is ignored, so a point straight above another counts as on top of it. The limit is on
  // the squared length: 1e-12 means a distance of 1e-6.
  const Vector3 d{to.x - from.x, 0.0f, to.z - from.z};
  return d.SqrMagnitude() > 1e-12f ? d.Normalized() : Vector3::Zero();
}

// Right-hand side of a direction in the XZ plane (Forward -> Right).
Vector3 SideOf(Vector3 t) { return {t.z, 0.0f, -t.x}; }

int Segments(int rounded) { return std::clamp(rounded, 0, LineRenderer::MaxRoundSegments); }

// Twice the signed area of a triangle seen from above (x right, z up); negative = clockwise.
float SignedArea(Vector3 a, Vector3 b, Vector3 c) {
  return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

} // namespace

LineRenderer::LineRenderer() : mesh_(std::make_unique<Mesh>("Line")) {}

// The clone gets its own point list and mesh, so editing one line leaves the other alone. The
// working arrays and the dirty mark are not carried over.
LineRenderer::LineRenderer(const LineRenderer& other)
    : Renderer(other), points_(other.points_ ? std::make_shared<PointList>(*other.points_) : nullptr),
      mesh_(std::make_unique<Mesh>(*other.mesh_)) {}

LineRenderer::~LineRenderer() = default;

std::unique_ptr<Component> LineRenderer::Clone() const {
  return std::unique_ptr<Component>(new LineRenderer(*this));
}

std::shared_ptr<Material> LineRenderer::DefaultMaterial() const {
  return Detail::BuiltInMaterial("Unlit/Color");
}

void LineRenderer::SetDirty() {
  // Keeps the frame of the first change, so a line edited in every frame cannot put off its
  // rebuild for ever.
  if (dirty_) return;
  dirty_ = true;
  dirtyFrame_ = GetWorld().GetClock().FrameCount();
}

void LineRenderer::OnWake() { Rebuild(); }

void LineRenderer::OnFrame() {
  // A change made in frame 10 is skipped by an OnFrame of frame 10 and built in frame 11,
  // gathering all edits made until then.
  if (dirty_ && GetWorld().GetClock().FrameCount() > dirtyFrame_) Rebuild();
}

Bounds LineRenderer::LocalBounds() const { return mesh_->GetBounds(); }

bool LineRenderer::GetDraw(RendererDraw& out) {
  if (mesh_->VertexCount() == 0) return false;
  out = RendererDraw{};
  // The mesh stays owned by this component and is refilled in place by later rebuilds.
  out.mesh = mesh_.get();
  return true;
}

// Appends a fan around p: the half behind it for Start, the half ahead for End, a whole circle for
// Full. side and along must be unit vectors at right angles. With 4 segments a half circle has rim
// points at 0, 45, 90, 135 and 180 degrees, so 6 vertices and 4 triangles.
void LineRenderer::AddCap(const LinePoint& p, Vector3 side, Vector3 along, Cap cap, float v) {
  const int segments = Segments(p.rounded);
  if (segments == 0) return;
  const float radius = std::max(p.width, 0.0f) * 0.5f;
  const Vector3 outward = cap == Cap::Start ? -along : along;
  const float sweep = cap == Cap::Full ? 2.0f * Math::PI : Math::PI;

  const auto centre = std::uint32_t(vertices_.size());
  vertices_.push_back(p.position);
  uvs_.push_back({0.5f, v});
  for (int k = 0; k <= segments; ++k) {
    const float a = sweep * float(k) / float(segments);
    // From the right edge round the outside to the left edge (or all the way round).
    const Vector3 dir = side * std::cos(a) + outward * std::sin(a);
    vertices_.push_back(p.position + dir * radius);
    // Continues the ribbon's mapping: u runs from 1 at the right edge to 0 at the left, and v
    // moves with the distance along the line, so the tip of an End cap of radius 0.5 has v + 0.5.
    uvs_.push_back({0.5f + 0.5f * Vector3::Dot(dir, side), v + Vector3::Dot(dir, along) * radius});
  }
  for (int k = 0; k < segments + 2; ++k) {
    normals_.push_back(Vector3::Up());
    colors_.push_back(p.color);
  }
  // Start and End sweep in opposite senses, so the first triangle decides the winding for the
  // whole fan, keeping it clockwise from above like the ribbon.
  const bool clockwise = SignedArea(vertices_[centre], vertices_[centre + 1], vertices_[centre + 2]) <= 0.0f;
  for (int k = 0; k < segments; ++k) {
    const std::uint32_t a = centre + 1 + std::uint32_t(k), b = a + 1;
    indices_.push_back(centre);
    indices_.push_back(clockwise ? a : b);
    indices_.push_back(clockwise ? b : a);
  }
}

void LineRenderer::Rebuild() {
  ++rebuilds_;
  dirty_ = false;
  vertices_.clear();
  normals_.clear();
  uvs_.clear();
  colors_.clear();
  indices_.clear();

  const PointList empty;
  const PointList& points = points_ ? *points_ : empty;
  const std::size_t n = points.size();

  if (n == 1) {
    AddCap(points[0], Vector3::Right(), Vector3::Forward(), Cap::Full, 0.0f);
  } else if (n >= 2) {
    // Segment directions; a segment of no length takes its neighbour's, a line of no length +z.
    directions_.resize(n - 1);
    Vector3 last = Vector3::Zero();
    // Two passes fill the gaps: forwards from the segment before, then backwards for those at the
    // start. Directions 0, A, 0, B become 0, A, A, B and then A, A, A, B.
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const Vector3 d = FlatDirection(points[i].position, points[i + 1].position);
      if (d.SqrMagnitude() > 0.0f) last = d;
      directions_[i] = last;
    }
    if (last.SqrMagnitude() == 0.0f) last = Vector3::Forward();
    for (std::size_t i = n - 1; i-- > 0;) {
      if (directions_[i].SqrMagnitude() == 0.0f) directions_[i] = last;
      last = directions_[i];
    }

    float v = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
      const LinePoint& p = points[i];
      Vector3 t;
      float miter = 1.0f;
      if (i == 0) {
        t = directions_[0];
      } else if (i == n - 1) {
        t = directions_[n - 2];
      } else {
        t = (directions_[i - 1] + directions_[i]).Normalized();
        if (t.SqrMagnitude() == 0.0f) t = directions_[i - 1]; // the line turns straight back
        // Keep the edges parallel to both segments, but never wider than twice the width.
        miter = 1.0f / std::max(Vector3::Dot(SideOf(t), SideOf(directions_[i - 1])), 0.5f);
      }
      const Vector3 side = SideOf(t);
      const float half = std::max(p.width, 0.0f) * 0.5f * miter;
      vertices_.push_back(p.position - side * half);
      vertices_.push_back(p.position + side * half);
      uvs_.push_back({0.0f, v});
      uvs_.push_back({1.0f, v});
      normals_.push_back(Vector3::Up());
      normals_.push_back(Vector3::Up());
      colors_.push_back(p.color);
      colors_.push_back(p.color);
      // v is the length travelled, height included: gaps of 2 and 3 give 0, 2 and 5.
      if (i + 1 < n) v += Vector3::Distance(p.position, points[i + 1].position);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
      // Relies on point i owning vertices 2i (left) and 2i + 1 (right), so no cap may be added
      // before the ribbon is complete.
      const auto l0 = std::uint32_t(2 * i), r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
      const std::uint32_t quad[6] = {l0, l1, r1, l0, r1, r0}; // clockwise seen from above
      indices_.insert(indices_.end(), std::begin(quad), std::end(quad));
    }

    for (std::size_t i = 0; i < n; ++i) {
      const Vector3 t = i == 0 ? directions_[0] : i == n - 1 ? directions_[n - 2] : directions_[i - 1];
      const Cap cap = i == 0 ? Cap::Start : i == n - 1 ? Cap::End : Cap::Full;
      // Caps only append, so uvs_[2 * i] still holds the ribbon's v for this point.
      AddCap(points[i], SideOf(t), t, cap, uvs_[2 * i].y);
    }
  }
  Commit();
}

// For a line without points the arrays are empty, which leaves the mesh without vertices and makes
// GetDraw return false.
void LineRenderer::Commit() {
  mesh_->Clear();
  mesh_->SetVertices(vertices_);
  mesh_->SetNormals(normals_);
  mesh_->SetUVs(uvs_);
  mesh_->SetColors(colors_);
  mesh_->SetTriangles(indices_);
}

} // namespace Engine
