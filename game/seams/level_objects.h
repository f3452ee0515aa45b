#pragma once
// What the level manager and the forklift need of the level's obstacles and props. The obstacle
// and prop components derive from these bases and register with the manager when they wake
// (GameManager::AddObstacle / AddProps); every operation does nothing unless overridden.

#include "game/fwd.h"
#include "platform/scene/component.h"

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Game::Seams {

// Stored as a 32-bit integer.
enum class ObstacleType : std::int32_t {
  Fixed = 0, // crashes forklifts too
  Move = 1,  // forklifts push it
  Limit = 2, // forklifts remove it
};
BOOST_DESCRIBE_ENUM(ObstacleType, Fixed, Move, Limit)

class LevelObstacle : public Engine::Component {
public:
  virtual ObstacleType Kind() const { return ObstacleType::Fixed; }
  // Back to the start pose; undoCar is the rewound car (none at a launch).
  virtual void OnUndo(Car::CarBase* /*undoCar*/) {}
  // Back to the start pose at a level reset.
  virtual void ResetGame() {}
  // Removed by a forklift.
  virtual void DestroyThis() {}

protected:
  LevelObstacle() = default;
  LevelObstacle(const LevelObstacle& other) : Engine::Component(other) {}
};

class LevelProps : public Engine::Component {
public:
  // Back to the start of an attempt (at every launch and undo).
  virtual void ResetProps() {}

protected:
  LevelProps() = default;
  LevelProps(const LevelProps& other) : Engine::Component(other) {}
};

} // namespace Game::Seams
