/*
 * Turns solution JSON into routes and reports the first problem found. ReadSolution loads the text
 * and passes it to ParseSolution, which checks the structure level by level and uses ReadPoint for
 * each point. Parsing is all or nothing: one bad point rejects the whole solution.
 */
#include "game/solution/solution.h"

#include "platform/assets/assets.h"

#include <boost/json.hpp>

namespace Game {

namespace {

bool ReadPoint(const boost::json::value& v, Engine::Vector3& out) {
  const auto* a = v.if_array();
  // Exactly three numbers are required, so [1, 2] is refused; whole numbers and decimals are both
  // accepted. out is written only after all three pass.
  if (!a || a->size() != 3) return false;
  float xyz[3];
  for (std::size_t i = 0; i < 3; ++i) {
    if (!(*a)[i].is_number()) return false;
    xyz[i] = float((*a)[i].to_number<double>());
  }
  out = {xyz[0], xyz[1], xyz[2]};
  return true;
}

// Returning nullopt_t lets a caller store the reason and return the empty result in one statement,
// whatever its optional holds.
std::nullopt_t Fail(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return std::nullopt;
}

} // namespace

std::optional<std::vector<Route>> ParseSolution(std::string_view text, std::string* why) {
  boost::system::error_code ec;
  // With an error code, malformed text is reported through ec instead of a thrown exception.
  const boost::json::value doc = boost::json::parse(text, ec);
  if (ec) return Fail(why, "not JSON: " + ec.message());
  const auto* object = doc.if_object();
  const auto* routes = object && object->contains("routes") ? object->at("routes").if_array() : nullptr;
  // Covers a top level that is no object, a missing key and a value that is no array. An empty
  // array passes and gives an empty list, not nullopt.
  if (!routes) return Fail(why, "no \"routes\" array");
  std::vector<Route> out;
  for (std::size_t i = 0; i < routes->size(); ++i) {
    const auto* r = (*routes)[i].if_object();
    const auto* car = r && r->contains("car") ? r->at("car").if_string() : nullptr;
    const auto* points = r && r->contains("points") ? r->at("points").if_array() : nullptr;
    if (!car || !points) return Fail(why, "routes[" + std::to_string(i) + "] needs \"car\" and \"points\"");
    Route route{std::string(*car), {}};
    for (std::size_t k = 0; k < points->size(); ++k) {
      Engine::Vector3 p;
      if (!ReadPoint((*points)[k], p))
        return Fail(why,
                    "routes[" + std::to_string(i) + "].points[" + std::to_string(k) + "] is no [x, y, z]");
      route.points.push_back(p);
    }
    out.push_back(std::move(route));
  }
  return out;
}

std::optional<std::vector<Route>> ReadSolution(const std::filesystem::path& file, std::string* why) {
  const auto text = Engine::Assets::ReadFile(file);
  if (!text) return Fail(why, "cannot read " + file.string());
  auto routes = ParseSolution(*text, why);
  if (!routes && why) *why = file.string() + ": " + *why;
  return routes;
}

std::filesystem::path SolutionFile(std::string_view scene) {
  // Only builds the path: "Level_3" gives Solutions/Level_3.json under the root, whether or not
  // the file exists.
  return Engine::Assets::Root() / "Solutions" / (std::string(scene) + ".json");
}

} // namespace Game
