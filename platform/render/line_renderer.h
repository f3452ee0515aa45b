#pragma once
// A flat ribbon through a list of points, in the XZ plane of its object's own space, facing up
// (+y). Each point gives the ribbon's width and colour there; `rounded` > 0 adds a round cap of
// that many segments at the point: a half disc pointing outwards at the first and last point, a
// full disc at a point in between (it covers the join), a round dot for a list of one point.
//
// Mesh layout (what tests and the profiler can count on):
// - 2 or more points: 2 vertices per point (left then right edge), 2 triangles per segment;
//   each point with rounded r > 0 adds r + 2 vertices (centre, then r + 1 around the arc) and r
//   triangles. Texture u runs 0 (left edge) to 1 (right edge), v is the distance along the line.
// - 1 point: a dot of r + 2 vertices and r triangles when rounded r > 0; nothing otherwise (a point
//   has no direction for a ribbon).
// - No points: an empty mesh, nothing drawn.
// Rounding is limited to MaxRoundSegments segments per point; widths below 0 count as 0.
// Triangles wind clockwise seen from above.
//
// The point list may be shared with its owner (the road keeps the same list): the renderer reads it
// only when it rebuilds. Rebuilds happen once when the component wakes and, after SetDirty, once in
// the first per-frame update of a later frame, so a change made in one frame shows from the next
// frame on whatever order components run in. A rebuild reuses the mesh's storage: once the storage
// is large enough, rebuilding allocates nothing.

#include "platform/core/math.h"
#include "platform/render/fwd.h"
#include "platform/render/renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

struct LinePoint {
  Vector3 position;
  float width = 0.2f;
  Color color = Color::White();
  int rounded = 0; // rounding segments at this point
};

class LineRenderer : public Renderer {
public:
  using PointList = std::vector<LinePoint>;
  static constexpr int MaxRoundSegments = 128;

  LineRenderer();
  ~LineRenderer() override;

  // The list it draws (shared, not copied). Null reads as an empty list.
  void SetPoints(std::shared_ptr<PointList> points) { points_ = std::move(points); }
  const std::shared_ptr<PointList>& Points() const { return points_; }
  // The list changed: rebuild in the next frame.
  void SetDirty();
  bool IsDirty() const { return dirty_; }

  // The ribbon as last built.
  const Mesh& GetMesh() const { return *mesh_; }
  // How many times the ribbon has been built.
  std::uint64_t RebuildCount() const { return rebuilds_; }
  // Builds now from the current list (what the wake and per-frame steps call).
  void Rebuild();

  // Drawn with "Unlit/Color" (material colour x vertex colour) unless given a material.
  std::shared_ptr<Material> DefaultMaterial() const override;
  Bounds LocalBounds() const override;
  bool GetDraw(RendererDraw& out) override;
  std::unique_ptr<Component> Clone() const override;

  void OnWake() override;
  void OnFrame() override;

protected:
  LineRenderer(const LineRenderer& other);

private:
  enum class Cap { Start, End, Full };
  void AddCap(const LinePoint& p, Vector3 side, Vector3 along, Cap cap, float v);
  void Commit();

  std::shared_ptr<PointList> points_;
  std::unique_ptr<Mesh> mesh_;
  bool dirty_ = false;
  std::uint64_t dirtyFrame_ = 0; // frame in which it was first marked since the last rebuild
  std::uint64_t rebuilds_ = 0;

  // Build scratch, kept between rebuilds.
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uvs_;
  std::vector<Color> colors_;
  std::vector<std::uint32_t> indices_;
  std::vector<Vector3> directions_;
};

} // namespace Engine
