/*
 * Turns stored drag routes into pointer events with a small state machine. Begin hands over the
 * routes, then repeated Frame calls step from waiting through press and move to release, each call
 * making at most one pointer event. Car and route positions are world coordinates, projected
 * through the camera at the moment of the event.
 */
#include "apps/parkline/autoplay.h"

#include "platform/core/log.h"
#include "platform/input/input_injector.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace Parkline {

namespace {

Engine::Vector2 ToScreen(const Engine::Camera& camera, Engine::Vector3 world) {
  const Engine::Vector3 s = camera.WorldToScreenPoint(world);
  return {s.x, s.y};
}

} // namespace

void Autoplay::Begin(std::vector<Route> routes, int waitFrames) {
  routes_ = std::move(routes);
  route_ = 0;
  point_ = 0;
  wait_ = waitFrames;
  phase_ = routes_.empty() ? Phase::Idle : Phase::Wait;
}

void Autoplay::Frame(Engine::World& world, Engine::Camera* camera, Engine::InputInjector& input) {
  if (phase_ == Phase::Idle) return;
  if (!camera) return; // the level is not there yet
  switch (phase_) {
  case Phase::Wait:
    // The count drops before the test: with 10, the tenth call switches to Press and the eleventh
    // touches the car. Calls without a camera do not count.
    if (--wait_ <= 0) phase_ = Phase::Press;
    return;
  case Phase::Press: {
    const Route& r = routes_[route_];
    Engine::SceneObject* car = world.Find(r.car);
    if (!car) {
      Engine::Log::Error("Autoplay: no car \"" + r.car + "\" in the level");
      // No pointer is down here, so going to Release just moves on to the next route.
      phase_ = Phase::Release;
      return;
    }
    input.PointerDown(ToScreen(*camera, car->GetTransform().Position()));
    point_ = 0;
    phase_ = Phase::Move;
    return;
  }
  case Phase::Move: {
    const Route& r = routes_[route_];
    if (point_ < r.points.size()) {
      input.PointerMove(ToScreen(*camera, r.points[point_++]));
      return;
    }
    input.PointerUp();
    phase_ = Phase::Release;
    return;
  }
  case Phase::Release:
    // One quiet frame between routes, so the release and the next press land in separate frames.
    if (++route_ < routes_.size()) {
      phase_ = Phase::Wait;
      wait_ = 1;
    } else {
      phase_ = Phase::Idle;
    }
    return;
  case Phase::Idle: return;
  }
}

} // namespace Parkline
