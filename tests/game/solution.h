#pragma once
// A level's stored solution: assets/Solutions/Level_N.json,
// {"routes": [{"car": name, "points": [[x, y, z], ...]}, ...]} — the routes in drawing order.

#include "platform/assets/assets.h"
#include "platform/core/math.h"
#include "platform/reflection/json.h"

#include <boost/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace GameTest {

struct Route {
  std::string car;
  std::vector<Engine::Vector3> points;
};

// The routes of the file, or nullopt with the reason in *why.
inline std::optional<std::vector<Route>> ReadSolution(const std::string& file, std::string* why) {
  const auto text = Engine::Assets::ReadFile(file);
  if (!text) {
    *why = "cannot read " + file;
    return std::nullopt;
  }
  const auto json = Engine::Reflection::ParseJson(*text, why);
  if (!json) return std::nullopt;
  std::vector<Route> routes;
  try {
    for (const auto& r : json->at("routes").as_array()) {
      Route route{std::string(r.at("car").as_string()), {}};
      for (const auto& p : r.at("points").as_array()) {
        const auto& xyz = p.as_array();
        route.points.push_back({float(xyz.at(0).to_number<double>()), float(xyz.at(1).to_number<double>()),
                                float(xyz.at(2).to_number<double>())});
      }
      routes.push_back(std::move(route));
    }
  } catch (const std::exception& e) {
    *why = file + ": " + e.what();
    return std::nullopt;
  }
  return routes;
}

} // namespace GameTest
