#pragma once
// Plays a level's stored solution by simulated touches: for each route, a press on the car, a drag
// through the route's points (projected to the screen through the level camera), a release; one
// pointer event per frame, as a finger would give them. The routes come from the level's stored
// solution (game/solution/solution.h).

#include "game/solution/solution.h"

#include <vector>

namespace Engine {
class Camera;
class InputInjector;
class World;
} // namespace Engine

namespace Parkline {

using Game::Route;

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
