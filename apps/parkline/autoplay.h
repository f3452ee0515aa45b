#pragma once
// Plays a level's stored solution by simulated touches: for each route, a press on the car, a drag
// through the route's points (projected to the screen through the level camera), a release; one
// pointer event per frame, as a finger would give them. Solutions live in
// "Solutions/Level_N.json" under the assets root:
//   {"routes": [{"car": "<car object name>", "points": [[x, y, z], ...]}, ...]}

#include "platform/core/math.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Camera;
class InputInjector;
class World;
} // namespace Engine

namespace Parkline {

struct Route {
  std::string car;
  std::vector<Engine::Vector3> points;
};

// The routes of a solution file; nullopt with a message for a missing or malformed file.
std::optional<std::vector<Route>> LoadSolution(const std::filesystem::path& file, std::string& error);
std::optional<std::vector<Route>> ParseSolution(const std::string& text, std::string& error);

class Autoplay {
public:
  // Starts after waitFrames frames (the level settles first).
  void Begin(std::vector<Route> routes, int waitFrames = 10);
  void Cancel() { routes_.clear(), phase_ = Phase::Idle; }
  bool Running() const { return phase_ != Phase::Idle; }

  // Queues this frame's pointer event, if any, for the next frame.
  void Frame(Engine::World& world, Engine::Camera* camera, Engine::InputInjector& input);

private:
  enum class Phase { Idle, Wait, Press, Move, Release };
  std::vector<Route> routes_;
  std::size_t route_ = 0;
  std::size_t point_ = 0;
  int wait_ = 0;
  Phase phase_ = Phase::Idle;
};

} // namespace Parkline
