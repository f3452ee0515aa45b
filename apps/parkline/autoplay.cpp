#include "apps/parkline/autoplay.h"

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/input/input_injector.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

#include <boost/json.hpp>

namespace Parkline {

namespace {

bool ReadPoint(const boost::json::value& v, Engine::Vector3& out) {
  const auto* a = v.if_array();
  if (!a || a->size() != 3) return false;
  float xyz[3];
  for (std::size_t i = 0; i < 3; ++i) {
    if (!(*a)[i].is_number()) return false;
    xyz[i] = float((*a)[i].to_number<double>());
  }
  out = {xyz[0], xyz[1], xyz[2]};
  return true;
}

Engine::Vector2 ToScreen(const Engine::Camera& camera, Engine::Vector3 world) {
  const Engine::Vector3 s = camera.WorldToScreenPoint(world);
  return {s.x, s.y};
}

} // namespace

std::optional<std::vector<Route>> ParseSolution(const std::string& text, std::string& error) {
  boost::system::error_code ec;
  const boost::json::value doc = boost::json::parse(text, ec);
  if (ec) {
    error = "not JSON: " + ec.message();
    return std::nullopt;
  }
  const auto* routes = doc.is_object() && doc.as_object().contains("routes")
                           ? doc.as_object().at("routes").if_array()
                           : nullptr;
  if (!routes) {
    error = "no \"routes\" array";
    return std::nullopt;
  }
  std::vector<Route> out;
  for (std::size_t i = 0; i < routes->size(); ++i) {
    const auto* r = (*routes)[i].if_object();
    const auto* car = r && r->contains("car") ? r->at("car").if_string() : nullptr;
    const auto* points = r && r->contains("points") ? r->at("points").if_array() : nullptr;
    if (!car || !points) {
      error = "routes[" + std::to_string(i) + "] needs \"car\" and \"points\"";
      return std::nullopt;
    }
    Route route{std::string(*car), {}};
    for (std::size_t k = 0; k < points->size(); ++k) {
      Engine::Vector3 p;
      if (!ReadPoint((*points)[k], p)) {
        error = "routes[" + std::to_string(i) + "].points[" + std::to_string(k) + "] is no [x, y, z]";
        return std::nullopt;
      }
      route.points.push_back(p);
    }
    out.push_back(std::move(route));
  }
  return out;
}

std::optional<std::vector<Route>> LoadSolution(const std::filesystem::path& file, std::string& error) {
  auto text = Engine::Assets::ReadFile(file);
  if (!text) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  auto routes = ParseSolution(*text, error);
  if (!routes) error = file.string() + ": " + error;
  return routes;
}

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
    if (--wait_ <= 0) phase_ = Phase::Press;
    return;
  case Phase::Press: {
    const Route& r = routes_[route_];
    Engine::SceneObject* car = world.Find(r.car);
    if (!car) {
      Engine::Log::Error("Autoplay: no car \"" + r.car + "\" in the level");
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
