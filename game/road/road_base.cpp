/*
 * Holds the drawn route in one point list that the line renderer shares, so a new point needs no
 * copying. Each change goes through Points(), which makes sure the list exists, and ends in
 * HandToRenderer(), which makes sure the renderer holds that list and marks it dirty.
 */
#include "game/road/road_base.h"

#include "platform/reflection/reflect_refs.h"
#include "platform/scene/scene_object.h"

namespace Game::Road {

PARKLINE_REGISTER_COMPONENT(RoadBase, "RoadBase", Engine::Component) {
  type.Property(
      "lineRenderer", [](const RoadBase& r) { return Engine::Reflection::ObjectOf(r.lineRenderer); },
      [](RoadBase& r, const Engine::Variant& v, std::string* error) {
        return Engine::Reflection::ComponentFrom(v, "LineRenderer", r.lineRenderer, error);
      });
  // The null setter goes with a derived value: the count comes from the size of linePoints.
  type.Property("LinePointsCount", &RoadBase::LinePointsCount, nullptr);
}

void RoadBase::OnWake() {
  linePoints = std::make_shared<Engine::LineRenderer::PointList>();
  linePoints->reserve(ReservedPoints);
  // A renderer already set by the scene wins over the one on this object.
  if (!lineRenderer) lineRenderer = Engine::Ref<Engine::LineRenderer>(GetComponent<Engine::LineRenderer>());
  HandToRenderer();
}

Engine::LineRenderer::PointList& RoadBase::Points() {
  if (!linePoints) {
    linePoints = std::make_shared<Engine::LineRenderer::PointList>();
    linePoints->reserve(ReservedPoints);
  }
  return *linePoints;
}

void RoadBase::HandToRenderer() {
  Engine::LineRenderer* renderer = lineRenderer.Get();
  if (!renderer) return;
  // The list is handed over only when the renderer holds a different one. Points are edited in
  // place, so the pointer usually stays the same and SetDirty is what reports the change.
  if (renderer->Points() != linePoints) renderer->SetPoints(linePoints);
  renderer->SetDirty();
}

void RoadBase::AddPosition(Engine::Vector3 pos) {
  auto& points = Points();
  Engine::LinePoint point;
  point.position = pos;
  point.width = 0.2f;
  point.color = Engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
  // Must be decided before push_back, while the list is still empty for the first point.
  point.rounded = points.empty() ? 10 : 0;
  points.push_back(point);
  HandToRenderer();
}

Engine::Vector3 RoadBase::GetLastPosition() const {
  if (!linePoints || linePoints->empty()) return Engine::Vector3::Zero();
  return linePoints->back().position;
}

void RoadBase::Clear() {
  // Clearing a vector keeps its capacity, so the next route reuses the room already reserved.
  Points().clear();
  HandToRenderer();
}

} // namespace Game::Road
