#pragma once
// Obstacles: bodies that crash ordinary cars. Forklifts remove Limit ones, push Move ones and crash
// on Fixed ones. Every obstacle registers with the level manager when it wakes and is put back at
// every launch, undo and level reset. Main thread only.

#include "game/car/car_base.h"
#include "game/seams/level_objects.h"
#include "platform/core/math.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

#include <vector>

namespace Game::Obstacle {

using ObstacleType = Seams::ObstacleType;

class Obstacle : public Seams::LevelObstacle {
public:
  ObstacleType type = ObstacleType::Fixed;
  // World position and local rotation when it woke.
  Engine::Vector3 initPos;
  Engine::Quaternion initRotation;

  // Back to the start pose; a body's velocities are zeroed. Reactivates nothing.
  virtual void ResetPos();
  // Removed by a forklift: the object is deactivated.
  void DestroyThis() override;
  void ResetGame() override { ResetPos(); }
  // At every launch (no car) and for every rewound car at an undo.
  void OnUndo(Car::CarBase* /*undoCar*/) override { ResetPos(); }
  // Shaped as a listener of the level reset event; nothing subscribes it.
  void OnResetGame() { ResetPos(); }

  ObstacleType Kind() const override { return type; }

  void OnWake() override;

  BOOST_DESCRIBE_CLASS(Obstacle, (),
                       (type, initPos, initRotation, ResetPos, DestroyThis, ResetGame, OnResetGame), (), ())
};
PARKLINE_REFLECT_DECLARE(Obstacle);

// Columns that rise into the path once a car enters the obstacle's trigger; sunk again at every
// launch, undo and reset. The obstacle's own pose is not restored.
class ObstacleColumn : public Obstacle {
public:
  // The columns that rise (scene-set).
  std::vector<Engine::Ref<Engine::SceneObject>> column;

  static constexpr float RisenHeight = -2.0f;
  static constexpr float SunkHeight = -30.0f;

  void ResetPos() override;
  void OnTriggerEnter(Engine::Collider& other) override;

  BOOST_DESCRIBE_CLASS(ObstacleColumn, (Obstacle), (column), (), ())
};
PARKLINE_REFLECT_DECLARE(ObstacleColumn);

// A stab: comes back (reactivated) at every launch, undo and reset, also after a forklift removed it.
// Its pose is not restored.
class ObstacleStab : public Obstacle {
public:
  void ResetPos() override;

  BOOST_DESCRIBE_CLASS(ObstacleStab, (Obstacle), (), (), ())
};
PARKLINE_REFLECT_DECLARE(ObstacleStab);

} // namespace Game::Obstacle
