#pragma once
// A car's road: the route the player draws, as line points in drawing order, shared with the line
// renderer that draws them as a flat ribbon. Points are world positions; the road object sits at
// the world origin without rotation or scale, so they are also the renderer's local points.

#include "platform/core/math.h"
#include "platform/reflection/reflect.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <memory>
#include <vector>

namespace Game::Road {

class RoadBase : public Engine::Component {
public:
  // Routes rarely grow past this many points; room for them is made up front, so drawing and
  // launching stay free of reallocations.
  static constexpr int ReservedPoints = 256;

  // The line renderer on the road object (scene-set; the road's own one when left empty).
  Engine::Ref<Engine::LineRenderer> lineRenderer;
  // The route, shared with the line renderer.
  std::shared_ptr<Engine::LineRenderer::PointList> linePoints;

  int LinePointsCount() const { return linePoints ? int(linePoints->size()) : 0; }
  // Appends a point of width 0.2, opaque white, rounded with 10 segments when it is the first.
  virtual void AddPosition(Engine::Vector3 pos);
  // The last point's position; (0, 0, 0) for an empty road.
  virtual Engine::Vector3 GetLastPosition() const;
  void Clear();

  void OnWake() override;

  BOOST_DESCRIBE_CLASS(RoadBase, (Engine::Component), (Clear), (), ())

private:
  // Makes the list when a caller comes before the road woke, and hands it to the renderer.
  Engine::LineRenderer::PointList& Points();
  void HandToRenderer();
};
PARKLINE_REFLECT_DECLARE(RoadBase);

} // namespace Game::Road
