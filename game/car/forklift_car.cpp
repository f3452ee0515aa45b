/*
 * Gives the forklift its own launch, arrival and contact rules on top of the base car's; the kind
 * of obstacle touched decides what a contact does.
 */
#include "game/car/forklift_car.h"

#include "game/seams/level_objects.h"
#include "platform/scene/layers.h"

namespace Game::Car {

PARKLINE_REGISTER_COMPONENT(ForkliftCar, "ForkliftCar", CarBase) {}

void ForkliftCar::StartMove() { Launch(CarState::End); }

void ForkliftCar::OnTriggerEnter(Engine::Collider& other) {
  if (state != CarState::Moving || !IsOwnSpot(other)) return;
  // Set before the callbacks run, so listeners see a finished car and a further trigger from the
  // spot is turned away by the check above.
  state = CarState::End;
  Raise(OnCarEnd);
}

void ForkliftCar::OnContactEnter(const Engine::Contact& contact) {
  BaseContact(contact);
  const Engine::SceneObject* other = contact.object.Get();
  if (!other || other->Layer() != Engine::LayerMask::NameToLayer("Obstacle")) return;
  Seams::LevelObstacle* obstacle = other->GetComponentInParent<Seams::LevelObstacle>(true);
  if (!obstacle) return;
  switch (obstacle->Kind()) {
  case Seams::ObstacleType::Limit: obstacle->DestroyThis(); break;
  case Seams::ObstacleType::Fixed:
    Crash(nullptr);
    Raise(OnCarCrash);
    break;
  case Seams::ObstacleType::Move: break;
  }
}

} // namespace Game::Car
